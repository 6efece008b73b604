/*
 * Reads the editable data file into a DataSet and answers the lookups the rest of the simulator
 * makes on it. ParseDataSet takes the UTF-8 text line by line. It converts each line to
 * Windows-1251, skips blanks and # comments, switches to the reader of a [section], and splits
 * every other line on |. It checks the field count and hands the fields to the current section's
 * reader. Parser holds the current line number, the column of its first character and its
 * converted text, so that every error it throws as DataError points at a line and column. The
 * lookups scan their lists in file order and return the first match.
 */
#include "data_set.h"

#include <functional>

#include "input_file.h"
#include "platform/cp1251.h"
#include "platform/string_list.h"
#include "platform/text_util.h"

namespace hostsim {

namespace {

// Each | starts a new field and every field is trimmed. "a | b |" gives three fields, the last of
// them empty, and a line with no bar gives one field. A | can't be written inside a field.
std::vector<std::string> SplitFields(std::string_view line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        std::size_t bar = line.find('|', start);
        fields.push_back(vx::Trim(line.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start)));
        if (bar == std::string_view::npos) return fields;
        start = bar + 1;
    }
}

class Parser {
public:
    // Keeps only a view of the source name, so that text must outlive the parser.
    Parser(std::string_view source) : source_(source) {}

    // A column of 0 falls back to lead_, the column of the line's first non-blank character.
    [[noreturn]] void Fail(const std::string& message, int column = 0) const {
        throw DataError(Located(source_, line_, column > 0 ? column : lead_, message));
    }
    // At the field of the line that holds this text.
    [[noreturn]] void FailAt(const std::string& field, const std::string& message) const {
        // Locates the first occurrence of the field in the line. If the same text also appears in
        // an earlier field, the error points at that earlier one. Because Windows-1251 uses one
        // byte per character, the byte offset is also the character count added to lead_. An empty
        // or unfound field points at the start of the line.
        std::size_t at = field.empty() ? std::string::npos : text_.find(field);
        Fail(message, at == std::string::npos ? 0 : lead_ + int(at));
    }

    // `raw` the line as written (UTF-8), `text` its Windows-1251 form without the blanks around it.
    void SetLine(int line, std::string_view raw, std::string text) {
        line_ = line;
        std::size_t first = raw.find_first_not_of(" \t");
        // lead_ equals Utf8Column of the first non-blank byte, or 1 when the line is all blanks.
        lead_ = 1 + (first == std::string_view::npos ? 0 : Utf8Column(raw, first) - 1);
        text_ = std::move(text);
    }

    int32_t Int(const std::string& field, const char* what) const {
        auto v = vx::ParseInt32(field);
        // The field is converted back to UTF-8 so the message shows what the user typed.
        if (!v) FailAt(field, std::string(what) + " is not a whole number: \"" + vx::Cp1251ToUtf8(field) + "\"");
        return *v;
    }

    // Empty fields include those padded in for columns the line left out, so optional numbers fall
    // back to def.
    int32_t IntOr(const std::string& field, int32_t def, const char* what) const {
        return field.empty() ? def : Int(field, what);
    }

    // An amount of the data set: 0 to kMaxDataAmount, so that what the
    // tariff adds up from them cannot overflow.
    Money Amount(const std::string& field, const char* what) const {
        // An empty amount counts as 0. A filled one must parse and lie in 0 to kMaxDataAmount,
        // with each failure reported under its own message.
        if (field.empty()) return 0;
        auto v = ParseMoney(field);
        if (!v) FailAt(field, std::string(what) + " is not an amount like 12.50: \"" + vx::Cp1251ToUtf8(field) + "\"");
        if (*v < 0 || *v > kMaxDataAmount)
            FailAt(field, std::string(what) + " is not an amount from 0 to " + MoneyText(kMaxDataAmount) + ": \"" +
                 vx::Cp1251ToUtf8(field) + "\"");
        return *v;
    }

