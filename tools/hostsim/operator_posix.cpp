// Linux: the operator reaches the window through the plug-in's operator
// entry point (vexorin/operator_api.h).
#include <vector>

#include "operator.h"
#include "plugin_loader.h"
#include "vexorin/operator_api.h"

namespace hostsim {

namespace {

// Adapts the library's operator table to Operator: the constructor registers the callbacks that
// forward to the on... handlers, and the destructor unregisters them.
class EntryPointOperator final : public Operator {
public:
    explicit EntryPointOperator(const vx_operator_api& api) : api_(api) {
        vx_operator_host host{};
        // user carries this object back into each lambda; having no captures, the lambdas convert
        // to the plain function pointers the C table expects.
        host.user = this;
        host.dialog_opened = [](void* u, const char* d) {
            auto* self = static_cast<EntryPointOperator*>(u);
            if (self->onDialogOpened) self->onDialogOpened(d != nullptr ? d : "");
        };
        host.dialog_closed = [](void* u, const char* caption, int32_t result) {
            auto* self = static_cast<EntryPointOperator*>(u);
            if (self->onDialogClosed) self->onDialogClosed(caption != nullptr ? caption : "", result);
        };
        host.need_input = [](void* u) -> int32_t {
            auto* self = static_cast<EntryPointOperator*>(u);
            // Answers 0 when no handler is set or the handler played nothing more.
            return self->onNeedInput && self->onNeedInput() ? 1 : 0;
        };
        host.clock_advanced = [](void* u, int64_t ms) {
            auto* self = static_cast<EntryPointOperator*>(u);
            if (self->onClock) self->onClock(ms);
        };
        api_.set_host(&host);
    }
    ~EntryPointOperator() override { api_.set_host(nullptr); }

    std::string Play(Kind kind, const std::string& text, int32_t number) override {
        char error[512] = {};
        // A nonzero return means the event was played; the buffer starts zeroed, so a failure with
        // no message gets the generic text.
        if (api_.play(int32_t(kind), text.c_str(), number, error, int32_t(sizeof error)) != 0) return {};
        return error[0] != '\0' ? std::string(error) : std::string("the event cannot be played");
    }
    std::string LastError() override { return Text(api_.last_error); }
    std::string DescribeWindow() override { return Text(api_.describe_window); }
    std::string DescribeDialog() override { return Text(api_.describe_dialog); }
    // The headless windows are a model: nothing is drawn to take a picture of.
    bool Capture(bool, std::vector<uint8_t>&, int&, int&) override { return false; }
    bool SendWindowMessage(uint32_t window, uint32_t message, uintptr_t wparam, intptr_t lparam) override {
        return api_.window_message(window, message, wparam, lparam) != 0;
    }
    bool ActivateWindow(uint32_t window) override { return api_.activate_window(window) != 0; }
    // The backend's modal loop waits for input inside NeedInput: the event
    // runs there.
    void HostEvent(std::function<void()> event) override { event(); }

private:
    // Asks twice: a null buffer of size 0 gives the length n, then a buffer of n + 1 leaves room
    // for the terminating NUL; 5 characters take a buffer of 6, of which the first 5 are kept.
    static std::string Text(int32_t (*get)(char*, int32_t)) {
        int32_t n = get(nullptr, 0);
        std::vector<char> buffer(std::size_t(n) + 1);
        get(buffer.data(), int32_t(buffer.size()));
        return std::string(buffer.data(), std::size_t(n));
    }

    // A reference to the table the library returned, not a copy; the table must outlive this
    // operator.
    const vx_operator_api& api_;
};

}  // namespace

std::unique_ptr<Operator> MakeOperator(PluginLibrary& plugin) {
    // Symbol gives null when the library does not export the entry point, and then no operator is
    // made.
    auto entry = reinterpret_cast<VX_OperatorApi_t>(plugin.Symbol("VX_OperatorApi"));
    const vx_operator_api* api = entry != nullptr ? entry() : nullptr;
    // Tables older than VX_OPERATOR_API_VERSION are refused, leaving null, and the operator's
    // commands then stop the scenario.
    if (api == nullptr || api->version < VX_OPERATOR_API_VERSION) return nullptr;
    return std::make_unique<EntryPointOperator>(*api);
}

}  // namespace hostsim
