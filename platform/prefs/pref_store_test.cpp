/*
 * Exercises PrefStore mostly by writing through one store, closing it and checking what a second
 * open of the same path yields. Process deaths and concurrent writers come from fork, a full disk
 * from a substitute SQLite VFS, and damage from editing the file's bytes or running raw SQL
 * between opens. Log lines and notices accumulate, so a test notes Log::lineCount() or calls
 * Notices::clear() just before the step it judges. Forked children report through their exit
 * status or a pipe, because a gtest failure recorded in a child would not reach the parent.
 */
#include "platform/prefs/pref_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <optional>
#include <random>
#include <sstream>
#include <variant>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/notices.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// A missing file reads as an empty string: the failed stream yields no characters and nothing
// throws. The damage test relies on this for a "-wal" that may not exist.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Replaces whatever the file held. The temporary stream is closed at the end of the statement, so
// the bytes can be read back as soon as this returns.
void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Creates the database when the file is missing, which the foreign-schema cases depend on. A
// failed ASSERT returns only from this function, so a caller that must stop has to check
// HasFatalFailure() itself.
void runSql(const std::string& file, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// An error line logged since `from` that contains every one of `parts`.
bool loggedError(size_t from, std::initializer_list<std::string> parts) {
  for (const LogLine& line : Log::lines(from)) {
    if (line.level != LogLevel::Error) continue;
    // The parts must all occur in the same line; parts spread over two error lines do not count.
    bool all = true;
    for (const std::string& p : parts) all = all && line.text.find(p) != std::string::npos;
    if (all) return true;
  }
  return false;
}

size_t errorsSince(size_t from) {
  size_t n = 0;
  for (const LogLine& line : Log::lines(from)) n += line.level == LogLevel::Error;
  return n;
}

// Compares bytes because == holds 0.0f and -0.0f equal, so a lost sign would go unnoticed.
bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The default file system with a switch that makes every write fail as on a full disk.
class FullDisk {
 public:
  // Registers a patched copy of the default VFS as the new default, so a database opened without
  // naming a VFS goes through it. It must therefore exist before the store under test is opened.
  FullDisk() {
    real_ = sqlite3_vfs_find(nullptr);
    vfs_ = *real_;
    vfs_.zName = "full-disk";
    // SQLite allocates szOsFile bytes for each open file. The wrapper's File takes the front and
    // the real VFS's own file object lies directly behind it, so the size is the sum of both.
    vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
    vfs_.pAppData = this;
    vfs_.xOpen = &FullDisk::openFile;
    sqlite3_vfs_register(&vfs_, 1);
    self() = this;
  }
  // A connection keeps using the VFS it was opened with, so stores must be closed before this
  // runs. Tests declare the disk first, and locals are destroyed in reverse order.
  ~FullDisk() {
    sqlite3_vfs_unregister(&vfs_);
    self() = nullptr;
  }
  void setFull(bool full) { full_ = full; }

 private:
  // `base` must stay the first member: SQLite passes a sqlite3_file* to the callbacks, which cast
  // it back to File.
  struct File {
    sqlite3_file base;
    sqlite3_file* real;
  };
  // The I/O callbacks receive only a file and, as plain function pointers, cannot capture an
  // instance; they find the switch through this pointer. Hence one FullDisk at a time.
  static FullDisk*& self() {
    static FullDisk* current = nullptr;
    return current;
  }
  static sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }
  static bool full() { return self() && self()->full_; }

  static int openFile(sqlite3_vfs* vfs, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    auto* me = static_cast<FullDisk*>(vfs->pAppData);
    auto* file = reinterpret_cast<File*>(f);
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    // SQLite calls xClose after a failed open if pMethods is set, so it is cleared before the
    // first return that can fail.
    file->base.pMethods = nullptr;
    // A full disk refuses new files but still opens those that exist, so stored values stay
    // readable.
    if (full() && (flags & SQLITE_OPEN_CREATE) && access(name, F_OK) != 0) return SQLITE_FULL;
    // Passes real_ rather than vfs, whose pAppData now points to this object and would mean
    // nothing to the real VFS.
    const int rc = me->real_->xOpen(me->real_, name, file->real, flags, outFlags);
    if (rc != SQLITE_OK) return rc;
    // One table serves all open files. Each callback forwards through the method table of the file
    // it is given, so refilling this one at a later open does not redirect files already open.
    me->methods_ = *file->real->pMethods;
    me->methods_.iVersion = 2;  // no memory-mapped reads: every write goes through xWrite
    me->methods_.xClose = [](sqlite3_file* x) { return real(x)->pMethods->xClose(real(x)); };
    me->methods_.xRead = [](sqlite3_file* x, void* b, int n, sqlite3_int64 o) {
      return real(x)->pMethods->xRead(real(x), b, n, o);
    };
    // Only writes consult the switch. The error is returned before a byte reaches the real file,
    // while reads, locks and syncs go on working.
    me->methods_.xWrite = [](sqlite3_file* x, const void* b, int n, sqlite3_int64 o) {
      return full() ? SQLITE_FULL : real(x)->pMethods->xWrite(real(x), b, n, o);
    };
    me->methods_.xTruncate = [](sqlite3_file* x, sqlite3_int64 n) { return real(x)->pMethods->xTruncate(real(x), n); };
    me->methods_.xSync = [](sqlite3_file* x, int fl) { return real(x)->pMethods->xSync(real(x), fl); };
    me->methods_.xFileSize = [](sqlite3_file* x, sqlite3_int64* n) { return real(x)->pMethods->xFileSize(real(x), n); };
    me->methods_.xLock = [](sqlite3_file* x, int l) { return real(x)->pMethods->xLock(real(x), l); };
    me->methods_.xUnlock = [](sqlite3_file* x, int l) { return real(x)->pMethods->xUnlock(real(x), l); };
    me->methods_.xCheckReservedLock = [](sqlite3_file* x, int* r) {
      return real(x)->pMethods->xCheckReservedLock(real(x), r);
    };
    me->methods_.xFileControl = [](sqlite3_file* x, int op, void* a) {
      return real(x)->pMethods->xFileControl(real(x), op, a);
    };
    me->methods_.xSectorSize = [](sqlite3_file* x) { return real(x)->pMethods->xSectorSize(real(x)); };
    me->methods_.xDeviceCharacteristics = [](sqlite3_file* x) {
      return real(x)->pMethods->xDeviceCharacteristics(real(x));
    };
    me->methods_.xShmMap = [](sqlite3_file* x, int pg, int sz, int extend, void volatile** p) {
      return real(x)->pMethods->xShmMap(real(x), pg, sz, extend, p);
    };
    me->methods_.xShmLock = [](sqlite3_file* x, int o, int n, int fl) {
      return real(x)->pMethods->xShmLock(real(x), o, n, fl);
    };
    me->methods_.xShmBarrier = [](sqlite3_file* x) { real(x)->pMethods->xShmBarrier(real(x)); };
    me->methods_.xShmUnmap = [](sqlite3_file* x, int del) { return real(x)->pMethods->xShmUnmap(real(x), del); };
    file->base.pMethods = &me->methods_;
    return SQLITE_OK;
  }

  // The default VFS from before registration, owned by SQLite.
  sqlite3_vfs* real_ = nullptr;
  sqlite3_vfs vfs_{};
  sqlite3_io_methods methods_{};
  bool full_ = false;
};

