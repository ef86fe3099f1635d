// The gameplay's rewarded offers. Each family asks permission (time stops), tests
// the connection, asks the ad manager for a video and applies its reward or shows
// its no-internet notice.
#include "ads/mob_ads_network.h"
#include "level_play/game_manager.h"
#include "front_end/pref_keys.h"
#include "level_play/score_count.h"
#include "platform/app/application.h"
#include "platform/core/engine.h"
#include "platform/physics/rigidbody.h"
#include "rider_track/ray_cast.h"

namespace {

constexpr int kDoubleCoinsCounter = 200;  // what the counter shows after the reward
constexpr float kExtraTime = 60;

}  // namespace

void gameManager::RequestRewardedVideo(bool& flag, const engine::Handle<engine::GameObject>& permission,
                                       const engine::Handle<engine::GameObject>& notice,
                                       void (gameManager::*success)(), void (gameManager::*failure)()) {
  flag = true;
  // Without an ad manager nobody would ever answer the request: treat it as no
  // connection instead of leaving the permission dialog waiting forever.
  if (engine().service<engine::Application>().online() && MobAdsNetwork::instance) {
    // The answer comes frames later, possibly after this scene is gone.
    engine::Handle<gameManager> self(this);
    auto call = [self](void (gameManager::*op)()) {
      return [self, op] {
        if (gameManager* gm = self.get()) (gm->*op)();
      };
    };
    MobAdsNetwork::instance->ShowRewardedAd(call(success), call(failure));
  } else {
    SetActive(notice, true);
    SetActive(permission, false);
    flag = false;
  }
  buttonClick();
}

void gameManager::CloseOfferDialogs() {
  SetActive(hud, true);
  if (!ControlHuds.empty() && ControlHuds[0]) ControlHuds[0]->setEnabled(true);
  for (auto& d : Dialogs) SetActive(d, false);
}

// ---------------------------------------------------------------- revive

void gameManager::WatchVideo() {
  SetActive(PermissionForAd, true);
  engine().time().timeScale = 0;
  buttonClick();
}

void gameManager::WatchVideo_No() {
  SetActive(PermissionForAd, false);
  SetActive(CheckInternet, false);
  IsRewardedBtn = false;
  buttonClick();
  engine().time().timeScale = 1;
}

void gameManager::WatchVideo_yes() {
  RequestRewardedVideo(IsRewardedBtn, PermissionForAd, CheckInternet, &gameManager::RewardSuccessfull,
                       &gameManager::RewardFailed);
}

void gameManager::RewardFailed() {
  SetActive(CheckInternet, true);
  buttonClick();
  engine().time().timeScale = 0;
  IsRewardedBtn = false;
}

void gameManager::Ok_CheckInternet() {
  SetActive(CheckInternet, false);
  IsRewardedBtn = false;
  buttonClick();
  engine().time().timeScale = 1;
}

void gameManager::RewardSuccessfull() {
  IsRewardedBtn = false;
  SetActive(PermissionForAd, false);
  AdReward();
  engine().time().timeScale = 1;
  buttonClick();
}

void gameManager::AdReward() {
  SetPlayerAudio(true);
  SetActive(Player, true);
  if (PlayerData) {
    if (PlayerData->bikeAnimation) PlayerData->bikeAnimation->revive();
    PlayerData->HealthReset();
  }
  SetActive(youAreRewarded, true);
  IsRewardedBtn = false;
  engine().time().timeScale = 1;
  SetActive(PermissionForAd, false);
  // Once per attempt: a later revive offer comes without its watch button.
  SetActive(WatchVideoBtn, false);
  CloseOfferDialogs();
}

// ---------------------------------------------------------------- extra time

void gameManager::WatchVideo_T() {
  SetActive(PermissionForAd_T, true);
  engine().time().timeScale = 0;
  buttonClick();
}

void gameManager::WatchVideo_No_T() {
  SetActive(PermissionForAd_T, false);
  SetActive(CheckInternet_T, false);
  IsRewardedBtn_T = false;
  buttonClick();
  engine().time().timeScale = 1;
}

