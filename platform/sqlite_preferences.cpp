#include "platform/sqlite_preferences.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <memory>
#include <system_error>
#include <utility>

#include "platform/cxx_compat.h"  // <bit> (on every standard library)
#include "platform/data_folder.h"
#include "platform/log.h"

namespace zorano {

namespace {

// Marks a file as this game's store, so that a database of anything else is never mistaken for
// one. The version is bumped whenever the table below changes shape.
constexpr std::int64_t kApplicationId = 0x5A4F5241;  // "ZORA"
constexpr std::int64_t kStoreVersion = 1;

// One row per key. `kind` says which of the three types the key holds. Strings are blobs so that
// every byte comes back as it went in; floats are kept as their 32-bit pattern, which keeps -0.0
// and NaN exactly (SQLite would turn a NaN real into NULL).
std::string createSchemaSql() {
    std::string sql = "BEGIN;";
    sql += "PRAGMA application_id = " + std::to_string(kApplicationId) + ";";
    sql += "PRAGMA user_version = " + std::to_string(kStoreVersion) + ";";
    sql += "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)";
    sql += " WITHOUT ROWID;";
    sql += "COMMIT;";
    return sql;
}

enum Kind : std::int64_t { kIntKind = 0, kFloatKind = 1, kStringKind = 2 };

struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

std::string errorText(sqlite3* db) {
    return db != nullptr ? sqlite3_errmsg(db) : "out of memory";
}

Statement prepare(sqlite3* db, const char* sql, std::string& problem) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) {
        problem = errorText(db);
        sqlite3_finalize(raw);
        return {};
    }
    return Statement(raw);
}

bool exec(sqlite3* db, const char* sql, std::string& problem) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        problem = message != nullptr ? message : errorText(db);
        sqlite3_free(message);
        return false;
    }
    return true;
}

// A query whose first row's first column is an integer: a pragma or a count.
bool queryInt(sqlite3* db, const char* sql, std::int64_t& out, std::string& problem) {
    Statement statement = prepare(db, sql, problem);
    if (!statement) return false;
    if (sqlite3_step(statement.get()) != SQLITE_ROW) {
        problem = errorText(db);
        return false;
    }
    out = sqlite3_column_int64(statement.get(), 0);
    return true;
}

// SQLite's full check: the pages, and that every row stands in key order (a store whose rows
// are out of order passes the quicker check but finds the wrong row, so a delete or a replace
// misses). Cheap for a store of a few dozen keys.
bool structureIsSound(sqlite3* db, std::string& problem) {
    Statement statement = prepare(db, "PRAGMA integrity_check(1)", problem);
    if (!statement) return false;
    if (sqlite3_step(statement.get()) != SQLITE_ROW) {
        problem = errorText(db);
        return false;
    }
    const unsigned char* verdict = sqlite3_column_text(statement.get(), 0);
    std::string text = verdict != nullptr ? reinterpret_cast<const char*>(verdict) : "";
    if (text != "ok") {
        problem = "damaged: " + text;
        return false;
    }
    return true;
}

// The result code of the last failure on `db`, without its extended bits.
int primaryCode(sqlite3* db) {
    return db != nullptr ? (sqlite3_errcode(db) & 0xFF) : SQLITE_NOMEM;
}

// Another connection holds the file for a moment: nothing is wrong with the file itself.
bool isBusy(int code) {
    return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}

// A write that is rolled back at once: a file that SQLite can read but not write (a write
// version it does not know, a read-only file or folder) is found when the store opens rather
// than at the first save.
bool acceptsWrites(sqlite3* db, std::string& problem, bool& busy) {
    busy = false;
    if (sqlite3_db_readonly(db, "main") == 1) {
        problem = "cannot be written: SQLite opens it read-only";
        return false;
    }
    std::string ignored;
    const bool wrote = exec(db, "BEGIN IMMEDIATE", problem) &&
                       exec(db,
                            "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (x'00', 0, 0); "
                            "DELETE FROM prefs WHERE key = x'00'",
                            problem);
    if (!wrote) busy = isBusy(primaryCode(db));
    exec(db, "ROLLBACK", ignored);
    if (!wrote) problem = "cannot be written: " + problem;
    return wrote;
}

void removeIfPresent(const std::filesystem::path& file) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(std::filesystem::symlink_status(file, ec)))
        std::filesystem::remove(file, ec);
}

