/*
 * Gives a renderer its own copies of shared materials on first request, remembering them by weak
 * pointer so that later requests reuse them.
 */
#include "platform/gfx/renderer.h"

#include <algorithm>

namespace engine {

// A live weak pointer at the same address is the same object, never a reused one.
bool Renderer::own(size_t i) const {
  return materials[i] && std::any_of(copies_.begin(), copies_.end(), [&](const std::weak_ptr<Material>& w) {
           return w.lock() == materials[i];
         });
}

std::shared_ptr<Material> Renderer::makeOwn(std::shared_ptr<Material> m) {
  // Expired entries go first, so copies since replaced don't pile up in the list.
  std::erase_if(copies_, [](const std::weak_ptr<Material>& w) { return w.expired(); });
  copies_.push_back(m);
  return m;
}

std::shared_ptr<Material> Renderer::material(size_t i) {
  if (materials.empty() && i == 0) materials.push_back(makeOwn(std::make_shared<Material>()));
  if (i >= materials.size()) return nullptr;
  // A material assigned to the slot from outside is not in copies_, so it is cloned on the next
  // request.
  if (!own(i)) materials[i] = makeOwn(materials[i] ? materials[i]->clone() : std::make_shared<Material>());
  return materials[i];
}

const std::vector<std::shared_ptr<Material>>& Renderer::ownMaterials() {
  for (size_t i = 0; i < materials.size(); ++i) material(i);
  return materials;
}

}  // namespace engine
