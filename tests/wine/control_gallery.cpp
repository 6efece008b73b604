// A Windows program that shows every control kind of the widget model
// through the Win32 backend, and the plug-in's dialogs, for the input test
// under wine on a virtual X screen and for looking at a control by hand.
//
//   vx_control_gallery SHOW [ARG]
//     gallery [PAGE]   the control gallery on page 0, 1 or 2 (the history)
//     menu             the gallery with its popup menu open
//     message          the archive confirmation with its countdown
//     list             the drop-down list of places with tab-separated columns
//     checklist        the services check list
//     duplicate        the duplicate-action dialog
//     addcash          the add-cash dialog
//
// In the gallery F5 prints what the model holds ("state ...") and, once
// shown, the gallery prints where its controls are ("at NAME L T R B").
//
// Once the window (or menu) is up and painted the program prints
// "ready LEFT TOP RIGHT BOTTOM" (the window's screen rectangle, with the
// shadow); each window closes with Esc. On the way out the gallery prints
// what the model holds ("state ..."), so a test can check that the
// operator's real clicks and keys reached the model.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

#include "platform/cp1251.h"
#include "ui/edits.h"
#include "ui/form.h"
#include "ui/image.h"
#include "ui/lists.h"
#include "vexorin/htmdraw_canvas.h"
#include "windows/add_cash_dialog.h"
#include "windows/duplicate_dialog.h"
#include "windows/list_choice.h"
#include "frame/plugin_info.h"
#include "platform/datetime.h"
#include "ticket/ticket_mtf.h"
#include "windows/message_dialog.h"
#include "windows/ticket_window.h"
#include "windows/window_shape.h"