    vx::TDateTime Date(const std::string& field, const char* what) const {
        // DD.MM.YYYY
        vx::TDateTime t = 0;
        // Only the exact form DD.MM.YYYY is accepted: "1.5.2024" is rejected for its length.
        // TryEncodeDate rejects dates that do not exist, such as 31.02.2024, and both cases reach
        // the FailAt below, which never returns.
        if (field.size() == 10 && field[2] == '.' && field[5] == '.') {
            auto d = vx::ParseInt32(field.substr(0, 2));
            auto m = vx::ParseInt32(field.substr(3, 2));
            auto y = vx::ParseInt32(field.substr(6, 4));
            if (d && m && y && vx::TryEncodeDate(*y, *m, *d, t)) return t;
        }
        FailAt(field, std::string(what) + " is not a date like 01.05.2024: \"" + vx::Cp1251ToUtf8(field) + "\"");
    }

private:
    std::string_view source_;
    int line_ = 0;
    int lead_ = 1;      // the column of the line's first character
    std::string text_;  // the line in Windows-1251, without the blanks around it
};

}  // namespace

// A setting 111 that is present but empty yields an empty prefix, not "8".
std::string DataSet::Prefix() const {
    auto it = settings.find(111);
    return it != settings.end() ? it->second : std::string("8");
}

// Yields nothing both when the setting is missing and when its text is not a whole number.
std::optional<int32_t> DataSet::IntSetting(int32_t number) const {
    auto it = settings.find(number);
    if (it == settings.end()) return std::nullopt;
    return vx::ParseInt32(it->second);
}

std::optional<std::string> DataSet::TextSetting(int32_t number) const {
    auto it = settings.find(number);
    if (it == settings.end()) return std::nullopt;
    return it->second;
}

// Compares the code exactly, with no prefix removed. With duplicate codes, the first one in the
// file wins.
const Destination* DataSet::DestinationByCode(std::string_view code) const {
    for (const auto& d : destinations)
        if (d.code == code) return &d;
    return nullptr;
}

const ServiceRecord* DataSet::ServiceByName(std::string_view name) const {
    for (const auto& s : services)
        if (vx::SameText(s.name, name)) return &s;
    return nullptr;
}

const TicketRecord* DataSet::Ticket(int32_t number) const {
    for (const auto& t : tickets)
        if (t.number == number) return &t;
    return nullptr;
}

const Channel* DataSet::ChannelByNumber(int32_t number) const {
    for (const auto& c : channels)
        if (c.number == number) return &c;
    return nullptr;
}

// An unknown id and a currency with an empty name both give an empty string.
std::string DataSet::CurrencyName(int32_t id) const {
    for (const auto& c : currencies)
        if (c.id == id) return c.name;
    return {};
}

std::string DataSet::SalePlaceName(int32_t id) const {
    for (const auto& p : salePlaces)
        if (p.id == id) return p.name;
    return {};
}

