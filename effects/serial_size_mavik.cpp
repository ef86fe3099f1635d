/*
 * Shrinks the children, then chains OnScale calls, each starting one child's tween and scheduling
 * the next.
 */
#include "effects/serial_size_mavik.h"

#include "platform/core/game_object.h"
#include "platform/tween/tween.h"

MS_REGISTER(SerialSize_Mavik, 0);

void SerialSize_Mavik::start() {
  // Replaces any preset MaxCount.
  MaxCount = static_cast<int32_t>(gameObject()->childCount());
  for (auto& child : gameObject()->children()) child->transform().setLocalScale({0, 0, 0});
  OnScale();
}

void SerialSize_Mavik::OnScale() {
  // A count preset below zero would index before the first child.
  if (CurrentCount >= MaxCount || CurrentCount < 0) return;
  engine::GameObject* child = gameObject()->child(static_cast<size_t>(CurrentCount));
  engine::Tween::scale(child, engine::Vec3{1, 1, 1}, 2)
      .setEase(engine::Ease::InElastic)
      .setLink(this)
      .onStart([this] {
        // Advancing when the tween starts, not when it ends, lets the next child begin while this
        // one still grows.
        ++CurrentCount;
        invoke("OnScale", 0.01, [this] { OnScale(); });
      });
}
