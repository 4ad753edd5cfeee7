#include "platform/prefs/prefs_store.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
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
};

// Damage and "not a database" mean the bytes are bad; anything else may be temporary.
Inspection Failed(sqlite3* db, int rc) {
  int primary = rc & 0xff;
  Inspection result;
  result.verdict = (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT) ? Verdict::NotAProfile
                                                                           : Verdict::Unusable;
  result.reason = DbError(db);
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

// One transaction, so a kill part-way leaves a blank file (rolled back), never a half profile.
bool CreateSchema(sqlite3* db) {
  if (!Exec(db, "BEGIN IMMEDIATE")) return false;
  bool ok = Exec(db,
                 "CREATE TABLE IF NOT EXISTS prefs("
                 "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)") &&
            Exec(db, "PRAGMA application_id = " + std::to_string(kApplicationId)) &&
            Exec(db, "PRAGMA user_version = " + std::to_string(kFormatVersion)) &&
            Exec(db, "COMMIT");
  if (!ok && !sqlite3_get_autocommit(db)) Exec(db, "ROLLBACK");
  return ok;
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

PrefsStore::PrefsStore(fs::path path, Log& log, DbHandle db,
                       std::map<std::string, PrefsValue, std::less<>> values)
    : path_(std::move(path)), log_(&log), db_(std::move(db)), values_(std::move(values)) {}

PrefsStore::PrefsStore(PrefsStore&& other) noexcept
    : path_(std::move(other.path_)),
      log_(other.log_),
      db_(std::move(other.db_)),
      values_(std::move(other.values_)),
      dirty_(std::move(other.dirty_)) {
  other.dirty_.clear();
}

PrefsStore& PrefsStore::operator=(PrefsStore&& other) noexcept {
  if (this != &other) {
    if (db_ && !dirty_.empty()) Save();
    path_ = std::move(other.path_);
    log_ = other.log_;
    db_ = std::move(other.db_);
    values_ = std::move(other.values_);
    dirty_ = std::move(other.dirty_);
    other.dirty_.clear();
  }
  return *this;
}

PrefsStore::~PrefsStore() {
  if (db_ && !dirty_.empty()) Save();
}

PrefsOpenResult PrefsStore::Open(const fs::path& path, Log& log, const PrefsOpenOptions& options) {
  auto fail = [](std::string error) { return PrefsOpenResult{std::nullopt, std::move(error)}; };
  if (path.empty()) return fail("no profile path given");

  std::error_code ec;
  if (fs::path dir = path.parent_path(); !dir.empty()) {
    fs::create_directories(dir, ec);
    if (ec) {
      return fail("cannot create directory " + Quoted(dir) + " for profile " + Quoted(path) + ": " +
                  ec.message());
    }
  }
  if (fs::exists(path, ec) && !fs::is_regular_file(path, ec)) {
    return fail("cannot open profile " + Quoted(path) + ": it is not a regular file");
  }

  // The file as found, then (if it had to be moved aside) a new one in its place.
  for (int attempt = 0; attempt < 2; ++attempt) {
    sqlite3* raw = nullptr;
    int rc =
        sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    DbHandle db(raw);
    if (rc != SQLITE_OK) {
      return fail("cannot open profile " + Quoted(path) + ": " + DbError(db.get()));
    }
    sqlite3_extended_result_codes(db.get(), 1);
    sqlite3_busy_timeout(db.get(), options.busyTimeoutMs);
    if (sqlite3_db_readonly(db.get(), "main") == 1) {
      return fail("cannot open profile " + Quoted(path) + ": it is read-only");
    }
    // Until we know the file is ours, closing must not checkpoint into it.
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    Inspection found = Inspect(db.get());
    switch (found.verdict) {
      case Verdict::Unusable:
        return fail("cannot open profile " + Quoted(path) + ": " + found.reason);
      case Verdict::NotAProfile: {
        db.reset();
        MoveResult moved = MoveAside(path);
        if (!moved.error.empty()) {
          return fail("profile " + Quoted(path) + " is not a Gridline profile (" + found.reason +
                      ") and could not be moved aside: " + moved.error);
        }
        log.Warning(Quoted(path) + " is not a Gridline profile (" + found.reason +
                    "); moved it to " + Quoted(moved.movedTo) + " and started a new profile");
        continue;
      }
      case Verdict::Blank:
        if (!CreateSchema(db.get())) {
          return fail("cannot create profile " + Quoted(path) + ": " + DbError(db.get()));
        }
        break;
      case Verdict::Profile:
        for (const std::string& key : found.skippedKeys) {
          log.Warning("profile " + Quoted(path) + ": ignoring key \"" + key +
                      "\" whose stored value does not match its kind");
        }
        break;
    }

    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    // WAL: a killed writer leaves a journal SQLite replays or discards on the next open. NORMAL
    // sync is enough for that (it only risks the last commits on power loss, not the file).
    {
      Statement mode(db.get(), "PRAGMA journal_mode=WAL");
      const unsigned char* text = nullptr;
      if (mode.ok() && mode.Step() == SQLITE_ROW) text = sqlite3_column_text(mode.get(), 0);
      if (!text || std::string_view(reinterpret_cast<const char*>(text)) != "wal") {
        log.Warning("profile " + Quoted(path) + ": cannot use write-ahead logging (" +
                    DbError(db.get()) + "); using SQLite's default journal");
      }
    }
    Exec(db.get(), "PRAGMA synchronous=NORMAL");
    return PrefsOpenResult{PrefsStore(path, log, std::move(db), std::move(found.values)), ""};
  }
  return fail("cannot start a new profile at " + Quoted(path));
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
  dirty_.emplace(key);
}

void PrefsStore::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it != values_.end()) values_.erase(it);
  dirty_.emplace(key);
}

