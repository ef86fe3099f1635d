#pragma once
#include <chrono>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// Player preferences: int or float values under case-sensitive keys, kept in one
// SQLite file. Every row is loaded at open and reads are served from memory; each
// write is committed before it returns, so a crash right after keeps it.
// A key holds one value of one type: getInt of a float truncates toward zero
// (clamped to the int range), getFloat of an int converts it.
//
// Progress is never hidden or dropped quietly: a file that cannot be written (a
// read-only folder, a full disk) is still read, and writes that fail are kept and
// written at the next write or flush(). Beside the file a verified last-good copy
// (FILE.backup) is kept; a damaged file is moved aside and the copy restored. What
// the player must know about this is posted as a notice (platform/core/notices.h).
class PrefStore {
 public:
  // `dirOrFile` is a directory (the file is DIR/prefs.sqlite), an existing file, or
  // a path ending in ".sqlite"; "" means defaultDataDir(). Never throws.
  static std::unique_ptr<PrefStore> open(const std::string& dirOrFile);
  // The file open(dirOrFile) would save to, without opening it.
  static std::string fileFor(const std::string& dirOrFile);
  static std::unique_ptr<PrefStore> inMemory();
  // $MOTOSTUNT_DATA_DIR, else $XDG_DATA_HOME/motostunt, else ~/.local/share/motostunt.
  static std::string defaultDataDir();
  static std::string goodCopyOf(const std::string& file) { return file + ".backup"; }

  int getInt(const std::string& key, int def = 0) const;
  float getFloat(const std::string& key, float def = 0) const;
  bool hasKey(const std::string& key) const;
  void setInt(const std::string& key, int v);
  // NaN is refused with a warning: SQLite would store it as NULL.
  void setFloat(const std::string& key, float v);

  // Every stored key with its value (an int, or a float when `isFloat`), sorted by key.
  struct Entry {
    std::string key;
    bool isFloat = false;
    int i = 0;
    float f = 0;
  };
  std::vector<Entry> entries() const;

  // Writes what earlier writes could not; true when nothing is left unsaved.
  bool flush();
  // Values written in this run that are not in the file yet.
  size_t unsaved() const;
  // Replaces the last-good copy with the file as it is now, verified; false (and
  // the old copy kept) when the store has unsaved values or the copy fails.
  bool keepGoodCopy();

  const std::string& path() const;  // the file saved to; "" for an in-memory store
  size_t size() const;

  PrefStore(const PrefStore&) = delete;
  PrefStore& operator=(const PrefStore&) = delete;
  ~PrefStore();

 private:
  using Value = std::variant<int, float>;
  using Values = std::unordered_map<std::string, Value>;
  enum class Attach { Ok, Damaged, Failed };
  enum class Mode { ReadWrite, ReadOnly, Immutable };

  PrefStore() = default;
  Attach attach(const std::string& file, Mode mode, Values* load, std::string& why);
  void detach();
  bool openReadOnly(const std::string& file, std::string& why);
  bool writePending(bool force);
  bool writeAll(std::string& why);
  void cannotSave(const std::string& why);
  void put(const std::string& key, Value v);

  mutable std::mutex mutex_;
  Values values_;
  std::map<std::string, Value> pending_;  // ordered: written in a stable order
  std::string path_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;  // set exactly when the file is open for writing
  bool writeFailing_ = false;
  bool toldPlayer_ = false;
  std::chrono::steady_clock::time_point lastReopen_{};
};

}  // namespace engine
