/*
 * Takes the skinned renderer's first material at start and overwrites its whole colour each
 * update.
 */
#include "effects/material_alpha.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/gfx/skinned_mesh_renderer.h"

MS_REGISTER(MaterialAlpha, 0);

void MaterialAlpha::start() {
  if (auto* r = gameObject()->getComponent<engine::SkinnedMeshRenderer>()) enemyAlpha = r->material(0);
}

void MaterialAlpha::update() {
  // Reaches 1 after two seconds and keeps growing.
  fadetime = 0.5f * static_cast<float>(engine().time().time);
  if (enemyAlpha) enemyAlpha->color = {1, 1, 1, fadetime};
}
