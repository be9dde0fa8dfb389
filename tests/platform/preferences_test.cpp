// The preference store on real files: types and defaults, exact keys, durability across a
// reopen, deleting, and recovery from a store file that cannot be read.
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <bit>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/data_folder.h"
#include "platform/file_flag_store.h"
#include "platform/log.h"
#include "platform/sqlite_preferences.h"

namespace zorano {
namespace {

namespace fs = std::filesystem;

// A fresh folder per test, and the developer log lines written while the test runs.
class PreferencesStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "zorano-prefs-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        devlog::setSink([this](LogLevel level, std::string_view line) {
            logged_.emplace_back(level, std::string(line));
        });
    }
    void TearDown() override {
        devlog::setSink({});
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }

    fs::path storeFile() const { return preferencesFile(folder_); }

    bool loggedAt(LogLevel level) const {
        for (const auto& [lineLevel, line] : logged_) {
            if (lineLevel == level) return true;
        }
        return false;
    }

    // Every file in the folder whose name starts with `prefix`.
    std::vector<fs::path> filesStartingWith(const std::string& prefix) const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(folder_)) {
            if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry);
        }
        return found;
    }

    fs::path folder_;
    std::vector<std::pair<LogLevel, std::string>> logged_;
};

std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeAll(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// What one key reads back as, through each of the three getters.
struct Expected {
    int asInt;
    float asFloat;
    std::string asString;
    bool present;
};

void expectReads(const Preferences& prefs, std::string_view key, const Expected& expected) {
    EXPECT_EQ(prefs.getInt(key), expected.asInt);
    // Bit patterns, so that -0.0 and NaN are checked exactly.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(prefs.getFloat(key)),
              std::bit_cast<std::uint32_t>(expected.asFloat));
    EXPECT_EQ(prefs.getString(key), expected.asString);
    EXPECT_EQ(prefs.hasKey(key), expected.present);
}

struct TypeCase {
    const char* name;
    std::function<void(Preferences&)> write;  // writes the key "k"
    Expected expected;
};

const std::vector<TypeCase>& typeCases() {
    static const std::vector<TypeCase> cases = {
        {"absent", [](Preferences&) {}, {0, 0.0f, "", false}},
        {"int", [](Preferences& p) { p.setInt("k", 42); }, {42, 0.0f, "", true}},
        {"int zero is present", [](Preferences& p) { p.setInt("k", 0); }, {0, 0.0f, "", true}},
        {"int minimum", [](Preferences& p) { p.setInt("k", INT_MIN); }, {INT_MIN, 0.0f, "", true}},
        {"int maximum", [](Preferences& p) { p.setInt("k", INT_MAX); }, {INT_MAX, 0.0f, "", true}},
        {"float", [](Preferences& p) { p.setFloat("k", 2.5f); }, {0, 2.5f, "", true}},
        {"float negative zero",
         [](Preferences& p) { p.setFloat("k", -0.0f); },
         {0, -0.0f, "", true}},
        {"float smallest", [](Preferences& p) { p.setFloat("k", 1e-45f); }, {0, 1e-45f, "", true}},
        {"float NaN",
         [](Preferences& p) { p.setFloat("k", std::bit_cast<float>(std::uint32_t{0x7FC00001})); },
         {0, std::bit_cast<float>(std::uint32_t{0x7FC00001}), "", true}},
        // Digits in a string are not a number: the reading component parses them itself.
        {"string of digits", [](Preferences& p) { p.setString("k", "7"); }, {0, 0.0f, "7", true}},
        {"empty string is present",
         [](Preferences& p) { p.setString("k", ""); },
         {0, 0.0f, "", true}},
        {"string with a zero byte",
         [](Preferences& p) { p.setString("k", std::string_view("a\0b", 3)); },
         {0, 0.0f, std::string("a\0b", 3), true}},
        {"a later write of another type replaces the value",
         [](Preferences& p) {
             p.setInt("k", 5);
             p.setString("k", "five");
         },
         {0, 0.0f, "five", true}},
        {"string replaced by a float",
         [](Preferences& p) {
             p.setString("k", "x");
             p.setFloat("k", 1.0f);
         },
         {0, 1.0f, "", true}},
        {"deleted",
         [](Preferences& p) {
             p.setInt("k", 3);
             p.deleteKey("k");
         },
         {0, 0.0f, "", false}},
    };
    return cases;
}

