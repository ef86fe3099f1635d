#pragma once
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"

// The demo's slide show of the controls: one slide at a time, each further one
// asked for by the slides' own buttons; the call after the last closes the show.
class Demo : public engine::Component {
 public:
  std::vector<engine::Handle<engine::GameObject>> DemoList;
  int DemoNum = 0;
  engine::Handle<engine::GameObject> DemoObj;

  void OnDemo();

  void start() override;

  static void reflect(engine::TypeBuilder<Demo>& r) {
    r.field("DemoList", &Demo::DemoList)
        .field("DemoNum", &Demo::DemoNum)
        .field("DemoObj", &Demo::DemoObj)
        .op("OnDemo", &Demo::OnDemo);
  }
};
