/*
 * Runs the start countdown as nested callbacks: Pop scales one digit up or down and its completion
 * starts the next, so the nesting itself fixes the order of digits, sounds and cameras. The start
 * method takes controls and HUD away, and HandOver, at the innermost level, gives them back.
 */
#include "level_play/race_start.h"

#include "level_play/game_manager.h"
#include "platform/core/engine.h"
#include "platform/tween/tween.h"
#include "rider_track/ray_cast.h"

// After gameManager, whose scene start shows the HUD that the countdown hides.
MS_REGISTER(RaceStart, 100);

namespace {

// Delays the first digit only. Eight pops of half a second follow, so HandOver runs 5 + 8 x 0.5 =
// 9 seconds after start.
constexpr float kStartDelay = 5;
constexpr float kPopSeconds = 0.5f;

}  // namespace

void RaceStart::start() {
  if (gameManager* gm = gameManager::instance.get()) {
    gm->DisableFirstControls();
    gm->ShowHud(false);
  }
  Pop(Three, 1, kStartDelay, [this] {
    // The camera change waits until Three has fully grown, 5.5 seconds in.
    if (Fire) Fire->setActive(true);
    if (BikeCamera) BikeCamera->setEnabled(true);
    if (StartingCamera) StartingCamera->setActive(false);
    PlaySfx(0);
    Pop(Three, 0, 0, [this] {
      Pop(Two, 1, 0, [this] {
        PlaySfx(1);
        Pop(Two, 0, 0, [this] {
          Pop(One, 1, 0, [this] {
            PlaySfx(2);
            Pop(One, 0, 0, [this] {
              Pop(Go, 1, 0, [this] {
                PlaySfx(3);
                Pop(Go, 0, 0, [this] { HandOver(); });
              });
            });
          });
        });
      });
    });
  });
}

void RaceStart::Pop(const engine::Handle<engine::GameObject>& digit, float to, float delay, std::function<void()> then) {
  // A missing digit keeps the countdown's timing.
  if (!digit) {
    invoke("Pop", delay + kPopSeconds, std::move(then));
    return;
  }
  engine::Tween::scale(digit.get(), to, kPopSeconds)
      .setDelay(delay)
      .setEase(engine::Ease::InElastic)
      .onComplete(std::move(then))
      .setLink(this);
}

void RaceStart::PlaySfx(size_t index) {
  gameManager* gm = gameManager::instance.get();
  if (gm && gm->RaceStartSFX[index]) gm->RaceStartSFX[index]->play();
}

void RaceStart::HandOver() {
  // Rider and manager are handled separately, so a scene lacking one still gets the other's part.
  if (RayCast* rider = RayCast::instance.get()) {
    if (rider->Control) rider->Control->acceptsInput = true;
    rider->RaceStarted = true;
  }
  if (gameManager* gm = gameManager::instance.get()) {
    if (!gm->ControlHuds.empty() && gm->ControlHuds[0]) gm->ControlHuds[0]->setEnabled(true);
    if (gm->hud) gm->hud->setActive(true);
    gm->IsGameStart = true;
  }
}
