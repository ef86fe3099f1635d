#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

// The engine log: every line goes to stdout (unless muted), to the log file when
// one is set, and into an in-memory record that tests and QA scripts read.
// The in-memory record keeps only the latest kKeptLines lines, so a long session
// stays flat; the file keeps everything. Line numbers count every line ever
// written, so a number taken earlier still marks the same place.
class Log {
 public:
  static constexpr size_t kKeptLines = 4096;

  static void info(std::string_view text);
  static void warning(std::string_view text);
  static void error(std::string_view text);
  static void write(LogLevel level, std::string_view text);

  // Copies of the kept lines numbered `from` or later, so a reader never races a
  // line written from another thread.
  static std::vector<LogLine> lines(size_t from = 0);
  // The number the next line will get.
  static size_t lineCount();
  static void clear();
  static void setEcho(bool toStdout);
  static bool setFile(const std::string& path);
  static void closeFile();
  // Kept lines with this text, counted from line number `from`.
  static int count(std::string_view text, size_t from = 0);
};

}  // namespace engine