class PrefStoreTest : public ::testing::Test {
 protected:
  // mkdtemp replaces the XXXXXX in place, so the pattern must be a writable buffer and afterwards
  // holds the real name. file_ is the path that open(dir_) resolves to.
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "prefs-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    file_ = dir_ + "/prefs.sqlite";
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Moved-aside store files, without the journal files moved along with them.
  std::vector<std::string> movedAside() const {
    std::vector<std::string> found;
    for (const auto& e : fs::directory_iterator(dir_)) {
      const std::string name = e.path().filename().string();
      // The last character tells the two apart: "prefs.sqlite.corrupt-1" ends in a digit and
      // counts, "prefs.sqlite.corrupt-1-wal" does not.
      if (name.find(".corrupt-") != std::string::npos && name.back() >= '0' && name.back() <= '9')
        found.push_back(e.path().string());
    }
    return found;
  }

  std::string dir_;
  std::string file_;
};

TEST_F(PrefStoreTest, ValuesAndTypesSurviveReopen) {
  using Value = std::variant<int, float>;
  // Later entries overwrite earlier ones, also across types.
  const std::vector<std::pair<std::string, Value>> writes = {
      {"best", 10},        {"best", 1234},      {"Best", -5},           {"min", INT_MIN},
      {"max", INT_MAX},    {"volume", 0.75f},   {"tiny", 1e-40f},       {"negZero", -0.0f},
      {"inf", INFINITY},   {"switch", 2.5f},    {"switch", 7},          {"toFloat", 3},
      {"toFloat", -1.25f},
  };
  // Thirteen writes leave ten keys. "switch" ends as an int and "toFloat" as a float, so the type
  // must follow the last write. 1e-40f is subnormal and -0.0f has only its sign to lose, so both
  // show a value altered on the way to the file and back.
  const std::vector<std::pair<std::string, Value>> expected = {
      {"best", 1234},     {"Best", -5},      {"min", INT_MIN},   {"max", INT_MAX},  {"volume", 0.75f},
      {"tiny", 1e-40f},   {"negZero", -0.0f}, {"inf", INFINITY}, {"switch", 7},     {"toFloat", -1.25f},
  };
  // Runs once on the store that wrote the values and once after reopening, so memory and file are
  // held to the same list. The fallback 99 is not among the expected values, so a missing key
  // cannot pass.
  const auto check = [&](const PrefStore& s) {
    EXPECT_EQ(s.size(), expected.size());
    EXPECT_FALSE(s.hasKey("BEST"));
    EXPECT_EQ(s.getInt("absent"), 0);
    EXPECT_EQ(s.getInt("absent", 9), 9);
    EXPECT_EQ(s.getFloat("absent", 0.5f), 0.5f);
    for (const auto& [key, v] : expected) {
      SCOPED_TRACE(key);
      EXPECT_TRUE(s.hasKey(key));
      if (const int* i = std::get_if<int>(&v))
        EXPECT_EQ(s.getInt(key, 99), *i);
      else
        EXPECT_TRUE(sameBits(s.getFloat(key, 99), std::get<float>(v))) << s.getFloat(key);
    }
  };
  {
    // The inner scope closes this store before the file is opened again.
    auto s = PrefStore::open(dir_);
    EXPECT_EQ(s->path(), file_);
    EXPECT_EQ(s->size(), 0u);
    for (const auto& [key, v] : writes) {
      if (const int* i = std::get_if<int>(&v))
        s->setInt(key, *i);
      else
        s->setFloat(key, std::get<float>(v));
    }
    check(*s);
  }
  auto reopened = PrefStore::open(dir_);
  check(*reopened);
  EXPECT_TRUE(movedAside().empty());
}

