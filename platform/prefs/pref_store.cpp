#include "platform/prefs/pref_store.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/core/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFileName = "prefs.sqlite";
// Marks a file as ours, so another program's database is never written to.
constexpr int kApplicationId = 0x4d535046;
// Another process of the game may hold the write lock for a moment.
constexpr int kBusyTimeoutMs = 5000;

class Stmt {
 public:
  Stmt(sqlite3* db, const char* sql) : rc_(sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr)) {}
  ~Stmt() { sqlite3_finalize(stmt_); }
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;

  // SQLITE_ROW, SQLITE_DONE, or the error of the prepare or the step.
  int step() { return rc_ == SQLITE_OK ? sqlite3_step(stmt_) : rc_; }
  std::string text(int column) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(stmt_, column))) : std::string();
  }
  sqlite3_stmt* get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int rc_;
};

bool isDamage(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

bool fitsFloat(double d) { return std::isinf(d) || std::fabs(d) <= FLT_MAX; }

// Clamped: casting a float outside the int range is undefined.
int truncateToInt(float f) {
  if (f >= 2147483648.0f) return INT_MAX;
  if (f <= -2147483648.0f) return INT_MIN;
  return static_cast<int>(f);
}

// False with errno set when `to` exists or the rename fails.
bool renameNoReplace(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // The file system cannot refuse to replace: look first.
  if (access(to.c_str(), F_OK) == 0) {
    errno = EEXIST;
    return false;
  }
  return std::rename(from.c_str(), to.c_str()) == 0;
}

// Moves `file` and its journal files to FILE.corrupt-N, N the first number not yet
// taken; a stale WAL left beside a fresh file would be replayed into it.
std::string moveAside(const std::string& file, std::string& why) {
  for (int n = 1; n <= 1000; ++n) {
    const std::string aside = file + ".corrupt-" + std::to_string(n);
    if (renameNoReplace(file, aside)) {
      for (const char* suffix : {"-wal", "-shm", "-journal"}) renameNoReplace(file + suffix, aside + suffix);
      return aside;
    }
    if (errno != EEXIST) {
      why = std::strerror(errno);
      return "";
    }
  }
  why = "too many moved-aside files";
  return "";
}

}  // namespace

std::unique_ptr<PrefStore> PrefStore::inMemory() { return std::unique_ptr<PrefStore>(new PrefStore()); }

std::string PrefStore::defaultDataDir() {
  const auto env = [](const char* name) {
    const char* v = std::getenv(name);
    return std::string(v ? v : "");
  };
  if (std::string dir = env("MOTOSTUNT_DATA_DIR"); !dir.empty()) return dir;
  // A relative XDG_DATA_HOME is invalid and must be ignored.
  if (std::string xdg = env("XDG_DATA_HOME"); !xdg.empty() && xdg.front() == '/')
    return (fs::path(xdg) / "motostunt").string();
  std::string home = env("HOME");
  if (home.empty()) {
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) home = pw->pw_dir;
  }
  return (fs::path(home.empty() ? "." : home) / ".local/share/motostunt").string();
}

std::unique_ptr<PrefStore> PrefStore::open(const std::string& dirOrFile) {
  const fs::path given(dirOrFile.empty() ? defaultDataDir() : dirOrFile);
  std::error_code ec;
  const bool isFile =
      fs::is_regular_file(given, ec) || (!fs::is_directory(given, ec) && given.extension() == ".sqlite");
  const std::string file = (isFile ? given : given / kFileName).string();
  const fs::path dir = fs::path(file).parent_path();
  if (!dir.empty()) fs::create_directories(dir, ec);

  std::unique_ptr<PrefStore> store(new PrefStore());
  std::string why;
  if (ec) {
    why = "cannot create " + dir.string() + ": " + ec.message();
  } else {
    Attach status = store->attach(file, why);
    if (status == Attach::Damaged) {
      std::string moveWhy;
      const std::string aside = moveAside(file, moveWhy);
      if (aside.empty()) {
        why += "; cannot move it aside: " + moveWhy;
      } else {
        Log::error("prefs: " + file + " is damaged or not a preference file (" + why + "); moved it to " +
                   aside + " and started a fresh one");
        status = store->attach(file, why);
      }
    }
    if (status == Attach::Ok) {
      Log::info("prefs: " + std::to_string(store->size()) + " keys from " + file);
      return store;
    }
  }
  Log::error("prefs: cannot use " + file + " (" + why + "); preferences are kept in memory this session");
  return store;
}

