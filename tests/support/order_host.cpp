#include "support/order_host.h"

#include <algorithm>

#include "vexorin/plugin_abi.h"

namespace vx::test {

namespace {
// Host request 5: +9 the setting's number, +13 the room for the answer, +17
// the answer (an int32, or a text and its NUL).
constexpr uint32_t kSettingNumber = 9;
constexpr uint32_t kSettingRoom = 13;
constexpr uint32_t kSettingAnswer = 17;
// Host request 0x3000A (show a message): the text from +13.
constexpr std::size_t kShownText = 13;
}  // namespace

HostSettings::HostSettings(FakeHost& host) {
    host.On(VX_REQ_GET_HOST_SETTING, [this](vx_handle_t, RecordView* rec, int32_t*) {
        const int32_t number = rec->I32(kSettingNumber);
        if (auto it = Numbers.find(number); it != Numbers.end()) {
            rec->SetI32(kSettingAnswer, it->second);
            return true;
        }
        if (auto it = Texts.find(number); it != Texts.end()) {
            const auto room = static_cast<uint32_t>(std::max(rec->I32(kSettingRoom), 0));
            rec->SetCharArray(kSettingAnswer, std::min(room, rec->Size() - kSettingAnswer), it->second);
            return true;
        }
        return false;
    });
}

std::vector<std::string> ShownMessages(const FakeHost& host) {
    std::vector<std::string> texts;
    for (const auto& r : host.RequestsWithCode(VX_REQ_SHOW_MESSAGE))
        texts.emplace_back(reinterpret_cast<const char*>(r.Record.data() + kShownText));
    return texts;
}

TDateTime OrderTestTime() { return EncodeDateTime(2017, 6, 2, 10, 15, 20); }

}  // namespace vx::test
