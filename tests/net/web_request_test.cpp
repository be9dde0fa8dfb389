// Addresses, success tests and body readers, with the requests crossing a real socket to the
// loopback server wherever the server's view is the point.
#include "net/web_request.h"

#include <gtest/gtest.h>

#include <clocale>
#include <map>
#include <string>
#include <vector>

#include "platform/curl_transport.h"
#include "platform/draw_limits.h"
#include "platform/log.h"
#include "tests/support/test_server.h"

namespace zorano {
namespace {

using testing::pollUntil;
using testing::RefusingPort;
using testing::TestServer;

// --- Addresses ---------------------------------------------------------------------------

TEST(PercentEncode, KeepsUnreservedAndEncodesEverythingElse) {
    struct Case {
        std::string value, encoded;
    };
    // Encoding works on bytes, so the three Persian letters become six escapes. A space turns into
    // %20 and not "+", and a literal "+" becomes %2B, since a query decoder reads a bare plus as a
    // space.
    const std::vector<Case> cases = {
        {"AZaz09-._~", "AZaz09-._~"},
        {"0912 345", "0912%20345"},
        {"a&b=c", "a%26b%3Dc"},
        {"+98912", "%2B98912"},
        {"100%", "100%25"},
        {"a/b?c#d", "a%2Fb%3Fc%23d"},
        {"\xD8\xB9\xD9\x84\xDB\x8C", "%D8%B9%D9%84%DB%8C"},  // a Persian name, UTF-8
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(percentEncode(c.value), c.encoded) << c.value;
}

// Base and path are joined as they stand, so exactly one of them must bring the slash. Parameters
// keep the order of the list, and an empty list adds no question mark.
TEST(BuildAddress, JoinsBasePathAndQueryInOrder) {
    EXPECT_EQ(buildAddress("http://legacy.test/", "service/addresult.php",
                           {{"clientid", "SN 1"}, {"result", "0"}, {"Adscount", "a&b"}}),
              "http://legacy.test/service/addresult.php?clientid=SN%201&result=0&Adscount=a%26b");
    EXPECT_EQ(
        buildAddress("https://api.test", "/service/account/init", {{"currect_app_version", "1.2"}}),
        "https://api.test/service/account/init?currect_app_version=1.2");
    EXPECT_EQ(buildAddress("http://legacy.test/", "service/Gift.php", {}),
              "http://legacy.test/service/Gift.php");
}

class WebRequestOnTheWire : public ::testing::Test {
protected:
    // The transport returns a shared exchange at once and fills it while it is polled, so this
    // waits for done before handing it over. A timeout is reported with EXPECT because ASSERT
    // cannot be used in a function that returns a value.
    std::shared_ptr<const HttpExchange> fetch(const std::string& url) {
        auto exchange = transport.get(url, {});
        EXPECT_TRUE(pollUntil(transport, [&] { return exchange->done; })) << url;
        return exchange;
    }

    // The server comes first because the transport's initializer asks it for the path of its CA
    // bundle.
    TestServer server;
    CurlTransport transport{CurlTransportOptions{.caBundlePath = server.caBundlePath()}};
};

// What is typed reaches the server as one value, read back the way PHP decodes a query.
TEST_F(WebRequestOnTheWire, EveryValueReachesTheServerAsOneValue) {
    server.answer("/service/addresult.php", {.body = "saved"});
    // Each value would break a query if it were pasted in raw: "a&mobile=1" would add a parameter,
    // "1+1" would arrive as "1 1", and "#hash" would be cut off as a fragment. The empty value
    // must still arrive as a parameter.
    const std::vector<std::string> values = {
        "0912 345 6789", "a&mobile=1", "x=y",
        "+989121234567", "1+1",        "\xD8\xB9\xD9\x84\xDB\x8C",
        "50% off",       "",           "slash/and?question#hash",
    };
    for (const std::string& value : values) {
        SCOPED_TRACE(value);
        auto exchange =
            fetch(buildAddress(server.httpBase() + "/", "service/addresult.php",
                               {{"clientid", "SN1"}, {"phone", value}, {"nation", "Iran"}}));
        ASSERT_EQ(exchange->status, 200) << exchange->error;
        // fetch has waited for the previous exchange to finish, so the last request recorded is
        // the one just made.
        const auto seen = server.requests().back();
        EXPECT_EQ(seen.path, "/service/addresult.php");
        // The count catches an unescaped "&", which would split the phone value and give four
        // parameters. It also has to hold before the entries are indexed.
        ASSERT_EQ(seen.params.size(), 3u) << seen.rawQuery;
        EXPECT_EQ(seen.params[0].first, "clientid");
        EXPECT_EQ(seen.params[1].first, "phone");
        EXPECT_EQ(seen.params[1].second, value);
        // The parameter after the phone shows that the value did not swallow or damage what
        // follows it.
        EXPECT_EQ(seen.params[2].first, "nation");
        EXPECT_EQ(seen.params[2].second, "Iran");
    }
}

// --- Success tests -----------------------------------------------------------------------

TEST_F(WebRequestOnTheWire, SuccessTestsJudgeAnswersAndFailures) {
    RefusingPort refusing;
    server.answer("/ok", {.body = "fine"});
    server.answer("/fail", {.status = 500, .body = "oops"});
    struct Case {
        const char* what;
        std::string url;
        bool plainFetch, noNetwork, noNetworkOrHttp;
        std::string handed;
    };
    // The 500 row separates the tests: an answer did arrive, so there is no network error, yet the
    // other two tests reject it. Its body is handed on all the same.
    const std::vector<Case> cases = {
        {"200 with a body", server.httpUrl("/ok"), true, true, true, "fine"},
        {"500 with a body", server.httpUrl("/fail"), false, true, false, "oops"},
        {"no answer at all", refusing.url("/ok"), false, false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto exchange = fetch(c.url);
        EXPECT_EQ(plainFetchOk(*exchange), c.plainFetch);
        EXPECT_EQ(noNetworkError(*exchange), c.noNetwork);
        EXPECT_EQ(noNetworkOrHttpError(*exchange), c.noNetworkOrHttp);
        EXPECT_EQ(handedBody(*exchange), c.handed);
    }
}

TEST(SuccessTests, NothingSucceedsBeforeTheExchangeIsDone) {
    // A fresh exchange has an empty error, so a test that looked at the error alone would take a
    // running request for a success.
    HttpExchange running;  // no status, no error yet
    EXPECT_FALSE(plainFetchOk(running));
    EXPECT_FALSE(noNetworkError(running));
    EXPECT_FALSE(noNetworkOrHttpError(running));
    EXPECT_EQ(handedBody(running), "");
}

// --- Text bodies -------------------------------------------------------------------------

TEST(TextBodies, TrimmedComparisonIsExact) {
    // Blanks, tabs and line breaks are dropped at the two ends but not inside, and case counts.
    EXPECT_TRUE(trimmedEquals("ok", "ok"));
    EXPECT_TRUE(trimmedEquals(" \t ok\r\n", "ok"));
    EXPECT_FALSE(trimmedEquals("OK", "ok"));
    EXPECT_FALSE(trimmedEquals("o k", "ok"));
    EXPECT_FALSE(trimmedEquals("okay", "ok"));
    EXPECT_FALSE(trimmedEquals("", "ok"));
}

TEST(TextBodies, IntegerIsTheWholeBodyOrZero) {
    struct Case {
        const char* body;
        int value;
    };
    // Zero stands for every failure, so a caller cannot tell a body of "0" from garbage. One past
    // the largest int gives 0 instead of wrapping or stopping at the limit, and trailing
    // characters spoil the whole number: "12abc" is 0, not 12. The smallest int is written as a
    // subtraction because 2147483648 does not fit an int literal.
    const std::vector<Case> cases = {
        {"42", 42},
        {" 42\r\n", 42},
        {"-7", -7},
        {"+5", 5},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", 0},
        {"", 0},
        {"abc", 0},
        {"12abc", 0},
        {"4.5", 0},
        {"1 2", 0},
        {"+-1", 0},
        {"+", 0},
        {"0x10", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(bodyAsInt(c.body), c.value) << '"' << c.body << '"';
}

// Unlike the integer reader, this one returns no value on failure, so a body of "0" stays distinct
// from an unreadable one.
TEST(TextBodies, DecimalUsesAPointOrNothing) {
    // The values are exact in binary (1.5, 2.25, 0.5), so plain equality is enough.
    EXPECT_EQ(bodyAsDecimal("1.5"), 1.5);
    EXPECT_EQ(bodyAsDecimal(" 2.25\n"), 2.25);
    EXPECT_EQ(bodyAsDecimal("3"), 3.0);
    EXPECT_EQ(bodyAsDecimal("-0.5"), -0.5);
    // "nan" and "inf" are in the list because the C library's own number parser would accept them.
    for (const char* body : {"1,5", "", "abc", "1.2.3", "nan", "inf", "1.5x"}) {
        EXPECT_EQ(bodyAsDecimal(body), std::nullopt) << '"' << body << '"';
    }
}

// A device whose locale writes decimals with a comma still reads "1.5" as one and a half.
TEST(TextBodies, DecimalIgnoresTheProcessLocale) {
    // A null name only asks for the current locale. The result is copied because later setlocale
    // calls may overwrite the buffer it points to.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    const char* commaLocale = nullptr;
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "fa_IR.UTF-8", "de_DE", "fr_FR"}) {
        // setlocale returns null for a locale that is not installed and changes nothing, so the
        // loop stops at the first one that took effect.
        if (std::setlocale(LC_NUMERIC, name)) {
            commaLocale = name;
            break;
        }
    }
    // Skipping here leaves nothing to restore, since every attempt to switch has failed.
    if (!commaLocale) GTEST_SKIP() << "no locale with a decimal comma is installed";
    // Both bodies are read while the comma locale is active. The old locale is put back before the
    // checks, so the rest of the program does not run under the changed one.
    const auto value = bodyAsDecimal("1.5");
    const auto comma = bodyAsDecimal("1,5");
    std::setlocale(LC_NUMERIC, previous.c_str());
    EXPECT_EQ(value, 1.5) << commaLocale;
    EXPECT_EQ(comma, std::nullopt) << commaLocale;
}

// A text with n slashes gives n + 1 fields, and empty ones are kept so that later fields do not
// move: "a//b" has "b" at index 2. An empty text is one empty field, not an empty list.
TEST(TextBodies, FieldsAreSplitAtEverySlash) {
    using Fields = std::vector<std::string>;
    EXPECT_EQ(splitFields("12/Ali/0912"), (Fields{"12", "Ali", "0912"}));
    EXPECT_EQ(splitFields("a//b"), (Fields{"a", "", "b"}));
    EXPECT_EQ(splitFields("/x/"), (Fields{"", "x", ""}));
    EXPECT_EQ(splitFields("one"), (Fields{"one"}));
    EXPECT_EQ(splitFields(""), (Fields{""}));
}

// --- JSON bodies -------------------------------------------------------------------------

class JsonBodies : public ::testing::Test {
protected:
    void SetUp() override {
        // The sink receives a view of the line, so a copy is stored. It also captures the fixture.
        devlog::setSink([this](LogLevel, std::string_view line) { logged.emplace_back(line); });
    }
    // Must run before the fixture goes away, or the sink would write into a destroyed vector.
    void TearDown() override { devlog::setSink({}); }

    std::vector<std::string> logged;
};

TEST_F(JsonBodies, OnlyAnObjectIsRead) {
    // Besides blank and non-JSON bodies, the list has valid JSON that is no object (an array, a
    // string) and an object cut off before its closing brace.
    for (const char* body : {"", "  \r\n", "<html>Service Unavailable</html>", "[1, 2]", "\"200\"",
                             "{\"status\": \"200\""}) {
        // Cleared for each body, so the count below means one log line per rejected body and not a
        // running total.
        logged.clear();
        EXPECT_EQ(parseJsonObject(body), std::nullopt) << body;
        EXPECT_EQ(logged.size(), 1u) << "the reason should reach the developer log: " << body;
    }
    const auto object = parseJsonObject(" {\"status\": \"200\"}\n");
    ASSERT_TRUE(object.has_value());
    EXPECT_EQ((*object)["status"], "200");
}

// Answers are bounded as they are read: lists keep their first entries and strings their
// beginning, whatever quotes, escapes and brackets the strings hold; an answer within the
// bounds reads exactly as written.
TEST_F(JsonBodies, ListsAndTextsAreBoundedAsTheyAreRead) {
    using nlohmann::json;
    // Both limits come from the program's own constants and all sizes below are multiples of them,
    // so the cases follow when a limit changes.
    const std::size_t entries = drawlimits::kLongestServiceList;
    const std::size_t codepoints = drawlimits::kLongestServiceText;
    auto list = [](std::size_t n, const json& entry) {
        json a = json::array();
        for (std::size_t i = 0; i < n; ++i) a.push_back(entry);
        return a;
    };
    // Numbering the entries shows which ones survive. With a limit of 10, 0 to 29 go in and 0 to 9
    // must come out.
    json numbered = json::array();
    for (std::size_t i = 0; i < 3 * entries; ++i) numbered.push_back(i);
    json numberedKept = json::array();
    for (std::size_t i = 0; i < entries; ++i) numberedKept.push_back(i);
    // A string's content as JSON text: escaped quotes and backslashes, brackets, an escape.
    const std::string tricky = R"(a\"],[{\\\"}\u0645\n\")";
    struct Case {
        const char* name;
        std::string body;
        json expected;
    };
    // The "after" members show that reading picks up correctly behind a shortened list. The tricky
    // strings hold an escaped quote followed by "]", which would end the list early for a reader
    // that ignored escapes. The run of line breaks takes two characters each as JSON text but
    // counts one each against the limit. In the Persian row the x's alone are one and a half times
    // the limit, so the cut falls among them.
    const std::vector<Case> cases = {
        {"within the bounds", R"({"a": [1, {"b": "x\"]"}], "c": "\\", "d": {}})",
         json::parse(R"({"a": [1, {"b": "x\"]"}], "c": "\\", "d": {}})")},
        {"a long list", json{{"data", numbered}, {"after", 1}}.dump(),
         json{{"data", numberedKept}, {"after", 1}}},
        {"lists in a long list", json{{"data", list(2 * entries, numbered)}}.dump(),
         json{{"data", list(entries, numberedKept)}}},
        {"strings with quotes and brackets past the kept entries",
         "{\"data\": [" +
             [&] {
                 std::string items;
                 // The content is already escaped, so it gets just its surrounding quotes, with a
                 // comma before each item but the first.
                 for (std::size_t i = 0; i < 2 * entries; ++i)
                     items += (i ? ",\"" : "\"") + tricky + "\"";
                 return items;
             }() +
             "], \"after\": \"" + tricky + "\"}",
         json{{"data", list(entries, json::parse("\"" + tricky + "\""))},
              {"after", json::parse("\"" + tricky + "\"")}}},
        {"a long string of escapes", json{{"m", std::string(3 * codepoints, '\n')}}.dump(),
         json{{"m", std::string(codepoints, '\n')}}},
        {"a long Persian string",
         json{{"m",
               std::string(3 * codepoints / 2, 'x') + "سلام" + std::string(3 * codepoints, 'y')}}
             .dump(),
         json{{"m", std::string(3 * codepoints / 2, 'x').substr(0, codepoints)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<json> read = parseJsonObject(c.body);
        // Has to stop the test on failure, since the next line dereferences the result.
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(*read, c.expected);
    }
}

// A record type with its initial values, read the way the game's handlers read theirs.
struct Profile {
    // The initial values differ from "Sara", 40 and false used below, so a member that was kept
    // can be told from one that was read.
    std::string name = "initial";
    int coins = 7;
    bool showBox = true;

    // readMember leaves its target untouched when the member is missing or has the wrong type.
    // That is how the initial values serve as defaults.
    void read(const nlohmann::json& record) {
        readMember(record, "name", name);
        readMember(record, "coins", coins);
        readMember(record, "showBox", showBox);
    }
};

TEST_F(JsonBodies, MissingOrMistypedMembersKeepTheirInitialValues) {
    struct Case {
        const char* what;
        const char* json;
        std::string name;
        int coins;
        bool showBox;
    };
    // Nothing is converted: the string "40" does not become a number, 1.5 is not cut to 1, and
    // 3000000000 is above 2147483647 and so is not stored. A null counts as a wrong type. One bad
    // member does not stop the others from being read.
    const std::vector<Case> cases = {
        {"all present", R"({"name":"Sara","coins":40,"showBox":false})", "Sara", 40, false},
        {"extra members ignored", R"({"name":"Sara","unknown":[1],"level":3})", "Sara", 7, true},
        {"none present", R"({})", "initial", 7, true},
        {"names are case-sensitive", R"({"Name":"Sara","COINS":40})", "initial", 7, true},
        {"other types", R"({"name":12,"coins":"40","showBox":"false"})", "initial", 7, true},
        {"fraction for an int", R"({"coins":1.5})", "initial", 7, true},
        {"int out of range", R"({"coins":3000000000})", "initial", 7, true},
        {"negative int", R"({"coins":-3})", "initial", -3, true},
        {"null", R"({"name":null,"coins":null})", "initial", 7, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Profile profile;
        // The result is dereferenced unchecked, so the JSON of a new row has to be a complete
        // object.
        profile.read(*parseJsonObject(c.json));
        EXPECT_EQ(profile.name, c.name);
        EXPECT_EQ(profile.coins, c.coins);
        EXPECT_EQ(profile.showBox, c.showBox);
    }
}

TEST_F(JsonBodies, RecordListsAreWalkedInOrder) {
    // Returns one entry per callback, so the results show both the order and the number of records
    // visited. The value is declared inside the callback; a record without it would add an empty
    // string and not repeat the previous one.
    const auto walked = [](const char* json) {
        std::vector<std::string> values;
        forEachRecord(*parseJsonObject(json), "interData", [&](const nlohmann::json& record) {
            std::string value;
            readMember(record, "value", value);
            values.push_back(value);
        });
        return values;
    };
    using Values = std::vector<std::string>;
    EXPECT_EQ(walked(R"({"interData":[{"value":"a"},{"value":"b"}]})"), (Values{"a", "b"}));
    // The entries 7 and "x" are no objects and are passed over without a callback; otherwise empty
    // strings would stand between "a" and "b".
    EXPECT_EQ(walked(R"({"interData":[{"value":"a"},7,"x",{"value":"b"}]})"), (Values{"a", "b"}));
    // The list's name is case-sensitive too. A wrong name, a member that is not a list and a
    // missing member all give an empty walk without an error.
    EXPECT_EQ(walked(R"({"interdata":[{"value":"a"}]})"), Values{});
    EXPECT_EQ(walked(R"({"interData":{"value":"a"}})"), Values{});
    EXPECT_EQ(walked(R"({})"), Values{});
}

// A settings list fetched from the server: both records report "200", so the second one's
// values are the ones left in the store; a record with another status stores nothing.
TEST_F(WebRequestOnTheWire, SecondSuccessfulRecordWins) {
    server.answer("/settings.json", {.body = R"({"interData":[
        {"status":"200","PhoneNumberWhatsapp":"+98 911","giftText":"first"},
        {"status":"404","PhoneNumberWhatsapp":"never"},
        {"status":"200","PhoneNumberWhatsapp":"+98 912"}]})"});
    auto exchange = fetch(server.httpUrl("/settings.json"));
    ASSERT_TRUE(plainFetchOk(*exchange)) << exchange->error;

    std::map<std::string, std::string> store;
    const auto object = parseJsonObject(exchange->body);
    ASSERT_TRUE(object.has_value());
    forEachRecord(*object, "interData", [&](const nlohmann::json& record) {
        // Fresh for each record, so nothing read from the first one can leak into the third.
        std::string status, phone, gift;
        readMember(record, "status", status);
        // Leaves the callback for this record and not the walk, so the record after the 404 is
        // still visited.
        if (status != "200") return;
        readMember(record, "PhoneNumberWhatsapp", phone);
        readMember(record, "giftText", gift);
        // Both values are written whether or not the record had them. The third record has no gift
        // text, so its empty string replaces "first".
        store["PhoneNumberWhatsapp"] = phone;
        store["giftText"] = gift;
    });
    EXPECT_EQ(store["PhoneNumberWhatsapp"], "+98 912");
    EXPECT_EQ(store["giftText"], "");  // the second record lacks it: its initial value
}

}  // namespace
}  // namespace zorano
