#include "app/panels/numbered_file.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Far more than anyone saves; a bound so a directory that refuses every name cannot spin forever.
const int kMaxNumber = 1000000;

} // namespace

int CreateNumberedFile(const char* prefix, const char* suffix, char* name, size_t nameSize)
{
    for (int n = 1; n <= kMaxNumber; ++n) {
        std::snprintf(name, nameSize, "%s-%d.%s", prefix, n, suffix);
        int fd = ::open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0)
            return fd;
        if (errno != EEXIST)
            return -1;
    }
    errno = EEXIST;
    return -1;
}
