// The rapidjson parse against ParseSceneText on the same bytes: the same verdict, the same error
// (message, offset, report), and for a good text the same values, number forms and offsets.
#include "scene_test_support.h"

#include "serialization/node_difference.h"
#include "serialization/rapid_node.h"
#include "serialization/rapid_scene_text.h"

namespace {

struct Case
{
    int line;
    std::string text;
    // Forms only jsoncpp's grammar takes go through the slow pass.
    bool slow = false;
};

// Empty when both parses agree, for one way of reading: a copy parsed in place, or the text read
// where it lies (which must leave it as it was).
std::string DisagreementReading(const std::string& bytes, bool terminated, bool* slow)
{
    const std::string kept = bytes;
    const char* end = bytes.data() + bytes.size();
    const char* begin = SkipByteOrderMark(bytes.data(), end);
    Json::Value root;
    SceneTextError expected;
    const bool accepted = ParseSceneText(begin, end, root, false, expected);
    RapidSceneText rapid;
    SceneTextError error;
    const bool parsed = rapid.Parse(begin, end, error, terminated);
    if (slow)
        *slow = rapid.TookSlowPass();
    if (bytes != kept)
        return "the text read where it lies changed";
    if (accepted != parsed)
        return std::string("jsoncpp ") + (accepted ? "accepts" : "refuses: " + expected.report) +
               ", rapidjson " + (parsed ? "accepts" : "refuses: " + error.report);
    if (!accepted) {
        if (error.message != expected.message || error.offset != expected.offset ||
            error.report != expected.report)
            return "errors differ: " + expected.report + " against " + error.report;
        return std::string();
    }
    return NodeDifference(JsonCppNode(root), RapidNode(rapid.Root()));
}

std::string Disagreement(const std::string& bytes, bool* slow = nullptr)
{
    const std::string copied = DisagreementReading(bytes, false, slow);
    if (!copied.empty())
        return "reading a copy: " + copied;
    const std::string inPlace = DisagreementReading(bytes, true, nullptr);
    return inPlace.empty() ? inPlace : "reading where it lies: " + inPlace;
}

const std::vector<Case>& HandMadeCases()
{
    static const std::vector<Case> cases = {
        {__LINE__, "{}"},
        // Keys the member tables name are told apart by their interned form, at every depth.
        {__LINE__, "{\"name\": \"a\", \"body\": [{\"name\": \"b\"}], \"name\": \"c\"}"},
        {__LINE__, "{\"body\": [{\"angle\": 0, \"name\": \"b\"}, {\"angle\": 1}], \"angle\": 2}"},
        {__LINE__, "{\"angle\": 0, \"Angle\": 1, \"angle \": 2, \"angl\": 3, \"angle\": 4}"},
        {__LINE__, "{\"x\": {\"x\": 1, \"y\": 2}, \"y\": [{\"x\": 1}, {\"x\": 2, \"x\": 3}]}"},
        {__LINE__, "{\"an\\u0067le\": 1, \"angle\": 2}"},
        {__LINE__, "{\"name\": \"tab\\there \\\"quoted\\\" \\u00e9\", \"n\\u0061me\": 1}"},
        {__LINE__, "\xEF\xBB\xBF{\"a\": 1}"},
        {__LINE__, "  {\"a\" : [1, 2.5, -3, true, false, null, \"x\"]}  "},
        {__LINE__, "// head\n{\"a\": /* c */ 1, // tail\n \"b\": 2}\n// end"},
        {__LINE__, "{/**/}"},
        {__LINE__, "[ ]"},
        {__LINE__, "[1 /* after */, 2 /* last */]"},
        {__LINE__, "5"},
        {__LINE__, "\"top\""},
        {__LINE__, "-0"},
        {__LINE__, "-0.0"},
        {__LINE__, "2147483647"},
        {__LINE__, "2147483648"},
        {__LINE__, "-2147483648"},
        {__LINE__, "-2147483649"},
        {__LINE__, "9223372036854775807"},
        {__LINE__, "9223372036854775808"},
        {__LINE__, "-9223372036854775808"},
        {__LINE__, "-9223372036854775809"},
        {__LINE__, "18446744073709551615"},
        {__LINE__, "18446744073709551616"},
        {__LINE__, "[1e-400, 4.9e-324, 2.4e-324, 2.5e-324, 1.7976931348623157e308]"},
        {__LINE__, "1.7976931348623158e308"},
        {__LINE__, "1.7976931348623159e308"},
        {__LINE__, "[1e309]"},
        {__LINE__, "[0.1, 0.30000000000000004, 123456789012345678901234567890]"},
        // jsoncpp turns an unsigned integer into a double in halves: not always the nearest.
        {__LINE__, "[31844407370955131, 18446744073709551615, 9007199254740993]"},
        {__LINE__, "[2.2250738585072011e-308, 2.2250738585072012e-308]"},
        // Texts of numbers only jsoncpp takes, and of numbers it refuses.
        {__LINE__, "[01]", true},
        {__LINE__, "[-01]", true},
        {__LINE__, "[1.]", true},
        {__LINE__, "[1.e5]", true},
        {__LINE__, "[-.5]", true},
        {__LINE__, "[-]", true},
        {__LINE__, "[0e400]", true},
        {__LINE__, "[00.5e-1]", true},
        {__LINE__, "[179769313486231570000" + std::string(288, '0') + "]"},
        {__LINE__, "[1e]"},
        {__LINE__, "[-e]"},
        {__LINE__, "[1e+]"},
        {__LINE__, "[.5]"},
        {__LINE__, "[+1]"},
        {__LINE__, "[1x]"},
        {__LINE__, "[1.2.3]"},
        {__LINE__, "[1-2]"},
        {__LINE__, "[truex]"},
        {__LINE__, "[tru]"},
        // Text glued to a scalar root: jsoncpp reads the first token and ignores the rest.
        {__LINE__, "1x", true},
        {__LINE__, "0x10", true},
        {__LINE__, "trueabc", true},
        {__LINE__, "nullnull", true},
        {__LINE__, "1.2.3", true},
        {__LINE__, "1x y"},
        {__LINE__, "1 x"},
        {__LINE__, "\"a\"x"},
        {__LINE__, "{}x"},
        {__LINE__, "{} {}"},
        // Comments.
        {__LINE__, "{\"a\" /* c */ : 1}"},
        {__LINE__, "{\"a\" // c\n : 1}"},
        {__LINE__, "{\"a\": // c\r 1}"},
        {__LINE__, "{\"a\": 1} // c\r x"},
        {__LINE__, "{\"a\": 1, // c\r\n \"b\": 2}\r\n"},
        {__LINE__, "[/**/]"},
        {__LINE__, "[ // c\n ]"},
        {__LINE__, "[/**/ 1]"},
        {__LINE__, "{\"a\": 1} /* c"},
        {__LINE__, "{\"a\": 1} /*/"},
        {__LINE__, "{\"a\": 1} / "},
        {__LINE__, std::string("{\"a\": 1 /* \0 */}", 17), true},
        {__LINE__, std::string("{\"a\": 1}\0", 9)},
        {__LINE__, std::string("{\"a\": \"\0\"}", 10)},
        // Strings and escapes.
        {__LINE__, "[\"\\\" \\\\ \\/ \\b \\f \\n \\r \\t \\u0041 \\u00e9 \\u20AC \\ud83d\\ude00\"]"},
        {__LINE__, "[\"\\u0000\"]"},
        {__LINE__, "[\"\\uDC00\"]"},
        {__LINE__, "[\"\\uD800\\u0041\"]", true},
        {__LINE__, "[\"\\uD800\"]"},
        {__LINE__, "[\"\\uD800x\"]"},
        {__LINE__, "[\"\\uD800abcdef\"]"},
        {__LINE__, "[\"\\uD800\\\\u0041\"]"},
        {__LINE__, "[\"\\u12\"]"},
        {__LINE__, "[\"\\x\"]"},
        {__LINE__, "[\"tab\there\"]"},
        {__LINE__, "[\"\xC3\xA9 \xFF \xED\xA0\x80\"]"},
        {__LINE__, "[\"open"},
        // Keys.
        {__LINE__, "{\"a\": 1, \"a\": 2}"},
        {__LINE__, "{\"a\": 1, \"\\u0061\": 2}"},
        {__LINE__, "{\"\\uD800\\u0041\": 1, \"\\uD800\\uDC41\": 2}", true},
        {__LINE__, "{\"\\uD800\\u0041\": 1, \"\xED\xA0\x80\x41\": 2}"},
        {__LINE__, "{\"\": 1, \"\": 2}"},
        {__LINE__, "{\"\":1,}"},
        {__LINE__, "{\"a\":1,}"},
        {__LINE__, "[1,]"},
        {__LINE__, "{1: 2}"},
        {__LINE__, "{\"a\" 1}"},
        {__LINE__, "{\"a\": 1 \"b\": 2}"},
        {__LINE__, "{\"a\": 1 /**/ ] \"b\": 2}"},
        {__LINE__, ""},
        {__LINE__, "  "},
        {__LINE__, "// only\n"},
        {__LINE__, "\xEF\xBB\xBF"},
        {__LINE__, "\xEF\xBB\xBF\xEF\xBB\xBF{}"},
        // Limits.
        {__LINE__, std::string(100, '[') + std::string(100, ']')},
        {__LINE__, std::string(101, '[') + std::string(101, ']')},
        {__LINE__, std::string(101, '[') + "01" + std::string(101, ']')},
    };
    return cases;
}

TEST(RapidSceneText, HandMadeCasesMatchJsoncpp)
{
    for (const Case& c : HandMadeCases()) {
        bool slow = false;
        EXPECT_EQ(Disagreement(c.text, &slow), "") << "case at line " << c.line;
        // The slow pass is for the forms rapidjson refuses that jsoncpp takes, nothing else.
        Json::Value root;
        SceneTextError error;
        const char* end = c.text.data() + c.text.size();
        if (ParseSceneText(SkipByteOrderMark(c.text.data(), end), end, root, false, error)) {
            EXPECT_EQ(slow, c.slow) << "case at line " << c.line;
        }
    }
}

TEST(RapidSceneText, ManyKeysAndManyValues)
{
    std::string wide = "{";
    for (int i = 0; i < 5000; ++i)
        wide += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
    EXPECT_EQ(Disagreement(wide + "}"), "");
    EXPECT_EQ(Disagreement(wide + ",\"k4000\":1}"), "");
    EXPECT_EQ(Disagreement(wide + ",\"k4000\":01}"), "");

    // Objects past the size kept in a line, side by side and nested: each has keys of its own.
    std::string keys;
    for (int i = 0; i < 20; ++i)
        keys += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    const std::string inner = "{" + keys + "\"last\":0}";
    EXPECT_EQ(Disagreement("[" + inner + "," + inner + "]"), "");
    EXPECT_EQ(Disagreement("{" + keys + "\"a\":" + inner + ",\"b\":" + inner + "}"), "");
    EXPECT_EQ(Disagreement("{" + keys + "\"a\":" + inner + ",\"k3\":" + inner + "}"), "");
    EXPECT_EQ(Disagreement("{" + keys + "\"a\":" + inner + ",\"b\":-01}"), "");
    EXPECT_EQ(Disagreement("{" + keys + "\"a\":" + inner + ",\"k19\":-01}"), "");

    // The deepest nesting taken, in either pass.
    EXPECT_EQ(Disagreement(std::string(100, '[') + "01" + std::string(100, ']')), "");
    EXPECT_EQ(Disagreement(std::string(99, '[') + "{\"a\":01}" + std::string(99, ']')), "");

    // One value past the limit, in an array of zeros.
    std::string many = "[";
    many.reserve(2 * kMaxJsonValues + 8);
    for (size_t i = 0; i < kMaxJsonValues; ++i)
        many += i ? ",0" : "0";
    EXPECT_EQ(Disagreement(many + "]"), "");
}

class RapidSceneTextCorpus : public testing::TestWithParam<std::string>
{
};

TEST_P(RapidSceneTextCorpus, MatchesJsoncpp)
{
    const std::string text = ReadTextFile(GetParam());
    bool slow = false;
    EXPECT_EQ(Disagreement(text, &slow), "");
    // Documents as the writer makes them take rapidjson's path; behind a comment holding a NUL,
    // which only jsoncpp's grammar takes, the same documents go through the slow pass whole.
    if (GetParam().find("/golden/") != std::string::npos) {
        EXPECT_FALSE(slow);
        EXPECT_EQ(Disagreement(std::string("/* \0 */", 8) + text, &slow), "");
        EXPECT_TRUE(slow);
    }
}

std::vector<std::string> CorpusPaths()
{
    std::vector<std::string> paths;
    for (const char* folder : {"bad", "golden", "regressions", "warnings"})
        for (const std::string& name : DocumentNames(folder))
            paths.push_back(DataPath(std::string(folder) + "/" + name + ".json"));
    std::error_code error;
    // The fuzzers' committed inputs: the reader's, and the two parses' own with their findings.
    for (const char* corpus : {"../../fuzz/corpus", "../../fuzz/corpus-syntax"})
        for (const auto& entry : std::filesystem::directory_iterator(DataPath(corpus), error))
            paths.push_back(entry.path().string());
    std::sort(paths.begin(), paths.end());
    return paths;
}

std::string CaseName(const testing::TestParamInfo<std::string>& info)
{
    std::string name = info.param.substr(std::string(SCENE_TEST_DATA_DIR).size());
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Corpus, RapidSceneTextCorpus, testing::ValuesIn(CorpusPaths()), CaseName);

} // namespace
