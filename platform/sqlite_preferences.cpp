#include "platform/sqlite_preferences.h"

#include <errno.h>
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
    std::string sql = "BEGIN IMMEDIATE;";
    sql += "PRAGMA application_id = " + std::to_string(kApplicationId) + ";";
    sql += "PRAGMA user_version = " + std::to_string(kStoreVersion) + ";";
    // Another game starting on the same folder may have made it a moment ago.
    sql +=
        "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT "
        "NULL, value)";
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

// What the device or another program does to the file, as opposed to what is in it: the file
// is not damaged and stays where it is.
bool fromOutside(int code) {
    switch (code) {
        case SQLITE_FULL:
        case SQLITE_READONLY:
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_AUTH:
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_IOERR:
        case SQLITE_NOMEM:
        case SQLITE_INTERRUPT:
        case SQLITE_PROTOCOL:
        case SQLITE_NOLFS:
            return true;
        default:
            return false;
    }
}

// A failure as it happened: SQLite's code and the system's errno, taken before a rollback or
// another call replaces them.
struct Failure {
    int code = SQLITE_OK;
    int error = 0;
    static Failure of(sqlite3* db) {
        return {primaryCode(db), db != nullptr ? sqlite3_system_errno(db) : 0};
    }
    bool damage() const { return code != SQLITE_OK && !fromOutside(code); }
};

// What the game is told of a failure from outside.
SaveProblem causeOf(const Failure& f) {
    if (f.code == SQLITE_FULL || f.error == ENOSPC || f.error == EDQUOT) {
        return SaveProblem::diskFull;
    }
    if (f.code == SQLITE_BUSY || f.code == SQLITE_LOCKED) return SaveProblem::busy;
    if (f.code == SQLITE_READONLY || f.code == SQLITE_CANTOPEN || f.code == SQLITE_PERM ||
        f.code == SQLITE_AUTH || f.error == EROFS || f.error == EACCES || f.error == EPERM ||
        f.error == EISDIR || f.error == ENOTDIR) {
        return SaveProblem::notWritable;
    }
    return SaveProblem::storageError;
}

const char* causeText(SaveProblem cause) {
    switch (cause) {
        case SaveProblem::none:
            return "saving works";
        case SaveProblem::diskFull:
            return "the disk is full";
        case SaveProblem::notWritable:
            return "the store cannot be written";
        case SaveProblem::busy:
            return "another program holds the store";
        case SaveProblem::storageError:
            return "the device reports an error";
    }
    return "?";
}

// A write that is rolled back at once: a file that SQLite can read but not write (a full
// disk, a read-only file or folder) is found when the store opens rather than at the first
// save. `failure` is the write's failure.
bool acceptsWrites(sqlite3* db, std::string& problem, Failure& failure) {
    std::string ignored;
    const bool wrote = exec(db, "BEGIN IMMEDIATE", problem) &&
                       exec(db,
                            "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (x'00', 0, 0); "
                            "DELETE FROM prefs WHERE key = x'00'",
                            problem);
    if (!wrote) failure = Failure::of(db);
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
    // A fresh file that an older build's swap left behind is of no use any more.
    std::filesystem::path fresh = file_;
    fresh += ".new";
    for (const char* suffix : {"", "-journal"}) removeIfPresent(fresh.string() + suffix);
    SaveProblem cause = SaveProblem::none;
    std::string problem;
    if (!connect(cause, problem)) {
        saveFailed(cause, problem);
    } else if (!changed_.empty()) {
        save();  // the keys carried out of a damaged file go into the fresh one at once
    }
}

SqlitePreferences::~SqlitePreferences() {
    stopWriter();  // after what it was given is written
    try {
        save();
        // Another game saving at the same moment holds the store for a few milliseconds at a
        // time: a few more waits before the changes are given up with the game.
        for (int again = 0; again < 3 && problem_ == SaveProblem::busy; ++again) save();
    } catch (...) {
        // Only an allocation failure can land here; the game is closing, there is nothing left
        // to do about it.
    }
    closeDatabase();
}

int SqlitePreferences::getInt(std::string_view key) const {
    noteLookup(key);
    auto it = values_.find(key);
    if (it == values_.end()) return 0;
    const auto* value = std::get_if<std::int32_t>(&it->second);
    return value != nullptr ? *value : 0;
}