TEST_F(PreferencesStoreTest, EachTypeReadsBackAtOnceAndAfterReopen) {
    for (const TypeCase& c : typeCases()) {
        SCOPED_TRACE(c.name);
        fs::remove(storeFile());
        {
            SqlitePreferences prefs(storeFile());
            c.write(prefs);
            expectReads(prefs, "k", c.expected);  // before any save
            prefs.save();
        }
        SqlitePreferences reopened(storeFile());
        expectReads(reopened, "k", c.expected);
    }
    EXPECT_FALSE(loggedAt(LogLevel::warning));
    EXPECT_FALSE(loggedAt(LogLevel::error));
}

TEST_F(PreferencesStoreTest, KeysAreExactTextWithBlanksAndCase) {
    const std::vector<std::string> keys = {
        "he is in game",  "he is  in game",
        "He is in game",  "he is in game ",
        " he is in game", "heisingame",
        "init phone",     "",
        "کلید",           "x'); DROP TABLE prefs; --",
    };
    {
        SqlitePreferences prefs(storeFile());
        for (std::size_t i = 0; i < keys.size(); ++i)
            prefs.setInt(keys[i], static_cast<int>(i) + 1);
        prefs.save();
    }
    SqlitePreferences reopened(storeFile());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(reopened.getInt(keys[i]), static_cast<int>(i) + 1) << "key \"" << keys[i] << "\"";
    }
    EXPECT_FALSE(reopened.hasKey("he is in  game"));
}

TEST_F(PreferencesStoreTest, PersianAndMultilineTextRoundTripsByteForByte) {
    // A logical-order name with a zero-width non-joiner, shaped presentation forms as the
    // lessons store them, a raw response body with CR LF, and blanks that must not be trimmed.
    const std::string name = "سارا\u200Cجان";
    const std::string shaped = "\uFEE3\uFEB8\uFEE7\uFE8E";
    const std::string body = "  line one\r\nخط دوم\n\n\ttab\n ";
    {
        SqlitePreferences prefs(storeFile());
        prefs.setString("savedName", name);
        prefs.setString("gift_text", shaped);
        prefs.setString("link1", body);
        prefs.save();
    }
    SqlitePreferences reopened(storeFile());
    EXPECT_EQ(reopened.getString("savedName"), name);
    EXPECT_EQ(reopened.getString("gift_text"), shaped);
    EXPECT_EQ(reopened.getString("link1"), body);
}

TEST_F(PreferencesStoreTest, OnlySaveAndTheDestructorReachTheFile) {
    SqlitePreferences game(storeFile());
    game.setInt("coins", 10);
    game.save();
    game.setInt("coins", 30);
    game.setString("city", "Tabriz");

    {
        // Another look at the file while the game still runs: only the saved state is there.
        SqlitePreferences onDisk(storeFile());
        EXPECT_EQ(onDisk.getInt("coins"), 10);
        EXPECT_FALSE(onDisk.hasKey("city"));
    }
    EXPECT_EQ(game.getInt("coins"), 30);
}

// saveSoon() writes on the store's own thread: the batches reach the file in the order they
// were handed over, what was set after the last one only with the next save, and closing the
// store waits for the writer (a delete-all handed over last is on the disk).
TEST_F(PreferencesStoreTest, SaveSoonWritesBehindTheGameInOrder) {
    auto onDisk = [this](const char* key) {
        SqlitePreferences file(storeFile());
        return file.hasKey(key) ? std::optional<int>(file.getInt(key)) : std::nullopt;
    };
    {
        SqlitePreferences game(storeFile());
        game.setInt("coins", 10);
        game.setString("city", "Tabriz");
        game.saveSoon();
        game.setInt("coins", 20);
        game.deleteKey("city");
        game.setInt("stars", 3);
        game.saveSoon();
        game.setInt("coins", 30);  // not handed over
        // The second batch on the disk: a file, looked at until it is there.
        for (int look = 0; look < 3000 && onDisk("stars") != 3; ++look)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_EQ(onDisk("stars"), 3);
        EXPECT_EQ(onDisk("coins"), 20);
        EXPECT_EQ(onDisk("city"), std::nullopt) << "the later batch's delete came after";
        EXPECT_EQ(game.getInt("coins"), 30);
        game.save();
        EXPECT_EQ(onDisk("coins"), 30);
        game.deleteAll();
        game.setInt("fresh", 1);
        game.saveSoon();
    }
    SqlitePreferences reopened(storeFile());
    EXPECT_EQ(reopened.getInt("fresh"), 1);
    EXPECT_FALSE(reopened.hasKey("coins"));
    EXPECT_FALSE(reopened.hasKey("stars"));
}

