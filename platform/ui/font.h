#pragma once
#include <memory>
#include <string>

#include "platform/core/asset.h"

namespace engine {

// A TrueType face by file; the desktop renderer rasterises it, headless runs only
// keep the description.
class Font : public Asset {
 public:
  static constexpr const char* kAssetType = "Font";
  std::string path;

  // The faces every Debian install of the game has (fonts-dejavu-core), under the
  // asset names "DejaVuSans" and "DejaVuSans-Bold".
  static std::shared_ptr<Font> builtin(bool bold);
  static void addBuiltins(AssetDb& db);
};

}  // namespace engine
