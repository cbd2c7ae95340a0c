// Runs the scenefile program and gives back what it printed and its exit status; and a private
// scratch directory for the files the tests write.
#pragma once

#include <string>
#include <vector>

struct ToolResult
{
    int status = -1; // the exit status, or -1 when the program did not exit normally
    std::string out; // standard output
    std::string err; // standard error
};

ToolResult RunSceneFile(const std::vector<std::string>& arguments);

class ScratchDirectory
{
public:
    ScratchDirectory();
    ~ScratchDirectory();
    std::string File(const std::string& name) const { return m_path + "/" + name; }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& text);
