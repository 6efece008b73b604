/*
 * Stands in for the host that the plug-in calls back. The most recently constructed FakeHost
 * becomes the global target of Dispatch. Dispatch logs each request's kind id, handle, code and
 * record bytes, then answers from the reply scripted for that code or from the default answer.
 * PluginSession brackets a test with PT_Initialize and PT_Finalize, passing Dispatch as the host
 * callback. Send, MakeRecord and CreateBlank build records and deliver messages through
 * PT_ProcessMessage.
 */
#include "support/fake_host.h"

#include <cstring>
#include <stdexcept>

namespace vx::test {

namespace {
// Dispatch is a plain function pointer with no context argument, so this pointer is how it finds
// the host to log into and answer from.
FakeHost* g_current = nullptr;
}

FakeHost::FakeHost() { g_current = this; }
// Clears the pointer only while it still names this host, so destroying an older host leaves a
// newer one in place.
FakeHost::~FakeHost() {
    if (g_current == this) g_current = nullptr;
}

std::vector<FakeHost::Request> FakeHost::RequestsWithCode(int32_t code) const {
    std::vector<Request> out;
    for (const auto& r : requests_)
        if (r.Code == code) out.push_back(r);
    return out;
}

vx_bool_t VX_STDCALL FakeHost::Dispatch(int32_t kindId, vx_handle_t handle, int32_t requestCode,
                                        void* rec, int32_t* code) {
    FakeHost* host = g_current;
    if (host == nullptr) throw std::logic_error("no fake host");
    Request request{kindId, handle, requestCode, {}};
    std::optional<RecordView> view;
    if (rec != nullptr) {
        // The view takes its length from the Size the record itself carries, so exactly that many
        // bytes are logged and shown to the reply.
        view = RecordView::OfRecord(rec);
        auto* bytes = static_cast<uint8_t*>(rec);
        request.Record.assign(bytes, bytes + view->Size());
    }
    host->requests_.push_back(std::move(request));
    auto it = host->replies_.find(requestCode);
    if (it == host->replies_.end()) {
        // An unscripted code sets *code to 0 with a true answer, or to 3 with a false one.
        if (code != nullptr) *code = host->defaultAnswer_ ? 0 : 3;
        return host->defaultAnswer_ ? 1 : 0;
    }
    return it->second(handle, view ? &*view : nullptr, code) ? 1 : 0;
}

// The host argument is unused, but requiring it means a FakeHost exists before PT_Initialize can
// call back.
PluginSession::PluginSession(FakeHost&) {
    int32_t code = -1;
    Initialized = PT_Initialize(nullptr, &KindId, &KindName, FakeHost::Callback(), &code) != 0;
}

PluginSession::~PluginSession() { Finalize(); }

void PluginSession::Finalize() {
    // Guards against a second PT_Finalize when a test calls Finalize before the destructor does.
    if (finalized_) return;
    finalized_ = true;
    int32_t code = -1;
    PT_Finalize(&code);
}

MessageResult Send(vx_handle_t handle, uint32_t msgCode, std::vector<uint8_t>* rec) {
    // Preset, so a code the plug-in never writes shows up as -12345.
    int32_t code = -12345;
    bool result = PT_ProcessMessage(handle, msgCode, rec != nullptr ? rec->data() : nullptr, &code) != 0;
    return {result, code};
}

std::vector<uint8_t> MakeRecord(uint32_t size) {
    std::vector<uint8_t> rec(size, 0);
    InitRecord(rec.data(), size);
    return rec;
}

vx_handle_t CreateBlank(vx_handle_t hostHandle, vx_handle_t session, int32_t serviceLow,
                        int32_t serviceHigh, const std::string& text) {
    // The saved text, when there is one, follows the record's fixed part.
    constexpr uint32_t kTextAt = sizeof(tMsgCreateBlank);
    auto rec = MakeRecord(static_cast<uint32_t>(kTextAt + text.size()));
    RecordView view(rec.data(), static_cast<uint32_t>(rec.size()));
    view.SetU32(offsetof(tMsgCreateBlank, HostHandle), hostHandle);
    view.SetU32(offsetof(tMsgCreateBlank, SessionHandle), session);
    view.SetI32(offsetof(tMsgCreateBlank, ServiceIdLow), serviceLow);
    view.SetI32(offsetof(tMsgCreateBlank, ServiceIdHigh), serviceHigh);
    // With no text, DataLength and DataOffset stay zero from MakeRecord.
    if (!text.empty()) {
        view.SetI32(offsetof(tMsgCreateBlank, DataLength), static_cast<int32_t>(text.size()));
        view.SetI32(offsetof(tMsgCreateBlank, DataOffset), kTextAt);
        std::memcpy(rec.data() + kTextAt, text.data(), text.size());
    }
    if (!Send(0, VX_MSG_CREATE_BLANK, &rec).Result) return 0;
    // The plug-in writes the new blank's handle into the same record it was sent.
    return view.U32(offsetof(tMsgCreateBlank, BlankHandle));
}

}  // namespace vx::test
