/*
 * Answers host settings from the two HostSettings tables, collects the texts of shown messages
 * from the fake host's record log, and fixes the order tests' clock.
 */
#include "support/order_host.h"

#include <algorithm>

#include "vexorin/requests.h"

namespace vx::test {

HostSettings::HostSettings(FakeHost& host) {
    // The tables are read at request time, so a test may fill them after construction. Numbers is
    // checked first, so a setting listed in both tables answers as a number.
    host.On(VX_REQ_GET_HOST_SETTING, [this](vx_handle_t, RecordView* rec, int32_t*) {
        // Host request 5 asks a number (tReqSetting) or a text (tReqSettingText).
        const int32_t number = rec->I32(offsetof(tReqSetting, Number));
        if (auto it = Numbers.find(number); it != Numbers.end()) {
            rec->SetI32(offsetof(tReqSetting, Value), it->second);
            return true;
        }
        if (auto it = Texts.find(number); it != Texts.end()) {
            // A negative Capacity counts as 0. The written text is bounded both by Capacity and by
            // the bytes the record holds past Text.
            const auto room = static_cast<uint32_t>(std::max(rec->I32(offsetof(tReqSettingText, Capacity)), 0));
            rec->SetCharArray(offsetof(tReqSettingText, Text),
                              std::min<uint32_t>(room, rec->Size() - offsetof(tReqSettingText, Text)), it->second);
            return true;
        }
        return false;
    });
}

std::vector<std::string> ShownMessages(const FakeHost& host) {
    std::vector<std::string> texts;
    for (const auto& r : host.RequestsWithCode(VX_REQ_SHOW_MESSAGE))
        texts.emplace_back(reinterpret_cast<const char*>(r.Record.data() + offsetof(tReqShowMessage, Text)));
    return texts;
}

TDateTime OrderTestTime() { return EncodeDateTime(2017, 6, 2, 10, 15, 20); }

}  // namespace vx::test
