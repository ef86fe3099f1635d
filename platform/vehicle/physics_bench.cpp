// Physics steps per second of a gameplay-sized world: a bike ridden in circles with
// its rider thrown off and sat back on in turns, over 200 static track pieces with
// 50 trigger volumes along the way. One engine frame of 0.02 s is one physics step.
#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics.h"
#include "platform/vehicle/bike_builder.h"
#include "platform/vehicle/rider.h"

namespace {

using namespace engine;

void buildWorld(Engine& e) {
  // 20 x 10 tiles of 4 m, each a separate static collider on the track layer.
  for (int i = 0; i < 20; ++i)
    for (int k = 0; k < 10; ++k) {
      GameObject* tile = e.createObject("Tile");
      tile->layer = kTrackLayer;
      tile->transform().setPosition({static_cast<float>(k) * 4 - 18, -0.25f, static_cast<float>(i) * 4 - 38});
      tile->addComponent<BoxCollider>()->size = {4, 0.5f, 4};
    }
  // Checkpoint-sized volumes on a ring the bike crosses.
  for (int i = 0; i < 50; ++i) {
    float a = 2 * kPi * static_cast<float>(i) / 50;
    GameObject* cp = e.createObject("CP");
    cp->tag = "CP";
    cp->transform().setPosition({12 * std::sin(a), 1, 12 * std::cos(a) - 12});
    auto* box = cp->addComponent<BoxCollider>();
    box->size = {3, 2, 0.5f};
    box->isTrigger = true;
  }
}

void BM_GameplayWorldStep(benchmark::State& state) {
  Log::setEcho(false);
  Engine e;
  buildWorld(e);
  GameObject* bike = buildBike(e);
  Rider* rider = bike->getComponentInChildren<Rider>();
  Input& input = e.service<Input>();
  input.setControlHeld(VehicleControl::Throttle, true, kControlSourceQa);
  input.setControlHeld(VehicleControl::Right, true, kControlSourceQa);
  for (int i = 0; i < 100; ++i) e.step(0.02);
  int64_t steps = 0;
  for (auto _ : state) {
    if (++steps % 150 == 0) {
      if (rider->crashed) rider->revive();
      else rider->lava();
    }
    e.step(0.02);
  }
  state.counters["steps_per_s"] = benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate);
  state.counters["world_objects"] = e.service<Physics>().worldObjectCount();
}
BENCHMARK(BM_GameplayWorldStep)->Unit(benchmark::kMicrosecond)->MinTime(3);

}  // namespace
