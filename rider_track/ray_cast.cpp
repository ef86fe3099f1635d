/*
 * Follows a ride through a row of checkpoints and reacts when the bike leaves the track. Trigger
 * contacts advance CP_Num, which is both the count of checkpoints passed and the index of the next
 * one to show. The fixed step casts a ray and, after enough off-track time, calls Crash, which
 * either takes a heart and starts a timed respawn or, on the last heart, asks the level flow for
 * the revive popup. The once flag blocks further crashes until WaitForResetBool or HealthReset
 * clears it.
 */
#include "rider_track/ray_cast.h"

#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "rider_track/level_flow.h"

MS_REGISTER(RayCast, 0);

namespace {

constexpr float kCrashSeconds = 0.1f;  // off-track ray time that counts as a crash
constexpr float kRespawnSeconds = 2;
constexpr float kResetLockSeconds = 2;

}  // namespace

void RayCast::start() {
  instance = this;
  // A list loaded through the Cp field is dropped here; the checkpoints come from the container's
  // children, in child order.
  Cp.clear();
  if (Cp_Container)
    for (auto& child : Cp_Container->children()) Cp.emplace_back(child.get());
  for (auto& cp : Cp) SetActive(cp, false);
  if (CP_Num >= 0 && CP_Num < static_cast<int>(Cp.size())) SetActive(Cp[static_cast<size_t>(CP_Num)], true);
  if (LevelFlow* flow = LevelFlow::current.get()) flow->DisableFirstControls();
  bikeAnimation = gameObject()->getComponentInChildren<engine::Rider>();
}

void RayCast::fixedUpdate() {
  if (ResetBtn && Control) ResetBtn->interactable = Control->grounded;
  const engine::Vec3 down = -transform().up();
  if (!RaceStarted) return;
  // Past the finish a fall only spoils the dialog: it no longer costs a heart.
  if (LevelFlow* flow = LevelFlow::current.get())
    if (flow->LevelFinished()) return;

  engine::RaycastHit hit;
  // A ray that hits nothing, as in a high jump, neither adds to the timer nor clears it, so air
  // time alone is no crash.
  if (!engine().service<engine::Physics>().raycast(transform().position(), down, Range, hit)) return;
  if (hit.layer == kTrackLayer) {
    resetRequest = false;
    ResetTimer = 0;
    // Crash switches the controller off and a respawn gives back only its input; this first ray
    // back on the track layer enables it again.
    if (Control) Control->setEnabled(true);
    return;
  }
  ResetTimer += static_cast<float>(engine().time().fixedDeltaTime);
  resetRequest = true;
  // With a fixed step of 0.03 s the timer reads 0.03, 0.06, 0.09, 0.12, so the fourth off-track
  // step crashes.
  if (ResetTimer > kCrashSeconds && !once) Crash();
}

void RayCast::Crash() {
  if (Control) Control->setEnabled(false);
  SetActive(Fire, true);
  SetHud(false);
  if (HealthCounter > 1) {
    --HealthCounter;
    // The lowered count is the index of the heart to hide: going from 3 to 2 hides Hearts[2], from
    // 2 to 1 hides Hearts[1].
    const size_t lost = static_cast<size_t>(HealthCounter);
    if (lost < Hearts.size() && Hearts[lost]) Hearts[lost]->setEnabled(false);
    if (Control) Control->acceptsInput = false;
    once = true;
    if (bikeAnimation) bikeAnimation->lava();
    startSequence(WaitForResetBool(kRespawnSeconds));
  } else if (HealthCounter == 1) {
    // The counter stays at 1 and no respawn is started, so crashes remain blocked until
    // HealthReset.
    once = true;
    if (bikeAnimation) bikeAnimation->lava();
    if (LevelFlow* flow = LevelFlow::current.get()) flow->OnRevivePopup();
  }
}

