/*
 * Implements the control tree: a control given a parent copies that parent's font and is handed to
 * it, and the parent's vector of unique pointers then owns it and destroys it along with itself.
 * Every setter that changes what is shown ends in Changed(), which tells the backend to mirror the
 * control. Layout runs through Realign, which docks aligned children pass by pass. Font and colour
 * flow down to children that inherit them, and tab order, scaling, focus checks, button clicks and
 * accelerator parsing all build on the same parent links.
 */
#include "ui/control.h"

#include <algorithm>

#include "platform/cp1251.h"
#include "ui/backend.h"
#include "ui/form.h"

namespace vx::ui {

tControl::tControl(tControl* parent, std::string name, tControlKind kind)
    : parent_(parent), name_(std::move(name)), kind_(kind) {
    if (parent_) {
        font_ = parent_->font_;
        parent_->AddChild(this);
    }
}

tControl::~tControl() {
    // Children go first, so that each tells its form and backend while the
    // tree above it still stands.
    while (!children_.empty()) children_.pop_back();
    // Only a control under a form reports itself to that form through ForgetControl; a form
    // itself, or a control whose root is not a form, skips this.
    if (kind_ != tControlKind::Form)
        if (tForm* f = Form()) f->ForgetControl(this);
    // The backend hears of each destruction after the children's, so it can drop the peer it owns
    // for this control.
    Backend().ControlDestroyed(*this);
}

// A new child gets a tab order one past the highest among the windowed children already present,
// or 0 when there are none: siblings numbered 0 and 2 give the new one 3.
void tControl::AddChild(tControl* child) {
    child->tabOrder_ = 0;
    for (const auto& c : children_)
        if (c->IsWindowed()) child->tabOrder_ = std::max(child->tabOrder_, c->tabOrder_ + 1);
    children_.emplace_back(child);
}

// Walks up to the root; the result is null when that root is not a form.
tForm* tControl::Form() {
    tControl* c = this;
    while (c->parent_) c = c->parent_;
    return c->kind_ == tControlKind::Form ? static_cast<tForm*>(c) : nullptr;
}

// Depth first, this control before its children, so the first match in child order wins when names
// repeat.
tControl* tControl::Find(std::string_view name) {
    if (name_ == name) return this;
    for (const auto& c : children_)
        if (tControl* f = c->Find(name)) return f;
    return nullptr;
}

bool tControl::WantsKey(int, tShift) const { return false; }

void tControl::SetBounds(int left, int top, int width, int height) {
    // Equal bounds return early with no realign and no backend notice; negative sizes are stored
    // as 0.
    if (left == left_ && top == top_ && width == width_ && height == height_) return;
    left_ = left;
    top_ = top;
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    Realign();
    // An aligned control's new size moves the space left for its siblings, so the parent lays out
    // again after this control's own children.
    if (parent_ && align_ != tAlign::None) parent_->Realign();
    Changed();
}

tRect tControl::ClientRect() const { return {0, 0, width_, height_}; }

// Adds each control's position and client origin, from this one up to the root: a point (5,5) in a
// panel at (10,20) on a form at (100,100) with origin (4,30) becomes (15,25) and then (119,155).
tPoint tControl::ClientToScreen(tPoint p) const {
    const tControl* c = this;
    while (c) {
        tPoint o = c->ClientOrigin();
        p.x += c->left_ + o.x;
        p.y += c->top_ + o.y;
        c = c->parent_;
    }
    return p;
}

void tControl::SetAlign(tAlign a) {
    align_ = a;
    if (parent_) parent_->Realign();
}

void tControl::Realign() {
    tRect r = ClientRect();
    // place writes the fields directly instead of calling SetBounds, so placing a child never
    // calls back into this Realign; it still lays out the child's own children and notifies the
    // backend.
    auto place = [](tControl& c, int l, int t, int w, int h) {
        c.left_ = l;
        c.top_ = t;
        c.width_ = std::max(w, 0);
        c.height_ = std::max(h, 0);
        c.Realign();
        c.Changed();
    };
    // Visible children are docked in five passes, each cutting its slice off r: with a 200x100
    // client area, a Top child of height 20 gets (0,0) 200x20, a Left child of width 50 then gets
    // (0,20) 50x80, and a Client child gets (50,20) 150x80.
    for (tAlign pass : {tAlign::Top, tAlign::Bottom, tAlign::Left, tAlign::Right, tAlign::Client}) {
        for (const auto& up : children_) {
            tControl& c = *up;
            if (c.align_ != pass || !c.visible_) continue;
            switch (pass) {
                case tAlign::Top:
                    place(c, r.left, r.top, r.Width(), c.height_);
                    r.top += c.height_;
                    break;
                case tAlign::Bottom:
                    place(c, r.left, r.bottom - c.height_, r.Width(), c.height_);
                    r.bottom -= c.height_;
                    break;
                case tAlign::Left:
                    place(c, r.left, r.top, c.width_, r.Height());
                    r.left += c.width_;
                    break;
                case tAlign::Right:
                    place(c, r.right - c.width_, r.top, c.width_, r.Height());
                    r.right -= c.width_;
                    break;
                // Client does not shrink r, so several Client children all receive the same
                // rectangle.
                case tAlign::Client:
                    place(c, r.left, r.top, r.Width(), r.Height());
                    break;
                case tAlign::None: break;
            }
        }
    }
}

void tControl::SetVisible(bool v) {
    if (visible_ == v) return;
    visible_ = v;
    // Realign skips hidden children, so an aligned control's visibility changes its siblings'
    // space.
    if (parent_ && align_ != tAlign::None) parent_->Realign();
    // On hiding, the form's focus is cleared when the active control is this one or has stopped
    // showing, as its descendants do.
    if (!v && kind_ != tControlKind::Form)
        if (tForm* f = Form())
            if (f->ActiveControl() && (f->ActiveControl() == this || !f->ActiveControl()->Showing()))
                f->FocusControl(nullptr);
    Changed();
}

void tControl::SetEnabled(bool v) {
    if (enabled_ == v) return;
    enabled_ = v;
    Changed();
}

bool tControl::Showing() const {
    for (const tControl* c = this; c; c = c->parent_)
        if (!c->visible_) return false;
    return true;
}

bool tControl::EnabledInTree() const {
    for (const tControl* c = this; c; c = c->parent_)
        if (!c->enabled_) return false;
    return true;
}

bool tControl::CanFocus() const {
    if (!IsWindowed() || kind_ == tControlKind::Form) return false;
    // Pages other than the shown one are invisible, so their controls fail
    // Showing().
    return Showing() && EnabledInTree();
}

// Focus is the form's ActiveControl, so a control whose root is not a form is never focused.
bool tControl::Focused() const {
    const tControl* root = this;
    while (root->parent_) root = root->parent_;
    if (root->kind_ != tControlKind::Form) return false;
    return static_cast<const tForm*>(root)->ActiveControl() == this;
}

void tControl::SetFocus() {
    if (tForm* f = Form()) f->FocusControl(this);
}

void tControl::SetText(std::string_view text) {
    if (text_ == text) return;
    text_ = std::string(text);
    Changed();
}

// Stops inheriting the parent's font and notifies the backend before handing the font out for the
// caller to edit in place.
tFont& tControl::MutableFont() {
    parentFont_ = false;
    Changed();
    return font_;
}

void tControl::SetFont(const tFont& f) {
    parentFont_ = false;
    font_ = f;
    for (const auto& c : children_) c->PropagateFont();
    Changed();
}

void tControl::SetParentFont(bool v) {
    parentFont_ = v;
    if (v) PropagateFont();
}

// Every control below is visited and notified; only inheriting ones copy, and each copies from a
// parent that has already been updated.
void tControl::PropagateFont() {
    if (parentFont_ && parent_) font_ = parent_->font_;
    for (const auto& c : children_) c->PropagateFont();
    Changed();
}

void tControl::SetColor(tColor c) {
    parentColor_ = false;
    color_ = c;
    for (const auto& ch : children_) ch->PropagateColor();
    Changed();
}

void tControl::SetParentColor(bool v) {
    parentColor_ = v;
    if (v) PropagateColor();
}

void tControl::PropagateColor() {
    if (parentColor_ && parent_) color_ = parent_->color_;
    for (const auto& c : children_) c->PropagateColor();
    Changed();
}

void tControl::SetTabStop(bool v) {
    tabStop_ = v;
    Changed();
}

// The other windowed siblings are sorted by their current order (ties keep child order), this
// control is inserted at `order` clamped to 0..their count, and all are renumbered: with A,B,C at
// 0,1,2, asking for 1 gives A 0, this 1, B 2, C 3.
void tControl::SetTabOrder(int order) {
    if (!parent_) return;
    // Renumber the windowed siblings so that this one takes `order`.
    std::vector<tControl*> sibs;
    for (const auto& c : parent_->children_)
        if (c.get() != this && c->IsWindowed()) sibs.push_back(c.get());
    std::stable_sort(sibs.begin(), sibs.end(), [](auto* a, auto* b) { return a->tabOrder_ < b->tabOrder_; });
    order = std::clamp(order, 0, int(sibs.size()));
    sibs.insert(sibs.begin() + order, this);
    for (int i = 0; i < int(sibs.size()); ++i) sibs[std::size_t(i)]->tabOrder_ = i;
}

void tControl::ScaleSelf(int m, int d) {
    // The right and bottom edges are scaled rather than the size, so touching neighbours stay
    // touching: with m=3 and d=2, left 10 and width 20 become left 15 and width 45-15=30; only a
    // font of its own is scaled here.
    int l = MulDiv(left_, m, d), t = MulDiv(top_, m, d);
    width_ = MulDiv(left_ + width_, m, d) - l;
    height_ = MulDiv(top_ + height_, m, d) - t;
    left_ = l;
    top_ = t;
    if (!parentFont_) font_.size = MulDiv(font_.size, m, d);
}

void tControl::ScaleBy(int m, int d) {
    ScaleSelf(m, d);
    for (const auto& c : children_) c->ScaleBy(m, d);
    // The parent's ScaleSelf has already run, so an inheriting control copies the scaled font.
    if (parentFont_ && parent_) font_ = parent_->font_;
    Changed();
}

void tControl::DefaultKeyDown(int&, tShift) {}
void tControl::DefaultKeyPress(char&) {}

void tControl::Click() {
    if (OnClick) OnClick(*this);
}

void tControl::DoEnter(bool) {
    if (OnEnter) OnEnter(*this);
}

void tControl::DefaultMouseDown(int, int) {}

void tControl::DoExit() {
    if (OnExit) OnExit(*this);
}

void tControl::Changed() { Backend().ControlChanged(*this); }

// --- buttons ----------------------------------------------------------------

void tButton::Click() {
    // The modal result is set after the OnClick handler runs; a modalResult of 0 leaves the form
    // open.
    tForm* f = Form();
    tControl::Click();
    if (f && modalResult != 0) f->SetModalResult(modalResult);
}

void tButton::DefaultKeyDown(int& key, tShift shift) {
    // Space without modifiers clicks the button and sets the key to 0 to mark it handled.
    if (key == vk::Space && shift == 0) {
        key = 0;
        Click();
    }
}

// --- accelerators -------------------------------------------------------------

std::string StripAccelerator(std::string_view caption) {
    // "&&" yields one '&', a '&' before any other character yields that character, and a trailing
    // lone '&' is dropped: "R&&D &Go" becomes "R&D Go".
    std::string out;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&') {
            if (i + 1 < caption.size() && caption[i + 1] == '&') out += '&';
            ++i;
            if (i < caption.size() && caption[i] != '&') out += caption[i];
            continue;
        }
        out += caption[i];
    }
    return out;
}

