/*
 * Holds the global asset catalogue and a name-only search that returns the first match.
 */
#include "platform/core/asset.h"

namespace engine {

AssetDb& AssetDb::global() {
  static AssetDb db;
  return db;
}

std::shared_ptr<Asset> AssetDb::findAny(const std::string& name) const {
  for (auto& e : entries_)
    if (e.asset->name == name) return e.asset;
  return nullptr;
}

}  // namespace engine
