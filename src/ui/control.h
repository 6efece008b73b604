// The retained model of the windows: controls in a tree, each holding its
// state (bounds, text, font, colour, enabled, visible ...). The model is the
// one source of truth; a backend mirrors it onto the screen and feeds the
// operator's input back through the form's dispatcher (ui/form.h).
//
// Texts are CP1251. Positions are pixels relative to the parent's client
// area; sizes are the design pixels of the forms until a form is scaled.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/font.h"
#include "ui/geometry.h"
#include "ui/keys.h"

namespace vx::ui {

class tForm;

enum class tAlign { None, Top, Bottom, Left, Right, Client };
enum class tAlignment { Left, Right, Center };

using tAnchors = uint8_t;
inline constexpr tAnchors akLeft = 1, akTop = 2, akRight = 4, akBottom = 8;

enum class tControlKind {
    Form, Panel, Label, Edit, MaskEdit, Memo, RichEdit, ListBox, CheckListBox, TabStrip,
    PageControl, TabSheet, Button, GroupBox, Image, Shape,
};

class tControl {
public:
    tControl(tControl* parent, std::string name, tControlKind kind);
    virtual ~tControl();
    tControl(const tControl&) = delete;
    tControl& operator=(const tControl&) = delete;

    tControlKind Kind() const { return kind_; }
    const std::string& Name() const { return name_; }
    tControl* Parent() const { return parent_; }
    const std::vector<std::unique_ptr<tControl>>& Children() const { return children_; }
    tForm* Form();
    // The control named `name` in this subtree (this one included), or null.
    tControl* Find(std::string_view name);

    // A windowed control can take the focus and hold children; labels,
    // images and shapes are drawn on their parent.
    virtual bool IsWindowed() const { return true; }
    virtual bool IsContainer() const { return false; }
    // Keys the control handles itself instead of the form's dialog keys.
    virtual bool WantsKey(int key, tShift shift) const;

    // Bounds relative to the parent's client area.
    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetBounds(int left, int top, int width, int height);
    void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
    void SetTop(int v) { SetBounds(left_, v, width_, height_); }
    void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
    void SetHeight(int v) { SetBounds(left_, top_, width_, v); }
    tRect BoundsRect() const { return {left_, top_, left_ + width_, top_ + height_}; }
    // The area aligned children fill, in the control's client coordinates
    // (inside borders and bevels).
    virtual tRect ClientRect() const;
    // Where the client area starts inside the control (a form's caption and
    // frame); children's positions are relative to it.
    virtual tPoint ClientOrigin() const { return {}; }
    // Screen coordinates of a point of the client area.
    tPoint ClientToScreen(tPoint p) const;

    tAlign Align() const { return align_; }
    void SetAlign(tAlign a);
    tAnchors Anchors() const { return anchors_; }
    void SetAnchors(tAnchors a) { anchors_ = a; }

    bool Visible() const { return visible_; }
    void SetVisible(bool v);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool v);
    // Visible and enabled up to the form.
    bool Showing() const;
    bool EnabledInTree() const;
    // Can take the focus now: windowed, showing, enabled in the tree.
    bool CanFocus() const;
    bool Focused() const;
    void SetFocus();

    // The text: a caption for labels, buttons, panels, group boxes and forms.
    const std::string& Text() const { return text_; }
    virtual void SetText(std::string_view text);

    const tFont& Font() const { return font_; }
    tFont& MutableFont();
    void SetFont(const tFont& f);
    bool ParentFont() const { return parentFont_; }
    void SetParentFont(bool v);
    tColor Color() const { return color_; }
    void SetColor(tColor c);
    bool ParentColor() const { return parentColor_; }
    void SetParentColor(bool v);

    bool TabStop() const { return tabStop_; }
    void SetTabStop(bool v);
    int TabOrder() const { return tabOrder_; }
    void SetTabOrder(int order);
    int Tag() const { return tag_; }
    void SetTag(int t) { tag_ = t; }

    // Multiplies bounds and fonts by m/d (the whole subtree).
    virtual void ScaleBy(int m, int d);

    // Events the window code hangs on controls.
    std::function<void(tControl&)> OnClick;
    std::function<void(tControl&)> OnDblClick;
    std::function<void(tControl&, int button, tShift, int x, int y)> OnMouseDown;
    std::function<void(tControl&, int& key, tShift)> OnKeyDown;
    std::function<void(tControl&, char& ch)> OnKeyPress;
    std::function<void(tControl&)> OnEnter;
    std::function<void(tControl&)> OnExit;

