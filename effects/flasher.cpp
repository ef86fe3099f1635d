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

void flasher::update() {
  const float f = PingPong(speed * engine().time().time, 1);
  engine::GameObject& go = *gameObject();
  if (auto* sprite = go.getComponent<engine::SpriteRenderer>())
    if (auto m = sprite->material(0)) m->color = engine::lerp(col1, col2, f);
  if (auto* mesh = go.getComponent<engine::MeshRenderer>())
    if (auto m = mesh->material(0)) m->color = engine::lerp({1, 0, 0, 1}, {1, 235.0f / 255, 4.0f / 255, 1}, f);
  if (auto* light = go.getComponent<engine::Light>()) light->intensity = 0 + 2 * f;
  if (auto* group = go.getComponent<engine::CanvasGroup>()) group->alpha = 0.4f + 0.6f * f;
  if (auto* text = go.getComponent<engine::Text>()) text->color = engine::lerp(col1, col2, f);
}
