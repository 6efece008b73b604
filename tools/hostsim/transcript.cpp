/*
 * Turns the lines a run composes in Windows-1251 into the transcript. Step, Line, SetHeader, Trace
 * and Blank build each line with its indentation and pass it to Write, which converts it to UTF-8.
 * In Text format Write appends the line with a newline to the kept text and the output file. In
 * Jsonl format WriteEvent parses the line's layout back into one JSON object: a step header, depth
 * from the leading spaces, a prefix, and the fields of an answer. The time of the last step line
 * is state that later events carry; the rest of the file formats dates and codes.
 */
#include "transcript.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iterator>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/cp1251.h"
#include "platform/format.h"

namespace hostsim {

// Conversion comes before the format choice, so WriteEvent only ever parses UTF-8. Both formats
// keep text_ and the file in step, and the file is written only when out_ is set.
void Transcript::Write(std::string_view cp1251) {
    std::string line = vx::Cp1251ToUtf8(cp1251);
    if (format_ == Format::Jsonl) {
        WriteEvent(line);
        return;
    }
    line += '\n';
    text_ += line;
    if (out_ != nullptr) std::fwrite(line.data(), 1, line.size(), out_);
}

namespace {

// The code in "(0x3001E)" or "(0x30003, property 4)" of a line; "" none.
std::string CodeIn(std::string_view text) {
    // rfind takes the last "(0x" of the line. For "(0x30003, property 4)" the hex digits run up to
    // the comma, and the substring from at + 1 gives "0x30003". A "(0x" followed by no hex digit
    // answers empty.
    std::size_t at = text.rfind("(0x");
    if (at == std::string_view::npos) return {};
    std::size_t end = at + 3;
    while (end < text.size() && std::isxdigit(static_cast<unsigned char>(text[end]))) ++end;
    return end > at + 3 ? std::string(text.substr(at + 1, end - at - 1)) : std::string();
}

// substr clamps to the size, so a string shorter than the prefix compares unequal instead of
// throwing.
bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

}  // namespace

// Leading spaces give the depth at two per level, as Line writes them. Four spaces are depth 2,
// and an odd count rounds down.
void Transcript::WriteEvent(std::string_view utf8Line) {
    nlohmann::ordered_json e;
    std::string_view text = utf8Line;
    std::size_t indent = 0;
    while (indent < text.size() && text[indent] == ' ') ++indent;
    text.remove_prefix(indent);
    // A step line is recognised only at indent 0 with '[' at 0 and ']' at 9. "[14:00:00] text"
    // gives the time "14:00:00" and the text from index 11, which skips "] ". A step line with
    // empty text has size 11 and falls through to the line branch.
    if (StartsWith(text, "[") && text.size() > 11 && text[9] == ']' && indent == 0) {
        stepTime_ = std::string(text.substr(1, 8));
        e["time"] = stepTime_;
        e["kind"] = "step";
        e["text"] = std::string(text.substr(11));
    } else {
        // Every other line carries the time of the last step line; before any step that time is
        // empty.
        e["time"] = stepTime_;
        e["kind"] = "line";
        e["depth"] = indent / 2;
        std::string kind = "line";
        std::string body(text);
        // Lines that a prefix names, the prefix taken off.
        static constexpr std::pair<std::string_view, const char*> kPrefixed[] = {
            {"> ", "message"}, {"< ", "request"}, {"host: ", "host"}, {"switch: ", "switch"},
            {"log: ", "log"},  {"# ", "trace"},   {"note: ", "note"},
        };
        // find_if takes the first prefix that matches, in table order.
        const auto prefixed = std::find_if(std::begin(kPrefixed), std::end(kPrefixed),
                                           [text](const auto& p) { return StartsWith(text, p.first); });
        // A line that is empty once its spaces are removed, as Blank writes it, produces no event
        // at all.
        if (text.empty()) {
            return;  // the empty line before the money
        } else if (prefixed != std::end(kPrefixed)) {
            kind = prefixed->second;
            body = text.substr(prefixed->first.size());
        } else if (StartsWith(text, "= ")) {
            body = text.substr(2);
            // "= True, code 0; detail" or "= 5 x what: True, code 0"
            std::string_view rest = body;
            // A count needs " x ", ": " and a leading digit. "5 x what: True, code 0" gives count
            // 5, and parsing continues after ": " with "True, code 0".
            if (std::size_t x = rest.find(" x "); x != std::string_view::npos && rest.find(": ") != std::string_view::npos &&
                                                   std::isdigit(static_cast<unsigned char>(rest[0]))) {
                kind = "count";
                e["count"] = std::stoi(std::string(rest.substr(0, x)));
                rest = rest.substr(rest.find(": ") + 2);
            } else {
                kind = "answer";
            }
            // result, code_answered and detail are set only when the remaining text starts with
            // True or False.
            if (StartsWith(rest, "True") || StartsWith(rest, "False")) {
                e["result"] = StartsWith(rest, "True");
                if (std::size_t c = rest.find(", code "); c != std::string_view::npos) {
                    // The number runs from just after ", code " to the first character that is
                    // neither a digit nor '-'. In "True, code -3; busy" that gives -3 and detail
                    // "busy". An empty number or a lone "-" sets no code_answered.
                    std::size_t end = rest.find_first_not_of("-0123456789", c + 7);
                    std::string number(rest.substr(c + 7, end == std::string_view::npos ? std::string_view::npos : end - c - 7));
                    if (!number.empty() && number != "-") e["code_answered"] = std::stoll(number);
                    if (end != std::string_view::npos && rest.substr(end, 2) == "; ")
                        e["detail"] = std::string(rest.substr(end + 2));
                }
            }
        } else if (StartsWith(text, "dialog")) {
            kind = "dialog";
        }
        e["kind"] = kind;
        // Answers name no message code, so a "(0x...)" in an answer's text is not taken as one.
        if (std::string code = CodeIn(body); !code.empty() && kind != "answer") e["code"] = code;
        e["text"] = body;
    }
    // The dump is compact, and bytes that are not valid UTF-8 are replaced instead of making dump
    // throw.
    std::string line = e.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    text_ += line;
    if (out_ != nullptr) std::fwrite(line.data(), 1, line.size(), out_);
}

// The step line is written at depth 0, with any pending header dropped. Depth 1 then indents
// everything under the step. The "hh:nn:ss" time gives the eight characters that WriteEvent reads
// between the brackets.
void Transcript::Step(vx::TDateTime now, std::string_view text) {
    depth_ = 0;
    header_.clear();
    Write("[" + vx::FormatDateTime("hh:nn:ss", now) + "] " + std::string(text));
    depth_ = 1;
}

// A pending header is written once, just before the first line that follows it. It is moved out
// and cleared so that later lines do not repeat it.
void Transcript::Line(std::string_view text) {
    if (!header_.empty()) {
        std::string header = std::move(header_);
        header_.clear();
        Write(header);
    }
    Write(std::string(static_cast<std::size_t>(depth_) * 2, ' ') + std::string(text));
}

// The header's indentation is fixed by the depth when SetHeader is called, not when the header is
// finally written.
void Transcript::SetHeader(std::string_view text) {
    header_ = std::string(static_cast<std::size_t>(depth_) * 2, ' ') + std::string(text);
}

// Trace lines go through Line, so they also write a pending header and take the current
// indentation.
void Transcript::Trace(std::string_view text) {
    if (trace_) Line("# " + std::string(text));
}

// Blank ignores the depth. In Jsonl it produces no event, because WriteEvent drops empty lines.
void Transcript::Blank() { Write(""); }

std::string DateTimeText(vx::TDateTime t) { return vx::FormatDateTime("dd.mm.yyyy hh:nn:ss", t); }

std::string DateText(vx::TDateTime t) { return vx::FormatDateTime("dd.mm.yyyy", t); }

// At least five uppercase hex digits: 5 gives "0x00005". Longer codes are printed whole.
std::string CodeText(uint32_t code) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%05X", code);
    return buf;
}

// The cast prints a negative code as its 32-bit pattern, so -1 gives "0xFFFFFFFF".
std::string ErrorCodeText(int32_t code) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08X", static_cast<uint32_t>(code));
    return buf;
}

}  // namespace hostsim