char AcceleratorOf(std::string_view caption) {
    // The first '&' that is not part of an "&&" pair picks the character: "R&&D &Go" gives 'G',
    // and a caption ending in a lone '&' gives 0.
    for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&') continue;
        if (caption[i + 1] == '&') {
            ++i;
            continue;
        }
        return vx::UpperChar(caption[i + 1]);
    }
    return 0;
}

// --- panels -------------------------------------------------------------------

tRect tPanel::ClientRect() const {
    // borderWidth plus one pixel each for a single border, an inner bevel and an outer bevel: a
    // default 100x40 panel with only its raised outer bevel gets an inset of 1 and the rect
    // (1,1)-(99,39).
    int inset = borderWidth + (singleBorder ? 1 : 0) + (bevelInner != tBevel::None ? 1 : 0) +
                (bevelOuter != tBevel::None ? 1 : 0);
    // Right and bottom never fall below the inset, so a tiny panel yields an empty rect rather
    // than an inverted one.
    return {inset, inset, std::max(Width() - inset, inset), std::max(Height() - inset, inset)};
}

tRect tGroupBox::ClientRect() const {
    // Room for the caption line at the top and the etched frame.
    int top = Font().size > 0 ? PointsToPixels(Font().size) : 8;
    return {2, top, std::max(Width() - 2, 2), std::max(Height() - 2, top)};
}

}  // namespace vx::ui
