#pragma once
#include <string>

namespace motostunt {

// Where the game's scenes, templates and assets are, for a game started from
// `executable`: the checkout beside a build directory, or the data directory of
// an installed prefix (bin/ and share/motostunt/ under one root), so the game
// runs from any working directory and survives a moved checkout. "" when none
// holds a build order, with `tried` listing the places looked at.
std::string findContentDir(const std::string& executable, std::string& tried);

// This process's executable, resolved through /proc; "" when it cannot be read.
std::string currentExecutable();

}  // namespace motostunt
