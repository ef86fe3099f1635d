/*
 * Runs one level from set-up to the scene change that ends it. awake picks the level from Prefs
 * and has the builders fill it, then start connects the player, mode and level objects and begins
 * play. gameStatus decides which events count: completion and failure are accepted only while
 * playing, and each then runs as a sequence with waits between its steps. LevelNumber counts from
 * 0 while the stored Level_Number counts from 1. The time scale is shared by the whole engine, so
 * the paths that leave a paused or slowed level set it back to 1.
 */
#include "level_play/game_manager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ads/mob_ads_network.h"
#include "front_end/rate_us.h"
#include "front_end/sounds_manager.h"
#include "level_play/level_builder.h"
#include "front_end/pref_keys.h"
#include "platform/ads_sdk/ads_sdk.h"
#include "platform/app/application.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/gfx/camera.h"
#include "platform/input/input.h"
#include "platform/physics/rigidbody.h"
#include "platform/prefs/prefs.h"
#include "rider_track/ray_cast.h"

using engine::Prefs;

namespace {

// The constant exists for its initializer, which registers the state names at program start.
const bool kGameStatusNames [[maybe_unused]] = engine::registerEnum<GameStatus>(
    "GameStatus",
    {{"Start", 0}, {"GamePlaying", 1}, {"Pause", 2}, {"GameOver", 3}, {"LevelComplete", 4}});

constexpr int kLastLevelIndex = 18;  // completing an index above this shows the final-level dialog
constexpr float kLoadingWait = 5;

// Length in bytes of the UTF-8 character starting with `lead`.
size_t Utf8Length(unsigned char lead) {
  // Tested from the highest range down, so 0xE2 gives 3 and not 2. A stray continuation byte such
  // as 0x80 falls through to 1, which keeps the caller's loop moving.
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

}  // namespace

// Publishes the scene-set fields and the button actions under string names. A string must keep
// matching the data that uses it, whatever the member is called.
void gameManager::reflect(engine::TypeBuilder<gameManager>& r) {
  r.field("gameStatus", &gameManager::gameStatus)
      .field("gamePlayTime", &gameManager::gamePlayTime)
      .field("LevelCountTxt", &gameManager::LevelCountTxt)
      .field("CoinsCountTxt", &gameManager::CoinsCountTxt)
      .field("TotalCoinsCountTxt", &gameManager::TotalCoinsCountTxt)
      .field("CheckpointText", &gameManager::CheckpointText)
      .field("TimeOverSprite", &gameManager::TimeOverSprite)
      .field("LoadingAd", &gameManager::LoadingAd)
      .field("GameOverTitile", &gameManager::GameOverTitile)
      .field("LoadingTitile", &gameManager::LoadingTitile)
      .field("ControlHuds", &gameManager::ControlHuds)
      .field("gameTime", &gameManager::gameTime)
      .field("miliseconds", &gameManager::miliseconds)
      .field("seconds", &gameManager::seconds)
      .field("minutes", &gameManager::minutes)
      .field("CoinsPicked", &gameManager::CoinsPicked)
      .field("LevelNumber", &gameManager::LevelNumber)
      .field("isGameOver", &gameManager::isGameOver)
      .field("IsTimeOver", &gameManager::IsTimeOver)
      .field("IsTimeLess", &gameManager::IsTimeLess)
      .field("isLevelCompButRetry", &gameManager::isLevelCompButRetry)
      .field("Revived", &gameManager::Revived)
      .field("IsGameStart", &gameManager::IsGameStart)
      .field("IsLastLevel", &gameManager::IsLastLevel)
      .field("letterPause", &gameManager::letterPause)
      .field("objective_text", &gameManager::objective_text)
      .field("textComp", &gameManager::textComp)
      .field("message", &gameManager::message)
      .field("StoryTxt", &gameManager::StoryTxt)
      .field("hud", &gameManager::hud)
      .field("Player", &gameManager::Player)
      .field("PlayerCamera", &gameManager::PlayerCamera)
      .field("Story", &gameManager::Story)
      .field("timeAlarm", &gameManager::timeAlarm)
      .field("LevelParent", &gameManager::LevelParent)
      .field("LevelPositionsParent", &gameManager::LevelPositionsParent)
      .field("TimeUi", &gameManager::TimeUi)
      .field("Dialogs", &gameManager::Dialogs)
      .field("ModeContainer", &gameManager::ModeContainer)
      .field("ModePositionContainer", &gameManager::ModePositionContainer)
      .field("RaceFinisSFX", &gameManager::RaceFinisSFX)
      .field("LastCPSFX", &gameManager::LastCPSFX)
      .field("RaceStartSFX", &gameManager::RaceStartSFX)
      .field("PlayerData", &gameManager::PlayerData)
      .field("Loading", &gameManager::Loading)
      .field("AllLevelsData", &gameManager::AllLevelsData)
      .field("IsCompleted", &gameManager::IsCompleted)
      .field("CheckInternet_DC", &gameManager::CheckInternet_DC)
      .field("PermissionForAd_DC", &gameManager::PermissionForAd_DC)
      .field("WatchVideoBtn_DC", &gameManager::WatchVideoBtn_DC)
      .field("IsRewardedBtn_DC", &gameManager::IsRewardedBtn_DC)
      .field("CheckInternet", &gameManager::CheckInternet)
      .field("PermissionForAd", &gameManager::PermissionForAd)
      .field("youAreRewarded", &gameManager::youAreRewarded)
      .field("WatchVideoBtn", &gameManager::WatchVideoBtn)
      .field("IsRewardedBtn", &gameManager::IsRewardedBtn)
      .field("CheckInternet_T", &gameManager::CheckInternet_T)
      .field("PermissionForAd_T", &gameManager::PermissionForAd_T)
      .field("youAreRewarded_T", &gameManager::youAreRewarded_T)
      .field("IsRewardedBtn_T", &gameManager::IsRewardedBtn_T)
      .op("OnLevelComplete", &gameManager::OnLevelComplete)
      .op("OnLevelFail", &gameManager::OnLevelFail)
      .op("OnLevelFailUnscaled", &gameManager::OnLevelFailUnscaled)
      .op("OnRevivePopup", &gameManager::OnRevivePopup)
      .op("OnRevivePopup_T", &gameManager::OnRevivePopup_T)
      .op("OnCoinsCount", &gameManager::OnCoinsCount)
      .op("OnCoinPickAtCheckPoint", &gameManager::OnCoinPickAtCheckPoint)
      .op("onControlsHud", &gameManager::onControlsHud)
      .op("buttonClick", &gameManager::buttonClick)
      .op("Pause", &gameManager::Pause)
      .op("Resume", &gameManager::Resume)
      .op("Setting", &gameManager::Setting)
      .op("Menu", &gameManager::Menu)
      .op("OpenUrl", &gameManager::OpenUrl)
      .op("StartObjective", &gameManager::StartObjective)
      .op("OK_Objective", &gameManager::OK_Objective)
      .op("Next", &gameManager::Next)
      .op("Retry", &gameManager::Retry)
      .op("OnFailAndRewardComplete", &gameManager::OnFailAndRewardComplete)
      .op("WatchVideo", &gameManager::WatchVideo)
      .op("WatchVideo_yes", &gameManager::WatchVideo_yes)
      .op("WatchVideo_No", &gameManager::WatchVideo_No)
      .op("Ok_CheckInternet", &gameManager::Ok_CheckInternet)
      .op("RewardSuccessfull", &gameManager::RewardSuccessfull)
      .op("RewardFailed", &gameManager::RewardFailed)
      .op("AdReward", &gameManager::AdReward)
      .op("WatchVideo_T", &gameManager::WatchVideo_T)
      .op("WatchVideo_yes_T", &gameManager::WatchVideo_yes_T)
      .op("WatchVideo_No_T", &gameManager::WatchVideo_No_T)
      .op("Ok_CheckInternet_T", &gameManager::Ok_CheckInternet_T)
      .op("RewardSuccessfull_T", &gameManager::RewardSuccessfull_T)
      .op("RewardFailed_T", &gameManager::RewardFailed_T)
      .op("AdReward_T", &gameManager::AdReward_T)
      .op("WatchVideo_DC", &gameManager::WatchVideo_DC)
      .op("WatchVideo_yes_DC", &gameManager::WatchVideo_yes_DC)
      .op("WatchVideo_No_DC", &gameManager::WatchVideo_No_DC)
      .op("Ok_CheckInternet_DC", &gameManager::Ok_CheckInternet_DC)
      .op("RewardSuccessfull_DC", &gameManager::RewardSuccessfull_DC)
      .op("RewardFailed_DC", &gameManager::RewardFailed_DC)
      .op("AdReward_DC", &gameManager::AdReward_DC);
}

MS_REGISTER(gameManager, 0);

// ---------------------------------------------------------------- set-up

void gameManager::awake() {
  gameStatus = GameStatus::Start;
  // Runs before Level_Number is read below, so a first launch starts from the stored number 1,
  // which is index 0.
  if (Prefs::getInt(PrefKeys::FirstPlay) == 0) {
    Prefs::setInt(PrefKeys::Level_Number, 1);
    Prefs::setInt(PrefKeys::FirstPlay, 1);
  }
  engine().time().timeScale = 1;
  auto& app = engine().service<engine::Application>();
  app.setTargetFrameRate(60);
  // The builders that fill this controller's levels build now, whichever woke first.
  std::vector<LevelBuilder*> builders;
  for (LevelBuilder* builder : engine().findObjectsOfType<LevelBuilder>())
    if (builder->Controller.get() == this) {
      // Only the outline is built here. The contents wait until the level index is known, further
      // down.
      builder->Build();
      builders.push_back(builder);
    }
  if (AllLevelsData.empty()) {
    engine::Log::error("gameManager: the scene configures no levels");
    // One blank level keeps CurrentLevel valid, since it clamps to the list and needs at least one
    // entry.
    AllLevelsData.resize(1);
  }
  const int stored = Prefs::getInt(PrefKeys::Level_Number);
  // The editor keeps the level configured in the scene.
  if (app.platform() != engine::kPlatformEditor) LevelNumber = stored - 1;
  // A stored number past either end of the list (a reward on the last level, a
  // hand-edited store) plays the nearest level there is instead of indexing past it.
  const int played = std::clamp(LevelNumber, 0, static_cast<int>(AllLevelsData.size()) - 1);
  // Noted before LevelNumber is overwritten, because the label depends on it. With 20 levels and
  // 25 stored, index 24 becomes 19 and the label reads 20 instead of 25.
  const bool moved = played != LevelNumber;
  LevelNumber = played;
  // Contents are built just for the stored mode and the level about to be played.
  for (LevelBuilder* builder : builders)
    if (builder->Mode == StoredMode()) builder->BuildContents(static_cast<size_t>(LevelNumber));
  if (LevelCountTxt) LevelCountTxt->text = std::to_string(moved ? LevelNumber + 1 : stored);
  // Each shared slot is taken only when empty, so a second controller does not displace the first.
  if (!instance) instance = this;
  if (!LevelFlow::current) LevelFlow::current = this;
  if (!OfferScreen::current) OfferScreen::current = this;
}

void gameManager::start() {
  engine().time().timeScale = 1;
  IsCompleted = false;

  // A reference into AllLevelsData, so the list must not be resized during the rest of this
  // method.
  LevelsData& level = CurrentLevel();
  if (Player) {
    PlayerData = Player->getComponent<RayCast>();
    if (PlayerData) {
      // The level's checkpoints, start and finish are handed over before the player is switched on
      // below.
      PlayerData->Cp_Container = level.CheckPointContainer;
      PlayerData->StartPoint = level.StartPointContainer;
      PlayerData->FinalPoint = level.FinishPointContainer;
    }
  }
  SetActive(Player, true);

  // The stored mode picks the container by position: mode 1 uses the second entry of both
  // container lists. A list too short for it leaves its parent as the scene set it.
  const size_t mode = static_cast<size_t>(StoredMode());
  if (mode < ModeContainer.size()) {
    SetActive(ModeContainer[mode], true);
    LevelParent = ModeContainer[mode];
  }
  if (mode < ModePositionContainer.size()) {
    SetActive(ModePositionContainer[mode], true);
    LevelPositionsParent = ModePositionContainer[mode];
  }

  for (auto& d : Dialogs) SetActive(d, false);
  SetActive(TimeUi, false);

  // Child i of the mode's container belongs to level i, so the order of children in the scene must
  // follow AllLevelsData. This needs the parents chosen just above.
  for (size_t i = 0; i < AllLevelsData.size(); ++i) {
    AllLevelsData[i].Levels = LevelParent ? LevelParent->child(i) : nullptr;
    AllLevelsData[i].LevelsPosition = LevelPositionsParent ? LevelPositionsParent->child(i) : nullptr;
  }

  // Relies on the loop above having filled LevelsPosition.
  if (Player && level.LevelsPosition) {
    Player->transform().setLocalPosition(level.LevelsPosition->transform().position());
    Player->transform().setLocalRotation(level.LevelsPosition->transform().rotation());
  }

  engine().time().timeScale = 1;

  onControlsHud(false);
  const size_t index = static_cast<size_t>(LevelNumber);
  // A level without a story entry gets empty text, and TypeText then types nothing.
  objective_text = index < StoryTxt.size() ? StoryTxt[index] : std::string();
  SetActive(Story, true);
  SetActive(hud, false);
  startSequence(TypeText());

  // level refers to the list entry, so it sees the Levels object the loop stored there.
  SetActive(level.Levels, true);

  // Play begins without waiting for a press: this hides the story panel, shows the hud and sets
  // the status to GamePlaying.
  OK_Objective();

  if (SoundsManager::instance) SoundsManager::instance->Play_Sound(SoundsLocation::GamePlayMusic);
}

// Types the objective one character at a time, pausing letterPause between them. It works on whole
// UTF-8 characters, so the label never holds half of one: a two-byte "é" is added in a single
// step.
engine::Sequence gameManager::TypeText() {
  co_await engine::wait(0.2);
  message = objective_text;
  if (textComp) textComp->text.clear();
  for (size_t i = 0; i < message.size();) {
    // The minimum keeps a text that breaks off inside a character from being read past its end.
    const size_t n = std::min(Utf8Length(static_cast<unsigned char>(message[i])), message.size() - i);
    if (textComp) textComp->text += message.substr(i, n);
    i += n;
    co_await engine::wait(letterPause);
  }
}

void gameManager::OK_Objective() {
  // Loads the countdown for this level. It does not run down until IsGameStart is set as well, as
  // update requires both.
  gameTime = CurrentLevel().LevelsTime;
  SetActive(Story, false);
  SetActive(hud, true);
  onControlsHud(true);
  gameStatus = GameStatus::GamePlaying;
}

// ---------------------------------------------------------------- level timer

void gameManager::update() {
  // The second network sets the time scale to 1 a frame after its ad has gone.
  if (pausedUnderAd_ && !engine().service<engine::ads::AdsSdk>().fullScreen()) {
    // The player has already left the pause, so there is nothing to stop again.
    if (gameStatus != GameStatus::Pause) {
      pausedUnderAd_ = false;
    } else if (engine().time().timeScale != 0) {
      // Stops the game once more and ends the watch. While the scale is still 0 the flag stays
      // set, because the ad network's change to 1 may yet come.
      engine().time().timeScale = 0;
      pausedUnderAd_ = false;
    }
  }
  if (CurrentLevel().IfLevelConsistTime && IsGameStart && gameStatus == GameStatus::GamePlaying) GameTimer();
  if (engine().service<engine::Input>().backPressed()) BackKey();
}

void gameManager::BackKey() {
  // The back key closes what is on top: the settings panel, else the pause menu;
  // while riding it pauses.
  SoundsManager* sounds = SoundsManager::instance.get();
  if (sounds && sounds->Settings && sounds->Settings->activeInHierarchy()) {
    sounds->SettingsPanelOk();
  } else if (gameStatus == GameStatus::Pause) {
    Resume();
  } else if (gameStatus == GameStatus::GamePlaying && hud && hud->activeSelf()) {
    // The hud test matters: the revive and time-over offers hide the hud while the status stays
    // GamePlaying, and pausing then would put a second dialog over theirs.
    Pause();
  }
}

std::string gameManager::TimerText(float minutes, float seconds, float miliseconds) {
  char buf[64];
  // Pads each part to two digits, so 1, 5 and 42 give "01:05:42". Larger values widen the text and
  // are not cut.
  std::snprintf(buf, sizeof buf, "%02ld:%02ld:%02ld", std::lround(minutes), std::lround(seconds),
                std::lround(miliseconds));
  return buf;
}

// Counts the level down, refreshes the label and raises the low-time alarm. When time runs out it
// opens the time-over offer once.
void gameManager::GameTimer() {
  const float dt = static_cast<float>(engine().time().deltaTime);
  SetActive(TimeUi, true);
  if (gameTime > 0) {
    gameTime -= dt;
    // The last step usually overshoots below zero; the label stops at 00:00 rather
    // than reading a negative minute.
    const float shown = std::max(gameTime, 0.0f);
    // 75.4 left gives 1 minute and 15 seconds.
    minutes = std::floor(shown / 60);
    seconds = std::floor(shown - minutes * 60);
    // This part is for display only: it counts upwards, apart from gameTime, and returns to 0
    // after passing 90. A frame of 0.02 adds 2.
    miliseconds += dt * 100;
    if (gamePlayTime) gamePlayTime->text = TimerText(minutes, seconds, miliseconds);
    if (miliseconds > 90) miliseconds = 0;
  }
  // gameStatus stays GamePlaying here, so isGameOver is what keeps the offer from opening again on
  // the next frame.
  if (gameTime <= 0 && !isGameOver && !IsCompleted) {
    seconds = minutes = miliseconds = 0;
    // Read later by OnLevelFailUnscaled, which then swaps the failure title for the time-over
    // picture.
    IsTimeOver = true;
    OnRevivePopup_T();
    SetActive(timeAlarm, false);
    isGameOver = true;
  }
  // IsTimeLess lets the alarm be switched on once, from 10 downwards. Above 10 the other branch
  // keeps it off.
  if (gameTime <= 10 && !IsTimeLess && !IsCompleted) {
    SetActive(timeAlarm, true);
    IsTimeLess = true;
  } else if (gameTime > 10) {
    SetActive(timeAlarm, false);
  }
  if (IsCompleted) SetActive(timeAlarm, false);
}

// ---------------------------------------------------------------- HUD and buttons

void gameManager::OnCoinsCount(int Count) {
  // Counts coins for this run only. They become cash in OnTotalCoinsCount when the level is
  // completed.
  CoinsPicked += Count;
  if (CoinsCountTxt) CoinsCountTxt->text = std::to_string(CoinsPicked);
}

void gameManager::OnCoinPickAtCheckPoint() { OnCoinsCount(10); }

void gameManager::OnCheckPoint(int TotalCheckPoints, int ClearedCeckPoints) {
  if (CheckpointText)
    CheckpointText->text = std::to_string(TotalCheckPoints) + " / " + std::to_string(ClearedCeckPoints);
}

void gameManager::onControlsHud(bool IsActive) {
  for (auto& c : ControlHuds)
    if (c) c->setEnabled(IsActive);
}

void gameManager::buttonClick() {
  if (SoundsManager::instance) SoundsManager::instance->Play_Sound(SoundsLocation::ButtonSound);
}

void gameManager::Pause() {
  // Ignored once the level has ended or is already paused, so an ending cannot be overwritten by a
  // pause.
  if (gameStatus != GameStatus::Start && gameStatus != GameStatus::GamePlaying) return;
  buttonClick();
  gameStatus = GameStatus::Pause;
  engine().time().timeScale = 0;
  // Also holds the level timer, which update runs only while this is set.
  IsGameStart = false;
  ShowDialog(kPauseDialog, true);
  SetActive(hud, false);
  ShowInterstitial();
  // Read straight after the request: if an ad now covers the screen, update watches for it to
  // close and stops the clock again.
  pausedUnderAd_ = engine().service<engine::ads::AdsSdk>().fullScreen() != nullptr;
  SetActive(Player, false);
}

void gameManager::Resume() {
  if (gameStatus != GameStatus::Pause) return;
  pausedUnderAd_ = false;
  // A pause made in the Start state also resumes as GamePlaying.
  gameStatus = GameStatus::GamePlaying;
  buttonClick();
  engine().time().timeScale = 1;
  ShowDialog(kPauseDialog, false);
  SetActive(hud, true);
  IsGameStart = true;
  SetActive(Player, true);
}

void gameManager::Setting() {
  if (SoundsManager::instance) SoundsManager::instance->SettingsPanel();
}

void gameManager::Menu() {
  // The status is still Pause after leaving by this button, so with the flag left set update could
  // stop the clock again during the loading wait.
  pausedUnderAd_ = false;
  buttonClick();
  engine().time().timeScale = 1;
  LoadingScreen("02_MainMenu", kLoadingWait);
}

void gameManager::OpenUrl(std::string UrlToBeLoaded) { engine().service<engine::Application>().openUrl(UrlToBeLoaded); }

void gameManager::StartObjective() { engine().time().timeScale = 1; }

// ---------------------------------------------------------------- completion

void gameManager::OnLevelComplete() {
  // The status changes at once, while IsCompleted is set only after the first wait. Together they
  // let a level be completed a single time.
  if (gameStatus != GameStatus::GamePlaying || IsCompleted) return;
  gameStatus = GameStatus::LevelComplete;
  startSequence(MissionCompleted());
}

void gameManager::OnTotalCoinsCount() {
  if (CoinsCountTxt) CoinsCountTxt->text = std::to_string(CoinsPicked);
  // Adds a flat 100 to the coins picked, so 35 coins pay 135. The LL makes the sum wider than int,
  // so it cannot overflow there.
  PrefKeys::AddCash(CoinsPicked + 100LL);
}

// Pays the cash in slow motion, waits, then switches to the finish camera, opens the dialog and
// advances the stored progress. The hud and controls go first, so the player cannot steer or pause
// meanwhile.
engine::Sequence gameManager::MissionCompleted() {
  SetActive(hud, false);
  onControlsHud(false);
  engine().time().timeScale = 0.5;
  const int sound = Prefs::getInt(PrefKeys::Sound);
  // A stored Sound other than 0 or 1 leaves the button sources as they are. The instance test is
  // needed because the helper dereferences it.
  if (SoundsManager::instance && (sound == 1 || sound == 0)) SetButtonSoundsIgnoreListener(sound == 1);
  // Done before the first wait, so the payment does not depend on the rest of the sequence
  // running.
  OnTotalCoinsCount();
  co_await engine::wait(1);

  if (RateUs::instance) RateUs::instance->CheckForRateUs();
  IsCompleted = true;
  if (PlayerCamera)
    if (auto* cam = PlayerCamera->getComponent<engine::Camera>()) cam->setEnabled(false);
  // Must come before LevelNumber is raised below, or CurrentLevel would give the next level's
  // camera.
  SetActive(CurrentLevel().FinishCam, true);
  if (RaceFinisSFX) RaceFinisSFX->play();

  // Index 18 still gets the ordinary dialog; 19 is the first to get the final one, and it leaves
  // the stored progress alone.
  if (LevelNumber > kLastLevelIndex) {
    ShowDialog(kFinalLevelDialog, true);
    IsLastLevel = true;
  } else {
    ShowDialog(kLevelCompleteDialog, true);
    const int number = Prefs::getInt(PrefKeys::Level_Number);
    const int completed = Prefs::getInt(PrefKeys::Level_Completed);
    if (number < completed && completed - number == 1) {
      Prefs::setInt(PrefKeys::Level_Completed, completed + 1);
      Prefs::setInt(PrefKeys::Level_Number, number + 1);
    }
    if (LevelNumber < static_cast<int>(AllLevelsData.size())) {
      // Finishing index 4 makes it 5, unlocks 5 and raises the stored number. After the last level
      // this is one past the list, which CurrentLevel clamps.
      ++LevelNumber;
      Prefs::setInt(PrefKeys::LevelUnlockKey(Prefs::getInt(PrefKeys::SceneNumber), LevelNumber), 1);
      Prefs::setInt(PrefKeys::Level_Number, Prefs::getInt(PrefKeys::Level_Number) + 1);
    }
  }
  // The cash and the unlock are written: a damaged save can fall back to this point.
  Prefs::keepGoodCopy();
  // Tells Retry that LevelNumber already points at the next level and has to step back.
  isLevelCompButRetry = true;
  ShowInterstitial();
  co_await engine::wait(0.25);
  // The scene stays slow behind the dialog until Next, Retry or Menu restores the scale.
  engine().time().timeScale = 0.25;
}

// ---------------------------------------------------------------- failure

void gameManager::OnLevelFail() {
  // isGameOver is tested as well because running out of time sets it without changing gameStatus,
  // so a crash during the time-over offer is not a second failure.
  if (gameStatus != GameStatus::GamePlaying || IsCompleted || isGameOver) return;
  if (SoundsManager::instance) SoundsManager::instance->PlayVibration();
  gameStatus = GameStatus::GameOver;
  startSequence(MissionFailed());
}

// Plays the failure out before showing it: the sound starts and the hud goes at once, and the
// dialog follows after a wait. The interstitial is requested last, once the dialog is up.
engine::Sequence gameManager::MissionFailed() {
  engine().time().timeScale = 1;
  if (SoundsManager::instance) SoundsManager::instance->Play_Sound(SoundsLocation::LevelFail);
  SetActive(hud, false);
  DisableFirstControls();
  co_await engine::wait(2);

  // Silences the listener for the dialog. Sources that ignore the listener volume can still be
  // heard.
  engine().service<engine::Audio>().setListenerVolume(0);
  isGameOver = true;
  ShowDialog(kLevelFailedDialog, true);
  co_await engine::wait(0.25);

  ShowInterstitial();
}

// Ends the level at once, with no waits and no interstitial. It does not test gameStatus, so it
// also works after an offer, when the status is still GamePlaying.
void gameManager::OnLevelFailUnscaled() {
  engine().time().timeScale = 1;
  if (IsTimeOver && GameOverTitile) {
    GameOverTitile->sprite = TimeOverSprite;
    GameOverTitile->setNativeSize();
  }
  if (SoundsManager::instance) SoundsManager::instance->Play_Sound(SoundsLocation::LevelFail);
  isGameOver = true;
  SetActive(hud, false);
  ShowDialog(kLevelFailedDialog, true);
}

// ---------------------------------------------------------------- the offers' dialogs

void gameManager::OnRevivePopup() {
  // The player's sound stops right away, while the dialog waits. gameStatus is left as it was, so
  // the level is not yet recorded as failed.
  SetPlayerAudio(false);
  startSequence(MissionRevive());
}

engine::Sequence gameManager::MissionRevive() {
  if (SoundsManager::instance) SoundsManager::instance->PlayVibration();
  engine().time().timeScale = 1;
  co_await engine::wait(1);

  SetActive(hud, false);
  // Switched off only after the wait, so the crash stays in view until the dialog is due.
  SetActive(Player, false);
  ShowDialog(kReviveDialog, true);
  co_await engine::wait(0.25);
}

void gameManager::OnRevivePopup_T() {
  SetPlayerAudio(false);
  startSequence(MissionRevive_T());
}

engine::Sequence gameManager::MissionRevive_T() {
  if (SoundsManager::instance) SoundsManager::instance->PlayVibration();
  engine().time().timeScale = 1;
  // The player stays active here and is frozen in place by making the body kinematic, so physics
  // forces no longer move it under the dialog.
  SetPlayerKinematic(true);
  SetActive(hud, false);
  co_await engine::wait(1);

  ShowDialog(kTimeOverDialog, true);
  co_await engine::wait(0.25);
}

// ---------------------------------------------------------------- leaving the level

void gameManager::Next() {
  buttonClick();
  PrefKeys::CycleEnv();
  // Reloads the same scene. MissionCompleted has already raised the stored level, so awake picks
  // up the next one.
  LoadingScreen(engine().activeSceneName(), kLoadingWait);
  engine().time().timeScale = 1;
}

// Reloads the scene on the level just played. After a plain failure nothing was advanced, so the
// stored number is left alone.
void gameManager::Retry() {
  // As in Menu, the status may still be Pause, and the flag would let update stop the clock while
  // loading.
  pausedUnderAd_ = false;
  if (IsLastLevel) {
    // awake turns the stored 10 into index 9.
    Prefs::setInt(PrefKeys::Level_Number, 10);
  } else if (isLevelCompButRetry) {
    const int number = Prefs::getInt(PrefKeys::Level_Number);
    const int completed = Prefs::getInt(PrefKeys::Level_Completed);
    if (number < completed && completed - number == 1) {
      Prefs::setInt(PrefKeys::Level_Completed, completed - 1);
      Prefs::setInt(PrefKeys::Level_Number, number - 1);
    }
    if (LevelNumber < static_cast<int>(AllLevelsData.size())) {
      // Takes back the step made on completion: 5 returns to 4 and the stored number drops by one.
      // Level 4's unlock key is written again, which changes nothing if it was set.
      --LevelNumber;
      Prefs::setInt(PrefKeys::LevelUnlockKey(Prefs::getInt(PrefKeys::SceneNumber), LevelNumber), 1);
      Prefs::setInt(PrefKeys::Level_Number, Prefs::getInt(PrefKeys::Level_Number) - 1);
    }
    engine().time().timeScale = 1;
  }
  buttonClick();
  engine().time().timeScale = 1;
  LoadingScreen(engine().activeSceneName(), kLoadingWait);
  engine().time().timeScale = 1;
}

// Advances the stored progress without completing the level. It loads nothing itself; the new
// number takes effect when awake next reads it.
void gameManager::OnFailAndRewardComplete() {
  if (LevelNumber > 28) {
    // Indexes from 29 up stop here, with the stored 30 standing for index 29. IsLastLevel then
    // sends a Retry to its own branch.
    Prefs::setInt(PrefKeys::Level_Number, 30);
    IsLastLevel = true;
    return;
  }
  const int number = Prefs::getInt(PrefKeys::Level_Number);
  const int completed = Prefs::getInt(PrefKeys::Level_Completed);
  if (number < completed && completed - number == 1) {
    Prefs::setInt(PrefKeys::Level_Completed, completed + 1);
    Prefs::setInt(PrefKeys::Level_Number, number + 1);
  }
  // Nothing follows the end of the list, so no further key is unlocked.
  if (LevelNumber >= static_cast<int>(AllLevelsData.size())) return;
  ++LevelNumber;
  Prefs::setInt(PrefKeys::LevelUnlockKey(Prefs::getInt(PrefKeys::SceneNumber), LevelNumber), 1);
  Prefs::setInt(PrefKeys::Level_Number, Prefs::getInt(PrefKeys::Level_Number) + 1);
}

void gameManager::LoadingScreen(std::string SceneName, float TimeToLoad) {
  startSequence(LoadingWait(std::move(SceneName), TimeToLoad));
}

// SceneName is taken by value because the sequence outlives the call that starts it; a reference
// could dangle after the first wait.
engine::Sequence gameManager::LoadingWait(std::string SceneName, float TimeToLoad) {
  SetActive(Loading, true);
  // The picture on the loading panel changes only when the device is online.
  if (engine().service<engine::Application>().online() && LoadingTitile) {
    LoadingTitile->sprite = LoadingAd;
    LoadingTitile->setNativeSize();
  }
  if (SoundsManager::instance && Prefs::getInt(PrefKeys::Sound) == 1) SetButtonSoundsIgnoreListener(false);
  co_await engine::wait(2);

  // The player is switched off before the interstitial and the last wait, so it does not go on
  // riding behind the panel.
  SetActive(Player, false);
  ShowInterstitial();
  co_await engine::wait(TimeToLoad);

  // The engine logs a scene it does not know; the panel comes down and the
  // dialog behind it stays usable, so the player is never left on a dead screen.
  if (!engine().loadScene(SceneName)) SetActive(Loading, false);
}

// A scene that would not build leaves this one active: the panel comes down over
// the dialog that asked for it.
void gameManager::onSceneLoadFailed(const std::string&) { SetActive(Loading, false); }

// ---------------------------------------------------------------- helpers

void gameManager::ShowDialog(size_t slot, bool show) {
  // A slot beyond the list is ignored, so a scene may configure fewer dialogs.
  if (slot < Dialogs.size()) SetActive(Dialogs[slot], show);
}

void gameManager::SetActive(const engine::Handle<engine::GameObject>& go, bool on) {
  if (go) go->setActive(on);
}

void gameManager::SetButtonSoundsIgnoreListener(bool ignore) {
  // Dereferenced without a test: callers must check SoundsManager::instance first.
  SoundsManager& s = *SoundsManager::instance;
  // A source that ignores the listener volume stays audible when that volume is 0. Unset sources
  // are skipped.
  for (auto* source : {&s.ButtonSound, &s.N_P_ButtonSound, &s.PlayButtonSound})
    if (*source) (*source)->ignoreListenerVolume = ignore;
}

void gameManager::ShowInterstitial() {
  if (MobAdsNetwork::instance) MobAdsNetwork::instance->ShowInterstitial();
}

void gameManager::SetPlayerAudio(bool on) {
  if (Player)
    if (auto* a = Player->getComponent<engine::AudioSource>()) a->setEnabled(on);
}

void gameManager::SetPlayerKinematic(bool on) {
  if (Player)
    if (auto* rb = Player->getComponent<engine::Rigidbody>()) rb->isKinematic = on;
}

void gameManager::ShowHud(bool on) {
  if (hud) hud->setActive(on);
}

void gameManager::DisableFirstControls() {
  // Only the first control is switched off; onControlsHud handles the whole list.
  if (!ControlHuds.empty() && ControlHuds[0]) ControlHuds[0]->setEnabled(false);
}

void gameManager::PlayLastCheckpointSound() {
  if (LastCPSFX) LastCPSFX->play();
}

LevelsData& gameManager::CurrentLevel() {
  // Clamping is needed because completion can leave LevelNumber one past the end: with 10 levels,
  // 10 gives entry 9. The list must not be empty, which awake ensures.
  const int last = static_cast<int>(AllLevelsData.size()) - 1;
  return AllLevelsData[static_cast<size_t>(std::clamp(LevelNumber, 0, last))];
}

int gameManager::StoredMode() const {
  // The outer max keeps the range valid when there are no containers, giving mode 0. With 3
  // containers a stored 7 becomes 2.
  const int last = std::max(0, static_cast<int>(ModeContainer.size()) - 1);
  return std::clamp(Prefs::getInt(PrefKeys::SceneNumber), 0, last);
}
