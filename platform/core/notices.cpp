/*
 * Keeps a process-wide queue of messages for the player and decides which one is on screen. There
 * is no timer: a caller polls showing(), which starts the front message's clock and retires it
 * once its time is up. Each public function holds the board's mutex while it touches the queue.
 */
#include "platform/core/notices.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <mutex>

#include "platform/core/log.h"

namespace engine {
namespace {

using Clock = std::chrono::steady_clock;
constexpr size_t kMaxWaiting = 16;

struct Board {
  std::mutex mutex;
  std::deque<std::string> waiting;  // front is on screen once shownSince is set
  std::optional<Clock::time_point> shownSince;
  std::vector<std::string> posted;
};

Board& board() {
  static Board b;
  return b;
}

// Popping and clearing the time go together, or the following message would inherit the old start
// and expire early. The queue must not be empty.
void next(Board& b) {
  b.waiting.pop_front();
  b.shownSince.reset();
}

}  // namespace

void Notices::post(const std::string& text) {
  Log::info("notice: " + text);
  Board& b = board();
  std::lock_guard<std::mutex> lock(b.mutex);
  // A failure that repeats (a scene asked for again and again) is shown once at a time.
  if (std::find(b.waiting.begin(), b.waiting.end(), text) != b.waiting.end()) return;
  // A full queue drops the new text, which then reaches the log but not posted().
  if (b.waiting.size() == kMaxWaiting) return;
  b.waiting.push_back(text);
  if (b.posted.size() < kMaxWaiting * 4) b.posted.push_back(text);
}

std::optional<std::string> Notices::showing() {
  Board& b = board();
  std::lock_guard<std::mutex> lock(b.mutex);
  const Clock::time_point now = Clock::now();
  // shownSince is set only while a message waits, so there is one to pop. Polled at 0 s and next
  // at 20 s, one message is retired and its successor starts at 20 s.
  if (b.shownSince && now - *b.shownSince >= std::chrono::duration<double>(kShownSeconds)) next(b);
  if (b.waiting.empty()) return std::nullopt;
  if (!b.shownSince) b.shownSince = now;
  return b.waiting.front();
}

void Notices::dismiss() {
  Board& b = board();
  std::lock_guard<std::mutex> lock(b.mutex);
  if (!b.waiting.empty()) next(b);
}

std::vector<std::string> Notices::posted() {
  Board& b = board();
  std::lock_guard<std::mutex> lock(b.mutex);
  return b.posted;
}

void Notices::clear() {
  Board& b = board();
  std::lock_guard<std::mutex> lock(b.mutex);
  b.waiting.clear();
  b.shownSince.reset();
  b.posted.clear();
}

}  // namespace engine