engine::Sequence RayCast::WaitForResetBool(float time) {
  co_await engine::wait(time);
  SetActive(Fire, false);
  SetHud(true);
  if (Control) {
    Control->gameObject()->setActive(false);
    Control->gameObject()->setActive(true);
  }
  PlaceAtLastCheckpoint();
  if (bikeAnimation) bikeAnimation->revive();
  if (Control) Control->acceptsInput = true;
  once = false;
}

void RayCast::onTriggerEnter(const engine::Contact& contact) {
  // The bound ignores contacts after the last checkpoint. With three, the first contact moves
  // CP_Num from 0 to 1 and shows Cp[1]; the third makes it 3, which has no next entry, and shows
  // FinalPoint instead.
  if (contact.tag == "CP" && CP_Num < static_cast<int>(Cp.size())) {
    LastCP = contact.other;
    ++CP_Num;
    // Collider and object both go off so that the same checkpoint cannot be counted twice.
    if (contact.collider) contact.collider->setEnabled(false);
    if (contact.other) contact.other->setActive(false);
    if (CP_Num == 2) SetActive(StartPoint, false);
    if (CP_Num == static_cast<int>(Cp.size())) {
      SetActive(FinalPoint, true);
      // A course with a single checkpoint never gets to two, so its start marker is hidden here.
      SetActive(StartPoint, false);
      if (LevelFlow* flow = LevelFlow::current.get()) flow->PlayLastCheckpointSound();
      engine::Log::info("Level Complete");
    } else {
      SetActive(Cp[static_cast<size_t>(CP_Num)], true);
    }
    if (Fx) {
      Fx->play();
      if (auto* sound = Fx->gameObject()->getComponent<engine::AudioSource>()) sound->play();
    }
  }
  if (contact.tag == "Finish") {
    // At quarter speed, waits on game time last four times as long in real time.
    engine().time().timeScale = 0.25;
    if (contact.other && contact.other->childCount() > 0) contact.other->child(0)->setActive(true);
    if (LevelFlow* flow = LevelFlow::current.get()) flow->OnLevelComplete();
    if (Control) {
      Control->acceptsInput = false;
      Control->brake = true;
    }
  }
}

void RayCast::ResetOnLastCP() {
  gameObject()->setActive(false);
  gameObject()->setActive(true);
  PlaceAtLastCheckpoint();
  SetActive(Fire, false);
  if (Control) Control->acceptsInput = true;
  // Started after the off and on above, because deactivating an object drops its waiting
  // sequences.
  startSequence(ResetCheck());
}

engine::Sequence RayCast::ResetCheck() {
  if (ResetBtn) ResetBtn->interactable = false;
  co_await engine::wait(kResetLockSeconds);
  if (ResetBtn) ResetBtn->interactable = true;
}

void RayCast::HealthReset() {
  HealthCounter = 3;
  once = false;
  for (auto& heart : Hearts)
    if (heart) heart->setEnabled(true);
  PlaceAtLastCheckpoint();
  SetActive(Fire, false);
  if (Control) Control->acceptsInput = true;
}

void RayCast::PlaceAtLastCheckpoint() {
  engine::GameObject* point = nullptr;
  // CP_Num counts from 1 here: after one checkpoint the rider returns to Cp[0]. A passed
  // checkpoint is inactive, but its transform still serves as the respawn pose.
  if (CP_Num >= 1 && CP_Num <= static_cast<int>(Cp.size())) {
    point = Cp[static_cast<size_t>(CP_Num - 1)].get();
  } else if (LevelFlow* flow = LevelFlow::current.get()) {
    // Nothing passed yet: back where the level put the rider.
    point = flow->LevelSpawn();
  }
  if (!point) return;
  transform().setPosition(point->transform().position());
  transform().setRotation(point->transform().rotation());
}

void RayCast::SetActive(const engine::Handle<engine::GameObject>& go, bool on) {
  if (go) go->setActive(on);
}

void RayCast::SetHud(bool on) {
  if (LevelFlow* flow = LevelFlow::current.get()) flow->ShowHud(on);
}
