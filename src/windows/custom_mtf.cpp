#include "windows/custom_mtf.h"

#include <algorithm>

#include "blank/blank_history.h"
#include "blank/rmt_blank.h"
#include "frame/host_objects.h"
#include "frame/host_requests.h"
#include "frame/plugin_info.h"
#include "frame/reentry.h"
#include "platform/cp1251.h"
#include "platform/format.h"
#include "platform/screen.h"
#include "ui/backend.h"
#include "windows/form_parts.h"
#include "windows/screen_fonts.h"
#include "windows/window_shape.h"

namespace vx {

namespace {

constexpr ui::tColor kMainColor = ui::Rgb(255, 255, 224);
constexpr ui::tColor kHistoryColor = ui::Rgb(255, 255, 240);

// A menu action of the operator on the shown blank. It is a call into the
// plug-in: the blank is taken from the window only once the call began (an
// outermost call frees what the host released before, and a freed blank has
// left the window), it is busy while the action runs (the host may send
// messages from inside its requests and dialogs), and what the host
// released meanwhile is freed after it.
template <class F>
void RunOperatorAction(TfmCustomMTF& w, F action) {
    const tPluginCall call;
    tRMTBlank* blank = w.Blank;
    if (blank == nullptr) return action();
    {
        const tBusyObject busy(*blank);
        action();
    }
    ServeWaiting(*blank);
}

// Steps 4 to 9 of SetBlank: the window takes `blank`'s header and fields;
// stops as soon as the window no longer shows it.
void FillFrom(TfmCustomMTF& w, tRMTBlank& blank) {
    w.SetEnabled(true);
    w.tbsPages->SetEnabled(true);
    w.pcPages->SetEnabled(true);
    if (&blank == w.ViewBlank.get()) {
        w.pnlHeader->SetEnabled(false);
        w.tsMainFields->SetEnabled(false);
        w.tsAddFields->SetEnabled(false);
        w.tsHistory->SetEnabled(true);
        w.SetPopupMenu(nullptr);
    } else {
        w.pnlHeader->SetEnabled(true);
        w.SetPopupMenu(w.BlankMenu);
    }
    // 6.
    if (w.tbsPages->Visible()) {
        w.tbsPages->SetTabIndex(0);
        w.pcPages->SetActivePageIndex(0);
    }
    // 7.
    blank.SetWindow(&w);
    // 8.
    const std::string number = std::to_string(blank.GetOrderNumber());
    if (w.Blank != &blank) return;
    w.lblNOrder->SetText(number);
    const TDateTime created = blank.GetCreationTime();
    if (w.Blank != &blank) return;
    w.lblDate->SetText(FormatDateTime("dd.mm.yyyy hh:nn", created));
    w.lblPaymType->SetText(blank.Class().GetKindName());
    w.SetText(w.lblPaymType->Text());
    // 9.
    w.RefreshBlank();
    if (w.Blank != &blank) return;
    w.UpdateMenu();
}

}  // namespace

TfmCustomMTF::TfmCustomMTF() : ui::tForm("fmCustomMTF") {
    borderStyle = ui::tBorderStyle::Dialog;
    position = ui::tPosition::ScreenCenter;
    keyPreview = true;
    SetClientSize(439, 522);

    pnlRShadow = PlainPanel(this, "pnlRShadow", ui::tAlign::Right, 0, 0, 8, 8);
    pnlRShadow->SetColor(ui::clBlack);
    pnlBShadow = PlainPanel(this, "pnlBShadow", ui::tAlign::Bottom, 0, 0, 10, 10);
    pnlBShadow->SetColor(ui::clBlack);
    MainPanel = PlainPanel(this, "MainPanel", ui::tAlign::Client, 0, 0, 0, 0);
    MainPanel->bevelInner = ui::tBevel::Lowered;
    MainPanel->bevelOuter = ui::tBevel::Raised;
    MainPanel->borderWidth = 2;
    MainPanel->singleBorder = true;
    MainPanel->SetColor(kMainColor);

    pnlHeader = PlainPanel(MainPanel, "pnlHeader", ui::tAlign::Top, 0, 0, 51, 51);
    pnlHeader->SetParentColor(true);
    lblSource = ui::Make<ui::tLabel>(pnlHeader, "lblSource");
    lblSource->SetBounds(0, 0, 28, 51);
    lblSource->SetAlign(ui::tAlign::Left);
    lblSource->SetFont(ui::Wingdings(35));
    pnlDate = PlainPanel(pnlHeader, "pnlDate", ui::tAlign::Left, 0, 0, 118, 118);
    pnlDate->SetParentColor(true);
    lblDate = ui::Make<ui::tLabel>(pnlDate, "lblDate");
    lblDate->SetBounds(4, 4, 112, 16);
    lblPaymType = ui::Make<ui::tLabel>(pnlDate, "lblPaymType");
    lblPaymType->SetBounds(4, 22, 112, 16);
    lblPaymType->SetFont(ui::Bold(Font()));
    pnlHdrFreeSpace = PlainPanel(pnlHeader, "pnlHdrFreeSpace", ui::tAlign::Right, 0, 0, 167, 167);
    pnlNumber = PlainPanel(pnlHeader, "pnlNumber", ui::tAlign::Client, 0, 0, 0, 0);
    pnlNumber->SetParentColor(true);
    lblNo = ui::Make<ui::tLabel>(pnlNumber, "lblNo");
    lblNo->SetBounds(4, 14, 16, 20);
    lblNo->SetText("№"_cp);
    lblNo->SetFont(ui::Bold(Font(), 16));
    lblNOrder = ui::Make<ui::tLabel>(pnlNumber, "lblNOrder");
    lblNOrder->SetBounds(22, 14, 90, 20);
    lblNOrder->SetFont(ui::Bold(Font(), 16));

    tbsPages = ui::Make<ui::tTabStrip>(MainPanel, "tbsPages");
    tbsPages->SetBounds(0, 0, 0, 24);
    tbsPages->SetAlign(ui::tAlign::Bottom);
    tbsPages->tabs = {std::string(" Осн.поля"_cp), std::string(" Доп.поля"_cp), std::string(" История "_cp)};
    tbsPages->backgroundColor = ui::Rgb(255, 255, 208);
    tbsPages->selectedColor = ui::Rgb(255, 255, 224);
    tbsPages->otherColor = ui::Rgb(238, 238, 238);
    tbsPages->SetTabStop(false);

    pcPages = ui::Make<ui::tPageControl>(MainPanel, "pcPages");
    pcPages->SetAlign(ui::tAlign::Client);
    pcPages->SetTabStop(false);
    tsMainFields = pcPages->AddPage("tsMainFields", std::string(" Осн.поля"_cp));
    tsAddFields = pcPages->AddPage("tsAddFields", std::string(" Доп.поля"_cp));
    tsHistory = pcPages->AddPage("tsHistory", std::string(" История "_cp));
    edHistory = ui::Make<ui::tRichEdit>(tsHistory, "edHistory");
    edHistory->SetAlign(ui::tAlign::Client);
    edHistory->SetColor(kHistoryColor);
    // Selecting a tab shows the page with the same index.
    tbsPages->OnChange = [this](ui::tTabStrip& t) { pcPages->SetActivePageIndex(t.TabIndex()); };

    BlankMenu = AddPopupMenu("BlankMenu");
    auto item = [this](const char* name, std::string_view caption, int key, ui::tShift shift,
                       void (TfmCustomMTF::*action)()) {
        ui::tMenuItem* mi = BlankMenu->Add(name, std::string(caption), key ? ui::ShortCut(key, shift) : 0);
        if (action)
            mi->OnClick = [this, action](ui::tMenuItem&) {
                RunOperatorAction(*this, [this, action] { (this->*action)(); });
            };
        return mi;
    };
    miDuplicate = item("miDuplicate", "Дубль бланка"_cp, ui::vk::Insert, 0, &TfmCustomMTF::DuplicateBlank);
    miArchivate = item("miArchivate", "В архив"_cp, ui::vk::End, 0, &TfmCustomMTF::ArchiveBlank);
    miAnnulate = item("miAnnulate", "Аннулировать"_cp, ui::vk::Delete, 0, &TfmCustomMTF::AnnulBlank);
    miPostpone = item("miPostpone", "Отложить"_cp, ui::vk::Home, 0, &TfmCustomMTF::PostponeBlank);
    miCancel = item("miCancel", "В очередь открытых"_cp, ui::vk::Escape, 0, &TfmCustomMTF::ReturnToOpenQueue);
    item("N1", "-", 0, 0, nullptr);
    miAttachAsA = item("miAttachAsA", "Привязать как А"_cp, ui::vk::Prior, ui::ssCtrl, nullptr);
    miAttachAsA->OnClick = [this](ui::tMenuItem&) {
        RunOperatorAction(*this, [this] { AttachSelectedCall(kPartyA); });
    };
    miAttachAsB = item("miAttachAsB", "Привязать как Б"_cp, ui::vk::Next, ui::ssCtrl, nullptr);
    miAttachAsB->OnClick = [this](ui::tMenuItem&) {
        RunOperatorAction(*this, [this] { AttachSelectedCall(kPartyB); });
    };
    item("N2", "-", 0, 0, nullptr);
    miExecute = item("miExecute", "Исполнить"_cp, ui::vk::Prior, 0, &TfmCustomMTF::ExecuteBlank);
    BlankMenu->OnPopup = [this](ui::tPopupMenu&) { UpdateMenu(); };

    // Creation step 1.
    ViewBlank = CreateViewBlank();
    ClearControls();
}

TfmCustomMTF::~TfmCustomMTF() {
    // The blank must not keep a window that is going away.
    if (Blank != nullptr && Blank->Window == this) Blank->Window = nullptr;
    Blank = nullptr;
    exitHandlers_.clear();
    lastFocused_ = nullptr;
    ViewBlank.reset();
}

void TfmCustomMTF::FormCreate() {
    // 2. Every control keeps its left edge where the form grows.
    ui::ForEachDescendant(*this, [](ui::tControl& c) { c.SetAnchors(ui::tAnchors((c.Anchors() & ~ui::akRight) | ui::akLeft)); });
    // 3. The pages' own tabs are hidden; page 0 shows.
    pcPages->HideTabs();
    pcPages->SetActivePageIndex(0);
    // 4. Small screens.
    ScaleToScreen(*this);
    // 5. The shape with the offset shadow.
    SetShadowRegion(*this, pnlRShadow->Width(), pnlBShadow->Height());
    // 6.
    pnlHdrFreeSpace->SetParentColor(true);
    tbsPages->SetTabIndex(0);
    // 7. The kind's name in the header and the caption.
    if (const tBlankClass* kind = PluginInfo().BlankClass) {
        lblPaymType->SetText(kind->GetKindName());
        SetText(kind->GetKindName());
    }
    // 8.
    AdjustFonts(*this, true);
}

// --- slots ------------------------------------------------------------------------------

std::unique_ptr<tRMTBlank> TfmCustomMTF::CreateViewBlank() {
    const tBlankClass* kind = PluginInfo().BlankClass;
    if (kind == nullptr) return nullptr;
    return kind->Create(0, 0, -1, -1);
}

void TfmCustomMTF::Activated(ui::tForm&) {}

bool TfmCustomMTF::IsEditModified(ui::tControl& control) {
    auto* e = dynamic_cast<ui::tEdit*>(&control);
    return e != nullptr && e->Modified() && Blank != nullptr;
}

void TfmCustomMTF::ClearControls() {
    ui::ForEachDescendant(*this, [](ui::tControl& c) {
        if (auto* e = dynamic_cast<ui::tEdit*>(&c))
            e->SetText("");
        else if (auto* l = dynamic_cast<ui::tListBox*>(&c))
            l->Clear();
    });
}

void TfmCustomMTF::ShowHistory(const tBlankHistory& history) {
    // Every refresh comes here; the page is written again only when the
    // entries are not the ones it shows (formatting every stamp was most of
    // a refresh's cost).
    if (history.Version() == shownHistory_) return;
    edHistory->BeginUpdate();
    edHistory->Clear();
    bool first = true;
    double headingDay = 0;
    for (int i = 0; i < history.GetCount(); ++i) {
        TDateTime when = 0;
        std::string text;
        history.GetEntry(i, when, text);
        double day = DateOf(when);
        if (first || day != headingDay) {
            edHistory->AddLine({FormatDateTime("DD MMMM YYYY", when), true, ui::clNavy});
            headingDay = day;
            first = false;
        }
        edHistory->AddLine({FormatDateTime("    HH:NN:SS ", when) + text, false, edHistory->Font().color});
    }
    edHistory->EndUpdate();
    shownHistory_ = history.Version();
}

void TfmCustomMTF::LoadFields() {
    if (Blank != nullptr) ShowHistory(Blank->History());
}

bool TfmCustomMTF::FocusField(int32_t) { return true; }

void TfmCustomMTF::ResetFields() {}

void TfmCustomMTF::RefreshBlank() {
    SetUpdateDepth(updateDepth_ + 1);
    UpdateSourceGlyph();
    LoadFields();
    UpdateEnabledState();
    SetUpdateDepth(updateDepth_ - 1);
}

bool TfmCustomMTF::CommitFields() {
    ui::tControl* c = ActiveControl();
    if (c != nullptr && c->EnabledInTree() && !committingFromContainer_) {
        ui::tControl* next = nullptr;
        RunExitHandler(c, kFocusLeave, next);
    }
    return true;
}

void TfmCustomMTF::RefreshAll() {
    SetUpdateDepth(updateDepth_ + 1);
    RefreshBlank();
    UpdateMenu();
    SetUpdateDepth(updateDepth_ - 1);
}

void TfmCustomMTF::UpdateSourceGlyph() {
    tRMTBlank* blank = Blank;
    if (blank == nullptr) return;
    if (tRMTSession* s = blank->GetSession()) {
        (void)s;
        ui::tFont f = lblSource->Font();
        f.color = ui::clBlack;
        lblSource->SetFont(f);
        char glyph = '\xF7';
        if (blank->GetConnection() != nullptr)
            glyph = '\xF6';
        else if (blank->GetSessionCall() != nullptr)
            glyph = '\xF1';
        else if (blank->GetCall(kPartyA) != nullptr || blank->GetCall(kPartyB) != nullptr)
            glyph = '\xF5';
        lblSource->SetText(std::string(1, glyph));
        return;
    }
    int32_t status = blank->GetStatus();
    if (status == 6 || status == 5) {
        ui::tFont f = lblSource->Font();
        f.color = status == 6 ? ui::clRed : ui::clBlue;
        lblSource->SetFont(f);
        lblSource->SetText(status == 6 ? std::string(1, '\xFD') : std::string("4"));
        return;
    }
    lblSource->SetText("");
}

bool TfmCustomMTF::IsReadOnlyBlank() {
    if (Blank == nullptr) return false;
    if (Blank == ViewBlank.get()) return true;
    int32_t status = Blank->GetStatus();
    return status == 5 || status == 6;
}

bool TfmCustomMTF::UpdateEnabledState() {
    if (Blank == nullptr) return true;
    bool readOnly = IsReadOnlyBlank();
    tbsPages->SetEnabled(true);
    pcPages->SetEnabled(true);
    pnlHeader->SetEnabled(!readOnly);
    tsMainFields->SetEnabled(!readOnly);
    tsAddFields->SetEnabled(!readOnly);
    tsHistory->SetEnabled(true);
    for (const auto& mi : BlankMenu->Items()) {
        mi->visible = !readOnly;
        mi->enabled = !readOnly;
    }
    return true;
}

void TfmCustomMTF::UpdateMenu() {}

tRMTSession* TfmCustomMTF::GetBlankSession() { return Blank != nullptr ? Blank->GetSession() : nullptr; }

// --- taking and giving back blanks -----------------------------------------------------------

void TfmCustomMTF::SetBlank(tRMTBlank* blank) {
    // The blanks asked below may ask the host, and the host may send
    // messages meanwhile: the window counts as filling itself all along, so
    // it does not change hands under these steps, and the steps go on only
    // while it still shows `blank` (frame/reentry.h).
    SetUpdateDepth(updateDepth_ + 1);
    // 1. The shown blank gets its typed fields and gives the window back.
    if (tRMTBlank* previous = Blank; previous != nullptr && previous->Window == this) {
        CommitFields();
        previous->SetWindow(nullptr);
    }
    // 2.
    Blank = blank;
    ResetFields();
    // 3.
    if (Blank == nullptr) {
        SetUpdateDepth(updateDepth_ - 1);
        ui::tForm::Hide();
        return;
    }
    // 4.-9.
    if (Blank == blank) FillFrom(*this, *blank);
    SetUpdateDepth(updateDepth_ - 1);
    // 10.-11.
    if (Blank != blank) return;  // a refresh may have given it back
    ++blank->ShowCount;
    ui::tForm::Show();
}

void TfmCustomMTF::ShowBlankText(const std::optional<std::string>& text) {
    if (!text) {
        ResetFields();
        ui::tForm::Show();
        return;
    }
    SetBlank(nullptr);
    if (!ViewBlank) return;
    ViewBlank->LoadFromText(*text);
    ViewBlank->ViewOnly = 1;
    SetBlank(ViewBlank.get());
    SetEnabled(true);
    tbsPages->SetEnabled(true);
    pcPages->SetEnabled(true);
    pnlHeader->SetEnabled(false);
    tsMainFields->SetEnabled(false);
    tsAddFields->SetEnabled(false);
    tsHistory->SetEnabled(true);
}

void TfmCustomMTF::GetScreenOrigin(int32_t& x, int32_t& y) {
    ui::tPoint p = MainPanel->ClientToScreen({3, 3});
    x = p.x;
    y = p.y;
}

void TfmCustomMTF::Show() { ui::tForm::Show(); }

void TfmCustomMTF::Hide() { ui::tForm::Hide(); }

uint32_t TfmCustomMTF::WindowHandle() const {
    return ui::Backend().WindowHandle(const_cast<TfmCustomMTF&>(*this));
}

// --- lifecycle ---------------------------------------------------------------------------------

void TfmCustomMTF::DoShow() {
    req::WindowShown();
    tbsPages->SetTabIndex(0);
    pcPages->SetActivePageIndex(0);
    if (ui::tControl* first = FindNextControl(nullptr, true)) FocusControl(first);
    ui::tForm::DoShow();
    // The show's handlers only chose the focus; it is placed after them.
    placingShowFocus_ = true;
}

void TfmCustomMTF::DoHide() {
    // Hiding, by any path, gives the blank back.
    SetBlank(nullptr);
    req::WindowHidden();
    ui::tForm::DoHide();
}

void TfmCustomMTF::DoActivate() {
    // A busy host only lets the window yield its time.
    if (req::IsHostBusy()) return;
    Activated(*this);
    ui::tForm::DoActivate();
}

void TfmCustomMTF::DoDeactivate() {
    // Dialogs the window opens itself do not take its blank away.
    ui::tForm* active = ui::ActiveForm();
    if (active != nullptr && active != this && active->IsModal()) return;
    if (Blank != nullptr) SetBlank(nullptr);
    ui::tForm::DoDeactivate();
}

bool TfmCustomMTF::HandleMessage(uint32_t message, uintptr_t wParam, intptr_t) {
    if (message != kTurnPageMessage) return false;
    TurnPage(wParam);
    return true;
}

void TfmCustomMTF::TurnPage(uintptr_t wParam) {
    int n = int(tbsPages->tabs.size());
    if (n == 0) return;
    int i = tbsPages->TabIndex();
    i = wParam == 0 ? (i + 1) % n : (i - 1 + n) % n;
    tbsPages->SelectTab(i);
}

void TfmCustomMTF::RunBlankAction(const std::function<void()>& action) { RunOperatorAction(*this, action); }

}  // namespace vx
