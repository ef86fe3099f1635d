#include "platform/prefs/pref_store.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "platform/core/log.h"
#include "platform/core/notices.h"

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


// A file: URI for a path, so a '?' or '#' in a folder name stays part of the path.
std::string fileUri(const std::string& path, const char* query) {
  std::string uri = "file:";
  for (unsigned char ch : path) {
    if (std::isalnum(ch) || std::strchr("/-._~", ch)) {
      uri += static_cast<char>(ch);
    } else {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", ch);
      uri += buf;
    }
  }
  return uri + "?" + query;
}

// So a renamed copy is on the disk before the name points at it.
void syncPath(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

bool nonEmptyFile(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec) && fs::file_size(path, ec) > 0;
}

// Quick-checks an open database and that it is one of ours.
bool verified(sqlite3* db, std::string& why) {
  Stmt check(db, "PRAGMA quick_check");
  if (check.step() != SQLITE_ROW) {
    why = sqlite3_errmsg(db);
    return false;
  }
  if (const std::string verdict = check.text(0); verdict != "ok") {
    why = "quick_check: " + verdict;
    return false;
  }
  Stmt owner(db, "SELECT application_id FROM pragma_application_id");
  if (owner.step() != SQLITE_ROW || sqlite3_column_int(owner.get(), 0) != kApplicationId) {
    why = "not a preference file";
    return false;
  }
  return true;
}