TEST_F(PrefStoreTest, ReadingTheOtherTypeConverts) {
  // 2.9 and -2.9 both lose their fraction toward zero, where rounding down would give -3. 3e9 lies
  // above INT_MAX (about 2.147e9), so it and the infinities must stop at the limits of int.
  const struct {
    float stored;
    int asInt;
  } floats[] = {{2.9f, 2}, {-2.9f, -2}, {3e9f, INT_MAX}, {-3e9f, INT_MIN}, {INFINITY, INT_MAX}, {-INFINITY, INT_MIN}};
  auto s = PrefStore::inMemory();
  for (const auto& c : floats) {
    s->setFloat("f", c.stored);
    EXPECT_EQ(s->getInt("f"), c.asInt) << c.stored;
  }
  // 16777217 is 2^24 + 1, the first positive integer a float cannot hold; it rounds to 16777216.
  s->setInt("i", 16777217);
  EXPECT_EQ(s->getFloat("i"), 16777216.0f);
  s->setInt("i", -3);
  EXPECT_EQ(s->getFloat("i"), -3.0f);
}

TEST_F(PrefStoreTest, NanIsRefusedAndTheOldValueKept) {
  {
    auto s = PrefStore::open(dir_);
    s->setFloat("speed", 1.5f);
    const size_t from = Log::lineCount();
    s->setFloat("speed", NAN);
    // This key has no earlier value, so the refusal must also not create it. With the write above
    // that makes two warnings.
    s->setFloat("other", NAN);
    EXPECT_EQ(s->getFloat("speed"), 1.5f);
    EXPECT_FALSE(s->hasKey("other"));
    EXPECT_EQ(Log::count("NaN", from), 2);
  }
  EXPECT_EQ(PrefStore::open(dir_)->getFloat("speed"), 1.5f);
}

TEST_F(PrefStoreTest, KeysAreStoredVerbatim) {
  // The explicit length 10 keeps the zero byte and the six letters after it; taken as a C string,
  // the key would shrink to "nul". Each key stores its index plus 100, so two keys that were
  // merged or swapped would show.
  const std::vector<std::string> keys = {
      "a'b",          "\"quoted\"",       "x; DROP TABLE prefs; --", "Robert'); DELETE FROM prefs;--",
      "?1",           "",                 "tab\tand\nnewline",        std::string("nul\0inside", 10),
      "ünïcødé 🏍",   "Case",             "case",                     std::string(2000, 'k'),
  };
  {
    auto s = PrefStore::open(dir_);
    for (size_t i = 0; i < keys.size(); ++i) s->setInt(keys[i], static_cast<int>(i) + 100);
  }
  auto s = PrefStore::open(dir_);
  EXPECT_EQ(s->size(), keys.size());
  for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(s->getInt(keys[i], -1), static_cast<int>(i) + 100) << i;
}

