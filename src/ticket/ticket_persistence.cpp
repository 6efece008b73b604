// The ticket blank's text form (the keys it adds to the order's), its
// template fields and the help text that lists them.
#include <cmath>

#include "blank/conversions.h"
#include "blank/saved_text.h"
#include "blank/template_fields.h"
#include "platform/cp1251.h"
#include "platform/string_list.h"
#include "platform/text_util.h"
#include "ticket/ticket_mtf.h"

namespace vx {

namespace {

// Keys the ticket adds to the order's text form; they sit beside the order's own keys in one list,
// so they must not clash with any of them.
constexpr std::string_view kKeyTicketNumber = "99.1";
constexpr std::string_view kKeySaleDate = "99.2";  // "YYYYMMDDHHNNSS"
constexpr std::string_view kKeySalePlace = "99.3";

// Fallbacks when a key is missing or unreadable: a number of -1 is the same "no ticket" value that
// tTicketData and the blank start with.
constexpr int32_t kReadTicketNumber = -1;
constexpr TDateTime kReadSaleDate = 0;

// Template field names; a requested name is upper-cased before the compare, so "nticket" also
// matches.
constexpr std::string_view kFieldTicketNumber = "NTICKET";
constexpr std::string_view kFieldSalePlace = "SALEPLACE";
constexpr std::string_view kFieldSaleDate = "SALEDATE";

}  // namespace

// The order's keys go in first and the ticket's three after them, all in one list turned into
// text.
std::string tTicketMTF::SaveToText() {
    StringList text;
    SaveOrderKeys(text);
    text.SetValue(kKeyTicketNumber, IntToStr(TicketNumber));
    text.SetValue(kKeySaleDate, DateTimeToStamp(SaleDate));
    text.SetValue(kKeySalePlace, SalePlace);
    return SavedText(text);
}

// A missing or malformed number gives -1 and a bad stamp gives 0; the place is cut to
// kSalePlaceMaxLength, just as SetTicket cuts it.
void tTicketMTF::LoadFromText(std::string_view text) {
    StringList list;
    list.SetText(text);
    LoadOrderKeys(list);
    TicketNumber = StrToIntDef(list.Value(kKeyTicketNumber), kReadTicketNumber);
    SaleDate = StampToDateTime(list.Value(kKeySaleDate), kReadSaleDate);
    SalePlace = list.Value(kKeySalePlace).substr(0, kSalePlaceMaxLength);
}

void tTicketMTF::GetFieldValue(int32_t arg, std::string_view name, std::string_view format,
                               std::span<uint8_t> area, std::string& text) {
    const std::string field = UpperCase(name);
    if (field == kFieldTicketNumber) {
        // A negative number, such as the -1 of an unread ticket, fills the field with empty text
        // rather than "-1".
        if (TicketNumber >= 0)
            StoreInt(area, TicketNumber);
        else
            StoreText(area, {});
    } else if (field == kFieldSalePlace) {
        StoreText(area, SalePlace);
    } else if (field == kFieldSaleDate) {
        // Only the day is kept: 45000.75 becomes 45000; a zero date gives empty text.
        const TDateTime day = std::trunc(SaleDate);
        if (day > 0)
            StoreDateTime(area, day);
        else
            StoreText(area, {});
    } else {
        tCustomMTF5::GetFieldValue(arg, name, format, area, text);
    }
}

// The order's help comes first, then the three ticket lines appended as one block.
std::string tTicketMTFClass::GetFieldHelp(int32_t value) const {
    std::string help = tCustomMTF5Class::GetFieldHelp(value);
    std::string own = OrderHelpLine(kFieldTicketNumber, "Номер талона"_cp);
    AppendHelp(own, OrderHelpLine(kFieldSalePlace, "Место продажи талона"_cp));
    AppendHelp(own, OrderHelpLine(kFieldSaleDate, "Дата продажи талона"_cp));
    AppendHelp(help, own);
    return help;
}

}  // namespace vx