TEST_F(PreferencesStoreTest, DestructorSavesPendingSetsAndDeletes) {
    {
        SqlitePreferences prefs(storeFile());
        prefs.setInt("rating", 3);
        prefs.setString("phoneNumber", "09120000000");
        prefs.save();
        prefs.deleteKey("rating");
        prefs.setInt("frun", 2);
    }
    SqlitePreferences reopened(storeFile());
    EXPECT_FALSE(reopened.hasKey("rating"));
    EXPECT_EQ(reopened.getString("phoneNumber"), "09120000000");
    EXPECT_EQ(reopened.getInt("frun"), 2);
}

TEST_F(PreferencesStoreTest, DeleteKeyThenSetAgainBeforeSaveKeepsTheNewValue) {
    {
        SqlitePreferences prefs(storeFile());
        prefs.setInt("store", 2);
        prefs.save();
        prefs.deleteKey("store");
        EXPECT_FALSE(prefs.hasKey("store"));
        prefs.setString("store", "2");
        prefs.save();
    }
    SqlitePreferences reopened(storeFile());
    EXPECT_EQ(reopened.getString("store"), "2");
    EXPECT_EQ(reopened.getInt("store"), 0);
}

TEST_F(PreferencesStoreTest, DeleteAllClearsSavedKeysButNotLaterWritesNorTheFlagFile) {
    {
        FileFlagStore flags(flagFile(folder_));
        flags.set("Mute", true);
        flags.flush();
    }
    {
        SqlitePreferences prefs(storeFile());
        prefs.setInt("coins", 50);
        prefs.setString("orderId", "abc");
        prefs.setFloat("volume", 0.5f);
        prefs.save();

        // The start route with clearData on: wipe, then write the start keys again.
        prefs.deleteAll();
        EXPECT_FALSE(prefs.hasKey("coins"));
        prefs.setInt("store", 1);
        prefs.save();
    }
    SqlitePreferences reopened(storeFile());
    EXPECT_FALSE(reopened.hasKey("coins"));
    EXPECT_FALSE(reopened.hasKey("orderId"));
    EXPECT_FALSE(reopened.hasKey("volume"));
    EXPECT_EQ(reopened.getInt("store"), 1);

    FileFlagStore flags(flagFile(folder_));
    EXPECT_TRUE(flags.get("Mute", false));
}

TEST_F(PreferencesStoreTest, CreatesMissingParentFolders) {
    const fs::path deep = folder_ / "a" / "b" / kPreferencesFileName;
    {
        SqlitePreferences prefs(deep);
        prefs.setInt("kpi", 4);
        prefs.save();
    }
    SqlitePreferences reopened(deep);
    EXPECT_EQ(reopened.getInt("kpi"), 4);
}

// Builds a file at the store path that the store cannot use.
struct BrokenStoreCase {
    const char* name;
    std::function<void(const fs::path&)> make;
    bool keepsBytes;  // the moved-aside file must hold exactly what was there
};

void makeForeignDatabase(const fs::path& file) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE scores(name TEXT, points INT);"
                           "INSERT INTO scores VALUES('x', 1);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
}

// A real store whose table pages are cut off: the header still looks fine.
void makeTruncatedStore(const fs::path& file) {
    {
        SqlitePreferences prefs(file);
        for (int i = 0; i < 300; ++i)
            prefs.setString("key " + std::to_string(i), std::string(64, 'x'));
        prefs.save();
    }
    const auto size = fs::file_size(file);
    ASSERT_GT(size, 3 * 4096u);
    fs::resize_file(file, size / 2);
}

