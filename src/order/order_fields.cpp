// Template fields of the order blank: the typed values the host's print and
// journal templates ask for by name, and the help text that lists them.
#include <algorithm>
#include <string>
#include <string_view>

#include "blank/template_fields.h"
#include "order/custom_mtf5.h"
#include "platform/cp1251.h"
#include "platform/format.h"

namespace vx {

namespace {

// Width of "%" and the name in a help line of the order fields.
constexpr std::size_t kOrderHelpNameWidth = 15;

// Text fields and the getter that gives each.
using tTextGetter = std::string (tCustomMTF5::*)();
struct tTextField {
    std::string_view Name;
    tTextGetter Get;
};
constexpr tTextField kTextFields[] = {
    {"DESTPLACE", &tCustomMTF5::GetDestPlace},
    {"DESTCODE", &tCustomMTF5::GetDestCode},
    {"DESTPHONES", &tCustomMTF5::GetDestPhones},
    {"DESTNAME", &tCustomMTF5::GetDestName},
    {"DESTADDRESS", &tCustomMTF5::GetDestAddress},
    {"INPUTZONE", &tCustomMTF5::GetInputZoneName},
    {"CNCTTOPHONES", &tCustomMTF5::GetLocPhones},
    {"CNCTTONAME", &tCustomMTF5::GetLocName},
    {"SERVICES", &tCustomMTF5::GetOrderedServices},
    {"SERVNOTES", &tCustomMTF5::GetSLNotes},
    {"MESSAGE", &tCustomMTF5::GetMessage},
    {"SHORTTALKINFO", &tCustomMTF5::ShortTalkInfo},
    {"ACCOUNTCURR", &tCustomMTF5::GetAccountCurrName},
};
constexpr std::string_view kFieldAllSumm = "ALLSUMM";

// The talk line: first a date-time pattern applied to the talk's begin (the
// quoted parts are copied), then the result is a format for the talk's
// minutes and seconds.
constexpr std::string_view kShortTalkPattern = "\"Разговор %4d:%2.2dс. \"DD\".\"MM\".\"YYYY HH\":\"NN"_cp;

}  // namespace

void tCustomMTF5::GetFieldValue(int32_t arg, std::string_view name, std::string_view format,
                                std::span<uint8_t> area, std::string& text) {
    const std::string field = UpperCase(name);
    for (const tTextField& f : kTextFields) {
        if (field == f.Name) {
            StoreText(area, (this->*f.Get)());
            return;
        }
    }
    if (field == kFieldAllSumm) {
        const tMoney summ = GetFullSumm();
        if (summ >= 0)
            StoreMoney(area, summ);
        else
            StoreNoValue(area);
        return;
    }
    tRMTBlank::GetFieldValue(arg, name, format, area, text);
}

std::string tCustomMTF5::ShortTalkInfo() {
    const int32_t duration = GetTalkDuration();
    if (duration < 1) return {};
    return Format(FormatDateTime(kShortTalkPattern, GetTalkBegin()), {duration / 60, duration % 60});
}

std::string tCustomMTF5Class::OrderHelpLine(std::string_view name, std::string_view description) {
    std::string line = "%";
    line += name;
    line.resize(std::max(line.size(), kOrderHelpNameWidth), ' ');
    line += description;
    return line;
}

std::string tCustomMTF5Class::GetFieldHelp(int32_t value) const {
    static const std::pair<std::string_view, std::string_view> kLines[] = {
        {"DESTPLACE", "Название вызываемого пункта"_cp},
        {"DESTCODE", "Код вызываемого пункта"_cp},
        {"DESTPHONES", "Телефоны в вызываемом пункте"_cp},
        {"DESTNAME", "Фамилия вызываемого абонента"_cp},
        {"DESTADDRESS", "Адрес вызываемого абонента"_cp},
        {"INPUTZONE", "Название входной зоны"_cp},
        {"CNCTTOPHONES", "Телефоны вызывающего абонента"_cp},
        {"CNCTTONAME", "Фамилия вызывающего абонента"_cp},
        {"ZAKDUR", "Заказанная продолжительность разговора (сек.)"_cp},
        {"SERVICES", "Список заказанных услуг"_cp},
        {"SERVNOTES", "Список выставленных служебных отметок"_cp},
        {"MESSAGE", "Текстовое сообщение"_cp},
        {"SHORTTALKINFO", "Краткая информация о состоявшемся разговоре"_cp},
        {"ALLSUMM", "Стоимость заказа"_cp},
        {"ACCOUNTCURR", "Наименование валюты лицевого счета"_cp},
    };
    std::string help = tRMTBlankClass::GetFieldHelp(value);
    std::string own;
    for (const auto& [name, description] : kLines) AppendHelp(own, OrderHelpLine(name, description));
    AppendHelp(help, own);
    return help;
}

}  // namespace vx
