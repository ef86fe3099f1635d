#pragma once
#include <functional>
#include <string>

#include "platform/core/engine.h"
#include "replays/ride.h"

// What a replayed ride came to, as its own recording saw it.
struct ReplayOutcome {
  Ride ride;     // recorded again while it played: the same as the original, step for step
  int64_t frames = 0;
};

// Plays a recorded ride in a booted run: writes the stored keys it started from,
// puts the random numbers and the physics clock where they stood, loads the
// gameplay scene and steps its frames with its controls, time scales and reset
// presses. `frame` runs after every frame (a face draws it). False with the reason
// when the gameplay scene does not load.
bool playRide(engine::Engine& game, const Ride& ride, ReplayOutcome& out, std::string& why,
              const std::function<void(engine::Engine&)>& frame = {});

// "finished in 0:12.34, 3 hearts, 14 coins" or "not finished, 0 hearts, 3 coins".
std::string describeOutcome(const Ride& ride);
