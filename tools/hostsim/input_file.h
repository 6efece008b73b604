// Reading the files the user gives hostsim (a scenario, a data set): text in
// UTF-8 of a sensible size. What is wrong with a file is reported with the
// exit code README.md gives for it.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace hostsim {

// The largest scenario or data file hostsim reads.
inline constexpr std::size_t kMaxInputFileBytes = 16 * 1024 * 1024;

// Exit codes of hostsim for its input.
inline constexpr int kExitCannotLoad = 1;  // a file cannot be read, or is too large
inline constexpr int kExitMistake = 2;     // a mistake in a file (here: not UTF-8)

class InputFileError : public std::runtime_error {
public:
    InputFileError(const std::string& message, int exitCode)
        : std::runtime_error(message), exitCode_(exitCode) {}
    int ExitCode() const { return exitCode_; }

private:
    int exitCode_;
};

// The bytes of the file at `path` (as given on the command line; "-" is
// standard input, named "stdin" in messages), checked to be UTF-8. Throws
// InputFileError:
//   "cannot read PATH" (exit 1): missing, unreadable, a folder;
//   "PATH is larger than 16 MB ..." (exit 1), found without reading more
//     than the limit;
//   "PATH:LINE:COLUMN: not UTF-8 text ..." (exit 2), see CheckUtf8.
std::string ReadInputFile(const std::string& path);

// Whether there is a file at `path` that can be opened for reading.
bool InputFileExists(const std::string& path);

// Throws InputFileError (exit 2) "SOURCE:LINE:COLUMN: not UTF-8 text ..."
// naming where the first malformed UTF-8 sequence starts; lines end at CR,
// LF or CR LF, as the parsers count them.
void CheckUtf8(std::string_view text, std::string_view source);

// What is wrong with a line whose first malformed UTF-8 sequence starts at
// `offset`: "not UTF-8 text (byte 0xC0)".
std::string NotUtf8Message(std::string_view line, std::size_t offset);

// The column (from 1, in characters) of the byte at `offset` of a UTF-8 line.
int Utf8Column(std::string_view line, std::size_t offset);

// "SOURCE:LINE:COLUMN: message": where a mistake in an input file is, the
// form every mistake of hostsim's input takes.
std::string Located(std::string_view source, int line, int column, const std::string& message);

}  // namespace hostsim
