/*
 * Sends each written line to a bounded in-memory record, the console and an optional file, holding
 * one mutex so that lines from several threads do not mix. Readers name a place by absolute line
 * number, which is turned into a position in the record by subtracting the lines already dropped.
 */
#include "platform/core/log.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <mutex>

namespace engine {
namespace {

struct LogState {
  std::mutex mutex;
  std::deque<LogLine> kept;
  size_t written = 0;  // every line ever written; kept.front() is line written - kept.size()
  bool echo = true;
  FILE* file = nullptr;
};

LogState& state() {
  // Built on first use, so logging also works from another file's static initializers.
  static LogState s;
  return s;
}

const char* prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Warning: return "[warning] ";
    case LogLevel::Error: return "[error] ";
    default: return "";
  }
}

}  // namespace

void Log::info(std::string_view text) { write(LogLevel::Info, text); }
void Log::warning(std::string_view text) { write(LogLevel::Warning, text); }
void Log::error(std::string_view text) { write(LogLevel::Error, text); }

void Log::write(LogLevel level, std::string_view text) {
  LogState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  // Dropping the oldest line before adding keeps the record at 4096 lines or fewer.
  if (s.kept.size() == Log::kKeptLines) s.kept.pop_front();
  s.kept.push_back({level, std::string(text)});
  ++s.written;
  if (s.echo) {
    // The explicit length is needed because a string_view need not end in a null character.
    std::fprintf(level == LogLevel::Info ? stdout : stderr, "%s%.*s\n", prefix(level),
                 static_cast<int>(text.size()), text.data());
  }
  if (s.file) {
    std::fprintf(s.file, "%s%.*s\n", prefix(level), static_cast<int>(text.size()), text.data());
    std::fflush(s.file);
  }
}

namespace {

// Index into `kept` of line number `from` (0 when it is no longer kept).
size_t keptIndex(const LogState& s, size_t from) {
  const size_t first = s.written - s.kept.size();
  return from <= first ? 0 : std::min(from - first, s.kept.size());
}

}  // namespace

std::vector<LogLine> Log::lines(size_t from) {
  LogState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  return std::vector<LogLine>(s.kept.begin() + static_cast<std::ptrdiff_t>(keptIndex(s, from)), s.kept.end());
}

size_t Log::lineCount() {
  std::lock_guard<std::mutex> lock(state().mutex);
  return state().written;
}

void Log::clear() {
  std::lock_guard<std::mutex> lock(state().mutex);
  // The written count stays, so line numbers taken earlier keep their meaning.
  state().kept.clear();
}

void Log::setEcho(bool toStdout) { state().echo = toStdout; }

bool Log::setFile(const std::string& path) {
  closeFile();
  // The former file is already closed here; if opening fails, write() simply skips the file.
  state().file = std::fopen(path.c_str(), "a");
  return state().file != nullptr;
}

void Log::closeFile() {
  if (state().file) std::fclose(state().file);
  state().file = nullptr;
}

int Log::count(std::string_view text, size_t from) {
  LogState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  int n = 0;
  // Counts lines, not occurrences: a line holding the text twice adds one.
  for (size_t i = keptIndex(s, from); i < s.kept.size(); ++i)
    if (s.kept[i].text.find(text) != std::string::npos) ++n;
  return n;
}

}  // namespace engine