float SqlitePreferences::getFloat(std::string_view key) const {
    noteLookup(key);
    auto it = values_.find(key);
    if (it == values_.end()) return 0.0f;
    const auto* value = std::get_if<float>(&it->second);
    return value != nullptr ? *value : 0.0f;
}

std::string SqlitePreferences::getString(std::string_view key) const {
    noteLookup(key);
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
    noteLookup(key);
    return values_.contains(key);
}

bool SqlitePreferences::readEverything() {
    if (!loaded_) save();  // a save that opens the file reads its rows before it writes
    if (loaded_) return true;
    std::error_code ec;  // nothing stored that a default could overwrite
    return !std::filesystem::exists(std::filesystem::symlink_status(file_, ec)) && !ec;
}

void SqlitePreferences::noteLookup(std::string_view key) const {
    if (!loaded_ && !values_.contains(key) && !unread_.contains(key))
        unread_.insert(std::string(key));
}

void SqlitePreferences::deleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it != values_.end()) {
        values_.erase(it);
    } else if (loaded_) {
        return;  // not in the file either
    }
    // (Before the file could be read, the key may be in it: the delete goes to the file.)
    markChanged(key);
}

void SqlitePreferences::deleteAll() {
    values_.clear();
    changed_.clear();
    clearAll_ = true;
    loaded_ = true;  // rows read later are gone as well
    unread_.clear();
}

void SqlitePreferences::save() {
    waitForWriter();
    takeWritten();
    const bool pending = clearAll_ || !changed_.empty();
    if (!pending && problem_ == SaveProblem::none) return;
    // Twice at most: a file found damaged by the first write is moved aside, and every key goes
    // into the fresh one.
    for (int attempt = 0; attempt < 2; ++attempt) {
        SaveProblem cause = SaveProblem::none;
        std::string problem;
        if (!connect(cause, problem)) {
            saveFailed(cause, problem);
            return;
        }
        int code = SQLITE_OK, error = 0;
        bool wrote = false;
        if (pending) {
            wrote = writeBatch(db_, changedBatch(), problem, code, error);
        } else {
            // Nothing to write, but saving failed before: whether the store takes writes now.
            Failure check;
            wrote = acceptsWrites(db_, problem, check);
            code = check.code;
            error = check.error;
        }
        if (wrote) {
            markSaved();
            saveFailed(SaveProblem::none, "");
            return;
        }
        const Failure failure{code, error};
        if (causeOf(failure) == SaveProblem::busy) {
            // The connection is sound; the next save waits for the lock again.
            saveFailed(SaveProblem::busy, problem);
            return;
        }
        // Whatever else went wrong, the next attempt starts from a fresh connection: one that
        // was opened read-only stays read-only after the rights are back.
        closeDatabase();
        if (!failure.damage()) {
            saveFailed(causeOf(failure), problem);
            return;
        }
        devlog::warning("preferences: saving to " + file_.string() + " found it damaged (" +
                        problem + ")");
    }
    saveFailed(SaveProblem::storageError, "the store went bad again after it was replaced");
}

// Logs when the state of saving changes, not at every retry.
void SqlitePreferences::saveFailed(SaveProblem cause, const std::string& problem) {
    if (cause == problem_) return;
    const SaveProblem before = problem_;
    problem_ = cause;
    if (cause == SaveProblem::none) {
        devlog::info("preferences: saving to " + file_.string() + " works again (" +
                     causeText(before) + " before)");
    } else if (cause == SaveProblem::busy) {
        devlog::warning("preferences: saving to " + file_.string() + " waits (" + problem +
                        "); the values stay in memory until the next save");
    } else {
        devlog::error("preferences: saving to " + file_.string() + " failed: " + causeText(cause) +
                      " (" + problem + "); the values stay in memory until a save works");
    }
}

void SqlitePreferences::markSaved() {
    changed_.clear();
    clearAll_ = false;
}

void SqlitePreferences::markChanged(std::string_view key) {
    if (!changed_.contains(key)) changed_.insert(std::string(key));
}