// Copies the whole database `from` into a new file `to` with the online backup,
// verifies the copy and leaves it as one self-contained file.
bool copyDatabase(sqlite3* from, const std::string& to, std::string& why) {
  std::error_code ec;
  fs::remove(to, ec);
  fs::remove(to + "-journal", ec);
  sqlite3* out = nullptr;
  bool ok = sqlite3_open_v2(to.c_str(), &out, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK;
  if (ok) {
    sqlite3_backup* backup = sqlite3_backup_init(out, "main", from, "main");
    ok = backup && sqlite3_backup_step(backup, -1) == SQLITE_DONE;
    ok = sqlite3_backup_finish(backup) == SQLITE_OK && ok;
  }
  ok = ok && sqlite3_exec(out, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr) == SQLITE_OK &&
       verified(out, why);
  if (!ok && why.empty()) why = out ? sqlite3_errmsg(out) : "cannot open";
  sqlite3_close_v2(out);
  if (!ok) {
    fs::remove(to, ec);
    return false;
  }
  syncPath(to);
  return true;
}

// What the player is told: the cause in plain words where it can be found.
std::string plainReason(const std::string& file, const std::string& why) {
  const std::string dir = fs::path(file).parent_path().string();
  struct statvfs fsStat {};
  if (why.find("full") != std::string::npos ||
      (statvfs(dir.empty() ? "." : dir.c_str(), &fsStat) == 0 && fsStat.f_bavail == 0))
    return "the disk is full";
  if (access(dir.empty() ? "." : dir.c_str(), W_OK) != 0) return "the save folder is read-only";
  std::error_code ec;
  if (fs::is_directory(file, ec)) return "a folder stands where the save file belongs";
  return why;
}

std::string modifiedAt(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return "an earlier session";
  std::tm local {};
  localtime_r(&st.st_mtime, &local);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M", &local);
  return buf;
}

// Puts the verified last-good copy of `file` in its place (the damaged file has
// been moved aside). A copy that fails its check is moved aside as well.
bool restoreGoodCopy(const std::string& file, std::string& when) {
  const std::string good = PrefStore::goodCopyOf(file);
  if (!nonEmptyFile(good)) return false;
  sqlite3* db = nullptr;
  std::string why;
  bool ok = sqlite3_open_v2(good.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK && verified(db, why) &&
            copyDatabase(db, file, why);
  sqlite3_close_v2(db);
  if (ok) {
    when = modifiedAt(good);
    return true;
  }
  std::string moveWhy;
  const std::string aside = moveAside(good, moveWhy);
  Log::error("prefs: the last-good copy " + good + " is unusable too (" + why + ")" +
             (aside.empty() ? "" : "; moved it to " + aside));
  return false;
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

std::string PrefStore::fileFor(const std::string& dirOrFile) {
  const fs::path given(dirOrFile.empty() ? defaultDataDir() : dirOrFile);
  std::error_code ec;
  const bool isFile = fs::is_regular_file(given, ec) || (!fs::exists(given, ec) && given.extension() == ".sqlite");
  return (isFile ? given : given / kFileName).string();
}

std::unique_ptr<PrefStore> PrefStore::open(const std::string& dirOrFile) {
  const fs::path given(dirOrFile.empty() ? defaultDataDir() : dirOrFile);
  std::error_code ec;
  const bool existingFile = fs::is_regular_file(given, ec);
  const std::string file = fileFor(dirOrFile);
  const fs::path dir = fs::path(file).parent_path();
  if (!dir.empty()) fs::create_directories(dir, ec);

  std::unique_ptr<PrefStore> store(new PrefStore());
  store->path_ = file;
  std::string why;
  Attach status = store->attach(file, Mode::ReadWrite, &store->values_, why);
  if (status == Attach::Damaged && existingFile && given.extension() != ".sqlite") {
    // Named by hand and not ours: someone else's file, never renamed.
    Log::error("prefs: " + file + " is not a preference file (" + why + "); it is left alone");
    store->cannotSave("the file given for progress is not a save file");
    return store;
  }
  if (status == Attach::Damaged) {
    std::string moveWhy;
    const std::string aside = moveAside(file, moveWhy);
    if (aside.empty()) {
      why += "; cannot move it aside: " + moveWhy;
    } else {
      Log::error("prefs: " + file + " is damaged or not a preference file (" + why + "); moved it to " + aside);
      std::string when;
      const bool restored = restoreGoodCopy(file, when);
      status = store->attach(file, Mode::ReadWrite, &store->values_, why);
      const std::string kept = " The damaged file is kept as " + fs::path(aside).filename().string() + ".";
      if (restored && status == Attach::Ok) {
        Log::warning("prefs: restored " + std::to_string(store->values_.size()) + " keys from the last-good copy of " +
                   when);
        Notices::post("Your saved progress was damaged. It was restored from the copy kept at " + when + "." + kept);
      } else {
        Notices::post("Your saved progress was damaged and no good copy of it was found, so a new game starts." +
                      kept);
      }
    }
  }
  if (status == Attach::Ok) {
    Log::info("prefs: " + std::to_string(store->size()) + " keys from " + file);
    if (!store->upsert_) {
      store->cannotSave("the save file is read-only");
    } else if (!store->keepGoodCopy()) {
      Log::warning("prefs: could not refresh the last-good copy of " + file);
    }
    return store;
  }
  Log::error("prefs: cannot write " + file + " (" + why + ")");
  if (store->openReadOnly(file, why) || store->openReadOnly(goodCopyOf(file), why)) {
    Log::info("prefs: " + std::to_string(store->size()) + " keys read from " + file + " without writing");
  } else {
    Log::error("prefs: cannot read " + file + " either (" + why + "); the game starts without stored progress");
  }
  store->cannotSave(why);
  store->lastReopen_ = std::chrono::steady_clock::now();
  return store;
}

// Where the file cannot be written: the read-only open needs the WAL's index file,
// which a read-only folder cannot create; without a WAL the file alone is the truth.
bool PrefStore::openReadOnly(const std::string& file, std::string& why) {
  if (!nonEmptyFile(file)) return false;
  if (attach(file, Mode::ReadOnly, &values_, why) == Attach::Ok) return true;
  return !nonEmptyFile(file + "-wal") && attach(file, Mode::Immutable, &values_, why) == Attach::Ok;
}

PrefStore::Attach PrefStore::attach(const std::string& file, Mode mode, Values* load, std::string& why) {
  detach();
  const auto giveUp = [&](Attach result, std::string reason) {
    why = std::move(reason);
    detach();
    return result;
  };
  const auto onError = [&](int rc) {
    return giveUp(isDamage(rc) ? Attach::Damaged : Attach::Failed, sqlite3_errmsg(db_));
  };

  int rc = mode == Mode::ReadWrite
               ? sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
               : sqlite3_open_v2(fileUri(file, mode == Mode::ReadOnly ? "mode=ro" : "immutable=1").c_str(), &db_,
                                 SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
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
  // A read-only file in a writable folder opens read-only without an error.
  const bool writable = mode == Mode::ReadWrite && !sqlite3_db_readonly(db_, "main");

  if (writable) {
    // Each commit is written to the WAL before it returns, which is all a killed
    // process needs; under WAL, synchronous=NORMAL risks only the last commits on power
    // loss, never the file. About 15 us a write, against 100 us with FULL and 0.5 ms
    // with a rollback journal. A rollback journal needs FULL to be as safe.
    std::string journal;
    {
      Stmt wal(db_, "PRAGMA journal_mode=WAL");
      if (wal.step() == SQLITE_ROW) journal = wal.text(0);
    }
    sqlite3_exec(db_, journal == "wal" ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL", nullptr, nullptr,
                 nullptr);
    if (fresh) {
      // IMMEDIATE plus IF NOT EXISTS: another process may be creating this file too.
      const std::string create =
          "BEGIN IMMEDIATE;"
          "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL,"
          " value NOT NULL) WITHOUT ROWID;"
          "PRAGMA application_id=" +
          std::to_string(kApplicationId) + ";COMMIT;";
      if ((rc = sqlite3_exec(db_, create.c_str(), nullptr, nullptr, nullptr)) != SQLITE_OK) {
        const Attach result = onError(rc);
        return result;
      }
      fresh = false;
    }
  }

  if (load && !fresh) {
    Values loaded;
    Stmt rows(db_, "SELECT key, kind, value FROM prefs");
    while ((rc = rows.step()) == SQLITE_ROW) {
      const std::string key = rows.text(0);
      const std::string kind = rows.text(1);
      const int type = sqlite3_column_type(rows.get(), 2);
      const sqlite3_int64 n = sqlite3_column_int64(rows.get(), 2);
      const double d = sqlite3_column_double(rows.get(), 2);
      if (kind == "int" && type == SQLITE_INTEGER && n >= INT_MIN && n <= INT_MAX)
        loaded[key] = static_cast<int>(n);
      else if (kind == "float" && (type == SQLITE_INTEGER || type == SQLITE_FLOAT) && fitsFloat(d))
        loaded[key] = static_cast<float>(d);
      else
        Log::warning("prefs: skipped key '" + key + "' in " + file + ": not a valid " + kind + " value");
    }
    if (rc != SQLITE_DONE) return onError(rc);
    *load = std::move(loaded);
  }

  if (writable) {
    rc = sqlite3_prepare_v2(db_,
                            "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)"
                            " ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                            -1, &upsert_, nullptr);
    if (rc != SQLITE_OK) return onError(rc);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  }
  return Attach::Ok;
}

void PrefStore::detach() {
  sqlite3_finalize(upsert_);
  // _v2: a failed attach detaches while its statements are still being finalized.
  sqlite3_close_v2(db_);
  upsert_ = nullptr;
  db_ = nullptr;
}

PrefStore::~PrefStore() {
  if (!flush())
    Log::error("prefs: " + std::to_string(pending_.size()) + " changed values could not be saved to " + path_);
  detach();
}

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
  if (path_.empty()) return;
  pending_[key] = v;
  writePending(false);
}

bool PrefStore::flush() {
  std::lock_guard<std::mutex> lock(mutex_);
  return writePending(true);
}

size_t PrefStore::unsaved() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return pending_.size();
}

// Called with the lock held. A file that could not be opened for writing is tried
// again here (at most once a second unless forced), so a folder made writable or a disk with room again saves everything.
bool PrefStore::writePending(bool force) {
  if (pending_.empty()) return true;
  std::string why;
  if (!upsert_) {
    // Opening runs a check of the whole file: not on every write of a busy frame.
    const auto now = std::chrono::steady_clock::now();
    if (!force && now - lastReopen_ < std::chrono::seconds(1)) return false;
    lastReopen_ = now;
    if (attach(path_, Mode::ReadWrite, nullptr, why) != Attach::Ok || !upsert_) {
      detach();
      cannotSave(why.empty() ? "the save file is read-only" : why);
      return false;
    }
  }
  if (!writeAll(why)) {
    cannotSave(why);
    return false;
  }
  if (writeFailing_) {
    Log::info("prefs: saving to " + path_ + " works again; every kept change is saved");
    writeFailing_ = false;
  }
  return true;
}

bool PrefStore::writeAll(std::string& why) {
  // One value is one statement; more go in one transaction, all or none.
  const bool batch = pending_.size() > 1;
  if (batch && sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
    why = sqlite3_errmsg(db_);
    return false;
  }
  int rc = SQLITE_DONE;
  for (const auto& [key, v] : pending_) {
    sqlite3_bind_text64(upsert_, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    if (const int* i = std::get_if<int>(&v)) {
      sqlite3_bind_text(upsert_, 2, "int", -1, SQLITE_STATIC);
      sqlite3_bind_int(upsert_, 3, *i);
    } else {
      sqlite3_bind_text(upsert_, 2, "float", -1, SQLITE_STATIC);
      sqlite3_bind_double(upsert_, 3, std::get<float>(v));
    }
    rc = sqlite3_step(upsert_);
    sqlite3_reset(upsert_);
    if (rc != SQLITE_DONE) break;
  }
  if (rc == SQLITE_DONE && batch && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
    rc = sqlite3_errcode(db_);
  if (rc != SQLITE_DONE) {
    why = sqlite3_errmsg(db_);
    if (batch && !sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
  }
  pending_.clear();
  return true;
}

// Logged once per run of failures (a game may save every frame); the player is
// told once per session.
void PrefStore::cannotSave(const std::string& why) {
  if (!writeFailing_)
    Log::error("prefs: cannot save to " + path_ + " (" + why + "); changes are kept and saved when it works again");
  writeFailing_ = true;
  if (toldPlayer_) return;
  toldPlayer_ = true;
  Notices::post("Progress cannot be saved right now (" + plainReason(path_, why) +
                "). Your progress so far is kept, and changes are saved as soon as saving works again.");
}

bool PrefStore::keepGoodCopy() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!upsert_ || !pending_.empty()) return false;
  const std::string good = goodCopyOf(path_);
  // Per process: two runs of the game may both be taking a copy.
  const std::string next = good + "-new-" + std::to_string(getpid());
  std::string why;
  if (!copyDatabase(db_, next, why)) {
    Log::warning("prefs: cannot take a last-good copy of " + path_ + " (" + why + ")");
    return false;
  }
  if (std::rename(next.c_str(), good.c_str()) != 0) {
    std::error_code ec;
    fs::remove(next, ec);
    return false;
  }
  syncPath(fs::path(good).parent_path().string());
  return true;
}

const std::string& PrefStore::path() const { return path_; }

size_t PrefStore::size() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return values_.size();
}

std::vector<PrefStore::Entry> PrefStore::entries() const {
  std::vector<Entry> out;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& [key, v] : values_) {
      Entry e{key};
      if (const float* f = std::get_if<float>(&v)) {
        e.isFloat = true;
        e.f = *f;
      } else {
        e.i = std::get<int>(v);
      }
      out.push_back(std::move(e));
    }
  }
  std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
  return out;
}

}  // namespace engine
