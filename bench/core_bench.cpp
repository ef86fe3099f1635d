#include <benchmark/benchmark.h>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace {

constexpr double kFrame = 1.0 / 60;

// A component doing the kind of small work a game behaviour does each frame.
class Spinner : public engine::Component {
 public:
  void update() override { transform().rotate({0, 90.0f * static_cast<float>(engine().time().deltaTime), 0}); }
  void fixedUpdate() override { ticks += 1; }
  int ticks = 0;
};

class Blinker : public engine::Component {
 public:
  engine::Sequence blink() {
    for (;;) {
      co_await engine::wait(0.0);
      ++count;
    }
  }
  int count = 0;
};

// One frame of a scene with 10,000 components on 1,000 objects in a shallow tree.
void BM_FrameWith10kComponents(benchmark::State& state) {
  engine::Log::setEcho(false);
  engine::Engine e;
  for (int i = 0; i < 100; ++i) {
    engine::GameObject* root = e.createObject("Group" + std::to_string(i));
    for (int j = 0; j < 10; ++j) {
      engine::GameObject* go = root->createChild("Item" + std::to_string(j));
      for (int k = 0; k < 10; ++k) go->addComponent<Spinner>();
    }
  }
  e.step(kFrame);
  for (auto _ : state) e.step(kFrame);
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_FrameWith10kComponents)->Unit(benchmark::kMillisecond);

// 10,000 timed sequences all resuming in the same frame.
void BM_Resume10kSequences(benchmark::State& state) {
  engine::Log::setEcho(false);
  engine::Engine e;
  for (int i = 0; i < 100; ++i) {
    engine::GameObject* go = e.createObject("S" + std::to_string(i));
    for (int k = 0; k < 100; ++k) {
      auto* b = go->addComponent<Blinker>();
      b->startSequence(b->blink());
    }
  }
  e.step(kFrame);
  for (auto _ : state) e.step(kFrame);
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_Resume10kSequences)->Unit(benchmark::kMillisecond);

}  // namespace