// Opens a folder only to fsync it, so that a rename inside it is on the disk too.
void syncFolder(const std::filesystem::path& file) {
    const std::filesystem::path folder =
        file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

constexpr const char* kSideSuffixes[] = {"-journal", "-wal", "-shm"};

std::string columnBytes(sqlite3_stmt* statement, int column) {
    const void* bytes = sqlite3_column_blob(statement, column);
    const int size = sqlite3_column_bytes(statement, column);
    if (bytes == nullptr || size <= 0) return {};
    return std::string(static_cast<const char*>(bytes), static_cast<std::size_t>(size));
}

}  // namespace

SqlitePreferences::SqlitePreferences(std::filesystem::path file) : file_(std::move(file)) {
    // A fresh file that a killed swap (see save()) left behind is of no use any more.
    for (const std::filesystem::path& left : {freshFile(), sidePath(freshFile(), "-journal")})
        removeIfPresent(left);
    openStore(/*loadRows=*/true);
}

SqlitePreferences::~SqlitePreferences() {
    try {
        save();
    } catch (...) {
        // Only an allocation failure can land here; the game is closing, there is nothing left
        // to do about it.
    }
    closeDatabase();
}

int SqlitePreferences::getInt(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return 0;
    const auto* value = std::get_if<std::int32_t>(&it->second);
    return value != nullptr ? *value : 0;
}

float SqlitePreferences::getFloat(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return 0.0f;
    const auto* value = std::get_if<float>(&it->second);
    return value != nullptr ? *value : 0.0f;
}

std::string SqlitePreferences::getString(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return {};
    const auto* value = std::get_if<std::string>(&it->second);
    return value != nullptr ? *value : std::string{};
}

void SqlitePreferences::setInt(std::string_view key, int value) {
    values_.insert_or_assign(std::string(key), Value{std::int32_t{value}});
    markChanged(key);
}

void SqlitePreferences::setFloat(std::string_view key, float value) {
    values_.insert_or_assign(std::string(key), Value{value});
    markChanged(key);
}

void SqlitePreferences::setString(std::string_view key, std::string_view value) {
    values_.insert_or_assign(std::string(key), Value{std::string(value)});
    markChanged(key);
}

bool SqlitePreferences::hasKey(std::string_view key) const {
    return values_.contains(key);
}

void SqlitePreferences::deleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    markChanged(key);
}

void SqlitePreferences::deleteAll() {
    values_.clear();
    changed_.clear();
    clearAll_ = true;
}

void SqlitePreferences::save() {
    if (!clearAll_ && !rewriteAll_ && changed_.empty()) return;
    std::string problem;
    bool damaged = false;
    bool busy = false;
    if (db_ == nullptr && !openStore(/*loadRows=*/false)) {
        problem = "the store file cannot be opened";
    } else if (writePending(problem, damaged, busy)) {
        markSaved();
        return;
    } else {
        // Whatever went wrong, the next attempt starts from a fresh connection.
        closeDatabase();
        if (damaged && openStore(/*loadRows=*/false)) {
            // The file went bad while the game ran: it is moved aside and every key goes to a
            // fresh one.
            std::string again;
            if (writePending(again, damaged, busy)) {
                markSaved();
                return;
            }
            closeDatabase();
            problem += "; then " + again;
        }
    }
    if (busy) {
        devlog::warning("preferences: saving to " + file_.string() + " waits (" + problem +
                        "); the values stay in memory until the next save");
        return;
    }
    // The file in place cannot take the changes, but the disk may still work: every key goes
    // into a new file that takes the old one's place in one rename.
    std::string swapProblem;
    if (replaceWithFreshFile(swapProblem)) {
        devlog::warning("preferences: saving to " + file_.string() + " failed (" + problem +
                        "); wrote every key to a new store file and swapped it in");
        markSaved();
        return;
    }
    rewriteAll_ = true;  // the file is not known to match the map any more
    devlog::error("preferences: saving to " + file_.string() + " failed (" + problem +
                  "), and so did writing a new store file (" + swapProblem +
                  "); the values stay in memory until the next save");
}

void SqlitePreferences::markSaved() {
    changed_.clear();
    clearAll_ = false;
    rewriteAll_ = false;
}

void SqlitePreferences::markChanged(std::string_view key) {
    if (!changed_.contains(key)) changed_.insert(std::string(key));
}

std::filesystem::path SqlitePreferences::freshFile() const {
    std::filesystem::path fresh = file_;
    fresh += ".new";
    return fresh;
}

std::filesystem::path SqlitePreferences::sidePath(const std::filesystem::path& file,
                                                  const char* suffix) {
    std::filesystem::path side = file;
    side += suffix;
    return side;
}