bool SqlitePreferences::connect(SaveProblem& cause, std::string& problem) {
    if (db_ != nullptr) return true;
    std::error_code ec;
    if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);

    Values rows;
    bool complete = false;
    Opened opened = tryOpen(problem, rows, complete, cause);
    if (opened != Opened::ok) closeDatabase();
    if (opened == Opened::damaged && !movedAside_) {
        if (!moveAside(problem, rows.size())) {
            takeRows(rows, complete);
            cause = SaveProblem::storageError;
            return false;
        }
        // What the damaged file still gave goes into the fresh one with every key the game
        // has: the fresh file holds nothing of them yet.
        takeRows(rows, true);
        for (const auto& entry : values_) markChanged(entry.first);
        rows.clear();
        problem.clear();
        opened = tryOpen(problem, rows, complete, cause);
        if (opened != Opened::ok) closeDatabase();
    }
    takeRows(rows, complete);
    if (opened == Opened::damaged) {
        // Moved aside once already in this run: whatever breaks the fresh file too is not in
        // the file, so nothing more is moved; the values stay in memory.
        cause = SaveProblem::storageError;
        problem = "unusable again after it was replaced: " + problem;
    }
    return opened == Opened::ok;
}

void SqlitePreferences::takeRows(Values& rows, bool complete) {
    if (loaded_) return;
    std::string keptKeys;
    for (auto& [key, value] : rows) {
        // A key the game set or deleted meanwhile keeps what the game did, unless the game
        // worked it out from the default it read in place of this row.
        if (changed_.contains(key)) {
            if (!unread_.contains(key)) continue;
            changed_.erase(key);
            keptKeys += (keptKeys.empty() ? "\"" : ", \"") + key + "\"";
        }
        values_.insert_or_assign(key, std::move(value));
    }
    if (!keptKeys.empty()) {
        devlog::warning("preferences: " + keptKeys + " in " + file_.string() +
                        " changed from a default while the store could not be read; the stored "
                        "value stays");
    }
    loaded_ = complete;
    if (loaded_) unread_.clear();
    if (complete && !rows.empty()) {
        devlog::debug("preferences: loaded " + std::to_string(rows.size()) + " keys from " +
                      file_.string());
    }
}

bool SqlitePreferences::moveAside(const std::string& problem, std::size_t carried) {
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(file_, ec))) return true;
    const std::filesystem::path aside = moveAsideCorrupt(file_);
    if (aside.empty()) {
        devlog::error("preferences: the store file " + file_.string() + " is unusable (" + problem +
                      ") and cannot be moved aside; the values stay in memory");
        return false;
    }
    movedAside_ = true;
    // A rollback journal belongs to the file it was written for; it must not be replayed into
    // the fresh store.
    for (const char* suffix : kSideSuffixes) {
        const std::filesystem::path side = file_.string() + suffix;
        if (!std::filesystem::exists(std::filesystem::symlink_status(side, ec))) continue;
        std::filesystem::rename(side, aside.string() + suffix, ec);
        if (ec) std::filesystem::remove(side, ec);
    }
    syncFolder(file_);
    devlog::warning("preferences: the store file " + file_.string() + " is unusable (" + problem +
                    "); moved it aside to " + aside.string() +
                    (carried > 0 ? " and carried the " + std::to_string(carried) +
                                       " keys it still gave into a fresh store"
                                 : std::string(" and starting with an empty store")));
    return true;
}