namespace {

using namespace vx;
using namespace vx::ui;

// The pale yellow behind the form and its main panel; the tab strip's selected tab is given the
// same colour.
constexpr tColor kMain = Rgb(255, 255, 224);

// Copies a string view, such as a _cp literal's text, into a std::string for the item lists and
// blank fields that hold strings.
std::string S(std::string_view cp) { return std::string(cp); }

// The size is converted from pixels to points, and the Russian character set matches the
// Windows-1251 texts the controls are given.
tFont BoldFont(int px) {
    tFont f;
    f.size = PixelsToPoints(px);
    f.bold = true;
    f.charset = kRussianCharset;
    return f;
}

// With the symbol character set each byte of a label's text picks a glyph of the font directly,
// which is how the header and drop-down glyphs are written.
tFont Wingdings(int px) {
    tFont f;
    f.name = "Wingdings";
    f.size = PixelsToPoints(px);
    f.charset = kSymbolCharset;
    f.color = clBlack;
    return f;
}

// The size goes into both width and height so one call serves a panel on any side; client-aligned
// panels, which take what is left, pass 0.
tPanel* AlignedPanel(tControl* parent, const char* name, tAlign align, int size) {
    auto* p = Make<tPanel>(parent, name);
    p->bevelOuter = tBevel::None;
    p->SetBounds(0, 0, size, size);
    p->SetAlign(align);
    p->SetParentColor(true);
    return p;
}

// Returns the label so a caller can chain a font or a focus control onto it.
tLabel* Label(tControl* parent, const char* name, int l, int t, int w, int h, std::string_view text) {
    auto* label = Make<tLabel>(parent, name);
    label->SetBounds(l, t, w, h);
    label->SetText(text);
    return label;
}

// A borderless bold field with its 1-pixel grey underline.
template <class T>
T* Field(tControl* parent, const char* name, int l, int t, int w, std::string_view text) {
    auto* e = Make<T>(parent, name);
    e->borderless = true;
    e->upperCase = true;
    e->SetFont(BoldFont(16));
    e->SetBounds(l, t, w, 20);
    // Skipped for an empty text: the mask edit is created with "" so that its text is set only
    // after its edit mask.
    if (!text.empty()) e->SetText(text);
    auto* line = Make<tShape>(parent, std::string(name) + "Line");
    line->SetColor(clGray);
    // The underline sits one pixel below the 20-pixel field: for edDestPlace at top 20 it is drawn
    // at row 41, as wide as the field, and named after it ("edDestPlaceLine").
    line->SetBounds(l, t + 20 + 1, w, 1);
    return e;
}

// The gallery form: black shadow strips, a bevelled main panel with a header, a tab strip that
// turns a page control of three pages, and a popup menu; its handlers record the chosen menu item
// and the info button's clicks so PrintState can report them.
class TGallery : public tForm {
public:
    TGallery() : tForm("fmGallery") {
        borderStyle = tBorderStyle::Dialog;
        position = tPosition::ScreenCenter;
        // keyPreview lets FormKeyDown see Esc, F5, Apps and Pause before the focused control does.
        keyPreview = true;
        SetText("Галерея"_cp);
        SetColor(kMain);
        SetClientSize(600, 470);

        // The right strip is 8 pixels wide and the bottom one 10 high; both sizes are handed to
        // SetShadowRegion at the end of the constructor.
        auto* rShadow = AlignedPanel(this, "pnlRShadow", tAlign::Right, 8);
        rShadow->SetColor(clBlack);
        auto* bShadow = AlignedPanel(this, "pnlBShadow", tAlign::Bottom, 10);
        bShadow->SetColor(clBlack);
        main = AlignedPanel(this, "MainPanel", tAlign::Client, 0);
        main->bevelOuter = tBevel::Raised;
        main->bevelInner = tBevel::Lowered;
        main->borderWidth = 2;
        main->singleBorder = true;
        main->SetColor(kMain);

        // The header: source glyph, date and kind, number, free space.
        header = AlignedPanel(main, "pnlHeader", tAlign::Top, 51);
        // The source glyph is a single symbol byte, left-aligned in the header and centred
        // vertically in its 51 pixels.
        auto* source = Label(header, "lblSource", 0, 0, 36, 51, "\xF6");
        source->SetAlign(tAlign::Left);
        source->SetFont(Wingdings(35));
        source->centerVertically = true;
        auto* date = AlignedPanel(header, "pnlDate", tAlign::Left, 118);
        Label(date, "lblDate", 4, 6, 112, 16, "14.12.2026 10:44");
        Label(date, "lblPaymType", 4, 24, 112, 16, "Талон"_cp)->SetFont(BoldFont(13));
        // The right-hand box with its own reversed bevels holds the category; the number panel
        // created after it fills what the date and this box leave.
        auto* free = AlignedPanel(header, "pnlHdrFreeSpace", tAlign::Right, 190);
        free->bevelInner = tBevel::Raised;
        free->bevelOuter = tBevel::Lowered;
        // Read-only and out of the tab order, so Tab skips it; the label below reaches it through
        // its access key instead.
        auto* categ = Make<tEdit>(free, "edCategType");
        categ->readOnly = true;
        categ->borderless = true;
        categ->SetTabStop(false);
        categ->SetFont(BoldFont(13));
        categ->SetBounds(60, 16, 120, 18);
        categ->SetText("Обычный"_cp);
        // The ampersand marks the label's access key, and focusControl names the edit that key
        // moves the focus to.
        Label(free, "lblCateg", 8, 17, 50, 16, "&Катег."_cp)->focusControl = categ;
        auto* number = AlignedPanel(header, "pnlNumber", tAlign::Client, 0);
        Label(number, "lblNo", 4, 14, 18, 20, "№"_cp)->SetFont(BoldFont(16));
        Label(number, "lblNOrder", 24, 14, 90, 20, "1234")->SetFont(BoldFont(16));
        // Symbol glyphs by their byte: a check mark, boxes, a clock face.
        Label(number, "lblGlyphs", 100, 12, 80, 26, "\xFC\xFD\xFE\xBA")->SetFont(Wingdings(20));

        // The pages and the tab strip that turns them.
        tabs = Make<tTabStrip>(main, "tbsPages");
        // Only the height counts for a bottom-aligned strip; the width of 0 is stretched to the
        // panel's width.
        tabs->SetBounds(0, 0, 0, 24);
        tabs->SetAlign(tAlign::Bottom);
        // The three captions match the three pages added below, index for index, which is what
        // lets OnChange pass the tab index straight to the page control.
        tabs->tabs = {std::string(" Осн.поля"_cp), std::string(" Доп.поля"_cp), std::string(" История "_cp)};
        tabs->backgroundColor = Rgb(255, 255, 208);
        tabs->selectedColor = Rgb(255, 255, 224);
        tabs->otherColor = Rgb(238, 238, 238);
        tabs->SetTabStop(false);
        pages = Make<tPageControl>(main, "pcPages");
        pages->SetAlign(tAlign::Client);
        pages->SetTabStop(false);
        tabs->OnChange = [this](tTabStrip& t) { pages->SetActivePageIndex(t.TabIndex()); };
        MainPage(pages->AddPage("tsMainFields", std::string(" Осн.поля"_cp)));
        AddPage(pages->AddPage("tsAddFields", std::string(" Доп.поля"_cp)));
        HistoryPage(pages->AddPage("tsHistory", std::string(" История "_cp)));
        // The page control's own tabs are hidden, so the strip is the only way to turn pages; both
        // are then set to 0 so they start in step.
        pages->HideTabs();
        tabs->SetTabIndex(0);
        pages->SetActivePageIndex(0);

        menu = AddPopupMenu("BlankMenu");
        // Name, caption in UTF-8, virtual key and modifiers of each menu item; "-" captions are
        // separators.
        struct {
            const char* name;
            const char* caption;
            int key;
            tShift shift;
        } items[] = {
            {"miDuplicate", "Дубль бланка", vk::Insert, 0}, {"miArchivate", "В архив", vk::End, 0},
            {"miAnnulate", "Аннулировать", vk::Delete, 0},  {"miPostpone", "Отложить", vk::Home, 0},
            {"miCancel", "В очередь открытых", vk::Escape, 0}, {"N1", "-", 0, 0},
            {"miAttachAsA", "Привязать как А", vk::Prior, ssCtrl}, {"miAttachAsB", "Привязать как Б", vk::Next, ssCtrl},
            {"N2", "-", 0, 0}, {"miExecute", "Исполнить", vk::Prior, 0},
        };
        // The captions are converted to Windows-1251 here, and a key of 0 gives no short-cut;
        // every item's click stores its name in `chosen`, so choosing the archive item leaves
        // "menu=miArchivate" in the state line.
        for (const auto& i : items)
            menu->Add(i.name, Utf8ToCp1251(i.caption), i.key ? ShortCut(i.key, i.shift) : 0)->OnClick =
                [this](tMenuItem& m) { chosen = m.name; };

        // Cuts the window to the shape the shadow strips need, using their 8 and 10 pixels.
        SetShadowRegion(*this, rShadow->Width(), bShadow->Height());
        // The destination place field, first on the main page, starts with the focus.
        FocusControl(destPlace);
        // Printed on show because screen positions exist only once the form is placed.
        OnShow = [this](tForm&) { PrintPlaces(); };
    }