// The lambdas in the section table capture data, p and this function's locals by reference, so
// they are only valid during this call.
DataSet ParseDataSet(std::string_view utf8, std::string_view source) {
    DataSet data;
    Parser p(source);
    std::string section;
    vx::StringList lines;
    lines.SetText(utf8);

    // Each section reads lines of "field | field | ..." with at least
    // `minFields` and at most `maxFields` fields.
    struct Section {
        std::size_t minFields, maxFields;
        std::function<void(const std::vector<std::string>&)> read;
    };
    // Builds the reader for an id | name section. The list it fills is bound by reference, and
    // f[0] must be a whole number.
    auto idName = [&](std::vector<NamedId>& list, const char* what) {
        return [&list, &p, what](const std::vector<std::string>& f) {
            list.push_back({p.Int(f[0], what), f[1]});
        };
    };
    // The keys are lower case because the section name is lower-cased before the lookup.
    const std::map<std::string, Section> sections = {
        {"host", {2, 2, [&](const std::vector<std::string>& f) {
             // Keys are matched ignoring case. The value is parsed before the key is checked, so
             // an unknown key with a non-numeric value reports the number error.
             const std::string key = vx::LowerCase(f[0]);
             int32_t v = p.Int(f[1], "the value");
             if (key == "zone") data.zone = v;
             else if (key == "base index") data.baseIndex = v;
             else if (key == "update period") data.updatePeriod = v;
             else if (key == "first order number") data.firstOrder = v;
             else if (key == "first service id") data.firstServiceId = v;
             else p.Fail("unknown host value \"" + vx::Cp1251ToUtf8(f[0]) + "\"");
         }}},
        {"settings", {2, 2, [&](const std::vector<std::string>& f) {
             // The value is kept as text. A repeated number replaces the earlier value.
             data.settings[p.Int(f[0], "the setting number")] = f[1];
         }}},
        {"currencies", {2, 2, idName(data.currencies, "the currency id")}},
        {"zones", {2, 2, idName(data.zones, "the zone id")}},
        {"sale places", {2, 2, idName(data.salePlaces, "the sale place id")}},
        {"destinations", {2, 8, [&](const std::vector<std::string>& f) {
             Destination d;
             d.code = f[0];
             // Only the code is required. Every other column may be empty, which gives empty phone
             // lists, info 0 and rate 0.
             if (d.code.empty()) p.Fail("a destination needs a code");
             d.names = vx::SplitCommaText(f[1]);
             d.phonesVrm = f[2];
             d.phonesSpr = f[3];
             d.phonesTeh = f[4];
             d.phonesNach = f[5];
             d.info = p.IntOr(f[6], 0, "the information value");
             d.rate = p.Amount(f[7], "the rate");
             data.destinations.push_back(std::move(d));
         }}},
        {"subscribers", {2, 5, [&](const std::vector<std::string>& f) {
             // Missing columns arrive as empty strings through the padding below.
             data.subscribers.push_back({f[0], f[1], f[2], f[3], f[4]});
         }}},
        {"tickets", {5, 8, [&](const std::vector<std::string>& f) {
             TicketRecord t;
             t.number = p.Int(f[0], "the ticket number");
             t.saleDate = p.Date(f[1], "the sale date");
             t.salePlace = p.Int(f[2], "the sale place id");
             t.balance = p.Amount(f[3], "the balance");
             t.currency = p.Int(f[4], "the currency id");
             t.destination = f[5];
             t.callerName = f[6];
             t.services = f[7];
             data.tickets.push_back(std::move(t));
         }}},
        {"services", {2, 4, [&](const std::vector<std::string>& f) {
             ServiceRecord s;
             s.code = p.Int(f[0], "the service code");
             // The range is 0 to 65535, the values that fit in 16 bits.
             if (s.code < 0 || s.code > 65535) p.Fail("a service code is 0 to 65535");
             s.name = f[1];
             s.control = f[2];
             s.price = p.Amount(f[3], "the price");
             data.services.push_back(std::move(s));
         }}},
        {"channels", {2, 3, [&](const std::vector<std::string>& f) {
             data.channels.push_back({p.Int(f[0], "the channel"), f[1], f[2]});
         }}},
    };

    // Null until the first [section] line, so data lines before it can be rejected.
    const Section* current = nullptr;
    for (int i = 0; i < lines.Count(); ++i) {
        p.SetLine(i + 1, lines[i], {});
        std::string line;
        if (std::optional<std::string> converted = vx::Utf8ToCp1251Checked(vx::TrimView(lines[i]))) {
            line = std::move(*converted);
        } else {
            const std::size_t bad = vx::FindMalformedUtf8(lines[i]);
            // The column of the first malformed byte is given to Fail, so the error points at it.
            p.Fail(NotUtf8Message(lines[i], bad), Utf8Column(lines[i], bad));
        }
        p.SetLine(i + 1, lines[i], line);
        // Checked after trimming, so an indented # still marks a comment.
        if (line.empty() || line[0] == '#') continue;
        if (line.front() == '[') {
            if (line.back() != ']') p.Fail("a section name ends with ]");
            // Both the brackets and the blanks inside them are removed, and the name is
            // lower-cased, so "[ Host ]" selects "host".
            section = vx::LowerCase(vx::Trim(line.substr(1, line.size() - 2)));
            auto it = sections.find(section);
            if (it == sections.end()) p.Fail("unknown section [" + vx::Cp1251ToUtf8(section) + "]");
            current = &it->second;
            continue;
        }
        if (current == nullptr) p.Fail("a line before the first [section]");
        std::vector<std::string> fields = SplitFields(line);
        // The count is checked before the padding. For example, a destinations line with one field
        // fails, and one with nine fields also fails.
        if (fields.size() < current->minFields || fields.size() > current->maxFields)
            p.Fail("[" + section + "] takes " + std::to_string(current->minFields) + " to " +
                   std::to_string(current->maxFields) + " fields separated by |, not " + std::to_string(fields.size()));
        // Pads with empty strings up to maxFields, so every reader may index any column unchecked.
        // A two-field destinations line arrives with f[2] to f[7] empty.
        fields.resize(current->maxFields);
        current->read(fields);
    }
    return data;
}

}  // namespace hostsim
