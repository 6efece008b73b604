/*
 * Turns a form into an indented plain-text outline: a title line, then one line per visible
 * control, with fields named by the label that points at them or by their group box, and state
 * flags in brackets. tWriter first maps captioning labels to their fields, then walks the tree
 * through Children and One, appending to its out string. A hook may take over any control's line.
 * Popup menus get the same treatment, one line per item.
 */
#include "ui/describe.h"

#include <algorithm>
#include <map>
#include <vector>

#include "platform/cp1251.h"
#include "ui/edits.h"
#include "ui/form.h"
#include "ui/image.h"
#include "ui/keys.h"
#include "ui/lists.h"
#include "ui/menu.h"

namespace vx::ui {

namespace {

// A text on one line: line breaks written as "\n", quotes doubled.
std::string Quoted(std::string_view text) {
    // CR, LF and a CR LF pair each become one literal \n, and quotes are doubled: the text a"b,
    // CR, LF, c becomes "a""b\nc".
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r') {
            out += "\\n";
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '"') {
            out += "\"\"";
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string Flags(std::vector<std::string> flags) {
    // An empty list gives an empty string; {"disabled","focused"} gives " [disabled, focused]".
    std::string out;
    for (const auto& f : flags) out += (out.empty() ? " [" : ", ") + f;
    return out.empty() ? out : out + "]";
}

class tWriter {
public:
    tWriter(tForm& form, const tDescribeHook& hook) : hook_(hook) {
        // The whole form is scanned first, so captions are known wherever the labels sit; a later
        // label pointing at the same field overwrites an earlier one.
        ForEachDescendant(form, [this](tControl& c) {
            if (auto* l = dynamic_cast<tLabel*>(&c); l && l->focusControl) captions_[l->focusControl] = l->Text();
        });
    }

    void Children(tControl& parent, const std::string& indent) {
        // Hidden controls are skipped along with their subtrees; controls drawn on the parent come
        // first in child order, then windowed ones in tab order, with ties kept in child order.
        std::vector<tControl*> drawn, windowed;
        for (const auto& c : parent.Children()) {
            if (!c->Visible()) continue;
            (c->IsWindowed() ? windowed : drawn).push_back(c.get());
        }
        std::stable_sort(windowed.begin(), windowed.end(),
                         [](tControl* a, tControl* b) { return a->TabOrder() < b->TabOrder(); });
        for (tControl* c : drawn) One(*c, indent);
        for (tControl* c : windowed) One(*c, indent);
    }

    std::string out;

private:
    std::string Caption(tControl& c) {
        // A pointing label wins over the enclosing group box's caption, and both lose their
        // accelerator marks.
        auto it = captions_.find(&c);
        if (it != captions_.end()) return " " + Quoted(StripAccelerator(it->second));
        if (c.Parent() && c.Parent()->Kind() == tControlKind::GroupBox)
            return " " + Quoted(StripAccelerator(c.Parent()->Text()));
        return {};
    }

    std::vector<std::string> State(tControl& c) {
        std::vector<std::string> f;
        // Any disabled ancestor makes the control count as disabled.
        if (!c.EnabledInTree()) f.push_back("disabled");
        if (auto* e = dynamic_cast<tEdit*>(&c)) {
            if (e->readOnly) f.push_back("read-only");
            if (e->Modified()) f.push_back("modified");
        }
        if (c.Focused()) {
            f.push_back("focused");
            // Where the operator types next: the caret (after that many
            // characters), or the selection a key would replace.
            if (auto* e = dynamic_cast<tEdit*>(&c)) {
                // SelStart 2 with SelLength 3 gives "selected 2-5"; with no selection it gives
                // "caret 2".
                if (e->SelLength() > 0)
                    f.push_back("selected " + std::to_string(e->SelStart()) + "-" +
                                std::to_string(e->SelStart() + e->SelLength()));
                else
                    f.push_back("caret " + std::to_string(e->SelStart()));
            }
        }
        return f;
    }

    void One(tControl& c, const std::string& indent) {
        // A hook that returns true has handled the control, and the default line is skipped.
        if (hook_ && hook_(c, out, indent)) return;
        switch (c.Kind()) {
            case tControlKind::Label: {
                auto& l = static_cast<tLabel&>(c);
                // A label that captions a field prints nothing, because its text already appears
                // on that field's line; an empty label prints nothing either.
                if (l.focusControl || l.Text().empty()) return;
                // Text in a symbol font is printed byte by byte, as two upper-case hex digits each
                // separated by spaces, instead of as letters.
                if (Lower(l.Font().name).find("wingdings") != std::string::npos) {
                    static const char* kHex = "0123456789ABCDEF";
                    std::string codes;
                    for (unsigned char ch : l.Text()) codes += std::string(codes.empty() ? "" : " ") + kHex[ch >> 4] + kHex[ch & 15];
                    out += indent + "glyph " + codes + "\n";
                } else {
                    out += indent + "label " + Quoted(l.Text()) + "\n";
                }
                return;
            }
            case tControlKind::Edit:
            case tControlKind::MaskEdit:
            case tControlKind::Memo:
                out += indent + c.Name() + Caption(c) + ": " + Quoted(c.Text()) + Flags(State(c)) + "\n";
                return;
            case tControlKind::ListBox:
            case tControlKind::CheckListBox: {
                auto& l = static_cast<tListBox&>(c);
                auto* check = dynamic_cast<tCheckListBox*>(&c);
                out += indent + c.Name() + Caption(c) + ":" + Flags(State(c)) + "\n";
                for (int i = 0; i < l.Count(); ++i) {
                    // "> " marks the selected item, and a check list box adds [x] or [ ] to each
                    // item.
                    std::string mark = i == l.ItemIndex() ? "> " : "  ";
                    if (check) mark += check->Checked(i) ? "[x] " : "[ ] ";
                    out += indent + "  " + mark + Quoted(l.Item(i)) + "\n";
                }
                return;
            }
            case tControlKind::RichEdit:
                out += indent + c.Name() + Caption(c) + ":" + Flags(State(c)) + "\n";
                for (const auto& line : static_cast<tRichEdit&>(c).Lines())
                    out += indent + "  " + (line.bold ? "* " : "  ") + Quoted(line.text) + "\n";
                return;
            case tControlKind::TabStrip: {
                auto& t = static_cast<tTabStrip&>(c);
                std::string tabs;
                // Tabs are joined with " | ", and the current one is prefixed with ">".
                for (std::size_t i = 0; i < t.tabs.size(); ++i)
                    tabs += std::string(i ? " | " : "") + (int(i) == t.TabIndex() ? ">" : "") +
                            Quoted(StripAccelerator(t.tabs[i]));
                out += indent + "tabs " + tabs + Flags(State(c)) + "\n";
                return;
            }
            case tControlKind::PageControl: {
                auto& p = static_cast<tPageControl&>(c);
                // Only the active page is described, with its controls indented two more spaces;
                // with no active page nothing is written.
                if (tTabSheet* page = p.ActivePage()) {
                    out += indent + "page " + Quoted(StripAccelerator(page->caption)) + "\n";
                    Children(*page, indent + "  ");
                }
                return;
            }
            case tControlKind::Button: {
                auto& b = static_cast<tButton&>(c);
                auto f = State(c);
                // "default" goes first among the button's flags.
                if (b.isDefault) f.insert(f.begin(), "default");
                out += indent + "button " + Quoted(StripAccelerator(b.Text())) + Flags(f) + "\n";
                return;
            }
            case tControlKind::Image: {
                auto& i = static_cast<tImage&>(c);
                static const char* kIcons[] = {"", "warning", "error", "information", "question"};
                // The icon's name is taken from kIcons by the enum's value; None writes nothing.
                if (i.icon != tSystemIcon::None) out += indent + "icon " + kIcons[int(i.icon)] + "\n";
                return;
            }
            // Tab sheets are reached only through their page control, and the form's own line is
            // written by DescribeForm.
            case tControlKind::Shape:
            case tControlKind::TabSheet:
            case tControlKind::Form: return;
            case tControlKind::GroupBox:
            // Panels and group boxes add neither a line nor an indent, so their children appear as
            // if they sat on the parent.
            case tControlKind::Panel: Children(c, indent); return;
        }
    }

    static std::string Lower(std::string s) {
        for (char& ch : s) ch = LowerChar(ch);
        return s;
    }

    const tDescribeHook& hook_;
    std::map<const tControl*, std::string> captions_;
};

}  // namespace

std::string DescribeForm(tForm& form, const tDescribeHook& hook) {
    tWriter w(form, hook);
    // The title falls back to the form's name when its text is empty, and the controls below it
    // are indented two spaces.
    w.out = Quoted(form.Text().empty() ? form.Name() : form.Text()) + "\n";
    w.Children(form, "  ");
    return w.out;
}

std::string DescribeMenu(const tPopupMenu& menu, const std::string& indent) {
    std::string out;
    for (const auto& item : menu.Items()) {
        // Hidden items and separators are left out; a shortcut, when set, follows the caption, and
        // a disabled item ends with [disabled].
        if (!item->visible || item->IsSeparator()) continue;
        std::string line = indent + "menu " + Quoted(StripAccelerator(item->caption));
        if (item->shortCut) line += " " + ShortCutText(item->shortCut);
        out += line + (item->enabled ? "" : " [disabled]") + "\n";
    }
    return out;
}

}  // namespace vx::ui
