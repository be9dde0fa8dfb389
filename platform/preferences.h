#pragma once
// The preference store: persistent typed keys shared by every scene and every run.
// Absent keys read 0, 0.0 or ""; writes are visible at once; save() makes them durable.
#include <string>
#include <string_view>

namespace zorano {

// Why saves do not reach the disk at the moment. Every value stays in memory meanwhile and the
// next save tries again; none once a save has gone through.
enum class SaveProblem {
    none,
    diskFull,      // no space left on the device
    notWritable,   // the data folder or the store file cannot be written
    busy,          // another program held the store longer than a save waits
    storageError,  // the device reported an error reading or writing, or the store is damaged
};

class Preferences {
public:
    virtual ~Preferences() = default;

    virtual int getInt(std::string_view key) const = 0;             // 0 when absent
    virtual float getFloat(std::string_view key) const = 0;         // 0.0 when absent
    virtual std::string getString(std::string_view key) const = 0;  // "" when absent
    virtual void setInt(std::string_view key, int value) = 0;
    virtual void setFloat(std::string_view key, float value) = 0;
    virtual void setString(std::string_view key, std::string_view value) = 0;
    virtual bool hasKey(std::string_view key) const = 0;
    virtual void deleteKey(std::string_view key) = 0;
    virtual void deleteAll() = 0;
    virtual void save() = 0;  // flush every pending write to durable storage, in one transaction
    // The same, without holding the caller for the disk: a store on a file writes on a thread of
    // its own and save() (or closing the store) waits for it; by default it is save().
    virtual void saveSoon() { save(); }
    // What kept the last save from the disk (none by default: a store in memory never fails).
    virtual SaveProblem saveProblem() const { return SaveProblem::none; }
    // Whether every stored value is known: a store on a file that another program held when the
    // game started tries to read it now. A change worked out from the whole store (a child added,
    // switched to or removed, which moves and deletes keys it has not read) asks this first; by
    // default everything is known.
    virtual bool readEverything() { return true; }
};

// The flag file: a second, file-backed store of booleans. Only the master mute lives here.
class FlagStore {
public:
    virtual ~FlagStore() = default;

    virtual bool get(std::string_view key, bool fallback) const = 0;
    virtual void set(std::string_view key, bool value) = 0;
    virtual void flush() = 0;  // write the file to disk now, replacing it atomically
};

}  // namespace zorano
