/*
 * Draws one index at start and puts that texture on the mesh's first material.
 */
#include "effects/random_texture.h"

#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/gfx/mesh_renderer.h"

MS_REGISTER(RandomTexture, 0);

void RandomTexture::start() {
  if (textures.empty()) return;
  auto* r = gameObject()->getComponent<engine::MeshRenderer>();
  if (!r) return;
  // Relies on the upper bound being exclusive: three textures give 0 to 2.
  const int pick = engine::Random::global().range(0, static_cast<int>(textures.size()));
  if (auto m = r->material(0)) m->mainTexture = textures[static_cast<size_t>(pick)];
}
