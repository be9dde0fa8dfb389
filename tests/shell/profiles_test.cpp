// The children of one device on a real store file: each keeps its own coins, «ادامه» lesson,
// name and phone across switches and reopens; the music switches and "Mute" stay the
// device's; a store written before profiles existed becomes the first child's with nothing
// lost.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/data_folder.h"
#include "platform/file_flag_store.h"
#include "platform/sqlite_preferences.h"
#include "shell/profiles.h"
#include "shell/progress.h"
#include "tests/support/harness.h"

namespace zorano::shell {
namespace {

namespace fs = std::filesystem;

class ProfilesTest : public ::testing::Test {
protected:
    void SetUp() override { reopen(); }
    // Ends this run of the store and opens the file again, as the next start of the game does.
    void reopen() {
        store_.reset();
        store_ = std::make_unique<SqlitePreferences>(preferencesFile(folder_.path()));
    }
    Preferences& prefs() { return *store_; }

    zorano::testing::TempFolder folder_;
    std::unique_ptr<SqlitePreferences> store_;
};

TEST_F(ProfilesTest, EachChildKeepsItsOwnValuesAcrossSwitchesAndRestarts) {
    Profiles first(prefs());
    prefs().setInt("coins", 40);
    prefs().setString("lastLesson", "L2-3");
    prefs().setString("phoneNumber", "09121111111");
    prefs().setInt("bksound", 1);  // the menu music off, for the whole device

    Profiles profiles(prefs());
    const auto second = profiles.add("gav-picture", "نیما");
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(profiles.current(), *second);
    // The new child starts with nothing of the first one's.
    EXPECT_EQ(prefs().getInt("coins"), 0);
    EXPECT_FALSE(prefs().hasKey("lastLesson"));
    EXPECT_EQ(prefs().getString("phoneNumber"), "");
    EXPECT_EQ(prefs().getInt("bksound"), 1);
    prefs().setInt("coins", 7);
    prefs().setString("lastLesson", "L1");
    prefs().setInt("bksound", 0);

    struct Step {
        int child;
        int coins;
        const char* lastLesson;
        const char* phone;
    };
    const Step steps[] = {
        {1, 40, "L2-3", "09121111111"}, {*second, 7, "L1", ""}, {1, 40, "L2-3", "09121111111"}};
    for (const Step& s : steps) {
        SCOPED_TRACE("child " + std::to_string(s.child));
        ASSERT_TRUE(Profiles(prefs()).switchTo(s.child));
        reopen();  // no save of our own: the switch saved
        Profiles again(prefs());
        EXPECT_EQ(again.current(), s.child);
        EXPECT_EQ(prefs().getInt("coins"), s.coins);
        EXPECT_EQ(prefs().getString("lastLesson"), s.lastLesson);
        EXPECT_EQ(prefs().getString("phoneNumber"), s.phone);
        EXPECT_EQ(prefs().getInt("bksound"), 0) << "the music switch is the device's";
    }
    const auto list = Profiles(prefs()).list();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].picture, "gav-picture");
    EXPECT_EQ(list[1].nickname, "نیما");
}

TEST_F(ProfilesTest, MuteInTheFlagFileIsNotTouchedByASwitch) {
    FileFlagStore flags(flagFile(folder_.path()));
    flags.set("Mute", true);
    flags.flush();
    Profiles profiles(prefs());
    const int second = profiles.add("boz-picture", "").value();
    profiles.switchTo(1);
    profiles.switchTo(second);
    EXPECT_TRUE(FileFlagStore(flagFile(folder_.path())).get("Mute", false));
}

TEST_F(ProfilesTest, FourAtMostAndTheLastOneStays) {
    Profiles profiles(prefs());
    for (int i = 2; i <= kMaxProfiles; ++i)
        ASSERT_TRUE(profiles.add("joje-picture", "").has_value());
    EXPECT_FALSE(profiles.add("joje-picture", "").has_value());
    EXPECT_EQ(profiles.list().size(), static_cast<size_t>(kMaxProfiles));
    EXPECT_FALSE(profiles.switchTo(9));
    for (int id = 1; id < kMaxProfiles; ++id) EXPECT_TRUE(profiles.remove(id));
    EXPECT_FALSE(profiles.remove(kMaxProfiles)) << "a device always has one child";
    EXPECT_EQ(profiles.current(), kMaxProfiles);
}

