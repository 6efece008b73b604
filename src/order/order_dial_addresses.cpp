// The dial addresses an order offers the host for each party: for party A
// the calling phones; for party B the destination phones, then the service
// phones of the destination place. The list is refilled on every request.
#include <string>
#include <vector>

#include "frame/dial_address.h"
#include "frame/host_objects.h"
#include "frame/host_requests.h"
#include "order/custom_mtf5.h"
#include "platform/cp1251.h"
#include "platform/string_list.h"

namespace vx {

namespace {

// The marks of the place's service phones in the labels, in the order the
// lists are offered.
struct tServicePhones {
    std::string_view Mark;
    const std::string tCustomMTF5::*List;
};
const tServicePhones kServicePhones[] = {
    {"(ВРМ"_cp, &tCustomMTF5::PlacePhonesVrm},
    {"(СПР"_cp, &tCustomMTF5::PlacePhonesSpr},
    {"(ТЕХ"_cp, &tCustomMTF5::PlacePhonesTeh},
    {"(НАЧ"_cp, &tCustomMTF5::PlacePhonesNach},
};

// The items of a comma list up to the first empty one.
std::vector<std::string> PhonesUpToFirstEmpty(std::string_view commaText) {
    std::vector<std::string> items = SplitCommaText(commaText);
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].empty()) {
            items.resize(i);
            break;
        }
    }
    return items;
}

bool BeginsWithDigit(std::string_view phone) {
    return !phone.empty() && phone.front() >= '0' && phone.front() <= '9';
}

// "(ВРМ" + index + ") " + text.
std::string ServiceLabel(std::string_view mark, std::size_t index, std::string_view text) {
    std::string label(mark);
    label += std::to_string(index);
    label += ") ";
    label += text;
    return label;
}

}  // namespace

bool tCustomMTF5::HasDialAddressB() const {
    if (!PhonesUpToFirstEmpty(DestPhones).empty()) return true;
    for (const tServicePhones& kind : kServicePhones)
        if (!PhonesUpToFirstEmpty(this->*kind.List).empty()) return true;
    return false;
}

tRMTDialAddressList& tCustomMTF5::GetDialAddresses(char letter) {
    tRMTDialAddressList& list = tRMTBlank::GetDialAddresses(letter);
    list.Clear();

    if (letter == kPartyA) {
        for (const std::string& phone : PhonesUpToFirstEmpty(LocPhones)) {
            tDialAddress entry;
            entry.SetNumber(phone);
            entry.SetCaption(phone);
            entry.SetShownNumber(phone);
            entry.SetName(LocName);
            list.Add(entry);
        }
        return list;
    }
    if (letter != kPartyB) return list;

    // Party B's addresses carry the switch's values of an incoming call A.
    int32_t extra1 = tDialAddress::kExtraNotSet;
    int32_t extra2 = tDialAddress::kExtraNotSet;
    if (tRMTCall* callA = GetCall(kPartyA); callA != nullptr && callA->IsIncomingCall()) {
        extra1 = callA->GetCallValue0F();
        extra2 = callA->GetCallValue10();
    }
    auto partyB = [&](std::string_view number, std::string_view caption, std::string_view shown) {
        tDialAddress entry;
        entry.SetExtra1(extra1);
        entry.SetExtra2(extra2);
        entry.SetNumber(number);
        entry.SetCaption(caption);
        entry.SetPlace(DestPlace);
        entry.SetShownNumber(shown);
        entry.SetName(DestName);
        return entry;
    };

    // The subscriber's phones: one the host does not know as a number of its
    // own, or one that begins with a digit, is dialled through the code.
    for (const std::string& phone : PhonesUpToFirstEmpty(DestPhones)) {
        const bool full =
            !DestCode.empty() && (req::GetNumberCode(phone) < 0 || BeginsWithDigit(phone));
        list.Add(partyB(full ? FullNumber(phone) : phone, phone, phone));
    }
    // The place's service phones.
    for (const tServicePhones& kind : kServicePhones) {
        const std::vector<std::string> phones = PhonesUpToFirstEmpty(this->*kind.List);
        for (std::size_t i = 0; i < phones.size(); ++i) {
            tDialAddress entry = partyB(phones[i], ServiceLabel(kind.Mark, i, phones[i]),
                                        ServiceLabel(kind.Mark, i, DestPhones));
            entry.SetServicePhone(true);
            list.Add(entry);
        }
    }
    return list;
}

}  // namespace vx
