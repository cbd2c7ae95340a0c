/*
 * Checks scene files and turns each into a verdict: printable text plus a list of findings.
 * ValidateFile takes one file through reading, parsing, checking and building, and answers at the
 * first stage that fails. ValidateFiles can spread the files over forked workers that send encoded
 * verdicts back through pipes, one pipe per worker. Parent and child share no other channel, so
 * both must step through the paths in the same stride for the decoded verdicts to land on the
 * right files.
 */
#include "tools/scene_tool/file_validation.h"

#include "serialization/printable_text.h"
#include "serialization/scene_description.h"
#include "serialization/scene_errors.h"
#include "serialization/scene_text.h"
#include "serialization/world_serializer.h"
#include "tools/scene_tool/scene_document.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <sstream>
#include <thread>

namespace {

// Makes a finding from a reader's problem. A problem without a code is filed under kInvalidValue,
// and one with a negative offset has no place in the text, so line and column keep their initial
// values.
Finding ToFinding(const SceneDocument& document, const SceneProblem& problem, bool error)
{
    Finding finding;
    finding.code = problem.code ? problem.code : SceneErrorCode(SceneError::kInvalidValue);
    finding.error = error;
    if (problem.offset >= 0)
        LineAndColumn(document.text, problem.offset, finding.line, finding.column);
    finding.path = problem.path;
    finding.pointer = problem.pointer;
    finding.message = problem.message;
    // Messages may end in newlines, for instance when they are captured output; a finding holds
    // the message without them.
    while (!finding.message.empty() && finding.message.back() == '\n')
        finding.message.pop_back();
    return finding;
}

// The verdict for a file whose worker gave none: not good, with a single internal error that
// repeats the reason.
FileVerdict Stopped(const std::string& path, const std::string& why)
{
    FileVerdict verdict;
    verdict.path = path;
    verdict.good = false;
    verdict.text = PrintableText(path) + ": " + why + "\n";
    verdict.findings.push_back({SceneErrorCode(SceneError::kInternal), true, 0, 0, "", "", why});
    return verdict;
}

// write() may accept just a part of the bytes, so this goes on from where it stopped and repeats a
// call that a signal interrupted.
bool WriteAll(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Reads until the end of the pipe, which comes once the last write end is closed. An error also
// ends it, and the bytes read so far are kept.
void ReadAll(int fd, std::string& bytes)
{
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        bytes.append(buffer, static_cast<size_t>(n));
    }
}

// One forked child as the parent sees it. A pid of -1 marks a slot whose child was not started.
struct Worker
{
    pid_t pid = -1;
    int fd = -1;
    std::string bytes;
};

// The child's work: files first, first + step, ..., each verdict written to fd as it is done.
[[noreturn]] void RunWorker(const std::vector<std::string>& paths, const ValidationOptions& options,
                            size_t first, size_t step, int fd)
{
    // With seven files and three workers, worker 1 checks files 1 and 4. Each verdict is sent
    // before the next file is begun, so a crash does not take the finished ones with it.
    for (size_t i = first; i < paths.size(); i += step) {
        std::string bytes;
        EncodeVerdict(ValidateFile(paths[i], options), bytes);
        if (!WriteAll(fd, bytes))
            _exit(1);
    }
    _exit(0);
}

} // namespace

