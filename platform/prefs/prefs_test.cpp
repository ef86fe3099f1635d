/*
 * Checks that preference calls reach a built-in store without a file until another is chosen, that
 * the two keep separate values, and that the file store's values survive reopening.
 */
#include "platform/prefs/prefs.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

namespace engine {
namespace {

TEST(Prefs, BuiltInStoreAnswersUntilOneIsChosen) {
  PrefStore* builtIn = Prefs::current();
  ASSERT_NE(builtIn, nullptr);
  EXPECT_EQ(builtIn->path(), "");
  Prefs::setInt("facade.laps", 4);
  Prefs::setFloat("facade.volume", 0.5f);
  EXPECT_TRUE(Prefs::hasKey("facade.laps"));
  EXPECT_EQ(Prefs::getInt("facade.laps"), 4);
  EXPECT_EQ(Prefs::getFloat("facade.volume"), 0.5f);
  EXPECT_EQ(Prefs::getInt("facade.absent", -1), -1);

  std::string dir = (std::filesystem::temp_directory_path() / "prefs-facade-XXXXXX").string();
  ASSERT_NE(mkdtemp(dir.data()), nullptr);
  {
    auto store = PrefStore::open(dir);
    Prefs::use(store.get());
    EXPECT_EQ(Prefs::current(), store.get());
    EXPECT_FALSE(Prefs::hasKey("facade.laps"));
    Prefs::setInt("facade.laps", 9);
    Prefs::setFloat("facade.volume", 0.25f);
    EXPECT_EQ(store->getInt("facade.laps"), 9);
    // Prefs was given a raw pointer, so the built-in store must be back in place before `store` is
    // destroyed.
    Prefs::use(nullptr);
  }
  EXPECT_EQ(Prefs::current(), builtIn);
  EXPECT_EQ(Prefs::getInt("facade.laps"), 4);

  // The first store is closed by now, so these values come from disk.
  auto reopened = PrefStore::open(dir);
  EXPECT_EQ(reopened->getInt("facade.laps"), 9);
  EXPECT_EQ(reopened->getFloat("facade.volume"), 0.25f);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace engine
