/*
 * Text reaches its destination through a temporary sibling that is renamed over it after a
 * complete write. Open has to succeed before Commit, which uses the descriptor and the names it
 * stored. Those same fields tell the destructor what is left to close and delete when Commit was
 * not reached or failed.
 */
#include "tools/scene_tool/report_output.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

ReportOutput::~ReportOutput()
{
    if (m_fd >= 0)
        close(m_fd);
    if (!m_temporary.empty())
        unlink(m_temporary.c_str());
}

bool ReportOutput::Open(const std::string& path, std::string& why)
{
    struct stat status;
    if (stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
        why = "it is a directory";
        return false;
    }
    m_path = path;
    // Staying in the same folder keeps both names on one file system, which rename needs.
    std::string pattern = path + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    m_fd = mkstemp(name.data());
    if (m_fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    m_temporary = name.data();
    // mkstemp makes the file private; a report is as readable as any file the user writes.
    const mode_t mask = umask(0);
    // The mask can only be read by setting it, so it is put back at once.
    umask(mask);
    // A mask of 022 gives 0644.
    fchmod(m_fd, 0666 & ~mask);
    return true;
}

bool ReportOutput::Commit(const std::string& text, std::string& why)
{
    size_t done = 0;
    // write may take only part of the text, so the loop goes on from what was accepted.
    while (done < text.size()) {
        const ssize_t n = write(m_fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            why = std::strerror(n < 0 ? errno : ENOSPC);
            return false;
        }
        done += static_cast<size_t>(n);
    }
    // The data is flushed before the rename, so the final name does not come to stand for contents
    // not yet stored.
    if (fsync(m_fd) != 0 || close(m_fd) != 0) {
        why = std::strerror(errno);
        m_fd = -1;
        return false;
    }
    m_fd = -1;
    if (std::rename(m_temporary.c_str(), m_path.c_str()) != 0) {
        why = std::strerror(errno);
        return false;
    }
    // The temporary name no longer exists, and clearing it keeps the destructor from unlinking it.
    m_temporary.clear();
    return true;
}