TEST_F(PrefStoreTest, WriteSurvivesSigkillRightAfterItReturns) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto s = PrefStore::open(dir_);
    s->setInt("coins", 42);
    s->setFloat("volume", 0.25f);
    // SIGKILL cannot be caught, so the store's destructor does not run and nothing is flushed at
    // exit. What the parent finds was put there by the two setters themselves.
    kill(getpid(), SIGKILL);
    _exit(1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

  const size_t from = Log::lineCount();
  auto s = PrefStore::open(dir_);
  EXPECT_EQ(s->getInt("coins"), 42);
  EXPECT_EQ(s->getFloat("volume"), 0.25f);
  // What a killed process leaves behind must be recovered as normal, not reported as damage.
  EXPECT_EQ(errorsSince(from), 0u);
}

TEST_F(PrefStoreTest, KillDuringAStreamOfWritesKeepsEveryAcknowledgedOne) {
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Without its own copy of the read end, the child's write fails once the parent is gone,
    // instead of blocking forever on a full pipe.
    close(pipeFds[0]);
    auto s = PrefStore::open(dir_);
    for (int i = 1;; ++i) {
      // The number goes into the pipe only after both writes have returned, so every number the
      // parent reads stands for values that must be on disk.
      s->setInt("k" + std::to_string(i), i);
      s->setInt("last", i);
      if (write(pipeFds[1], &i, sizeof i) != sizeof i) _exit(1);
    }
  }
  // While the parent held a write end, the draining loop below would never see the end of the
  // pipe.
  close(pipeFds[1]);
  int acked = 0;
  for (int n; acked < 300 && read(pipeFds[0], &n, sizeof n) == sizeof n;) acked = n;
  kill(child, SIGKILL);
  // Numbers sent before the kill are still in the pipe and count as acknowledged. If 301 and 302
  // were waiting when the child died, acked ends at 302.
  for (int n; read(pipeFds[0], &n, sizeof n) == sizeof n;) acked = n;
  close(pipeFds[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_GE(acked, 300);

  const size_t from = Log::lineCount();
  auto s = PrefStore::open(dir_);
  EXPECT_EQ(errorsSince(from), 0u);
  EXPECT_TRUE(movedAside().empty());
  // The child may have stored a further value and died before reporting it, so "last" can be ahead
  // of acked but not behind.
  EXPECT_GE(s->getInt("last"), acked);
  for (int i = 1; i <= acked; ++i) ASSERT_EQ(s->getInt("k" + std::to_string(i)), i) << i;
}

TEST_F(PrefStoreTest, TwoProcessesWritingAtOnceLeaveACompleteStore) {
  constexpr int kWrites = 300;
  int gate[2];
  ASSERT_EQ(pipe(gate), 0);
  pid_t children[2];
  for (int c = 0; c < 2; ++c) {
    children[c] = fork();
    ASSERT_GE(children[c], 0);
    if (children[c] == 0) {
      // Both children inherit a write end. The read below sees end of file only when these copies
      // and the parent's are closed, which lets the two start writing at nearly the same moment.
      close(gate[1]);
      char byte;
      if (read(gate[0], &byte, 1) != 0) _exit(2);  // returns once the parent closes the gate
      const size_t from = Log::lineCount();
      auto s = PrefStore::open(dir_);
      const std::string prefix = c == 0 ? "a" : "b";
      for (int i = 0; i < kWrites; ++i) {
        s->setInt(prefix + std::to_string(i), i);
        s->setFloat(prefix + "f", static_cast<float>(i));
      }
      // _exit skips the store's destructor, so the file must be complete through the individual
      // writes alone. Status 1 means a missing path or a logged error, 2 a gate that did not work.
      _exit(s->path().empty() || errorsSince(from) != 0 ? 1 : 0);
    }
  }
  close(gate[0]);
  close(gate[1]);
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }

  auto s = PrefStore::open(dir_);
  EXPECT_TRUE(movedAside().empty());
  // Each child adds 300 numbered keys and one float key, 602 in total; a smaller size means one
  // process overwrote the other's rows.
  EXPECT_EQ(s->size(), 2u * kWrites + 2);
  for (const char* prefix : {"a", "b"}) {
    for (int i = 0; i < kWrites; ++i) ASSERT_EQ(s->getInt(prefix + std::to_string(i), -1), i) << prefix << i;
    EXPECT_EQ(s->getFloat(std::string(prefix) + "f"), kWrites - 1.0f);
  }
}

