#pragma once
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace engine {

// Named content shared by scenes: textures, sprites, clips, materials, fonts, meshes.
class Asset {
 public:
  virtual ~Asset() = default;
  std::string name;
};

// The catalogue of assets by name, filled from the asset manifest (or by tests).
class AssetDb {
 public:
  static AssetDb& global();

  template <class T>
  std::shared_ptr<T> find(const std::string& name) const {
    for (auto& e : entries_)
      if (e.type == std::type_index(typeid(T)) && e.asset->name == name) return std::static_pointer_cast<T>(e.asset);
    return nullptr;
  }
  std::shared_ptr<Asset> findAny(const std::string& name) const;

  template <class T>
  std::shared_ptr<T> add(const std::string& name, std::shared_ptr<T> asset) {
    asset->name = name;
    remove<T>(name);
    entries_.push_back({std::type_index(typeid(T)), asset});
    return asset;
  }
  template <class T>
  void remove(const std::string& name) {
    std::erase_if(entries_, [&](const Entry& e) { return e.type == std::type_index(typeid(T)) && e.asset->name == name; });
  }
  void clear() { entries_.clear(); }
  size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    std::type_index type;
    std::shared_ptr<Asset> asset;
  };
  std::vector<Entry> entries_;
};

}  // namespace engine
