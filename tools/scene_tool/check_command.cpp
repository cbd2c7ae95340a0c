// scenefile check: a recording checked by the program's own --check, so that it is replayed by the
// very frames that recorded it, with no display. The program is found beside scenefile: the build
// puts both in one folder and the install both in bin/.
#include "tools/scene_tool/commands.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <iostream>
#include <string>
#include <unistd.h>
#include <vector>

#include "tools/scene_tool/command_line.h"

namespace {

const char* const kHelp =
    "Usage: scenefile check FILE.rec [--save-at N OUT.json] [--save-on-mismatch OUT.json] [--data DIR]\n"
    "Replays a recording of the program without a display, up to its last stored hash, and compares\n"
    "every stored hash: the program's own --check (dovran-demos, beside scenefile), with the same\n"
    "options and exit statuses.\n"
    "  --save-at N OUT.json          save the replayed world after frame N (0: as built) as a scene file\n"
    "  --save-on-mismatch OUT.json   save the world at the first frame that differs\n"
    "  --data DIR                    find racetrack.json in DIR only\n"
    "Exit status: 0 every stored hash matches; 1 a frame differs (named) or nothing to check;\n"
    "2 the recording cannot be read, bad usage, a frame past the recording's end or an output that\n"
    "cannot be written (nothing is replayed); 3 checked, but a world could not be saved.\n";

const char* const kProgram = "dovran-demos";

// The folder this executable is in, or empty.
std::string OwnFolder()
{
    std::vector<char> path(PATH_MAX + 1);
    const ssize_t length = readlink("/proc/self/exe", path.data(), PATH_MAX);
    if (length <= 0)
        return {};
    const std::string self(path.data(), static_cast<size_t>(length));
    return self.substr(0, self.rfind('/'));
}

} // namespace

int CheckCommand(int argc, char** argv)
{
    if (WantsHelp(argc, argv)) {
        std::cout << kHelp;
        return kExitOk;
    }
    if (argc < 1 || argv[0][0] == '-' || argv[0][0] == '\0')
        return UsageError("check", "the recording comes first: scenefile check FILE.rec [OPTIONS]");
    const std::string program = OwnFolder() + "/" + kProgram;
    if (access(program.c_str(), X_OK) != 0) {
        std::cerr << "scenefile check: needs " << kProgram << " beside scenefile (" << program << ": "
                  << std::strerror(errno) << ")\n";
        return kExitUsage;
    }
    // The program names itself after its first argument, so its messages begin "scenefile check:".
    std::vector<char*> arguments = {const_cast<char*>("scenefile check"), const_cast<char*>("--check")};
    arguments.insert(arguments.end(), argv, argv + argc);
    arguments.push_back(nullptr);
    std::cout.flush();
    execv(program.c_str(), arguments.data());
    std::cerr << "scenefile check: could not start " << program << ": " << std::strerror(errno) << "\n";
    return kExitUsage;
}
