// The serializer's file functions on the files a user or an attacker may hand them: special
// files made here in a private folder, files too large or endless, links, and saves that fail.
#include "scene_test_support.h"

#include "serialization/scene_bounds.h"
#include "serialization/scene_text.h"

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A scene that loads without error and holds one body. The size test uses its exact length as the
// limit, and the byte order mark test counts the one body.
const char* const kGood = "{\"autoClearForces\": true, \"body\": [{\"type\": 2}]}\n";

// A fresh private folder for one test or one failing case, removed with all it holds when the
// object goes out of scope, so the fixed file names used below can't collide between runs.
class Folder
{
public:
    Folder()
    {
        // mkdtemp overwrites the XXXXXX in place, so it needs a writable buffer; the condition
        // runs before pattern is copied into m_path, which therefore holds the final name.
        std::string pattern = std::string(::testing::TempDir()) + "/file-safety-XXXXXX";
        m_path = ::mkdtemp(&pattern[0]) ? pattern : std::string();
    }
    ~Folder() { std::system(("rm -rf '" + m_path + "'").c_str()); }
    // Path("") gives the folder with its trailing slash; the failed-save test relies on that to
    // find where names inside the folder begin.
    std::string Path(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

bool IsLink(const std::string& path)
{
    // lstat describes the link itself, where stat would follow it and report the target's type.
    // The struct keyword is needed because a function of the same name hides the type.
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

std::string LinkTarget(const std::string& path)
{
    char buffer[4096];
    // readlink adds no terminating zero, so the string is built from the returned length. A
    // failure gives an empty string.
    ssize_t length = ::readlink(path.c_str(), buffer, sizeof buffer);
    return length < 0 ? std::string() : std::string(buffer, static_cast<size_t>(length));
}

// Leaves a socket file at the path with nobody listening: bind creates the file, and closing the
// descriptor does not remove it. It returns void because ASSERT_EQ can only be used in such a
// function.
void MakeSocket(const std::string& path)
{
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path is a short fixed array and snprintf cuts what does not fit, so the temporary
    // folder's path has to be short for the socket to appear under the expected name.
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << path;
    ::close(fd);
}

struct SpecialFile
{
    const char* name;
    // Creates the file at path. The folder is passed in for cases that need a second file beside
    // it, since a lambda turned into a function pointer can't capture anything.
    void (*make)(const Folder& folder, const std::string& path);
    const char* reason; // what follows "Could not open file PATH for reading: "
};

// Expected reasons come in two kinds: the system's own error text where opening fails (socket,
// link loop), and the reader's wording, naming the kind of file, where the type is what rules it
// out. Links are followed first, so a link to a FIFO is reported as a FIFO and a link to a device
// as a device.
const SpecialFile kSpecialFiles[] = {
    {"directory", [](const Folder&, const std::string& path) { ::mkdir(path.c_str(), 0755); },
     "a directory, not a regular file"},
    {"fifo", [](const Folder&, const std::string& path) { ::mkfifo(path.c_str(), 0644); },
     "a FIFO, not a regular file"},
    {"socket", [](const Folder&, const std::string& path) { MakeSocket(path); }, "No such device or address"},
    {"endless_device", [](const Folder&, const std::string& path) { ::symlink("/dev/zero", path.c_str()); },
     "a device, not a regular file"},
    {"link_loop",
     [](const Folder& folder, const std::string& path) {
         ::symlink(folder.Path("link_loop_b").c_str(), path.c_str());
         ::symlink(path.c_str(), folder.Path("link_loop_b").c_str());
     },
     "Too many levels of symbolic links"},
    {"link_to_fifo",
     [](const Folder& folder, const std::string& path) {
         ::mkfifo(folder.Path("real_fifo").c_str(), 0644);
         ::symlink(folder.Path("real_fifo").c_str(), path.c_str());
     },
     "a FIFO, not a regular file"},
};

TEST(FileSafety, SpecialFilesAreRefusedAtOnceWithTheirKind)
{
    // One folder serves all the entries, so every name they create, helper files such as
    // link_loop_b and real_fifo included, must be different.
    Folder folder;
    for (const SpecialFile& special : kSpecialFiles) {
        const std::string path = folder.Path(special.name);
        special.make(folder, path);
        WorldSerializer serializer;
        // A plain blocking open of a FIFO for reading waits for a writer, and /dev/zero never
        // ends, so a reader that lost its checks would hang here rather than fail an expectation.
        LoadResult result = LoadFile(serializer, path);
        EXPECT_FALSE(result.world) << special.name;
        EXPECT_EQ(result.output, "Could not open file " + path + " for reading: " + special.reason + "\n");
        // The message kept in the serializer is the same text that was printed, newline included.
        // Each entry has its own serializer, so an earlier message can't satisfy this.
        EXPECT_EQ(serializer.LastMessage(), result.output);
    }
}

TEST(FileSafety, TheSizeLimitHoldsWhileReading)
{
    Folder folder;
    const std::string path = folder.Path("big.json");
    WriteTextFile(path, kGood);
    const size_t size = std::string(kGood).size();
    WorldSerializer serializer;
    // The limit is inclusive: a file of exactly this many bytes loads, and lowering the limit by
    // one below refuses the same file.
    serializer.m_maxFileBytes = size;
    EXPECT_TRUE(LoadFile(serializer, path).world);
    serializer.m_maxFileBytes = size - 1;
    LoadResult refused = LoadFile(serializer, path);
    EXPECT_FALSE(refused.world);
    EXPECT_EQ(refused.output, "Could not open file " + path + " for reading: larger than the limit of " +
                                  std::to_string(size - 1) + " bytes\n");
    // A file that claims a terabyte (sparse, so it costs nothing here) is refused before reading.
    const std::string huge = folder.Path("huge.json");
    WriteTextFile(huge, "");
    // Extends the empty file to 2^40 bytes without writing data. The cast matters because shifting
    // a plain int by 40 is undefined. ASSERT stops the test if the file system won't take such a
    // size.
    ASSERT_EQ(::truncate(huge.c_str(), off_t(1) << 40), 0);
    // A new serializer, because the one above still has its lowered limit and this message must
    // quote the default.
    WorldSerializer defaults;
    LoadResult claimed = LoadFile(defaults, huge);
    EXPECT_FALSE(claimed.world);
    EXPECT_EQ(claimed.output, "Could not open file " + huge + " for reading: larger than the limit of " +
                                  std::to_string(kDefaultMaxFileBytes) + " bytes\n");
    // A file whose reported size is 0 but which goes on (as files under /proc do) stops at the
    // limit too: the limit is counted in what is read, not taken from the size.
    serializer.m_maxFileBytes = 16;
    LoadResult endless = LoadFile(serializer, "/proc/self/mountinfo");
    EXPECT_FALSE(endless.world);
    EXPECT_EQ(endless.output,
              "Could not open file /proc/self/mountinfo for reading: larger than the limit of 16 bytes\n");
}

TEST(FileSafety, AByteOrderMarkIsSkippedInFilesAndTexts)
{
    Folder folder;
    // The three bytes are the UTF-8 encoding of the byte order mark. The same text goes through
    // the file path and the text path, so both must skip it.
    const std::string text = std::string("\xEF\xBB\xBF") + kGood;
    const std::string path = folder.Path("bom.json");
    WriteTextFile(path, text);
    WorldSerializer serializer;
    LoadResult fromFile = LoadFile(serializer, path);
    ASSERT_TRUE(fromFile.world) << fromFile.output;
    EXPECT_EQ(fromFile.world->GetBodyCount(), 1);
    LoadResult fromText = LoadText(serializer, text);
    ASSERT_TRUE(fromText.world) << fromText.output;
    // Only at the very start: elsewhere it is stray text, placed on its line and column.
    LoadResult inside = LoadText(serializer, std::string("{\"autoClearForces\": true}\n\xEF\xBB\xBF"));
    EXPECT_FALSE(inside.world);
    EXPECT_EQ(inside.output,
              "Failed to parse string\n* Line 2, Column 1\n  Text after the end of the document\n");
}

TEST(FileSafety, SavingThroughALinkReplacesItsTargetAndKeepsTheLink)
{
    Folder folder;
    b2World world(b2Vec2(0.0f, -10.0f));
    b2BodyDef def;
    def.position.Set(1.0f, 2.0f);
    world.CreateBody(&def);
    WorldSerializer serializer;
    // The text form is the reference: a file save must produce exactly the same bytes.
    const std::string expected = serializer.SaveToText(&world);

    ASSERT_EQ(::mkdir(folder.Path("real").c_str(), 0755), 0);
    WriteTextFile(folder.Path("real/scene.json"), "old");
    ::chmod(folder.Path("real/scene.json").c_str(), 0640);
    ASSERT_EQ(::mkdir(folder.Path("links").c_str(), 0755), 0);
    // A relative link, through a second link.
    ASSERT_EQ(::symlink("../real/scene.json", folder.Path("links/first.json").c_str()), 0);
    // The chain is second.json to first.json to ../real/scene.json. A relative target is resolved
    // from the folder that holds the link, so the save must resolve each step from links, not from
    // the working directory.
    ASSERT_EQ(::symlink("first.json", folder.Path("links/second.json").c_str()), 0);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(serializer.SaveToFile(&world, folder.Path("links/second.json").c_str()));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // A save that renamed a new file over the given path would turn the link into a regular file,
    // so both links are checked as well as the content behind them.
    EXPECT_TRUE(IsLink(folder.Path("links/second.json")));
    EXPECT_TRUE(IsLink(folder.Path("links/first.json")));
    EXPECT_EQ(LinkTarget(folder.Path("links/first.json")), "../real/scene.json");
    EXPECT_EQ(ReadTextFile(folder.Path("real/scene.json")), expected);
    struct stat info;
    ASSERT_EQ(::stat(folder.Path("real/scene.json").c_str(), &info), 0);
    // The mode set before the save must survive it, even if the file is replaced by a new one. The
    // mask drops the file type bits and keeps the permission bits.
    EXPECT_EQ(info.st_mode & 07777, 0640u);

    // A link to a file not there yet creates the file and stays a link.
    ASSERT_EQ(::symlink("new.json", folder.Path("real/dangling.json").c_str()), 0);
    EXPECT_TRUE(serializer.SaveToFile(&world, folder.Path("real/dangling.json").c_str()));
    EXPECT_TRUE(IsLink(folder.Path("real/dangling.json")));
    EXPECT_EQ(ReadTextFile(folder.Path("real/new.json")), expected);
}

struct FailedSave
{
    const char* name;
    // Receives the obstacle's path, which is not always the target: for plain/scene.json it is
    // plain, the file that stands where a folder is needed.
    void (*make)(const Folder& folder, const std::string& path); // what stands in the way
    std::string (*target)(const Folder& folder);                 // the path given to SaveToFile
    const char* reason;
};

// The names here are tied to the test below: the obstacle is derived from target, and the listing
// filter must match every name a case creates. For the loop, path is loop_a, which points to
// loop_b and back.
const FailedSave kFailedSaves[] = {
    {"link loop",
     [](const Folder& folder, const std::string& path) {
         ::symlink(folder.Path("loop_b").c_str(), path.c_str());
         ::symlink(path.c_str(), folder.Path("loop_b").c_str());
     },
     [](const Folder& folder) { return folder.Path("loop_a"); }, "Too many levels of symbolic links"},
    {"a file where a folder should be",
     [](const Folder&, const std::string& path) { WriteTextFile(path, "old"); },
     [](const Folder& folder) { return folder.Path("plain/scene.json"); }, "Not a directory"},
    {"a FIFO", [](const Folder&, const std::string& path) { ::mkfifo(path.c_str(), 0644); },
     [](const Folder& folder) { return folder.Path("pipe"); }, "not a regular file"},
    {"a directory", [](const Folder&, const std::string& path) { ::mkdir(path.c_str(), 0755); },
     [](const Folder& folder) { return folder.Path("folder"); }, "Is a directory"},
};

TEST(FileSafety, ASaveThatCannotReplaceSaysWhyAndChangesNothing)
{
    b2World world(b2Vec2(0.0f, -10.0f));
    for (const FailedSave& failure : kFailedSaves) {
        // A new folder for each case, so that the listing at the end shows only what this case and
        // its save left behind.
        Folder folder;
        const std::string target = failure.target(folder);
        // Cuts the target after its first name inside the folder. With the folder F/,
        // F/plain/scene.json gives F/plain; F/pipe has no further slash, so find returns npos and
        // substr keeps the whole path.
        const std::string obstacle = target.substr(0, target.find('/', folder.Path("").size()));
        failure.make(folder, obstacle);
        WorldSerializer serializer;
        testing::internal::CaptureStdout();
        EXPECT_FALSE(serializer.SaveToFile(&world, target.c_str())) << failure.name;
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "Could not open file " + target + " for writing: " + failure.reason + "\n");
        // Nothing new in the folder but what the case made.
        std::string listing;
        // -A also lists hidden names, so a leftover temporary file would show up. grep removes
        // names containing the words the cases use; a case with a new name needs its word added
        // here.
        FILE* pipe = popen(
            ("ls -A '" + folder.Path("") + "' | grep -v -e loop -e plain -e pipe -e folder").c_str(), "r");
        char buffer[256];
        while (pipe && fgets(buffer, sizeof buffer, pipe))
            listing += buffer;
        if (pipe)
            pclose(pipe);
        EXPECT_EQ(listing, "") << failure.name;
    }
}

TEST(FileSafety, AWorldTheReaderWouldRefuseIsNotWritten)
{
    Folder folder;
    const std::string path = folder.Path("kept.json");
    WriteTextFile(path, "{\"old\": true}\n");
    struct Case
    {
        // The name labels failures, build puts the world into a state that can't be saved, and
        // problem is the part of the message that names the value.
        const char* name;
        void (*build)(b2World& world);
        const char* problem;
    };
    const Case cases[] = {
        {"a body stepped far away",
         [](b2World& world) {
             b2BodyDef def;
             // Twice the bound of 100000, and exactly representable as a float, so the message
             // shows it as 200000.
             def.position.Set(2.0e5f, 0.0f);
             world.CreateBody(&def);
         },
         "body[0].position.x: 200000 is outside the bound of 100000 in magnitude"},
        {"a velocity gone non-finite",
         [](b2World& world) {
             b2BodyDef def;
             // Box2D ignores a velocity set on a static body, so the body must be dynamic. NaN is
             // set after creation because CreateBody asserts that the definition's velocity is
             // valid.
             def.type = b2_dynamicBody;
             world.CreateBody(&def)->SetLinearVelocity(b2Vec2(NAN, 0.0f));
         },
         "body[0].linearVelocity.x: not a finite number"},
        {"a pulley whose length is infinite",
         [](b2World& world) {
             b2BodyDef def;
             b2Body* ground = world.CreateBody(&def);
             def.type = b2_dynamicBody;
             def.position.Set(-3.0e38f, 0.0f);
             b2Body* weight = world.CreateBody(&def);
             b2PulleyJointDef pulley;
             pulley.bodyA = ground;
             pulley.bodyB = weight;
             // The body is at x = -3e38 and its ground anchor at 3e38. Their distance of about
             // 6e38 is beyond the largest float, about 3.4e38, so it becomes infinite. The body's
             // position is out of bounds too, and that is the problem reported. Box2D puts new
             // bodies at the head of its list, so this one, created last, is body[0].
             pulley.groundAnchorB.Set(3.0e38f, 0.0f);
             pulley.lengthA = 1.0f;
             pulley.lengthB = 1.0f;
             world.CreateJoint(&pulley);
         },
         "body[0].position.x: -3e+38 is outside the bound of 100000 in magnitude"},
    };
    for (const Case& c : cases) {
        b2World world(b2Vec2(0.0f, -10.0f));
        c.build(world);
        WorldSerializer serializer;
        testing::internal::CaptureStdout();
        // Both saves run under one capture, so the expected output is two messages in this order
        // with the same problem and advice, differing only in how they begin.
        EXPECT_EQ(serializer.SaveToText(&world), "") << c.name;
        EXPECT_FALSE(serializer.SaveToFile(&world, path.c_str())) << c.name;
        const std::string advice =
            "; a scene file cannot hold the world as it is now: bring that value within "
            "its bound, or restart the world, and save again\n";
        EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string("Could not write the world: ") +
                                                              c.problem + advice + "Could not write file " +
                                                              path + ": " + c.problem + advice);
        // The file is shared by all the cases, so its old content must survive every refused save.
        EXPECT_EQ(ReadTextFile(path), "{\"old\": true}\n") << c.name;
    }
}

TEST(FileSafety, DocumentsWithTooManyValuesStopBeforeTheParserBuildsThem)
{
    std::string text = "[";
    text.reserve(2 * kMaxJsonValues + 16);
    // The array counts as a value too. With a limit of 3 the text is [0,0,0,0]: the array and the
    // zeros in columns 2 and 4 make three, and the zero in column 6, twice the limit, is one too
    // many. The zeros after it are never reached.
    for (size_t i = 0; i < kMaxJsonValues; ++i)
        text += "0,";
    text += "0]";
    WorldSerializer serializer;
    LoadResult result = LoadText(serializer, text);
    EXPECT_FALSE(result.world);
    EXPECT_EQ(result.output, "Failed to parse string\n* Line 1, Column " +
                                 std::to_string(2 * kMaxJsonValues) + "\n  More than " +
                                 std::to_string(kMaxJsonValues) + " values in the document\n");
}

TEST(FileSafety, MoreBodiesThanTheLimitAreRefusedBeforeAnyIsRead)
{
    // Bodies that would each be refused on their own: the count is what is reported, by both parsers.
    std::string text = "{\"body\": [";
    text.reserve(2 * kMaxBodies + 32);
    // Adds as many elements as the limit allows; the one appended after the loop exceeds it.
    // Numbers are not valid bodies, so reading even the first would give a different message.
    for (size_t i = 0; i < kMaxBodies; ++i)
        text += "1,";
    text += "1]}";
    for (WorldSerializer::TextParser parser :
         {WorldSerializer::TextParser::kRapidjson, WorldSerializer::TextParser::kJsoncpp}) {
        WorldSerializer serializer;
        serializer.m_textParser = parser;
        LoadResult result = LoadText(serializer, text);
        EXPECT_FALSE(result.world);
        // Column 10 is the opening bracket of the body array: the error is placed on the array,
        // not on the element that goes over.
        EXPECT_EQ(result.output, "string:1:10: body: " + std::to_string(kMaxBodies + 1) +
                                     " bodies, more than the limit of " + std::to_string(kMaxBodies) + "\n");
    }
}

} // namespace
