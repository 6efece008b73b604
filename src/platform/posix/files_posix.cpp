// Files and folders on POSIX systems. File names are UTF-8 there, so the
// CP1251 paths of the plug-in are converted at this edge.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

#include "platform/cp1251.h"
#include "platform/files.h"

namespace vx {

namespace {

std::string Native(std::string_view path) { return Cp1251ToUtf8(path); }

bool StatMode(std::string_view path, mode_t kind) {
    if (path.empty()) return false;
    struct stat st {};
    // Only the file-type bits are compared; stat follows symbolic links, so a link to a folder
    // counts as a folder.
    return ::stat(Native(path).c_str(), &st) == 0 && (st.st_mode & S_IFMT) == kind;
}

bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            // A write interrupted by a signal is retried with the same remaining data.
            if (errno == EINTR) continue;
            return false;
        }
        // A write of zero bytes counts as failure, so the loop cannot spin without progress.
        if (n == 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

bool FileExists(std::string_view path) { return StatMode(path, S_IFREG); }

bool DirectoryExists(std::string_view path) { return StatMode(path, S_IFDIR); }

bool ForceDirectories(std::string_view dir) {
    std::string path = ExcludeTrailingPathDelimiter(dir);
    // When nothing remains after the trailing delimiter is removed, the answer is only whether dir
    // itself exists.
    if (path.empty()) return DirectoryExists(dir);
    if (DirectoryExists(path)) return true;
    std::string parent = ExtractFileDir(path);
    // Parents are created first, recursively; the parent != path test stops the recursion once the
    // folder has no further parent.
    if (!parent.empty() && parent != path && !ForceDirectories(parent)) return false;
    if (::mkdir(Native(path).c_str(), 0777) == 0) return true;
    // If the folder appeared between the check and mkdir, EEXIST still succeeds, but a plain file
    // of that name fails.
    return errno == EEXIST && DirectoryExists(path);
}

std::optional<std::string> ReadFileBytes(std::string_view path) {
    int fd = ::open(Native(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string data;
    char buf[16384];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            // Any error other than an interruption drops the bytes read so far and answers no
            // contents.
            if (errno == EINTR) continue;
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        data.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return data;
}

namespace {
// Opens the file to write, its name converted for the system once for a
// name given again and again (a log appends to one file line after line).
int OpenToAppend(std::string_view path) {
    // The cache is shared by all threads and the mutex guards both names; the descriptor is opened
    // under the lock.
    static std::mutex lock;
    static std::string lastPath;
    static std::string lastNative;
    std::lock_guard<std::mutex> guard(lock);
    if (path != lastPath) {
        lastNative = Native(path);
        lastPath = path;
    }
    // The file is opened without O_APPEND, so AppendToFile moves to the end itself with lseek.
    return ::open(lastNative.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
}
}  // namespace

AppendStatus AppendToFile(std::string_view path, std::string_view data, std::size_t maxBytes) {
    if (path.empty()) return AppendStatus::OpenFailed;
    int fd = OpenToAppend(path);
    if (fd < 0) return AppendStatus::OpenFailed;
    if (::lseek(fd, 0, SEEK_END) < 0) {
        ::close(fd);
        return AppendStatus::SeekFailed;
    }
    // Data longer than maxBytes is cut off, e.g. 100 bytes with maxBytes 64 writes the first 64.
    std::size_t size = data.size() < maxBytes ? data.size() : maxBytes;
    bool written = WriteAll(fd, data.data(), size);
    // The descriptor is closed whether or not the write succeeded, and a failing close also
    // reports WriteFailed.
    bool closed = ::close(fd) == 0;
    return written && closed ? AppendStatus::Ok : AppendStatus::WriteFailed;
}

}  // namespace vx