    // Where the operator finds things on the screen: "at NAME L T R B".
    void PrintPlaces() {
        // Right and bottom are left plus width and top plus height: a 300-by-20 control at (300,
        // 200) prints "at edDestPlace 300 200 600 220".
        auto at = [](const std::string& name, tPoint p, int w, int h) {
            std::printf("at %s %d %d %d %d\n", name.c_str(), p.x, p.y, p.x + w, p.y + h);
        };
        // Each listed control is measured from its client origin, so the printed rectangle is in
        // screen coordinates.
        for (tControl* c : std::initializer_list<tControl*>{destPlace, ticketId, checks, notes, tabs, info})
            at(c->Name(), c->ClientToScreen({0, 0}), c->Width(), c->Height());
        // The tabs where the native strip put them.
        for (int i = 0; i < int(tabs->tabs.size()); ++i) {
            RECT r{};
            // Peer() is cast to the native tab control's handle; TCM_GETITEMRECT fills r in the
            // strip's client coordinates, which ClientToScreen then moves to the screen.
            SendMessageW(static_cast<HWND>(tabs->Peer()), TCM_GETITEMRECT, WPARAM(i), reinterpret_cast<LPARAM>(&r));
            at("tab" + std::to_string(i), tabs->ClientToScreen({int(r.left), int(r.top)}), int(r.right - r.left),
               int(r.bottom - r.top));
        }
        // Flushed so a script reading stdout through a pipe, where it is buffered, sees the lines
        // at once.
        std::fflush(stdout);
    }