PrefStore::Attach PrefStore::attach(const std::string& file, std::string& why) {
  const auto giveUp = [&](Attach result, std::string reason) {
    why = std::move(reason);
    detach();
    return result;
  };
  const auto onError = [&](int rc) {
    return giveUp(isDamage(rc) ? Attach::Damaged : Attach::Failed, sqlite3_errmsg(db_));
  };

  int rc = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) return onError(rc);
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  // Only reads until the file is known to be ours. Closing checkpoints by default,
  // which would write into a rejected file and delete its WAL.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  {
    Stmt check(db_, "PRAGMA quick_check");
    if ((rc = check.step()) != SQLITE_ROW) return onError(rc);
    if (const std::string verdict = check.text(0); verdict != "ok")
      return giveUp(Attach::Damaged, "quick_check: " + verdict);
  }
  bool fresh = false;
  {
    Stmt owner(db_,
               "SELECT (SELECT application_id FROM pragma_application_id),"
               " (SELECT count(*) FROM sqlite_schema)");
    if ((rc = owner.step()) != SQLITE_ROW) return onError(rc);
    const int appId = sqlite3_column_int(owner.get(), 0);
    fresh = appId == 0 && sqlite3_column_int(owner.get(), 1) == 0;
    if (!fresh && appId != kApplicationId)
      return giveUp(Attach::Damaged, "application id " + std::to_string(appId) + " is not ours");
  }
  if (!fresh) {
    Stmt columns(db_, "SELECT name FROM pragma_table_info('prefs') ORDER BY cid");
    std::string layout;
    while ((rc = columns.step()) == SQLITE_ROW) layout += columns.text(0) + ",";
    if (rc != SQLITE_DONE) return onError(rc);
    if (layout != "key,kind,value,") return giveUp(Attach::Damaged, "no prefs table of the expected layout");
  }

  // Each commit is written to the WAL before it returns, which is all a killed
  // process needs; under WAL, synchronous=NORMAL risks only the last commits on power
  // loss, never the file. About 15 us a write, against 100 us with FULL and 0.5 ms
  // with a rollback journal. A rollback journal needs FULL to be as safe.
  std::string mode;
  {
    Stmt journal(db_, "PRAGMA journal_mode=WAL");
    if (journal.step() == SQLITE_ROW) mode = journal.text(0);
  }
  sqlite3_exec(db_, mode == "wal" ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL", nullptr, nullptr,
               nullptr);
  if (fresh) {
    // IMMEDIATE plus IF NOT EXISTS: another process may be creating this file too.
    const std::string create =
        "BEGIN IMMEDIATE;"
        "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL,"
        " value NOT NULL) WITHOUT ROWID;"
        "PRAGMA application_id=" +
        std::to_string(kApplicationId) + ";COMMIT;";
    if ((rc = sqlite3_exec(db_, create.c_str(), nullptr, nullptr, nullptr)) != SQLITE_OK) return onError(rc);
  }

  {
    Stmt rows(db_, "SELECT key, kind, value FROM prefs");
    while ((rc = rows.step()) == SQLITE_ROW) {
      const std::string key = rows.text(0);
      const std::string kind = rows.text(1);
      const int type = sqlite3_column_type(rows.get(), 2);
      const sqlite3_int64 n = sqlite3_column_int64(rows.get(), 2);
      const double d = sqlite3_column_double(rows.get(), 2);
      if (kind == "int" && type == SQLITE_INTEGER && n >= INT_MIN && n <= INT_MAX)
        values_[key] = static_cast<int>(n);
      else if (kind == "float" && (type == SQLITE_INTEGER || type == SQLITE_FLOAT) && fitsFloat(d))
        values_[key] = static_cast<float>(d);
      else
        Log::warning("prefs: skipped key '" + key + "' in " + file + ": not a valid " + kind + " value");
    }
    if (rc != SQLITE_DONE) return onError(rc);
  }

  rc = sqlite3_prepare_v2(db_,
                          "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)"
                          " ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                          -1, &upsert_, nullptr);
  if (rc != SQLITE_OK) return onError(rc);
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  path_ = file;
  return Attach::Ok;
}

void PrefStore::detach() {
  sqlite3_finalize(upsert_);
  // _v2: a failed attach detaches while its statements are still being finalized.
  sqlite3_close_v2(db_);
  upsert_ = nullptr;
  db_ = nullptr;
  values_.clear();
  path_.clear();
}

PrefStore::~PrefStore() { detach(); }

int PrefStore::getInt(const std::string& key, int def) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto it = values_.find(key);
  if (it == values_.end()) return def;
  if (const int* i = std::get_if<int>(&it->second)) return *i;
  return truncateToInt(std::get<float>(it->second));
}

float PrefStore::getFloat(const std::string& key, float def) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto it = values_.find(key);
  if (it == values_.end()) return def;
  if (const float* f = std::get_if<float>(&it->second)) return *f;
  return static_cast<float>(std::get<int>(it->second));
}

bool PrefStore::hasKey(const std::string& key) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return values_.count(key) != 0;
}

void PrefStore::setInt(const std::string& key, int v) { put(key, v); }

void PrefStore::setFloat(const std::string& key, float v) {
  if (std::isnan(v)) {
    Log::warning("prefs: refused NaN for '" + key + "'");
    return;
  }
  put(key, v);
}

void PrefStore::put(const std::string& key, Value v) {
  std::lock_guard<std::mutex> lock(mutex_);
  values_[key] = v;
  if (!upsert_) return;
  sqlite3_bind_text64(upsert_, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
  if (const int* i = std::get_if<int>(&v)) {
    sqlite3_bind_text(upsert_, 2, "int", -1, SQLITE_STATIC);
    sqlite3_bind_int(upsert_, 3, *i);
  } else {
    sqlite3_bind_text(upsert_, 2, "float", -1, SQLITE_STATIC);
    sqlite3_bind_double(upsert_, 3, std::get<float>(v));
  }
  const int rc = sqlite3_step(upsert_);
  const std::string error = rc == SQLITE_DONE ? "" : sqlite3_errmsg(db_);
  sqlite3_reset(upsert_);
  if (rc != SQLITE_DONE) {
    // Logged once per run of failures: a game may save every frame.
    if (!writeFailing_)
      Log::error("prefs: cannot save '" + key + "' to " + path_ + " (" + error + "); kept in memory");
    writeFailing_ = true;
  } else if (writeFailing_) {
    Log::info("prefs: saving to " + path_ + " works again");
    writeFailing_ = false;
  }
}

const std::string& PrefStore::path() const { return path_; }

size_t PrefStore::size() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return values_.size();
}

}  // namespace engine
