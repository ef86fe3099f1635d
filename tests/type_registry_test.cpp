// Every type the game registers goes by a name of its own: a game type named like an
// engine type would otherwise be refused, and its scenes would get the other one.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/reflect.h"

namespace {

TEST(TypeRegistry, NoTwoTypesOfTheGameShareAName) {
  std::string refused;
  for (const std::string& name : engine::Registry::global().refused()) refused += " " + name;
  EXPECT_TRUE(refused.empty()) << "registered twice under one name:" << refused;
  EXPECT_NE(engine::Registry::global().find("gameManager"), nullptr) << "the game's types are linked in";
}

}  // namespace