    // Stacks the called-party panel (92 high) and the ticket panel (50 high) at the top, and lets
    // the services panel fill the rest of the page.
    void MainPage(tTabSheet* page) {
        auto* called = AlignedPanel(page, "pnlCalledParty", tAlign::Top, 92);
        auto* heading = Label(called, "lblCalledParty", 4, 2, 560, 16,
                              "--Вызываемая сторона---------------------------------------------------------------"_cp);
        heading->SetFont(BoldFont(13));
        // The colour is changed after SetFont, since BoldFont leaves the colour at its default.
        heading->MutableFont().color = clGray;
        destPlace = Field<tEdit>(called, "edDestPlace", 100, 20, 300, "МОСКВА"_cp);
        Label(called, "lblDestPlace", 4, 22, 94, 16, "&1.Нас.пункт"_cp)->focusControl = destPlace;
        auto* code = Field<tEdit>(called, "edDestCode", 410, 20, 70, "495");
        // The area code field takes at most five characters.
        code->maxLength = 5;
        destPhones = Field<tEdit>(called, "edDestPhones", 100, 44, 200, "1234567, 7654321");
        Label(called, "lblDestPhones", 4, 46, 94, 16, "&2.Телефон"_cp)->focusControl = destPhones;
        Field<tEdit>(called, "edDestName", 100, 68, 200, "ИВАНОВ И.И."_cp);
        Label(called, "lblDestName", 4, 70, 94, 16, "Фамилия"_cp);

        auto* ticket = AlignedPanel(page, "pnlAuthorizeData", tAlign::Top, 50);
        ticketId = Field<tEdit>(ticket, "edTicketID", 83, 1, 86, "100200");
        Label(ticket, "Label8", 4, 3, 76, 16, "&3.Талон №"_cp)->focusControl = ticketId;
        Label(ticket, "Label18", 183, 3, 50, 16, "Продан"_cp);
        // Created with an empty text so the mask below is in place before the date is set into it.
        saleDate = Field<tMaskEdit>(ticket, "meTicketDate", 238, 1, 93, "");
        saleDate->autoSelect = false;
        // Ten characters fit a date written as DD.MM.YYYY.
        saleDate->maxLength = 10;
        saleDate->SetEditMask("!99/99/9999;1; ");
        saleDate->SetText("14.12.2026");
        info = Make<tButton>(ticket, "btnInfo");
        info->SetBounds(350, 1, 57, 20);
        info->SetText("&Инфо"_cp);
        // Each click counts up infoClicks, reported as "info=" in the state line.
        info->OnClick = [this](tControl&) { ++infoClicks; };
        Label(ticket, "Label19", 16, 27, 60, 16, "Место"_cp);
        auto* place = Field<tEdit>(ticket, "edTicketPlace", 83, 25, 314, "ЦЕНТРАЛЬНЫЙ ПЕРЕГОВОРНЫЙ ПУНКТ"_cp);
        (void)place;
        // A symbol glyph next to the place field, drawn like the header's glyphs from a single
        // byte.
        Label(ticket, "lblSalePlaceDropDown", 401, 26, 13, 17, "т"_cp)->SetFont(Wingdings(16));

        auto* services = AlignedPanel(page, "pnlServices", tAlign::Client, 0);
        auto* notesBox = Make<tGroupBox>(services, "gbNotes");
        notesBox->SetBounds(4, 2, 180, 112);
        notesBox->SetText("&Отметки"_cp);
        // Owner-drawn so OnItemLook decides each row's colours, with rows 20 pixels high.
        notes = Make<tListBox>(notesBox, "lbxSLNotes");
        notes->SetBounds(8, 18, 164, 86);
        notes->ownerDraw = true;
        notes->itemHeight = 20;
        notes->SetFont(BoldFont(13));
        notes->SetItems({std::string("Срочный"_cp), std::string("Уведомление"_cp), std::string("Вызов на дом"_cp),
                         std::string("Переводчик"_cp)});
        notes->SetItemIndex(1);
        // The selected row shows the highlight colours when the list has the focus and pale yellow
        // with navy text when not; other rows alternate white (even) and grey (odd), and row 0
        // writes red unless it is selected and focused.
        notes->OnItemLook = [](const tListBox& l, int index, bool focused) {
            tListBox::tItemLook look;
            bool selected = index == l.ItemIndex();
            look.back = selected ? (focused ? clHighlight : Rgb(255, 255, 176)) : (index % 2 ? Rgb(238, 238, 238) : clWhite);
            look.text = selected && focused ? clHighlightText : (index == 0 ? clRed : clNavy);
            look.centered = true;
            return look;
        };
        auto* servicesBox = Make<tGroupBox>(services, "gbServices");
        servicesBox->SetBounds(190, 2, 200, 112);
        servicesBox->SetText("&Услуги"_cp);
        checks = Make<tCheckListBox>(servicesBox, "lbxServices");
        checks->SetBounds(8, 18, 184, 86);
        checks->itemHeight = 18;
        checks->SetItems({std::string("Междугородный"_cp), std::string("Справка"_cp), std::string("Повтор"_cp),
                          std::string("Ночной тариф"_cp)});
        // Items 0 and 2 start checked, so the first state line shows "checks=1010".
        checks->SetChecked(0, true);
        checks->SetChecked(2, true);
        checks->SetItemIndex(0);

        // The account panel: a real device context that htmDraw paints on.
        panel = Make<tImage>(services, "imgAdditionalInfo");
        panel->SetBounds(398, 8, 170, 106);

        payment = Label(services, "lblOrderPayment", 4, 120, 300, 18, " Стоим.заказа: 12.50/25.00 (руб.). "_cp);
        payment->SetColor(Rgb(255, 255, 176));
        payment->SetFont(BoldFont(13));
        auto* maxDur = Label(services, "lblMaxDuration", 304, 120, 180, 18, " Макс.длит.:    0:00с."_cp);
        // Right-aligned white text on red, to show alignment and a coloured label background.
        maxDur->alignment = tAlignment::Right;
        maxDur->SetColor(clRed);
        maxDur->SetFont(BoldFont(13));
        maxDur->MutableFont().color = clWhite;
        auto* wrap = Label(services, "lblWrapped", 4, 142, 300, 34,
                           "Перенос слов: длинная подпись переносится по словам внутри своей рамки."_cp);
        // With word wrap the long caption breaks inside its 300-by-34 frame instead of being
        // clipped on one line.
        wrap->wordWrap = true;
        auto* disabled = Label(services, "lblDisabled", 320, 142, 160, 16, "Недоступная подпись"_cp);
        disabled->SetEnabled(false);
    }

