/*
 * Builds the modal question with three after-actions in an owner-drawn list and answers the picked
 * index. The constructor lays out shadow panels, a header with the message and the list, then
 * scales the window, shapes it and sizes the items. Key preview lets FormKeyDown turn Escape,
 * Enter and Space into answers before the list sees them. AskDuplicateAction preselects the first
 * entry and reads the list's index only after OK.
 */
#include "windows/duplicate_dialog.h"

#include "platform/cp1251.h"
#include "ui/backend.h"
#include "windows/form_parts.h"
#include "windows/screen_fonts.h"
#include "windows/window_shape.h"

namespace vx {

namespace {

constexpr ui::tColor kBack = ui::Rgb(255, 255, 224);
constexpr ui::tColor kTop = ui::Rgb(255, 255, 176);

}  // namespace

TfmQueryDuplicateAction::TfmQueryDuplicateAction() : ui::tForm("fmQueryDuplicateAction") {
    borderStyle = ui::tBorderStyle::Dialog;
    position = ui::tPosition::OwnerFormCenter;
    keyPreview = true;
    SetText("Дублирование"_cp);
    SetColor(kBack);
    ui::tFont font;
    font.charset = ui::kRussianCharset;
    font = ui::Bold(font, 16);
    SetFont(font);
    SetClientSize(393, 172);

    // The black strips on the right and at the bottom are the shadow; their width and height are
    // later handed to SetShadowRegion.
    pnlRShadow = PlainPanel(this, "pnlRShadow", ui::tAlign::Right, 0, 0, 4, 4, ui::clBlack);
    pnlBShadow = PlainPanel(this, "pnlBShadow", ui::tAlign::Bottom, 0, 0, 6, 6, ui::clBlack);
    MainPanel = PlainPanel(this, "MainPanel", ui::tAlign::Client, 0, 0, 0, 0, kBack);
    MainPanel->bevelOuter = ui::tBevel::Raised;
    MainPanel->bevelInner = ui::tBevel::Lowered;
    MainPanel->borderWidth = 2;
    pTop = PlainPanel(MainPanel, "pTop", ui::tAlign::Top, 0, 0, 35, 35, kTop);
    pTop->bevelInner = ui::tBevel::Raised;
    lMsg = ui::Make<ui::tLabel>(pTop, "lMsg");
    lMsg->SetAlign(ui::tAlign::Client);
    lMsg->alignment = ui::tAlignment::Center;
    lMsg->centerVertically = true;
    lMsg->transparent = true;
    lMsg->SetFont(ui::Bold(font, 13));
    lMsg->SetText("После дублирования, текущий бланк ..."_cp);
    pSep2 = PlainPanel(MainPanel, "pSep2", ui::tAlign::Top, 0, 0, 18, 18, kBack);
    pSep1 = PlainPanel(MainPanel, "pSep1", ui::tAlign::Bottom, 0, 0, 18, 18, kBack);
    lbDuplicateAction = ui::Make<ui::tListBox>(MainPanel, "lbDuplicateAction");
    lbDuplicateAction->SetAlign(ui::tAlign::Client);
    lbDuplicateAction->ownerDraw = true;
    lbDuplicateAction->borderless = true;
    lbDuplicateAction->SetColor(kBack);
    lbDuplicateAction->SetItems({std::string("Отложить"_cp), std::string("Архивировать"_cp),
                                 std::string("Аннулировать"_cp)});
    lbDuplicateAction->OnItemLook = [this](const ui::tListBox& l, int index, bool focused) {
        // The selected entry stays highlighted while another window is in the foreground, so the
        // choice remains visible there.
        bool highlight = focused || (index == l.ItemIndex() && !ui::Backend().IsForeground(*this));
        ui::tListBox::tItemLook look;
        look.back = highlight ? ui::clHighlight : l.Color();
        look.text = highlight ? ui::clHighlightText : ui::clWindowText;
        look.centered = true;
        return look;
    };
    lbDuplicateAction->OnDblClick = [this](ui::tControl&) {
        // A double click with nothing selected gives no answer.
        if (lbDuplicateAction->ItemIndex() >= 0) SetModalResult(ui::mr::Ok);
    };
    // Pressing on the message drags the whole window.
    lMsg->OnMouseDown = [this](ui::tControl&, int, ui::tShift, int, int) { ui::Backend().BeginDragWindow(*this); };

    // 1. Small screens; 2. the shape; 3. the items fill the list; 4. focus, fonts.
    ScaleToScreen(*this);
    SetShadowRegion(*this, pnlRShadow->Width(), pnlBShadow->Height());
    // Must follow ScaleToScreen: the three entries share the scaled client height, e.g. 105 pixels
    // give 35 each.
    lbDuplicateAction->itemHeight = lbDuplicateAction->ClientRect().Height() / lbDuplicateAction->Count();
    FocusControl(lbDuplicateAction);
    AdjustFonts(*this, true);
}

void TfmQueryDuplicateAction::FormKeyDown(int& key, ui::tShift shift) {
    if (key == ui::vk::Escape) {
        SetModalResult(ui::mr::Cancel);
        key = 0;
    } else if (key == ui::vk::Return || key == ui::vk::Space) {
        SetModalResult(ui::mr::Ok);
        key = 0;
    }
    tForm::FormKeyDown(key, shift);
}

int32_t AskDuplicateAction() {
    auto form = std::make_unique<TfmQueryDuplicateAction>();
    // The active form becomes the owner, which OwnerFormCenter centres the dialog on.
    form->owner = ui::ActiveForm();
    form->lbDuplicateAction->SetItemIndex(0);
    int result = form->ShowModal();
    // -1 for Escape or any close other than OK.
    return result == ui::mr::Ok ? form->lbDuplicateAction->ItemIndex() : -1;
}

}  // namespace vx
