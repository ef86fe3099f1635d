#pragma once
// The asset manifest (content/assets.json, see FORMAT.md) and the loaders that turn
// its entries into assets, one loader per asset type name.
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "platform/core/asset.h"
#include "platform/core/value.h"

namespace engine {

// One manifest entry as a loader sees it.
struct AssetEntry {
  std::string type;
  std::string name;
  std::string file;  // resolved against the manifest's folder; "" when the entry names none
  Value desc;        // the entry's "desc" record; none when absent
};

namespace detail {
using ErasedAssetLoader = std::function<bool(const AssetEntry&, std::string& error)>;
void addAssetLoader(const std::string& type, ErasedAssetLoader loader);
}  // namespace detail

// `loader(entry, error)` returns std::shared_ptr<SomeAsset>, or null with the reason in
// `error`; the asset is then added to AssetDb::global() under the entry's name. A later
// registration for the same type name replaces the earlier one. Returns true so that it
// can initialise a static.
template <class F>
bool registerAssetLoader(const std::string& type, F loader) {
  using Ptr = std::invoke_result_t<F&, const AssetEntry&, std::string&>;
  using A = typename Ptr::element_type;
  static_assert(std::is_base_of_v<Asset, A> && !std::is_same_v<A, Asset>,
                "an asset loader returns std::shared_ptr of a concrete asset type");
  detail::addAssetLoader(type, [fn = std::move(loader)](const AssetEntry& entry, std::string& error) mutable {
    std::shared_ptr<A> asset = fn(entry, error);
    if (!asset) return false;
    AssetDb::global().add<A>(entry.name, std::move(asset));
    return true;
  });
  return true;
}

// Loads every entry it can, in file order (an asset may name assets listed before
// it). False when any entry failed; `error` then lists them, one a line
// ("FILE: assets[3] (Texture \"road\"): what").
bool loadAssetManifest(const std::string& path, std::string& error);
bool loadAssetManifestText(const std::string& text, const std::string& fileName, const std::string& baseDir,
                           std::string& error);

}  // namespace engine
