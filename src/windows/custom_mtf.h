// The base blank window: the header with the kind of payment, the order
// number and the date; three pages (main fields, additional fields,
// history) switched by a tab strip; the caption-less shape with its black
// shadow; the operator's popup menu of blank actions with their short-cuts
// and confirmations; keyboard navigation with exit handlers per field; and
// the read-only rules for archived, annulled and stored blanks.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "blank/blank_window.h"
#include "frame/plugin_info.h"
#include "ui/edits.h"
#include "ui/form.h"
#include "ui/lists.h"

namespace vx {

class tRMTBlank;
class tRMTSession;
class tBlankHistory;

// Leave kinds of an exit handler.
inline constexpr int kKeyLeave = 0;    // Tab, Enter or an Alt accelerator
inline constexpr int kFocusLeave = 1;  // any other focus change, or committing

// A field's exit handler: the control left, the leave kind, and the control
// Enter moves to (key leave only).
using tExitHandler = std::function<void(ui::tControl& sender, int kind, ui::tControl*& next)>;

struct tExitProcHolder {
    tExitHandler handler;
};

// The private message that turns the pages: WParam 0 the next, else the previous.
inline constexpr uint32_t kTurnPageMessage = 0x0400 + 1000;

class TfmCustomMTF : public ui::tForm, public tBlankWindow {
public:
    TfmCustomMTF();
    ~TfmCustomMTF() override;

    // --- what the blank sees (tBlankWindow) ---------------------------------
    void SetBlank(tRMTBlank* blank) override;
    tRMTBlank* ShownBlank() const override { return Blank; }
    bool CommitFields() override;
    void RefreshAll() override;
    void UpdateSourceGlyph() override;
    bool UpdateEnabledState() override;
    void ShowBlankText(const std::optional<std::string>& text) override;
    void GetScreenOrigin(int32_t& x, int32_t& y) override;
    void ShowPayment() override {}
    void DrawPanel(std::string_view) override {}
    void Show() override;
    void Hide() override;
    bool IsVisible() const override { return Visible(); }
    uint32_t WindowHandle() const override;
    int32_t UpdateDepth() const override { return updateDepth_; }
    bool FocusField(int32_t mode) override;

    // --- operations of the window, in slot order -----------------------------
    virtual std::unique_ptr<tRMTBlank> CreateViewBlank();
    virtual void Activated(ui::tForm& sender);
    virtual bool IsEditModified(ui::tControl& control);
    virtual void ClearControls();
    virtual void ShowHistory(const tBlankHistory& history);
    virtual void LoadFields();
    virtual void ResetFields();
    virtual void RefreshBlank();
    virtual void UpdateMenu();
    virtual void ArchiveBlank();
    virtual void AnnulBlank();
    virtual void PostponeBlank();
    virtual void ExecuteBlank();
    virtual void DuplicateBlank();

    tRMTSession* GetBlankSession();
    void RegisterExitHandler(ui::tControl* control, tExitHandler handler);
    void RunExitHandler(ui::tControl* control, int kind, ui::tControl*& next);
    void SetUpdateDepth(int32_t depth) { updateDepth_ = depth < 0 ? 0 : depth; }
    ui::tControl* LastFocused() const { return lastFocused_; }

    bool HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    // Turns the pages as the private message does (0: next, else previous).
    void TurnPage(uintptr_t wParam);

    // --- the form's components ---------------------------------------------
    ui::tPanel* pnlRShadow;
    ui::tPanel* pnlBShadow;
    ui::tPanel* MainPanel;
    ui::tPanel* pnlHeader;
    ui::tLabel* lblSource;
    ui::tPanel* pnlDate;
    ui::tLabel* lblDate;
    ui::tLabel* lblPaymType;
    ui::tPanel* pnlNumber;
    ui::tLabel* lblNo;
    ui::tLabel* lblNOrder;
    ui::tPanel* pnlHdrFreeSpace;
    ui::tTabStrip* tbsPages;
    ui::tPageControl* pcPages;
    ui::tTabSheet* tsMainFields;
    ui::tTabSheet* tsAddFields;
    ui::tTabSheet* tsHistory;
    ui::tRichEdit* edHistory;
    ui::tPopupMenu* BlankMenu;
    ui::tMenuItem* miDuplicate;
    ui::tMenuItem* miArchivate;
    ui::tMenuItem* miAnnulate;
    ui::tMenuItem* miPostpone;
    ui::tMenuItem* miCancel;
    ui::tMenuItem* miAttachAsA;
    ui::tMenuItem* miAttachAsB;
    ui::tMenuItem* miExecute;

    tRMTBlank* Blank = nullptr;
    std::unique_ptr<tRMTBlank> ViewBlank;

protected:
    // Runs an action of the operator on the shown blank as the window's menu
    // actions run: a call into the plug-in with the blank busy meanwhile, so
    // what the host sends from inside the action's requests waits or is
    // refused by the busy rules (frame/reentry.h).
    void RunBlankAction(const std::function<void()>& action);

    // The keyboard (see the dispatcher in ui/form.h for the order).
    bool DialogKey(int key, ui::tShift shift) override;
    void FormKeyDown(int& key, ui::tShift shift) override;
    void FormSysChar(char ch) override;
    void SetFocusedControl(ui::tControl* control) override;
    void DoShow() override;
    void DoHide() override;
    void DoActivate() override;
    void DoDeactivate() override;

public:
    // The creation steps that follow the layout: anchors, hidden page tabs,
    // scaling, the shape, captions, fonts. Derived windows run the inherited
    // steps first, then their own. CreateWindowOf calls it once the whole
    // layout of the most derived window stands.
    virtual void FormCreate();

protected:
    // Runs a menu action's confirmation; true when the operator said OK.
    bool Confirm(std::string_view text);
    // The blank a status action acts on: none for no blank or a read-only
    // view; the fields committed, the blank's check passed (else its last
    // error reported) and, when a confirmation is given, confirmed with the
    // same blank still shown.
    tRMTBlank* BlankForAction(bool (tRMTBlank::*check)(), std::string_view confirmation);
    void AttachSelectedCall(char letter);
    void ReturnToOpenQueue();
    // Whether the blank is shown read-only (the view blank, archived, annulled).
    bool IsReadOnlyBlank();
    // The focus moved from `from` to `to`: containers of `from` that do not
    // hold `to` were left (their exit events), before the exit handler of
    // the field left runs. Derived windows act on the containers they watch.
    virtual void ContainersLeft(ui::tControl* from, ui::tControl* to);
    // While a container's exit commits the fields, the focus is on no field
    // of it: committing then runs no field's exit handler.
    bool committingFromContainer_ = false;

private:
    int32_t updateDepth_ = 0;
    uint64_t shownHistory_ = ~uint64_t{0};  // the version of the history on its page
    std::map<const ui::tControl*, std::unique_ptr<tExitProcHolder>> exitHandlers_;
    ui::tControl* lastFocused_ = nullptr;
    // The next focus change places the focus the window is shown with.
    bool placingShowFocus_ = false;
};

// Makes a blank window: its layout, then its creation steps.
template <class T>
std::unique_ptr<T> CreateWindowOf() {
    auto window = std::make_unique<T>();
    window->FormCreate();
    return window;
}

// The window class a kind registers: makes windows of T.
template <class T>
class tMtfWindowClass final : public tWindowClass {
public:
    std::unique_ptr<tBlankWindow> Create() const override { return CreateWindowOf<T>(); }
};

}  // namespace vx
