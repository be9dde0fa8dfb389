// The client identifier: the GUID's form, the "SN" and "OR" identifiers, and what the first run
// writes into a real preference store.
#include <stdlib.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/data_folder.h"
#include "platform/sqlite_preferences.h"
#include "shell/client_id.h"

namespace zorano {
namespace {

namespace fs = std::filesystem;

// The fixed 4 is the version digit of a random GUID, and [89ab] holds its variant bits. Upper-case
// digits, braces or missing hyphens do not match.
const std::regex kGuidForm("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");

class ClientIdTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "zorano-client-XXXXXX").string();
        // mkdtemp replaces the X's inside the string itself, so after the call `pattern` holds the
        // name of the new folder. A failure stops the test before a store is opened.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not fail the test.
        fs::remove_all(folder_, ec);
    }

    fs::path storeFile() const { return preferencesFile(folder_); }

    fs::path folder_;
};

TEST(GuidTest, IsARandomVersion4GuidInLowerCaseHyphenatedForm) {
    // A set drops repeats, so its final size equals the number of rounds just when no two GUIDs
    // were the same. With 122 random bits a chance repeat in 2000 is out of the question in
    // practice.
    std::set<std::string> seen;
    for (int i = 0; i < 2000; ++i) {
        const std::string guid = newGuid();
        ASSERT_EQ(guid.size(), 36u);
        ASSERT_TRUE(std::regex_match(guid, kGuidForm)) << guid;
        seen.insert(guid);
    }
    EXPECT_EQ(seen.size(), 2000u);
}

TEST_F(ClientIdTest, DeviceIdWinsOverTheStoredOrderId) {
    struct Case {
        const char* deviceId;
        const char* orderId;  // nullptr: never written
        const char* expected;
    };
    // A device id gives "SN" plus that id, even with an order id stored. Without one the result is
    // "OR" plus the stored order id, and with neither the bare prefix "OR" is left.
    const std::vector<Case> cases = {
        {"a1b2c3d4", nullptr, "SNa1b2c3d4"},
        {"a1b2c3d4", "0f8e2c1a-0000-4000-8000-000000000000", "SNa1b2c3d4"},
        {"", "0f8e2c1a-0000-4000-8000-000000000000", "OR0f8e2c1a-0000-4000-8000-000000000000"},
        {"", nullptr, "OR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("device \"") + c.deviceId + "\"");
        // The last row expects no order id, so the one written by the row before must go. The
        // earlier store object has already been destroyed at the end of its round.
        fs::remove(storeFile());
        SqlitePreferences prefs(storeFile());
        if (c.orderId != nullptr) prefs.setString("orderId", c.orderId);
        EXPECT_EQ(clientIdentifier(c.deviceId, prefs), c.expected);
    }
}

TEST_F(ClientIdTest, FirstRunWithADeviceIdWritesTheSerialOnly) {
    SqlitePreferences prefs(storeFile());
    createClientIdentifierOnFirstRun("9774d56d682e549c", prefs);
    EXPECT_EQ(prefs.getString("m_sarial"), "SN9774d56d682e549c");
    // With a device id there is nothing to make up, so no GUID may be stored beside the serial.
    EXPECT_FALSE(prefs.hasKey("orderId"));
    EXPECT_EQ(clientIdentifier("9774d56d682e549c", prefs), prefs.getString("m_sarial"));
}

TEST_F(ClientIdTest, FirstRunWithoutADeviceIdStoresAGuidAndSavesAtOnce) {
    SqlitePreferences prefs(storeFile());
    createClientIdentifierOnFirstRun("", prefs);

    const std::string orderId = prefs.getString("orderId");
    EXPECT_TRUE(std::regex_match(orderId, kGuidForm)) << orderId;
    EXPECT_FALSE(prefs.hasKey("m_sarial"));
    // The GUID is stored bare; the "OR" prefix is added when the identifier is put together.
    EXPECT_EQ(clientIdentifier("", prefs), "OR" + orderId);

    // Already on disk while the game still runs: an abrupt exit now keeps the identity.
    SqlitePreferences onDisk(storeFile());
    EXPECT_EQ(onDisk.getString("orderId"), orderId);
}

TEST_F(ClientIdTest, FirstRunAgainKeepsTheGuidTheServerAlreadyKnows) {
    // A first start cut short after the GUID was saved runs the first-run step once more.
    SqlitePreferences prefs(storeFile());
    createClientIdentifierOnFirstRun("", prefs);
    const std::string first = prefs.getString("orderId");
    // The second run has to find the stored order id and leave it. A new GUID would change the
    // "OR" identifier, and the same install would look like another client.
    createClientIdentifierOnFirstRun("", prefs);
    EXPECT_EQ(prefs.getString("orderId"), first);
}

}  // namespace
}  // namespace zorano
