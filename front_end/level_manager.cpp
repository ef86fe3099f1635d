/*
 * Prepares the level buttons of the stored mode and carries the player from the chosen level into
 * gameplay. start() fills the button list, opens the unlocked levels, settles on a level that may
 * be played and then shows it. The choice lives in the stored preferences, which the methods read
 * afresh instead of keeping a copy. Play starts a timed sequence that shows the video and the
 * loading panel, asks for an ad and loads the scene.
 */
#include "front_end/level_manager.h"

#include "ads/mob_ads_network.h"
#include "front_end/sounds_manager.h"
#include "front_end/pref_keys.h"
#include "platform/app/application.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"

using engine::Prefs;

MS_REGISTER(levelManager, 0);

namespace {

constexpr const char* kGamePlayScene = "05_GamePlay";
constexpr float kPlayFinalWait = 3;

void playSound(SoundsLocation sound) {
  if (SoundsManager::instance) SoundsManager::instance->Play_Sound(sound);
}

}  // namespace

void levelManager::start() {
  // The order matters: the container fills levelButton, unlocking stores the first level's key,
  // and the choice depends on both. The scroll bar and the mark come last because they read the
  // level that may just have been corrected.
  OnContainerSelect();
  LevelsUnlocking();
  ChooseUnlockedLevel();
  ScrollToCurrentLevel();
  ShowChosenLevel();
}

void levelManager::update() {
  if (!loading_ && engine().service<engine::Input>().backPressed()) BackSceneBtn();
}

void levelManager::OnContainerSelect() {
  const int mode = Prefs::getInt(PrefKeys::SceneNumber);
  // -1 stands for no pick, which leaves LevelContainer as the scene set it.
  const int pick = gamePlayScenes == 0 ? 0 : gamePlayScenes == 1 ? mode : -1;
  if (pick >= 0) {
    if (pick < static_cast<int>(LevelBtnsContainer.size())) {
      LevelContainer = LevelBtnsContainer[static_cast<size_t>(pick)];
    } else {
      // A stored mode without a container keeps the scene's own choice.
      engine::Log::warning("levelManager: no level container for mode " + std::to_string(pick));
    }
  }
  if (!LevelContainer) return;
  const size_t count = LevelContainer->childCount();
  // The list grows but does not shrink: with 10 entries set and 8 children, entries 8 and 9 stay
  // as they were.
  if (levelButton.size() < count) levelButton.resize(count);
  for (size_t k = 0; k < count; ++k) levelButton[k] = LevelContainer->child(k)->getComponent<engine::Button>();
  LevelContainer->setActive(true);
}

void levelManager::LevelsUnlocking() {
  const int mode = Prefs::getInt(PrefKeys::SceneNumber);
  // Opens the first level of the mode, so a new player has a level to start.
  Prefs::setInt(PrefKeys::LevelUnlockKey(mode, 0), 1);
  for (size_t i = 0; i < levelButton.size(); ++i) {
    engine::Button* button = levelButton[i].get();
    if (!button) continue;
    const bool open = Prefs::getInt(PrefKeys::LevelUnlockKey(mode, static_cast<int>(i))) == 1;
    button->interactable = open;
    // The lock is found by position, as the button's first child, so another child placed before
    // it would be switched instead.
    if (engine::GameObject* lock = button->gameObject()->child(0)) lock->setActive(!open);
  }
}

void levelManager::ScrollToCurrentLevel() {
  if (!ThisScrolBar) return;
  const int level = Prefs::getInt(PrefKeys::Level_Number);
  // The tests run on and the last match wins: level 12 sets 0.33 and then 0.66. Levels up to 5
  // leave the bar where it is.
  if (level > 5) ThisScrolBar->setValue(0.33f);
  if (level > 10) ThisScrolBar->setValue(0.66f);
  if (level > 15) ThisScrolBar->setValue(0.99f);
}

bool levelManager::Unlocked(int levelNum) const {
  if (levelNum < 1 || levelNum > static_cast<int>(levelButton.size())) return false;
  // Levels count from 1 and unlock keys from 0, so level 3 reads key 2.
  return Prefs::getInt(PrefKeys::LevelUnlockKey(Prefs::getInt(PrefKeys::SceneNumber), levelNum - 1)) == 1;
}