SqlitePreferences::Opened SqlitePreferences::tryOpen(std::string& problem, Values& rows,
                                                     bool& rowsComplete, SaveProblem& cause) {
    rowsComplete = false;
    cause = SaveProblem::none;
    std::error_code ec;
    const auto status = std::filesystem::symlink_status(file_, ec);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        problem = "not a file";
        return Opened::damaged;
    }
    // A failure from outside leaves the file as it is; anything else the file holds is damage.
    auto failed = [&] {
        const Failure failure = Failure::of(db_);
        if (problem.empty()) problem = errorText(db_);
        if (failure.damage()) return Opened::damaged;
        cause = causeOf(failure);
        return Opened::failed;
    };
    if (sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        problem = errorText(db_);
        cause = db_ != nullptr ? causeOf(Failure::of(db_)) : SaveProblem::storageError;
        return Opened::failed;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyWaitMs);
    // The checks below read a possibly damaged file: SQLite is to report damage, never to act on
    // a damaged schema.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);

    std::int64_t applicationId = 0;
    std::int64_t version = 0;
    std::int64_t objects = 0;
    // In one read, so that a store another game creates at the same moment is seen either
    // before or after it was made, never half made (its table without its identity).
    auto readHeader = [&] {
        if (!exec(db_, "BEGIN", problem)) return false;
        // A failed read leaves its transaction to the closing of the connection, so that the
        // failure's code is still the one to judge the file by.
        return queryInt(db_, "PRAGMA application_id", applicationId, problem) &&
               queryInt(db_, "PRAGMA user_version", version, problem) &&
               queryInt(db_, "SELECT count(*) FROM sqlite_schema", objects, problem) &&
               exec(db_, "COMMIT", problem);
    };
    if (!readHeader()) return failed();
    // The rollback journal with a full sync at every commit: a save is on the disk when it
    // returns, and a power cut in the middle of one leaves the previous save. Set only once the
    // file is known to be ours (or new): a file that is moved aside stays as it was found.
    auto configure = [&] {
        return exec(db_, "PRAGMA journal_mode = DELETE; PRAGMA synchronous = FULL", problem);
    };
    if (applicationId == 0 && version == 0 && objects == 0) {
        // A new (or zero-length) file, or one that only looks empty: a damaged first page can
        // hide the table, and writes into it do not read back.
        if (!structureIsSound(db_, problem)) {
            return problem.starts_with("damaged") ? Opened::damaged : failed();
        }
        if (!configure()) return failed();
        if (!exec(db_, createSchemaSql().c_str(), problem)) {
            // A full disk or a folder that cannot be written: the file stays as it is (empty).
            const Opened result = failed();
            std::string ignored;
            exec(db_, "ROLLBACK", ignored);
            return result;
        }
        if (!readHeader()) return failed();
    }
    if (applicationId != kApplicationId) {
        problem = "not a preference store of this game";
        return Opened::damaged;
    }
    if (version != kStoreVersion) {
        problem = "unknown store version " + std::to_string(version);
        return Opened::damaged;
    }

    // Every row that can be read, before anything is judged: a store that turns out damaged
    // still gives the child what it can.
    std::string rowProblem;
    if (!readRows(rows, rowProblem)) {
        problem = rowProblem;
        const Failure failure = Failure::of(db_);
        if (failure.code == SQLITE_OK || failure.code == SQLITE_DONE || failure.damage()) {
            return Opened::damaged;  // a row that does not fit its type, or a damaged page
        }
        cause = causeOf(failure);
        return Opened::failed;
    }
    rowsComplete = true;
    if (!structureIsSound(db_, problem)) {
        return problem.starts_with("damaged") ? Opened::damaged : failed();
    }
    if (!configure()) return failed();
    if (sqlite3_db_readonly(db_, "main") == 1) {
        // Opened read-only although the system would let it be written: the file asks for a
        // write version SQLite does not know, and it can never be saved to as it is.
        if (::access(file_.c_str(), W_OK) == 0) {
            problem = "cannot be written: SQLite opens it read-only";
            return Opened::damaged;
        }
        problem = "the file is read-only";
        cause = SaveProblem::notWritable;
        return Opened::failed;
    }
    Failure failure;
    if (!acceptsWrites(db_, problem, failure)) {
        if (failure.damage()) return Opened::damaged;
        cause = causeOf(failure);
        return Opened::failed;
    }
    return Opened::ok;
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

// Only the keys changed since the last save: a row this game did not touch may be another
// game's newer save and stays as it is.
SqlitePreferences::Batch SqlitePreferences::changedBatch() const {
    Batch batch{clearAll_, {}};
    batch.rows.reserve(changed_.size());
    for (const std::string& key : changed_) {
        auto it = values_.find(key);
        batch.rows.emplace_back(
            key, it != values_.end() ? std::optional<Value>(it->second) : std::nullopt);
    }
    return batch;
}