void gameManager::WatchVideo_yes_T() {
  RequestRewardedVideo(IsRewardedBtn_T, PermissionForAd_T, CheckInternet_T, &gameManager::RewardSuccessfull_T,
                       &gameManager::RewardFailed_T);
}

void gameManager::RewardFailed_T() {
  SetActive(CheckInternet_T, true);
  buttonClick();
  engine().time().timeScale = 0;
  IsRewardedBtn_T = false;
}

// Leaves the time scale alone: after a failed video the game stays stopped.
void gameManager::Ok_CheckInternet_T() {
  SetActive(CheckInternet_T, false);
  IsRewardedBtn_T = false;
  buttonClick();
}

void gameManager::RewardSuccessfull_T() {
  IsRewardedBtn_T = false;
  AdReward_T();
  engine().time().timeScale = 1;
  buttonClick();
}

// The player's sound stays off and the time alarm does not come back.
void gameManager::AdReward_T() {
  SetActive(youAreRewarded_T, true);
  SetActive(PlayerCamera, false);
  SetActive(PlayerCamera, true);
  engine().time().timeScale = 1;
  isGameOver = false;
  IsTimeOver = false;
  SetActive(PermissionForAd_T, false);
  gameTime = kExtraTime;
  SetPlayerKinematic(false);
  CloseOfferDialogs();
}

// ---------------------------------------------------------------- double coins

void gameManager::WatchVideo_DC() {
  SetActive(PermissionForAd_DC, true);
  engine().time().timeScale = 0;
  buttonClick();
}

void gameManager::WatchVideo_No_DC() {
  SetActive(PermissionForAd_DC, false);
  SetActive(CheckInternet_DC, false);
  IsRewardedBtn_DC = false;
  buttonClick();
  engine().time().timeScale = 1;
}

void gameManager::WatchVideo_yes_DC() {
  RequestRewardedVideo(IsRewardedBtn_DC, PermissionForAd_DC, CheckInternet_DC, &gameManager::RewardSuccessfull_DC,
                       &gameManager::RewardFailed_DC);
}

// The flag stays set until the notice is acknowledged.
void gameManager::RewardFailed_DC() {
  SetActive(CheckInternet_DC, true);
  buttonClick();
  engine().time().timeScale = 0;
}

void gameManager::Ok_CheckInternet_DC() {
  SetActive(CheckInternet_DC, false);
  IsRewardedBtn_DC = false;
  buttonClick();
  engine().time().timeScale = 1;
}

void gameManager::RewardSuccessfull_DC() {
  IsRewardedBtn_DC = false;
  SetActive(PermissionForAd_DC, false);
  AdReward_DC();
  engine().time().timeScale = 1;
  buttonClick();
}

// Pays the completion's award again; the counter's 200 is only what it shows.
void gameManager::AdReward_DC() {
  if (TotalCoinsCountTxt)
    if (auto* counter = TotalCoinsCountTxt->gameObject()->getComponent<ScoreCount>()) counter->MaxScore = kDoubleCoinsCounter;
  engine().time().timeScale = 1;
  SetActive(PermissionForAd_DC, false);
  SetActive(WatchVideoBtn_DC, false);
  PrefKeys::AddCash(CoinsPicked + 100LL);
}

// ---------------------------------------------------------------- the ad manager's fallback

bool gameManager::OfferPending(Offer offer) const {
  switch (offer) {
    case Offer::Revive: return IsRewardedBtn;
    case Offer::DoubleCoins: return IsRewardedBtn_DC;
    case Offer::ExtraTime: return IsRewardedBtn_T;
  }
  return false;
}

void gameManager::OfferRewarded(Offer offer) {
  switch (offer) {
    case Offer::Revive: RewardSuccessfull(); break;
    case Offer::DoubleCoins: RewardSuccessfull_DC(); break;
    case Offer::ExtraTime: RewardSuccessfull_T(); break;
  }
}

void gameManager::OfferFailed(Offer offer) {
  switch (offer) {
    case Offer::Revive: RewardFailed(); break;
    case Offer::DoubleCoins: RewardFailed_DC(); break;
    case Offer::ExtraTime: RewardFailed_T(); break;
  }
}
