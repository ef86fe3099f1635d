/*
 * Declares the component behind the level screen, whose scene references and button actions are
 * published by name through reflect(). The actions store the player's choices in the preferences
 * or start the loading sequence, while the private steps run from start() to bring the buttons,
 * scroll bar and mark into line with what is stored. The loading objects are shared by the
 * sequence and the load-failure handler, which hides them again.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"
#include "platform/core/sequence.h"
#include "platform/gfx/sprite.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/scrollbar.h"
#include "platform/ui/text.h"

// The level screen: shows the chosen mode's level buttons with the locked ones
// closed, stores the chosen level and environment, and runs the loading wait
// into the gameplay scene.
class levelManager : public engine::Component {
 public:
  // 0 takes the first container, 1 the one for the stored mode; other values keep LevelContainer.
  int gamePlayScenes = 0;
  // Indexed by mode number, from 0.
  std::vector<engine::Handle<engine::GameObject>> LevelBtnsContainer;
  engine::Handle<engine::GameObject> LevelContainer;
  engine::Handle<engine::GameObject> DirtVideo;
  engine::Handle<engine::GameObject> SnowVideo;
  engine::Handle<engine::GameObject> RainVideo;
  // Shown at the start of the loading wait; SetVideo() replaces it, so it has to be called before
  // Play to have an effect on that wait.
  engine::Handle<engine::GameObject> videoImg;
  // Entry 0 is level 1. start() refills the list from the container's children in their order, so
  // that order decides the level numbers. Entries may be null and are tested before use.
  std::vector<engine::Handle<engine::Button>> levelButton;
  engine::Handle<engine::Button> NextBtn;
  engine::Handle<engine::GameObject> Loading;
  engine::Handle<engine::Image> LoadingTitile;
  std::shared_ptr<engine::Sprite> LoadingAd;
  engine::Handle<engine::Scrollbar> ThisScrolBar;
  // Shows the player which level Play starts: the mark moves onto the chosen
  // level's button, the label says its number.
  engine::Handle<engine::GameObject> ChosenMark;
  engine::Handle<engine::Text> PlayLevelText;

  // Takes a level number counted from 1 and stores it without an unlock test; locked buttons are
  // kept out by having interactable switched off.
  void levelSetting(int levelNum);
  void Environmetn(int EnvNum);
  void SetVideo(engine::GameObject* Video);
  void NextSceneBtn();
  void BackSceneBtn();
  // TimeToLoad is added to the 10 seconds the sequence waits by itself.
  void LoadingScreen(std::string SceneName, float TimeToLoad);
  void OnBtnClick();

  void start() override;
  void update() override;
  void onSceneLoadFailed(const std::string& sceneName) override;

  static void reflect(engine::TypeBuilder<levelManager>& r) {
    r.field("gamePlayScenes", &levelManager::gamePlayScenes)
        .field("LevelBtnsContainer", &levelManager::LevelBtnsContainer)
        .field("LevelContainer", &levelManager::LevelContainer)
        .field("DirtVideo", &levelManager::DirtVideo)
        .field("SnowVideo", &levelManager::SnowVideo)
        .field("RainVideo", &levelManager::RainVideo)
        .field("videoImg", &levelManager::videoImg)
        .field("levelButton", &levelManager::levelButton)
        .field("NextBtn", &levelManager::NextBtn)
        .field("Loading", &levelManager::Loading)
        .field("LoadingTitile", &levelManager::LoadingTitile)
        .field("LoadingAd", &levelManager::LoadingAd)
        .field("ThisScrolBar", &levelManager::ThisScrolBar)
        .field("ChosenMark", &levelManager::ChosenMark)
        .field("PlayLevelText", &levelManager::PlayLevelText)
        .op("levelSetting", &levelManager::levelSetting)
        .op("Environmetn", &levelManager::Environmetn)
        .op("SetVideo", &levelManager::SetVideo)
        .op("NextSceneBtn", &levelManager::NextSceneBtn)
        .op("BackSceneBtn", &levelManager::BackSceneBtn)
        .op("OnBtnClick", &levelManager::OnBtnClick);
  }

 private:
  void OnContainerSelect();
  void LevelsUnlocking();
  void ScrollToCurrentLevel();
  // False for a number outside 1 to the size of levelButton, so it needs the list filled first.
  bool Unlocked(int levelNum) const;
  void ChooseUnlockedLevel();
  void ShowChosenLevel();
  void SetLoadingText();
  engine::Sequence LoadingWait(std::string SceneName, float TimeToLoad);

  bool loading_ = false;  // a loading wait has begun: the back key no longer leaves
};