void levelManager::ChooseUnlockedLevel() {
  // "Level_Number" is shared by the modes: the level last played in one mode may
  // be locked (or missing) in this one. Play must never start a level the player
  // has not earned here, so the furthest open level becomes the choice.
  const int stored = Prefs::getInt(PrefKeys::Level_Number);
  if (Unlocked(stored) || levelButton.empty()) return;
  int open = 1;
  // Searches down from the last level: with levels 1 to 4 open out of 10 and 7 stored, it stops at
  // 4. Level 1 needs no test, being the fallback.
  for (int n = static_cast<int>(levelButton.size()); n > 1; --n)
    if (Unlocked(n)) {
      open = n;
      break;
    }
  Prefs::setInt(PrefKeys::Level_Number, open);
}

void levelManager::ShowChosenLevel() {
  const int chosen = Prefs::getInt(PrefKeys::Level_Number);
  if (PlayLevelText) PlayLevelText->text = "LEVEL " + std::to_string(chosen);
  engine::GameObject* mark = ChosenMark.get();
  if (!mark) return;
  engine::Button* tile = chosen >= 1 && chosen <= static_cast<int>(levelButton.size())
                             ? levelButton[static_cast<size_t>(chosen - 1)].get()
                             : nullptr;
  // A chosen number without a button hides the mark, though the label still shows the number.
  mark->setActive(tile != nullptr);
  // Last among the button's children, so its lock overlay stays the first.
  if (tile) mark->setParent(tile->gameObject(), false);
}

void levelManager::levelSetting(int levelNum) {
  Prefs::setInt(PrefKeys::Level_Number, levelNum);
  ShowChosenLevel();
  playSound(SoundsLocation::ButtonSound);
}

void levelManager::Environmetn(int EnvNum) { Prefs::setInt(PrefKeys::Env, EnvNum); }

void levelManager::SetVideo(engine::GameObject* Video) { videoImg = Video; }

void levelManager::BackSceneBtn() {
  const int previous = engine().activeSceneIndex() - 1;
  // On the first scene there is nothing to go back to, so only the click sounds.
  if (previous >= 0) engine().loadScene(previous);
  playSound(SoundsLocation::ButtonSound);
}

void levelManager::NextSceneBtn() {
  LoadingScreen(kGamePlayScene, kPlayFinalWait);
  playSound(SoundsLocation::PlayBtnSoun);
}

void levelManager::LoadingScreen(std::string SceneName, float TimeToLoad) {
  loading_ = true;
  startSequence(LoadingWait(std::move(SceneName), TimeToLoad));
}

void levelManager::OnBtnClick() { playSound(SoundsLocation::ButtonSound); }

// SceneName is taken by value because the sequence outlives the call that started it. With a
// TimeToLoad of 3 the load comes after 6 + 4 + 3 = 13 seconds, and the ad is asked for after 10.
engine::Sequence levelManager::LoadingWait(std::string SceneName, float TimeToLoad) {
  if (videoImg) videoImg->setActive(true);
  co_await engine::wait(6);
  if (Loading) Loading->setActive(true);
  SetLoadingText();
  co_await engine::wait(4);
  if (MobAdsNetwork::instance) MobAdsNetwork::instance->ShowInterstitial();
  co_await engine::wait(TimeToLoad);
  // The engine logs a scene it does not know; the level screen comes back.
  if (!engine().loadScene(SceneName)) {
    if (Loading) Loading->setActive(false);
    if (videoImg) videoImg->setActive(false);
  }
}

// A scene that would not build: the level screen comes back, as for an unknown one.
void levelManager::onSceneLoadFailed(const std::string&) {
  if (Loading) Loading->setActive(false);
  if (videoImg) videoImg->setActive(false);
}

void levelManager::SetLoadingText() {
  // Offline, the title keeps the picture the scene gave it.
  if (!engine().service<engine::Application>().online() || !LoadingTitile) return;
  LoadingTitile->sprite = LoadingAd;
  LoadingTitile->setNativeSize();
}
