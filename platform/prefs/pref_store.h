#pragma once
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// Player preferences: int or float values under case-sensitive keys, kept in one
// SQLite file. Every row is loaded at open and reads are served from memory; each
// write is committed before it returns, so a crash right after keeps it.
// A key holds one value of one type: getInt of a float truncates toward zero
// (clamped to the int range), getFloat of an int converts it.
class PrefStore {
 public:
  // `dirOrFile` is a directory (the file is DIR/prefs.sqlite), an existing file, or
  // a path ending in ".sqlite"; "" means defaultDataDir(). A damaged or foreign
  // file is moved aside and a fresh one started; if no file can be used the store
  // lives in memory. Never throws.
  static std::unique_ptr<PrefStore> open(const std::string& dirOrFile);
  static std::unique_ptr<PrefStore> inMemory();
  // $MOTOSTUNT_DATA_DIR, else $XDG_DATA_HOME/motostunt, else ~/.local/share/motostunt.
  static std::string defaultDataDir();

  int getInt(const std::string& key, int def = 0) const;
  float getFloat(const std::string& key, float def = 0) const;
  bool hasKey(const std::string& key) const;
  void setInt(const std::string& key, int v);
  // NaN is refused with a warning: SQLite would store it as NULL.
  void setFloat(const std::string& key, float v);

  const std::string& path() const;  // "" for an in-memory store
  size_t size() const;

  PrefStore(const PrefStore&) = delete;
  PrefStore& operator=(const PrefStore&) = delete;
  ~PrefStore();

 private:
  using Value = std::variant<int, float>;
  enum class Attach { Ok, Damaged, Failed };

  PrefStore() = default;
  Attach attach(const std::string& file, std::string& why);
  void detach();
  void put(const std::string& key, Value v);

  mutable std::mutex mutex_;
  std::unordered_map<std::string, Value> values_;
  std::string path_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  bool writeFailing_ = false;
};

}  // namespace engine
