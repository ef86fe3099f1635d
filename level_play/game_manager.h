#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "ads/offer_screen.h"
#include "level_play/levels_data.h"
#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"
#include "platform/gfx/sprite.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "rider_track/level_flow.h"

class RayCast;

enum class GameStatus { Start = 0, GamePlaying = 1, Pause = 2, GameOver = 3, LevelComplete = 4 };

// The gameplay scene's controller: picks the level, owns the status machine, the
// HUD, the level timer, pause, and the level's end (completion, failure, loading).
// The rider's side reaches it as the LevelFlow, the ad manager as the OfferScreen.
class gameManager : public engine::Component, public LevelFlow, public OfferScreen {
 public:
  GameStatus gameStatus = GameStatus::Start;
  engine::Handle<engine::Text> gamePlayTime;
  engine::Handle<engine::Text> LevelCountTxt;
  engine::Handle<engine::Text> CoinsCountTxt;
  engine::Handle<engine::Text> TotalCoinsCountTxt;
  engine::Handle<engine::Text> CheckpointText;
  std::shared_ptr<engine::Sprite> TimeOverSprite;
  std::shared_ptr<engine::Sprite> LoadingAd;
  engine::Handle<engine::Image> GameOverTitile;
  engine::Handle<engine::Image> LoadingTitile;
  std::vector<engine::Handle<engine::Canvas>> ControlHuds;
  float gameTime = 0;
  float miliseconds = 0;
  float seconds = 0;
  float minutes = 0;
  int CoinsPicked = 0;
  int LevelNumber = 0;
  bool isGameOver = false;
  bool IsTimeOver = false;
  bool IsTimeLess = false;
  bool isLevelCompButRetry = false;
  bool Revived = false;
  bool IsGameStart = false;
  bool IsLastLevel = false;
  float letterPause = 0.1f;
  std::string objective_text;
  engine::Handle<engine::Text> textComp;
  std::string message;
  std::vector<std::string> StoryTxt;
  engine::Handle<engine::GameObject> hud;
  engine::Handle<engine::GameObject> Player;
  engine::Handle<engine::GameObject> PlayerCamera;
  engine::Handle<engine::GameObject> Story;
  engine::Handle<engine::GameObject> timeAlarm;
  engine::Handle<engine::GameObject> LevelParent;
  engine::Handle<engine::GameObject> LevelPositionsParent;
  engine::Handle<engine::GameObject> TimeUi;
  std::vector<engine::Handle<engine::GameObject>> Dialogs;
  std::vector<engine::Handle<engine::GameObject>> ModeContainer;
  std::vector<engine::Handle<engine::GameObject>> ModePositionContainer;
  engine::Handle<engine::AudioSource> RaceFinisSFX;
  engine::Handle<engine::AudioSource> LastCPSFX;
  std::array<engine::Handle<engine::AudioSource>, 4> RaceStartSFX;
  static inline engine::Handle<gameManager> instance;
  engine::Handle<RayCast> PlayerData;
  engine::Handle<engine::GameObject> Loading;
  std::vector<LevelsData> AllLevelsData;
  bool IsCompleted = false;
  // The rewarded offers' objects and request flags, configured with the scene.
  engine::Handle<engine::GameObject> CheckInternet_DC;
  engine::Handle<engine::GameObject> PermissionForAd_DC;
  engine::Handle<engine::GameObject> WatchVideoBtn_DC;
  bool IsRewardedBtn_DC = false;
  engine::Handle<engine::GameObject> CheckInternet;
  engine::Handle<engine::GameObject> PermissionForAd;
  engine::Handle<engine::GameObject> youAreRewarded;
  engine::Handle<engine::GameObject> WatchVideoBtn;
  bool IsRewardedBtn = false;
  engine::Handle<engine::GameObject> CheckInternet_T;
  engine::Handle<engine::GameObject> PermissionForAd_T;
  engine::Handle<engine::GameObject> youAreRewarded_T;
  bool IsRewardedBtn_T = false;

  // Dialog slots of `Dialogs`.
  static constexpr size_t kPauseDialog = 0;
  static constexpr size_t kLevelCompleteDialog = 1;
  static constexpr size_t kFinalLevelDialog = 2;
  static constexpr size_t kLevelFailedDialog = 3;
  static constexpr size_t kReviveDialog = 4;
  static constexpr size_t kTimeOverDialog = 5;