bool SqlitePreferences::openStore(bool loadRows) {
    std::error_code ec;
    if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
    if (ec) {
        devlog::error("preferences: cannot create the folder of " + file_.string() + ": " +
                      ec.message());
    }

    std::string problem;
    Values readable;  // what a damaged file still gave
    const OpenResult opened = tryOpen(loadRows, problem, readable);
    if (opened == OpenResult::ok) {
        // Opened from save(), after a failed save or a start without a file: the map holds the
        // truth, so all of it is written.
        if (!loadRows) rewriteAll_ = true;
        return true;
    }
    closeDatabase();
    if (opened == OpenResult::busy) {
        // Someone else has the file for the moment; it is not broken, so it stays.
        devlog::warning("preferences: the store file " + file_.string() + " is busy (" + problem +
                        "); trying again at the next save");
        if (loadRows) values_ = std::move(readable);
        return false;
    }

    if (std::filesystem::exists(std::filesystem::symlink_status(file_, ec))) {
        const std::filesystem::path aside = moveAsideCorrupt(file_);
        if (aside.empty()) {
            devlog::error(
                "preferences: the store file " + file_.string() + " is unusable (" + problem +
                ") and cannot be moved aside; running without it" +
                (loadRows ? " with the " + std::to_string(readable.size()) + " keys it still gave"
                          : std::string()));
            if (loadRows) {
                values_ = std::move(readable);
                rewriteAll_ = true;
            }
            return false;
        }
        // A rollback journal belongs to the file it was written for; it must not be replayed
        // into the fresh store.
        for (const char* suffix : kSideSuffixes) {
            const std::filesystem::path side = sidePath(file_, suffix);
            if (!std::filesystem::exists(std::filesystem::symlink_status(side, ec))) continue;
            std::filesystem::rename(side, sidePath(aside, suffix), ec);
            if (ec) std::filesystem::remove(side, ec);
        }
        if (loadRows && !readable.empty()) {
            devlog::warning("preferences: the store file " + file_.string() + " is unusable (" +
                            problem + "); moved it aside to " + aside.string() +
                            " and carried the " + std::to_string(readable.size()) +
                            " keys it still gave into a fresh store");
        } else {
            devlog::warning("preferences: the store file " + file_.string() + " is unusable (" +
                            problem + "); moved it aside to " + aside.string() +
                            " and starting with an empty store");
        }
    }

    std::string freshProblem;
    Values none;
    if (tryOpen(/*loadRows=*/false, freshProblem, none) != OpenResult::ok) {
        closeDatabase();
        devlog::error("preferences: cannot create the store file " + file_.string() + " (" +
                      freshProblem + "); the values stay in memory only");
        if (loadRows) {
            values_ = std::move(readable);
            rewriteAll_ = true;
        }
        return false;
    }
    if (!loadRows) {
        // The new file is empty; the map holds the truth.
        rewriteAll_ = true;
    } else if (!readable.empty()) {
        // The keys that could still be read go into the fresh file at once.
        values_ = std::move(readable);
        rewriteAll_ = true;
        std::string writeProblem;
        bool damaged = false, busy = false;
        if (writePending(writeProblem, damaged, busy)) {
            markSaved();
        } else {
            devlog::error("preferences: writing the carried keys to " + file_.string() +
                          " failed (" + writeProblem +
                          "); they stay in memory until the next save");
        }
    }
    return true;
}