// Runs SQL on a store file directly, the way a damaged disk or another program would leave it.
void execOn(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK)
        << (message ? message : "");
    sqlite3_free(message);
    sqlite3_close(db);
}

// A database with no table whose first page is damaged (its free space points past the end of
// the file): it looks like a new, empty file, but what is written into it does not read back.
// Found by the preference file fuzz target.
void makeEmptyLookingDamaged(const fs::path& file) {
    fs::copy_file(fs::path(ZORANO_SOURCE_DIR) / "fuzz" / "found" / "preference_file" /
                      "damaged-first-page-looks-empty-3.sqlite3",
                  file);
}

TEST_F(PreferencesStoreTest, UnusableStoreFileIsMovedAsideAndTheStoreStartsEmpty) {
    const std::vector<BrokenStoreCase> cases = {
        {"garbage bytes",
         [](const fs::path& f) { writeAll(f, std::string("\x01\xfe garbage \x00\xff", 14)); },
         true},
        {"text that is not a database",
         [](const fs::path& f) { writeAll(f, std::string(5000, 'z')); }, true},
        {"a database of something else", makeForeignDatabase, true},
        {"a store cut off halfway", makeTruncatedStore, true},
        {"an empty-looking database with a damaged first page", makeEmptyLookingDamaged, true},
        {"a folder where the file should be", [](const fs::path& f) { fs::create_directory(f); },
         false},
    };
    for (const BrokenStoreCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& old : filesStartingWith(kPreferencesFileName)) fs::remove_all(old);
        logged_.clear();
        c.make(storeFile());
        const std::string before = fs::is_regular_file(storeFile()) ? readAll(storeFile()) : "";

        {
            SqlitePreferences prefs(storeFile());
            EXPECT_TRUE(loggedAt(LogLevel::warning));
            EXPECT_FALSE(prefs.hasKey("key 0"));
            EXPECT_EQ(prefs.getInt("coins"), 0);

            const fs::path aside = storeFile().string() + ".corrupt-1";
            ASSERT_TRUE(fs::exists(aside));
            if (c.keepsBytes) {
                EXPECT_EQ(readAll(aside), before);
            }

            prefs.setInt("coins", 20);
            prefs.save();
        }
        SqlitePreferences reopened(storeFile());
        EXPECT_EQ(reopened.getInt("coins"), 20);
    }
}

