#pragma once
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/reflect.h"
#include "platform/gfx/material.h"

namespace engine {

// What every renderer has: its materials. `materials` holds the shared ones from
// the scene; asking for `material()` gives this renderer its own copy of a slot
// the first time, so changing it leaves the other users of the source alone.
class Renderer : public Component {
 public:
  std::vector<std::shared_ptr<Material>> materials;

  // The renderer's own copy of slot i (slot 0 gets a fresh material if there is
  // none); null past the end.
  std::shared_ptr<Material> material(size_t i = 0);
  // Own copies of every slot.
  const std::vector<std::shared_ptr<Material>>& ownMaterials();
  // Slot 0 as shared, without copying; null if there is none.
  std::shared_ptr<Material> sharedMaterial() const { return materials.empty() ? nullptr : materials.front(); }

 protected:
  template <class T>
  static void reflectRenderer(TypeBuilder<T>& r) {
    using Field = std::vector<std::shared_ptr<Material>> T::*;
    r.field("materials", static_cast<Field>(&Renderer::materials));
  }

 private:
  bool own(size_t i) const;
  std::shared_ptr<Material> makeOwn(std::shared_ptr<Material> m);
  std::vector<std::weak_ptr<Material>> copies_;
};

}  // namespace engine
