// The numbers of an order's parties: the channels of their calls, the
// numbers to dial, to show and to price, and the three forms of a number by
// the host's number analysis (cached by number in NumberCache).
#include <vector>

#include "blank/rmt_blank.h"
#include "frame/dial_address.h"
#include "frame/directory.h"
#include "frame/host_objects.h"
#include "frame/host_requests.h"
#include "order/custom_mtf5.h"
#include "platform/string_list.h"
#include "platform/text_util.h"
#include "tariff/blank_tar_session.h"

namespace vx {

namespace {

// The first item of a comma list, empty for an empty list.
std::string FirstItem(std::string_view commaText) {
    std::vector<std::string> items = SplitCommaText(commaText);
    return items.empty() ? std::string() : std::move(items.front());
}

// A call dials its own entry when it is not incoming and the host holds for
// it a dial address that is not a service phone of the place.
bool DialsOwnEntry(tRMTCall* call) {
    if (call == nullptr || call->IsIncomingCall()) return false;
    const tDialAddress* entry = call->GetCallDialAddress();
    return entry != nullptr && !entry->IsServicePhone();
}

// Items of a cached value: the third, first and second forms, in this order.
constexpr std::size_t kCachedForms = 3;

}  // namespace

std::string tCustomMTF5::LongDistancePrefix() {
    return req::GetHostSettingText(req::kSettingLongDistancePrefix);
}

std::string tCustomMTF5::FullNumber(std::string_view phone) {
    std::string number = LongDistancePrefix();
    number += DestCode;
    number += phone;
    return number;
}

// --- channels ------------------------------------------------------------------------------

int32_t tCustomMTF5::GetChannelA() {
    tRMTCall* call = GetCall(kPartyA);
    if (call == nullptr || call->IsIncomingCall()) return -1;
    return call->GetCallChannel();
}

int32_t tCustomMTF5::GetChannelB() {
    tRMTCall* call = GetCall(kPartyB);
    return call != nullptr ? call->GetCallChannel() : -1;
}

// --- numbers to dial -----------------------------------------------------------------------

std::string tCustomMTF5::GetDialNumberA() {
    tRMTCall* call = GetCall(kPartyA);
    if (DialsOwnEntry(call)) return call->GetCallNumber();
    return FirstItem(LocPhones);
}

std::string tCustomMTF5::GetDialNumberB() {
    tRMTCall* call = GetCall(kPartyB);
    if (DialsOwnEntry(call)) return call->GetCallNumber();
    const std::string phone = FirstItem(DestPhones);
    if (!phone.empty()) return DestCode.empty() ? phone : FullNumber(phone);
    // No phone of the subscriber: the place's service desk. With a code the
    // place itself is dialled; the service phone is chosen there.
    for (const std::string* list : {&PlacePhonesVrm, &PlacePhonesSpr, &PlacePhonesTeh, &PlacePhonesNach}) {
        const std::string service = FirstItem(*list);
        if (service.empty()) continue;
        return DestCode.empty() ? service : FullNumber({});
    }
    return {};
}

// --- numbers to price ----------------------------------------------------------------------

std::string tCustomMTF5::GetTariffNumberA() {
    const std::string number = GetDialNumberA();
    if (number.empty()) return {};
    std::string first, second, third;
    SplitAddress(number, first, second, third);
    return first;
}

std::string tCustomMTF5::GetTariffNumberB() {
    std::string number;
    tRMTCall* call = GetCall(kPartyB);
    if (DialsOwnEntry(call)) {
        number = call->GetCallNumber();
        if (req::GetNumberCode(number) >= 0 && !DestCode.empty()) number = FullNumber(number);
    } else {
        number = FirstItem(DestPhones);
        if (!DestCode.empty()) number = FullNumber(number);
    }
    std::string first, second, third;
    SplitAddress(number, first, second, third);
    return first;
}

// --- numbers the host shows ----------------------------------------------------------------

std::string tCustomMTF5::GetNumberB() {
    if (!TalkNumberB.empty()) return TalkNumberB;
    if (DestPhones.empty()) return {};
    const std::string phone = FirstItem(DestPhones);
    return DestCode.empty() ? phone : FullNumber(phone);
}

std::string tCustomMTF5::GetNumberA() {
    if (!TalkNumberA.empty()) return TalkNumberA;
    return FirstItem(LocPhones);
}

// --- number forms --------------------------------------------------------------------------

void tCustomMTF5::SplitAddress(std::string_view text, std::string& first, std::string& second,
                               std::string& third) {
    const std::string number = Trim(text);
    first = second = third = number;
    if (number.empty()) return;

    // A number holding "=" cannot be a name of the cache: it is analysed
    // every time rather than added again and again.
    const bool cacheable = NumberCache != nullptr && number.find('=') == std::string::npos;
    if (cacheable) {
        const int at = NumberCache->IndexOfName(number);
        if (at >= 0) {
            const std::vector<std::string> forms = SplitCommaText(NumberCache->ValueFromIndex(at));
            if (forms.size() >= kCachedForms) {
                third = forms[0];
                first = forms[1];
                second = forms[2];
                return;
            }
            NumberCache->Delete(at);  // unreadable: forgotten, asked again
        }
    }

    const int32_t zone = TarSession ? TarSession->GetZoneId() : GetInputZoneId();
    AnalyseNumber(zone, number, first, second, third);
    third = Trim(third);
    if (cacheable) NumberCache->SetValue(number, CommaText({third, first, second}));
}

}  // namespace vx
