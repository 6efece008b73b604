/*
 * Defines a test blank kind whose destructor adds each freed host handle to a function-static
 * list, and a fixture that swaps the plug-in registration for one test and restores it afterwards.
 */
#include "support/test_kind.h"

namespace vx::test {

namespace {
const TestBlankClass kTestClass;
const tWindowClassOf<TestWindow> kTestWindowClass;
}  // namespace

TestBlank::~TestBlank() { Freed().push_back(HostHandle); }

const tBlankClass& TestBlank::Class() const { return kTestClass; }

std::vector<vx_handle_t>& TestBlank::Freed() {
    static std::vector<vx_handle_t> freed;
    return freed;
}

bool TestBlank::LoadFromBuffer(const char* data, int32_t length, int32_t& code) {
    code = 0;
    // Only the exact text kBadText is refused. Null data or any other text loads, and code is
    // always 0.
    return !(data != nullptr && std::string_view(data, std::size_t(length)) == kBadText);
}

ScopedKind::ScopedKind(const tBlankClass* kind, const tWindowClass* window) {
    if (kind == nullptr) return;
    registered_ = true;
    auto& info = PluginInfo();
    // The whole previous registration is saved. While the test kind is registered, its start, stop
    // and message handlers are null.
    blank_ = info.BlankClass;
    window_ = info.WindowClass;
    start_ = info.OnStart;
    stop_ = info.OnStop;
    handler_ = info.MessageHandler;
    RegisterPlugin(kind, window != nullptr ? window : &kTestWindowClass, nullptr, nullptr, nullptr);
}

ScopedKind::~ScopedKind() {
    if (registered_) RegisterPlugin(blank_, window_, start_, stop_, handler_);
}

// Clears the list so that Freed() holds only this test's blanks.
ScopedTestKind::ScopedTestKind() : ScopedKind(&kTestClass) { TestBlank::Freed().clear(); }

}  // namespace vx::test
