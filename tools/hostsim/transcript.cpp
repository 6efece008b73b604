#include "transcript.h"

#include <cstdio>

#include "platform/cp1251.h"
#include "platform/format.h"

namespace hostsim {

void Transcript::Write(std::string_view cp1251) {
    std::string line = vx::Cp1251ToUtf8(cp1251);
    line += '\n';
    text_ += line;
    if (out_ != nullptr) std::fwrite(line.data(), 1, line.size(), out_);
}

void Transcript::Step(vx::TDateTime now, std::string_view text) {
    depth_ = 0;
    header_.clear();
    Write("[" + vx::FormatDateTime("hh:nn:ss", now) + "] " + std::string(text));
    depth_ = 1;
}

void Transcript::Line(std::string_view text) {
    if (!header_.empty()) {
        std::string header = std::move(header_);
        header_.clear();
        Write(header);
    }
    Write(std::string(static_cast<std::size_t>(depth_) * 2, ' ') + std::string(text));
}

void Transcript::SetHeader(std::string_view text) {
    header_ = std::string(static_cast<std::size_t>(depth_) * 2, ' ') + std::string(text);
}

void Transcript::Trace(std::string_view text) {
    if (trace_) Line("# " + std::string(text));
}

void Transcript::Blank() { Write(""); }

std::string DateTimeText(vx::TDateTime t) { return vx::FormatDateTime("dd.mm.yyyy hh:nn:ss", t); }

std::string DateText(vx::TDateTime t) { return vx::FormatDateTime("dd.mm.yyyy", t); }

std::string CodeText(uint32_t code) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%05X", code);
    return buf;
}

std::string ErrorCodeText(int32_t code) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08X", static_cast<uint32_t>(code));
    return buf;
}

}  // namespace hostsim