    // The second page: a memo in a group box, a panel with three-pixel bevels, and a tab-stopped
    // list of subscriber lines.
    void AddPage(tTabSheet* page) {
        auto* group = Make<tGroupBox>(page, "gbText");
        group->SetBounds(4, 4, 300, 120);
        group->SetText("&Заметки"_cp);
        memo = Make<tMemo>(group, "mmNotes");
        memo->SetBounds(8, 20, 284, 92);
        tFont f;
        f.size = PixelsToPoints(16);
        f.charset = kRussianCharset;
        memo->SetFont(f);
        // Lines are separated by CR LF, giving the memo three lines.
        memo->SetText("Позвонить после 18:00.\r\nАбонент предупреждён.\r\nТретья строка заметки."_cp);
        auto* shape = Make<tPanel>(page, "pnlBevels");
        shape->SetBounds(312, 10, 250, 114);
        shape->bevelOuter = tBevel::Raised;
        shape->bevelInner = tBevel::Lowered;
        shape->borderWidth = 3;
        shape->SetColor(Rgb(255, 255, 176));
        shape->SetText("Скосы и рамка 3"_cp);
        // Subscriber lines as the directory look-ups make them: columns
        // padded and separated by tabs.
        auto* columns = Make<tListBox>(page, "lbColumns");
        columns->SetBounds(4, 132, 558, 70);
        tFont courier;
        courier.name = "Courier New";
        courier.size = PixelsToPoints(13);
        courier.charset = kRussianCharset;
        columns->SetFont(courier);
        // With tab stops on, the tabs in each item move the next column to a stop, and the
        // fixed-width Courier New keeps the padded columns lined up.
        columns->tabStops = true;
        columns->SetItems({S("4951234567  \t ИВАНОВ И.И.               \t МОСКВА"_cp),
                           S("8122345678  \t ПЕТРОВ П.П.               \t С.-ПЕТЕРБУРГ"_cp),
                           S("3433456789  \t СИДОРОВА А.А.             \t ЕКАТЕРИНБУРГ"_cp)});
        columns->SetItemIndex(1);
    }

    // The third page: a rich edit filling the page, its lines added between BeginUpdate and
    // EndUpdate as one batch.
    void HistoryPage(tTabSheet* page) {
        history = Make<tRichEdit>(page, "edHistory");
        history->SetAlign(tAlign::Client);
        history->SetColor(Rgb(255, 255, 240));
        history->BeginUpdate();
        // Day headings are added with true and navy, the entries under them with false and the
        // window text colour.
        history->AddLine({S("13 декабря 2026"_cp), true, clNavy});
        history->AddLine({S("    18:02:11 Бланк создан оператором 7"_cp), false, clWindowText});
        history->AddLine({S("    18:05:40 Привязан вызов как А"_cp), false, clWindowText});
        history->AddLine({S("14 декабря 2026"_cp), true, clNavy});
        history->AddLine({S("    09:15:03 Разговор 2:05с., стоимость 12.50"_cp), false, clWindowText});
        history->AddLine({S("    10:44:19 Бланк архивирован"_cp), false, clWindowText});
        history->EndUpdate();
    }