TEST_F(PrefStoreTest, DamagedOrForeignFileIsMovedAsideAndAFreshStoreUsed) {
  // Grows the file if the range passes its end but does not shorten it. The fixed seed makes the
  // same bytes on each run.
  const auto scramble = [](const std::string& file, size_t offset, size_t length, unsigned seed = 7) {
    std::string bytes = readFile(file);
    bytes.resize(std::max(bytes.size(), offset + length));
    std::mt19937 rng(seed);
    for (size_t i = offset; i < offset + length; ++i) bytes[i] = static_cast<char>(rng());
    writeFile(file, bytes);
  };
  // 3000 rows make the file span many pages, so there are pages beyond the first to damage. The
  // store is closed on return, before the caller edits the file.
  const auto filledStore = [](const std::string& file) {
    auto s = PrefStore::open(file);
    for (int i = 0; i < 3000; ++i) s->setInt("key number " + std::to_string(i), i);
  };
  const struct {
    const char* name;
    std::function<void(const std::string&)> make;
  } cases[] = {
      {"random bytes", [&](const std::string& f) { scramble(f, 0, 4096); }},
      {"foreign schema",
       [](const std::string& f) { runSql(f, "CREATE TABLE scores(name TEXT, points INT); INSERT INTO scores VALUES('x', 1)"); }},
      {"prefs table of another layout",
       [](const std::string& f) { runSql(f, "CREATE TABLE prefs(k TEXT, v INT); INSERT INTO prefs VALUES('best', 5)"); }},
      {"our layout in another program's file",
       [](const std::string& f) {
         runSql(f, "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value NOT NULL);"
                   "INSERT INTO prefs VALUES('best', 'int', 5)");
       }},
      {"damaged b-tree page",
       [&](const std::string& f) {
         filledStore(f);
         // Skips two pages of 4096 bytes, leaving the database header intact, so the damage lies
         // in the tree and not in the file's identity.
         scramble(f, 2 * 4096, 4096);
       }},
      // Reads never visit the free list; only quick_check sees this.
      {"wrong free-page count",
       [&](const std::string& f) {
         filledStore(f);
         std::string bytes = readFile(f);
         // The SQLite header keeps the number of free pages big-endian in bytes 36 to 39. Setting
         // the lowest byte claims five free pages that do not match the free list.
         bytes[39] = 5;
         writeFile(f, bytes);
       }},
      // The WAL beside the file belongs to it and must survive with it.
      {"random bytes with a WAL",
       [&](const std::string& f) {
         scramble(f, 0, 4096, 1);
         scramble(f + "-wal", 0, 8192, 2);
       }},
  };

  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_);
    fs::create_directory(dir_);
    c.make(file_);
    ASSERT_FALSE(HasFatalFailure());
    const std::string original = readFile(file_);
    const bool hadWal = fs::exists(file_ + "-wal");
    const std::string originalWal = readFile(file_ + "-wal");
    // An earlier moved-aside file must not be replaced.
    writeFile(file_ + ".corrupt-1", "older");

    // Without a last-good copy: a fresh start, and the player is told so.
    fs::remove(PrefStore::goodCopyOf(file_));
    Notices::clear();
    const size_t from = Log::lineCount();
    // Number 1 is taken by the file written above, so the damaged store must get the next one.
    const std::string aside = file_ + ".corrupt-2";
    {
      auto s = PrefStore::open(dir_);
      EXPECT_EQ(s->path(), file_);
      EXPECT_EQ(s->size(), 0u);
      EXPECT_TRUE(loggedError(from, {file_, aside}));
      // ASSERT, since the next line indexes the first notice.
      ASSERT_EQ(Notices::posted().size(), 1u);
      EXPECT_NE(Notices::posted()[0].find("a new game starts"), std::string::npos);
      s->setInt("best", 77);
    }
    // Comparing inside EXPECT_TRUE keeps a failure from printing kilobytes of binary data.
    EXPECT_TRUE(readFile(aside) == original);
    if (hadWal) {
      EXPECT_TRUE(readFile(aside + "-wal") == originalWal);
    }
    EXPECT_TRUE(readFile(file_ + ".corrupt-1") == "older");
    const size_t reopenFrom = Log::lineCount();
    auto s = PrefStore::open(dir_);
    EXPECT_EQ(s->getInt("best"), 77);
    EXPECT_EQ(s->size(), 1u);
    EXPECT_EQ(errorsSince(reopenFrom), 0u);
    // The planted "older" file and the one just moved. A third would mean the fresh store had
    // itself been judged damaged on reopening.
    EXPECT_EQ(movedAside().size(), 2u);
  }
}

