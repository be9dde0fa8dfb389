#pragma once
// The preference store on a small SQLite file. An in-memory map answers every read and takes
// every write at once; save() carries the keys changed since the last save to the file in one
// transaction, and only those: rows another program wrote into the same file stay as they are.
//
// Opening checks the file whole (every page and the order of the rows) and makes a write that
// is rolled back at once, so that the game knows from the start whether saving works. Only a
// damaged file is moved aside (SQLite finds no database in it, or the file fails its check), at
// most once in a run, and the keys it still gives are carried into a fresh store. Anything else
// (a full disk, a folder or file that cannot be written, a store another program holds, an
// error of the device) leaves the file where it is: the values stay in memory, saveProblem()
// says why, and the next save tries again. No file is ever renamed over the store.
//
// While the file's rows could not be read yet (the store was held when the game started), a key
// the game looks up reads as absent. What the game then sets or deletes under such a key was
// worked out from a default (a count from 0, a list from nothing): when the rows come in, the
// file's value of that key stays and the change is dropped, with a log line naming the key. A
// key the game sets without looking at it first is its own new value and is saved as usual.
//
// saveSoon() hands the changed keys to a writer thread and returns at once (a save's syncs take
// a frame or more on a slow disk); save() and the destructor wait for what it still writes.
// While saving fails, or before the store could be opened, saveSoon() is save(). A write the
// thread could not make marks its keys changed again, saveProblem() says why, and the next save
// writes them the careful way (a damaged file moved aside, a full disk waited out).
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include "platform/preferences.h"

struct sqlite3;

namespace zorano {

class SqlitePreferences : public Preferences {
public:
    // How long a save waits for another program that holds the store, before it leaves the
    // changes for the next save.
    static constexpr int kBusyWaitMs = 1000;

    // Opens (or creates, with its parent folders) the store file. Never throws for a missing,
    // unreadable or corrupt file: the store then starts with what could be read from it (often
    // nothing), and a damaged file is kept aside.
    explicit SqlitePreferences(std::filesystem::path file);
    ~SqlitePreferences() override;  // saves whatever is still pending

    SqlitePreferences(const SqlitePreferences&) = delete;
    SqlitePreferences& operator=(const SqlitePreferences&) = delete;

    int getInt(std::string_view key) const override;             // 0 when absent or not an int
    float getFloat(std::string_view key) const override;         // 0.0 when absent or not a float
    std::string getString(std::string_view key) const override;  // "" when absent or not a string
    void setInt(std::string_view key, int value) override;       // replaces any value of the key
    void setFloat(std::string_view key, float value) override;   // replaces any value of the key
    void setString(std::string_view key, std::string_view value) override;  // stored byte for byte
    bool hasKey(std::string_view key) const override;  // true whatever the value's type
    void deleteKey(std::string_view key) override;     // forgets one key
    void deleteAll() override;                         // forgets every key
    // A save when the rows are still unread, which reads them first if the file opens (waiting
    // up to kBusyWaitMs for another program's lock); true also when there is no file at all.
    bool readEverything() override;
    // One transaction with the changed keys; when it fails, everything is kept for the next
    // save and saveProblem() says why. With nothing to save while saving fails, it checks
    // whether the store takes writes again.
    void save() override;
    void saveSoon() override;  // the changed keys written on the writer thread
    SaveProblem saveProblem() const override;

    const std::filesystem::path& file() const { return file_; }  // the store file

private:
    using Value = std::variant<std::int32_t, float, std::string>;
    using Values = std::map<std::string, Value, std::less<>>;
    // ok: open, its rows read and writable; damaged: to be moved aside; failed: the file stays
    // and `cause` says why it cannot be used now.
    enum class Opened { ok, damaged, failed };
    // Keys to write in one transaction: each with its value, or none for a deleted key; every row
    // deleted first when `clearAll`.
    struct Batch {
        bool clearAll = false;
        std::vector<std::pair<std::string, std::optional<Value>>> rows;
    };
    // A batch the writer thread wrote, or failed to: `code` and `error` say what failed.
    struct Written {
        Batch batch;
        bool ok = false;
        std::string problem;
        int code = 0, error = 0;
    };

    // db_ open and writable, the file's rows read; moves a damaged file aside. When it fails,
    // `cause` and `problem` say why.
    bool connect(SaveProblem& cause, std::string& problem);
    Opened tryOpen(std::string& problem, Values& rows, bool& rowsComplete, SaveProblem& cause);
    bool readRows(Values& out, std::string& problem);  // false: some row could not be read
    void takeRows(Values& rows, bool complete);  // the file's rows under the keys not changed here
    // The damaged file_ (its journal with it); `carried` keys of it go into the fresh store.
    bool moveAside(const std::string& problem, std::size_t carried);
    Batch changedBatch() const;  // the keys changed since the last save, with their values
    static bool writeBatch(sqlite3* db, const Batch& batch, std::string& problem, int& code,
                           int& error);
    void writerLoop();
    void waitForWriter();  // until the writer thread has written everything handed to it
    bool takeWritten();    // the writer's results: true when one failed (its keys marked again)
    void stopWriter();
    void saveFailed(SaveProblem cause, const std::string& problem);
    void closeDatabase();
    void markChanged(std::string_view key);
    void noteLookup(std::string_view key) const;  // a key read before the rows: maybe unread
    void markSaved();

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;  // null while the file cannot be used; save() tries again
    Values values_;          // what the game sees
    std::set<std::string, std::less<>> changed_;  // keys set or deleted since the last save
    bool clearAll_ = false;                       // deleteAll() since the last save
    bool loaded_ = false;                         // the file's rows have been read into values_
    bool movedAside_ = false;                     // a damaged file was moved aside in this run
    SaveProblem problem_ = SaveProblem::none;
    // Keys the game looked up and found absent before the file's rows were read.
    mutable std::set<std::string, std::less<>> unread_;

    // The writer thread: it alone uses db_ while `todo_` is not empty or `writing_`.
    std::thread writer_;
    mutable std::mutex writerMutex_;
    std::condition_variable wake_, idle_;
    std::deque<Batch> todo_;
    std::deque<Written> written_;
    bool writing_ = false, stopping_ = false;
};

}  // namespace zorano