std::string pragmaText(const fs::path& file, const char* pragma) {
    sqlite3* db = nullptr;
    std::string text;
    if (sqlite3_open(file.c_str(), &db) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, pragma, -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return text;
}

// A store written in the order of another collation: every page is sound, but the rows are
// out of key order, so a lookup by key misses rows that are there.
void makeRowsOutOfOrder(const fs::path& file) {
    execOn(file,
           "PRAGMA application_id = 1515147841; PRAGMA user_version = 1;"
           "CREATE TABLE prefs (key TEXT PRIMARY KEY COLLATE NOCASE NOT NULL, kind INTEGER NOT "
           "NULL, value) WITHOUT ROWID;"
           "INSERT INTO prefs VALUES ('coins', 0, 40), ('City', 2, CAST('Qom' AS BLOB)),"
           "  ('bksound', 0, 1), ('Mute', 0, 0), ('childName', 2, CAST('Reza' AS BLOB));"
           "PRAGMA writable_schema = ON;"
           "UPDATE sqlite_schema SET sql = replace(sql, ' COLLATE NOCASE', '') WHERE name = "
           "'prefs';");
}

// The write version in the file's header set to one SQLite does not know: it opens the file
// for reading only.
void makeWriteVersionUnknown(const fs::path& file) {
    {
        SqlitePreferences prefs(file);
        prefs.setInt("coins", 40);
        prefs.setString("City", "Qom");
        prefs.setInt("bksound", 1);
        prefs.setInt("Mute", 0);
        prefs.setString("childName", "Reza");
    }
    std::fstream bytes(file, std::ios::binary | std::ios::in | std::ios::out);
    bytes.seekp(18);
    bytes.put('\x05');
}

// A store that reads but is not sound keeps what it still gives: the file is moved aside, the
// keys go into a fresh store, and from then on changes stick.
TEST_F(PreferencesStoreTest, ADamagedStoreThatStillReadsCarriesItsKeysIntoAFreshStore) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* problem;
    };
    const std::vector<Case> cases = {
        {"rows out of key order", makeRowsOutOfOrder, "damaged"},
        {"a write version SQLite does not know", makeWriteVersionUnknown, "cannot be written"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& old : filesStartingWith(kPreferencesFileName)) fs::remove_all(old);
        logged_.clear();
        c.make(storeFile());
        {
            SqlitePreferences prefs(storeFile());
            EXPECT_EQ(prefs.getInt("coins"), 40);
            EXPECT_EQ(prefs.getString("City"), "Qom");
            EXPECT_EQ(prefs.getString("childName"), "Reza");
            EXPECT_TRUE(fs::exists(storeFile().string() + ".corrupt-1"));
            bool said = false;
            for (const auto& [level, line] : logged_)
                said = said ||
                       (level == LogLevel::warning && line.find(c.problem) != std::string::npos &&
                        line.find("carried the 5 keys") != std::string::npos);
            EXPECT_TRUE(said);

            prefs.deleteKey("bksound");
            prefs.setString("City", "Karaj");
            prefs.setInt("coins", 45);
            prefs.save();
            EXPECT_FALSE(loggedAt(LogLevel::error));
        }
        SqlitePreferences reopened(storeFile());
        EXPECT_FALSE(reopened.hasKey("bksound")) << "a deleted key must stay deleted";
        EXPECT_EQ(reopened.getString("City"), "Karaj");
        EXPECT_EQ(reopened.getInt("coins"), 45);
        EXPECT_EQ(reopened.getInt("Mute"), 0);
        EXPECT_TRUE(reopened.hasKey("Mute"));
        EXPECT_EQ(pragmaText(storeFile(), "PRAGMA integrity_check"), "ok");
    }
}

// The fixture really is the fault it stands for: the quick check passes it.
TEST_F(PreferencesStoreTest, RowsOutOfOrderPassTheQuickCheckButNotTheFullOne) {
    makeRowsOutOfOrder(storeFile());
    EXPECT_EQ(pragmaText(storeFile(), "PRAGMA quick_check"), "ok");
    EXPECT_NE(pragmaText(storeFile(), "PRAGMA integrity_check"), "ok");
}

TEST_F(PreferencesStoreTest, AnEarlierMovedAsideFileIsNeverOverwritten) {
    const fs::path first = storeFile().string() + ".corrupt-1";
    writeAll(first, "first broken store");
    writeAll(storeFile(), "second broken store");

    SqlitePreferences prefs(storeFile());
    EXPECT_EQ(readAll(first), "first broken store");
    EXPECT_EQ(readAll(storeFile().string() + ".corrupt-2"), "second broken store");
}

TEST_F(PreferencesStoreTest, FailedSaveKeepsEveryChangeForTheNextSave) {
    SqlitePreferences prefs(storeFile());
    prefs.setInt("coins", 10);
    prefs.setString("city", "Shiraz");
    prefs.save();

    // A folder in the way of the rollback journal, and one where a new store file would go:
    // the next save can write nothing at all.
    const fs::path journal = storeFile().string() + "-journal";
    fs::create_directory(journal);
    fs::create_directory(storeFile().string() + ".new");
    prefs.setInt("coins", 70);
    prefs.deleteKey("city");
    prefs.setString("childName", "Ali");
    prefs.save();
    EXPECT_TRUE(loggedAt(LogLevel::error));
    EXPECT_EQ(prefs.getInt("coins"), 70);
    EXPECT_FALSE(prefs.hasKey("city"));

    fs::remove(journal);
    {
        SqlitePreferences onDisk(storeFile());
        EXPECT_EQ(onDisk.getInt("coins"), 10) << "a failed save must leave the last good state";
        EXPECT_EQ(onDisk.getString("city"), "Shiraz");
    }

    prefs.save();
    SqlitePreferences onDisk(storeFile());
    EXPECT_EQ(onDisk.getInt("coins"), 70);
    EXPECT_FALSE(onDisk.hasKey("city"));
    EXPECT_EQ(onDisk.getString("childName"), "Ali");
}

