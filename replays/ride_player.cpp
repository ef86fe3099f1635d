/*
 * Feeds a recording back into the game in place of live input. playRide sets the starting state,
 * loads the gameplay scene, and only then hooks the controls and runs the recorded frames one by
 * one. Its result is the ride that the scene's own recorder made meanwhile.
 */
#include "replays/ride_player.h"

#include <algorithm>

#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/button.h"
#include "front_end/medals.h"
#include "replays/ride_recorder.h"
#include "rider_track/ray_cast.h"

namespace {
constexpr const char* kGameplayScene = "05_GamePlay";
}

bool playRide(engine::Engine& game, const Ride& ride, ReplayOutcome& out, std::string& why,
              const std::function<void(engine::Engine&)>& frame) {
  out = ReplayOutcome{};
  // Keys, step length and scene entry are set before the load because the recorder copies them as
  // it wakes.
  for (const auto& e : ride.prefs) {
    if (e.isFloat) engine::Prefs::setFloat(e.key, e.f);
    else engine::Prefs::setInt(e.key, e.i);
  }
  game.time().fixedDeltaTime = ride.fixedStep;
  engine::Engine::SceneEntry entry;
  entry.random = ride.random;
  entry.physicsAccumulator = ride.physicsAccumulator;
  game.restoreSceneEntry(entry);
  if (!game.loadSceneNow(kGameplayScene)) {
    why = game.lastSceneError();
    return false;
  }
  // Turns the running step count into an index: with an entry step of 500, first is 501 and step
  // 503 plays sample 2.
  const int64_t first = game.sceneEntry().physicsStep + 1;
  auto& input = game.service<engine::Input>();
  input.overrideControls([&ride, first](int64_t step) {
    const int64_t i = step - first;
    return i >= 0 && i < static_cast<int64_t>(ride.controls.size()) ? ride.controls[static_cast<size_t>(i)]
                                                                     : engine::ControlSample{};
  });
  size_t nextReset = 0;
  for (size_t k = 0; k < ride.frames.size(); ++k) {
    game.time().timeScale = ride.frames[k].timeScale;
    while (nextReset < ride.resets.size() && ride.resets[nextReset] < static_cast<int64_t>(k)) ++nextReset;
    // Resets hold frame indices, so {2} clicks just before the third frame steps. A repeated index
    // is skipped on the next pass, which leaves one click a frame.
    if (nextReset < ride.resets.size() && ride.resets[nextReset] == static_cast<int64_t>(k)) {
      if (RayCast* rider = RayCast::instance.get(); rider && rider->ResetBtn) rider->ResetBtn->click();
      ++nextReset;
    }
    game.step(ride.frames[k].realDt);
    ++out.frames;
    if (frame) frame(game);
    if (game.activeSceneName() != kGameplayScene) break;
  }
  // The hook holds ride by reference, so it must go before the caller's ride does.
  input.overrideControls({});
  if (const RideRecorder* recorder = RideRecorder::instance.get()) out.ride = recorder->ride();
  return true;
}

std::string describeOutcome(const Ride& ride) {
  std::string s = ride.finished ? "finished in " + Medals::Clock(ride.time()) : std::string("not finished");
  return s + ", " + std::to_string(ride.hearts) + (ride.hearts == 1 ? " heart, " : " hearts, ") +
         std::to_string(ride.coins) + (ride.coins == 1 ? " coin" : " coins");
}
