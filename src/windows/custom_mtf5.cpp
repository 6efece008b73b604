/*
 * Builds the order window's layout in the constructor: the category field in the header, the four
 * panels of the first page (called party, calling party, services, payment), the notes of the
 * second page, a Print item on the blank menu and the tab strip's handler. FormCreate runs after
 * the layout stands, because CreateWindowOf calls it. It runs the base window's steps first, then
 * registers the field handlers, places the window on the screen, draws an underline under each
 * borderless field and flattens the panels. Underline copies a field's bounds at the moment it is
 * called, so it has to run after scaling. DoShow only hands on to the base window.
 */
#include "windows/custom_mtf5.h"

#include "blank/rmt_blank.h"
#include "order/custom_mtf5.h"
#include "platform/cp1251.h"
#include "platform/screen.h"
#include "windows/form_parts.h"
#include "windows/screen_fonts.h"

namespace vx {

namespace {

// kMainColor fills the page panels. kPaymentColor lies behind the cost and maximal-duration
// labels, and ShowPayment copies it back as the normal colour of the maximal-duration label.
constexpr ui::tColor kMainColor = ui::Rgb(255, 255, 224);
constexpr ui::tColor kPaymentColor = ui::Rgb(255, 255, 176);

// Makes a borderless white edit of type E, a tEdit unless a masked edit is asked for. Because the
// field has no border, FormCreate draws a grey line under it with Underline.
template <class E = ui::tEdit>
E* Field(ui::tControl* parent, const char* name, int l, int t, int w, int h) {
    auto* e = ui::Make<E>(parent, name);
    e->SetBounds(l, t, w, h);
    e->borderless = true;
    e->SetColor(ui::clWhite);
    return e;
}

}  // namespace

TfmCustomMTF5::TfmCustomMTF5() {
    // The client area is 465 by 521 pixels.
    SetClientSize(465, 521);
    // The tab strip's OnChange handler below uses the tab index directly as the page index, so
    // these captions must stay in the order main fields, additional fields, history.
    tbsPages->tabs = {std::string(" Осн.поля "_cp), std::string(" Доп.поля "_cp), std::string(" История"_cp)};
    pnlHeader->SetHeight(41);
    // bold16 is the font of the entry fields. greyBold is the font of the dashed section captions.
    const ui::tFont bold16 = ui::Bold(Font(), 16);
    ui::tFont greyBold = Font();
    greyBold.bold = true;
    greyBold.color = ui::clGray;

    // Header: the category.
    pnlHdrFreeSpace->bevelInner = ui::tBevel::Raised;
    pnlHdrFreeSpace->bevelOuter = ui::tBevel::Lowered;
    // The category field is read-only and takes no Tab stop. The operator changes it only through
    // the key handler that RegisterFieldHandlers hangs on it.
    edCategType = Field(pnlHdrFreeSpace, "edCategType", 52, 10, 108, 20);
    edCategType->readOnly = true;
    edCategType->SetTabStop(false);
    edCategType->SetFont(ui::Bold(Font(), 13));
    lblCategType = MakeLabel(pnlHdrFreeSpace, "lblCategType", 6, 12, 44, 16, "&Катег."_cp, edCategType);

    // Page 1, top to bottom.
    pnlPayment = PlainPanel(tsMainFields, "pnlPayment", ui::tAlign::Bottom, 0, 0, 451, 46, kMainColor);
    pnlServices = PlainPanel(tsMainFields, "pnlServices", ui::tAlign::Bottom, 0, 0, 451, 105, kMainColor);
    pnlCalledParty = PlainPanel(tsMainFields, "pnlCalledParty", ui::tAlign::Top, 0, 0, 451, 115, kMainColor);
    pnlCallingParty = PlainPanel(tsMainFields, "pnlCallingParty", ui::tAlign::Client, 0, 0, 451, 0, kMainColor);
    // The panels are made in the order their alignment needs; the tab order
    // follows the form as the operator reads it, top to bottom.
    pnlCalledParty->SetTabOrder(0);
    pnlCallingParty->SetTabOrder(1);
    pnlServices->SetTabOrder(2);
    pnlPayment->SetTabOrder(3);

    lblCalledParty = MakeLabel(pnlCalledParty, "lblCalledParty", 4, 0, 440, 16,
                           std::string("--Вызываемая сторона"_cp) + std::string(63, '-'));
    lblCalledParty->SetFont(greyBold);
    edDestPlace = Field(pnlCalledParty, "edDestPlace", 100, 18, 250, 20);
    edDestCode = Field(pnlCalledParty, "edDestCode", 356, 18, 84, 20);
    lblDestPlace = MakeLabel(pnlCalledParty, "lblDestPlace", 4, 20, 94, 16, "&1.Нас.пункт"_cp, edDestPlace);
    edDestPhones = Field(pnlCalledParty, "edDestPhones", 100, 42, 340, 20);
    lblDestPhones = MakeLabel(pnlCalledParty, "lblDestPhones", 4, 44, 94, 16, "&2.Телефон"_cp, edDestPhones);
    edDestName = Field(pnlCalledParty, "edDestName", 100, 66, 340, 20);
    lblDestName = MakeLabel(pnlCalledParty, "lblDestName", 4, 68, 94, 16, "Фамилия"_cp, edDestName);
    edDestAddress = Field(pnlCalledParty, "edDestAddress", 100, 90, 340, 20);
    lblDestAddress = MakeLabel(pnlCalledParty, "lblDestAddress", 4, 92, 94, 16, "&Адрес"_cp, edDestAddress);
    // All five called-party fields turn typed letters into capitals and use the bold 16 font.
    for (ui::tEdit* e : {edDestPlace, edDestCode, edDestPhones, edDestName, edDestAddress}) {
        e->upperCase = true;
        e->SetFont(bold16);
    }

    lblCallingParty = MakeLabel(pnlCallingParty, "lblCallingParty", 4, 0, 440, 16, "");
    lblCallingParty->SetFont(greyBold);
    // pnlAuthorizeData and pnlLocData have no alignment and are placed at the same spot, 16 pixels
    // from the top of the calling-party panel.
    pnlAuthorizeData = PlainPanel(pnlCallingParty, "pnlAuthorizeData", ui::tAlign::None, 0, 16, 447, 35, kMainColor);
    pnlLocData = PlainPanel(pnlCallingParty, "pnlLocData", ui::tAlign::None, 0, 16, 447, 50, kMainColor);
    edLocPhones = Field(pnlLocData, "edLocPhones", 100, 2, 340, 20);
    lblLocPhones = MakeLabel(pnlLocData, "lblLocPhones", 4, 4, 94, 16, "&4.Соед.по №"_cp, edLocPhones);
    edLocName = Field(pnlLocData, "edLocName", 100, 26, 340, 20);
    lblLocName = MakeLabel(pnlLocData, "lblLocName", 4, 28, 94, 16, "Фамилия"_cp, edLocName);
    edLocName->upperCase = true;
    edLocName->SetFont(bold16);
    edLocPhones->SetFont(bold16);
    pnlAddInfo = PlainPanel(pnlCallingParty, "pnlAddInfo", ui::tAlign::None, 0, 67, 447, 100, kMainColor);
    // DrawPanel paints the additional info onto this image's canvas and sizes that canvas from the
    // image's width and height.
    imgAdditionalInfo = ui::Make<ui::tImage>(pnlAddInfo, "imgAdditionalInfo");
    imgAdditionalInfo->SetBounds(4, 2, 439, 96);

    auto* sepServices = ui::Make<ui::tShape>(pnlServices, "sepServices");
    sepServices->SetBounds(0, 0, 451, 1);
    sepServices->SetColor(ui::clGray);
    // The mask needs all eight date digits. Its second field, 1, keeps the literal characters in
    // Text, and blanks show as spaces. The 10 characters are two digits, two digits and four
    // digits with two separators.
    meOrderDate = Field<ui::tMaskEdit>(pnlServices, "meOrderDate", 58, 6, 93, 20);
    meOrderDate->SetEditMask("!99/99/9999;1; ");
    meOrderDate->maxLength = 10;
    meOrderDate->upperCase = true;
    lblOrderDate = MakeLabel(pnlServices, "lblOrderDate", 4, 8, 52, 16, "&7.Дата"_cp, meOrderDate);
    meOrderTime = Field<ui::tMaskEdit>(pnlServices, "meOrderTime", 214, 6, 50, 20);
    // The first hour digit is optional. The whole text is 5 characters, as in "hh:mm".
    meOrderTime->SetEditMask("!90:00;1; ");
    meOrderTime->maxLength = 5;
    lblOrderTime = MakeLabel(pnlServices, "lblOrderTime", 160, 8, 52, 16, "&8.Время"_cp, meOrderTime);
    meZakDur = Field<ui::tMaskEdit>(pnlServices, "meZakDur", 330, 6, 110, 20);
    // The unit letters of this mask are literals. ParseDuration searches for exactly these markers
    // when it reads the text back, and DurationText writes them.
    meZakDur->SetEditMask("!999м.99с.;1; "_cp);
    meZakDur->maxLength = 9;
    lblZakDur = MakeLabel(pnlServices, "lblZakDur", 274, 8, 54, 16, "&9.Длит."_cp, meZakDur);
    for (ui::tMaskEdit* m : {meOrderDate, meOrderTime, meZakDur}) {
        m->SetFont(bold16);
        // With autoSelect off, entering a masked field leaves the caret in place instead of
        // selecting the whole text.
        m->autoSelect = false;
    }
    // The two group boxes sit side by side. LoadFields fills each list box from a comma text, and
    // CommitFields writes the lists back the same way.
    gbSLNotes = ui::Make<ui::tGroupBox>(pnlServices, "gbSLNotes");
    gbSLNotes->SetBounds(4, 30, 216, 52);
    gbSLNotes->SetText("&Отметки"_cp);
    lbxSLNotes = ui::Make<ui::tListBox>(gbSLNotes, "lbxSLNotes");
    lbxSLNotes->SetAlign(ui::tAlign::Client);
    gbServices = ui::Make<ui::tGroupBox>(pnlServices, "gbServices");
    gbServices->SetBounds(224, 30, 216, 52);
    gbServices->SetText("&Услуги"_cp);
    lbxServices = ui::Make<ui::tListBox>(gbServices, "lbxServices");
    lbxServices->SetAlign(ui::tAlign::Client);
    ui::tFont payFont = Font();
    payFont.bold = true;
    // Both payment labels start out empty. ShowPayment fills them only for a visible label that is
    // more than 2 pixels wide and high.
    lblOrderPayment = MakeLabel(pnlServices, "lblOrderPayment", 4, 84, 300, 18, "");
    lblOrderPayment->SetColor(kPaymentColor);
    lblOrderPayment->SetFont(payFont);
    lblMaxDuration = MakeLabel(pnlServices, "lblMaxDuration", 304, 84, 136, 18, "");
    lblMaxDuration->SetColor(kPaymentColor);
    lblMaxDuration->SetFont(payFont);
    lblMaxDuration->alignment = ui::tAlignment::Right;

    auto* sepPayment = ui::Make<ui::tShape>(pnlPayment, "sepPayment");
    sepPayment->SetBounds(0, 0, 451, 1);
    sepPayment->SetColor(ui::clGray);
    lblTalkInfo = MakeLabel(pnlPayment, "lblTalkInfo", 4, 4, 230, 18, "");
    lblTalkInfo->SetFont(payFont);
    lblTalkDate = MakeLabel(pnlPayment, "lblTalkDate", 4, 24, 230, 18, "");
    lblTalkDate->SetFont(payFont);
    lblTalkDate->alignment = ui::tAlignment::Center;
    edFullSumm = Field(pnlPayment, "edFullSumm", 314, 12, 126, 20);
    edFullSumm->SetFont(bold16);
    lblFullSumm = MakeLabel(pnlPayment, "lblFullSumm", 246, 14, 66, 16, "&0.Сумма"_cp, edFullSumm);
    // The payment panel is disabled, so the talk lines and the sum are shown but cannot be edited
    // from the page.
    pnlPayment->SetEnabled(false);

    // Page 2.
    pnlAddFields = PlainPanel(tsAddFields, "pnlAddFields", ui::tAlign::Top, 0, 0, 451, 89, kMainColor);
    pnlText = PlainPanel(tsAddFields, "pnlText", ui::tAlign::Client, 0, 0, 451, 0, kMainColor);
    gbNotes = ui::Make<ui::tGroupBox>(pnlText, "gbNotes");
    gbNotes->SetAlign(ui::tAlign::Client);
    gbNotes->SetText("&Заметки"_cp);
    mmNotes = ui::Make<ui::tMemo>(gbNotes, "mmNotes");
    mmNotes->SetAlign(ui::tAlign::Client);
    ui::tFont notesFont = Font();
    // The notes font is given as 16 pixels and converted to points, because the font size is held
    // in points.
    notesFont.size = ui::PixelsToPoints(16);
    mmNotes->SetFont(notesFont);

    // A separator and Print are added after the base window's menu items. UpdateEnabledState shows
    // and enables Print only when the blank has an operator.
    BlankMenu->Add("N3", "-");
    miPrint = BlankMenu->Add("miPrint", std::string("Печать"_cp));
    miPrint->OnClick = [this](ui::tMenuItem&) { PrintBlank(); };

    // Page 0 (the main fields) brings the enabled state up to date first.
    tbsPages->OnChange = [this](ui::tTabStrip& t) {
        if (t.TabIndex() == 0) UpdateEnabledState();
        // The page control follows the tab strip's index, since the strip is the operator's only
        // way to switch pages here.
        pcPages->SetActivePageIndex(t.TabIndex());
    };
}

void TfmCustomMTF5::FormCreate() {
    // The base window's creation steps, scaling included, run first, so the position and the
    // underlines below use the final sizes.
    TfmCustomMTF::FormCreate();
    // 1. The fields' handlers.
    RegisterFieldHandlers();
    // 2. Position: two fifths across the screen, centred vertically.
    const ScreenMetrics& s = Screen();
    position = ui::tPosition::Designed;
    // For example, on a 1280 by 1024 screen with a 480 by 540 window, the left edge is 1280*2/5 -
    // 240 = 272 and the top is (1024 - 540) / 2 = 242.
    SetBounds(s.Width() * 2 / 5 - Width() / 2, (s.Height() - Height()) / 2, Width(), Height());
    // 3. The borderless fields look underlined.
    for (ui::tControl* f : std::initializer_list<ui::tControl*>{
             edCategType, edDestPlace, edDestCode, edDestPhones, edDestName, edDestAddress, edLocName, edLocPhones,
             meOrderDate, meOrderTime, meZakDur, edFullSumm})
        Underline(f);
    // 4.
    for (ui::tPanel* p : {pnlCalledParty, pnlCallingParty, pnlServices, pnlPayment, pnlAddFields, pnlText}) {
        p->SetParentColor(true);
        p->bevelInner = p->bevelOuter = ui::tBevel::None;
    }
    for (ui::tPanel* p : {pnlAuthorizeData, pnlLocData}) p->bevelInner = p->bevelOuter = ui::tBevel::None;
    // The name field takes the phones field's width as it stands after the steps above.
    edDestName->SetWidth(edDestPhones->Width());
}

// The line is a new shape next to the field, named "ul" plus the field's name, one pixel below the
// field's bottom edge and as wide as the field. It does not follow any later move or resize of the
// field.
void TfmCustomMTF5::Underline(ui::tControl* field) {
    auto* line = ui::Make<ui::tShape>(field->Parent(), "ul" + field->Name());
    line->SetColor(ui::clGray);
    line->SetBounds(field->Left(), field->Top() + field->Height() + 1, field->Width(), 1);
}

// Adds nothing to the base window's DoShow.
void TfmCustomMTF5::DoShow() {
    TfmCustomMTF::DoShow();
}

}  // namespace vx
