// Files and folders through the W calls of Win32.
#include <windows.h>

#include <mutex>

#include "platform/files.h"
#include "platform/win32/wide.h"

namespace vx {

using win32::Wide;

namespace {

DWORD Attributes(std::string_view path) {
    // An empty path gives the invalid value without a system call, so FileExists and
    // DirectoryExists both answer false.
    if (path.empty()) return INVALID_FILE_ATTRIBUTES;
    return ::GetFileAttributesW(Wide(path).c_str());
}

}  // namespace

bool FileExists(std::string_view path) {
    DWORD a = Attributes(path);
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool DirectoryExists(std::string_view path) {
    DWORD a = Attributes(path);
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool ForceDirectories(std::string_view dir) {
    std::string path = ExcludeTrailingPathDelimiter(dir);
    // When nothing is left once the trailing delimiter is dropped, the answer is only whether dir
    // itself names a directory.
    if (path.empty()) return DirectoryExists(dir);
    if (DirectoryExists(path)) return true;
    std::string parent = ExtractFileDir(path);
    // Missing parents are created first, recursing upward. The parent != path test ends the
    // recursion where the directory part of a path is the path itself.
    if (!parent.empty() && parent != path && !ForceDirectories(parent)) return false;
    if (::CreateDirectoryW(Wide(path).c_str(), nullptr)) return true;
    // Another thread or process may create the directory between the check and this call. That
    // still counts as success when the path is a directory.
    return ::GetLastError() == ERROR_ALREADY_EXISTS && DirectoryExists(path);
}

std::optional<std::string> ReadFileBytes(std::string_view path) {
    // The share flags let other handles keep writing, renaming or deleting the file while it is
    // being read.
    HANDLE h = ::CreateFileW(Wide(path).c_str(), GENERIC_READ,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return std::nullopt;
    std::string data;
    char buf[16384];
    for (;;) {
        DWORD n = 0;
        if (!::ReadFile(h, buf, sizeof buf, &n, nullptr)) {
            ::CloseHandle(h);
            return std::nullopt;
        }
        // A successful read of zero bytes marks the end of the file.
        if (n == 0) break;
        data.append(buf, n);
    }
    ::CloseHandle(h);
    return data;
}

namespace {
// Opens the file to write, its name converted for the system once for a
// name given again and again (a log appends to one file line after line).
HANDLE OpenToAppend(std::string_view path) {
    // The cached name is shared by every thread. The lock therefore covers the comparison, the
    // conversion and the open itself.
    static std::mutex lock;
    static std::string lastPath;
    static std::wstring lastNative;
    std::lock_guard<std::mutex> guard(lock);
    if (path != lastPath) {
        lastNative = Wide(path);
        lastPath = path;
    }
    // OPEN_ALWAYS creates a missing file, and the handle starts at the file's beginning, so the
    // caller must seek to the end.
    return ::CreateFileW(lastNative.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
}
}  // namespace

AppendStatus AppendToFile(std::string_view path, std::string_view data, std::size_t maxBytes) {
    if (path.empty()) return AppendStatus::OpenFailed;
    HANDLE h = OpenToAppend(path);
    if (h == INVALID_HANDLE_VALUE) return AppendStatus::OpenFailed;
    LARGE_INTEGER zero{};
    if (!::SetFilePointerEx(h, zero, nullptr, FILE_END)) {
        ::CloseHandle(h);
        return AppendStatus::SeekFailed;
    }
    // Only the first maxBytes of data are written, and the rest is dropped.
    std::size_t size = data.size() < maxBytes ? data.size() : maxBytes;
    bool written = true;
    const char* p = data.data();
    while (written && size > 0) {
        // WriteFile takes a DWORD count, so the data goes out in pieces of at most 0x40000000
        // bytes. For example, 2.5 times that size goes as 1, 1 and 0.5 of it.
        DWORD chunk = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
        DWORD n = 0;
        // A failed or short write ends the loop, and the call answers WriteFailed.
        written = ::WriteFile(h, p, chunk, &n, nullptr) && n == chunk;
        p += n;
        size -= n;
    }
    // The handle is closed even after a failed write, and a failed close also gives WriteFailed.
    bool closed = ::CloseHandle(h) != 0;
    return written && closed ? AppendStatus::Ok : AppendStatus::WriteFailed;
}

}  // namespace vx
