// The three rewarded offers on the gameplay controller, with the kept ad manager
// and the second network answering through the simulated SDK.
#include "ads/mob_ads_network.h"
#include "front_end/pref_keys.h"
#include "level_play/tests/gameplay_fixture.h"
#include "platform/ads_sdk/ads_sdk.h"
#include "platform/ads_sdk/second_ad_network.h"

namespace gameplay_test {
namespace {

using engine::ads::Answer;
using engine::ads::Format;
using GoField = engine::Handle<GameObject> gameManager::*;
using Op = void (gameManager::*)();

// The configuration is global and outlives a Gameplay, so an answer set here applies to every
// scene of the test until the fixture resets it.
void Answers(const std::string& target, Answer a, double load = 0.3, double show = 2) {
  engine::ads::Behaviour b;
  b.answer = a;
  b.loadSeconds = load;
  b.showSeconds = show;
  engine::ads::AdsConfig::global().set(target, b);
}

// The ad services the first scene keeps, on the device online.
void AddAdServices(Gameplay& g, bool secondNetwork = true) {
  // The tests add this root before Load, so the ad manager is already there when the gameplay
  // scene comes up.
  auto root = std::make_unique<GameObject>("AdServices");
  root->addComponent<MobAdsNetwork>()->PackageName = "com.motostunt.game";
  if (secondNetwork) root->createChild("SecondAdNetwork")->addComponent<engine::ads::SecondAdNetwork>();
  g.engine().addRoot(std::move(root));
}

void SetOnline(Gameplay& g, bool on) {
  g.engine().service<engine::Application>().setReachabilityOverride(
      on ? engine::NetworkReachability::ReachableViaCarrierDataNetwork : engine::NetworkReachability::NotReachable);
}

// One offer family: how its dialog opens, its operations and its objects.
struct Family {
  const char* name;
  size_t dialog;
  Op watch, yes, no, ok;
  GoField permission, notice;
  bool gameManager::*flag;
  // Whether the request flag is still up while the failure notice is shown; pressing Ok clears it
  // in each family.
  bool flagKeptAfterFailure;
  // Whether Ok on the notice sets the time scale back to 1; otherwise time stays stopped after it.
  bool okRestoresTime;
};
const Family kFamilies[] = {
    {"revive", gameManager::kReviveDialog, &gameManager::WatchVideo, &gameManager::WatchVideo_yes,
     &gameManager::WatchVideo_No, &gameManager::Ok_CheckInternet, &gameManager::PermissionForAd,
     &gameManager::CheckInternet, &gameManager::IsRewardedBtn, false, true},
    {"extra time", gameManager::kTimeOverDialog, &gameManager::WatchVideo_T, &gameManager::WatchVideo_yes_T,
     &gameManager::WatchVideo_No_T, &gameManager::Ok_CheckInternet_T, &gameManager::PermissionForAd_T,
     &gameManager::CheckInternet_T, &gameManager::IsRewardedBtn_T, false, false},
    {"double coins", gameManager::kLevelCompleteDialog, &gameManager::WatchVideo_DC, &gameManager::WatchVideo_yes_DC,
     &gameManager::WatchVideo_No_DC, &gameManager::Ok_CheckInternet_DC, &gameManager::PermissionForAd_DC,
     &gameManager::CheckInternet_DC, &gameManager::IsRewardedBtn_DC, true, true},
};

class RewardedOffers : public ::testing::Test {
 protected:
  RewardedOffers() {
    // Reset before and after each test, so that neither an earlier test's answers nor this one's
    // reach another. By default both networks fill, with the second one's video a second shorter.
    engine::ads::AdsConfig::global().reset();
    Answers("rewarded", Answer::Fill);
    Answers("network2_rewarded", Answer::Fill, 0.3, 1);
  }
  ~RewardedOffers() override { engine::ads::AdsConfig::global().reset(); }

