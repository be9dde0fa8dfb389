#include "platform/sqlite_preferences.h"

#include <sqlite3.h>

#include <bit>
#include <memory>
#include <system_error>
#include <utility>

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

// SQLite's own page-level check; cheap for a store of a few dozen keys.
bool structureIsSound(sqlite3* db, std::string& problem) {
    Statement statement = prepare(db, "PRAGMA quick_check", problem);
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

std::string columnBytes(sqlite3_stmt* statement, int column) {
    const void* bytes = sqlite3_column_blob(statement, column);
    const int size = sqlite3_column_bytes(statement, column);
    if (bytes == nullptr || size <= 0) return {};
    return std::string(static_cast<const char*>(bytes), static_cast<std::size_t>(size));
}

}  // namespace

SqlitePreferences::SqlitePreferences(std::filesystem::path file) : file_(std::move(file)) {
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
    for (int attempt = 1;; ++attempt) {
        if (db_ == nullptr && !openStore(/*loadRows=*/false)) {
            devlog::error("preferences: nothing saved, the store file " + file_.string() +
                          " cannot be opened; the values stay in memory until the next save");
            return;
        }
        std::string problem;
        bool damaged = false;
        if (writePending(problem, damaged)) break;
        // Whatever went wrong, the next attempt starts from a fresh connection.
        closeDatabase();
        if (!damaged || attempt == 2) {
            devlog::error("preferences: saving to " + file_.string() + " failed (" + problem +
                          "); the values stay in memory until the next save");
            return;
        }
        // The file went bad while the game ran: the second round moves it aside and writes
        // every key to a fresh one.
    }
    changed_.clear();
    clearAll_ = false;
    rewriteAll_ = false;
}

void SqlitePreferences::markChanged(std::string_view key) {
    if (!changed_.contains(key)) changed_.insert(std::string(key));
}

bool SqlitePreferences::openStore(bool loadRows) {
    std::error_code ec;
    if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
    if (ec) {
        devlog::error("preferences: cannot create the folder of " + file_.string() + ": " +
                      ec.message());
    }

    std::string problem;
    if (tryOpen(loadRows, problem)) {
        // Opened from save(), after a failed save or a start without a file: the map holds the
        // truth, so all of it is written.
        if (!loadRows) rewriteAll_ = true;
        return true;
    }
    closeDatabase();

    if (std::filesystem::exists(std::filesystem::symlink_status(file_, ec))) {
        const std::filesystem::path aside = moveAsideCorrupt(file_);
        if (aside.empty()) {
            devlog::error("preferences: the store file " + file_.string() + " is unusable (" +
                          problem + ") and cannot be moved aside; running without it");
            return false;
        }
        // A rollback journal belongs to the file it was written for; it must not be replayed
        // into the fresh store.
        for (const char* suffix : {"-journal", "-wal", "-shm"}) {
            std::filesystem::path side = file_;
            side += suffix;
            if (!std::filesystem::exists(std::filesystem::symlink_status(side, ec))) continue;
            std::filesystem::path sideAside = aside;
            sideAside += suffix;
            std::filesystem::rename(side, sideAside, ec);
            if (ec) std::filesystem::remove(side, ec);
        }
        devlog::warning("preferences: the store file " + file_.string() + " is unusable (" +
                        problem + "); moved it aside to " + aside.string() +
                        " and starting with an empty store");
    }

    std::string freshProblem;
    if (!tryOpen(/*loadRows=*/false, freshProblem)) {
        closeDatabase();
        devlog::error("preferences: cannot create the store file " + file_.string() + " (" +
                      freshProblem + "); the values stay in memory only");
        return false;
    }
    // The new file is empty. At start-up so is the map; later the map holds the truth.
    if (!loadRows) rewriteAll_ = true;
    return true;
}

