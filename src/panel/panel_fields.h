// Filling the account panel's template. A placeholder is "%" followed by a
// Latin letter and more Latin letters, digits and "_" (its name), optionally
// followed at once by "[" format "]". A "%" without a letter after it is a
// placeholder with no name, which renders as nothing.
//
// Names ignore letter case; an empty format stands for the name's default:
//   ACCOUNT_STATUS   "%s"    "АКТИВЕН" (state 2), "ПРОСМОТР" (state 1), empty (0)
//   ACCOUNT_TYPE     "%s"    "ДЕБЕТ", "КРЕДИТ", "БЕЗЛИМИТ"; other types "???(%2d)"
//   ACCOUNT_SUMM     the balance in currency units: by default two decimals
//                    rounded from the integer (MoneyToShownText); a format
//                    given is a float format ("0.000")
//   ACCOUNT_CURRENCY "%s"    arguments: the account currency's name and id
//   LASTSERV_TIME    "DD.MM.YYYY в HH:NN"  (a date-time format)
//   LASTSERV_TYPE    "%1:s"  type 11: "автоматика", "автоматике", 11;
//                            type 12: "заказа", "заказу", 12;
//                            others "тип услуги №%d"
//   LASTSERV_PAY     the last service's cost in currency units, as ACCOUNT_SUMM
//   LASTSERV_CURR    "%s"    arguments: the last service currency's name and id
// The LASTSERV values are "---" when the account has no last service or it is
// ten years old (3650 days) or older. Without account data only
// ACCOUNT_STATUS and ACCOUNT_CURRENCY give text. Other names give nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/datetime.h"
#include "platform/string_list.h"
#include "tariff/blank_tar_session.h"

namespace vx {

// The first placeholder of `text`: the 1-based position of its "%", or 0
// when there is none. `length` counts the characters after the "%" that the
// placeholder takes (name and bracketed format; 0 for a bare "%"). A format
// without its "]" runs to the end of the text.
int32_t FindPlaceholder(std::string_view text, std::string& name, std::string& format,
                        int32_t& length);

// What the panel's placeholders are filled from.
struct tPanelFieldSource {
    uint8_t AccountState = 0;               // 0 no account, 1 viewing, 2 active
    std::optional<tAccountRecord> Account;  // the session's account data, if any
    std::string AccountCurrName;            // the account currency's name and id
    int32_t AccountCurrId = 0;
    // The name of a currency id (empty when unknown): for the last service.
    std::function<std::string(int32_t)> CurrencyName;
    TDateTime CurrentTime = Now();
};

// The value of one placeholder by the table above. Throws FormatError when
// the format (text from a template) does not fit its arguments.
std::string PanelFieldValue(const tPanelFieldSource& source, std::string_view name,
                            std::string_view format);

// One rendering of a template: the text, and Name=Value lines of the
// placeholders that gave text (a later empty value of a name removes it).
struct tPanelRendering {
    std::string Text;
    StringList Fields;
};

// The value of a placeholder (name as written, format as written). Whatever
// it throws is taken as an empty value.
using PanelFieldFunction =
    std::function<std::string(const std::string& name, const std::string& format)>;

tPanelRendering RenderPanelText(std::string_view templateText, const PanelFieldFunction& field);

}  // namespace vx