  // Plays into the family's dialog: the last heart lost, the time run out, the finish.
  static void Open(Gameplay& g, const Family& f) {
    g.StartRace();
    gameManager& gm = g.gm();
    if (f.dialog == gameManager::kReviveDialog) gm.OnRevivePopup();
    if (f.dialog == gameManager::kTimeOverDialog) gm.OnRevivePopup_T();
    if (f.dialog == gameManager::kLevelCompleteDialog) gm.OnLevelComplete();
    // A failed ASSERT in this helper returns from the helper alone, so the caller would carry on
    // without its dialog.
    ASSERT_TRUE(g.RunUntil([&] { return g.dialog(f.dialog)->activeSelf(); }, 3));
    // The level end's interstitial covers the dialog until it closes.
    ASSERT_TRUE(g.RunUntil([&] { return !g.engine().service<engine::ads::AdsSdk>().fullScreen(); }, 4));
    g.Run(0.5);
  }
  // The scene with its ad services, played into the family's dialog.
  static void LoadInto(Gameplay& g, const Family& f) {
    AddAdServices(g);
    g.Load();
    Open(g, f);
  }
  // The watch button, then yes on the permission dialog.
  static void AskForVideo(Gameplay& g, const Family& f) {
    gameManager& gm = g.gm();
    (gm.*f.watch)();
    (gm.*f.yes)();
  }
  static GameObject* Of(Gameplay& g, GoField field) { return (g.gm().*field).get(); }
  // Meant for the revive and time-over dialogs, which carry a ReviveTimer. The lookup is not
  // checked, so callers leave the level-complete dialog out.
  static float Countdown(Gameplay& g, size_t dialog) {
    return g.dialog(dialog)->getComponent<ReviveTimer>()->ReviveTime;
  }
};

TEST_F(RewardedOffers, ThePermissionDialogStopsTimeAndADeclineRestoresIt) {
  for (const Family& f : kFamilies) {
    SCOPED_TRACE(f.name);
    Gameplay g;
    LoadInto(g, f);
    gameManager& gm = g.gm();
    (gm.*f.watch)();
    EXPECT_TRUE(Of(g, f.permission)->activeSelf());
    EXPECT_EQ(g.timeScale(), 0);
    if (f.dialog != gameManager::kLevelCompleteDialog) {
      const float left = Countdown(g, f.dialog);
      // Three seconds pass with the scale at 0, so an offer cannot run out while the player is
      // reading the question.
      g.Run(3);
      EXPECT_FLOAT_EQ(Countdown(g, f.dialog), left);
    }
    // Switched on by hand, so that declining is seen to close the notice as well as the permission
    // dialog.
    Of(g, f.notice)->setActive(true);
    (gm.*f.no)();
    EXPECT_FALSE(Of(g, f.permission)->activeSelf());
    EXPECT_FALSE(Of(g, f.notice)->activeSelf());
    EXPECT_FALSE(gm.*f.flag);
    EXPECT_EQ(g.timeScale(), 1);
  }
}

TEST_F(RewardedOffers, WithoutInternetOrAdManagerYesShowsTheNoticeAndAsksForNoVideo) {
  for (bool managerPresent : {true, false}) {
    for (const Family& f : kFamilies) {
      SCOPED_TRACE(testing::Message() << f.name << (managerPresent ? ", offline" : ", no ad manager"));
      Gameplay g;
      if (managerPresent) AddAdServices(g);
      g.Load();
      Open(g, f);
      gameManager& gm = g.gm();
      (gm.*f.watch)();
      // Just one thing is missing in each pass: the manager is present and the device offline, or
      // the device is online and there is no manager.
      SetOnline(g, !managerPresent);
      (gm.*f.yes)();
      EXPECT_TRUE(Of(g, f.notice)->activeSelf());
      EXPECT_FALSE(Of(g, f.permission)->activeSelf());
      EXPECT_FALSE(gm.*f.flag);
      if (managerPresent) {
        // No success callback may be left behind, or a later video could pay out an offer that was
        // never served.
        EXPECT_FALSE(MobAdsNetwork::instance->successAction);
      }
      // Long enough for a video to load and start on either network, so a request made by mistake
      // would be counted.
      g.Run(4);
      auto& sdk = g.engine().service<engine::ads::AdsSdk>();
      EXPECT_EQ(sdk.shownCount(Format::Rewarded) + sdk.shownCount(Format::Network2Rewarded), 0);
    }
  }
}

TEST_F(RewardedOffers, AFailedVideoShowsTheNoticeWithTimeStoppedUntilAcknowledged) {
  // Both networks have to fail, since the second one steps in when the first has no video ready.
  Answers("rewarded", Answer::Fail);
  Answers("network2_rewarded", Answer::Fail);
  for (const Family& f : kFamilies) {
    SCOPED_TRACE(f.name);
    Gameplay g;
    LoadInto(g, f);
    AskForVideo(g, f);
    gameManager& gm = g.gm();
    // Until the answer comes, the request flag is up and the permission dialog stays open.
    EXPECT_TRUE(gm.*f.flag);
    EXPECT_TRUE(Of(g, f.permission)->activeSelf());
    ASSERT_TRUE(g.RunUntil([&] { return Of(g, f.notice)->activeSelf(); }, 2));
    EXPECT_EQ(g.timeScale(), 0);
    // Revive and extra time drop the flag with the failure; double coins keeps it until Ok.
    EXPECT_EQ(gm.*f.flag, f.flagKeptAfterFailure);
    if (f.dialog != gameManager::kLevelCompleteDialog) {
      const float left = Countdown(g, f.dialog);
      g.Run(3);
      EXPECT_FLOAT_EQ(Countdown(g, f.dialog), left);
    }
    (gm.*f.ok)();
    EXPECT_FALSE(Of(g, f.notice)->activeSelf());
    EXPECT_FALSE(gm.*f.flag);
    // Revive and double coins go back to 1. After the extra-time notice the scale remains 0.
    EXPECT_EQ(g.timeScale(), f.okRestoresTime ? 1 : 0);
  }
}

TEST_F(RewardedOffers, ReviveByVideoPutsTheRiderOnTheLastCheckpointOncePerAttempt) {
  Gameplay g;
  AddAdServices(g);
  g.Load();
  g.StartRace();
  gameManager& gm = g.gm();
  // One unit before the checkpoint, which Enter then triggers, so that this becomes the place to
  // come back to.
  g.PlaceOnTrack(CheckpointZ(0) - 1);
  g.Enter(g.Checkpoint(0));
  // One heart is left, so a single fall off the track loses the last one and brings up the offer.
  g.rider().HealthCounter = 1;
  g.PlaceOffTrack();
  ASSERT_TRUE(g.RunUntil([&] { return g.dialog(gameManager::kReviveDialog)->activeSelf(); }, 3));
  EXPECT_TRUE(gm.WatchVideoBtn->activeSelf());
  gm.WatchVideo();
  gm.WatchVideo_yes();
  EXPECT_TRUE(gm.IsRewardedBtn);
  // The video loads in 0.3 s and lasts 2 s, so after one second it has been shown but the reward
  // has not been given yet.
  g.Run(1);
  EXPECT_EQ(g.engine().service<engine::ads::AdsSdk>().shownCount(Format::Rewarded), 1);
  ASSERT_TRUE(g.RunUntil([&] { return gm.Player->activeSelf(); }, 3));

  EXPECT_FALSE(gm.IsRewardedBtn);
  EXPECT_EQ(g.timeScale(), 1);
  EXPECT_TRUE(gm.Player->getComponent<engine::AudioSource>()->enabled());
  EXPECT_EQ(g.rider().HealthCounter, 3);
  for (auto& heart : g.rider().Hearts) EXPECT_TRUE(heart->enabled());
  const Vec3 at = gm.Player->transform().position();
  EXPECT_FLOAT_EQ(at.z, g.Checkpoint(0)->transform().position().z);
  EXPECT_TRUE(g.bike().acceptsInput);
  EXPECT_FALSE(g.rider().bikeAnimation->crashed);
  EXPECT_TRUE(gm.youAreRewarded->activeSelf());
  EXPECT_FALSE(gm.PermissionForAd->activeSelf());
  // The button stays hidden for the rest of the attempt, which is what limits the revive to one.
  EXPECT_FALSE(gm.WatchVideoBtn->activeSelf());
  for (auto& d : gm.Dialogs) EXPECT_FALSE(d->activeSelf());
  EXPECT_TRUE(gm.hud->activeSelf());
  EXPECT_TRUE(gm.ControlHuds[0]->enabled());
  EXPECT_EQ(gm.gameStatus, GameStatus::GamePlaying);
  g.Run(2.1);
  EXPECT_FALSE(gm.youAreRewarded->activeSelf());  // the notice goes by itself

  // All hearts lost again: the offer comes without its button and fails the level.
  g.rider().HealthCounter = 1;
  g.PlaceOffTrack();
  ASSERT_TRUE(g.RunUntil([&] { return g.dialog(gameManager::kReviveDialog)->activeSelf(); }, 3));
  EXPECT_FALSE(gm.WatchVideoBtn->activeSelf());
  const double shown = g.engine().time().time;
  ASSERT_TRUE(g.RunUntil([&] { return g.dialog(gameManager::kLevelFailedDialog)->activeSelf(); }, 11));
  // The countdown runs its full 9.5 s even though there is nothing to press.
  EXPECT_NEAR(g.engine().time().time - shown, 9.5, 0.05);
}

TEST_F(RewardedOffers, ExtraTimeRestartsTheTimerAtSixtyWithoutTheAlarm) {
  SceneSetup setup;
  setup.levels[0].time = 20;
  Gameplay g(setup);
  AddAdServices(g);
  g.Load();
  g.StartRace();
  gameManager& gm = g.gm();
  auto* body = gm.Player->getComponent<engine::Rigidbody>();
  // Two rounds, because extra time can be earned again in the same attempt, unlike the revive.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    // Half a second is left, so the timer runs out soon after and opens the dialog.
    gm.gameTime = 0.5f;
    ASSERT_TRUE(g.RunUntil([&] { return g.dialog(gameManager::kTimeOverDialog)->activeSelf(); }, 3));
    // The body is kinematic while the offer is open, which keeps physics from moving the bike. The
    // reward has to release it again.
    EXPECT_TRUE(body->isKinematic);
    gm.WatchVideo_T();
    gm.WatchVideo_yes_T();
    ASSERT_TRUE(g.RunUntil([&] { return !g.dialog(gameManager::kTimeOverDialog)->activeSelf(); }, 4));
    // The timer restarts at 60 whatever the level's own limit, which is 20 here.
    EXPECT_NEAR(gm.gameTime, 60, 0.05);
    EXPECT_FALSE(gm.isGameOver);
    EXPECT_FALSE(gm.IsTimeOver);
    EXPECT_FALSE(gm.IsRewardedBtn_T);
    EXPECT_FALSE(body->isKinematic);
    EXPECT_FALSE(gm.PermissionForAd_T->activeSelf());
    EXPECT_TRUE(gm.youAreRewarded_T->activeSelf());
    EXPECT_TRUE(gm.PlayerCamera->activeSelf());
    EXPECT_TRUE(gm.hud->activeSelf());
    EXPECT_TRUE(gm.ControlHuds[0]->enabled());
    EXPECT_EQ(g.timeScale(), 1);
    // The player's sound stays off for the rest of the attempt.
    EXPECT_FALSE(gm.Player->getComponent<engine::AudioSource>()->enabled());
    g.Run(1);
    EXPECT_NEAR(gm.gameTime, 59, 0.05);
    // One second takes the timer from 10.5 to about 9.5, below ten, and the alarm object must
    // still be off.
    gm.gameTime = 10.5f;
    g.Run(1);
    EXPECT_LT(gm.gameTime, 10);
    EXPECT_FALSE(gm.timeAlarm->activeSelf());
  }
}

TEST_F(RewardedOffers, DoubleCoinsPaysTheAwardAgainAndCountsTo200) {
  Gameplay g;
  AddAdServices(g);
  g.Load();
  g.StartRace();
  gameManager& gm = g.gm();
  // The award is 30 + 100 = 130. It is paid at the finish and once more after the video, 260 in
  // all.
  gm.OnCoinsCount(30);
  const int before = Gameplay::Pref("Cash");
  gm.OnLevelComplete();
  ASSERT_TRUE(g.RunUntil([&] { return g.dialog(gameManager::kLevelCompleteDialog)->activeSelf(); }, 3));
  EXPECT_EQ(Gameplay::Pref("Cash"), before + 130);
  // The level end's interstitial must be gone first, because a video asked for over another ad is
  // refused.
  ASSERT_TRUE(g.RunUntil([&] { return !g.engine().service<engine::ads::AdsSdk>().fullScreen(); }, 4));
  gm.WatchVideo_DC();
  gm.WatchVideo_yes_DC();
  ASSERT_TRUE(g.RunUntil([&] { return !gm.WatchVideoBtn_DC->activeSelf(); }, 4));
  EXPECT_EQ(Gameplay::Pref("Cash"), before + 260);
  EXPECT_FALSE(gm.IsRewardedBtn_DC);
  EXPECT_FALSE(gm.PermissionForAd_DC->activeSelf());
  EXPECT_EQ(g.timeScale(), 1);
  auto* counter = gm.TotalCoinsCountTxt->gameObject()->getComponent<ScoreCount>();
  // The counter's target is a figure of its own: it shows 200 here while 260 was added to Cash.
  EXPECT_EQ(counter->MaxScore, 200);
  g.Run(3);
  EXPECT_EQ(gm.TotalCoinsCountTxt->text, "200");
  // The completion dialog stays open after the reward, whereas the revive and extra-time rewards
  // close theirs.
  EXPECT_TRUE(g.dialog(gameManager::kLevelCompleteDialog)->activeSelf());
}

TEST_F(RewardedOffers, TheSecondNetworkServesTheOfferWhenTheOwnVideoIsNotReady) {
  // A silent network never answers, so its video does not become ready. That is a different case
  // from a failure.
  Answers("rewarded", Answer::Silent);
  for (const Family& f : kFamilies) {
    SCOPED_TRACE(f.name);
    Gameplay g;
    LoadInto(g, f);
    AskForVideo(g, f);
    gameManager& gm = g.gm();
    // Covers the second network's 0.3 s load and 1 s video, after which the reward has closed the
    // permission dialog and set time running.
    g.Run(3);
    auto& sdk = g.engine().service<engine::ads::AdsSdk>();
    EXPECT_EQ(sdk.shownCount(Format::Rewarded), 0);
    EXPECT_EQ(sdk.shownCount(Format::Network2Rewarded), 1);
    EXPECT_FALSE(gm.*f.flag);
    EXPECT_FALSE(Of(g, f.permission)->activeSelf());
    EXPECT_EQ(g.timeScale(), 1);
  }
}

// A network refuses a video while another ad is up: the offer fails and says so,
// whichever network would have served it, instead of waiting with time stopped.
TEST_F(RewardedOffers, AnOfferAskedOverAnotherAdFailsWithTheNotice) {
  // The interstitial lasts 30 s, far longer than the test waits, so it cannot close and let a
  // video through.
  Answers("network2_interstitial", Answer::Fill, 0.3, 30);
  // With Fill it is the own network that is asked and refuses, and with Silent the request goes on
  // to the second one, so both refusals are covered.
  for (Answer own : {Answer::Fill, Answer::Silent}) {
    Answers("rewarded", own);
    for (const Family& f : kFamilies) {
      SCOPED_TRACE(std::string(f.name) + (own == Answer::Fill ? ", own video ready" : ", own video not ready"));
      Gameplay g;
      LoadInto(g, f);
      auto& sdk = g.engine().service<engine::ads::AdsSdk>();
      engine::ads::SecondAdNetwork::instance->ShowInterstitial();
      ASSERT_NE(sdk.fullScreen(), nullptr);
      AskForVideo(g, f);
      // The notice must come within two seconds, while the interstitial is still up.
      ASSERT_TRUE(g.RunUntil([&] { return Of(g, f.notice)->activeSelf(); }, 2));
      EXPECT_EQ(g.gm().*f.flag, f.flagKeptAfterFailure);
      EXPECT_EQ(sdk.shownCount(Format::Rewarded) + sdk.shownCount(Format::Network2Rewarded), 0);
    }
  }
}

// With no interstitial of our own loaded, pausing shows the second network's; as it
// closes it sets the time scale to 1, which must not run the game behind the dialog.
TEST_F(RewardedOffers, ThePauseHoldsAfterTheSecondNetworksInterstitialCloses) {
  Answers("interstitial", Answer::Silent);
  Answers("network2_interstitial", Answer::Fill, 0.3, 2);
  Gameplay g;
  AddAdServices(g);
  g.Load();
  g.StartRace();
  auto& sdk = g.engine().service<engine::ads::AdsSdk>();
  gameManager& gm = g.gm();
  gm.Pause();
  ASSERT_EQ(sdk.shownCount(Format::Network2Interstitial), 1);
  ASSERT_TRUE(g.RunUntil([&] { return !sdk.fullScreen(); }, 4));
  // Read on the frame the ad closes. An exact match a second later proves that not even one frame
  // of scaled time got through.
  const double scaled = g.engine().time().time;
  g.Run(1);
  EXPECT_EQ(g.timeScale(), 0);
  EXPECT_EQ(g.engine().time().time, scaled) << "the game ran behind the pause dialog";
  EXPECT_EQ(gm.gameStatus, GameStatus::Pause);
  EXPECT_TRUE(g.dialog(gameManager::kPauseDialog)->activeSelf());
  gm.Resume();
  EXPECT_EQ(g.timeScale(), 1);
}

TEST_F(RewardedOffers, AnAnswerArrivingAfterTheSceneReloadedChangesNothing) {
  Gameplay g;
  AddAdServices(g);
  g.Load();
  Open(g, kFamilies[0]);
  g.gm().WatchVideo();
  g.gm().WatchVideo_yes();
  // The scene is replaced while the video request is still open, so its answer belongs to a
  // controller that is gone.
  g.engine().loadScene("05_GamePlay");
  // Longer than the 0.3 s load and the 2 s video together, so the answer arrives with the new
  // scene running.
  g.Run(4);
  // The video did play to the player, so the checks below are not passing just because no answer
  // came.
  EXPECT_EQ(g.engine().service<engine::ads::AdsSdk>().shownCount(Format::Rewarded), 1);
  EXPECT_FALSE(g.gm().youAreRewarded->activeSelf());
  // The new attempt still has its own revive to offer; the old answer has not used it up.
  EXPECT_TRUE(g.gm().WatchVideoBtn->activeSelf());
}

}  // namespace
}  // namespace gameplay_test