bool SqlitePreferences::tryOpen(bool loadRows, std::string& problem) {
    if (sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        problem = errorText(db_);
        return false;
    }
    sqlite3_extended_result_codes(db_, 1);

    std::int64_t applicationId = 0;
    std::int64_t version = 0;
    std::int64_t objects = 0;
    if (!queryInt(db_, "PRAGMA application_id", applicationId, problem) ||
        !queryInt(db_, "PRAGMA user_version", version, problem) ||
        !queryInt(db_, "SELECT count(*) FROM sqlite_schema", objects, problem)) {
        return false;
    }
    // The rollback journal with a full sync at every commit: a save is on the disk when it
    // returns, and a power cut in the middle of one leaves the previous save. Set only once the
    // file is known to be ours (or new): a file that is moved aside stays as it was found.
    auto configure = [&] {
        return exec(db_, "PRAGMA journal_mode = DELETE; PRAGMA synchronous = FULL", problem);
    };
    if (applicationId == 0 && version == 0 && objects == 0) {
        // A new (or zero-length) file.
        return configure() && exec(db_, createSchemaSql().c_str(), problem);
    }
    if (applicationId != kApplicationId) {
        problem = "not a preference store of this game";
        return false;
    }
    if (version != kStoreVersion) {
        problem = "unknown store version " + std::to_string(version);
        return false;
    }
    if (!configure()) return false;
    if (!structureIsSound(db_, problem)) return false;
    if (!loadRows) return true;

    Statement select = prepare(db_, "SELECT key, kind, value FROM prefs", problem);
    if (!select) return false;
    std::map<std::string, Value, std::less<>> loaded;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
        sqlite3_stmt* row = select.get();
        if (sqlite3_column_type(row, 0) != SQLITE_TEXT ||
            sqlite3_column_type(row, 1) != SQLITE_INTEGER) {
            problem = "a row without a key or a type";
            return false;
        }
        std::string key = columnBytes(row, 0);
        const std::int64_t kind = sqlite3_column_int64(row, 1);
        const int valueType = sqlite3_column_type(row, 2);
        if (kind == kStringKind && (valueType == SQLITE_BLOB || valueType == SQLITE_TEXT)) {
            loaded.emplace(std::move(key), Value{columnBytes(row, 2)});
            continue;
        }
        const std::int64_t number =
            valueType == SQLITE_INTEGER ? sqlite3_column_int64(row, 2) : std::int64_t{-1};
        if (kind == kIntKind && valueType == SQLITE_INTEGER && number >= INT32_MIN &&
            number <= INT32_MAX) {
            loaded.emplace(std::move(key), Value{static_cast<std::int32_t>(number)});
        } else if (kind == kFloatKind && number >= 0 && number <= UINT32_MAX) {
            const auto bits = static_cast<std::uint32_t>(number);
            loaded.emplace(std::move(key), Value{std::bit_cast<float>(bits)});
        } else {
            problem = "the value of key \"" + key + "\" does not match its type";
            return false;
        }
    }
    if (rc != SQLITE_DONE) {
        problem = errorText(db_);
        return false;
    }
    values_ = std::move(loaded);
    devlog::debug("preferences: loaded " + std::to_string(values_.size()) + " keys from " +
                  file_.string());
    return true;
}

bool SqlitePreferences::writePending(std::string& problem, bool& damaged) {
    // Every failure is noted right where it happens, before a rollback replaces the error code.
    auto fail = [&](bool inTransaction) {
        if (problem.empty()) problem = errorText(db_);
        const int code = sqlite3_errcode(db_) & 0xFF;
        damaged = code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
        if (inTransaction) {
            std::string ignored;
            exec(db_, "ROLLBACK", ignored);  // may find no transaction left: SQLite ended it
        }
        return false;
    };

    // IMMEDIATE takes the write lock up front, so a busy file fails here and not halfway.
    if (!exec(db_, "BEGIN IMMEDIATE", problem)) return fail(false);

    const bool wipe = clearAll_ || rewriteAll_;
    if (wipe && !exec(db_, "DELETE FROM prefs", problem)) return fail(true);

    Statement upsert = prepare(
        db_, "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)", problem);
    if (!upsert) return fail(true);
    Statement remove = prepare(db_, "DELETE FROM prefs WHERE key = ?1", problem);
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

    if (rewriteAll_) {
        for (const auto& [key, value] : values_) {
            if (!write(key, &value)) return fail(true);
        }
    } else {
        for (const std::string& key : changed_) {
            auto it = values_.find(key);
            if (!write(key, it != values_.end() ? &it->second : nullptr)) return fail(true);
        }
    }
    if (!exec(db_, "COMMIT", problem)) return fail(true);
    return true;
}

void SqlitePreferences::closeDatabase() {
    if (db_ != nullptr) sqlite3_close_v2(db_);
    db_ = nullptr;
}

}  // namespace zorano
