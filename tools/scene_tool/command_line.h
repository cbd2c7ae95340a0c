// Small helpers for the subcommands' argument lists.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// True when any argument asks for help ("--help" or "-h").
bool WantsHelp(int argc, char** argv);

// Splits arguments into options ("--name" or "--name VALUE" for the names in valued) and
// plain arguments. Answers false, with a message on standard error, for an unknown option or
// a missing value.
struct ParsedArguments
{
    std::vector<std::string> plain;
    std::vector<std::pair<std::string, std::string>> options;
    const std::string* Option(const std::string& name) const;
    bool Has(const std::string& name) const;
};
bool ParseArguments(int argc, char** argv, const std::vector<std::string>& flags,
                    const std::vector<std::string>& valued, ParsedArguments& out);

// Whole-text conversions with limits; false (and a message on standard error) otherwise.
bool ParseCount(const std::string& option, const std::string& text, long long maximum, long long& out);
bool ParsePositive(const std::string& option, const std::string& text, double maximum, double& out);

// Every command that reads files takes "--max-bytes N": files larger than N bytes are refused.
extern const char* const kMaxBytesOption;
extern const char* const kMaxBytesHelp;
// The option's value, or the default when it is absent; false (with a message) when malformed.
bool MaxBytesOption(const ParsedArguments& arguments, size_t& out);

// Prints "scenefile COMMAND: MESSAGE" and the hint to ask for help, on standard error.
int UsageError(const char* command, const std::string& message);

// The start every command that reads scene files shares: "--help" prints the command's help and
// the "--max-bytes" line, then its flags and valued options are read, "--max-bytes" among them.
// Answers the exit status when the command is already done (help shown or a usage error
// printed), or nothing when it should go on with arguments and maxBytes.
struct FileCommandOptions
{
    const char* name;
    const char* help;
    std::vector<std::string> flags;
    std::vector<std::string> valued; // besides "--max-bytes"
};
std::optional<int> ReadFileCommandArguments(const FileCommandOptions& command, int argc, char** argv,
                                            ParsedArguments& arguments, size_t& maxBytes);
