/*
 * Times integer reads and writes on a file-backed preference store. Each benchmark makes its own
 * temporary directory, opens a store there and cycles through 64 keys. Setup comes before the loop
 * over `state`, so opening the store, and filling it for the reads, is not timed.
 */
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/prefs/pref_store.h"

namespace {

class TempDir {
 public:
  TempDir() : path_((std::filesystem::temp_directory_path() / "prefs-bench-XXXXXX").string()) {
    // mkdtemp replaces the XXXXXX in place. An empty path marks a failure, which the destructor
    // and fileStore both test for.
    if (!mkdtemp(path_.data())) path_.clear();
  }
  ~TempDir() {
    if (!path_.empty()) std::filesystem::remove_all(path_);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

std::vector<std::string> benchKeys() {
  std::vector<std::string> keys;
  for (int i = 0; i < 64; ++i) keys.push_back("level" + std::to_string(i) + ".bestTime");
  return keys;
}

// Null, with the benchmark marked skipped, when no file-backed store can be had.
std::unique_ptr<engine::PrefStore> fileStore(benchmark::State& state, const TempDir& dir) {
  engine::Log::setEcho(false);
  if (dir.path().empty()) {
    state.SkipWithError("cannot make a temporary directory");
    return nullptr;
  }
  auto store = engine::PrefStore::open(dir.path());
  if (store->path().empty()) {
    state.SkipWithError("the store fell back to memory");
    return nullptr;
  }
  return store;
}

void BM_Reads100k(benchmark::State& state) {
  // Declared before the store, so the store closes before its directory is removed.
  TempDir dir;
  auto store = fileStore(state, dir);
  if (!store) return;
  const std::vector<std::string> keys = benchKeys();
  for (size_t i = 0; i < keys.size(); ++i) store->setInt(keys[i], static_cast<int>(i));
  for (auto _ : state) {
    long sum = 0;
    for (int i = 0; i < 100000; ++i) sum += store->getInt(keys[i % keys.size()]);
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_Reads100k)->Unit(benchmark::kMillisecond);

void BM_Writes1k(benchmark::State& state) {
  TempDir dir;
  auto store = fileStore(state, dir);
  if (!store) return;
  const std::vector<std::string> keys = benchKeys();
  // Keeps rising across iterations, so a key gets a new value at each write.
  int v = 0;
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) store->setInt(keys[i % keys.size()], ++v);
  }
}
BENCHMARK(BM_Writes1k)->Unit(benchmark::kMillisecond);

}  // namespace