SqlitePreferences::OpenResult SqlitePreferences::tryOpen(bool loadRows, std::string& problem,
                                                         Values& readable) {
    if (sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        problem = errorText(db_);
        return OpenResult::unusable;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 1000);
    // The checks below read a possibly damaged file: SQLite is to report damage, never to act on
    // a damaged schema.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);

    auto failed = [&] {
        return isBusy(primaryCode(db_)) ? OpenResult::busy : OpenResult::unusable;
    };
    std::int64_t applicationId = 0;
    std::int64_t version = 0;
    std::int64_t objects = 0;
    if (!queryInt(db_, "PRAGMA application_id", applicationId, problem) ||
        !queryInt(db_, "PRAGMA user_version", version, problem) ||
        !queryInt(db_, "SELECT count(*) FROM sqlite_schema", objects, problem)) {
        return failed();
    }
    // The rollback journal with a full sync at every commit: a save is on the disk when it
    // returns, and a power cut in the middle of one leaves the previous save. Set only once the
    // file is known to be ours (or new): a file that is moved aside stays as it was found.
    auto configure = [&] {
        return exec(db_, "PRAGMA journal_mode = DELETE; PRAGMA synchronous = FULL", problem);
    };
    if (applicationId == 0 && version == 0 && objects == 0) {
        // A new (or zero-length) file, or one that only looks empty: a damaged first page can
        // hide the table, and writes into it do not read back.
        if (!structureIsSound(db_, problem)) return failed();
        if (!configure() || !exec(db_, createSchemaSql().c_str(), problem)) return failed();
        bool busy = false;
        if (!acceptsWrites(db_, problem, busy))
            return busy ? OpenResult::busy : OpenResult::unusable;
        return OpenResult::ok;
    }
    if (applicationId != kApplicationId) {
        problem = "not a preference store of this game";
        return OpenResult::unusable;
    }
    if (version != kStoreVersion) {
        problem = "unknown store version " + std::to_string(version);
        return OpenResult::unusable;
    }

    // Every row that can be read, before anything is judged: a store that turns out damaged
    // still gives the child what it can.
    Values loaded;
    std::string rowProblem;
    const bool rowsRead = readRows(loaded, rowProblem);
    if (!rowsRead && isBusy(primaryCode(db_))) {
        problem = rowProblem;
        readable = std::move(loaded);
        return OpenResult::busy;
    }
    bool busy = false;
    const bool usable = structureIsSound(db_, problem) && rowsRead &&
                        (configure() && acceptsWrites(db_, problem, busy));
    if (!usable) {
        if (problem.empty()) problem = rowProblem;
        readable = std::move(loaded);
        return busy ? OpenResult::busy : OpenResult::unusable;
    }
    if (!loadRows) return OpenResult::ok;
    values_ = std::move(loaded);
    devlog::debug("preferences: loaded " + std::to_string(values_.size()) + " keys from " +
                  file_.string());
    return OpenResult::ok;
}

bool SqlitePreferences::readRows(Values& out, std::string& problem) {
    Statement select = prepare(db_, "SELECT key, kind, value FROM prefs", problem);
    if (!select) return false;
    bool allGood = true;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
        sqlite3_stmt* row = select.get();
        if (sqlite3_column_type(row, 0) != SQLITE_TEXT ||
            sqlite3_column_type(row, 1) != SQLITE_INTEGER) {
            problem = "a row without a key or a type";
            allGood = false;
            continue;
        }
        std::string key = columnBytes(row, 0);
        const std::int64_t kind = sqlite3_column_int64(row, 1);
        const int valueType = sqlite3_column_type(row, 2);
        if (kind == kStringKind && (valueType == SQLITE_BLOB || valueType == SQLITE_TEXT)) {
            out.emplace(std::move(key), Value{columnBytes(row, 2)});
            continue;
        }
        const std::int64_t number =
            valueType == SQLITE_INTEGER ? sqlite3_column_int64(row, 2) : std::int64_t{-1};
        if (kind == kIntKind && valueType == SQLITE_INTEGER && number >= INT32_MIN &&
            number <= INT32_MAX) {
            out.emplace(std::move(key), Value{static_cast<std::int32_t>(number)});
        } else if (kind == kFloatKind && number >= 0 && number <= UINT32_MAX) {
            const auto bits = static_cast<std::uint32_t>(number);
            out.emplace(std::move(key), Value{std::bit_cast<float>(bits)});
        } else {
            problem = "the value of key \"" + key + "\" does not match its type";
            allGood = false;
        }
    }
    if (rc != SQLITE_DONE) {
        problem = errorText(db_);
        return false;
    }
    return allGood;
}

bool SqlitePreferences::writePending(std::string& problem, bool& damaged, bool& busy) {
    return writeTo(db_, rewriteAll_, problem, damaged, busy);
}

