/*
 * Writes the text for the command line's help and version output to a stream the caller passes in.
 * The arguments and the keys come from two fixed tables, while the scenes are read from the
 * registry, so a scene added there appears in the help without a change here. The three lists
 * share one column layout, and nothing is kept between calls.
 */
#include "app/help_text.h"

#include <box2d/box2d.h>

#include "app/scene_registry.h"

namespace {

// Both members point at string literals, so a row owns nothing and the tables can be constants.
struct Line
{
    const char* what;
    const char* meaning;
};

// Adjacent literals within a row are joined into one string. A comma between them would make a
// third initializer, which a row has no member for.
const Line kArguments[] = {
    {"FILE.json", "show a scene file from the start, framed, as the last row of the scene list; again after"
                  " each save"},
    {"--data DIR", "find racetrack.json in DIR (also DOVRAN_DEMOS_DATA=DIR)"},
    {"--strict-load", "exit with status 1 if a scene file does not load"},
    {"--record FILE", "record the run, from start to exit, to FILE"},
    {"--replay FILE", "play a recording frame for frame and check its hashes"},
    {"--check FILE", "replay with no display or window; exit 0 if it matches, 1 if not (see below)"},
    {"--save-at N OUT.json", "with --check: save the replayed world after frame N as a scene file"},
    {"--save-on-mismatch OUT", "with --check: save the world at the first frame that differs"},
    {"--help, --version", "print this text, or the program's and the engine's version"},
    {"-display, -geometry ...", "GLUT's own options"},
};

// Text only: nothing here binds a key, so a change to a binding has to be repeated in this table
// by hand.
const Line kKeys[] = {
    {"left drag", "drag a body"},
    {"Shift + left drag", "pull out a bomb and let it fly"},
    {"space", "drop a bomb from above"},
    {"right drag", "pan the view"},
    {"middle click", "inspect the body under the pointer in the panel's Body section"},
    {"wheel, z, x", "zoom (the keys stop at 0.02 and 20)"},
    {"arrow keys, Home", "pan by 0.5 m, reset the view"},
    {"End", "frame the whole world"},
    {"Tab", "hide or show the panel"},
    {"p", "pause (Single Step in the panel advances one step)"},
    {", .", "while paused: one step back, one step forward (hold to repeat)"},
    {"r", "restart the scene"},
    {"[, ]", "previous, next scene"},
    {"Return", "dismiss the messages at the bottom of the window"},
    {"Escape, Ctrl+[", "quit"},
    // The terminal's old convention: X sends these as byte 27 too, and GLUT cannot tell them apart.
    {"Ctrl+3, Ctrl+Shift+[", "quit as well: they arrive as the same byte as Escape, 27"},
};

// Taking the array by reference lets N be deduced, so a table needs neither a count nor a closing
// row.
template <size_t N> void PrintTable(std::FILE* out, const Line (&lines)[N])
{
    // The left column is padded to 24 characters. The longest label now, "-display, -geometry
    // ...", has 23; one longer than 24 would not be cut but would push its meaning out of line.
    for (const Line& line : lines)
        std::fprintf(out, "  %-24s %s\n", line.what, line.meaning);
}

} // namespace

void PrintHelp(std::FILE* out, const char* program)
{
    std::fprintf(out, "Usage: %s [OPTIONS] [FILE.json]\n", program);
    std::fprintf(
        out, "Interactive 2-D physics scenes, each showing one technique built on the engine's callbacks.\n");
    std::fprintf(out, "\nArguments:\n");
    PrintTable(out, kArguments);
    std::fprintf(out, "\nKeys and mouse:\n");
    PrintTable(out, kKeys);
    std::fprintf(out, "\nScenes (the panel's list; [ and ] step through it):\n");
    // The registry ends at the first row without a factory, so a row lacking one would hide the
    // rows after it.
    for (const TestEntry* row = sceneRegistry; row->factory; ++row)
        std::fprintf(out, "  %-24s %s\n", row->name, row->description);
    std::fprintf(out, "\nSaves and screenshots from the panel's Files section go to the working folder.\n");
    // This text is itself the format string, so a percent sign added to it would have to be
    // doubled.
    std::fprintf(out,
                 "\nExit status of --check: 0 every stored hash matches; 1 a frame differs (named) or\n"
                 "nothing to check; 2 the recording cannot be read, bad usage, a frame past the\n"
                 "recording's end or an output that cannot be written (nothing is replayed); 3 checked,\n"
                 "but a world could not be saved. Other errors in the arguments: 2.\n");
}

void PrintVersion(std::FILE* out)
{
    std::fprintf(out, "dovran-demos %s\n", DEMO_VERSION);
    // DEMO_ENGINE_VERSION is fixed when this file is built, while b2_version is a variable of the
    // engine library, so printing both shows whether they agree.
    std::fprintf(out, "engine: Box2D %s (its version record says %d.%d.%d)\n", DEMO_ENGINE_VERSION,
                 b2_version.major, b2_version.minor, b2_version.revision);
}