bool PrefsStore::Save() {
  if (dirty_.empty()) return true;
  sqlite3* db = db_.get();
  auto failed = [&](std::string_view what, sqlite3_stmt* active = nullptr) {
    std::string why = DbError(db);
    if (active) sqlite3_reset(active);
    if (db && !sqlite3_get_autocommit(db)) Exec(db, "ROLLBACK");
    log_->Error("cannot save profile " + Quoted(path_) + " (" + std::string(what) + "): " + why +
                "; the changes are kept for the next save");
    return false;
  };
  if (!db) return failed("it is closed");
  if (!Exec(db, "BEGIN IMMEDIATE")) return failed("begin");
  {
    Statement upsert(db,
                     "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
                     "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value");
    Statement erase(db, "DELETE FROM prefs WHERE key = ?1");
    if (!upsert.ok() || !erase.ok()) return failed("prepare");
    for (const std::string& key : dirty_) {
      auto it = values_.find(key);
      Statement& stmt = it == values_.end() ? erase : upsert;
      sqlite3_reset(stmt.get());
      sqlite3_bind_text(stmt.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
      if (it != values_.end()) {
        const PrefsValue& value = it->second;
        sqlite3_bind_int(stmt.get(), 2, static_cast<int>(KindOf(value)));
        if (const int* i = std::get_if<int>(&value)) {
          sqlite3_bind_int(stmt.get(), 3, *i);
        } else if (const float* f = std::get_if<float>(&value)) {
          // A double holds every float exactly, so the value reads back bit for bit.
          sqlite3_bind_double(stmt.get(), 3, static_cast<double>(*f));
        } else {
          const std::string& s = std::get<std::string>(value);
          sqlite3_bind_text(stmt.get(), 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
        }
      }
      if (stmt.Step() != SQLITE_DONE) return failed("write \"" + key + "\"", stmt.get());
    }
  }
  if (!Exec(db, "COMMIT")) return failed("commit");
  dirty_.clear();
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
