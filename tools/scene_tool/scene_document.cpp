#include "tools/scene_tool/scene_document.h"

#include "serialization/scene_validation.h"
#include "serialization/world_serializer.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <iostream>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The whole file, or false with errno set.
bool ReadWholeFile(const std::string& path, std::string& text)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info;
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        errno = EISDIR;
        return false;
    }
    char buffer[65536];
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof(buffer));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            int error = errno;
            ::close(fd);
            errno = error;
            return false;
        }
        if (got == 0)
            break;
        text.append(buffer, static_cast<size_t>(got));
    }
    ::close(fd);
    return true;
}

void PrintPlace(std::ostream& report, const SceneDocument& document, std::ptrdiff_t offset)
{
    report << document.path;
    if (offset >= 0) {
        int line = 0, column = 0;
        LineAndColumn(document.text, offset, line, column);
        report << ":" << line << ":" << column;
    }
    report << ": ";
}

} // namespace

void LineAndColumn(const std::string& text, std::ptrdiff_t offset, int& line, int& column)
{
    line = 1;
    column = 1;
    const size_t end = offset < 0 ? 0 : std::min(static_cast<size_t>(offset), text.size());
    for (size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
}

bool ReadSceneDocument(const std::string& path, SceneDocument& document, std::ostream& report)
{
    document.path = path;
    document.text.clear();
    document.root = Json::Value();
    if (!ReadWholeFile(path, document.text)) {
        report << path << ": could not open for reading: " << std::strerror(errno) << "\n";
        return false;
    }
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    Json::Reader reader;
    try {
        if (reader.parse(document.text, document.root, true))
            return true;
    } catch (const std::exception& error) {
        report << path << ": " << error.what() << "\n";
        return false;
    }
    const std::vector<Json::Reader::StructuredError> errors = reader.getStructuredErrors();
    for (const Json::Reader::StructuredError& error : errors) {
        PrintPlace(report, document, error.offset_start);
        report << error.message << "\n";
    }
    if (errors.empty())
        report << path << ": " << reader.getFormattedErrorMessages();
#pragma GCC diagnostic pop
    return false;
}

bool CheckSceneDocument(const SceneDocument& document, std::ostream& report)
{
    std::vector<SceneProblem> problems;
    try {
        problems = ValidateScene(document.root);
    } catch (const std::exception& error) {
        problems.push_back({std::string(), error.what(), -1});
    }
    for (const SceneProblem& problem : problems) {
        PrintPlace(report, document, problem.offset);
        if (!problem.path.empty())
            report << problem.path << ": ";
        report << problem.message << "\n";
    }
    return problems.empty();
}

CapturedStandardOutput::CapturedStandardOutput()
{
    std::cout.flush();
    m_saved = std::cout.rdbuf(m_text.rdbuf());
}

CapturedStandardOutput::~CapturedStandardOutput()
{
    std::cout.rdbuf(m_saved);
}

b2World* BuildSceneWorld(const Json::Value& root, WorldSerializer& serializer, std::string& messages)
{
    CapturedStandardOutput captured;
    b2World* world = serializer.DecodeWorld(root);
    messages += captured.Text();
    return world;
}

b2World* LoadSceneFile(const std::string& path, WorldSerializer& serializer, std::ostream& report,
                       SceneDocument* document)
{
    SceneDocument local;
    SceneDocument& target = document ? *document : local;
    if (!ReadSceneDocument(path, target, report) || !CheckSceneDocument(target, report))
        return nullptr;
    std::string messages;
    b2World* world = BuildSceneWorld(target.root, serializer, messages);
    if (!world)
        report << path << ": " << messages;
    else
        std::cerr << messages;
    return world;
}
