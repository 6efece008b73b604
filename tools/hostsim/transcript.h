// The transcript of a run: what the host did, what the plug-in asked and
// answered. Lines are composed in Windows-1251 (the texts come from the
// plug-in and the data set in that code page) and written out as UTF-8.
//
// Layout: a step of the scenario starts a line "[HH:NN:SS] ..." at the left;
// inside it, nesting shows who called whom:
//   > a message the host sends to the plug-in
//   < a request the plug-in sends to the host, in short
//   = the answer to the message above
//   # (with --trace) every request with its code and record size
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/datetime.h"

namespace hostsim {

class Transcript {
public:
    // Text: the lines as README.md shows them. Jsonl: one JSON object a
    // line for each of them (for tools): the simulated time of its step,
    // its kind (step, message, request, answer, count, host, switch, dialog,
    // log, trace, note, line), its depth, the message or request code it
    // names, an answer's result, code and detail, and the text.
    enum class Format { Text, Jsonl };

    Transcript(std::FILE* out, bool trace, Format format = Format::Text)
        : out_(out), trace_(trace), format_(format) {}

    bool Tracing() const { return trace_; }

    void Step(vx::TDateTime now, std::string_view text);
    void Line(std::string_view text);   // at the current depth
    void Trace(std::string_view text);  // only with --trace
    void Blank();                       // an empty line
    // A line printed (at the current depth) only if another line follows
    // before ClearHeader: says when the requests below it happened.
    void SetHeader(std::string_view text);
    void ClearHeader() { header_.clear(); }

    int Depth() const { return depth_; }
    void SetDepth(int depth) { depth_ = depth < 0 ? 0 : depth; }
    void Enter() { ++depth_; }
    void Leave() {
        if (depth_ > 0) --depth_;
    }

    // Everything written so far, in UTF-8.
    const std::string& Text() const { return text_; }

private:
    void Write(std::string_view cp1251);

    void WriteEvent(std::string_view utf8Line);

    std::FILE* out_;
    bool trace_;
    Format format_;
    std::string stepTime_;  // the time of the step written last
    int depth_ = 0;
    std::string header_;
    std::string text_;
};

// Keeps one level of nesting for its lifetime.
class Nested {
public:
    explicit Nested(Transcript& t) : t_(t) { t_.Enter(); }
    ~Nested() { t_.Leave(); }
    Nested(const Nested&) = delete;
    Nested& operator=(const Nested&) = delete;

private:
    Transcript& t_;
};

// "03.05.2024 14:00:00"
std::string DateTimeText(vx::TDateTime t);
// "03.05.2024"
std::string DateText(vx::TDateTime t);
// A message or request code: 0x3001E, 0x00005
std::string CodeText(uint32_t code);
// A service error code: 0x03000001
std::string ErrorCodeText(int32_t code);

}  // namespace hostsim
