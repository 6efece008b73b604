/*
 * Fills the value areas of the host's templates and builds their help text. Every typed Store
 * helper goes through StoreValue, and tRMTBlank::GetFieldValue picks the helper by field name,
 * feeding it values from the blank's getters. An area's length slot holds its capacity when the
 * host hands it over and the written length afterwards. tRMTBlankClass builds its help from
 * FieldHelpLine and AppendHelp and gives its kind's type code.
 */
#include "blank/template_fields.h"

#include <algorithm>
#include <cstring>

#include "blank/blank_class.h"
#include "blank/rmt_blank.h"
#include "platform/cp1251.h"
#include "platform/datetime.h"
#include "vexorin/messages.h"

namespace vx {

void StoreValue(std::span<uint8_t> area, uint8_t kind, const void* data, std::size_t length) {
    // An area too short for the kind and the length slot is left completely untouched, so not even
    // the kind is written.
    if (area.size() < offsetof(tFieldValue, Data)) return;  // not even room for kind and length
    area[offsetof(tFieldValue, Kind)] = kind;
    uint16_t capacity;
    // The length slot is read as the capacity before it is overwritten; memcpy is used because the
    // area may sit at any address.
    std::memcpy(&capacity, &area[offsetof(tFieldValue, Length)], sizeof capacity);
    // The room is the smaller of the stated capacity and the bytes past Data, so a capacity of 300
    // in an area with 100 bytes past Data allows 100.
    std::size_t room = std::min<std::size_t>(capacity, area.size() - offsetof(tFieldValue, Data));
    // A null pointer writes no data whatever length is given; StoreNoValue depends on this.
    std::size_t n = data == nullptr ? 0 : std::min(length, room);
    if (n > 0) std::memcpy(&area[offsetof(tFieldValue, Data)], data, n);
    auto written = static_cast<uint16_t>(n);
    // The length slot now holds the bytes written, so a second store into the same area sees that
    // number as its capacity.
    std::memcpy(&area[offsetof(tFieldValue, Length)], &written, sizeof written);
}

void StoreText(std::span<uint8_t> area, std::string_view text) {
    StoreValue(area, kValueText, text.data(), text.size());
}
void StoreInt(std::span<uint8_t> area, int32_t value) { StoreValue(area, kValueInt, &value, sizeof value); }
void StoreMoney(std::span<uint8_t> area, int64_t value) { StoreValue(area, kValueMoney, &value, sizeof value); }
void StoreDateTime(std::span<uint8_t> area, double value) {
    StoreValue(area, kValueDateTime, &value, sizeof value);
}
void StoreNoValue(std::span<uint8_t> area) { StoreValue(area, kValueText, nullptr, 0); }

std::string FieldHelpLine(std::string_view name, std::string_view description) {
    std::string line = "%";
    line += name;
    // Pads to 13 characters with the "%" included and never cuts: "%NOW" gets 9 blanks,
    // "%LASTOPER" gets 4, and a longer name runs straight into its description.
    line.resize(std::max<std::size_t>(line.size(), 13), ' ');
    line += description;
    return line;
}

void AppendHelp(std::string& help, std::string_view lines) {
    // The separator goes only between parts, so an empty help text gets no leading CR LF.
    if (!help.empty()) help += "\r\n";
    help += lines;
}

std::string StatusText(int32_t status) {
    switch (status) {
        case kStatusArchived: return std::string("Архивирован"_cp);
        case kStatusAnnulled: return std::string("Аннулирован"_cp);
        case kStatusPostponed: return std::string("Отложен"_cp);
        case kStatusInService: return std::string("На обслуживании"_cp);
        default: return {};
    }
}

// The argument is ignored, and the list holds only the base fields.
std::string tRMTBlankClass::GetFieldHelp(int32_t) const {
    static const std::pair<std::string_view, std::string_view> kLines[] = {
        {"NORDER", "Номер заказа"_cp},
        {"PAYMTYPE", "Тип бланка"_cp},
        {"NOW", "Текущие дата и время"_cp},
        {"ORDERTIME", "Время создания бланка"_cp},
        {"PROCTIME", "Заказанное время разговора"_cp},
        {"CLOSETIME", "Время закрытия бланка"_cp},
        {"STATUS", "Статус заказа"_cp},
        {"CUROPER", "ID оператора, работающего с бланком"_cp},
        {"FIRSTOPER", "ID оператора, создавшего бланк"_cp},
        {"LASTOPER", "ID последнего оператора, работавшего с бланком"_cp},
        {"HISTORY", "История исполнения заказа"_cp},
    };
    std::string help;
    for (const auto& [name, description] : kLines) AppendHelp(help, FieldHelpLine(name, description));
    return help;
}

bool tRMTBlankClass::GetTypeCodes(int32_t* codes, int32_t& count) const {
    bool fits = codes != nullptr && count >= 1;
    // The single code is 1000 plus 100 times the kind id, so kind 3 gives 1300; count is set to 1
    // even when there is no room, which tells the caller how many codes it needs.
    if (fits) codes[0] = 1000 + 100 * GetKindId();
    count = 1;
    return fits;
}

// A kind offering more fields handles its own names in its override and passes the other names
// here; the first argument, the format and the text are not used.
void tRMTBlank::GetFieldValue(int32_t, std::string_view name, std::string_view, std::span<uint8_t> area,
                              std::string&) {
    // Names are compared after UpperCase against the upper-case names below.
    const std::string field = UpperCase(name);
    // A time of 0 or less counts as unset and is stored as no value.
    auto storeTimeIfSet = [&](TDateTime t) {
        if (t > 0)
            StoreDateTime(area, t);
        else
            StoreNoValue(area);
    };
    // An int below 0 counts as unset, while 0 is a valid value.
    auto storeIntIfSet = [&](int32_t v) {
        if (v >= 0)
            StoreInt(area, v);
        else
            StoreNoValue(area);
    };
    // NORDER and NOW always store a value; the other names go through the two lambdas or
    // StatusText.
    if (field == "NORDER")
        StoreInt(area, GetOrderNumber());
    else if (field == "PAYMTYPE")
        StoreText(area, Class().GetKindName());
    else if (field == "NOW")
        StoreDateTime(area, Now());
    else if (field == "ORDERTIME")
        storeTimeIfSet(GetCreationTime());
    else if (field == "PROCTIME")
        storeTimeIfSet(GetOrderedTime());
    else if (field == "CLOSETIME")
        storeTimeIfSet(GetCloseTime());
    else if (field == "ZAKDUR")
        storeIntIfSet(GetOrderedDuration());
    else if (field == "STATUS")
        StoreText(area, StatusText(GetStatus()));
    else if (field == "CUROPER")
        storeIntIfSet(GetCurrentOperator());
    else if (field == "FIRSTOPER")
        storeIntIfSet(GetFirstOperator());
    else if (field == "LASTOPER")
        storeIntIfSet(GetLastOperator());
    // HISTORY and unknown names: the area stays as the host sent it.
}

}  // namespace vx
