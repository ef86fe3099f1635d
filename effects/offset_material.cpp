/*
 * Adds up a scroll distance each physics step and writes it to one axis of the texture offset,
 * signed by direction.
 */
#include "effects/offset_material.h"

#include "platform/core/game_object.h"
#include "platform/gfx/mesh_renderer.h"

MS_REGISTER(OffsetMaterial, 0);

void OffsetMaterial::start() {
  if (auto* r = gameObject()->getComponent<engine::MeshRenderer>())
    if (matNum >= 0) material = r->material(static_cast<size_t>(matNum));
}

void OffsetMaterial::fixedUpdate() {
  // At the default speed, 4000 steps add up to an offset of about 1.
  ofset += speed;
  if (!material) return;
  switch (Direction) {
    case OffsetDirection::up: material->mainTextureOffset = {0, -ofset}; break;
    case OffsetDirection::down: material->mainTextureOffset = {0, ofset}; break;
    case OffsetDirection::left: material->mainTextureOffset = {ofset, 0}; break;
    case OffsetDirection::right: material->mainTextureOffset = {-ofset, 0}; break;
  }
}
