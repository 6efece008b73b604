// The answers of a form window to the host's query message
// (vexorin/operator_api.h): observation only, for a host in the same thread.
#include "ui/win32/win32_internal.h"
// windows.h first (win32_internal.h)
#include <algorithm>
#include <cstring>

#include "ui/describe.h"
#include "ui/win32/win32_operator.h"
#include "vexorin/operator_api.h"

namespace vx::ui::win32 {

namespace {

// One describer is shared by every form. While it is empty, AnswerOperatorQuery falls back to
// DescribeForm.
tFormDescriber& Describer() {
    static tFormDescriber describe;
    return describe;
}

// Copies at most size-1 bytes and always terminates the result. For example, "abcdef" into a
// buffer of size 4 gives "abc". A null or zero-size buffer is left untouched.
void CopyText(const std::string& text, char* out, std::size_t size) {
    if (out == nullptr || size == 0) return;
    std::size_t n = std::min(text.size(), size - 1);
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

// The first shown control of `root` (depth first, in the order of the
// children) that `pred` accepts.
template <class P>
tControl* FindShowing(tControl& root, P&& pred) {
    for (const auto& c : root.Children()) {
        // A hidden control is skipped together with its whole subtree, so a visible child of a
        // hidden panel is never returned.
        if (!c->Visible()) continue;
        if (pred(*c)) return c.get();
        if (tControl* t = FindShowing(*c, pred)) return t;
    }
    return nullptr;
}

// With check set, only check lists match. Otherwise plain list boxes and check lists both match.
bool IsList(const tControl& c, bool check) {
    return check ? c.Kind() == tControlKind::CheckListBox
                 : c.Kind() == tControlKind::ListBox || c.Kind() == tControlKind::CheckListBox;
}

// Where a click on `c` lands: its own window's centre, or for a control
// drawn on its parent the nearest window below it and its centre there.
void ClickPoint(tControl& c, vx_query_find& q) {
    if (HWND h = WndOf(c)) {
        RECT r{};
        GetClientRect(h, &r);
        q.window = h;
        q.x = int((r.left + r.right) / 2);
        q.y = int((r.top + r.bottom) / 2);
        return;
    }
    // The centre starts in the parent's coordinates and is shifted by each windowless ancestor's
    // offset until an ancestor with a window is found. For example, a 20×20 control at (10,10)
    // inside a windowless panel at (5,5) gives (25,25) in the panel's parent window.
    int x = c.Left() + c.Width() / 2, y = c.Top() + c.Height() / 2;
    tControl* p = c.Parent();
    while (p != nullptr && WndOf(*p) == nullptr) {
        x += p->Left();
        y += p->Top();
        p = p->Parent();
    }
    // With no windowed ancestor, q keeps the zeroed values set by the caller and no error text.
    if (p == nullptr) return;
    q.window = WndOf(*p);
    q.x = x;
    q.y = y;
}

void Find(tForm& form, vx_query_find& q) {
    // A null query text is treated as the empty string.
    const std::string text = q.text != nullptr ? q.text : "";
    auto fail = [&](const std::string& why) { CopyText(why, q.error, sizeof q.error); };
    switch (q.what) {
        case VX_FIND_CONTROL: {
            tControl* c = form.Find(text);
            // A name that matches the form itself is reported as not found.
            if (c == nullptr || c == &form) return fail("no control named " + text);
            if (!c->Showing()) return fail("control " + text + " is not visible");
            return ClickPoint(*c, q);
        }
        case VX_FIND_BUTTON: {
            tControl* b = FindShowing(form, [&](tControl& c) {
                return c.Kind() == tControlKind::Button && (c.Name() == text || StripAccelerator(c.Text()) == text);
            });
            if (b == nullptr) return fail("no button " + text);
            return ClickPoint(*b, q);
        }
        case VX_FIND_LIST:
        case VX_FIND_CHECK_LIST: {
            bool check = q.what == VX_FIND_CHECK_LIST;
            // The focused control is preferred when it is a list of the requested kind. Otherwise
            // the first showing list in child order is used.
            tControl* list = form.ActiveControl();
            if (list == nullptr || !IsList(*list, check))
                list = FindShowing(form, [&](tControl& c) { return IsList(c, check); });
            if (list == nullptr) return fail(check ? "no check list is visible" : "no list is visible");
            q.window = WndOf(*list);
            // The static cast is only reached after IsList has accepted the control.
            q.count = static_cast<tListBox&>(*list).Count();
            return;
        }
        case VX_FIND_MENU_ITEM: {
            tPopupMenu* menu = form.PopupMenu();
            if (menu == nullptr) return fail("the window has no menu");
            tMenuItem* item = menu->Find(text);
            // When no item has that name, the search falls back to the visible items' captions,
            // with accelerators removed.
            if (item == nullptr)  // by caption: the operator sees the visible items only
                for (const auto& i : menu->Items())
                    if (i->visible && StripAccelerator(i->caption) == text) {
                        item = i.get();
                        break;
                    }
            if (item == nullptr) return fail("no menu item " + text);
            CopyText(item->caption, q.caption, sizeof q.caption);
            // A menu item answers with the form's window and its caption, with no click position.
            q.window = WndOf(form);
            return;
        }
        default: return fail("unknown query");
    }
}

}  // namespace

void SetFormDescriber(tFormDescriber describe) { Describer() = std::move(describe); }

UINT OperatorQueryMessage() {
    // The message id is registered on the first call, and every later call returns the same id.
    static const UINT message = RegisterWindowMessageW(VX_OPERATOR_QUERY_NAME);
    return message;
}

LRESULT AnswerOperatorQuery(tForm& form, WPARAM kind, LPARAM lp) {
    // Pointers into the sender: only from this thread.
    if (lp == 0 || InSendMessage()) return 0;
    switch (kind) {
        case VX_QUERY_DESCRIBE: {
            auto& q = *reinterpret_cast<vx_query_text*>(lp);
            std::string text = Describer() ? Describer()(form) : DescribeForm(form);
            // The full text length is reported, clamped to INT32_MAX, even when the buffer is
            // smaller. A sender can therefore see truncation by comparing length with size.
            q.length = int32_t(std::min<std::size_t>(text.size(), INT32_MAX));
            if (q.size > 0) CopyText(text, q.buffer, std::size_t(q.size));
            return 1;
        }
        case VX_QUERY_FIND: {
            auto& q = *reinterpret_cast<vx_query_find*>(lp);
            // All results are cleared before Find runs, so a branch that fails early leaves only
            // its error text.
            q.window = nullptr;
            q.x = q.y = q.count = 0;
            q.caption[0] = q.error[0] = '\0';
            Find(form, q);
            return 1;
        }
        case VX_QUERY_FORM: {
            auto& q = *reinterpret_cast<vx_query_form*>(lp);
            q.modal = form.IsModal() ? 1 : 0;
            q.modal_result = form.ModalResult();
            // Only timers that are enabled and have a positive interval are counted.
            q.timers = int32_t(std::count_if(form.Timers().begin(), form.Timers().end(),
                                             [](const auto& t) { return t->Enabled() && t->Interval() > 0; }));
            return 1;
        }
        default: return 0;
    }
}

}  // namespace vx::ui::win32
