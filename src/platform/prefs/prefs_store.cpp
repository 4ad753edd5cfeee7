#include "platform/prefs/prefs_store.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <system_error>
#include <utility>

namespace gridline {

namespace fs = std::filesystem;

namespace {

// "GrdL": marks the file as a Gridline profile so we never mistake another program's database
// for ours (or write into it).
constexpr int kApplicationId = 0x4772644C;
constexpr int kFormatVersion = 1;

// Files SQLite keeps beside a database; they belong to it and move with it.
constexpr const char* kSidecars[] = {"-wal", "-shm", "-journal"};

std::string Quoted(const fs::path& path) {
  return "\"" + path.string() + "\"";
}

std::string DbError(sqlite3* db) {
  return db ? sqlite3_errmsg(db) : "no database connection";
}

class Statement {
 public:
  Statement(sqlite3* db, const char* sql) {
    rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr);
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool ok() const { return rc_ == SQLITE_OK; }
  int rc() const { return rc_; }
  sqlite3_stmt* get() const { return stmt_; }
  // SQLITE_ROW, SQLITE_DONE or an error code.
  int Step() { return rc_ = sqlite3_step(stmt_); }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int rc_;
};

enum class Verdict {
  Profile,      // ours: values loaded
  Blank,        // nothing in it yet (new, zero-length, or creation was interrupted)
  NotAProfile,  // someone else's file or damaged: move it aside
  Unusable,     // cannot be read right now (locked, I/O error, newer format): leave it alone
};

struct Inspection {
  Verdict verdict = Verdict::Unusable;
  std::string reason;
  std::map<std::string, PrefsValue, std::less<>> values;
  std::vector<std::string> skippedKeys;
  int rc = SQLITE_OK;  // SQLite's code when the inspection failed
};

// Damage and "not a database" mean the bytes are bad; anything else may be temporary.
bool IsDamage(int rc);

Inspection Failed(sqlite3* db, int rc) {
  Inspection result;
  result.verdict = IsDamage(rc) ? Verdict::NotAProfile : Verdict::Unusable;
  result.reason = DbError(db);
  result.rc = rc;
  return result;
}

Inspection Verdicted(Verdict verdict, std::string reason) {
  Inspection result;
  result.verdict = verdict;
  result.reason = std::move(reason);
  return result;
}

// Runs a single-value query such as a PRAGMA; nullopt with `failure` set on error.
std::optional<sqlite3_int64> QueryInt(sqlite3* db, const char* sql, Inspection& failure) {
  Statement stmt(db, sql);
  if (!stmt.ok()) {
    failure = Failed(db, stmt.rc());
    return std::nullopt;
  }
  int rc = stmt.Step();
  if (rc != SQLITE_ROW) {
    failure = Failed(db, rc == SQLITE_DONE ? SQLITE_ERROR : rc);
    return std::nullopt;
  }
  return sqlite3_column_int64(stmt.get(), 0);
}

std::optional<PrefsValue> ReadValue(sqlite3_stmt* stmt, sqlite3_int64 kind, int column) {
  int type = sqlite3_column_type(stmt, column);
  switch (static_cast<PrefsKind>(kind)) {
    case PrefsKind::Int: {
      if (type != SQLITE_INTEGER) return std::nullopt;
      sqlite3_int64 v = sqlite3_column_int64(stmt, column);
      if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
        return std::nullopt;
      }
      return PrefsValue(static_cast<int>(v));
    }
    case PrefsKind::Float:
      // SQLite stores NaN as NULL.
      if (type == SQLITE_NULL) return PrefsValue(std::numeric_limits<float>::quiet_NaN());
      if (type != SQLITE_FLOAT && type != SQLITE_INTEGER) return std::nullopt;
      return PrefsValue(static_cast<float>(sqlite3_column_double(stmt, column)));
    case PrefsKind::String: {
      if (type != SQLITE_TEXT) return std::nullopt;
      const unsigned char* text = sqlite3_column_text(stmt, column);
      int size = sqlite3_column_bytes(stmt, column);
      return PrefsValue(std::string(reinterpret_cast<const char*>(text), size));
    }
  }
  return std::nullopt;
}

bool HasProfileColumns(sqlite3* db, Inspection& failure) {
  Statement stmt(db, "PRAGMA table_info(prefs)");
  if (!stmt.ok()) {
    failure = Failed(db, stmt.rc());
    return false;
  }
  struct Column {
    std::string name, type;
    int pk;
  };
  std::vector<Column> columns;
  int rc;
  while ((rc = stmt.Step()) == SQLITE_ROW) {
    auto text = [&](int i) {
      const unsigned char* t = sqlite3_column_text(stmt.get(), i);
      return std::string(t ? reinterpret_cast<const char*>(t) : "");
    };
    columns.push_back({text(1), text(2), sqlite3_column_int(stmt.get(), 5)});
  }
  if (rc != SQLITE_DONE) {
    failure = Failed(db, rc);
    return false;
  }
  bool ok = columns.size() == 3 && columns[0].name == "key" && columns[0].type == "TEXT" &&
            columns[0].pk == 1 && columns[1].name == "kind" && columns[1].type == "INTEGER" &&
            columns[2].name == "value";
  if (!ok) failure = Verdicted(Verdict::NotAProfile, "it has no Gridline prefs table");
  return ok;
}

Inspection Inspect(sqlite3* db) {
  Inspection failure;
  auto appId = QueryInt(db, "PRAGMA application_id", failure);
  if (!appId) return failure;
  auto version = QueryInt(db, "PRAGMA user_version", failure);
  if (!version) return failure;
  auto objects = QueryInt(db, "SELECT count(*) FROM sqlite_schema", failure);
  if (!objects) return failure;

  if (*appId == 0 && *version == 0 && *objects == 0) return Verdicted(Verdict::Blank, "");
  if (*appId != kApplicationId) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08llx",
                  static_cast<unsigned long long>(*appId) & 0xffffffffu);
    return Verdicted(
        Verdict::NotAProfile,
        *appId == 0 ? "it is an SQLite database of another program"
                    : std::string("it belongs to another program (application id ") + hex + ")");
  }
  if (*version > kFormatVersion) {
    // A later Gridline's profile: never move it aside, the player would lose it on a downgrade.
    return Verdicted(Verdict::Unusable, "it was written by a newer Gridline (profile format " +
                                            std::to_string(*version) + ")");
  }
  if (*version != kFormatVersion) {
    return Verdicted(Verdict::NotAProfile,
                     "it has an unknown profile format " + std::to_string(*version));
  }
  if (!HasProfileColumns(db, failure)) return failure;

  {
    Statement check(db, "PRAGMA quick_check");
    if (!check.ok()) return Failed(db, check.rc());
    int rc = check.Step();
    if (rc != SQLITE_ROW) return Failed(db, rc == SQLITE_DONE ? SQLITE_CORRUPT : rc);
    const unsigned char* first = sqlite3_column_text(check.get(), 0);
    std::string verdict = first ? reinterpret_cast<const char*>(first) : "";
    if (verdict != "ok") return Verdicted(Verdict::NotAProfile, "it is damaged: " + verdict);
  }

  Inspection result;
  Statement rows(db, "SELECT key, kind, value FROM prefs");
  if (!rows.ok()) return Failed(db, rows.rc());
  int rc;
  while ((rc = rows.Step()) == SQLITE_ROW) {
    const unsigned char* keyText = sqlite3_column_text(rows.get(), 0);
    std::string key(keyText ? reinterpret_cast<const char*>(keyText) : "",
                    sqlite3_column_bytes(rows.get(), 0));
    auto value = ReadValue(rows.get(), sqlite3_column_int64(rows.get(), 1), 2);
    if (value) {
      result.values.insert_or_assign(std::move(key), std::move(*value));
    } else {
      result.skippedKeys.push_back(std::move(key));
    }
  }
  if (rc != SQLITE_DONE) return Failed(db, rc);
  result.verdict = Verdict::Profile;
  return result;
}

