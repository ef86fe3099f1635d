/*
 * Checks the bounded store of log lines and the queue of notices shown one at a time. Both are
 * static and shared by the process, so the tests count from a line number taken beforehand and
 * switch echo back on at the end.
 */
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/core/notices.h"

namespace engine {
namespace {

TEST(Log, KeepsTheLatestLinesAndNumbersEveryOne) {
  Log::setEcho(false);
  const size_t start = Log::lineCount();
  Log::info("first of the test");
  const size_t beforeMarks = Log::lineCount();
  for (size_t i = 0; i < Log::kKeptLines * 3; ++i) Log::info("line " + std::to_string(i));
  Log::warning("last of the test");

  EXPECT_EQ(Log::lineCount(), start + Log::kKeptLines * 3 + 2);
  const auto kept = Log::lines();
  ASSERT_EQ(kept.size(), Log::kKeptLines);
  EXPECT_EQ(kept.back().text, "last of the test");
  EXPECT_EQ(kept.front().text, "line " + std::to_string(Log::kKeptLines * 2 + 1));
  // A number taken before the oldest kept line counts from what is kept.
  EXPECT_EQ(Log::count("first of the test", start), 0);
  EXPECT_EQ(Log::count("line ", beforeMarks), static_cast<int>(Log::kKeptLines) - 1);
  const size_t nearEnd = Log::lineCount() - 2;
  ASSERT_EQ(Log::lines(nearEnd).size(), 2u);
  EXPECT_EQ(Log::lines(nearEnd)[0].text, "line " + std::to_string(Log::kKeptLines * 3 - 1));
  EXPECT_TRUE(Log::lines(Log::lineCount()).empty());
  Log::setEcho(true);
}

TEST(Notices, ShownOneAfterAnotherEachOnce) {
  Log::setEcho(false);
  Notices::clear();
  EXPECT_FALSE(Notices::showing());
  const size_t from = Log::lineCount();
  Notices::post("cannot save");
  Notices::post("cannot save");  // still waiting: not queued twice
  Notices::post("screen failed");
  // Both posts are logged although the second is not queued.
  EXPECT_EQ(Log::count("notice: cannot save", from), 2);
  EXPECT_EQ(Notices::showing(), "cannot save");
  // Asking again does not use up the notice; dismiss moves on.
  EXPECT_EQ(Notices::showing(), "cannot save");
  Notices::dismiss();
  EXPECT_EQ(Notices::showing(), "screen failed");
  Notices::dismiss();
  EXPECT_FALSE(Notices::showing());
  EXPECT_EQ(Notices::posted(), (std::vector<std::string>{"cannot save", "screen failed"}));
  Notices::clear();
  Log::setEcho(true);
}

}  // namespace
}  // namespace engine
