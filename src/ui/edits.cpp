/*
 * Implements the editing behaviour of the text fields. A plain edit keeps its text in the control
 * and its selection as a start and a length, and turns the keys the form routes to it into caret
 * moves and text changes. Every operator edit goes through TypeText, Backspace or DeleteForward:
 * each builds the new string, stores it with SetTextKeepingMark so the modified mark survives, and
 * then places the caret with SetSel. The masked edit overrides those three to overwrite
 * fixed-width slots parsed from its mask instead of inserting, and it fits any text the program
 * sets into those slots. The memo types Return and Tab when asked to, and the rich-text box holds
 * styled lines and batches its change notifications.
 */
#include "ui/edits.h"

#include <algorithm>

#include "platform/cp1251.h"
#include "ui/backend.h"

namespace vx::ui {

// --- edit -----------------------------------------------------------------------

tEdit::tEdit(tControl* parent, std::string name, tControlKind kind) : tControl(parent, std::move(name), kind) {
    SetTabStop(true);
    SetColor(clWhite);
}

// Text set by the program clears the modified mark and puts the caret at 0 with nothing selected;
// operator edits call SetTextKeepingMark instead.
void tEdit::SetText(std::string_view text) {
    SetTextKeepingMark(text);
    modified_ = false;
    selStart_ = 0;
    selLength_ = 0;
}

// Upper-cases the text for an upperCase edit but leaves the modified mark and the selection alone,
// so callers place the caret afterwards.
void tEdit::SetTextKeepingMark(std::string_view text) {
    if (upperCase)
        tControl::SetText(vx::UpperCase(text));
    else
        tControl::SetText(text);
}

// A negative start means the end of the text. Start is then clamped into the text and length to
// what follows it, so on "abc" SetSel(1, 5) gives start 1 and length 2, and SetSel(-1, 0) puts the
// caret at 3.
void tEdit::SetSel(int start, int length) {
    int n = int(Text().size());
    if (start < 0) start = n;
    start = std::clamp(start, 0, n);
    length = std::clamp(length, 0, n - start);
    selStart_ = start;
    selLength_ = length;
    Changed();
}

void tEdit::DoEnter(bool byMouse) {
    // Only keyboard or program entry selects all; a click leaves the selection alone.
    if (!byMouse && autoSelect) SelectAll();
    tControl::DoEnter(byMouse);
}

// Claiming the arrow keys stops the form from using them to move the focus; Tab, Return and Escape
// are left to the form.
bool tEdit::WantsKey(int key, tShift) const {
    return key == vk::Left || key == vk::Right || key == vk::Up || key == vk::Down;
}

void tEdit::DefaultKeyDown(int& key, tShift shift) {
    int n = int(Text().size());
    int caret = selStart_ + selLength_;
    switch (key) {
        // Shift+Left collapses to the selection start. A plain Left collapses a selection to its
        // start, or else moves the caret one place left, never below 0.
        case vk::Left: SetSel((shift & ssShift) ? selStart_ : std::max(selStart_ - (selLength_ ? 0 : 1), 0), 0); break;
        // Right collapses a selection to its end, or else moves one place right, capped at the
        // text length.
        case vk::Right: SetSel(selLength_ ? caret : std::min(caret + 1, n), 0); break;
        case vk::Home: SetSel(0, (shift & ssShift) ? selStart_ + selLength_ : 0); break;
        case vk::End:
            if (shift & ssShift)
                SetSel(selStart_, n - selStart_);
            else
                SetSel(n, 0);
            break;
        case vk::Delete:
            if (!readOnly) DeleteForward();
            break;
        // Up, Down and any other key leave key unchanged.
        default: return;
    }
    // A zeroed key tells the caller the edit consumed it.
    key = 0;
}

void tEdit::DefaultKeyPress(char& ch) {
    auto c = static_cast<unsigned char>(ch);
    // Backspace (8) is consumed even in a read-only edit.
    if (c == 8) {
        if (!readOnly) Backspace();
        ch = 0;
        return;
    }
    if (c < 32) return;  // Enter, Esc, Tab and control characters: not text
    // A read-only edit leaves printable characters unconsumed.
    if (readOnly) return;
    char typed = upperCase ? vx::UpperChar(ch) : ch;
    TypeText(std::string_view(&typed, 1));
    ch = 0;
}

void tEdit::TypeText(std::string_view s) {
    std::string t = Text();
    int n = int(t.size());
    // The whole insertion is refused when the result would pass maxLength. With maxLength 5, text
    // "abcd" and no selection, typing "xy" gives 4 - 0 + 2 = 6, so nothing changes.
    if (maxLength > 0 && n - selLength_ + int(s.size()) > maxLength) return;
    t.replace(std::size_t(selStart_), std::size_t(selLength_), s);
    int caret = selStart_ + int(s.size());
    SetTextKeepingMark(t);
    modified_ = true;
    SetSel(caret, 0);
}

void tEdit::Backspace() {
    std::string t = Text();
    int start = selStart_;
    int len = selLength_;
    // With no selection the character before the caret goes; at position 0 nothing happens.
    if (len == 0) {
        if (start == 0) return;
        --start;
        len = 1;
    }
    t.erase(std::size_t(start), std::size_t(len));
    SetTextKeepingMark(t);
    modified_ = true;
    SetSel(start, 0);
}

void tEdit::DeleteForward() {
    std::string t = Text();
    // Deletes the selection, or else the one character after the caret; at the end of the text
    // there is nothing to delete.
    int len = selLength_ ? selLength_ : (selStart_ < int(t.size()) ? 1 : 0);
    if (len == 0) return;
    t.erase(std::size_t(selStart_), std::size_t(len));
    int start = selStart_;
    SetTextKeepingMark(t);
    modified_ = true;
    SetSel(start, 0);
}

// --- masked edit ------------------------------------------------------------------

void tMaskEdit::SetEditMask(std::string_view mask) {
    mask_ = std::string(mask);
    std::string_view m = mask;
    // Only the part before the first ';' describes the slots. The character after the second ';'
    // becomes the blank, so "!99/99/9999;1; " uses ' '. A mask without that field keeps the
    // previous blank.
    std::size_t semi = m.find(';');
    std::string_view body = m.substr(0, semi);
    if (semi != std::string_view::npos) {
        std::string_view rest = m.substr(semi + 1);
        std::size_t semi2 = rest.find(';');
        if (semi2 != std::string_view::npos && semi2 + 1 < rest.size()) blankChar_ = rest[semi2 + 1];
    }
    slots_.clear();
    for (std::size_t i = 0; i < body.size(); ++i) {
        char c = body[i];
        switch (c) {
            // Case and direction flags take no slot.
            case '!': case '>': case '<': continue;
            case '\\':
                // A backslash makes the next character a literal; a trailing backslash is dropped.
                if (i + 1 < body.size()) slots_.push_back({0, body[++i]});
                continue;
            case 'L': case 'l': case 'A': case 'a': case 'C': case 'c': case '0': case '9': case '#':
                slots_.push_back({c, 0});
                continue;
            case '/': slots_.push_back({0, '.'}); continue;  // the date separator of the Russian locale
            case '_': slots_.push_back({0, ' '}); continue;
            default: slots_.push_back({0, c}); continue;
        }
    }
    // Goes through the masked SetText, so "99/99/9999" shows "  .  .    ": ten characters with the
    // literals in place.
    SetText(Blank());
}

std::string tMaskEdit::Blank() const {
    std::string s;
    for (const auto& sl : slots_) s += sl.kind ? blankChar_ : sl.literal;
    return s;
}

bool tMaskEdit::Accepts(const tSlot& slot, char ch) const {
    auto c = static_cast<unsigned char>(ch);
    bool digit = c >= '0' && c <= '9';
    // Besides ASCII letters, bytes from 0xC0 up and the bytes 0xA8 and 0xB8 count as letters.
    bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0xC0 || c == 0xA8 || c == 0xB8;
    switch (slot.kind) {
        case '0': case '9': return digit;
        case '#': return digit || ch == '+' || ch == '-';
        case 'L': case 'l': return letter;
        case 'A': case 'a': return letter || digit;
        // Other kinds, 'C' for one, take any character from 32 up.
        default: return c >= 32;
    }
}

void tMaskEdit::SetText(std::string_view text) {
    if (slots_.empty()) {
        tEdit::SetText(text);
        return;
    }
    // Each run of free positions between literals takes the text up to the
    // literal's next occurrence, right-aligned (leading blanks dropped first).
    std::string out;
    std::size_t pos = 0;
    std::size_t i = 0;
    while (i < slots_.size()) {
        if (!slots_[i].kind) {
            out += slots_[i].literal;
            // A matching separator in the source text is consumed, so text that already holds the
            // separators lines up with the slots.
            if (pos < text.size() && text[pos] == slots_[i].literal) ++pos;
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < slots_.size() && slots_[j].kind) ++j;
        std::size_t width = j - i;
        // A run that is last, or whose following literal does not occur again, takes the rest of
        // the text.
        std::size_t end = j < slots_.size() ? text.find(slots_[j].literal, pos) : text.size();
        if (end == std::string_view::npos) end = text.size();
        std::string seg(text.substr(pos, end - pos));
        pos = end;
        while (seg.size() > width && !seg.empty() && seg.front() == ' ') seg.erase(0, 1);
        if (seg.size() > width) seg.resize(width);
        std::string field = std::string(width - seg.size(), blankChar_) + seg;
        for (std::size_t k = 0; k < width; ++k)
            if (field[k] != blankChar_ && !Accepts(slots_[i + k], field[k])) field[k] = blankChar_;
        out += field;
        i = j;
    }
    tEdit::SetText(out);
}

void tMaskEdit::TypeText(std::string_view s) {
    if (slots_.empty()) {
        tEdit::TypeText(s);
        return;
    }
    std::string t = Text();
    // Pads the text to one character per slot so that every slot index can be written.
    t.resize(slots_.size(), blankChar_);
    int start = SelStart();
    // Free slots inside the selection are blanked first; literals stay.
    for (int k = start; k < start + SelLength() && k < int(slots_.size()); ++k)
        if (slots_[std::size_t(k)].kind) t[std::size_t(k)] = blankChar_;
    int caret = start;
    for (char ch : s) {
        // Typing the next literal steps over it.
        while (caret < int(slots_.size()) && !slots_[std::size_t(caret)].kind) {
            if (slots_[std::size_t(caret)].literal == ch) goto next_char;
            ++caret;
        }
        // The first refused or overflowing character abandons the whole call, so even the blanked
        // selection is not stored.
        if (caret >= int(slots_.size()) || !Accepts(slots_[std::size_t(caret)], ch)) return;
        t[std::size_t(caret)] = ch;
    next_char:
        ++caret;
    }
    while (caret < int(slots_.size()) && !slots_[std::size_t(caret)].kind) ++caret;
    SetTextKeepingMark(t);
    SetModified(true);
    SetSel(caret, 0);
}

void tMaskEdit::Backspace() {
    if (slots_.empty()) {
        tEdit::Backspace();
        return;
    }
    std::string t = Text();
    int caret = SelStart();
    // A selection is blanked just as Delete blanks it.
    if (SelLength() > 0) {
        DeleteForward();
        return;
    }
    // Moves left past literals to the nearest free slot, blanks it and leaves the caret there. If
    // only literals lie before the caret, nothing changes.
    do {
        --caret;
    } while (caret >= 0 && !slots_[std::size_t(caret)].kind);
    if (caret < 0) return;
    t[std::size_t(caret)] = blankChar_;
    SetTextKeepingMark(t);
    SetModified(true);
    SetSel(caret, 0);
}

void tMaskEdit::DeleteForward() {
    if (slots_.empty()) {
        tEdit::DeleteForward();
        return;
    }
    std::string t = Text();
    int start = SelStart();
    // Blanks the free slots in the selection, or else the one slot at the caret. The text never
    // shifts and the caret stays at the start; a literal at the caret blanks nothing but still
    // sets the modified mark.
    int len = std::max(SelLength(), 1);
    for (int k = start; k < start + len && k < int(slots_.size()); ++k)
        if (slots_[std::size_t(k)].kind) t[std::size_t(k)] = blankChar_;
    SetTextKeepingMark(t);
    SetModified(true);
    SetSel(start, 0);
}

// --- memo -----------------------------------------------------------------------------

bool tMemo::WantsKey(int key, tShift shift) const {
    // Return and Tab are claimed only when enabled; otherwise the form's default button and Tab
    // navigation get them.
    if (key == vk::Return) return wantReturns;
    if (key == vk::Tab) return wantTabs;
    return tEdit::WantsKey(key, shift);
}

void tMemo::DefaultKeyPress(char& ch) {
    // Return types a CR LF pair. In a read-only memo it falls through to tEdit, which leaves
    // control characters unconsumed.
    if (ch == '\r' && wantReturns && !readOnly) {
        TypeText("\r\n");
        ch = 0;
        return;
    }
    if (ch == '\t' && wantTabs && !readOnly) {
        TypeText("\t");
        ch = 0;
        return;
    }
    tEdit::DefaultKeyPress(ch);
}

// --- rich-text box ----------------------------------------------------------------------

void tRichEdit::Clear() {
    lines_.clear();
    // Between BeginUpdate and EndUpdate the change is only collected.
    if (!updating_) Changed();
}

void tRichEdit::AddLine(tStyledLine line) {
    lines_.push_back(std::move(line));
    if (!updating_) Changed();
}

void tRichEdit::EndUpdate() {
    // Notifies once, when the outermost of nested updates ends, even if nothing changed; an extra
    // EndUpdate at zero does nothing.
    if (updating_ > 0 && --updating_ == 0) Changed();
}

}  // namespace vx::ui