    // Default handling of a key down / character the events let through.
    virtual void DefaultKeyDown(int& key, tShift shift);
    virtual void DefaultKeyPress(char& ch);
    // A click as the control reacts to it (buttons end modal forms).
    virtual void Click();
    // The focus arrives (by a mouse click when `byMouse`) / leaves.
    virtual void DoEnter(bool byMouse);
    virtual void DoExit();
    // A mouse button pressed at a point of the client area.
    virtual void DefaultMouseDown(int x, int y);

    // Lays out the aligned children inside the client area.
    void Realign();

    // Backend peer of this control (owned by the backend).
    void* Peer() const { return peer_; }
    void SetPeer(void* p) { peer_ = p; }

protected:
    // Tells the backend that the control's look changed.
    void Changed();
    void AddChild(tControl* child);
    virtual void ScaleSelf(int m, int d);

private:
    friend class tForm;
    void PropagateFont();
    void PropagateColor();

    tControl* parent_;
    std::string name_;
    tControlKind kind_;
    std::vector<std::unique_ptr<tControl>> children_;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    tAlign align_ = tAlign::None;
    tAnchors anchors_ = akLeft | akTop;
    bool visible_ = true;
    bool enabled_ = true;
    std::string text_;
    tFont font_;
    bool parentFont_ = true;
    tColor color_ = clBtnFace;
    bool parentColor_ = false;
    bool tabStop_ = false;
    int tabOrder_ = 0;
    int tag_ = 0;
    void* peer_ = nullptr;
};

// Calls `f` for every control below `root`, depth first in child order.
template <class F>
void ForEachDescendant(tControl& root, F&& f) {
    for (const auto& c : root.Children()) {
        f(*c);
        ForEachDescendant(*c, f);
    }
}

// Creates a control of type T under `parent` (which owns it).
template <class T, class... A>
T* Make(tControl* parent, A&&... args) {
    return new T(parent, std::forward<A>(args)...);
}

enum class tBevel { None, Lowered, Raised };

class tPanel : public tControl {
public:
    tPanel(tControl* parent, std::string name) : tControl(parent, std::move(name), tControlKind::Panel) {}
    bool IsContainer() const override { return true; }
    tRect ClientRect() const override;

    tBevel bevelInner = tBevel::None;
    tBevel bevelOuter = tBevel::Raised;
    int borderWidth = 0;
    bool singleBorder = false;
    tAlignment alignment = tAlignment::Center;

protected:
    tPanel(tControl* parent, std::string name, tControlKind kind) : tControl(parent, std::move(name), kind) {}
};

class tGroupBox : public tPanel {
public:
    // Takes its parent's colour unless given its own, as in the toolkit.
    tGroupBox(tControl* parent, std::string name) : tPanel(parent, std::move(name), tControlKind::GroupBox) {
        bevelOuter = tBevel::None;
        SetParentColor(true);
    }
    tRect ClientRect() const override;
};

class tLabel : public tControl {
public:
    // A label takes its parent's colour unless given its own, as in the
    // toolkit the forms were drawn for.
    tLabel(tControl* parent, std::string name) : tControl(parent, std::move(name), tControlKind::Label) {
        SetParentColor(true);
    }
    bool IsWindowed() const override { return false; }

    tControl* focusControl = nullptr;
    tAlignment alignment = tAlignment::Left;
    bool centerVertically = false;
    bool wordWrap = false;
    bool transparent = false;
};

// A filled rectangle (the grey underlines of borderless fields).
class tShape : public tControl {
public:
    tShape(tControl* parent, std::string name) : tControl(parent, std::move(name), tControlKind::Shape) {}
    bool IsWindowed() const override { return false; }
};


class tButton : public tControl {
public:
    tButton(tControl* parent, std::string name) : tControl(parent, std::move(name), tControlKind::Button) {
        SetTabStop(true);
    }
    void Click() override;
    void DefaultKeyDown(int& key, tShift shift) override;

    int modalResult = 0;
    bool isDefault = false;
    bool isCancel = false;
};

// Modal results of forms and buttons.
namespace mr {
inline constexpr int None = 0, Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7,
                     All = 8, NoToAll = 9, YesToAll = 10;
}

// The caption without its accelerator marks ("&Инфо" -> "Инфо").
std::string StripAccelerator(std::string_view caption);
// The upper-cased accelerator character of a caption, 0 when none.
char AcceleratorOf(std::string_view caption);

}  // namespace vx::ui
