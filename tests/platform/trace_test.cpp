// The run trace is text that other tools read: every line is valid UTF-8 and one line, whatever
// bytes a response body or a scene brings into it.
#include "platform/trace.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/harness.h"
#include "tests/support/test_server.h"

namespace zorano::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

TEST(TraceText, InvalidUtf8AndControlBytesAreEscapedAndValidTextIsKept) {
    struct Case {
        const char* what;
        std::string text, traced;
    };
    const std::vector<Case> cases = {
        {"ascii", "saved ok", "saved ok"},
        {"Persian", "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85", "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85"},
        {"four-byte", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        {"stray continuation", "a\x80z", "a\\x80z"},
        {"lone lead byte", "\xFF\xFE", "\\xFF\\xFE"},
        {"cut short at the end", "ok\xD8", "ok\\xD8"},
        {"cut short by ascii",
         "\xE2\x82"
         "A",
         "\\xE2\\x82A"},
        {"overlong slash", "\xC0\xAF", "\\xC0\\xAF"},
        {"overlong three-byte", "\xE0\x80\xAF", "\\xE0\\x80\\xAF"},
        {"surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
        {"newline and tab", "two\nlines\t", "two\\x0Alines\\x09"},
        {"nul", std::string("a\0b", 3), "a\\x00b"},
        {"backslash", "C:\\x41", "C:\\\\x41"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(escapeTraceText(c.text), c.traced);
        Trace trace;
        trace.add(1.5, "text", c.text, c.text);
        ASSERT_EQ(trace.lines().size(), 1u);
        EXPECT_EQ(trace.lines()[0], "1.500 text " + c.traced + " " + c.traced);
    }
}

// A service that answers bytes that are not UTF-8: the zorano executable's trace (where the
// developer log is written too) shows them escaped.
TEST(TraceText, AResponseBodyOfRawBytesReachesTheTraceEscaped) {
    TempFolder data;
    TestServer server;
    server.answer("/service/addresult.php", {.body = "\xFF\xFEok\nnext"});
    const std::string scenes = std::string(ZORANO_SOURCE_DIR) + "/scenes";
    const std::string command =
        std::string(ZORANO_BINARY) + " --scenes " + scenes + " --first result --script " + scenes +
        "/result.run --data " + data.path().string() +
        " --service LegacyServiceHost=" + server.httpBase() + "/ --realtime 2>&1";
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::array<char, 4096> buffer;
    std::size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), n);
    EXPECT_EQ(pclose(pipe), 0) << out;
    EXPECT_THAT(out, HasSubstr("the service answered: \\xFF\\xFEok\\x0Anext")) << out;
    EXPECT_THAT(out, Not(HasSubstr("\xFF")));
}

}  // namespace
}  // namespace zorano::testing
