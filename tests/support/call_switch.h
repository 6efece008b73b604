// A scripted switch for the order's call, talk and money tests: the host's
// calls of one blank (party, state, end cause, channel, numbers), the blank's
// connection and channel texts, answered through FakeHost (the host's
// settings come from HostSettings, support/order_host.h).
// Everything the blank tells a call (drop, release, values, dial mode, dial
// address) stays in the host's request log.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "frame/host_objects.h"
#include "frame/object_manager.h"
#include "frame/records.h"
#include "order/custom_mtf5.h"
#include "support/fake_host.h"
#include "support/fake_tariff.h"
#include "support/test_order_kind.h"
#include "tariff/blank_tar_service.h"
#include "tariff/blank_tar_session.h"
#include "vexorin/plugin_abi.h"

namespace vx::test {

// An order blank of the test order kind; Authorize only records what was
// asked.
class CallOrder : public TestOrder<CallOrder> {
public:
    using TestOrder::TestOrder;
    bool Authorize(bool activate) override {
        Authorized.push_back(activate);
        return TarSession && TarSession->AccountState == 2;
    }
    // Archive as the order does it, noting the flag of every call.
    bool Archive(bool flag) override {
        Archived.push_back(flag);
        return tCustomMTF5::Archive(flag);
    }
    std::vector<bool> Authorized;
    std::vector<bool> Archived;
};

struct SwitchCall {
    char Party = 'A';
    std::string Number;
    std::string CallerNumber;
    int32_t Channel = -1;
    bool Incoming = false;
    uint8_t State = 0;  // 0 down, 2 up
    int32_t EndCause = 0;
    int32_t Value13 = -1;
};

class CallSwitch {
public:
    static constexpr vx_handle_t kConnectionHandle = 0x4400;

    explicit CallSwitch(FakeHost& host) {
        host.On(VX_REQ_GET_PARTY_CALL, [this](vx_handle_t, RecordView* rec, int32_t*) {
            auto it = attached.find(char(rec->Byte(offsetof(tReqPartyCall, Letter))));
            rec->SetU32(offsetof(tReqPartyCall, Call), it != attached.end() ? it->second : 0);
            return true;
        });
        host.On(VX_REQ_GET_BLANK_CONNECTION, [this](vx_handle_t, RecordView* rec, int32_t*) {
            rec->SetU32(offsetof(tReqValue, Value), HasConnection ? kConnectionHandle : 0);
            return true;
        });
        host.On(VX_REQ_GET_CONNECTION_STATE, [this](vx_handle_t, RecordView* rec, int32_t*) {
            rec->SetI32(offsetof(tReqValue, Value), ConnectionState);
            return true;
        });
        host.On(VX_REQ_GET_CHANNEL_TEXT, [this](vx_handle_t, RecordView* rec, int32_t*) {
            auto it = ChannelTexts.find({rec->I32(offsetof(tReqChannelText, Channel)), rec->I32(offsetof(tReqChannelText, Kind))});
            if (it == ChannelTexts.end()) return false;
            rec->SetCharArray(offsetof(tReqChannelText, Text), 64, it->second);
            return true;
        });
        auto ask = [this, &host](int32_t code, auto write) {
            host.On(code, [this, write](vx_handle_t h, RecordView* rec, int32_t*) {
                auto it = calls.find(h);
                if (it == calls.end()) return false;
                write(it->second, *rec);
                return true;
            });
        };
        ask(VX_REQ_GET_CALL_PARTY, [](const SwitchCall& c, RecordView& r) { r.SetByte(offsetof(tReqValue, Value), uint8_t(c.Party)); });
        ask(VX_REQ_GET_CALL_STATE, [](const SwitchCall& c, RecordView& r) { r.SetByte(offsetof(tReqValue, Value), c.State); });
        ask(VX_REQ_GET_CALL_END_CAUSE, [](const SwitchCall& c, RecordView& r) { r.SetI32(offsetof(tReqValue, Value), c.EndCause); });
        ask(VX_REQ_GET_CALL_CHANNEL, [](const SwitchCall& c, RecordView& r) { r.SetI32(offsetof(tReqValue, Value), c.Channel); });
        ask(VX_REQ_IS_INCOMING_CALL, [](const SwitchCall& c, RecordView& r) { r.SetI32(offsetof(tReqValue, Value), c.Incoming ? 1 : 0); });
        ask(VX_REQ_GET_CALL_VALUE_13, [](const SwitchCall& c, RecordView& r) { r.SetI32(offsetof(tReqValue, Value), c.Value13); });
        ask(VX_REQ_GET_CALL_NUMBER, [](const SwitchCall& c, RecordView& r) { r.SetCharArray(offsetof(tReqText, Text), sizeof(tReqText::Text), c.Number); });
        ask(VX_REQ_GET_CALL_CALLER_NUMBER,
            [](const SwitchCall& c, RecordView& r) { r.SetCharArray(offsetof(tReqText, Text), sizeof(tReqText::Text), c.CallerNumber); });
        // What the blank tells a call is taken and only logged.
        const int32_t taken[] = {VX_REQ_SET_CALL_VALUE_14, VX_REQ_SET_CALL_VALUE_18, VX_REQ_SET_CALL_VALUE_1C,
                                 VX_REQ_SET_CALL_DIAL_MODE, VX_REQ_SEND_CALL_RELEASE, VX_REQ_DROP_CALL,
                                 VX_REQ_SET_CALL_DIAL_ADDRESS, VX_REQ_RELEASE_CONNECTION};
        for (int32_t code : taken)
            host.On(code, [](vx_handle_t, RecordView*, int32_t*) { return true; });
    }

    // The call of `handle`, attached to the blank as its party.
    tRMTCall* Attach(vx_handle_t handle, SwitchCall call) {
        attached[call.Party] = handle;
        calls[handle] = std::move(call);
        return Object(handle);
    }
    // The call is no longer the blank's (the host still answers for it).
    void Detach(char party) { attached.erase(party); }
    SwitchCall& Call(vx_handle_t handle) { return calls.at(handle); }
    static tRMTCall* Object(vx_handle_t handle) {
        return dynamic_cast<tRMTCall*>(ObjectManager()->GetCallObject(handle));
    }

    std::map<std::pair<int32_t, int32_t>, std::string> ChannelTexts;  // (channel, kind) -> text
    bool HasConnection = false;
    int32_t ConnectionState = -1;

private:
    std::map<vx_handle_t, SwitchCall> calls;
    std::map<char, vx_handle_t> attached;
};

// The requests with this code sent about this handle.
inline std::size_t CountSent(const FakeHost& host, int32_t code, vx_handle_t handle) {
    std::size_t n = 0;
    for (const auto& r : host.RequestsWithCode(code)) n += r.Handle == handle ? 1 : 0;
    return n;
}

// The int32 value of the last request with this code about this handle.
inline std::optional<int32_t> LastValue(const FakeHost& host, int32_t code, vx_handle_t handle) {
    std::optional<int32_t> value;
    for (const auto& r : host.RequestsWithCode(code))
        if (r.Handle == handle && r.Record.size() >= sizeof(tReqValue)) {
            int32_t v = 0;
            std::memcpy(&v, r.Record.data() + offsetof(tReqValue, Value), sizeof v);
            value = v;
        }
    return value;
}

}  // namespace vx::test
