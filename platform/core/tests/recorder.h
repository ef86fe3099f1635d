#pragma once
// Test components that write every hook they hear into one shared record.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace engine::test {

inline std::vector<std::string>& record() {
  static std::vector<std::string> r;
  return r;
}

class Recorder : public Component {
 public:
  explicit Recorder(std::string label = "") : label_(std::move(label)) {}
  void awake() override { log("awake"); }
  void onEnable() override { log("enable"); }
  void start() override { log("start"); }
  void update() override {
    ++updates;
    if (logUpdates) log("update");
  }
  void fixedUpdate() override { ++fixedUpdates; }
  void onDisable() override { log("disable"); }
  void onDestroy() override { log("destroy"); }
  void onSceneLoaded(const std::string& scene, int index) override {
    log("loaded " + scene + " " + std::to_string(index));
  }
  void log(const std::string& what) { record().push_back(label() + ":" + what); }
  std::string label() const { return label_.empty() ? gameObject()->name : label_; }

  int updates = 0;
  int fixedUpdates = 0;
  bool logUpdates = false;

 private:
  std::string label_;
};

// Same hooks, registered with a later execution order.
class LateRecorder : public Recorder {
 public:
  using Recorder::Recorder;
};

// Same hooks, registered with an earlier execution order.
class EarlyRecorder : public Recorder {
 public:
  using Recorder::Recorder;
};

}  // namespace engine::test
