// The widget model and its dispatcher: key precedence, focus and tab order,
// accelerators, text fields, layout, and modal loops of the headless backend.
#include <gtest/gtest.h>

#include <functional>

#include "platform/cp1251.h"
#include "platform/screen.h"
#include "support/operator.h"
#include "ui/edits.h"
#include "ui/form.h"
#include "ui/lists.h"

namespace vx::ui {
namespace {

using test::ScriptedOperator;

// A form that records what its hooks see.
class ProbeForm : public tForm {
public:
    // Creation order gives the tab order that the Tab test walks: first, second, ok, cancel. The
    // label sits between the two edits but never takes the focus. Every control sits on one panel,
    // so disabling the panel reaches all of them.
    ProbeForm() : tForm("Probe") {
        borderStyle = tBorderStyle::None;
        SetClientSize(300, 200);
        panel = Make<tPanel>(this, "panel");
        panel->SetBounds(0, 0, 300, 200);
        first = Make<tEdit>(panel, "first");
        first->SetBounds(10, 10, 100, 20);
        label = Make<tLabel>(panel, "label");
        label->SetText("&Т.Номер"_cp);
        label->focusControl = nullptr;  // set below
        second = Make<tEdit>(panel, "second");
        second->SetBounds(10, 40, 100, 20);
        // The label's accelerator, Т, moves the focus to second. The Alt+т tests and the
        // accelerator case of the selection test depend on this link.
        label->focusControl = second;
        ok = Make<tButton>(panel, "ok");
        ok->SetText("OK");
        // Enter in a modal loop presses this default button, and ShowModal then returns mr::Ok, as
        // the Enter/Esc test expects.
        ok->isDefault = true;
        ok->modalResult = mr::Ok;
        cancel = Make<tButton>(panel, "cancel");
        cancel->SetText("&Отмена"_cp);
        // Esc presses this cancel button (mr::Cancel). Its accelerator О is what Alt+о tries once
        // the panel is disabled.
        cancel->isCancel = true;
        cancel->modalResult = mr::Cancel;
        menu = AddPopupMenu("menu");
        // End is both a menu short-cut and an edit's caret key. While the item is enabled the menu
        // takes the key, counted in menuClicks, and the edit never sees it.
        menu->Add("miEnd", "End", ShortCut(vk::End, 0))->OnClick = [this](tMenuItem&) { menuClicks++; };
        SetPopupMenu(menu);
        // With keyPreview on, the keys the form handles pass here before the focused control.
        // Setting key to 0 swallows it: the control's OnKeyDown does not run, but the character
        // that follows still arrives.
        OnKeyDown = [this](tControl&, int& key, tShift) {
            previewed.push_back(key);
            if (key == swallowInPreview) key = 0;
        };
    }
    // Counts each focus change, so a test can check that SetFocus, Tab and a click all route
    // through the form.
    void SetFocusedControl(tControl* c) override {
        focusCalls++;
        tForm::SetFocusedControl(c);
    }

