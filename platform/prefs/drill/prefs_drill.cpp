// The store under fire, for scripts/kill_drill.sh:
//   prefs_drill write DIR   writes forever, printing each write's number once it has returned
//   prefs_drill check DIR N  exits 0 when the store in DIR opens cleanly and holds every write up to N
// Writes cycle through kKeys keys, so a check knows each key's value from the last number alone;
// now and then the last-good copy is refreshed, so kills land inside that as well.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/core/log.h"
#include "platform/core/notices.h"
#include "platform/prefs/pref_store.h"

namespace {

constexpr long kKeys = 200;

std::string key(long n) { return "k" + std::to_string(n % kKeys); }

int write(const std::string& dir) {
  auto store = engine::PrefStore::open(dir);
  const long start = store->getInt("last");
  for (long n = start + 1;; ++n) {
    store->setInt(key(n), static_cast<int>(n));
    store->setInt("last", static_cast<int>(n));
    if (n % 97 == 0) store->keepGoodCopy();
    // The number is out only after the write returned: that is the acknowledgement.
    const std::string line = std::to_string(n) + "\n";
    if (::write(STDOUT_FILENO, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return 1;
  }
}

int fail(const std::string& why) {
  std::fprintf(stderr, "prefs_drill: %s\n", why.c_str());
  return 1;
}

// Each key holds the newest number of its residue up to the store's `last`; the key
// of last + 1 may hold that already, when the kill fell between the two writes.
// (A write may land past the acknowledged one; it is then whole, never half.)
std::string consistent(const engine::PrefStore& store) {
  const long last = store.getInt("last");
  for (long n = last; n > last - kKeys && n > 0; --n) {
    const long value = store.getInt(key(n));
    if (value != n && !(value == last + 1 && n + kKeys == last + 1))
      return key(n) + " is " + std::to_string(value) + ", expected " + std::to_string(n);
  }
  return "";
}

int check(const std::string& dir, long acked) {
  namespace fs = std::filesystem;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().filename().string().find(".corrupt-") != std::string::npos)
      return fail("moved aside as damaged: " + entry.path().string());
  auto store = engine::PrefStore::open(dir);
  if (!engine::Notices::posted().empty()) return fail("the player was told: " + engine::Notices::posted()[0]);
  if (store->getInt("last") < acked)
    return fail("last is " + std::to_string(store->getInt("last")) + ", acknowledged " + std::to_string(acked));
  if (const std::string why = consistent(*store); !why.empty()) return fail(why);

  // The last-good copy, when there is one, must open as a sound store of its own.
  const std::string good = engine::PrefStore::goodCopyOf(store->path());
  if (!fs::exists(good)) return 0;
  const fs::path copyDir = fs::path(dir) / "good-copy-check";
  fs::create_directories(copyDir);
  fs::copy_file(good, copyDir / "prefs.sqlite", fs::copy_options::overwrite_existing);
  auto copy = engine::PrefStore::open(copyDir.string());
  if (!engine::Notices::posted().empty()) return fail("the last-good copy is damaged");
  if (copy->getInt("last") > store->getInt("last")) return fail("the last-good copy is ahead of the store");
  if (const std::string why = consistent(*copy); !why.empty()) return fail("in the last-good copy: " + why);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  engine::Log::setEcho(false);
  const std::string mode = argc > 2 ? argv[1] : "";
  if (mode == "write" && argc == 3) return write(argv[2]);
  if (mode == "check" && argc == 4) return check(argv[2], std::atol(argv[3]));
  std::fprintf(stderr, "usage: prefs_drill write DIR | prefs_drill check DIR N\n");
  return 2;
}
