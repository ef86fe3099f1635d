/*
 * Runs two sequences side by side: one types the message, the other waits and loads the next
 * scene. Neither waits for the other.
 */
#include "front_end/splash.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"

MS_REGISTER(Splash, 0);

void Splash::start() {
  // Normal speed is set before either sequence begins its timed waits.
  engine().time().timeScale = 1;
  sound = gameObject()->getComponent<engine::AudioSource>();
  objective_text = " LOADING\nPLEASE WAIT\n...";
  startSequence(SceneToLoad());
  startSequence(TypeText());
}

engine::Sequence Splash::SceneToLoad() {
  co_await engine::wait(SceneTime);
  engine().loadScene(engine().activeSceneIndex() + 1);
}

engine::Sequence Splash::TypeText() {
  co_await engine::wait(0.2);
  message = objective_text;
  if (textComp) textComp->text.clear();
  // Spaces and line breaks count as letters: 24 characters at the default 0.1 take about 2.4
  // seconds after the opening 0.2.
  for (char letter : message) {
    if (textComp) textComp->text += letter;
    if (sound) sound->play();
    co_await engine::wait(letterPause);
  }
}
