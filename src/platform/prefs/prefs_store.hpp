#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/base/result.hpp"
#include "platform/log/log.hpp"
#include "platform/prefs/prefs_lock.hpp"

struct sqlite3;

namespace gridline {

static_assert(sizeof(int) == 4, "profile ints are 32-bit");

// The numbers are stored in the file's `kind` column: never renumber them.
enum class PrefsKind : int { Int = 1, Float = 2, String = 3 };

std::string_view PrefsKindName(PrefsKind kind);  // "int", "float", "string"

using PrefsValue = std::variant<int, float, std::string>;

PrefsKind KindOf(const PrefsValue& value);

struct PrefsEntry {
  std::string key;
  PrefsValue value;
  PrefsKind kind() const { return KindOf(value); }
};

enum class PrefsAccess {
  ReadWrite,  // creates the file if needed; moves a file that is not a profile aside
  ReadOnly,   // never writes, creates or moves anything; a bad file is only reported
};

struct PrefsOpenOptions {
  // How long an open or a save waits for another process holding the file (e.g. a `gridline
  // profile set` while the game runs) before it gives up.
  int busyTimeoutMs = 2000;
  PrefsAccess access = PrefsAccess::ReadWrite;
};

// $XDG_DATA_HOME/gridline/profile.db, or ~/.local/share/gridline/profile.db when XDG_DATA_HOME is
// unset, empty or relative. Empty when no home directory can be found. Creates nothing.
std::filesystem::path DefaultProfilePath();

// The player's saved profile: a key-value file on SQLite.
//
// Every value is loaded at Open() and read from memory; Set/Delete only mark keys dirty, and
// Save() writes all of them in one transaction. A process killed at any moment therefore loses at
// most what it changed since its last successful Save(), and the file always opens again.
//
// Keys are case-sensitive ASCII. Reading a key as a kind other than the one it was stored as gives
// the caller's default. A float's NaN payload is not kept (it reads back as a quiet NaN).
//
// Another process may write the same file; each store only writes the keys it changed itself (and
// AddInt adds to the file's value of the moment), but does not see the other's changes until it is
// reopened. Every open store holds the profile's lock file (PrefsLock) shared, so a file another
// store is creating or using is never moved aside.
class PrefsStore {
 public:
  // Opens or creates the profile at `path`, creating missing directories. A file there that is not
  // a profile of ours is moved aside (with a warning on `log`) and a new profile is started, so
  // this only fails when the path itself is unusable, or another process uses the bad file.
  // Read-only, the file must exist and a bad one is an error. The error names the path. `log`
  // must outlive the store.
  static Result<PrefsStore> Open(const std::filesystem::path& path, Log& log,
                                 const PrefsOpenOptions& options = {});

  PrefsStore(PrefsStore&& other) noexcept;
  PrefsStore& operator=(PrefsStore&& other) noexcept;
  PrefsStore(const PrefsStore&) = delete;
  PrefsStore& operator=(const PrefsStore&) = delete;
  // Saves what is still pending, best-effort (see AbandonUnsavedChanges); read-only, nothing.
  ~PrefsStore();

  int GetInt(std::string_view key, int def) const;
  float GetFloat(std::string_view key, float def) const;
  std::string GetString(std::string_view key, std::string_view def) const;
  // The stored value of any kind, or nothing.
  std::optional<PrefsValue> Find(std::string_view key) const;
  bool HasKey(std::string_view key) const;

  void SetInt(std::string_view key, int value) { Set(key, value); }
  void SetFloat(std::string_view key, float value) { Set(key, value); }
  void SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }
  void Set(std::string_view key, PrefsValue value);
  void DeleteKey(std::string_view key);
  // Adds `delta` to the int `key` as the file holds it when the next Save() commits (`def` when it
  // holds no int there), saturating at the int range; so a value another process saved meanwhile
  // is added to, never overwritten. Until then reads give this store's value plus `delta`.
  void AddInt(std::string_view key, int def, int delta);

  // Writes every pending change in one transaction. On failure logs an error naming the file,
  // keeps the changes pending for a later call and returns false. A file found damaged while
  // saving is moved aside (when no other process has it open) and a new profile holding every
  // value this store knows takes its place, with a warning saying so.
  bool Save();
  bool HasUnsavedChanges() const { return !dirty_.empty() || !adds_.empty(); }
  // Forgets the pending changes, so closing does not write them: for a caller that has reported
  // a failed Save() as final. Reads keep giving the changed values.
  void AbandonUnsavedChanges();
  bool readOnly() const { return readOnly_; }

  // All values, sorted by key.
  std::vector<PrefsEntry> Entries() const;
  const std::filesystem::path& path() const { return path_; }

 private:
  struct DbCloser {
    void operator()(sqlite3* db) const;
  };
  using DbHandle = std::unique_ptr<sqlite3, DbCloser>;

  struct PendingAdd {
    int def;
    long long delta;
  };
  struct Commit;

  PrefsStore(std::filesystem::path path, Log& log, const PrefsOpenOptions& options, DbHandle db,
             PrefsLock lock, std::map<std::string, PrefsValue, std::less<>> values);
  bool Save(bool closing);
  bool Write(Commit& commit);
  bool StartOverAfterDamage(const std::string& why);

  std::filesystem::path path_;
  Log* log_;
  PrefsOpenOptions options_;
  bool readOnly_ = false;
  DbHandle db_;
  PrefsLock lock_;
  std::map<std::string, PrefsValue, std::less<>> values_;
  // Keys set or deleted since the last successful Save(); absent from values_ means deleted.
  std::set<std::string, std::less<>> dirty_;
  // Int keys to add to in the file at the next Save(); never also in dirty_.
  std::map<std::string, PendingAdd, std::less<>> adds_;
};

}  // namespace gridline