    tPanel* panel;
    tEdit* first;
    tLabel* label;
    tEdit* second;
    tButton* ok;
    tButton* cancel;
    tPopupMenu* menu;
    int menuClicks = 0;
    int focusCalls = 0;
    // -1 matches no key code, so nothing is swallowed unless a test sets it.
    int swallowInPreview = -1;
    std::vector<int> previewed;
};

// Members are built in declaration order, so the 1024×768 screen and the operator exist before the
// form. The constructor shows the form, which leaves first as the active control.
class WidgetModelTest : public ::testing::Test {
protected:
    WidgetModelTest() {
        form.keyPreview = true;
        form.Show();
    }
    ScopedScreen screen{1024, 768};
    ScriptedOperator op;
    ProbeForm form;
};

// SetSel(1, 0) puts the caret after "A" with nothing selected. Had End reached the edit, "x" would
// have landed at the end instead of giving "AxBC".
TEST_F(WidgetModelTest, MenuShortCutsActInsideEditsAndTheKeyNeverReachesThem) {
    form.first->SetText("ABC");
    form.first->SetSel(1, 0);
    op.Key("End").Type("x");
    ASSERT_TRUE(op.Backend().Play(form));
    EXPECT_EQ(form.menuClicks, 1);
    // The caret stayed where it was: "x" went in after "A".
    EXPECT_EQ(form.first->Text(), "AxBC");
    // A disabled item's short-cut is an ordinary key again.
    form.menu->Find("miEnd")->enabled = false;
    // With the item disabled, End moves the caret to the end, so "y" is appended and menuClicks
    // stays at 1.
    op.Key("End").Type("y");
    ASSERT_TRUE(op.Backend().Play(form));
    EXPECT_EQ(form.menuClicks, 1);
    EXPECT_EQ(form.first->Text(), "AxBCy");
}

TEST_F(WidgetModelTest, KeyPreviewSeesKeysFirstButTheCharacterStillFollows) {
    int controlSaw = 0;
    form.first->OnKeyDown = [&](tControl&, int&, tShift) { controlSaw++; };
    // 'A' is the virtual key of the letter typed as "a". Swallowing it in the preview still lets
    // the character "a" reach the edit and mark it modified.
    form.swallowInPreview = 'A';
    op.Type("a");
    ASSERT_TRUE(op.Backend().Play(form));
    EXPECT_EQ(form.previewed, std::vector<int>{'A'});
    EXPECT_EQ(controlSaw, 0);
    EXPECT_EQ(form.first->Text(), "a");
    EXPECT_TRUE(form.first->Modified());
}

TEST_F(WidgetModelTest, TabAndShiftTabFollowTheTabStopsThatCanTakeTheFocus) {
    ASSERT_EQ(form.ActiveControl(), form.first);
    op.Key("Tab");
    ASSERT_TRUE(op.Backend().Play(form));
    EXPECT_EQ(form.ActiveControl(), form.second);
    // With ok disabled, the next stop after second is cancel. Tab from cancel then wraps to first,
    // and Shift+Tab from first goes back to cancel.
    form.ok->SetEnabled(false);
    op.Key("Tab");
    ASSERT_TRUE(op.Backend().Play(form));
    EXPECT_EQ(form.ActiveControl(), form.cancel);
    op.Key("Tab");  // wraps round
    ASSERT_TRUE(op.Backend().Play(form));
    EXPECT_EQ(form.ActiveControl(), form.first);
    op.Key("Shift+Tab");
    ASSERT_TRUE(op.Backend().Play(form));
    EXPECT_EQ(form.ActiveControl(), form.cancel);
    // Tab is consumed before the preview: the form never saw it.
    EXPECT_TRUE(form.previewed.empty());
}

TEST_F(WidgetModelTest, AltAcceleratorsCompareUpperCasedCyrillic) {
    // ParseKeyName turns "Alt+т" into Alt+'N' (see the key names test), yet the label's "&Т" still
    // matches it, so accelerators compare letters after upper-casing them.
    op.Key("Alt+т");  // the key of "т" on the Russian layout, lower case
    ASSERT_TRUE(op.Backend().Play(form));
    EXPECT_EQ(form.ActiveControl(), form.second);
    // A disabled container is not searched.
    form.panel->SetEnabled(false);
    form.first->SetFocus();
    op.Key("Alt+о");
    ASSERT_TRUE(op.Backend().Play(form));
    EXPECT_EQ(form.ActiveControl(), form.second);
}

TEST_F(WidgetModelTest, EveryFocusChangeGoesThroughTheFormsOperation) {
    int before = form.focusCalls;
    form.second->SetFocus();
    // Three changes are counted: the SetFocus above, Tab to ok, and the click back on first.
    op.Key("Tab").Click("first");
    ASSERT_TRUE(op.Backend().Play(form));
    EXPECT_EQ(form.focusCalls, before + 3);
}

TEST_F(WidgetModelTest, EditRulesForTyping) {
    struct Case {
        bool upper, readOnly;
        int maxLength;
        const char* typed;
        const char* expected;
        bool modified;
    } cases[] = {
        {false, false, 0, "аб1", "аб1", true},
        {true, false, 0, "абё", "АБЁ", true},
        {false, false, 3, "abcdef", "abc", true},
        {false, true, 0, "abc", "", false},
    };
    // Each pass resets the text, which also clears Modified, and sets the rules afresh. Upper case
    // turns ё into Ё, and maxLength 3 keeps only "abc" of "abcdef". A read-only edit takes nothing
    // and stays unmodified; readOnly stays on after the last case until it is cleared below.
    for (const auto& c : cases) {
        form.first->SetText("");
        form.first->upperCase = c.upper;
        form.first->readOnly = c.readOnly;
        form.first->maxLength = c.maxLength;
        form.first->SetFocus();
        op.Type(c.typed);
        ASSERT_TRUE(op.Backend().Play(form));
        EXPECT_EQ(Cp1251ToUtf8(form.first->Text()), c.expected) << c.typed;
        EXPECT_EQ(form.first->Modified(), c.modified) << c.typed;
    }
    // Backspace removes one character; setting the text clears the mark.
    form.first->readOnly = false;
    form.first->SetText("12");
    // SetSel(-1, 0) leaves the caret after "12", so BkSp removes the "2".
    form.first->SetSel(-1, 0);
    op.Key("BkSp");
    ASSERT_TRUE(op.Backend().Play(form));
    EXPECT_EQ(form.first->Text(), "1");
    EXPECT_TRUE(form.first->Modified());
    // SetText resets Modified even after a typed change.
    form.first->SetText("x");
    EXPECT_FALSE(form.first->Modified());
}

TEST_F(WidgetModelTest, AnEditEnteredByAnyMeansButAClickSelectsItsWholeText) {
    struct Case {
        const char* how;
        std::function<void()> enter;
        bool selected;
    } cases[] = {
        {"Tab", [this] { op.Key("Tab"); }, true},
        {"its accelerator", [this] { op.Key("Alt+т"); }, true},
        {"the program", [this] { form.second->SetFocus(); }, true},
        {"a click", [this] { op.Click("second"); }, false},
    };
    // Each pass starts from first with six CP1251 bytes in second, so a whole selection has length
    // 6 and the typed "х" replaces it. After a click the caret sits before "М", so "х" is inserted
    // there instead.
    for (const auto& c : cases) {
        form.first->SetFocus();
        form.second->SetText("Москва"_cp);
        c.enter();
        ASSERT_TRUE(op.Backend().Play(form)) << c.how;
        ASSERT_EQ(form.ActiveControl(), form.second) << c.how;
        EXPECT_EQ(form.second->SelLength(), c.selected ? 6 : 0) << c.how;
        // What is typed next replaces a selected text.
        op.Type("х");
        ASSERT_TRUE(op.Backend().Play(form));
        EXPECT_EQ(Cp1251ToUtf8(form.second->Text()), c.selected ? "х" : "хМосква") << c.how;
    }
    // A masked edit never selects on entry.
    auto* masked = Make<tMaskEdit>(form.panel, "masked");
    masked->SetEditMask("!99/99/9999;1; ");
    masked->SetText("01.02.2024");
    form.first->SetFocus();
    masked->SetFocus();
    EXPECT_EQ(masked->SelLength(), 0);
}

TEST_F(WidgetModelTest, AnUpperCaseEditHoldsCapitalsWhateverSetsItsText) {
    form.first->upperCase = true;
    // SetText upper-cases too, ё included. The typed "ж" then lands at the end set by SetSel(-1,
    // 0) and becomes "Ж".
    form.first->SetText("Киоск на Ленина, ё"_cp);
    EXPECT_EQ(Cp1251ToUtf8(form.first->Text()), "КИОСК НА ЛЕНИНА, Ё");
    form.first->SetFocus();
    form.first->SetSel(-1, 0);
    op.Type("ж");
    ASSERT_TRUE(op.Backend().Play(form));
    EXPECT_EQ(Cp1251ToUtf8(form.first->Text()), "КИОСК НА ЛЕНИНА, ЁЖ");
    // An ordinary edit keeps the case it is given.
    form.second->SetText("Москва"_cp);
    EXPECT_EQ(Cp1251ToUtf8(form.second->Text()), "Москва");
}

TEST_F(WidgetModelTest, AControlDisabledWhileFocusedTakesNoKeysButTheFormStillDoes) {
    int controlSaw = 0;
    form.first->OnKeyDown = [&](tControl&, int&, tShift) { controlSaw++; };
    form.first->SetText("AB");
    // Two passes run: the first disables the edit itself, the second its panel. Both are
    // re-enabled, and the caret is put at the start, before each pass.
    for (tControl* disabled : {static_cast<tControl*>(form.first), static_cast<tControl*>(form.panel)}) {
        form.first->SetEnabled(true);
        form.panel->SetEnabled(true);
        form.first->SetFocus();
        form.first->SetSel(0, 0);
        disabled->SetEnabled(false);
        form.previewed.clear();
        // None of these keys changes the text, runs the edit's OnKeyDown or sets Modified. The
        // preview still records three keys per pass, and End still triggers the menu once per
        // pass, so menuClicks reaches 2.
        op.Type("x").Key("BkSp").Key("Delete").Key("End");
        ASSERT_TRUE(op.Backend().Play(form)) << disabled->Name();
        EXPECT_EQ(form.first->Text(), "AB") << disabled->Name();
        EXPECT_EQ(controlSaw, 0) << disabled->Name();
        EXPECT_FALSE(form.first->Modified()) << disabled->Name();
        // The form's preview and its menu short-cuts still act.
        EXPECT_EQ(form.previewed.size(), 3u) << disabled->Name();
    }
    EXPECT_EQ(form.menuClicks, 2);
}

TEST_F(WidgetModelTest, EnterPressesTheDefaultButtonAndEscTheCancelButton) {
    // The fixture showed the form, so it is hidden before ShowModal. Each queued key is played
    // inside the modal loop that ShowModal runs.
    form.Hide();
    op.Key("Enter");
    EXPECT_EQ(form.ShowModal(), mr::Ok);
    op.Key("Esc");
    EXPECT_EQ(form.ShowModal(), mr::Cancel);
}

// The mask's "/" shows as "." and its blanks as spaces. Typed digits skip the literals, so 1, 4,
// 1, 2 fill "14.12", and the refused 'x' changes nothing.
TEST(MaskEditTest, TypingSkipsLiteralsAndSettingTheTextFitsTheFields) {
    tForm form("f");
    auto* date = Make<tMaskEdit>(&form, "date");
    date->SetEditMask("!99/99/9999;1; ");
    EXPECT_EQ(date->Text(), "  .  .    ");
    form.Show();
    date->SetFocus();
    date->SetSel(0, 0);
    form.KeyChar('1');
    form.KeyChar('4');
    form.KeyChar('1');
    form.KeyChar('2');
    form.KeyChar('x');  // refused by the mask
    EXPECT_EQ(date->Text(), "14.12.    ");
    form.KeyChar(8);  // back over the literal
    EXPECT_EQ(date->Text(), "14.1 .    ");

    // SetText fits the numbers into their fields. "   2м. 5с." has one space more than the
    // three-character minutes field holds and is shown as "  2м. 5с.". A text such as "ab" that
    // fills no field leaves both fields blank.
    auto* dur = Make<tMaskEdit>(&form, "dur");
    dur->SetEditMask(Utf8ToCp1251("!999м.99с.;1; "));
    struct Case {
        const char* set;
        const char* shown;
    } cases[] = {
        {"   2м. 5с.", "  2м. 5с."},
        {"    м.  с.", "   м.  с."},
        {"125м.30с.", "125м.30с."},
        {"ab", "   м.  с."},
    };
    for (const auto& c : cases) {
        dur->SetText(Utf8ToCp1251(c.set));
        EXPECT_EQ(Cp1251ToUtf8(dur->Text()), c.shown) << c.set;
    }
}

// Bottom, though created after right, spans the full 439 width, and right stops at its top, 512.
// So bottom-aligned children are placed before right-aligned ones, and the client child takes the
// rest, 431×512.
TEST(LayoutTest, AlignedChildrenShareTheClientAreaInOrder) {
    ScopedScreen screen(1024, 768);
    tForm form("f");
    form.borderStyle = tBorderStyle::None;
    form.SetClientSize(439, 522);
    auto* right = Make<tPanel>(&form, "r");
    right->SetWidth(8);
    right->SetAlign(tAlign::Right);
    auto* bottom = Make<tPanel>(&form, "b");
    bottom->SetHeight(10);
    bottom->SetAlign(tAlign::Bottom);
    auto* main = Make<tPanel>(&form, "m");
    main->SetAlign(tAlign::Client);
    EXPECT_EQ(bottom->BoundsRect(), (tRect{0, 512, 439, 522}));
    EXPECT_EQ(right->BoundsRect(), (tRect{431, 0, 439, 512}));
    EXPECT_EQ(main->BoundsRect(), (tRect{0, 0, 431, 512}));
    // Scaling by 800/1024 scales edges, not sizes, so neighbours still meet.
    form.ScaleBy(800, 1024);
    EXPECT_EQ(form.ClientWidth(), 343);
    EXPECT_EQ(main->Width() + right->Width(), form.ClientWidth());
}

// With nothing queued, the modal loop advances the operator's clock to each timer tick. The third
// tick, at 3000 ms, sets mr::No.
TEST(ModalLoopTest, QueuedEventsGoToTheDialogAndItsTimersRunOnTheClock) {
    ScopedScreen screen(1024, 768);
    ScriptedOperator op;
    tForm dialog("d");
    auto* b = Make<tButton>(&dialog, "b");
    b->SetText("&Да"_cp);
    b->modalResult = mr::Yes;
    int ticks = 0;
    tTimer* t = dialog.AddTimer();
    t->SetInterval(1000);
    t->OnTimer = [&](tTimer&) {
        if (++ticks == 3) dialog.SetModalResult(mr::No);
    };
    // Nothing queued: the timer runs the clock on three seconds.
    EXPECT_EQ(dialog.ShowModal(), mr::No);
    EXPECT_EQ(op.advancedMs, 3000);
    // A button pressed by its caption.
    op.Press("Да");
    EXPECT_EQ(dialog.ShowModal(), mr::Yes);
    // Neither input nor a timer: the operator closed it.
    t->SetEnabled(false);
    EXPECT_EQ(dialog.ShowModal(), mr::Cancel);
    // An event that cannot be played cancels and is reported.
    op.Press("Нет").Press("Да");
    EXPECT_EQ(dialog.ShowModal(), mr::Cancel);
    EXPECT_NE(op.Backend().LastError().find("no button"), std::string::npos);
    EXPECT_EQ(op.Backend().Pending(), 0u);
}

// Names accept the long aliases Insert and Delete but print the short forms. Modifiers print in
// the order Shift, Alt, whatever order they were written in. "Alt+т" gives 'N', the key that
// carries т.
TEST(KeyNamesTest, NamesParseToKeysAndShortCutsPrintAsMenusShowThem) {
    struct Case {
        const char* name;
        int key;
        tShift shift;
        const char* printed;
    } cases[] = {
        {"Tab", vk::Tab, 0, "Tab"},
        {"Shift+Tab", vk::Tab, ssShift, "Shift+Tab"},
        {"Ctrl+PgUp", vk::Prior, ssCtrl, "Ctrl+PgUp"},
        {"Ctrl+PgDn", vk::Next, ssCtrl, "Ctrl+PgDn"},
        {"Alt+1", '1', ssAlt, "Alt+1"},
        {"Alt+Down", vk::Down, ssAlt, "Alt+Down"},
        {"F5", vk::F1 + 4, 0, "F5"},
        {"F24", vk::F24, 0, "F24"},
        {"Insert", vk::Insert, 0, "Ins"},
        {"Delete", vk::Delete, 0, "Del"},
        {"Alt+Shift+Down", vk::Down, ssAlt | ssShift, "Shift+Alt+Down"},
        {"Alt+т", 'N', ssAlt, "Alt+N"},
    };
    for (const auto& c : cases) {
        auto ks = ParseKeyName(c.name);
        ASSERT_TRUE(ks) << c.name;
        EXPECT_EQ(ks->key, c.key) << c.name;
        EXPECT_EQ(ks->shift, c.shift) << c.name;
        EXPECT_EQ(KeyName(ks->key, ks->shift), c.printed) << c.name;
    }
    // F keys run from F1 to F24 only. Unknown modifiers, unknown names and the empty string all
    // fail to parse.
    for (const char* bad : {"F25", "F0", "Hyper+A", "Tabulator", ""}) EXPECT_FALSE(ParseKeyName(bad)) << bad;
}

}  // namespace
}  // namespace vx::ui
