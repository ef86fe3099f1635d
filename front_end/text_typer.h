/*
 * Declares a component that reveals a text over time; start launches a private sequence that does
 * the typing, and the reflected fields let a scene supply the text and the pace.
 */
#pragma once
#include <string>

#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"
#include "platform/core/sequence.h"
#include "platform/ui/text.h"

// Types `objective_text` into its own label, letter by letter.
class TextTyper : public engine::Component {
 public:
  // Seconds after each letter: at 0.1 a text of 20 letters takes about 2 seconds.
  float letterPause = 0.1f;
  engine::Handle<engine::AudioSource> sound;
  std::string message;
  engine::Handle<engine::Text> textComp;
  std::string objective_text;

  void start() override;

  static void reflect(engine::TypeBuilder<TextTyper>& r) {
    r.field("letterPause", &TextTyper::letterPause)
        .field("sound", &TextTyper::sound)
        .field("message", &TextTyper::message)
        .field("textComp", &TextTyper::textComp)
        .field("objective_text", &TextTyper::objective_text);
  }

 private:
  engine::Sequence TypeText();
};
