#include "level_play/environment_look.h"

#include "platform/scene_files/asset_manifest.h"

namespace {

// Linked whole into the game and tests, so the manifest can describe looks anywhere.
[[maybe_unused]] const bool kRegistered = engine::registerAssetLoader(
    EnvironmentLook::kAssetType, [](const engine::AssetEntry& e, std::string& error) -> std::shared_ptr<EnvironmentLook> {
      auto look = std::make_shared<EnvironmentLook>();
      if (!e.desc.isNull()) error = engine::Codec<EnvironmentLook>::set(*look, e.desc);
      return error.empty() ? look : nullptr;
    });

}  // namespace
