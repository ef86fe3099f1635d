#include "platform/core/log.h"

#include <cstdio>
#include <mutex>

namespace engine {
namespace {

struct LogState {
  std::mutex mutex;
  std::vector<LogLine> lines;
  bool echo = true;
  FILE* file = nullptr;
};

LogState& state() {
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
  s.lines.push_back({level, std::string(text)});
  if (s.echo) {
    std::fprintf(level == LogLevel::Info ? stdout : stderr, "%s%.*s\n", prefix(level),
                 static_cast<int>(text.size()), text.data());
  }
  if (s.file) {
    std::fprintf(s.file, "%s%.*s\n", prefix(level), static_cast<int>(text.size()), text.data());
    std::fflush(s.file);
  }
}

std::vector<LogLine> Log::lines() {
  std::lock_guard<std::mutex> lock(state().mutex);
  return state().lines;
}

size_t Log::lineCount() {
  std::lock_guard<std::mutex> lock(state().mutex);
  return state().lines.size();
}

void Log::clear() {
  std::lock_guard<std::mutex> lock(state().mutex);
  state().lines.clear();
}

void Log::setEcho(bool toStdout) { state().echo = toStdout; }

bool Log::setFile(const std::string& path) {
  closeFile();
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
  for (size_t i = from; i < s.lines.size(); ++i)
    if (s.lines[i].text.find(text) != std::string::npos) ++n;
  return n;
}

}  // namespace engine
