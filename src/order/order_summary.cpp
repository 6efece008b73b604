// Summary texts of the order blank: the journal line of an order stored as
// text, and the column and party texts of the host's order lists.
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frame/dial_address.h"
#include "frame/host_objects.h"
#include "frame/host_requests.h"
#include "blank/blank_history.h"
#include "blank/blank_keys.h"
#include "order/custom_mtf5.h"
#include "order/order_keys.h"
#include "order/order_categories.h"
#include "platform/cp1251.h"
#include "platform/format.h"
#include "platform/string_list.h"
#include "platform/text_util.h"

namespace vx {

namespace {

// The answer for a column or a text kind the order blank does not know.
const std::string kUnknownText(3, '\0');

// Maximal durations from this value up mean "no limit" and are not shown.
constexpr int32_t kUnlimitedDuration = 2147483645;

std::string FirstItem(std::string_view commaText) {
    std::vector<std::string> items = SplitCommaText(commaText);
    return items.empty() ? std::string() : std::move(items.front());
}

// Seconds as "m:ss".
std::string MinutesSeconds(int32_t seconds) { return Format("%d:%2.2d", {seconds / 60, seconds % 60}); }

// The category name when CategType names one (category 0 counts as none).
std::string CategoryOf(int32_t categType) { return categType > 0 ? CategoryName(categType) : std::string(); }

}  // namespace

// --- the journal line ----------------------------------------------------------------
//
// The journal asks for the line of every stored order it lists, so the line
// of a stored text is read straight from the few lines of the text it needs,
// without making and loading a whole temporary blank (which costs several
// times more: every key, the history, the lists and the tariff session of a
// blank). The values read are those the blank's loading gives the same
// fields, and the line is built by the same function as a blank's own. A
// text the loading refuses (an hour line of its history that makes no valid
// date and hour, judged by the history's own ReadHourLine) has no line.

namespace {

// What the journal line is made of.
struct tSummaryData {
    int32_t Status = kStatusInService;
    int32_t CategType = 0;
    std::string_view TalkNumberA, TalkNumberB;
    std::string_view LocPhones;
    std::string_view DestPlace, DestCode, DestPhones;
    std::string_view PriorService;
};

// The line of an order; `prefix` gives the host's long-distance prefix (asked
// only when a talk number of party B may begin with it).
template <class Prefix>
std::string SummaryText(const tSummaryData& d, std::string_view kindName, Prefix prefix) {
    const bool closed = d.Status == kStatusArchived || d.Status == kStatusAnnulled;
    const std::string a = closed && !d.TalkNumberA.empty() ? std::string(d.TalkNumberA) : FirstItem(d.LocPhones);
    std::string b;
    if (closed && !d.TalkNumberB.empty()) {
        b = d.TalkNumberB;
        if (!d.DestCode.empty()) {
            const std::string full = prefix() + std::string(d.DestCode);
            if (d.TalkNumberB.starts_with(full))
                b = Format("%s (%s)", {d.DestPlace, d.TalkNumberB.substr(full.size())});
        }
    } else {
        b = Format("%s (%s)", {d.DestPlace, FirstItem(d.DestPhones)});
    }
    const std::string head = Format("%-8s -> %s", {a, b});
    const std::string category = CategoryOf(d.CategType);
    if (!category.empty()) return Format("%-40s |%s-%s", {head, kindName, category});
    if (!d.PriorService.empty()) return Format("%-40s |%s-%s", {head, kindName, d.PriorService});
    return Format("%-40s |%s", {head, kindName});
}

// The keys of the text form the journal line needs: the base blank's status,
// the order's category, parties, talk numbers and prior service (with its
// older name, read when "61" is absent). They are the keys the blanks save
// these fields under; the tests hold this reading to a loaded blank's line.
// Names compare without regard to case; the first line of a name counts, as
// in the blank's loading.
enum tSummaryKey { kSumStatus, kSumCateg, kSumPlace, kSumCode, kSumPhones, kSumLocPhones,
                   kSumTalkA, kSumTalkB, kSumPrior, kSumPriorOld, kSumHistoryCount, kSummaryKeys };
constexpr std::string_view kSummaryKeyNames[kSummaryKeys] = {
    kKeyStatus, kKeyCategType, kKeyDestPlace, kKeyDestCode, kKeyDestPhones, kKeyLocPhones,
    kKeyTalkNumberA, kKeyTalkNumberB, kKeyPriorService, kKeyPriorServiceOld, kKeyHistoryCount};

// A line of the stored history ("H." and its index in decimal without
// leading zeros, the spelling loading looks for) and its value.
struct tHistoryLine {
    int32_t Index;
    std::string_view Value;
};

// The values of the summary keys and the history lines of a stored text
// (lines end at CR LF, CR or LF; a name is what precedes the first "=");
// views into `text`.
struct tStoredValues {
    std::string_view Value[kSummaryKeys];
    bool Found[kSummaryKeys] = {};
    std::vector<tHistoryLine> History;  // in the order of the text
};

// The index of a history line's name, when it is one.
std::optional<int32_t> HistoryIndex(std::string_view name) {
    if (name.size() <= kKeyHistoryLine.size() || !SameText(name.substr(0, kKeyHistoryLine.size()), kKeyHistoryLine))
        return std::nullopt;
    const std::string_view digits = name.substr(kKeyHistoryLine.size());
    if (digits.size() > 1 && digits[0] == '0') return std::nullopt;
    if (digits.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    return ParseInt32(digits);
}

void ReadStoredValues(std::string_view text, tStoredValues& out) {
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t end = i;
        while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
        const std::string_view line = text.substr(i, end - i);
        i = end + 1;
        if (end < text.size() && text[end] == '\r' && i < text.size() && text[i] == '\n') ++i;
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        const std::string_view name = line.substr(0, eq);
        if (const auto index = HistoryIndex(name)) {
            out.History.push_back({*index, line.substr(eq + 1)});
            continue;
        }
        for (int k = 0; k < kSummaryKeys; ++k) {
            if (!out.Found[k] && SameText(name, kSummaryKeyNames[k])) {
                out.Found[k] = true;
                out.Value[k] = line.substr(eq + 1);
                break;
            }
        }
    }
}

// Whether loading the text would fail: its history, read as loading reads
// it (the lines "H.0" up to "H.Count" - 1, the first line of each index),
// holds an hour line whose numbers make no valid date and hour.
bool HistoryRefused(tStoredValues& v) {
    const int32_t count = StrToIntDef(v.Value[kSumHistoryCount], 0);
    if (count <= 0 || v.History.empty()) return false;
    std::stable_sort(v.History.begin(), v.History.end(),
                     [](const tHistoryLine& a, const tHistoryLine& b) { return a.Index < b.Index; });
    int32_t previous = -1;
    for (const tHistoryLine& line : v.History) {
        if (line.Index >= count) break;
        if (line.Index == previous) continue;  // a later line of the same name
        previous = line.Index;
        TDateTime hour = 0;
        if (ReadHourLine(line.Value, hour) == tHourLine::Invalid) return true;
    }
    return false;
}

// The journal's data of a stored text; none when loading the text fails.
std::optional<tSummaryData> SummaryOfStoredText(std::string_view text) {
    tStoredValues v;
    ReadStoredValues(text, v);
    if (HistoryRefused(v)) return std::nullopt;
    tSummaryData d;
    // Numbers read as the blank's loading reads them: a missing or
    // malformed status is in service, a missing category 0.
    d.Status = StrToIntDef(v.Value[kSumStatus], kStatusInService);
    d.CategType = StrToIntDef(v.Value[kSumCateg], 0);
    d.DestPlace = v.Value[kSumPlace];
    d.DestCode = v.Value[kSumCode];
    d.DestPhones = v.Value[kSumPhones];
    d.LocPhones = v.Value[kSumLocPhones];
    d.TalkNumberA = v.Value[kSumTalkA];
    d.TalkNumberB = v.Value[kSumTalkB];
    d.PriorService = v.Found[kSumPrior] ? v.Value[kSumPrior] : v.Value[kSumPriorOld];
    return d;
}

}  // namespace

std::string tCustomMTF5::SummaryLine() {
    const std::string talkA = GetTalkNumberA(), talkB = GetTalkNumberB(), loc = GetLocPhones(),
                      place = GetDestPlace(), code = GetDestCode(), phones = GetDestPhones();
    tSummaryData d;
    d.Status = GetStatus();
    d.CategType = GetCategType();
    d.TalkNumberA = talkA;
    d.TalkNumberB = talkB;
    d.LocPhones = loc;
    d.DestPlace = place;
    d.DestCode = code;
    d.DestPhones = phones;
    d.PriorService = PriorService;
    return SummaryText(d, Class().GetKindName(), [this] { return LongDistancePrefix(); });
}

std::string tCustomMTF5Class::DescribeData(std::string_view data) const {
    if (data.empty()) return {};
    try {
        // A text the blank's loading refuses has no line.
        const std::optional<tSummaryData> d = SummaryOfStoredText(data);
        if (!d) return {};
        // The prefix as the blank's LongDistancePrefix asks for it.
        return SummaryText(*d, GetKindName(),
                           [] { return req::GetHostSettingText(req::kSettingLongDistancePrefix); });
    } catch (...) {
        return {};
    }
}

// --- texts of the host's order lists -----------------------------------------------

std::string tCustomMTF5::GetColumnText(int32_t index) {
    switch (index) {
        case 0: return Class().GetKindName();
        case 1: {
            std::string category = CategoryOf(GetCategType());
            if (!category.empty()) return category;
            // The top service of the service list (the notes, then the
            // services), each list read where it is, without joining them:
            // the host asks this for every order it lists. Of equal
            // priorities the first counts, so the services' top wins only
            // with a higher one.
            int32_t notesPriority = 0, servicesPriority = 0, flags = 0;
            std::string notesTop, servicesTop;
            TopService(SLNotes, notesPriority, notesTop, flags);
            TopService(OrderedServices, servicesPriority, servicesTop, flags);
            return servicesPriority > notesPriority ? servicesTop : notesTop;
        }
        default: return kUnknownText;
    }
}

std::string tCustomMTF5::GetPartyText(char letter, int32_t kind) {
    switch (kind) {
        case 0:
            if (letter == kPartyA) {
                if (GetCall(kPartyA) == nullptr) return {};
                std::string text;
                const int32_t ordered = GetOrderedDuration();
                if (ordered > 0) text = MinutesSeconds(ordered) + "/";
                const int32_t maximal = CalcMaxDuration();
                if (maximal >= 0 && maximal < kUnlimitedDuration) text += MinutesSeconds(maximal);
                return text;
            }
            if (letter == kPartyB) {
                const std::string code = GetDestCode();
                return (code.empty() ? std::string() : "(" + code + ") ") + GetDestPlace();
            }
            return {};
        case 1:
            if (letter == kPartyA) {
                std::string number = GetHostNumberA();
                tRMTCall* call = GetCall(kPartyA);
                if (call != nullptr && (number.empty() || !call->IsIncomingCall()))
                    if (const tDialAddress* entry = call->GetCallDialAddress()) number = entry->Number();
                return number;
            }
            if (letter == kPartyB) {
                tRMTCall* call = GetCall(kPartyB);
                if (call == nullptr) return {};
                const tDialAddress* entry = call->GetCallDialAddress();
                return entry != nullptr ? entry->ShownNumber() : std::string();
            }
            return {};
        case 2:
            if (letter == kPartyA) return GetLocName();
            if (letter == kPartyB) return GetDestName();
            return {};
        default: return kUnknownText;
    }
}

}  // namespace vx
