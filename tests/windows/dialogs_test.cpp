// The message dialog, the drop-down list, the duplicate-action and add-cash
// dialogs, played by the scripted operator on the headless backend (its
// fixed font metric is documented in ui/text_metrics.h).
#include <gtest/gtest.h>

#include "platform/cp1251.h"
#include "platform/screen.h"
#include "support/operator.h"
#include "ui/edits.h"
#include "ui/image.h"
#include "windows/add_cash_dialog.h"
#include "windows/duplicate_dialog.h"
#include "windows/list_choice.h"
#include "windows/message_dialog.h"
#include "windows/screen_fonts.h"

namespace vx {
namespace {

using test::ScriptedOperator;

// Shortens the layout assertions to a control's bounds rectangle.
ui::tRect Bounds(ui::tControl* c) { return c->BoundsRect(); }

TEST(MessageDialogTest, LayoutFollowsTheAverageCharacterAtBothScreenSizes) {
    // Headless metric: 11 pt bold -> 15 px high, 8 px per character; at 800
    // pixels the font is 11 * 800 / 1024 = 8.59 -> 9 pt: 12 px high, 7 px.
    struct Case {
        int screenWidth, screenHeight, fontSize;
        ui::tRect label, ok, cancel;
        int clientWidth, clientHeight;
    } cases[] = {
        {1024, 768, 11, {68, 15, 220, 30}, {16, 66, 116, 92}, {124, 66, 224, 92}, 240, 107},
        {800, 600, 9, {64, 12, 197, 24}, {14, 59, 102, 80}, {109, 59, 197, 80}, 211, 92},
    };
    // In both rows the client width is the Cancel button's right edge plus the OK button's left
    // margin (224 + 16 = 240, 197 + 14 = 211). The client height is the buttons' bottom plus one
    // text line (92 + 15 = 107, 80 + 12 = 92).
    for (const auto& c : cases) {
        ScopedScreen screen(c.screenWidth, c.screenHeight);
        // The caption comes from the kind, not from the text: a Warning is titled "ВНИМАНИЕ !" and
        // gets a warning icon.
        auto form = CreateMessageDialog("Архивировать бланк?"_cp, tDialogKind::Warning, dlg::kOK | dlg::kCancel,
                                        dlg::kResultCancel, 10);
        SCOPED_TRACE(c.screenWidth);
        EXPECT_EQ(form->Font().size, c.fontSize);
        EXPECT_TRUE(form->Font().bold);
        EXPECT_EQ(form->Font().charset, ui::kRussianCharset);
        EXPECT_EQ(Cp1251ToUtf8(form->Text()), "ВНИМАНИЕ !");
        EXPECT_EQ(form->ClientWidth(), c.clientWidth);
        EXPECT_EQ(form->ClientHeight(), c.clientHeight);
        EXPECT_EQ(Bounds(form->Find("Message")), c.label);
        EXPECT_EQ(Bounds(form->Find("OK")), c.ok);
        EXPECT_EQ(Bounds(form->Find("Cancel")), c.cancel);
        EXPECT_EQ(Cp1251ToUtf8(form->Find("Cancel")->Text()), "Отмена");
        auto* icon = dynamic_cast<ui::tImage*>(form->Find("Image"));
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->icon, ui::tSystemIcon::Warning);
        // Centred on the screen.
        EXPECT_EQ(form->Left(), c.screenWidth / 2 - form->Width() / 2);
        EXPECT_EQ(form->Top(), c.screenHeight / 2 - form->Height() / 2);
    }
}

TEST(MessageDialogTest, LongTextsWrapAtHalfTheScreenAndTheCustomKindHasNoIcon) {
    ScopedScreen screen(1024, 768);
    // 100 characters at 8 px each make 800 px, beyond half of the 1024-pixel screen. So the label
    // wraps at the spaces placed every tenth character, into two 15-px lines.
    std::string text(100, 'x');
    for (std::size_t i = 9; i < text.size(); i += 10) text[i] = ' ';
    // The custom kind creates no Image control, so Find returns nullptr and the label starts at
    // the left margin.
    auto form = CreateMessageDialog(text, tDialogKind::Custom, dlg::kOK, 1, 0);
    EXPECT_EQ(form->Find("Image"), nullptr);
    ui::tControl* label = form->Find("Message");
    EXPECT_LE(label->Width(), 512);
    EXPECT_EQ(label->Height(), 2 * 15);
    EXPECT_EQ(label->Left(), 16);  // no icon: the text starts at the margin
}

TEST(MessageDialogTest, HelpShowsTheApplicationsHelpAndLeavesTheDialogOpen) {
    ScopedScreen screen(1024, 768);
    ScriptedOperator op;
    std::vector<int32_t> shown;
    // The help viewer is a replaceable global. It is restored right after the dialog because the
    // replacement captures the local vector by reference.
    auto kept = ApplicationHelpViewer();
    ApplicationHelpViewer() = [&](int32_t context) {
        shown.push_back(context);
        return true;
    };
    // Справка calls the viewer with help context 0 and the dialog stays open, so the next queued
    // press, OK, answers it. The clock does not move because neither press waits.
    op.Press("Справка").Press("OK");
    int32_t result = ShowMessageDialog("Отложить заказ?"_cp, tDialogKind::Warning, dlg::kOK | dlg::kHelp,
                                       dlg::kResultCancel, 10);
    ApplicationHelpViewer() = kept;
    EXPECT_EQ(shown, std::vector<int32_t>{0});
    EXPECT_EQ(result, dlg::kResultOK);  // the operator answered after reading the help
    EXPECT_EQ(op.advancedMs, 0);
}

TEST(MessageDialogTest, DefaultAndCancelButtonsByTheSetOfButtons) {
    ScopedScreen screen(1024, 768);
    struct Case {
        tDialogButtons buttons;
        const char* defaultName;
        const char* cancelName;
        int enterResult, escResult;
    } cases[] = {
        {dlg::kYes | dlg::kNo, "Yes", "No", dlg::kResultYes, dlg::kResultNo},
        {dlg::kOK | dlg::kCancel, "OK", "Cancel", dlg::kResultOK, dlg::kResultCancel},
        {dlg::kAbort | dlg::kRetry | dlg::kIgnore, "Retry", nullptr, dlg::kResultRetry, dlg::kResultCancel},
        {dlg::kOK, "OK", "OK", dlg::kResultOK, dlg::kResultOK},
    };
    // A fresh operator for each case keeps queued keys from carrying over.
    for (const auto& c : cases) {
        ScriptedOperator op;
        auto form = CreateMessageDialog("?", tDialogKind::Confirmation, c.buttons, 2, 0);
        ui::tButton* def = form->DefaultButton();
        ui::tButton* can = form->CancelButton();
        ASSERT_NE(def, nullptr);
        EXPECT_EQ(def->Name(), c.defaultName);
        // Abort/Retry/Ignore has no cancel button. OK alone is both default and cancel, so Enter
        // and Esc both answer OK.
        if (c.cancelName) {
            ASSERT_NE(can, nullptr);
            EXPECT_EQ(can->Name(), c.cancelName);
        } else {
            EXPECT_EQ(can, nullptr);
        }
        op.Key("Enter");
        EXPECT_EQ(form->ShowModal(), c.enterResult);
        op.Key("Esc");
        // Without a cancel button Esc does nothing and the operator then
        // closes the window (Cancel).
        EXPECT_EQ(form->ShowModal(), c.escResult);
    }
}

TEST(MessageDialogTest, ALeftAloneConfirmationAnswersCancelAfterItsCountdown) {
    ScopedScreen screen(1024, 768);
    ScriptedOperator op;
    EXPECT_EQ(ShowMessageDialog("Архивировать бланк?"_cp, tDialogKind::Warning, dlg::kOK | dlg::kCancel,
                                dlg::kResultCancel, 10),
              dlg::kResultCancel);
    // Left alone, the 10-second countdown advances the clock by 10000 ms and answers the given
    // result, kResultCancel. opened records the dialog's caption.
    EXPECT_EQ(op.advancedMs, 10000);
    EXPECT_EQ(op.opened, std::vector<std::string>{"ВНИМАНИЕ !"});

    // Nine seconds pass, then the operator presses OK in time.
    op.advancedMs = 0;
    // A press after nine seconds beats the countdown, so the clock stops at 9000 ms.
    op.Wait(9).Press("OK");
    EXPECT_EQ(ShowMessageDialog("?", tDialogKind::Warning, dlg::kOK | dlg::kCancel, dlg::kResultCancel, 10),
              dlg::kResultOK);
    EXPECT_EQ(op.advancedMs, 9000);

    // The long archive question of a duplicate: 10000 seconds, then "Нет".
    op.advancedMs = 0;
    EXPECT_EQ(ShowMessageDialog("?", tDialogKind::Warning, dlg::kYes | dlg::kNo, dlg::kResultNo, 10000),
              dlg::kResultNo);
    // A 10000-second countdown takes the same path and advances the clock by 10,000,000 ms.
    EXPECT_EQ(op.advancedMs, 10000 * 1000);
}

// A form with fonts of every kind AdjustFonts distinguishes.
struct FontProbe {
    // The form font is MS Sans Serif 8, and inherits sets none of its own, so it follows the
    // form's. Big and edit use the same face at 12 and small uses it at 9, while other uses a
    // different face, Courier New, at 12.
    FontProbe() : form("f") {
        ui::tFont base;
        base.name = "MS Sans Serif";
        base.size = 8;
        form.SetFont(base);
        panel = ui::Make<ui::tPanel>(&form, "panel");
        inherits = ui::Make<ui::tLabel>(panel, "inherits");
        big = ui::Make<ui::tLabel>(panel, "big");
        ui::tFont f = base;
        f.size = 12;
        big->SetFont(f);
        edit = ui::Make<ui::tEdit>(panel, "edit");
        edit->SetFont(f);
        small = ui::Make<ui::tLabel>(panel, "small");
        f.size = 9;
        small->SetFont(f);
        other = ui::Make<ui::tLabel>(panel, "other");
        f.name = "Courier New";
        f.size = 12;
        other->SetFont(f);
    }
    ui::tForm form;
    ui::tPanel* panel;
    ui::tLabel *inherits, *big, *small, *other;
    ui::tEdit* edit;
};

TEST(AdjustFontsTest, OnlyOtherThan96DpiReplacesAndShrinksOutsideEdits) {
    struct Case {
        int dpi;
        bool shrink;
        const char* formFont;
        int big, edit, small, other;
    } cases[] = {
        {96, true, "MS Sans Serif", 12, 12, 9, 12},
        {96, false, "MS Sans Serif", 12, 12, 9, 12},
        {120, false, "Arial", 12, 12, 9, 12},
        {120, true, "Arial", 10, 12, 9, 12},
    };
    // At 96 dpi nothing changes, with or without shrinking. At 120 dpi MS Sans Serif becomes Arial
    // in the form and in every control that used it, while Courier New stays. Shrinking at 120 dpi
    // takes big from 12 to 10 and leaves the edit at 12, small at 9 and the Courier New label at
    // 12.
    for (const auto& c : cases) {
        FontProbe p;
        AdjustFontsForDpi(p.form, c.shrink, c.dpi);
        SCOPED_TRACE(std::to_string(c.dpi) + (c.shrink ? " shrink" : ""));
        EXPECT_EQ(p.form.Font().name, c.formFont);
        EXPECT_EQ(p.inherits->Font().name, c.formFont);
        EXPECT_EQ(p.inherits->Font().size, 8);
        EXPECT_EQ(p.big->Font().size, c.big);
        EXPECT_EQ(p.big->Font().name, c.formFont);
        EXPECT_EQ(p.edit->Font().size, c.edit);
        EXPECT_EQ(p.small->Font().size, c.small);
        EXPECT_EQ(p.other->Font().name, "Courier New");
        EXPECT_EQ(p.other->Font().size, c.other);
    }
}

// The anchor of the list tests: a field inside a panel of a form.
struct Anchor {
    // The form is at (100, 100) and the panel fills it with no bevel. So the field's screen
    // rectangle has left 120, top 400 and bottom 420, which is where the list windows below start.
    Anchor() : form("host") {
        form.borderStyle = ui::tBorderStyle::None;
        form.SetBounds(100, 100, 465, 521);
        panel = ui::Make<ui::tPanel>(&form, "panel");
        panel->bevelOuter = ui::tBevel::None;
        panel->SetBounds(0, 0, 465, 521);
        field = ui::Make<ui::tEdit>(panel, "field");
        field->SetBounds(20, 300, 200, 20);
    }
    ui::tForm form;
    ui::tPanel* panel;
    ui::tEdit* field;
};

// Produces "entry 0" to "entry n-1". With ten entries the widest has seven characters, which sets
// the widest-entry width.
std::vector<std::string> Entries(int n) {
    std::vector<std::string> v;
    for (int i = 0; i < n; ++i) v.push_back("entry " + std::to_string(i));
    return v;
}

TEST(ListChoiceTest, HeightWidthAndPlace) {
    ScopedScreen screen(1024, 768);
    Anchor a;
    struct Case {
        int entries, heightMode, width;
        ui::tRect bounds;
    } cases[] = {
        {1, -1, -2, {120, 420, 320, 468}},     // 3 item heights, the anchor's width
        {2, -1, 150, {120, 420, 270, 468}},    // fixed width
        {10, -1, -1, {120, 420, 120 + 8 * 7 + 10, 420 + 11 * 16}},  // widest entry + 10 (Courier 10 pt: 8 px)
        {10, -3, -2, {120, 400 - 2 - 176, 320, 400 - 2}},          // above the anchor, 2 pixels clear
        {3, -1, 5000, {120, 420, 1024, 484}},  // narrowed to the screen's right edge
    };
    // heightMode -3 places the list above the anchor, and 0 is passed as the anchor height for it.
    // The heights are one item more than the entries, at least three, at 16 px each: 48 for one or
    // two entries, 64 for three, 176 for ten.
    for (const auto& c : cases) {
        auto form = MakeListForm(a.field, c.heightMode == -3 ? 0 : a.field->Height(), 0, nullptr,
                                 Entries(c.entries), c.heightMode, c.width, false);
        EXPECT_EQ(form->BoundsRect(), c.bounds) << c.entries << " " << c.heightMode << " " << c.width;
    }
}

TEST(ListChoiceTest, NearTheBottomTheWindowIsShortenedNotMovedAndBoundsCount) {
    ScopedScreen screen(1024, 768);
    Anchor a;
    a.form.SetBounds(100, 600, 465, 168);
    a.field->SetTop(100);
    // The field's screen top is 600 + 100 = 700 and its bottom 720. Ten entries do not fit below
    // it, so the height is cut to the 48 px left above the 768 screen bottom while the top stays
    // at 720.
    auto form = MakeListForm(a.field, 20, 0, nullptr, Entries(10), -1, -2, false);
    EXPECT_EQ(form->Top(), 600 + 100 + 20);
    EXPECT_EQ(form->Height(), 768 - 720);
    // Bounded by the panel: left of it the window is narrowed and moved in.
    auto inPanel = MakeListForm(nullptr, 650, 50, a.panel, Entries(2), -1, 100, false);
    EXPECT_EQ(inPanel->BoundsRect(), (ui::tRect{100, 650, 150, 698}));
}

TEST(ListChoiceTest, TheOperatorsAnswers) {
    ScopedScreen screen(1024, 768);
    Anchor a;
    ScriptedOperator op;
    auto items = Entries(5);
    // Enter takes the preselected entry; arrows move it.
    op.Key("Down").Key("Enter");
    // Entry 1 preselected and moved down once answers 2. Below, -1 preselects nothing and
    // activation answers 0, Esc answers -1, Pick answers the picked index, and an empty list
    // answers -1 even on Enter.
    EXPECT_EQ(ShowListChoice(a.field, 20, 0, nullptr, 1, items, -1, -2), 2);
    // Nothing preselected: activation selects the first.
    op.Key("Enter");
    EXPECT_EQ(ShowListChoice(a.field, 20, 0, nullptr, -1, items, -1, -2), 0);
    op.Key("Esc");
    EXPECT_EQ(ShowListChoice(a.field, 20, 0, nullptr, 3, items, -1, -2), -1);
    op.Pick(4);
    EXPECT_EQ(ShowListChoice(a.field, 20, 0, nullptr, -1, items, -1, -2), 4);
    // An empty list: Enter cancels.
    op.Key("Enter");
    EXPECT_EQ(ShowListChoice(a.field, 20, 0, nullptr, 0, {}, -1, -2), -1);
}

TEST(ListChoiceTest, TheCheckListWritesChecksBackOnlyWhenConfirmed) {
    ScopedScreen screen(1024, 768);
    Anchor a;
    ScriptedOperator op;
    std::vector<tListEntry> items = {{"a", 1}, {"b", 0}, {"c", 0}};
    // A click toggles and does not answer; Enter confirms.
    op.Check(0).Check(2).Key("Enter");
    // The object field holds the check state. It starts as 1, 0, 0, and toggling entries 0 and 2
    // gives 0, 0, 1, which is written back because Enter confirmed.
    ASSERT_TRUE(ShowCheckListChoice(a.field, 0, 0, nullptr, items, -3, -2));
    EXPECT_EQ(items[0].object, 0);
    EXPECT_EQ(items[1].object, 0);
    EXPECT_EQ(items[2].object, 1);
    // After Esc the toggle of entry 1 is discarded and the call returns false.
    op.Check(1).Key("Esc");
    EXPECT_FALSE(ShowCheckListChoice(a.field, 0, 0, nullptr, items, -3, -2));
    EXPECT_EQ(items[1].object, 0);
}

TEST(DuplicateDialogTest, EnterTakesPostponeEscDeclinesArrowsChoose) {
    ScopedScreen screen(1024, 768);
    ScriptedOperator op;
    // Enter answers 0 at once, Esc answers -1, and two Downs followed by Space answer 2.
    op.Key("Enter");
    EXPECT_EQ(AskDuplicateAction(), 0);
    op.Key("Esc");
    EXPECT_EQ(AskDuplicateAction(), -1);
    op.Key("Down").Key("Down").Key("Space");
    EXPECT_EQ(AskDuplicateAction(), 2);
    op.Pick(1);
    // A click selects; the operator then closes the window without OK.
    EXPECT_EQ(AskDuplicateAction(), -1);
    EXPECT_EQ(op.opened.back(), "Дублирование");
}

TEST(DuplicateDialogTest, TheThreeItemsFillTheListAtEveryScreenSize) {
    // Each width is paired with a 4:3 height: 1024×768, 800×600 and 640×480.
    for (int width : {1024, 800, 640}) {
        ScopedScreen screen(width, width * 3 / 4);
        TfmQueryDuplicateAction form;
        const ui::tListBox* list = form.lbDuplicateAction;
        // itemHeight is the list's client height divided by three, rounded down, so the three
        // items leave at most two pixels of the list empty.
        int h = list->ClientRect().Height();
        EXPECT_EQ(list->itemHeight, h / 3) << width;
        EXPECT_GT(list->itemHeight * 3, h - 3) << width;
        if (width < 1024) {
            // Below 1024 the client width is scaled from 393; at 800, 393 × 800 / 1024 is 307.03.
            EXPECT_EQ(form.ClientWidth(), ui::MulDiv(393, width, 1024)) << width;
        }
        // The shape keeps the client area and the offset shadow.
        ASSERT_EQ(form.Region().size(), 2u);
        ui::tRect f = form.FrameInsets();
        EXPECT_EQ(form.Region()[1].left, f.left);
        EXPECT_EQ(form.Region()[0].left, f.left + form.pnlRShadow->Width());
    }
}

TEST(AddCashTest, ShowsTheAmountWithTwoDecimalsAndReadsWhatWasTyped) {
    ScopedScreen screen(1024, 768);
    ScriptedOperator op;
    double amount = 12.5;
    std::string summ, cash;
    op.Backend().onModalOpen = [&](ui::tForm& f) {
        auto& d = dynamic_cast<TfrmAddCash&>(f);
        summ = d.edSummToPay->Text();
        cash = d.edAddCash->Text();
        EXPECT_FALSE(d.edSummToPay->Enabled());
        EXPECT_EQ(Cp1251ToUtf8(d.lblCurr->Text()), "Суммы указаны в <RUB>");
        EXPECT_EQ(Cp1251ToUtf8(d.Text()), "Доплатить");
    };
    // End and three BkSp remove ".50" from "12.50", leaving "12". Typing "75,5" makes "1275,5",
    // which is read with the comma as the decimal point, giving 1275.5.
    op.Key("End").Key("BkSp").Key("BkSp").Key("BkSp").Type("75,5").Key("Enter");
    ASSERT_TRUE(ShowAddCash(amount, "RUB"));
    EXPECT_EQ(summ, "12.50");
    EXPECT_EQ(cash, "12.50");
    EXPECT_DOUBLE_EQ(amount, 1275.5);

    op.Key("Esc");
    // Esc returns false and leaves the amount unchanged.
    EXPECT_FALSE(ShowAddCash(amount, "RUB"));
    EXPECT_DOUBLE_EQ(amount, 1275.5);
}

TEST(AddCashTest, AnInvalidAmountIsCorrectedOnLeavingAndHoldsTheFocusOnOK) {
    ScopedScreen screen(1024, 768);
    ScriptedOperator op;
    TfrmAddCash form;
    form.edAddCash->SetText("");
    // The operator types "12.3x4" and tabs away. Reading stops at the x, the field is rewritten as
    // "12.30", and the focus stays in the field.
    op.Type("12.3x4").Key("Tab");
    op.Backend().onModalOpen = nullptr;
    // Leaving corrects the text to what could be read and keeps the focus.
    form.Show();
    ASSERT_TRUE(op.Backend().Play(form));
    EXPECT_EQ(form.edAddCash->Text(), "12.30");
    EXPECT_EQ(form.ActiveControl(), form.edAddCash);
    // OK (Enter) with an invalid text does not close the dialog.
    form.Hide();
    // End, "z" and Enter make the text invalid, so OK does not close the dialog. Only Отмена ends
    // the modal, and the focus is still on the amount.
    op.Key("End").Type("z").Key("Enter").Press("Отмена");
    EXPECT_EQ(form.ShowModal(), ui::mr::Cancel);
    EXPECT_EQ(form.ActiveControl(), form.edAddCash);

    struct Case {
        const char* text;
        bool valid;
        double value;
    } cases[] = {{" 12.5 ", true, 12.5}, {"-3", true, -3}, {"7,25", true, 7.25}, {"", false, 0},
                 {"abc", false, 0},       {"1e3", true, 1000}, {"1.2.3", false, 1.2}, {".5", true, 0.5}};
    // An invalid text still writes what was read: "1.2.3" yields 1.2, and "" or "abc" yield 0,
    // never the -1 set beforehand. "1e3" and ".5" are accepted.
    for (const auto& c : cases) {
        double v = -1;
        EXPECT_EQ(ReadAmount(c.text, v), c.valid) << c.text;
        EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    }
}

TEST(AddCashTest, NarrowScreensScaleTheDialog) {
    ScopedScreen screen(800, 600);
    ScriptedOperator op;
    int clientWidth = 0, okLeft = 0;
    op.Backend().onModalOpen = [&](ui::tForm& f) {
        auto& d = dynamic_cast<TfrmAddCash&>(f);
        clientWidth = d.ClientWidth();
        okLeft = d.btnOK->Left();
    };
    double amount = 1;
    op.Key("Esc");
    EXPECT_FALSE(ShowAddCash(amount, "RUB"));
    // At 800 pixels the client width becomes 274 × 800 / 1024, about 214, and OK's left 56 × 800 /
    // 1024, so the layout made for 1024 pixels is scaled.
    EXPECT_EQ(clientWidth, ui::MulDiv(274, 800, 1024));
    EXPECT_EQ(okLeft, ui::MulDiv(56, 800, 1024));
}

}  // namespace
}  // namespace vx