bool Exec(sqlite3* db, const std::string& sql) {
  return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool CreateSchema(sqlite3* db) {
  return Exec(db,
              "CREATE TABLE IF NOT EXISTS prefs("
              "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)") &&
         Exec(db, "PRAGMA application_id = " + std::to_string(kApplicationId)) &&
         Exec(db, "PRAGMA user_version = " + std::to_string(kFormatVersion));
}

// Inspects the file in one transaction, so another process's creation of the schema can never
// land between two of the reads. For writing it is the write transaction, which also creates the
// schema in a blank file: creators queue up, and a kill part-way leaves a blank file (rolled
// back), never a half profile.
Inspection InspectInOneTransaction(sqlite3* db, PrefsAccess access) {
  const bool writing = access == PrefsAccess::ReadWrite;
  int rc = sqlite3_exec(db, writing ? "BEGIN IMMEDIATE" : "BEGIN", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return Failed(db, rc);
  Inspection found = Inspect(db);
  if (found.verdict == Verdict::Blank && writing) {
    if (!CreateSchema(db)) found = Failed(db, sqlite3_errcode(db));
  }
  if (found.verdict == Verdict::Profile || found.verdict == Verdict::Blank) {
    rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) found = Failed(db, rc);
  }
  if (!sqlite3_get_autocommit(db)) Exec(db, "ROLLBACK");
  return found;
}

bool IsDamage(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

int Saturated(long long value) {
  return static_cast<int>(std::clamp<long long>(value, std::numeric_limits<int>::min(),
                                                std::numeric_limits<int>::max()));
}

std::string LocalTimestamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

bool AnyExists(const std::string& base) {
  std::error_code ec;
  if (fs::exists(base, ec) || ec) return true;
  for (const char* sidecar : kSidecars) {
    if (fs::exists(base + sidecar, ec) || ec) return true;
  }
  return false;
}

// Moves `from` to `to` only when `to` is free, so two starts racing never overwrite each other's
// moved-aside file.
int RenameNoReplace(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // The file system cannot refuse to replace; AnyExists() already checked the name is free.
  return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

struct MoveResult {
  fs::path movedTo;
  std::string error;
};

MoveResult MoveAside(const fs::path& path) {
  const std::string from = path.string();
  const std::string base = from + ".not-a-profile-" + LocalTimestamp();
  for (int n = 0; n < 1000; ++n) {
    std::string to = n == 0 ? base : base + "-" + std::to_string(n);
    if (AnyExists(to)) continue;
    // Sidecars first: if we are killed part-way, the database still has a journal to go with it
    // next time instead of SQLite discarding an orphaned -wal beside a new, empty profile.
    for (const char* sidecar : kSidecars) {
      std::error_code ec;
      if (!fs::exists(from + sidecar, ec)) continue;
      if (int err = RenameNoReplace(from + sidecar, to + sidecar)) {
        return {
            {},
            "cannot move " + from + sidecar + " to " + to + sidecar + ": " + std::strerror(err)};
      }
    }
    int err = RenameNoReplace(from, to);
    if (err == EEXIST) continue;
    if (err) return {{}, "cannot move it to " + to + ": " + std::strerror(err)};
    return {to, ""};
  }
  return {{}, "no free name to move it to"};
}

using Clock = std::chrono::steady_clock;

struct OpenedDb {
  sqlite3* db = nullptr;
  std::string error;
};

// "file:" URI of `path` with the query `query`, for opening flags that only a URI can carry.
std::string FileUri(const fs::path& path, std::string_view query) {
  std::string uri = "file:";
  for (unsigned char c : fs::absolute(path).string()) {
    if (std::isalnum(c) || std::strchr("/-._~", c)) {
      uri += static_cast<char>(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      uri += hex;
    }
  }
  return uri + "?" + std::string(query);
}

// Whether a -wal beside `path` holds anything.
bool HasJournalFrames(const fs::path& path) {
  std::error_code ec;
  const auto size = fs::file_size(path.string() + "-wal", ec);
  return ec ? fs::exists(path.string() + "-wal", ec) : size > 0;
}

// `immutable`: read-only without the -shm file (see PrefsStore::Open).
OpenedDb OpenDb(const fs::path& path, const PrefsOpenOptions& options, bool immutable = false) {
  const bool writing = options.access == PrefsAccess::ReadWrite;
  OpenedDb opened;
  const int flags = writing ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY;
  int rc = immutable ? sqlite3_open_v2(FileUri(path, "immutable=1").c_str(), &opened.db,
                                       SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr)
                     : sqlite3_open_v2(path.c_str(), &opened.db, flags, nullptr);
  if (rc != SQLITE_OK) {
    opened.error = "cannot open profile " + Quoted(path) + ": " + DbError(opened.db);
    return opened;
  }
  sqlite3_extended_result_codes(opened.db, 1);
  sqlite3_busy_timeout(opened.db, options.busyTimeoutMs);
  if (writing && sqlite3_db_readonly(opened.db, "main") == 1) {
    opened.error = "cannot open profile " + Quoted(path) + ": it is read-only";
  }
  // Until we know the file is ours, closing must not checkpoint into it.
  sqlite3_db_config(opened.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  return opened;
}

// WAL: a killed writer leaves a journal SQLite replays or discards on the next open. NORMAL sync
// is enough for that (it only risks the last commits on power loss, not the file).
void UseWriteAheadLog(sqlite3* db, const fs::path& path, Log& log) {
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  Statement mode(db, "PRAGMA journal_mode=WAL");
  const unsigned char* text = nullptr;
  if (mode.ok() && mode.Step() == SQLITE_ROW) text = sqlite3_column_text(mode.get(), 0);
  if (!text || std::string_view(reinterpret_cast<const char*>(text)) != "wal") {
    log.Warning("profile " + Quoted(path) + ": cannot use write-ahead logging (" + DbError(db) +
                "); using SQLite's default journal");
  }
  Exec(db, "PRAGMA synchronous=NORMAL");
}

// The inode at `path`, to notice another process replacing the file while we wait.
std::optional<ino_t> InodeAt(const fs::path& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return std::nullopt;
  return st.st_ino;
}

void BindValue(sqlite3_stmt* stmt, int column, const PrefsValue& value) {
  if (const int* i = std::get_if<int>(&value)) {
    sqlite3_bind_int(stmt, column, *i);
  } else if (const float* f = std::get_if<float>(&value)) {
    // A double holds every float exactly, so the value reads back bit for bit.
    sqlite3_bind_double(stmt, column, static_cast<double>(*f));
  } else {
    const std::string& text = std::get<std::string>(value);
    sqlite3_bind_text(stmt, column, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
  }
}

}  // namespace

std::string_view PrefsKindName(PrefsKind kind) {
  switch (kind) {
    case PrefsKind::Int:
      return "int";
    case PrefsKind::Float:
      return "float";
    case PrefsKind::String:
      return "string";
  }
  return "?";
}

PrefsKind KindOf(const PrefsValue& value) {
  if (std::holds_alternative<int>(value)) return PrefsKind::Int;
  if (std::holds_alternative<float>(value)) return PrefsKind::Float;
  return PrefsKind::String;
}

fs::path DefaultProfilePath() {
  // Per the XDG base-directory rules a relative XDG_DATA_HOME is invalid and ignored.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "gridline" / "profile.db";

  std::string home;
  if (const char* env = std::getenv("HOME"); env && *env) {
    home = env;
  } else {
    passwd entry{};
    passwd* found = nullptr;
    std::vector<char> buffer(16384);
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir && *found->pw_dir) {
      home = found->pw_dir;
    }
  }
  if (home.empty()) return {};
  return fs::path(home) / ".local" / "share" / "gridline" / "profile.db";
}

void PrefsStore::DbCloser::operator()(sqlite3* db) const {
  sqlite3_close_v2(db);
}

PrefsStore::PrefsStore(fs::path path, Log& log, const PrefsOpenOptions& options, DbHandle db,
                       PrefsLock lock, std::map<std::string, PrefsValue, std::less<>> values)
    : path_(std::move(path)),
      log_(&log),
      options_(options),
      readOnly_(options.access == PrefsAccess::ReadOnly),
      db_(std::move(db)),
      lock_(std::move(lock)),
      values_(std::move(values)) {}

PrefsStore::PrefsStore(PrefsStore&& other) noexcept
    : path_(std::move(other.path_)),
      log_(other.log_),
      options_(other.options_),
      readOnly_(other.readOnly_),
      db_(std::move(other.db_)),
      lock_(std::move(other.lock_)),
      values_(std::move(other.values_)),
      dirty_(std::move(other.dirty_)),
      adds_(std::move(other.adds_)) {
  other.AbandonUnsavedChanges();
}

PrefsStore& PrefsStore::operator=(PrefsStore&& other) noexcept {
  if (this != &other) {
    if (db_ && !readOnly_ && HasUnsavedChanges()) Save(true);
    path_ = std::move(other.path_);
    log_ = other.log_;
    options_ = other.options_;
    readOnly_ = other.readOnly_;
    db_ = std::move(other.db_);
    lock_ = std::move(other.lock_);
    values_ = std::move(other.values_);
    dirty_ = std::move(other.dirty_);
    adds_ = std::move(other.adds_);
    other.AbandonUnsavedChanges();
  }
  return *this;
}

PrefsStore::~PrefsStore() {
  if (db_ && !readOnly_ && HasUnsavedChanges()) Save(true);
}

Result<PrefsStore> PrefsStore::Open(const fs::path& path, Log& log,
                                    const PrefsOpenOptions& options) {
  if (path.empty()) return Fail("no profile path given");
  const bool writing = options.access == PrefsAccess::ReadWrite;

  std::error_code ec;
  if (fs::path dir = path.parent_path(); writing && !dir.empty()) {
    fs::create_directories(dir, ec);
    if (ec) {
      return Fail("cannot create directory " + Quoted(dir) + " for profile " + Quoted(path) + ": " +
                  ec.message());
    }
  }
  if (fs::exists(path, ec) && !fs::is_regular_file(path, ec)) {
    return Fail("cannot open profile " + Quoted(path) + ": it is not a regular file");
  }
  if (!writing && !fs::exists(path, ec)) return Fail("there is no profile at " + Quoted(path));

  std::string lockError;
  PrefsLock lock = PrefsLock::Open(path, writing, lockError);
  // A reader that cannot open the lock file reads all the same: it never moves anything.
  if (!lockError.empty() && writing) {
    return Fail("cannot open profile " + Quoted(path) + ": " + lockError);
  }
  const auto deadline = Clock::now() + std::chrono::milliseconds(options.busyTimeoutMs);
  if (!lock.Shared(deadline)) {
    return Fail("cannot open profile " + Quoted(path) +
                ": another process is moving it aside (timed out)");
  }

  // The file as found; again under the exclusive lock if it looked bad; then (if it had to be
  // moved aside) a new one in its place.
  bool exclusive = false;
  for (int attempt = 0; attempt < 3; ++attempt) {
    OpenedDb opened = OpenDb(path, options);
    DbHandle db(opened.db);
    if (!opened.error.empty()) return Fail(opened.error);

    Inspection found = InspectInOneTransaction(db.get(), options.access);
    const int primary = found.rc & 0xff;
    if (!writing && found.verdict == Verdict::Unusable &&
        (primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN) && !HasJournalFrames(path)) {
      // A reader in a folder it may not write to cannot make the -shm that reading a WAL file
      // needs. With an empty -wal or none, no writer is at work (it would have made the -shm),
      // so the file alone holds every value.
      OpenedDb plain = OpenDb(path, options, true);
      db.reset(plain.db);
      if (!plain.error.empty()) return Fail(plain.error);
      found = InspectInOneTransaction(db.get(), options.access);
    }
    switch (found.verdict) {
      case Verdict::Unusable:
        return Fail("cannot open profile " + Quoted(path) + ": " + found.reason);
      case Verdict::NotAProfile: {
        db.reset();
        const std::string what =
            "profile " + Quoted(path) + " is not a Gridline profile (" + found.reason + ")";
        if (!writing) return Fail(what + "; left it as it is");
        if (!exclusive) {
          // Moving it needs every other store to have let go of it. Another process may replace
          // it meanwhile (moved aside, new profile): then look at that one instead.
          const std::optional<ino_t> seen = InodeAt(path);
          exclusive = lock.Exclusive(deadline, [&] { return InodeAt(path) == seen; });
          if (!exclusive && InodeAt(path) == seen) {
            return Fail(what + ", but another process has it open; left it in place");
          }
          continue;
        }
        MoveResult moved = MoveAside(path);
        if (!moved.error.empty())
          return Fail(what + " and could not be moved aside: " + moved.error);
        log.Warning(Quoted(path) + " is not a Gridline profile (" + found.reason +
                    "); moved it to " + Quoted(moved.movedTo) + " and started a new profile");
        continue;
      }
      case Verdict::Blank:
      case Verdict::Profile:
        for (const std::string& key : found.skippedKeys) {
          log.Warning("profile " + Quoted(path) + ": ignoring key \"" + key +
                      "\" whose stored value does not match its kind; it reads as its default");
        }
        break;
    }
    if (exclusive && !lock.Shared(deadline)) {
      return Fail("cannot open profile " + Quoted(path) + ": cannot share its lock file again");
    }
    if (writing) UseWriteAheadLog(db.get(), path, log);
    return PrefsStore(path, log, options, std::move(db), std::move(lock), std::move(found.values));
  }
  return Fail("cannot start a new profile at " + Quoted(path));
}

std::optional<PrefsValue> PrefsStore::Find(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

int PrefsStore::GetInt(std::string_view key, int def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  const int* v = std::get_if<int>(&it->second);
  return v ? *v : def;
}

float PrefsStore::GetFloat(std::string_view key, float def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  const float* v = std::get_if<float>(&it->second);
  return v ? *v : def;
}

std::string PrefsStore::GetString(std::string_view key, std::string_view def) const {
  auto it = values_.find(key);
  if (it != values_.end()) {
    if (const std::string* v = std::get_if<std::string>(&it->second)) return *v;
  }
  return std::string(def);
}

bool PrefsStore::HasKey(std::string_view key) const {
  return values_.find(key) != values_.end();
}

void PrefsStore::Set(std::string_view key, PrefsValue value) {
  auto it = values_.find(key);
  if (it == values_.end()) {
    values_.emplace(std::string(key), std::move(value));
  } else {
    it->second = std::move(value);
  }
  if (auto add = adds_.find(key); add != adds_.end()) adds_.erase(add);
  dirty_.emplace(key);
}

void PrefsStore::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it != values_.end()) values_.erase(it);
  if (auto add = adds_.find(key); add != adds_.end()) adds_.erase(add);
  dirty_.emplace(key);
}

void PrefsStore::AddInt(std::string_view key, int def, int delta) {
  const int known = GetInt(key, def);
  const int sum = Saturated(static_cast<long long>(known) + delta);
  auto value = values_.find(key);
  if (value == values_.end()) {
    values_.emplace(std::string(key), sum);
  } else {
    value->second = sum;
  }
  // After a Set or a Delete of our own, our value is the one to write.
  if (dirty_.contains(key)) return;
  auto add = adds_.find(key);
  if (add == adds_.end()) {
    adds_.emplace(std::string(key), PendingAdd{def, delta});
  } else {
    add->second.delta += delta;
  }
}

void PrefsStore::AbandonUnsavedChanges() {
  dirty_.clear();
  adds_.clear();
}

// What one Save() transaction wrote, for the store to take over once it has committed.
struct PrefsStore::Commit {
  std::map<std::string, int, std::less<>> added;  // the sums written for adds_
  std::string step;                               // what failed
  int rc = SQLITE_OK;
  std::string why;  // SQLite's message for it
};

bool PrefsStore::Write(Commit& commit) {
  sqlite3* db = db_.get();
  auto failed = [&](std::string step, int rc) {
    commit.step = std::move(step);
    commit.rc = rc;
    commit.why = DbError(db);
    return false;
  };
  int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return failed("begin", rc);
  Statement upsert(db,
                   "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
                   "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value");
  Statement erase(db, "DELETE FROM prefs WHERE key = ?1");
  Statement select(db, "SELECT kind, value FROM prefs WHERE key = ?1");
  if (!upsert.ok() || !erase.ok() || !select.ok()) {
    return failed("prepare", !upsert.ok() ? upsert.rc() : !erase.ok() ? erase.rc() : select.rc());
  }
  auto write = [&](const std::string& key, const PrefsValue* value) {
    Statement& stmt = value ? upsert : erase;
    sqlite3_reset(stmt.get());
    sqlite3_bind_text(stmt.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (value) {
      sqlite3_bind_int(stmt.get(), 2, static_cast<int>(KindOf(*value)));
      BindValue(stmt.get(), 3, *value);
    }
    const int stepRc = stmt.Step();
    sqlite3_reset(stmt.get());
    return stepRc == SQLITE_DONE ? SQLITE_OK : stepRc;
  };
  for (const std::string& key : dirty_) {
    auto it = values_.find(key);
    if (int stepRc = write(key, it == values_.end() ? nullptr : &it->second)) {
      return failed("write \"" + key + "\"", stepRc);
    }
  }
  for (const auto& [key, add] : adds_) {
    // The file's value of this moment: we hold the write lock, so nobody changes it under us.
    sqlite3_reset(select.get());
    sqlite3_bind_text(select.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    int current = add.def;
    const int stepRc = select.Step();
    if (stepRc == SQLITE_ROW) {
      std::optional<PrefsValue> stored =
          ReadValue(select.get(), sqlite3_column_int64(select.get(), 0), 1);
      if (stored && std::holds_alternative<int>(*stored)) current = std::get<int>(*stored);
    } else if (stepRc != SQLITE_DONE) {
      return failed("read \"" + key + "\"", stepRc);
    }
    sqlite3_reset(select.get());
    const PrefsValue sum = Saturated(current + add.delta);
    if (int writeRc = write(key, &sum)) return failed("write \"" + key + "\"", writeRc);
    commit.added.emplace(key, std::get<int>(sum));
  }
  rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return failed("commit", rc);
  return true;
}

bool PrefsStore::Save() {
  return Save(false);
}

bool PrefsStore::Save(bool closing) {
  if (!HasUnsavedChanges()) return true;
  const std::string lost = closing ? "; the unsaved changes are lost" : "; nothing was written";
  if (readOnly_ || !db_) {
    log_->Error("cannot save profile " + Quoted(path_) + ": " +
                (readOnly_ ? "it was opened read-only" : "it is closed") + lost);
    return false;
  }
  Commit commit;
  if (Write(commit)) {
    for (auto& [key, sum] : commit.added)
      values_.insert_or_assign(key, sum);
    AbandonUnsavedChanges();
    return true;
  }
  if (!sqlite3_get_autocommit(db_.get())) Exec(db_.get(), "ROLLBACK");
  if (IsDamage(commit.rc)) return StartOverAfterDamage(commit.why);
  log_->Error("cannot save profile " + Quoted(path_) + " (" + commit.step + "): " + commit.why +
              lost);
  return false;
}

bool PrefsStore::StartOverAfterDamage(const std::string& why) {
  const std::string what = "profile " + Quoted(path_) + " is damaged (" + why + ")";
  const auto deadline = Clock::now() + std::chrono::milliseconds(options_.busyTimeoutMs);
  if (!lock_.Exclusive(deadline)) {
    log_->Error(what + ", but another process has it open; left it in place, nothing was saved");
    return false;
  }
  // Keep the damaged file exactly as it is: no checkpoint into it on close.
  sqlite3_db_config(db_.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  db_.reset();
  MoveResult moved = MoveAside(path_);
  if (!moved.error.empty()) {
    log_->Error(what + " and could not be moved aside: " + moved.error + "; nothing was saved");
    return false;
  }

  OpenedDb opened = OpenDb(path_, options_);
  db_.reset(opened.db);
  Commit commit;
  bool ok = opened.error.empty() && Exec(db_.get(), "BEGIN IMMEDIATE") && CreateSchema(db_.get()) &&
            Exec(db_.get(), "COMMIT");
  if (ok) {
    UseWriteAheadLog(db_.get(), path_, *log_);
    // Everything this store knows, our pending adds included, goes into the new file.
    adds_.clear();
    for (const auto& entry : values_)
      dirty_.insert(entry.first);
    ok = Write(commit);
  }
  lock_.Shared(Clock::now() + std::chrono::milliseconds(options_.busyTimeoutMs));
  if (!ok) {
    log_->Error(what + "; moved it to " + Quoted(moved.movedTo) +
                ", but cannot start a new profile: " +
                (opened.error.empty() ? DbError(db_.get()) : opened.error));
    if (db_ && !sqlite3_get_autocommit(db_.get())) Exec(db_.get(), "ROLLBACK");
    return false;
  }
  dirty_.clear();
  log_->Warning(what + "; moved it to " + Quoted(moved.movedTo) +
                " and started a new profile with the " + std::to_string(values_.size()) +
                " values this program had");
  return true;
}

std::vector<PrefsEntry> PrefsStore::Entries() const {
  std::vector<PrefsEntry> entries;
  entries.reserve(values_.size());
  for (const auto& [key, value] : values_)
    entries.push_back({key, value});
  return entries;
}

}  // namespace gridline
