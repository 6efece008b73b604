// The Win32 backend's key translation: native keyboard messages (virtual key,
// key state, lParam) become the model's key events exactly as the scripted
// operator names them, and one key press reaches the dispatcher without a
// stray character after a consumed key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp1251.h"
#include "ui/edits.h"
#include "ui/form.h"
#include "ui/key_translation.h"

namespace vx::ui {
namespace {

using K = tKeyEvent::tKind;

// lParam of a key message: repeat count 1, the scan code, the extended-key
// bit and the context (Alt) bit.
constexpr uint32_t Lp(uint32_t scan, bool extended = false, bool alt = false) {
    return 1u | (scan << 16) | (extended ? 1u << 24 : 0u) | (alt ? 1u << 29 : 0u);
}

constexpr tModifiers kNone{};
constexpr tModifiers kShift{true, false, false};
constexpr tModifiers kCtrl{false, true, false};

struct tKeyCase {
    const char* name;  // as the scripted operator and the transcripts write the key
    uint32_t message;
    uint32_t vk;
    uint32_t lParam;
    tModifiers mods;
};

// Keys the windows act on; each must come out as the key its name parses to.
const tKeyCase kKeys[] = {
    {"Tab", wm::KeyDown, 0x09, Lp(0x0F), kNone},
    {"Shift+Tab", wm::KeyDown, 0x09, Lp(0x0F), kShift},
    {"Enter", wm::KeyDown, 0x0D, Lp(0x1C), kNone},
    {"Enter", wm::KeyDown, 0x0D, Lp(0x1C, true), kNone},  // the keypad's Enter
    {"Shift+Enter", wm::KeyDown, 0x0D, Lp(0x1C), kShift},
    {"Esc", wm::KeyDown, 0x1B, Lp(0x01), kNone},
    {"PgUp", wm::KeyDown, 0x21, Lp(0x49, true), kNone},
    {"Ctrl+PgUp", wm::KeyDown, 0x21, Lp(0x49, true), kCtrl},
    {"Ctrl+PgDn", wm::KeyDown, 0x22, Lp(0x51, true), kCtrl},
    {"Ins", wm::KeyDown, 0x2D, Lp(0x52, true), kNone},
    {"Del", wm::KeyDown, 0x2E, Lp(0x53, true), kNone},
    {"Home", wm::KeyDown, 0x24, Lp(0x47, true), kNone},
    {"End", wm::KeyDown, 0x23, Lp(0x4F, true), kNone},
    {"F1", wm::KeyDown, 0x70, Lp(0x3B), kNone},
    {"Shift+F5", wm::KeyDown, 0x74, Lp(0x3F), kShift},
    {"F10", wm::SysKeyDown, 0x79, Lp(0x44), kNone},  // F10 comes as a system key without Alt
    {"Alt+F4", wm::SysKeyDown, 0x73, Lp(0x3E, false, true), kNone},
    {"F12", wm::KeyDown, 0x7B, Lp(0x58), kNone},
    {"F13", wm::KeyDown, 0x7C, Lp(0x64), kNone},
    {"F24", wm::KeyDown, 0x87, Lp(0x76), kNone},
    {"Apps", wm::KeyDown, 0x5D, Lp(0x5D, true), kNone},
    {"Pause", wm::KeyDown, 0x13, Lp(0x45), kNone},
    {"Ctrl+Pause", wm::KeyDown, 0x03, Lp(0x46, true), kCtrl},  // Ctrl+Pause is VK_CANCEL
    {"Alt+Down", wm::SysKeyDown, 0x28, Lp(0x50, true, true), kNone},
    {"Alt+1", wm::SysKeyDown, '1', Lp(0x02, false, true), kNone},
    {"Space", wm::KeyDown, 0x20, Lp(0x39), kNone},
    {"A", wm::KeyDown, 'A', Lp(0x1E), kNone},
    {"Ctrl+Alt+A", wm::KeyDown, 'A', Lp(0x1E), tModifiers{false, true, true}},  // AltGr: no context bit
};

TEST(KeyTranslationTest, KeyDownsBecomeTheKeysTheirNamesParseTo) {
    for (const tKeyCase& c : kKeys) {
        SCOPED_TRACE(c.name);
        auto want = ParseKeyName(c.name);
        ASSERT_TRUE(want);
        tKeyEvent ev = TranslateKeyMessage(c.message, c.vk, c.lParam, c.mods);
        EXPECT_EQ(ev.kind, K::KeyDown);
        EXPECT_EQ(ev.key, want->key);
        EXPECT_EQ(ev.shift, want->shift);
        EXPECT_EQ(KeyName(ev.key, ev.shift), KeyName(want->key, want->shift));
    }
}

TEST(KeyTranslationTest, ShiftKeysAloneKeyUpsAndInputMethodKeysAreNotTheModelsEvents) {
    struct {
        const char* what;
        uint32_t message, vk, lParam;
        tModifiers mods;
    } cases[] = {
        {"Shift", wm::KeyDown, 0x10, Lp(0x2A), kShift},
        {"right Shift", wm::KeyDown, 0xA1, Lp(0x36), kShift},
        {"Ctrl", wm::KeyDown, 0x11, Lp(0x1D), kCtrl},
        {"Alt", wm::SysKeyDown, 0x12, Lp(0x38, false, true), kNone},
        {"right Alt", wm::SysKeyDown, 0xA5, Lp(0x38, true, true), kNone},
        {"key up", wm::KeyUp, 0x0D, Lp(0x1C) | 0xC0000000u, kNone},
        {"system key up", wm::SysKeyUp, '1', Lp(0x02, false, true) | 0xC0000000u, kNone},
        {"input method", wm::KeyDown, 0xE5, Lp(0x1E), kNone},
        {"packet", wm::KeyDown, 0xE7, 0, kNone},
        {"dead key", wm::DeadChar, 0x5E, Lp(0x29), kNone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(TranslateKeyMessage(c.message, c.vk, c.lParam, c.mods).kind, K::None);
    }
}

TEST(KeyTranslationTest, CharactersArriveInCp1251AndAltCharactersAsAccelerators) {
    struct {
        const char* what;
        uint32_t message, unit;
        tKeyEvent want;
    } cases[] = {
        {"latin", wm::Char, 'a', {K::Char, 0, 0, 'a'}},
        {"question mark", wm::Char, '?', {K::Char, 0, 0, '?'}},
        {"tab", wm::Char, '\t', {K::Char, 0, 0, '\t'}},
        {"cyrillic", wm::Char, 0x0436, {K::Char, 0, 0, "ж"_cp[0]}},
        {"yo", wm::Char, 0x0401, {K::Char, 0, 0, "Ё"_cp[0]}},
        {"numero", wm::Char, 0x2116, {K::Char, 0, 0, "№"_cp[0]}},
        {"not in CP1251", wm::Char, 0x4E2D, {}},
        {"surrogate", wm::Char, 0xD83D, {}},
        {"Alt + cyrillic", wm::SysChar, 0x0438, {K::SysChar, 0, ssAlt, "и"_cp[0]}},
        {"Alt + capital cyrillic", wm::SysChar, 0x0418, {K::SysChar, 0, ssAlt, "И"_cp[0]}},
        {"Alt + digit", wm::SysChar, '1', {K::SysChar, 0, ssAlt, '1'}},
        {"system dead key", wm::SysDeadChar, 0x5E, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(TranslateKeyMessage(c.message, c.unit, Lp(0x10), kNone), c.want);
    }
}

// A form that records the characters its dispatcher lets through.
class KeyFeedForm : public tForm {
public:
    KeyFeedForm() : tForm("KeyFeed") {
        borderStyle = tBorderStyle::None;
        keyPreview = true;
        SetClientSize(200, 100);
        edit = Make<tEdit>(this, "edit");
        edit->SetBounds(10, 10, 100, 20);
        info = Make<tButton>(this, "info");
        info->SetText("&Инфо"_cp);
        info->SetBounds(10, 40, 60, 20);
        info->OnClick = [this](tControl&) { ++infoClicks; };
        OnKeyPress = [this](tControl&, char& ch) { chars += ch; };
    }
    tEdit* edit;
    tButton* info;
    std::string chars;
    int infoClicks = 0;
};

tKeyEvent Down(uint32_t vk, tModifiers mods = kNone, bool alt = false) {
    return TranslateKeyMessage(alt ? wm::SysKeyDown : wm::KeyDown, vk, Lp(0, false, alt), mods);
}
tKeyEvent Ch(uint32_t unit, bool alt = false) {
    return TranslateKeyMessage(alt ? wm::SysChar : wm::Char, unit, Lp(0, false, alt), kNone);
}

TEST(KeyTranslationTest, AConsumedKeyMakesNoCharacterAndAltCyrillicReachesTheAccelerator) {
    KeyFeedForm form;
    form.Show();
    ASSERT_EQ(form.ActiveControl(), form.edit);

    // Tab is a dialog key: consumed, so its '\t' never arrives.
    EXPECT_TRUE(DeliverKeyPress(form, Down(0x09), {Ch('\t')}));
    EXPECT_EQ(form.ActiveControl(), form.info);
    EXPECT_EQ(form.chars, "");

    // Shift+Tab goes back; a letter then types into the edit.
    EXPECT_TRUE(DeliverKeyPress(form, Down(0x09, kShift), {Ch('\t')}));
    EXPECT_EQ(form.ActiveControl(), form.edit);
    EXPECT_FALSE(DeliverKeyPress(form, Down(0x46), {Ch(0x0430)}));  // the key of "а" on the Russian layout
    EXPECT_EQ(form.chars, "а"_cp);
    EXPECT_EQ(form.edit->Text(), "а"_cp);

    // Alt + the Cyrillic letter of "&Инфо" clicks the button.
    EXPECT_FALSE(DeliverKeyPress(form, Down(0x42, kNone, true), {Ch(0x0438, true)}));
    EXPECT_EQ(form.infoClicks, 1);
    EXPECT_EQ(form.edit->Text(), "а"_cp);
}

}  // namespace
}  // namespace vx::ui
