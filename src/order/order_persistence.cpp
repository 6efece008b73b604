// The order blank's text form: the keys it adds to the base blank's
// Name=Value lines, and the exchange of that text with the host.
#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "blank/blank_history.h"
#include "blank/conversions.h"
#include "blank/saved_text.h"
#include "order/custom_mtf5.h"
#include "order/order_keys.h"
#include "platform/string_list.h"
#include "platform/text_util.h"

namespace vx {

namespace {

// --- read defaults -------------------------------------------------------------------
constexpr int32_t kReadCategType = 0;
constexpr int32_t kReadInputZoneId = -1;
constexpr int32_t kReadAccountCurrId = -1;

// A list saved as a count and indexed lines (message, panel text, panel
// fields) writes no key for an empty line, so the text does not bound the
// count. Every line present is read, in its place; of the empty lines the
// count and the gaps between keys call for, at most this many are believed,
// so a junk count such as 2000000000 cannot make millions of empty lines.
constexpr int64_t kMaxEmptyLines = 8192;

constexpr std::string_view kLineEnd = "\r\n";

// Text fields saved trimmed, and only when that leaves something; read as stored.
using tTextField = std::string tCustomMTF5::*;
struct tTextKey {
    std::string_view Key;
    tTextField Field;
};
constexpr tTextKey kPartyTextKeys[] = {
    {kKeyDestPlace, &tCustomMTF5::DestPlace},   {kKeyDestCode, &tCustomMTF5::DestCode},
    {kKeyDestPhones, &tCustomMTF5::DestPhones}, {kKeyDestName, &tCustomMTF5::DestName},
    {kKeyDestAddress, &tCustomMTF5::DestAddress}, {kKeyLocPhones, &tCustomMTF5::LocPhones},
    {kKeyLocName, &tCustomMTF5::LocName},       {kKeySLNotes, &tCustomMTF5::SLNotes},
    {kKeyOrderedServices, &tCustomMTF5::OrderedServices},
};
constexpr tTextKey kTalkNumberKeys[] = {
    {kKeyTalkNumberA, &tCustomMTF5::TalkNumberA},
    {kKeyTalkNumberB, &tCustomMTF5::TalkNumberB},
};

// Money saved only when above 0.
struct tMoneyKey {
    std::string_view Key;
    tMoney tCustomMTF5::*Field;
};
constexpr tMoneyKey kMoneyKeys[] = {
    {kKeyFullSumm, &tCustomMTF5::FullSumm},
    {kKeySummA, &tCustomMTF5::SummA},
    {kKeySummB, &tCustomMTF5::SummB},
};

std::string IndexedKey(std::string_view prefix, std::size_t index) {
    std::string key(prefix);
    key += std::to_string(index);
    return key;
}

// Count and lines: "<count key>=n", then "<prefix>0" ... "<prefix>(n-1)".
// An empty line writes nothing.
void WriteLines(StringList& text, std::string_view countKey, std::string_view prefix,
                const std::vector<std::string>& lines) {
    text.SetValue(countKey, IntToStr(static_cast<int64_t>(lines.size())));
    for (std::size_t i = 0; i < lines.size(); ++i) text.SetValue(IndexedKey(prefix, i), lines[i]);
}

// The lines a count key announces; a line not in the text reads as empty.
std::vector<std::string> ReadLines(const StringList& text, std::string_view countKey,
                                   std::string_view prefix) {
    const int32_t count = StrToIntDef(text.Value(countKey), 0);
    if (count <= 0) return {};
    std::vector<std::string> lines;
    int64_t emptyBudget = kMaxEmptyLines;
    auto addEmpty = [&](int64_t wanted) {
        int64_t n = std::min(wanted, emptyBudget);
        emptyBudget -= n;
        lines.resize(lines.size() + static_cast<std::size_t>(n));
    };
    int64_t next = 0;
    for (auto& [index, value] : ReadIndexedKeys(text, prefix, count)) {
        addEmpty(index - next);
        lines.push_back(std::move(value));
        next = int64_t(index) + 1;
    }
    addEmpty(count - next);
    return lines;
}

// Lines joined, each followed by CR LF.
std::string JoinLines(const std::vector<std::string>& lines) {
    std::size_t size = 0;
    for (const std::string& line : lines) size += line.size() + kLineEnd.size();
    std::string out;
    out.reserve(size);
    for (const std::string& line : lines) out.append(line).append(kLineEnd);
    return out;
}

// The value of `key` when the text has a line of that name, else of `oldKey`.
std::string ValueOrOld(const StringList& text, std::string_view key, std::string_view oldKey) {
    return text.Value(text.IndexOfName(key) >= 0 ? key : oldKey);
}

}  // namespace

void tCustomMTF5::SaveOrderKeys(StringList& text) {
    SaveKeys(text);
    text.SetValue(kKeyCategType, IntToStr(CategType));
    for (const tTextKey& k : kPartyTextKeys) text.SetValue(k.Key, Trim(this->*k.Field));
    if (!Trim(Message).empty()) {
        StringList lines;
        lines.SetText(Message);
        WriteLines(text, kKeyMessageCount, kKeyMessageLine, lines.Strings());
    }
    for (const tTextKey& k : kTalkNumberKeys) text.SetValue(k.Key, Trim(this->*k.Field));
    if (TalkBegin != 0) text.SetValue(kKeyTalkBegin, DateTimeToStamp(TalkBegin));
    if (TalkEnd != 0) text.SetValue(kKeyTalkEnd, DateTimeToStamp(TalkEnd));
    if (TalkDuration > 0) text.SetValue(kKeyTalkDuration, IntToStr(TalkDuration));
    for (const tMoneyKey& k : kMoneyKeys)
        if (this->*k.Field > 0) text.SetValue(k.Key, MoneyToText(this->*k.Field));
    text.SetValue(kKeyInputZoneId, IntToStr(GetInputZoneId()));
    if (!InputZoneName.empty()) text.SetValue(kKeyInputZoneName, GetInputZoneName());
    text.SetValue(kKeyPlaceInfo, IntToStr(PlaceInfo));
    text.SetValue(kKeyAccountBound, AccountBound != 0 ? "1" : "0");
    text.SetValue(kKeyAccountCurrId, IntToStr(AccountCurrId));
    text.SetValue(kKeyAccountCurrName, GetAccountCurrName());
    if (!PanelFields->Empty())
        WriteLines(text, kKeyPanelFieldsCount, kKeyPanelFieldLine, PanelFields->Strings());
    text.SetValue(kKeyPriorService, PriorService);
    text.SetValue(kKeyPriorServValue, IntToStr(PriorServValue));
    text.SetValue(kKeyServFlagsValue, IntToStr(ServFlagsValue));
}

void tCustomMTF5::LoadOrderKeys(const StringList& text) {
    LoadKeys(text);
    // Fields are assigned directly: no setter and none of its effects runs.
    CategType = StrToIntDef(text.Value(kKeyCategType), kReadCategType);
    for (const tTextKey& k : kPartyTextKeys) this->*k.Field = text.Value(k.Key);
    Message = JoinLines(ReadLines(text, kKeyMessageCount, kKeyMessageLine));
    for (const tTextKey& k : kTalkNumberKeys) this->*k.Field = text.Value(k.Key);
    TalkBegin = StampToDateTime(text.Value(kKeyTalkBegin), 0);
    TalkEnd = StampToDateTime(text.Value(kKeyTalkEnd), 0);
    TalkDuration = StrToIntDef(text.Value(kKeyTalkDuration), 0);
    for (const tMoneyKey& k : kMoneyKeys) this->*k.Field = TextToMoney(text.Value(k.Key), 0);
    InputZoneId = StrToIntDef(text.Value(kKeyInputZoneId), kReadInputZoneId);
    InputZoneName = text.Value(kKeyInputZoneName);
    PlaceInfo = StrToIntDef(text.Value(kKeyPlaceInfo), 0);
    AccountBound = StrToIntDef(text.Value(kKeyAccountBound), 0) != 0 ? 1 : 0;
    AccountCurrId = StrToIntDef(text.Value(kKeyAccountCurrId), kReadAccountCurrId);
    AccountCurrName = Trim(text.Value(kKeyAccountCurrName));
    PanelText = JoinLines(ReadLines(text, kKeyPanelTextCount, kKeyPanelTextLine));
    PanelFields->Clear();
    for (const std::string& entry : ReadLines(text, kKeyPanelFieldsCount, kKeyPanelFieldLine))
        PanelFields->Add(entry);
    PriorService = ValueOrOld(text, kKeyPriorService, kKeyPriorServiceOld);
    PriorServValue = StrToIntDef(ValueOrOld(text, kKeyPriorServValue, kKeyPriorServValueOld), 0);
    ServFlagsValue = StrToIntDef(ValueOrOld(text, kKeyServFlagsValue, kKeyServFlagsValueOld), 0);
}

std::string tCustomMTF5::SaveToText() {
    StringList text;
    SaveOrderKeys(text);
    return SavedText(text);
}

void tCustomMTF5::LoadFromText(std::string_view text) {
    StringList list;
    list.SetText(text);
    LoadOrderKeys(list);
}

bool tCustomMTF5::SaveToBuffer(char* buffer, int32_t& length, int32_t& code) {
    code = 0;
    const std::string text = SaveToText();
    const bool fits = buffer != nullptr && length >= 0 && text.size() <= static_cast<std::size_t>(length);
    constexpr auto kMaxLength = static_cast<std::size_t>(std::numeric_limits<int32_t>::max());
    length = static_cast<int32_t>(std::min(text.size(), kMaxLength));
    if (!fits) return false;
    if (!text.empty()) std::memcpy(buffer, text.data(), text.size());
    return true;
}

bool tCustomMTF5::LoadFromBuffer(const char* data, int32_t length, int32_t& code) {
    code = 0;
    if (data != nullptr && length > 0) LoadFromText(std::string_view(data, static_cast<std::size_t>(length)));
    return true;
}

}  // namespace vx
