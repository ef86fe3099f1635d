/*
 * Typing runs as a sequence begun at start, which empties the label and then adds one character
 * per pause.
 */
#include "front_end/text_typer.h"

#include "platform/core/game_object.h"

MS_REGISTER(TextTyper, 0);

void TextTyper::start() {
  sound = gameObject()->getComponent<engine::AudioSource>();
  startSequence(TypeText());
}

engine::Sequence TextTyper::TypeText() {
  textComp = gameObject()->getComponent<engine::Text>();
  // The loop walks this copy, so changing objective_text midway doesn't disturb it.
  message = objective_text;
  if (textComp) textComp->text.clear();
  for (char letter : message) {
    if (textComp) textComp->text += letter;
    co_await engine::wait(letterPause);
  }
}