// The file in place takes no writes: the save leaves it where it is (no new file takes its
// place, which would cut off another game that has it open) and says why; once it takes writes
// again, the next save writes the keys changed here and nothing else, so a row another program
// wrote in the meantime stays.
TEST_F(PreferencesStoreTest, ASaveThatFailsInPlaceKeepsTheFileAndLaterWritesOnlyWhatChanged) {
    SqlitePreferences prefs(storeFile());
    prefs.setInt("coins", 10);
    prefs.setString("city", "Tabriz");
    prefs.setString("childName", "Sara");
    prefs.save();
    struct stat was {};
    ASSERT_EQ(::stat(storeFile().c_str(), &was), 0);
    const std::string before = readAll(storeFile());

    fs::create_directory(storeFile().string() + "-journal");  // no transaction can start
    prefs.setInt("coins", 30);
    prefs.deleteKey("city");
    prefs.save();
    EXPECT_EQ(prefs.saveProblem(), SaveProblem::notWritable);
    EXPECT_EQ(readAll(storeFile()), before) << "the file stays as it was";
    struct stat now {};
    ASSERT_EQ(::stat(storeFile().c_str(), &now), 0);
    EXPECT_EQ(now.st_ino, was.st_ino) << "no other file took the store's place";
    EXPECT_TRUE(filesStartingWith(kPreferencesFileName + std::string(".new")).empty());
    EXPECT_TRUE(filesStartingWith(kPreferencesFileName + std::string(".corrupt")).empty());
    EXPECT_EQ(prefs.getInt("coins"), 30);

    fs::remove(storeFile().string() + "-journal");
    // Another program changes a key this game did not touch since its last save.
    execOn(storeFile(), "UPDATE prefs SET value = CAST('Mina' AS BLOB) WHERE key = 'childName'");
    prefs.save();
    EXPECT_EQ(prefs.saveProblem(), SaveProblem::none);
    SqlitePreferences onDisk(storeFile());
    EXPECT_EQ(onDisk.getInt("coins"), 30);
    EXPECT_FALSE(onDisk.hasKey("city"));
    EXPECT_EQ(onDisk.getString("childName"), "Mina") << "a row this game did not change stays";
}

TEST_F(PreferencesStoreTest, StoreFileThatGoesBadWhileRunningIsReplacedAtTheNextSave) {
    SqlitePreferences prefs(storeFile());
    prefs.setInt("coins", 10);
    prefs.setString("city", "Yazd");
    prefs.save();

    writeAll(storeFile(), "overwritten by accident");
    prefs.setInt("coins", 15);
    prefs.save();

    EXPECT_EQ(readAll(storeFile().string() + ".corrupt-1"), "overwritten by accident");
    SqlitePreferences onDisk(storeFile());
    EXPECT_EQ(onDisk.getInt("coins"), 15);
    EXPECT_EQ(onDisk.getString("city"), "Yazd") << "every key, not only the changed ones";
}

// Sets or clears an environment variable for the length of a test.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(DataFolderTest, FollowsXdgThenHomeThenTheWorkingFolder) {
    struct Case {
        const char* xdg;
        const char* home;
        fs::path expected;
    };
    const std::vector<Case> cases = {
        {"/data/xdg", "/home/kid", "/data/xdg/zorano"},
        {nullptr, "/home/kid", "/home/kid/.local/share/zorano"},
        {"", "/home/kid", "/home/kid/.local/share/zorano"},
        {"relative/xdg", "/home/kid", "/home/kid/.local/share/zorano"},  // XDG says: ignore it
        {nullptr, nullptr, "./zorano-data"},
        {"", "", "./zorano-data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("XDG_DATA_HOME=") + (c.xdg ? c.xdg : "(unset)") +
                     " HOME=" + (c.home ? c.home : "(unset)"));
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(defaultDataFolder(), c.expected);
    }
}

}  // namespace
}  // namespace zorano
