/*
 * Samples one triangle wave per update and applies it to each kind of component found on the
 * object, looking those up through a cache.
 */
#include "effects/flasher.h"

#include "effects/effect_types.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/gfx/light.h"
#include "platform/gfx/mesh_renderer.h"
#include "platform/gfx/sprite_renderer.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/text.h"

MS_REGISTER(flasher, 0);

// The raw pointers are trusted only while the object's component version is unchanged; a new
// version refreshes all five together.
const flasher::Targets& flasher::targets() {
  const engine::GameObject& go = *gameObject();
  if (targets_.version != go.componentsVersion()) {
    targets_.version = go.componentsVersion();
    targets_.sprite = go.getComponent<engine::SpriteRenderer>();
    targets_.mesh = go.getComponent<engine::MeshRenderer>();
    targets_.light = go.getComponent<engine::Light>();
    targets_.group = go.getComponent<engine::CanvasGroup>();
    targets_.text = go.getComponent<engine::Text>();
  }
  return targets_;
}

void flasher::update() {
  // A rise from 0 to 1 takes 1 / speed seconds, so half a second at speed 2.
  const float f = PingPong(speed * engine().time().time, 1);
  const Targets& t = targets();
  if (t.sprite)
    if (auto m = t.sprite->material(0)) m->color = engine::lerp(col1, col2, f);
  if (t.mesh)
    if (auto m = t.mesh->material(0)) m->color = engine::lerp({1, 0, 0, 1}, {1, 235.0f / 255, 4.0f / 255, 1}, f);
  if (t.light) t.light->intensity = 0 + 2 * f;
  // Alpha stays between 0.4 and 1, so the group never vanishes.
  if (t.group) t.group->alpha = 0.4f + 0.6f * f;
  if (t.text) t.text->color = engine::lerp(col1, col2, f);
}
