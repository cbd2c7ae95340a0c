/*
 * Turns inotify events on the file's folder into a single report per burst of changes. Watch opens
 * a fresh non-blocking descriptor and keeps the last part of the path; each Poll drains the queue
 * through ReadEvents, which matches events against that name, and weighs the times of the first
 * and latest match. The descriptor doubles as the on/off state: at -1, Poll answers false without
 * reading.
 */
#include "app/level/file_watch.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

// Everything that can leave different bytes under the name: writes, a file renamed over it,
// a new file made in its place, or the file going away.
constexpr uint32_t kFolderEvents =
    IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE | IN_DELETE | IN_MOVED_FROM;

} // namespace

FileWatch::~FileWatch()
{
    Stop();
}

bool FileWatch::Watch(const std::string& path, std::string* error)
{
    Stop();
    const size_t slash = path.find_last_of('/');
    // "levels/a.json" splits into "levels" and "a.json", "/a.json" into "/" and "a.json", and a
    // bare "a.json" is watched in ".".
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    m_name = slash == std::string::npos ? path : path.substr(slash + 1);
    m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd < 0) {
        *error = std::string("cannot watch files: ") + std::strerror(errno);
        return false;
    }
    m_folderWatch = ::inotify_add_watch(m_fd, folder.c_str(), kFolderEvents | IN_ONLYDIR);
    if (m_folderWatch < 0) {
        *error = "cannot watch " + folder + ": " + std::strerror(errno);
        // Runs after the message is built, since close may overwrite errno.
        Stop();
        return false;
    }
    m_path = path;
    return true;
}

void FileWatch::Stop()
{
    // Closing an inotify descriptor also drops its watches, so m_folderWatch needs no removal of
    // its own.
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_folderWatch = -1;
    m_pending = false;
}

bool FileWatch::ReadEvents()
{
    bool touched = false;
    alignas(inotify_event) char buffer[16 * (sizeof(inotify_event) + NAME_MAX + 1)];
    for (;;) {
        const ssize_t got = ::read(m_fd, buffer, sizeof(buffer));
        if (got <= 0)
            break; // EAGAIN: nothing more for now
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            // Events were lost: the file may have changed among them.
            if (event->mask & IN_Q_OVERFLOW)
                touched = true;
            else if (event->len > 0 && m_name == event->name)
                touched = true;
        }
    }
    return touched;
}

bool FileWatch::Poll(double now)
{
    if (m_fd < 0)
        return false;
    if (ReadEvents()) {
        if (!m_pending)
            m_firstEvent = now;
        m_pending = true;
        m_lastEvent = now;
    }
    if (!m_pending)
        return false;
    // A lone event at 0.0 is reported by the first poll from 0.1 on; with events every 0.05 the
    // quiet time never comes, and the poll at 0.5 reports.
    if (now - m_lastEvent < kSettleSeconds && now - m_firstEvent < kMaxWaitSeconds)
        return false;
    m_pending = false;
    return true;
}
