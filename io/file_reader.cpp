/*
 * Opens a path, examines the opened descriptor and reads it to the end in pieces of up to 64 KiB,
 * applying the byte limit both before and during the reading. A default FileReadResult means
 * success; Failed and SystemFailure build the others. On failure the caller's text is left empty,
 * and each return after a successful open closes the descriptor first.
 */
#include "io/file_reader.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* KindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return "a directory";
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISSOCK(mode))
        return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    return "a special file";
}

// The error stays 0 for refusals that no system call reported, such as a directory or an oversized
// file.
FileReadResult Failed(ReadFailure failure, const std::string& reason, int error = 0)
{
    FileReadResult result;
    result.failure = failure;
    result.reason = reason;
    result.error = error;
    return result;
}

FileReadResult SystemFailure(ReadFailure failure, int error)
{
    return Failed(failure, std::strerror(error), error);
}

std::string TooLarge(size_t maxBytes)
{
    return "larger than the limit of " + std::to_string(maxBytes) + " bytes";
}

} // namespace

FileReadResult ReadRegularFile(const char* path, size_t maxBytes, std::string& text)
{
    text.clear();
    // Non-blocking, so that opening a FIFO without a writer returns at once instead of waiting.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return SystemFailure(ReadFailure::kCannotOpen, errno);
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        // Saved before close, which may overwrite errno.
        const int error = errno;
        ::close(fd);
        return SystemFailure(ReadFailure::kReadError, error);
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return Failed(ReadFailure::kNotRegular, std::string(KindOf(info.st_mode)) + ", not a regular file");
    }
    // Refuses early, without reading, when the reported size is already too large; a file of
    // exactly maxBytes passes.
    if (info.st_size > 0 && static_cast<unsigned long long>(info.st_size) > maxBytes) {
        ::close(fd);
        return Failed(ReadFailure::kTooLarge, TooLarge(maxBytes));
    }
    // The reported size is only a hint: the file may grow while it is read.
    text.reserve(static_cast<size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        // A signal interrupted the read before any data arrived, so it is simply tried again.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            const int error = errno;
            ::close(fd);
            text.clear();
            return SystemFailure(ReadFailure::kReadError, error);
        }
        if (got == 0)
            break;
        // The text never exceeds maxBytes, so the subtraction cannot wrap. With a limit of 100 and
        // 60 bytes held, 40 more fit and 41 are refused.
        if (static_cast<size_t>(got) > maxBytes - text.size()) {
            ::close(fd);
            text.clear();
            text.shrink_to_fit();
            return Failed(ReadFailure::kTooLarge, TooLarge(maxBytes));
        }
        text.append(buffer, static_cast<size_t>(got));
    }
    ::close(fd);
    return FileReadResult();
}