TEST_F(PrefStoreTest, WritesOnAFullDiskAreKeptAndSavedWhenThereIsRoom) {
  FullDisk disk;
  {
    auto s = PrefStore::open(dir_);
    // Saved while there is room, so the file already exists when the disk fills up.
    s->setInt("Cash", 100);
    disk.setFull(true);
    Notices::clear();
    const size_t from = Log::lineCount();
    for (int i = 1; i <= 50; ++i) s->setInt("Cash", 100 + i);  // a save every frame
    s->setFloat("G_Music", 0.5f);
    EXPECT_EQ(s->getInt("Cash"), 150);
    // Kept values are held per key: fifty writes to "Cash" leave one pending value, 150, and
    // "G_Music" is the second.
    EXPECT_EQ(s->unsaved(), 2u);
    EXPECT_FALSE(s->flush());
    // 51 failed writes and a failed flush must give one error line and one notice, or a game that
    // saves every frame would flood both.
    EXPECT_EQ(errorsSince(from), 1u);
    ASSERT_EQ(Notices::posted().size(), 1u);
    EXPECT_NE(Notices::posted()[0].find("the disk is full"), std::string::npos) << Notices::posted()[0];

    disk.setFull(false);
    // Writing a third key is enough: the first write that succeeds takes the two kept values with
    // it.
    s->setInt("levels_0_1", 1);
    EXPECT_EQ(s->unsaved(), 0u);
    EXPECT_EQ(Log::count("every kept change is saved", from), 1);
  }
  auto s = PrefStore::open(dir_);
  EXPECT_EQ(s->getInt("Cash"), 150);
  EXPECT_EQ(s->getFloat("G_Music"), 0.5f);
  EXPECT_EQ(s->getInt("levels_0_1"), 1);
}

TEST_F(PrefStoreTest, AFullDiskAtLaunchStartsInMemoryAndSavesLater) {
  FullDisk disk;
  // No file exists yet, so the VFS refuses to create the database and the store begins without
  // one.
  disk.setFull(true);
  Notices::clear();
  auto s = PrefStore::open(dir_);
  s->setInt("FirstTime", 1);
  EXPECT_FALSE(s->flush());
  EXPECT_EQ(Notices::posted().size(), 1u);
  disk.setFull(false);
  // The flush must open and create the file itself, since the open at launch could not.
  EXPECT_TRUE(s->flush());
  // Closes the store first, so the next line reads the value from the file and not from this
  // instance.
  s.reset();
  EXPECT_EQ(PrefStore::open(dir_)->getInt("FirstTime"), 1);
}

TEST_F(PrefStoreTest, InvalidRowsAreSkippedNotFatal) {
  // The temporary store is closed at the end of this statement, before other SQL touches the file.
  PrefStore::open(dir_)->setInt("good", 1);
  // Four rows are unusable: text under "int", 10000000000 beyond the int range, the unknown kind
  // "bool", and 1e300 beyond the float range. The integer 2 under "float" converts exactly and is
  // accepted, so two keys load and four are skipped.
  runSql(file_,
         "INSERT INTO prefs VALUES('text', 'int', 'abc'), ('huge', 'int', 10000000000),"
         " ('bool', 'bool', 1), ('farFloat', 'float', 1e300), ('intAsReal', 'float', 2)");
  const size_t from = Log::lineCount();
  auto s = PrefStore::open(dir_);
  EXPECT_EQ(s->getInt("good"), 1);
  EXPECT_EQ(s->getFloat("intAsReal"), 2.0f);
  EXPECT_EQ(s->size(), 2u);
  EXPECT_EQ(errorsSince(from), 0u);
  EXPECT_EQ(Log::count("skipped key", from), 4);
  EXPECT_TRUE(movedAside().empty());
}

TEST_F(PrefStoreTest, UnusableLocationKeepsValuesInMemoryAndSaysSo) {
  writeFile(dir_ + "/plain-file", "x");
  fs::create_directory(file_ + ".d");
  const struct {
    const char* name;
    std::string location;
    std::string file;
  } cases[] = {
      {"directory below a regular file", dir_ + "/plain-file/sub", dir_ + "/plain-file/sub/prefs.sqlite"},
      {"store file is a directory", file_ + ".d", file_ + ".d/prefs.sqlite"},
  };
  // Puts a directory where the second case expects its store file, so the path exists but cannot
  // be opened as a database.
  fs::create_directory(file_ + ".d/prefs.sqlite");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Notices::clear();
    const size_t from = Log::lineCount();
    auto s = PrefStore::open(c.location);
    EXPECT_EQ(s->path(), c.file);
    EXPECT_TRUE(loggedError(from, {c.file}));
    s->setInt("still", 3);
    s->setInt("more", 4);
    EXPECT_EQ(s->getInt("still"), 3);
    EXPECT_EQ(s->unsaved(), 2u);
    EXPECT_FALSE(s->flush());
    EXPECT_EQ(Notices::posted().size(), 1u);
    const size_t exitFrom = Log::lineCount();
    // Destroying a store with unsaved values is the last chance to report them, so the destructor
    // must log how many are lost.
    s.reset();
    EXPECT_TRUE(loggedError(exitFrom, {"2 changed values could not be saved"}));
  }
  EXPECT_TRUE(fs::is_directory(file_ + ".d/prefs.sqlite"));
  // The blocking directory must be the only entry: no journal, copy or moved-aside file beside it.
  // movedAside() looks only in dir_ and would miss these.
  EXPECT_EQ(std::distance(fs::directory_iterator(file_ + ".d"), fs::directory_iterator()), 1);
  EXPECT_TRUE(movedAside().empty());
}

