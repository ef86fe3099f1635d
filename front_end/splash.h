#pragma once
#include <string>

#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"
#include "platform/core/sequence.h"
#include "platform/ui/text.h"

// The opening scene: types a loading message letter by letter and, after
// `SceneTime` seconds, moves on to the next scene of the build order.
class Splash : public engine::Component {
 public:
  std::string objective_text;
  float letterPause = 0.1f;
  engine::Handle<engine::AudioSource> sound;
  engine::Handle<engine::Text> textComp;
  std::string message;
  float SceneTime = 0;

  void start() override;

  static void reflect(engine::TypeBuilder<Splash>& r) {
    r.field("objective_text", &Splash::objective_text)
        .field("letterPause", &Splash::letterPause)
        .field("sound", &Splash::sound)
        .field("textComp", &Splash::textComp)
        .field("message", &Splash::message)
        .field("SceneTime", &Splash::SceneTime);
  }

 private:
  engine::Sequence SceneToLoad();
  engine::Sequence TypeText();
};