    // Paints the account panel through the image's device context.
    void DrawPanel() {
        tImageCanvas& canvas = panel->Canvas();
        canvas.SetSize(panel->Width(), panel->Height());
        canvas.Clear(clWhite);
        std::string html = S(
            "<body bgcolor=#F0F8FF leftmargin=4 topmargin=2><b><font color=navy>Талон 100200</font></b><br>"
            "Баланс: <b>125.00</b> руб.<br><font color=green>Счёт открыт</font><br><small>Продан 14.12.2026</small>"
            "</body>"_cp);
        HMODULE m = LoadLibraryW(L"htmDraw.dll");
        // The address is cast through void* to the vx_DrawHTMLEx function type; a missing library
        // or a missing export both leave draw null and take the fallback branch.
        auto draw = m ? reinterpret_cast<vx_DrawHTMLEx>(reinterpret_cast<void*>(GetProcAddress(m, "DrawHTMLEx")))
                      : nullptr;
        if (draw) {
            draw(html.c_str(), nullptr, canvas.DeviceContext(), 0, 0, panel->Width(), panel->Height());
        } else {
            tFont f;
            f.charset = kRussianCharset;
            canvas.PaintText(4, 4, f, "htmDraw.dll не найден"_cp);
        }
        // Repaints the control so what was drawn on its canvas appears on the screen.
        panel->Repaint();
    }

    // Esc ends the modal loop with Cancel, F5 prints the state, and Apps or Pause opens the popup
    // menu; each sets key to 0 to mark it consumed before the form's own handling runs.
    void FormKeyDown(int& key, tShift shift) override {
        if (key == vk::Escape) {
            SetModalResult(mr::Cancel);
            key = 0;
        } else if (key == vk::F1 + 4) {  // F5
            PrintState();
            key = 0;
        } else if (key == vk::Apps || key == vk::Pause) {
            // The menu opens at the header's bottom-left corner, turned into screen coordinates.
            Popup(*menu, header->ClientToScreen({0, header->Height()}));
            key = 0;
        }
        tForm::FormKeyDown(key, shift);
    }

    // A short-cut of the form's own on a letter: the key is consumed before
    // the field sees it, so its character must not be typed.
    bool ShortCutKey(int key, tShift shift) override {
        if (key == 'Q' && shift == 0) {
            chosen = "shortcutQ";
            return true;
        }
        // Any other key, or Q with a modifier, goes to the form's usual short-cut handling.
        return tForm::ShortCutKey(key, shift);
    }

    // Prints one line: the focused control's name or "-", tab and page index, one digit per check
    // box, the selected note, the destination place converted to UTF-8, its selection start and
    // length, the info clicks and the chosen menu item.
    void PrintState() {
        std::string checked;
        for (int i = 0; i < checks->Count(); ++i) checked += checks->Checked(i) ? '1' : '0';
        std::printf("state focus=%s tab=%d page=%d checks=%s notes=%d place=%s sel=%d,%d info=%d menu=%s\n",
                    ActiveControl() ? ActiveControl()->Name().c_str() : "-", tabs->TabIndex(),
                    pages->ActivePageIndex(), checked.c_str(), notes->ItemIndex(),
                    Cp1251ToUtf8(destPlace->Text()).c_str(), destPlace->SelStart(), destPlace->SelLength(),
                    infoClicks, chosen.c_str());
        std::fflush(stdout);
    }