TEST_F(PrefStoreTest, AFileThatIsNotOursIsNeverRenamedOrWritten) {
  const std::string notes = dir_ + "/notes.txt";
  writeFile(notes, "my shopping list\n");
  Notices::clear();
  {
    // An existing file is taken as the store file whatever its extension. Unlike garbage found at
    // prefs.sqlite, this one must stay where it is, with the values held in memory.
    auto s = PrefStore::open(notes);
    s->setInt("Cash", 5);
    EXPECT_EQ(s->getInt("Cash"), 5);
    EXPECT_EQ(Notices::posted().size(), 1u);
  }
  EXPECT_EQ(readFile(notes), "my shopping list\n");
  // A count of one proves that no WAL, backup or renamed file appeared next to the notes.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(PrefStoreTest, DamagedStoreIsRestoredFromTheLastGoodCopy) {
  {
    auto s = PrefStore::open(dir_);
    s->setInt("Cash", 900);
    s->setInt("levels_0_3", 1);
    EXPECT_TRUE(s->keepGoodCopy());
    // 1000 reaches only the main file while the copy still holds 900, so the value read after the
    // damage shows which of the two was used.
    s->setInt("Cash", 1000);  // after the copy: one generation lost at most
  }
  std::string bytes = readFile(file_);
  // Overwrites the 100-byte SQLite header, so the file is no longer recognised as a database
  // although the rows behind it are untouched.
  for (size_t i = 0; i < 100; ++i) bytes[i] = static_cast<char>(i * 37);
  writeFile(file_, bytes);
  // Removing a missing file is not an error here, so this works whether or not closing left a WAL.
  fs::remove(file_ + "-wal");

  Notices::clear();
  {
    auto s = PrefStore::open(dir_);
    EXPECT_EQ(s->getInt("Cash"), 900);
    EXPECT_EQ(s->getInt("levels_0_3"), 1);
    ASSERT_EQ(Notices::posted().size(), 1u);
    EXPECT_NE(Notices::posted()[0].find("restored from the copy kept at"), std::string::npos) << Notices::posted()[0];
    EXPECT_NE(Notices::posted()[0].find("prefs.sqlite.corrupt-1"), std::string::npos);
    // The restored store must also accept writes and keep them over the next open, not just show
    // the old values.
    s->setInt("Cash", 950);
  }
  EXPECT_TRUE(readFile(file_ + ".corrupt-1") == bytes);
  EXPECT_EQ(PrefStore::open(dir_)->getInt("Cash"), 950);

  // The copy damaged as well: it is moved aside too, and the game starts fresh.
  writeFile(file_, "garbage");
  writeFile(PrefStore::goodCopyOf(file_), "more garbage");
  fs::remove(file_ + "-wal");
  Notices::clear();
  auto s = PrefStore::open(dir_);
  EXPECT_EQ(s->size(), 0u);
  ASSERT_EQ(Notices::posted().size(), 1u);
  EXPECT_NE(Notices::posted()[0].find("a new game starts"), std::string::npos);
  // The copy's moved-aside files are numbered on their own: this is number 1 although the store
  // file's number 1 was used in the first half.
  EXPECT_EQ(readFile(PrefStore::goodCopyOf(file_) + ".corrupt-1"), "more garbage");
}

