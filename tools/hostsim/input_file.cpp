/*
 * Reads a scenario or data file, or standard input when the path is "-", into one string, refusing
 * anything above kMaxInputFileBytes or not valid UTF-8. Failures are thrown as InputFileError with
 * an exit code. A UTF-8 fault is located as "source:line:column: message" through CheckUtf8,
 * Utf8Column, NotUtf8Message and Located.
 */
#include "input_file.h"

#include <cstdio>
#include <memory>

#include "platform/cp1251.h"

namespace hostsim {

namespace {

// Lets unique_ptr close the file on every exit path, including the throws below.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

bool InputFileExists(const std::string& path) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    return file != nullptr;
}

std::string ReadInputFile(const std::string& path) {
    const bool standardInput = path == "-";
    const std::string name = standardInput ? std::string("stdin") : path;
    const InputFileError unreadable("cannot read " + name, kExitCannotLoad);
    // Standard input is never put in the unique_ptr, so it is not closed.
    std::unique_ptr<std::FILE, FileCloser> opened(standardInput ? nullptr : std::fopen(path.c_str(), "rb"));
    std::FILE* file = standardInput ? stdin : opened.get();
    if (file == nullptr) throw unreadable;
    // One byte beyond the limit tells a file that is too large, whatever
    // its kind (a pipe, a device) and without reading it all.
    std::string text;
    char buffer[65536];
    for (;;) {
        const std::size_t n = std::fread(buffer, 1, sizeof buffer, file);
        // fread also returns 0 on a read error; the ferror check after the loop tells that apart
        // from end of file.
        if (n == 0) break;
        text.append(buffer, n);
        if (text.size() > kMaxInputFileBytes)
            throw InputFileError(name + " is larger than 16 MB: hostsim reads scenario and data files up to " +
                                     std::to_string(kMaxInputFileBytes) + " bytes",
                                 kExitCannotLoad);
    }
    if (std::ferror(file)) throw unreadable;
    CheckUtf8(text, name);
    return text;
}

void CheckUtf8(std::string_view text, std::string_view source) {
    const std::size_t bad = vx::FindMalformedUtf8(text);
    if (bad == std::string_view::npos) return;
    int line = 1;
    std::size_t lineStart = 0;
    // A CR LF pair counts as one line break, and a lone CR or LF as one each. For "a\r\nb"
    // followed by a bad byte, bad is 4, line is 2 and lineStart is 3.
    for (std::size_t i = 0; i < bad; ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        if (text[i] == '\r' && i + 1 < bad && text[i + 1] == '\n') ++i;
        ++line;
        lineStart = i + 1;
    }
    throw InputFileError(Located(source, line, Utf8Column(text.substr(lineStart), bad - lineStart),
                                 NotUtf8Message(text.substr(lineStart), bad - lineStart)),
                         kExitMistake);
}

std::string NotUtf8Message(std::string_view line, std::size_t offset) {
    char byte[8];
    // The unsigned char cast keeps bytes 0x80 to 0xFF from sign-extending.
    std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned>(static_cast<unsigned char>(line[offset])));
    return "not UTF-8 text (byte " + std::string(byte) + ")";
}

int Utf8Column(std::string_view line, std::size_t offset) {
    int column = 1;
    for (std::size_t i = 0; i < offset && i < line.size(); ++i)
        if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80) ++column;
    return column;
}

std::string Located(std::string_view source, int line, int column, const std::string& message) {
    return std::string(source) + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + message;
}

}  // namespace hostsim
