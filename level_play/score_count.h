#pragma once
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"
#include "platform/ui/text.h"

// The coin counter on the level-complete dialog: counts its label up to MaxScore.
// A display only; the cash paid is written by the completion.
class ScoreCount : public engine::Component {
 public:
  float CountSpeed = 100;
  float CurScore = 0;
  int CurScoretoInt = 0;
  int MaxScore = 100;
  engine::Handle<engine::Text> ScoreTxt;

  void start() override;
  void update() override;

  static void reflect(engine::TypeBuilder<ScoreCount>& r) {
    r.field("CountSpeed", &ScoreCount::CountSpeed)
        .field("CurScore", &ScoreCount::CurScore)
        .field("CurScoretoInt", &ScoreCount::CurScoretoInt)
        .field("MaxScore", &ScoreCount::MaxScore)
        .field("ScoreTxt", &ScoreCount::ScoreTxt);
  }
};
