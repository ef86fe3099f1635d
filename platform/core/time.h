#pragma once
#include <cstdint>

namespace engine {

// Clocks of one application run. Scaled values stop at time scale 0; real ones never do.
struct Time {
  double time = 0;              // scaled seconds since the run started
  double realTime = 0;          // real seconds since the run started
  double deltaTime = 0;         // scaled frame time (the fixed interval inside a physics step)
  double realDeltaTime = 0;     // real frame time
  double fixedDeltaTime = 0.02; // physics interval, scaled seconds
  double timeScale = 1;
  double frameTimeScale = 1;    // the time scale this frame's scaled time was made with
  double maxDeltaTime = 1.0 / 3.0;   // a long hitch never turns into a burst of physics
  int maxPhysicsStepsPerFrame = 8;
  int64_t frameCount = 0;
  int64_t physicsStepCount = 0;
  int targetFrameRate = -1;
  bool inPhysicsStep = false;
};

}  // namespace engine
