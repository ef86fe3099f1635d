#pragma once
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"
#include "platform/core/sequence.h"

// A consent panel shown once per installation, the first time its scene starts.
class Experience : public engine::Component {
 public:
  engine::Handle<engine::GameObject> panel;

  // Static for the run: false at every launch.
  static bool& IsOnce();

  void I_Agree();
  void Not_Agree();
  void LearnHow();
  void experience();

  void start() override;

  static void reflect(engine::TypeBuilder<Experience>& r) {
    r.field("panel", &Experience::panel)
        .op("I_Agree", &Experience::I_Agree)
        .op("Not_Agree", &Experience::Not_Agree)
        .op("LearnHow", &Experience::LearnHow)
        .op("experience", &Experience::experience);
  }

 private:
  engine::Sequence AfterPrivacyQuestions();
};
