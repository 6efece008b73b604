// Input from outside the forms' own code: a key, a character, a click or a
// mouse press of the operator, an activation, a timer, a window message.
// Whoever hands such input to a form (the form's input functions, a timer
// firing, the backend's window procedures) holds a tInputScope meanwhile, so
// the program that owns the forms learns where each piece of input begins
// and ends, however deep the input nests (a dialog's loop inside a key, a
// key inside a dialog): SetInputHooks.
#pragma once

namespace vx::ui {

struct tInputHooks {
    void (*begin)() = nullptr;  // before the form sees the input
    void (*end)() = nullptr;    // after it is done with it (also when it threw)
};
void SetInputHooks(tInputHooks hooks);

class tInputScope {
public:
    tInputScope();
    ~tInputScope();
    tInputScope(const tInputScope&) = delete;
    tInputScope& operator=(const tInputScope&) = delete;

private:
    void (*end_)() = nullptr;
};

}  // namespace vx::ui
