#include "ui/input_scope.h"

namespace vx::ui {

namespace {
tInputHooks g_hooks;
}

void SetInputHooks(tInputHooks hooks) { g_hooks = hooks; }

tInputScope::tInputScope() {
    // The end that belongs to the beginning made, whatever the hooks are by then.
    if (g_hooks.begin != nullptr) {
        g_hooks.begin();
        end_ = g_hooks.end;
    }
}

tInputScope::~tInputScope() {
    if (end_ != nullptr) end_();
}

}  // namespace vx::ui
