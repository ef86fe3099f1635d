/*
 * Tells trigger contacts apart by tag: one starts the timed PlayFx sequence, the other plays the
 * touched object's own sound directly. Isplaying is the lock for PlayFx, so contacts during its
 * wait are dropped, not queued.
 */
#include "rider_track/scary_fx.h"

#include "platform/app/application.h"
#include "platform/core/engine.h"
#include "platform/core/random.h"

MS_REGISTER(ScaryFX, 0);

void ScaryFX::onTriggerEnter(const engine::Contact& contact) {
  if (contact.tag == "Ghoost") startSequence(PlayFx());
  if (contact.tag == "ScarySFX" && contact.other)
    if (auto* sound = contact.other->getComponent<engine::AudioSource>()) sound->play();
}

engine::Sequence ScaryFX::PlayFx() {
  if (Isplaying) co_return;
  const int effects = FxContainer ? static_cast<int>(FxContainer->childCount()) : 0;
  RandomNum = engine::Random::global().range(0, effects);
  // A container with more children than records plays no effect for the extra ones.
  if (RandomNum >= 0 && static_cast<size_t>(RandomNum) < fx_class.size()) {
    const FxClass& fx = fx_class[static_cast<size_t>(RandomNum)];
    if (fx.FX) fx.FX->play();
    if (fx.audioSource) fx.audioSource->play();
  }
  // Reached even when the index matched no record, so the shake and the 5-second lock still apply.
  engine().service<engine::Application>().vibrate();
  Isplaying = true;
  co_await engine::wait(5);
  Isplaying = false;
}