// A folder the game may not write to: as another user when the tests run as root.
TEST_F(PrefStoreTest, ReadOnlyFolderStillShowsTheStoredProgress) {
  const struct {
    const char* name;
    bool killed;  // the last run was killed, leaving its WAL and index file
  } cases[] = {{"closed cleanly", false}, {"killed, WAL left", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_);
    fs::create_directory(dir_);
    const pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
      auto s = PrefStore::open(dir_);
      s->setInt("Cash", 500);
      s->setInt("levels_0_2", 1);
      if (c.killed) kill(getpid(), SIGKILL);
      // _exit runs no destructors, so the clean case has to close the store explicitly; that close
      // removes the WAL, as the parent checks below.
      s.reset();
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(writer, &status, 0), writer);
    EXPECT_EQ(fs::exists(file_ + "-wal"), c.killed);
    // Files become readable to other users, and the folder then loses write permission, so the
    // reader can open the store but create nothing beside it.
    for (const auto& e : fs::directory_iterator(dir_)) fs::permissions(e.path(), fs::perms(0644));
    fs::permissions(dir_, fs::perms(0555));

    const pid_t reader = fork();
    ASSERT_GE(reader, 0);
    if (reader == 0) {
      // Root ignores permission bits, so the child gives it up first. This has to happen in a
      // child because the process could not get root back; 99 tells the parent to skip.
      if (geteuid() == 0 && setuid(65534) != 0) _exit(99);
      // Each check exits with its own number, which the parent prints to show what failed.
      const auto need = [](bool ok, int code) {
        if (!ok) _exit(code);
      };
      Notices::clear();
      auto s = PrefStore::open(dir_);
      need(s->getInt("Cash") == 500 && s->getInt("levels_0_2") == 1, 1);
      need(Notices::posted().size() == 1 && Notices::posted()[0].find("cannot be saved") != std::string::npos, 2);
      s->setInt("Cash", 600);
      s->setInt("Cash", 700);
      // Both writes hit the same key, so one value is unsaved, and the latest one is what reads
      // return.
      need(s->getInt("Cash") == 700 && s->unsaved() == 1 && !s->flush(), 3);
      need(Notices::posted().size() == 1, 4);
      _exit(0);
    }
    ASSERT_EQ(waitpid(reader, &status, 0), reader);
    // Restored before the skip below can leave the test; otherwise TearDown could not delete the
    // files, nor could the last open write.
    fs::permissions(dir_, fs::perms(0700));
    if (WIFEXITED(status) && WEXITSTATUS(status) == 99) GTEST_SKIP() << "cannot drop root";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "failed check " << WEXITSTATUS(status);
    EXPECT_TRUE(movedAside().empty());
    // Still the writer's 500: the reader's 600 and 700 lived only in its memory.
    EXPECT_EQ(PrefStore::open(dir_)->getInt("Cash"), 500);
  }
}

TEST_F(PrefStoreTest, OpenTakesADirectoryOrAFile) {
  const struct {
    std::string given;
    std::string file;
  } cases[] = {
      {dir_ + "/new/data", dir_ + "/new/data/prefs.sqlite"},
      {dir_ + "/other/custom.sqlite", dir_ + "/other/custom.sqlite"},
      {dir_ + "/new/data/prefs.sqlite", dir_ + "/new/data/prefs.sqlite"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    auto s = PrefStore::open(c.given);
    EXPECT_EQ(s->path(), c.file);
    // Uses the given path as the key, so the first and last cases add two different keys to their
    // shared file, which the final size of 2 confirms.
    s->setInt(c.given, 1);
    EXPECT_TRUE(fs::is_regular_file(c.file));
  }
  // The first and last case are the same file.
  EXPECT_EQ(PrefStore::open(dir_ + "/new/data")->size(), 2u);
}

TEST(PrefStoreDefaultDir, FollowsTheEnvironment) {
  const char* names[] = {"MOTOSTUNT_DATA_DIR", "XDG_DATA_HOME", "HOME"};
  // An optional keeps "unset" apart from "set but empty", so the restore at the end can bring back
  // either.
  std::optional<std::string> saved[3];
  for (int i = 0; i < 3; ++i)
    if (const char* v = std::getenv(names[i])) saved[i] = v;

  using Env = std::optional<std::string>;
  const struct {
    Env data, xdg, home;
    std::string dir;
  } cases[] = {
      {"/m/data", "/x", "/h", "/m/data"},
      {"", "/x", "/h", "/x/motostunt"},
      {std::nullopt, "/x/", "/h", "/x/motostunt"},
      {std::nullopt, "relative", "/h", "/h/.local/share/motostunt"},
      {std::nullopt, std::nullopt, "/h", "/h/.local/share/motostunt"},
  };
  for (const auto& c : cases) {
    const Env values[] = {c.data, c.xdg, c.home};
    for (int i = 0; i < 3; ++i) {
      if (values[i])
        setenv(names[i], values[i]->c_str(), 1);
      else
        unsetenv(names[i]);
    }
    EXPECT_EQ(PrefStore::defaultDataDir(), c.dir);
  }
  // Reached even after a mismatch, because the loop above uses EXPECT and does not return early;
  // later tests see the original environment.
  for (int i = 0; i < 3; ++i) {
    if (saved[i])
      setenv(names[i], saved[i]->c_str(), 1);
    else
      unsetenv(names[i]);
  }
}

}  // namespace
}  // namespace engine