bool SqlitePreferences::writeTo(sqlite3* db, bool everything, std::string& problem, bool& damaged,
                                bool& busy) {
    // Every failure is noted right where it happens, before a rollback replaces the error code.
    auto fail = [&](bool inTransaction) {
        if (problem.empty()) problem = errorText(db);
        const int code = primaryCode(db);
        damaged = code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
        busy = isBusy(code);
        if (inTransaction) {
            std::string ignored;
            exec(db, "ROLLBACK", ignored);  // may find no transaction left: SQLite ended it
        }
        return false;
    };

    // IMMEDIATE takes the write lock up front, so a busy file fails here and not halfway.
    if (!exec(db, "BEGIN IMMEDIATE", problem)) return fail(false);

    const bool wipe = clearAll_ || everything;
    if (wipe && !exec(db, "DELETE FROM prefs", problem)) return fail(true);

    Statement upsert =
        prepare(db, "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)", problem);
    if (!upsert) return fail(true);
    Statement remove = prepare(db, "DELETE FROM prefs WHERE key = ?1", problem);
    if (!remove) return fail(true);

    // Binds one key and its value (none for a deleted key) and runs the statement.
    auto write = [&](const std::string& key, const Value* value) {
        if (value == nullptr && wipe) return true;  // deleted, and gone with the rest already
        sqlite3_stmt* statement = value == nullptr ? remove.get() : upsert.get();
        sqlite3_reset(statement);
        bool bound = sqlite3_bind_text64(statement, 1, key.data(), key.size(), SQLITE_TRANSIENT,
                                         SQLITE_UTF8) == SQLITE_OK;
        if (value == nullptr) {
            // The key is all a delete needs.
        } else if (const auto* number = std::get_if<std::int32_t>(value)) {
            bound = bound && sqlite3_bind_int64(statement, 2, kIntKind) == SQLITE_OK &&
                    sqlite3_bind_int64(statement, 3, *number) == SQLITE_OK;
        } else if (const auto* real = std::get_if<float>(value)) {
            bound =
                bound && sqlite3_bind_int64(statement, 2, kFloatKind) == SQLITE_OK &&
                sqlite3_bind_int64(statement, 3, std::bit_cast<std::uint32_t>(*real)) == SQLITE_OK;
        } else {
            const auto& text = std::get<std::string>(*value);
            bound = bound && sqlite3_bind_int64(statement, 2, kStringKind) == SQLITE_OK &&
                    sqlite3_bind_blob64(statement, 3, text.data(), text.size(), SQLITE_TRANSIENT) ==
                        SQLITE_OK;
        }
        return bound && sqlite3_step(statement) == SQLITE_DONE;
    };

    if (everything) {
        for (const auto& [key, value] : values_) {
            if (!write(key, &value)) return fail(true);
        }
    } else {
        for (const std::string& key : changed_) {
            auto it = values_.find(key);
            if (!write(key, it != values_.end() ? &it->second : nullptr)) return fail(true);
        }
    }
    if (!exec(db, "COMMIT", problem)) return fail(true);
    return true;
}

bool SqlitePreferences::replaceWithFreshFile(std::string& problem) {
    const std::filesystem::path fresh = freshFile();
    removeIfPresent(fresh);
    removeIfPresent(sidePath(fresh, "-journal"));

    sqlite3* db = nullptr;
    bool written = false;
    if (sqlite3_open_v2(fresh.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        problem = errorText(db);
    } else {
        sqlite3_extended_result_codes(db, 1);
        bool damaged = false, busy = false;
        written = exec(db, "PRAGMA journal_mode = DELETE; PRAGMA synchronous = FULL", problem) &&
                  exec(db, createSchemaSql().c_str(), problem) &&
                  writeTo(db, /*everything=*/true, problem, damaged, busy);
    }
    if (db != nullptr && sqlite3_close(db) != SQLITE_OK) written = false;
    if (!written) {
        removeIfPresent(fresh);
        removeIfPresent(sidePath(fresh, "-journal"));
        return false;
    }

    // The old file's journal must not be replayed into the new one: it goes first. A kill right
    // here leaves the old file, which the next start checks as usual.
    std::error_code ec;
    for (const char* suffix : kSideSuffixes) {
        const std::filesystem::path side = sidePath(file_, suffix);
        if (!std::filesystem::exists(std::filesystem::symlink_status(side, ec))) continue;
        std::filesystem::remove(side, ec);
        if (ec) {
            problem = "cannot remove " + side.string() + ": " + ec.message();
            removeIfPresent(fresh);
            return false;
        }
    }
    std::filesystem::rename(fresh, file_, ec);
    if (ec) {
        problem = "cannot rename " + fresh.string() + " over the store file: " + ec.message();
        removeIfPresent(fresh);
        return false;
    }
    syncFolder(file_);

    // Later saves go to the new file as usual.
    std::string reopenProblem;
    Values none;
    if (tryOpen(/*loadRows=*/false, reopenProblem, none) != OpenResult::ok) closeDatabase();
    return true;
}

void SqlitePreferences::closeDatabase() {
    if (db_ != nullptr) sqlite3_close_v2(db_);
    db_ = nullptr;
}

}  // namespace zorano
