#include "input_file.h"

#include <cstdio>
#include <memory>

#include "platform/cp1251.h"

namespace hostsim {

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

std::string ReadInputFile(const std::string& path) {
    const InputFileError unreadable("cannot read " + path, kExitCannotLoad);
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) throw unreadable;
    // One byte beyond the limit tells a file that is too large, whatever
    // its kind (a pipe, a device) and without reading it all.
    std::string text;
    char buffer[65536];
    for (;;) {
        const std::size_t n = std::fread(buffer, 1, sizeof buffer, file.get());
        if (n == 0) break;
        text.append(buffer, n);
        if (text.size() > kMaxInputFileBytes)
            throw InputFileError(path + " is larger than 16 MB: hostsim reads scenario and data files up to " +
                                     std::to_string(kMaxInputFileBytes) + " bytes",
                                 kExitCannotLoad);
    }
    if (std::ferror(file.get())) throw unreadable;
    CheckUtf8(text, path);
    return text;
}

void CheckUtf8(std::string_view text, std::string_view source) {
    const std::size_t bad = vx::FindMalformedUtf8(text);
    if (bad == std::string_view::npos) return;
    int line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < bad; ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        if (text[i] == '\r' && i + 1 < bad && text[i + 1] == '\n') ++i;
        ++line;
        lineStart = i + 1;
    }
    throw InputFileError(std::string(source) + ":" + std::to_string(line) + ": " +
                             NotUtf8Message(text.substr(lineStart), bad - lineStart),
                         kExitMistake);
}

std::string NotUtf8Message(std::string_view line, std::size_t offset) {
    char byte[8];
    std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned>(static_cast<unsigned char>(line[offset])));
    return "not UTF-8 text (byte " + std::string(byte) + " at column " + std::to_string(offset + 1) + ")";
}

}  // namespace hostsim