TEST_F(ProfilesTest, RemovingAChildForgetsItsValuesAndItsLetters) {
    Profiles profiles(prefs());
    prefs().setInt("coins", 55);
    const int second = profiles.add("sosk-picture", "").value();
    prefs().setInt("coins", 9);
    LetterBook(prefs(), second).record({"be", LetterForm::first, false, "pe", 100}, 0);
    profiles.switchTo(1);

    // The child playing now is removed: the other one plays on, with its own values.
    ASSERT_TRUE(profiles.switchTo(second));
    ASSERT_TRUE(profiles.remove(second));
    reopen();
    EXPECT_EQ(Profiles(prefs()).current(), 1);
    EXPECT_EQ(prefs().getInt("coins"), 55);
    EXPECT_FALSE(prefs().hasKey(letterKey(second, "be", LetterForm::first)));
    EXPECT_FALSE(prefs().hasKey(Profiles::asideKey(second, "coins")));
    // Its place is free, and a child added there starts from nothing.
    const int again = Profiles(prefs()).add("gav-picture", "").value();
    EXPECT_EQ(again, second);
    EXPECT_EQ(prefs().getInt("coins"), 0);
    EXPECT_EQ(LetterBook(prefs(), again).letter("be").tries, 0);
}

// tests/data/store-before-profiles.sqlite was written by the store code from before profiles
// (tests/data/store-before-profiles.gen.cc says how): one child's whole saved state.
TEST_F(ProfilesTest, TheStoreFromBeforeProfilesBecomesTheFirstChildWithNothingLost) {
    store_.reset();
    fs::copy_file(fs::path(ZORANO_SOURCE_DIR) / "tests/data/store-before-profiles.sqlite",
                  preferencesFile(folder_.path()), fs::copy_options::overwrite_existing);
    reopen();
    struct Kept {
        const char* key;
        int number;
        const char* text;  // null: an integer key
    };
    const Kept kept[] = {
        {"store", 2, nullptr},      {"M_store", 0, "2"},       {"m_sarial", 0, "SNdevice-7"},
        {"coins", 130, nullptr},    {"lastLesson", 0, "L3-2"}, {"helpquiz", 1, nullptr},
        {"savedName", 0, "سارا"},   {"frun", 2, nullptr},      {"childName", 0, "سارا"},
        {"childAge", 0, "6"},       {"city", 0, "تبریز"},      {"phoneNumber", 0, "09120000000"},
        {"init phone", 1, nullptr}, {"send", 1, nullptr},      {"bksound", 1, nullptr},
        {"rating", 3, nullptr},     {"kpi", 4, nullptr},
    };
    auto expectKept = [&](const char* when) {
        for (const Kept& k : kept) {
            SCOPED_TRACE(std::string(when) + ": " + k.key);
            if (k.text)
                EXPECT_EQ(prefs().getString(k.key), k.text);
            else
                EXPECT_EQ(prefs().getInt(k.key), k.number);
        }
    };
    {
        Profiles profiles(prefs());
        ASSERT_EQ(profiles.list().size(), 1u);
        EXPECT_EQ(profiles.current(), 1);
    }
    reopen();
    expectKept("after the upgrade");
    // A second child comes and goes: the first one's values come back whole.
    Profiles profiles(prefs());
    const int second = profiles.add("roobah-picture", "").value();
    profiles.switchTo(1);
    reopen();
    expectKept("after a second child");
    EXPECT_EQ(Profiles(prefs()).list().size(), 2u);
    EXPECT_EQ(Profiles(prefs()).find(second)->picture, "roobah-picture");
}

}  // namespace
}  // namespace zorano::shell