// One transaction with `batch` on `db`; `code` and `error` tell what failed.
bool SqlitePreferences::writeBatch(sqlite3* db, const Batch& batch, std::string& problem, int& code,
                                   int& error) {
    // Every failure is noted right where it happens, before a rollback replaces the error code.
    auto fail = [&](bool inTransaction) {
        if (problem.empty()) problem = errorText(db);
        const Failure failure = Failure::of(db);
        code = failure.code;
        error = failure.error;
        if (inTransaction) {
            std::string ignored;
            exec(db, "ROLLBACK", ignored);  // may find no transaction left: SQLite ended it
        }
        return false;
    };

    // IMMEDIATE takes the write lock up front (waiting up to kBusyWaitMs for another game), so
    // a busy file fails here and not halfway.
    if (!exec(db, "BEGIN IMMEDIATE", problem)) return fail(false);
    if (batch.clearAll && !exec(db, "DELETE FROM prefs", problem)) return fail(true);

    Statement upsert =
        prepare(db, "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)", problem);
    if (!upsert) return fail(true);
    Statement remove = prepare(db, "DELETE FROM prefs WHERE key = ?1", problem);
    if (!remove) return fail(true);

    // Binds one key and its value (none for a deleted key) and runs the statement.
    auto write = [&](const std::string& key, const Value* value) {
        if (value == nullptr && batch.clearAll) return true;  // gone with the rest already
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
    for (const auto& [key, value] : batch.rows)
        if (!write(key, value ? &*value : nullptr)) return fail(true);
    upsert.reset();
    remove.reset();
    if (!exec(db, "COMMIT", problem)) return fail(true);
    return true;
}

// ---- the writer thread ------------------------------------------------------------------------

void SqlitePreferences::saveSoon() {
#ifdef __EMSCRIPTEN__
    save();  // no threads in the page; its store is in memory until the page persists it
#else
    if (takeWritten() || db_ == nullptr || !loaded_ || problem_ != SaveProblem::none) {
        // The careful way: it reopens, reads rows not read yet (keeping what could not be read
        // at the start), moves a damaged file aside, says why it fails.
        save();
        return;
    }
    if (!clearAll_ && changed_.empty()) return;
    Batch batch = changedBatch();
    markSaved();
    {
        std::lock_guard lock(writerMutex_);
        todo_.push_back(std::move(batch));
        if (!writer_.joinable()) writer_ = std::thread([this] { writerLoop(); });
    }
    wake_.notify_one();
#endif
}

void SqlitePreferences::writerLoop() {
    std::unique_lock lock(writerMutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !todo_.empty(); });
        if (todo_.empty()) return;  // stopping, with nothing left
        Written w;
        w.batch = std::move(todo_.front());
        todo_.pop_front();
        writing_ = true;
        lock.unlock();
        w.ok = writeBatch(db_, w.batch, w.problem, w.code, w.error);
        lock.lock();
        writing_ = false;
        written_.push_back(std::move(w));
        idle_.notify_all();
    }
}

void SqlitePreferences::waitForWriter() {
    std::unique_lock lock(writerMutex_);
    idle_.wait(lock, [this] { return todo_.empty() && !writing_; });
}

bool SqlitePreferences::takeWritten() {
    std::deque<Written> written;
    {
        std::lock_guard lock(writerMutex_);
        written.swap(written_);
    }
    bool failed = false;
    for (const Written& w : written) {
        if (w.ok) continue;
        // What the game holds now is what goes to the file: the keys are marked again, their
        // values are the newest ones.
        failed = true;
        if (w.batch.clearAll) clearAll_ = true;
        for (const auto& row : w.batch.rows) markChanged(row.first);
    }
    return failed;
}

void SqlitePreferences::stopWriter() {
    {
        std::lock_guard lock(writerMutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    if (writer_.joinable()) writer_.join();
}

SaveProblem SqlitePreferences::saveProblem() const {
    std::lock_guard lock(writerMutex_);
    for (const Written& w : written_)
        if (!w.ok) {
            const Failure failure{w.code, w.error};
            return failure.damage() ? SaveProblem::storageError : causeOf(failure);
        }
    return problem_;
}

void SqlitePreferences::closeDatabase() {
    if (db_ != nullptr) sqlite3_close_v2(db_);
    db_ = nullptr;
}

}  // namespace zorano
