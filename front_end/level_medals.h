#pragma once
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"

// The level screen's medals: each "Level<n>" card under a mode's container shows
// the best medal won there and the best time in its "Medal" strip, or nothing
// before the level has been finished.
class LevelMedals : public engine::Component {
 public:
  std::vector<engine::Handle<engine::GameObject>> Modes;  // the level cards of mode 0, 1, ...

  void start() override;

  static void reflect(engine::TypeBuilder<LevelMedals>& r) { r.field("Modes", &LevelMedals::Modes); }
};
