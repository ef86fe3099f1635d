#include "front_end/mode_selection.h"

#include <string>

#include "front_end/button_pulse.h"
#include "front_end/sounds_manager.h"
#include "front_end/pref_keys.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/button.h"

MS_REGISTER(ModeSelection, 0);

namespace {

void playSound(SoundsLocation sound) {
  if (SoundsManager::instance) SoundsManager::instance->Play_Sound(sound);
}

void setFirstChildActive(const engine::Handle<engine::GameObject>& go, bool on) {
  if (go && go->childCount() > 0) go->child(0)->setActive(on);
}

}  // namespace

void ModeSelection::SelectMode(int SelectNum) {
  // The level screen and the gameplay scene index their per-mode lists with the
  // stored number, so only a number that names a mode button is kept.
  if (SelectNum < 0 || SelectNum >= static_cast<int>(ModeBtns.size())) {
    engine::Log::warning("ModeSelection: no mode button " + std::to_string(SelectNum));
    return;
  }
  engine::Prefs::setInt(PrefKeys::SceneNumber, SelectNum);
  for (auto& btn : ModeBtns) setFirstChildActive(btn, false);
  setFirstChildActive(ModeBtns[static_cast<size_t>(SelectNum)], true);
  if (PlayBtn) {
    if (auto* button = PlayBtn->getComponent<engine::Button>()) button->interactable = true;
    if (auto* pulse = PlayBtn->getComponent<ButtonPulse>()) pulse->setEnabled(true);
  }
  playSound(SoundsLocation::ButtonSound);
}

void ModeSelection::OnPlayBtn() {
  playSound(SoundsLocation::PlayBtnSoun);
  engine().loadScene(engine().activeSceneIndex() + 1);
}

void ModeSelection::OnBackBtn() {
  playSound(SoundsLocation::ButtonSound);
  // The first screen of the build order has nothing before it.
  const int previous = engine().activeSceneIndex() - 1;
  if (previous >= 0) engine().loadScene(previous);
}

void ModeSelection::OnBtnClick() { playSound(SoundsLocation::ButtonSound); }

void ModeSelection::update() {
  // Once a press: a key still held from the screen before must not send the player on past this one.
  if (engine().service<engine::Input>().backPressed()) OnBackBtn();
}
