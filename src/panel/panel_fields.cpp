/*
 * Fills the account panel's template. FindPlaceholder finds the next "%" placeholder,
 * RenderPanelText copies the text around each one and asks a field function for its value, and
 * PanelFieldValue is such a function over a tPanelFieldSource. Names are upper-cased with the
 * CP1251 rules before matching, so "%account_summ" and "%Account_Summ" give the same value. A
 * format that does not fit its arguments throws, and RenderPanelText turns that into empty text.
 */
#include "panel/panel_fields.h"

#include "blank/conversions.h"
#include "platform/cp1251.h"
#include "platform/format.h"

namespace vx {

namespace {

constexpr std::string_view kNoLastService = "---";
// A last service this many days old or older is not shown.
constexpr double kLastServiceMaxAgeDays = 3650;
// Money is held in ten-thousandths of a unit, so 12345 passed to a template format is the float
// 1.2345.
constexpr double kMoneyUnit = 10000.0;
// Two literals: the question marks and "(" in one would form a trigraph.
constexpr std::string_view kUnknownAccountType = "???" "(%2d)";

bool IsLatinLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsNameChar(char c) { return IsLatinLetter(c) || (c >= '0' && c <= '9') || c == '_'; }

std::string_view OrDefault(std::string_view format, std::string_view def) {
    return format.empty() ? def : format;
}

// Money by the template's own float format, or, by default, as every amount
// is shown to the operator (two decimals rounded from the integer).
std::string Money(int64_t money, std::string_view format) {
    if (format.empty()) return MoneyToShownText(money);
    return FormatFloat(format, static_cast<double>(money) / kMoneyUnit);
}

std::string AccountStatus(uint8_t state, std::string_view format) {
    switch (state) {
        case 2: return Format(OrDefault(format, "%s"), {"АКТИВЕН"_cp});
        case 1: return Format(OrDefault(format, "%s"), {"ПРОСМОТР"_cp});
        default: return {};
    }
}

std::string AccountType(int32_t type, std::string_view format) {
    switch (type) {
        case tar::account::kTypeDebit: return Format(OrDefault(format, "%s"), {"ДЕБЕТ"_cp});
        case tar::account::kTypeCredit: return Format(OrDefault(format, "%s"), {"КРЕДИТ"_cp});
        case tar::account::kTypeUnlimited: return Format(OrDefault(format, "%s"), {"БЕЗЛИМИТ"_cp});
        default: return Format(kUnknownAccountType, {type});
    }
}

std::string LastServiceType(int32_t type, std::string_view format) {
    switch (type) {
        case tar::account::kLastServiceAutomatic:
            return Format(OrDefault(format, "%1:s"), {"автоматика"_cp, "автоматике"_cp, type});
        case tar::account::kLastServiceByOrder:
            return Format(OrDefault(format, "%1:s"), {"заказа"_cp, "заказу"_cp, type});
        default: return Format("тип услуги №%d"_cp, {type});
    }
}

bool ShowsLastService(const tAccountRecord& account, TDateTime now) {
    // The age is counted in days, as TDateTime differences are: a service 3649.9 days old is
    // shown, and one 3650.0 days old is not.
    return account.HasLastService && now - account.LastServiceTime < kLastServiceMaxAgeDays;
}

}  // namespace

int32_t FindPlaceholder(std::string_view text, std::string& name, std::string& format,
                        int32_t& length) {
    name.clear();
    format.clear();
    length = 0;
    const std::size_t percent = text.find('%');
    if (percent == std::string_view::npos) return 0;
    std::size_t end = percent + 1;
    // Only a Latin letter right after "%" starts a name. In "50%" or "%5" the "%" is bare, its
    // length is 0, and only the "%" itself is consumed.
    if (end < text.size() && IsLatinLetter(text[end])) {
        while (end < text.size() && IsNameChar(text[end])) ++end;
        name.assign(text.substr(percent + 1, end - percent - 1));
        if (end < text.size() && text[end] == '[') {
            const std::size_t close = text.find(']', end + 1);
            const std::size_t stop = close == std::string_view::npos ? text.size() : close;
            format.assign(text.substr(end + 1, stop - end - 1));
            end = close == std::string_view::npos ? text.size() : close + 1;
        }
    }
    // For "a%Account_Summ[0.00]b" the "%" is at 1, the name ends at 14 and "]" is at 19, so end is
    // 20, the length is 18 and the result is 2.
    length = static_cast<int32_t>(end - percent - 1);
    return static_cast<int32_t>(percent + 1);
}

std::string PanelFieldValue(const tPanelFieldSource& source, std::string_view name,
                            std::string_view format) {
    const std::string key = UpperCase(name);
    if (key == "ACCOUNT_STATUS") return AccountStatus(source.AccountState, format);
    if (key == "ACCOUNT_CURRENCY")
        return Format(OrDefault(format, "%s"), {source.AccountCurrName, source.AccountCurrId});

    // ACCOUNT_STATUS and ACCOUNT_CURRENCY are answered above this check, so they give text without
    // account data; every other name gives nothing from here on.
    if (!source.Account) return {};
    const tAccountRecord& account = *source.Account;
    if (key == "ACCOUNT_TYPE") return AccountType(account.AccountType, format);
    if (key == "ACCOUNT_SUMM")
        return Money(account.Balance, format);

    const bool lastTime = key == "LASTSERV_TIME";
    const bool lastType = key == "LASTSERV_TYPE";
    const bool lastPay = key == "LASTSERV_PAY";
    const bool lastCurr = key == "LASTSERV_CURR";
    if (!(lastTime || lastType || lastPay || lastCurr)) return {};
    if (!ShowsLastService(account, source.CurrentTime)) return std::string(kNoLastService);
    if (lastTime)
        return FormatDateTime(OrDefault(format, "DD.MM.YYYY в HH:NN"_cp), account.LastServiceTime);
    if (lastType) return LastServiceType(account.LastServiceType, format);
    if (lastPay) return Money(account.LastServiceCost, format);
    // With no CurrencyName function the name is empty, and only the id is left for the format.
    const std::string currency =
        source.CurrencyName ? source.CurrencyName(account.LastServiceCurrency) : std::string();
    return Format(OrDefault(format, "%s"), {currency, account.LastServiceCurrency});
}

tPanelRendering RenderPanelText(std::string_view templateText, const PanelFieldFunction& field) {
    tPanelRendering out;
    std::string_view rest = templateText;
    std::string name;
    std::string format;
    int32_t length = 0;
    // A result of 0 means no "%" is left and ends the loop. Each pass consumes at least the "%",
    // so the loop always ends.
    while (const int32_t pos = FindPlaceholder(rest, name, format, length)) {
        std::string value;
        try {
            // A bare "%" still calls the field function, with an empty name. Its value goes into
            // the text but is not recorded in Fields.
            if (field) value = field(name, format);
        } catch (...) {
            value.clear();
        }
        // pos is 1-based, so pos - 1 characters come before the "%". In the example above "a" is
        // copied and 2 + 18 = 20 characters are dropped, leaving "b".
        out.Text.append(rest.substr(0, static_cast<std::size_t>(pos) - 1));
        out.Text += value;
        if (!name.empty()) out.Fields.SetValue(name, value);
        rest.remove_prefix(static_cast<std::size_t>(pos) + static_cast<std::size_t>(length));
    }
    out.Text.append(rest);
    return out;
}

}  // namespace vx
