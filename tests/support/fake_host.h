// An in-process host for the tests: it loads nothing, calls the exports
// directly, records every request the plug-in sends (code, handle, record
// bytes) and answers from scripted replies.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "frame/records.h"
#include "vexorin/plugin_abi.h"

namespace vx::test {

class FakeHost {
public:
    struct Request {
        int32_t KindId;
        vx_handle_t Handle;
        int32_t Code;
        std::vector<uint8_t> Record;  // as the plug-in sent it (empty: no record)
    };
    // A scripted reply: may write answer fields into the record (the view
    // spans the record's Size); sets *code (may be null) and answers.
    using Reply = std::function<bool(vx_handle_t handle, RecordView* rec, int32_t* code)>;

    FakeHost();
    ~FakeHost();
    FakeHost(const FakeHost&) = delete;
    FakeHost& operator=(const FakeHost&) = delete;

    static tHostCallback Callback() { return &Dispatch; }

    void On(int32_t requestCode, Reply reply) { replies_[requestCode] = std::move(reply); }
    // Requests without a scripted reply answer this (false by default).
    void SetDefaultAnswer(bool answer) { defaultAnswer_ = answer; }

    const std::vector<Request>& Requests() const { return requests_; }
    std::vector<Request> RequestsWithCode(int32_t code) const;
    void ClearRequests() { requests_.clear(); }

private:
    static vx_bool_t VX_STDCALL Dispatch(int32_t kindId, vx_handle_t handle, int32_t requestCode,
                                         void* rec, int32_t* code);

    std::map<int32_t, Reply> replies_;
    std::vector<Request> requests_;
    bool defaultAnswer_ = false;
};

// PT_Initialize with a fake host on construction, PT_Finalize on destruction.
class PluginSession {
public:
    explicit PluginSession(FakeHost& host);
    ~PluginSession();
    void Finalize();
    int32_t KindId = 0;
    const char* KindName = nullptr;
    bool Initialized = false;

private:
    bool finalized_ = false;
};

// Sends a message through PT_ProcessMessage; answers (result, code).
struct MessageResult {
    bool Result;
    int32_t Code;
};
MessageResult Send(vx_handle_t handle, uint32_t msgCode, std::vector<uint8_t>* rec);

// A zero-filled record of `size` bytes with Size set.
std::vector<uint8_t> MakeRecord(uint32_t size);

// Creates a blank through object message 2 and answers its handle (0: failed).
vx_handle_t CreateBlank(vx_handle_t hostHandle, vx_handle_t session = 0, int32_t serviceLow = 1,
                        int32_t serviceHigh = 0, const std::string& text = {});

}  // namespace vx::test
