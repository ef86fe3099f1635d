#pragma once
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"

// The demo's three prompt objects, kept together for the scene; nothing reads them.
class Tutorial : public engine::Component {
 public:
  engine::Handle<engine::GameObject> tapToRace;
  engine::Handle<engine::GameObject> ReleaseToStop;
  engine::Handle<engine::GameObject> HereYouGo;

  static inline engine::Handle<Tutorial> instance;

  static void reflect(engine::TypeBuilder<Tutorial>& r) {
    r.field("tapToRace", &Tutorial::tapToRace)
        .field("ReleaseToStop", &Tutorial::ReleaseToStop)
        .field("HereYouGo", &Tutorial::HereYouGo);
  }
};