    // Controls made in the constructor and used later by the handlers; they sit in the public
    // section, so main can turn the page before the form is shown.
    tPanel* main;
    tPanel* header;
    tTabStrip* tabs;
    tPageControl* pages;
    tPopupMenu* menu;
    tEdit* destPlace;
    tEdit* destPhones;
    tEdit* ticketId;
    tMaskEdit* saleDate;
    tButton* info;
    tListBox* notes;
    tCheckListBox* checks;
    tImage* panel;
    tLabel* payment;
    tMemo* memo;
    tRichEdit* history;
    int infoClicks = 0;
    // "-" until a menu item or the Q short-cut is chosen.
    std::string chosen = "-";
};

// What FindShown looks for (this process, a menu or a form) and the window it finds, null until
// then.
struct tFind {
    DWORD pid;
    bool menu;
    HWND found;
};

// Called by EnumWindows for each top-level window: windows of other processes and hidden ones are
// passed over, a menu is told by its system class, and any other window must be of the VexorinForm
// class; returning FALSE stops the enumeration at the match.
BOOL CALLBACK FindShown(HWND h, LPARAM lp) {
    auto* f = reinterpret_cast<tFind*>(lp);
    DWORD owner = 0;
    GetWindowThreadProcessId(h, &owner);
    if (owner != f->pid || !IsWindowVisible(h)) return TRUE;
    wchar_t cls[64] = {};
    GetClassNameW(h, cls, 64);
    bool isMenu = std::wcscmp(cls, L"#32768") == 0;
    if (isMenu != f->menu || (!isMenu && std::wcscmp(cls, L"VexorinForm") != 0)) return TRUE;
    f->found = h;  // the first found is the topmost
    return FALSE;
}

// Tells the script when the newest window of this program (or its popup
// menu) is up and painted: "ready L T R B".
void AnnounceWhenShown(bool wantMenu) {
    // Polls every 100 ms, so a window that appears later is still found.
    for (int tries = 0; tries < 600; ++tries) {  // 60 s at most
        tFind find{GetCurrentProcessId(), wantMenu, nullptr};
        EnumWindows(&FindShown, reinterpret_cast<LPARAM>(&find));
        if (HWND found = find.found) {
            // Let the window's thread finish what it has queued, then paint.
            DWORD_PTR ignored = 0;
            // SendMessageTimeoutW returns once the window's thread has handled the message or
            // after 5 s, so a hung window cannot block the watcher for good.
            SendMessageTimeoutW(found, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &ignored);
            // RDW_UPDATENOW paints at once, and the second WM_NULL waits until that painting is
            // done before the rectangle is printed.
            RedrawWindow(found, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
            SendMessageTimeoutW(found, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &ignored);
            RECT r{};
            // The whole window in screen coordinates, title bar and shadow strips included.
            GetWindowRect(found, &r);
            std::printf("ready %ld %ld %ld %ld\n", long(r.left), long(r.top), long(r.right), long(r.bottom));
            std::fflush(stdout);
            return;
        }
        Sleep(100);
    }
    // After 60 s without a window the script is told so; main still joins this thread.
    std::printf("not shown\n");
    std::fflush(stdout);
}

// The plug-in's own ticket window with a filled ticket order, as the host
// opens it (no host answers here: the order's questions get their
// defaults). `archived`: the order archived, its history page shown.
int ShowTicketWindow(bool archived) {
    // The window is created and handed to PluginInfo first, then cast back to its own type for
    // IsVisible and TurnPage.
    PluginInfo().Window = CreateWindowOf<TfmTicketMTF>();
    auto* window = static_cast<TfmTicketMTF*>(PluginInfo().Window.get());
    tTicketMTF blank(1, 0, -1, -1);
    blank.TicketNumber = 100200;
    blank.SaleDate = EncodeDate(2026, 12, 14);
    // Texts as another workstation may have stored them: the upper-case
    // fields show them in capitals.
    blank.SalePlace = S("Киоск на Ленина"_cp);
    blank.DestPlace = S("Москва"_cp);
    blank.DestCode = "495";
    blank.DestPhones = "1234567";
    blank.DestName = S("Иванов И.И."_cp);
    blank.DestAddress = S("ул. Мира, 5"_cp);
    blank.LocPhones = "2345678";
    blank.LocName = S("Петров П.П."_cp);
    blank.OrderedServices = S("Срочный"_cp);
    blank.OrderedDuration = 300;
    blank.InfoText = S(
        "<body bgcolor=#FFFFC0 leftmargin=4 topmargin=3><b>АКТИВЕН</b> Тип:КРЕДИТ  На счете:125.00(RUB)<br>"
        "Дата:<b>14.12.2026 10:40</b> Стоимость:<b>25.00</b></body>"_cp);
    blank.History().AddEntry(S("Создан"_cp), EncodeDateTime(2026, 12, 13, 18, 5, 0, 0));
    blank.History().AddEntry(S("Талон 100200 авторизован"_cp), EncodeDateTime(2026, 12, 14, 10, 40, 12, 0));
    blank.History().AddEntry(S("Архивирован"_cp), EncodeDateTime(2026, 12, 14, 10, 47, 30, 0));
    // Only the archived order gets status 5.
    if (archived) blank.Status = 5;
    blank.ShowInWindow(0);
    if (archived) window->TurnPage(1);  // before the first page: the history
    // The host's loop, until Esc gives the blank back and hides the window.
    MSG msg;
    // Stops when the window is hidden or when GetMessageW returns 0 for WM_QUIT or -1 for an
    // error.
    while (window->IsVisible() && GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    // The blank lets go of the window before PluginInfo's window is reset.
    blank.ReleaseWindow();
    PluginInfo().Window.reset();
    return 0;
}

}  // namespace

// Picks the window from the first argument, "gallery" when there is none; the watcher starts
// before any window exists so it can poll for it, and looks for the popup menu only in "menu"
// mode.
int main(int argc, char** argv) {
    std::string show = argc > 1 ? argv[1] : "gallery";
    std::string arg = argc > 2 ? argv[2] : "";
    std::thread watcher(AnnounceWhenShown, show == "menu");
    int result = 0;
    if (show == "gallery" || show == "menu") {
        TGallery g;
        // A page from the second argument through atoi: "gallery 2" opens the history page, and
        // text that is not a number gives 0.
        int page = arg.empty() ? 0 : std::atoi(arg.c_str());
        g.tabs->SetTabIndex(page);
        g.pages->SetActivePageIndex(page);
        g.DrawPanel();
        tTimer* popup = nullptr;
        if (show == "menu") {
            // The menu opens as the Pause key opens it, once the form is up.
            popup = g.AddTimer();
            popup->SetInterval(300);
            popup->OnTimer = [&g](tTimer& t) {
                // Disabled before the key is sent, so it cannot fire again while the menu is open.
                t.SetEnabled(false);
                int key = vk::Pause;
                g.KeyDown(key, 0);
            };
        }
        // ShowModal's result is printed below; PrintState after it gives the final state the test
        // checks.
        result = g.ShowModal();
        g.PrintState();
    } else if (show == "ticket" || show == "ticket-history") {
        result = ShowTicketWindow(show == "ticket-history");
    } else if (show == "message") {
        result = ShowMessageDialog("Архивировать бланк?"_cp, tDialogKind::Warning, dlg::kOK | dlg::kCancel,
                                   dlg::kResultCancel, 10);
    } else if (show == "list") {
        std::vector<std::string> items = {
            S("МОСКВА      \t 495       \t Центральный федеральный округ"_cp),
            S("МОЖАЙСК     \t 49638     \t Московская область"_cp),
            S("МОЗДОК      \t 86734     \t Республика Северная Осетия"_cp),
            S("МОНЧЕГОРСК  \t 81536     \t Мурманская область"_cp),
            S("МОРШАНСК    \t 47533     \t Тамбовская область"_cp),
        };
        // Whatever ShowListChoice returns is printed as the result.
        result = ShowListChoice(nullptr, 200, 150, nullptr, 1, items, -1, kListWidthOfWidest);
    } else if (show == "checklist") {
        std::vector<tListEntry> items = {{S("Междугородный"_cp), 1}, {S("Справка"_cp), 0}, {S("Повтор"_cp), 1},
                                         {S("Ночной тариф"_cp), 0}, {S("Уведомление"_cp), 0}};
        // The check list's true or false answer is printed as 1 or 0.
        result = ShowCheckListChoice(nullptr, 200, 150, nullptr, items, -1, 240) ? 1 : 0;
    } else if (show == "duplicate") {
        result = AskDuplicateAction();
    } else if (show == "addcash") {
        double amount = 12.5;
        result = ShowAddCash(amount, "руб."_cp) ? 1 : 0;
    } else {
        // An unknown name exits with 2; the watcher is detached first, because destroying a
        // joinable std::thread calls std::terminate.
        std::fprintf(stderr, "unknown window: %s\n", show.c_str());
        watcher.detach();
        return 2;
    }
    std::printf("result %d\n", result);
    std::fflush(stdout);
    // Waits until the watcher has printed "ready" or "not shown" before the program ends.
    watcher.join();
    return 0;
}