  void awake() override;
  void start() override;
  void update() override;
  void onSceneLoadFailed(const std::string& sceneName) override;

  // Called by the rider tracker, the level triggers and the revive countdown.
  void OnLevelComplete() override;
  void OnLevelFail() override;
  void OnLevelFailUnscaled();
  void OnRevivePopup() override;
  void OnRevivePopup_T();
  void OnCoinsCount(int Count);
  void OnCoinPickAtCheckPoint();
  void OnCheckPoint(int TotalCheckPoints, int ClearedCeckPoints);
  void onControlsHud(bool IsActive);
  void buttonClick();

  // Bound to the scene's buttons.
  void Pause();
  void Resume();
  void Setting();
  void Menu();
  void OpenUrl(std::string UrlToBeLoaded);
  void StartObjective();
  void OK_Objective();
  void Next();
  void Retry();
  void OnFailAndRewardComplete();
  void LoadingScreen(std::string SceneName, float TimeToLoad);

  // The three rewarded offers: revive (no suffix), extra time (_T) and double
  // coins (_DC). The watch buttons, permission answers and notices are bound in
  // the scene; the ad manager calls the success and failure operations back.
  void WatchVideo();
  void WatchVideo_yes();
  void WatchVideo_No();
  void Ok_CheckInternet();
  void RewardSuccessfull();
  void RewardFailed();
  void AdReward();
  void WatchVideo_T();
  void WatchVideo_yes_T();
  void WatchVideo_No_T();
  void Ok_CheckInternet_T();
  void RewardSuccessfull_T();
  void RewardFailed_T();
  void AdReward_T();
  void WatchVideo_DC();
  void WatchVideo_yes_DC();
  void WatchVideo_No_DC();
  void Ok_CheckInternet_DC();
  void RewardSuccessfull_DC();
  void RewardFailed_DC();
  void AdReward_DC();

  // One step of the level timer; the label's text for the three shown values.
  void GameTimer();
  static std::string TimerText(float minutes, float seconds, float miliseconds);

  // The level data of the level being played. The index may run past the list
  // (a reward on the last level moves it on): the nearest level answers then.
  LevelsData& CurrentLevel();
  // "SceneNumber", or the nearest mode the scene has.
  int StoredMode() const;

  // LevelFlow
  int PlayedLevel() const override { return LevelNumber; }
  bool LevelFinished() const override { return gameStatus == GameStatus::LevelComplete || IsCompleted; }
  engine::GameObject* PlayerObject() const override { return Player.get(); }
  engine::GameObject* LevelSpawn() override { return CurrentLevel().LevelsPosition.get(); }
  void ShowHud(bool on) override;
  void DisableFirstControls() override;
  void PlayLastCheckpointSound() override;
  // OfferScreen
  bool OfferPending(Offer offer) const override;
  void OfferRewarded(Offer offer) override;
  void OfferFailed(Offer offer) override;

  static void reflect(engine::TypeBuilder<gameManager>& r);

 private:
  // An interstitial went up over the pause dialog: the second network sets the time
  // scale back to 1 after its ad, and the pause must hold until the player leaves it.
  bool pausedUnderAd_ = false;

  engine::Sequence TypeText();
  engine::Sequence MissionCompleted();
  engine::Sequence MissionFailed();
  engine::Sequence MissionRevive();
  engine::Sequence MissionRevive_T();
  engine::Sequence LoadingWait(std::string SceneName, float TimeToLoad);

  void OnTotalCoinsCount();
  void ShowDialog(size_t slot, bool show);
  void SetActive(const engine::Handle<engine::GameObject>& go, bool on);
  void SetButtonSoundsIgnoreListener(bool ignore);
  void ShowInterstitial();
  void BackKey();
  void SetPlayerAudio(bool on);
  void SetPlayerKinematic(bool on);
  // Asks the ad manager for a video on behalf of one offer, or shows the offer's
  // no-internet notice when it cannot be asked.
  void RequestRewardedVideo(bool& flag, const engine::Handle<engine::GameObject>& permission,
                            const engine::Handle<engine::GameObject>& notice, void (gameManager::*success)(),
                            void (gameManager::*failure)());
  void CloseOfferDialogs();
};
