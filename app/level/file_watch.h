// Tells when a file changes on disk, by watching its folder with inotify: editors either write
// the file in place or write a new one and rename it over the old, and only the folder sees both.
// Polled without blocking from the frame loop.
#pragma once

#include <string>

class FileWatch
{
public:
    // Quiet time after the last event before a change counts, so a save made of several writes
    // or a write and a rename reads as one change.
    static constexpr double kSettleSeconds = 0.1;
    // A file written to without pause still counts as changed this long after the first event.
    static constexpr double kMaxWaitSeconds = 0.5;

    FileWatch() = default;
    ~FileWatch();
    FileWatch(const FileWatch&) = delete;
    FileWatch& operator=(const FileWatch&) = delete;

    // Watches the file at `path` from now on, in place of any earlier one. False, with the
    // reason in `error`, when the folder cannot be watched.
    bool Watch(const std::string& path, std::string* error);
    void Stop();
    bool Watching() const { return m_fd >= 0; }
    const std::string& Path() const { return m_path; }

    // Reads what arrived; true once the file changed and has been quiet for kSettleSeconds
    // (or changing for kMaxWaitSeconds), then false until it changes again. `now` is any
    // steadily increasing clock in seconds.
    bool Poll(double now);

private:
    // True if one of the pending events was about the file.
    bool ReadEvents();

    int m_fd = -1;
    int m_folderWatch = -1;
    std::string m_path;
    std::string m_name;
    bool m_pending = false;
    double m_firstEvent = 0.0;
    double m_lastEvent = 0.0;
};
