/*
 * Turns a subcommand's argv into plain arguments, options and checked numbers, and reports bad
 * usage on standard error. ReadFileCommandArguments runs the steps in order: help, splitting, then
 * the size limit. The parsing helpers print their own message and return false, and UsageError
 * adds the hint and supplies the exit status, so a mistake is explained once.
 */
#include "tools/scene_tool/command_line.h"

#include "tools/scene_tool/commands.h"

#include "io/file_reader.h"
#include "serialization/printable_text.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iostream>

// Looks at the whole list without parsing it, so help is found even after "--" or beside an
// unknown option.
bool WantsHelp(int argc, char** argv)
{
    for (int i = 0; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
            return true;
    return false;
}

// Points into options, so the pointer holds only while that vector is unchanged. A flag that was
// given yields an empty string, an absent option null.
const std::string* ParsedArguments::Option(const std::string& name) const
{
    const std::string* found = nullptr;
    for (const auto& option : options)
        if (option.first == name)
            found = &option.second; // the last one given wins
    return found;
}

bool ParsedArguments::Has(const std::string& name) const
{
    return Option(name) != nullptr;
}

static bool Contains(const std::vector<std::string>& names, const std::string& name)
{
    for (const std::string& candidate : names)
        if (candidate == name)
            return true;
    return false;
}

bool ParseArguments(int argc, char** argv, const std::vector<std::string>& flags,
                    const std::vector<std::string>& valued, ParsedArguments& out)
{
    bool optionsEnded = false;
    for (int i = 0; i < argc; ++i) {
        const std::string argument = argv[i];
        // A lone "-" and an empty argument are plain, as is everything after "--".
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            out.plain.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        if (Contains(flags, argument)) {
            out.options.emplace_back(argument, std::string());
            continue;
        }
        if (Contains(valued, argument)) {
            if (i + 1 >= argc) {
                std::cerr << argument << " needs a value\n";
                return false;
            }
            // The next argument is taken as the value whatever it looks like, even with a leading
            // dash.
            out.options.emplace_back(argument, argv[++i]);
            continue;
        }
        std::cerr << "unknown option " << PrintableText(argument) << "\n";
        return false;
    }
    return true;
}

bool ParseCount(const std::string& option, const std::string& text, long long maximum, long long& out)
{
    errno = 0;
    char* end = nullptr;
    long long value = std::strtoll(text.c_str(), &end, 10);
    // strtoll gives 0 for empty text, stops at the k of "12k" and reports overflow through errno,
    // which is why errno is cleared first. On failure out is left alone.
    if (text.empty() || *end != '\0' || errno != 0 || value < 0 || value > maximum) {
        std::cerr << option << " wants a whole number from 0 to " << maximum << ", not \"" << text << "\"\n";
        return false;
    }
    out = value;
    return true;
}

bool ParsePositive(const std::string& option, const std::string& text, double maximum, double& out)
{
    errno = 0;
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    // strtod accepts "nan" and "inf", and a NaN passes both range comparisons, so the finite test
    // is needed.
    if (text.empty() || *end != '\0' || errno != 0 || !std::isfinite(value) || value <= 0.0 ||
        value > maximum) {
        std::cerr << option << " wants a number above 0 and at most " << maximum << ", not \"" << text
                  << "\"\n";
        return false;
    }
    out = value;
    return true;
}

const char* const kMaxBytesOption = "--max-bytes";
const char* const kMaxBytesHelp =
    "--max-bytes N refuses files larger than N bytes (default 128 MiB), checked while reading.\n";

bool MaxBytesOption(const ParsedArguments& arguments, size_t& out)
{
    out = kDefaultMaxFileBytes;
    const std::string* text = arguments.Option(kMaxBytesOption);
    if (!text)
        return true;
    long long value = 0;
    if (!ParseCount(kMaxBytesOption, *text, 1LL << 40, value))
        return false;
    out = static_cast<size_t>(value);
    return true;
}

int UsageError(const char* command, const std::string& message)
{
    if (!message.empty())
        std::cerr << "scenefile " << command << ": " << message << "\n";
    std::cerr << "Try 'scenefile " << command << " --help'.\n";
    return kExitUsage;
}

std::optional<int> ReadFileCommandArguments(const FileCommandOptions& command, int argc, char** argv,
                                            ParsedArguments& arguments, size_t& maxBytes)
{
    if (WantsHelp(argc, argv)) {
        std::cout << command.help << kMaxBytesHelp;
        return kExitOk;
    }
    std::vector<std::string> valued = command.valued;
    valued.push_back(kMaxBytesOption);
    // Parsing comes first because MaxBytesOption reads the options it collects. Whichever fails
    // has already printed its reason, so UsageError gets an empty message and adds only the hint.
    if (!ParseArguments(argc, argv, command.flags, valued, arguments) || !MaxBytesOption(arguments, maxBytes))
        return UsageError(command.name, "");
    return std::nullopt;
}