FileVerdict ValidateFile(const std::string& path, const ValidationOptions& options)
{
    FileVerdict verdict;
    verdict.path = path;
    std::ostringstream text;
    SceneDocument document;
    SceneProblem failure;
    std::vector<SceneProblem> problems;
    std::vector<SceneProblem> warnings;
    if (!ReadSceneBytes(path, document, text, options.maxBytes, &failure)) {
        verdict.good = false;
        verdict.findings.push_back(ToFinding(document, failure, true));
        verdict.text = text.str();
        return verdict;
    }
    // One read, as the program's: the parse, the checks and the world it builds.
    WorldSerializer serializer;
    SceneTextError error;
    b2World* world = nullptr;
    std::string messages;
    bool parsed = false;
    {
        // The text has to be copied out while captured still exists, since it is gone at the end
        // of this block.
        CapturedStandardOutput captured;
        parsed = serializer.ReadCollecting(document.text, error, problems, warnings, world);
        messages = captured.Text();
    }
    if (!parsed) {
        ReportSyntaxError(document, error, text, &failure);
        verdict.good = false;
        verdict.findings.push_back(ToFinding(document, failure, true));
        verdict.text = text.str();
        return verdict;
    }
    if (!problems.empty()) {
        verdict.good = false;
        for (const SceneProblem& problem : problems) {
            PrintSceneProblem(text, document, problem);
            verdict.findings.push_back(ToFinding(document, problem, true));
        }
        verdict.text = text.str();
        return verdict;
    }
    // The text parsed and no problem was collected, yet there is no world: the captured messages
    // are then the one explanation, and they have no offset to point at.
    if (!world) {
        text << PrintableText(path) << ": " << messages;
        verdict.good = false;
        verdict.findings.push_back(
            ToFinding(document, {std::string(), messages, -1, SceneErrorCode(SceneError::kRefused)}, true));
        verdict.text = text.str();
        return verdict;
    }
    // The world was built only to see that it can be; nothing below uses it.
    delete world;
    // In strict mode warnings are entered as errors and the "ok" line is not printed.
    if (options.strict && !warnings.empty()) {
        verdict.good = false;
        for (const SceneProblem& warning : warnings) {
            PrintSceneProblem(text, document, warning);
            verdict.findings.push_back(ToFinding(document, warning, true));
        }
        verdict.text = text.str();
        return verdict;
    }
    text << PrintableText(path) << ": ok\n";
    for (const SceneProblem& warning : warnings) {
        PrintSceneProblem(text, document, warning, "warning: ");
        verdict.findings.push_back(ToFinding(document, warning, false));
    }
    verdict.text = text.str();
    return verdict;
}

std::vector<FileVerdict> ValidateFiles(const std::vector<std::string>& paths,
                                       const ValidationOptions& options, unsigned workers)
{
    std::vector<FileVerdict> verdicts;
    // No more workers than files. At 0 or 1 the work is done in this process, without a fork.
    const size_t count = workers < paths.size() ? workers : paths.size();
    if (count <= 1) {
        for (const std::string& path : paths)
            verdicts.push_back(ValidateFile(path, options));
        return verdicts;
    }
    // A child inherits a copy of the buffer, so pending output is sent before the first fork.
    std::cout.flush();
    std::vector<Worker> pool(count);
    for (size_t k = 0; k < count; ++k) {
        int ends[2];
        if (pipe(ends) != 0)
            break;
        const pid_t pid = fork();
        if (pid == 0) {
            close(ends[0]);
            // The child also inherited the read ends of the earlier workers' pipes, which it has
            // no use for.
            for (size_t j = 0; j < k; ++j)
                close(pool[j].fd);
            RunWorker(paths, options, k, count, ends[1]);
        }
        // The parent must drop its write end, or the reader would never see the end of the pipe
        // and join() would wait forever. Doing it now also keeps the next child from inheriting
        // it.
        close(ends[1]);
        if (pid < 0) {
            close(ends[0]);
            break;
        }
        pool[k].pid = pid;
        pool[k].fd = ends[0];
    }
    // Each pipe is drained by a thread of its own, so that no worker waits on a full pipe.
    std::vector<std::thread> readers;
    // The threads start after the last fork, and pool keeps its size from here on, so the captured
    // references stay valid.
    for (Worker& worker : pool)
        if (worker.pid > 0)
            readers.emplace_back([&worker] { ReadAll(worker.fd, worker.bytes); });
    for (std::thread& reader : readers)
        reader.join();
    // Slots are indexed by path, so the results come in the order of paths whichever worker ends
    // first.
    verdicts.resize(paths.size());
    std::vector<bool> done(paths.size(), false);
    for (size_t k = 0; k < count; ++k) {
        Worker& worker = pool[k];
        int status = 0;
        if (worker.pid > 0) {
            close(worker.fd);
            while (waitpid(worker.pid, &status, 0) < 0 && errno == EINTR) {
            }
        }
        size_t at = 0;
        // The same stride as in RunWorker. If worker 1 of 3 dies in file 4, file 1 still gets its
        // verdict, while decoding stops at 4 and leaves 4 and 7 to the loop below.
        for (size_t i = k; i < paths.size() && worker.pid > 0; i += count) {
            if (!DecodeVerdict(worker.bytes, at, verdicts[i]))
                break;
            done[i] = true;
        }
    }
    for (size_t i = 0; i < paths.size(); ++i)
        if (!done[i])
            verdicts[i] = Stopped(paths[i], "the check of this file stopped before it ended");
    return verdicts;
}
