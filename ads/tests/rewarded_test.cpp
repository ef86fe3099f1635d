// The rewarded ad with its fallback to the second network, and the rewarded
// interstitial, through the engine loop and the simulated SDK.
#include "ads/tests/ads_fixture.h"
#include "level_play/game_manager.h"
#include "front_end/pref_keys.h"

namespace ads_test {
namespace {

using engine::NetworkReachability;

// Counts what the screen passed to ShowRewardedAd.
struct Receivers {
  // The lambdas below keep a pointer to this object, so it must stay in place for as long as one
  // of them may still be called.
  int success = 0;
  int failure = 0;
  std::function<void()> onSuccess() {
    return [this] { ++success; };
  }
  std::function<void()> onFailure() {
    return [this] { ++failure; };
  }
};

class RewardedTest : public AdsTest {
 protected:
  // The own video loads in 0.5 s and runs for 2 s unless a test gives another answer.
  RewardedTest() { answer("rewarded", Answer::Fill, 0.5, 2); }
  // One second covers the initialisation and the 0.5 s load, so the manager comes back with a
  // video ready to show.
  MobAdsNetwork& ready() {
    MobAdsNetwork& m = addManager();
    run(1);
    return m;
  }
  // Online, the own video never ready, the second network answering as told.
  static MobAdsNetwork* AddServicesWithoutOwnVideo(engine::Engine& run, Answer network2) {
    // Reset comes first, as it would otherwise throw away the two answers set next.
    engine::ads::AdsConfig::global().reset();
    answer("rewarded", Answer::Silent);
    answer("network2_rewarded", network2, 0.2, 1);
    run.service<engine::Application>().setReachabilityOverride(NetworkReachability::ReachableViaLocalAreaNetwork);
    auto root = std::make_unique<engine::GameObject>("AdServices");
    auto* m = root->addComponent<MobAdsNetwork>();
    root->createChild("SecondAdNetwork")->addComponent<engine::ads::SecondAdNetwork>();
    run.addRoot(std::move(root));
    // The engine owns the object, so the pointer is good only while run lives.
    return m;
  }
};

TEST_F(RewardedTest, AReadyAdIsShownAndItsEventsCallTheReceiversOfThatRequest) {
  struct Case {
    std::string name;
    bool reward;
    bool closeEarly;
    int success;
  };
  // The third case would grant a reward, but the ad is closed about 0.1 s into its 2 s, so the
  // success receiver must stay silent.
  for (const Case& c : {Case{"watched to the end", true, false, 1}, Case{"not rewarded", false, false, 0},
                        Case{"closed before the reward", true, true, 0}}) {
    SCOPED_TRACE(c.name);
    engine::Engine run;
    engine::Log::clear();
    Behaviour b;
    b.loadSeconds = 0.5;
    b.showSeconds = 2;
    b.reward = c.reward;
    // With a manual close the ad does not end by itself; closeFullScreen below ends it.
    b.manualClose = c.closeEarly;
    engine::ads::AdsConfig::global().set("rewarded", b);
    // The second network has a video ready too, so its count of zero below shows that it was
    // passed over, not that it had nothing.
    answer("network2_rewarded", Answer::Fill, 0.2, 1);
    run.service<engine::Application>().setReachabilityOverride(NetworkReachability::ReachableViaLocalAreaNetwork);
    auto root = std::make_unique<engine::GameObject>("AdServices");
    auto* m = root->addComponent<MobAdsNetwork>();
    root->createChild("SecondAdNetwork")->addComponent<engine::ads::SecondAdNetwork>();
    run.addRoot(std::move(root));
    auto steps = [&](double s) {
      for (int i = 0, n = static_cast<int>(s / kFrame + 0.5); i < n; ++i) run.step(kFrame);
    };
    steps(1);
    auto& s = run.service<engine::ads::AdsSdk>();
    ASSERT_EQ(engine::Log::count("RewardedAdLoaded event received"), 1);
    Receivers r;
    m->ShowRewardedAd(r.onSuccess(), r.onFailure());
    steps(0.1);
    EXPECT_EQ(engine::Log::count("RewardedAdOpening event received"), 1);
    if (c.closeEarly) s.closeFullScreen();
    steps(2.5);
    EXPECT_EQ(r.success, c.success);
    // Closing without a reward is not a failure: in that case neither receiver is called.
    EXPECT_EQ(r.failure, 0);
    EXPECT_EQ(engine::Log::count("RewardedAdClosed event received"), 1);
    EXPECT_EQ(s.requestCount(Format::Rewarded), 2);  // reloaded on close
    EXPECT_EQ(s.shownCount(Format::Network2Rewarded), 0);
    steps(1);
    EXPECT_EQ(engine::Log::count("RewardedAdLoaded event received"), 2);
  }
}

TEST_F(RewardedTest, AnAdThatCannotBeShownCallsTheFailureReceiverAndStaysAsItIs) {
  MobAdsNetwork& m = ready();
  auto other = std::make_shared<engine::ads::InterstitialAd>("other");
  other->loadAd({});
  run(1.5);
  other->show();
  Receivers r;
  m.ShowRewardedAd(r.onSuccess(), r.onFailure());
  run(0.1);
  EXPECT_EQ(r.failure, 1);
  EXPECT_EQ(r.success, 0);
  EXPECT_EQ(logged("RewardedAdFailedToShow event received with message: Another ad is on screen."), 1);
  // The refused ad is kept, so no new load starts.
  EXPECT_EQ(sdk().requestCount(Format::Rewarded), 1);
  // Gives the other ad time to leave the screen.
  run(3);
  // Still loaded and still wired: the next request shows it.
  m.ShowRewardedAd(r.onSuccess(), r.onFailure());
  run(3);
  EXPECT_EQ(r.success, 1);
}

TEST_F(RewardedTest, ShowRewardedVideoWithoutAnyRequestShowsTheAdAndCallsNobody) {
  MobAdsNetwork& m = ready();
  m.ShowRewardedVideo();
  ASSERT_TRUE(runUntil([] { return logged("RewardedAdClosed event received") == 1; }, 3));
  // The ad runs to its end although no request has supplied receivers.
  EXPECT_EQ(sdk().shownCount(Format::Rewarded), 1);
  m.ShowRewardedVideo();  // the reload has not answered yet: nothing
  run(0.1);
  EXPECT_EQ(sdk().shownCount(Format::Rewarded), 1);
}

// A bare gameplay controller whose offer operations leave visible marks.
struct Offers {
  gameManager* gm;
  engine::GameObject* reviveNotice;
  engine::GameObject* reviveRewarded;
  engine::GameObject* timeNotice;
  engine::GameObject* timeRewarded;
  engine::GameObject* coinsNotice;
  engine::GameObject* coinsButton;

  // Names the offer operations whose marks are visible. Several marks give several names, so an
  // unexpected extra one makes the comparison fail.
  std::string outcome() const {
    std::string s;
    if (reviveRewarded->activeSelf()) s += "RewardSuccessfull ";
    if (reviveNotice->activeSelf()) s += "RewardFailed ";
    if (timeRewarded->activeSelf()) s += "RewardSuccessfull_T ";
    if (timeNotice->activeSelf()) s += "RewardFailed_T ";
    // The coins button works the other way round: it starts active, and success hides it.
    if (!coinsButton->activeSelf()) s += "RewardSuccessfull_DC ";
    if (coinsNotice->activeSelf()) s += "RewardFailed_DC ";
    // Cuts off the trailing space that each name brings along.
    return s.empty() ? "none" : s.substr(0, s.size() - 1);
  }
};

Offers AddGameplay(engine::Engine& run) {
  auto root = std::make_unique<engine::GameObject>("GameManager");
  auto* gm = root->addComponent<gameManager>();
  gm->AllLevelsData.resize(1);
  // Uses root by reference, so its calls have to come before root is moved into the engine.
  auto child = [&](const char* name, bool active) {
    engine::GameObject* go = root->createChild(name);
    go->setActive(active);
    return go;
  };
  // The values are matched by position and six share a type, so reordering the fields of Offers
  // without this list would swap marks with no compile error.
  Offers o{gm,
           child("CheckInternet", false),
           child("youAreRewarded", false),
           child("CheckInternet_T", false),
           child("youAreRewarded_T", false),
           child("CheckInternet_DC", false),
           child("WatchVideoBtn_DC", true)};
  gm->CheckInternet = o.reviveNotice;
  gm->youAreRewarded = o.reviveRewarded;
  gm->CheckInternet_T = o.timeNotice;
  gm->youAreRewarded_T = o.timeRewarded;
  gm->CheckInternet_DC = o.coinsNotice;
  gm->WatchVideoBtn_DC = o.coinsButton;
  run.addRoot(std::move(root));
  return o;
}

TEST_F(RewardedTest, WithoutAReadyAdTheSecondNetworkGetsTheReceiversOfThePendingOffer) {
  struct Case {
    bool revive, coins, time;
    std::string success, failure;
  };
  // Revive comes before coins, and coins before extra time: with coins and time both pending, the
  // coins receivers are called.
  const Case cases[] = {
      {true, false, false, "RewardSuccessfull", "RewardFailed"},
      {false, true, false, "RewardSuccessfull_DC", "RewardFailed_DC"},
      {false, false, true, "RewardSuccessfull_T", "RewardFailed_T"},
      {true, false, true, "RewardSuccessfull", "RewardFailed"},  // revive wins over extra time
      {false, true, true, "RewardSuccessfull_DC", "RewardFailed_DC"},
      {true, true, true, "RewardSuccessfull", "RewardFailed"},
      {false, false, false, "none", "none"},  // no offer pending: no fallback
  };
  for (const Case& c : cases) {
    // The network's answer decides which receiver runs, so each offer is tried with a video that
    // loads and one that does not.
    for (Answer network2 : {Answer::Fill, Answer::Fail}) {
      SCOPED_TRACE(testing::Message() << c.revive << c.coins << c.time << (network2 == Answer::Fill ? " fill" : " fail"));
      engine::Engine run;
      MobAdsNetwork* m = AddServicesWithoutOwnVideo(run, network2);
      Offers o = AddGameplay(run);
      for (int i = 0; i < 60; ++i) run.step(kFrame);
      o.gm->IsRewardedBtn = c.revive;
      o.gm->IsRewardedBtn_DC = c.coins;
      o.gm->IsRewardedBtn_T = c.time;
      Receivers r;
      m->ShowRewardedAd(r.onSuccess(), r.onFailure());
      for (int i = 0; i < 120; ++i) run.step(kFrame);
      EXPECT_EQ(o.outcome(), network2 == Answer::Fill ? c.success : c.failure);
      EXPECT_EQ(r.success + r.failure, 0);  // the caller's own receivers are not passed on
      if (c.success == "none") {
        EXPECT_EQ(run.service<engine::ads::AdsSdk>().shownCount(Format::Network2Rewarded), 0);
      }
    }
  }
}

// A screen that takes rewarded videos itself, such as the vehicle screen.
struct RewardScreen : engine::Component {};

TEST_F(RewardedTest, ALiveRewardScreenIsServedBeforeAnyOfferAndNotOnceItIsGone) {
  for (Answer network2 : {Answer::Fill, Answer::Fail}) {
    SCOPED_TRACE(network2 == Answer::Fill ? "fill" : "fail");
    engine::Engine run;
    MobAdsNetwork* m = AddServicesWithoutOwnVideo(run, network2);
    Offers o = AddGameplay(run);
    Receivers screen;
    auto* screenObject = run.addRoot(std::make_unique<engine::GameObject>("VehicleScreen"));
    // This registration is static and outlives the engine, so each pass replaces it. The component
    // stored with the receivers tells the manager whether the screen still exists.
    MobAdsNetwork::rewardedScreen = {screenObject->addComponent<RewardScreen>(), screen.onSuccess(),
                                     screen.onFailure()};
    for (int i = 0; i < 60; ++i) run.step(kFrame);
    // All three offers are pending, so a result of "none" below shows that the screen was put
    // before them.
    o.gm->IsRewardedBtn = o.gm->IsRewardedBtn_DC = o.gm->IsRewardedBtn_T = true;
    Receivers caller;
    m->ShowRewardedAd(caller.onSuccess(), caller.onFailure());
    for (int i = 0; i < 120; ++i) run.step(kFrame);
    EXPECT_EQ(screen.success, network2 == Answer::Fill ? 1 : 0);
    EXPECT_EQ(screen.failure, network2 == Answer::Fill ? 0 : 1);
    EXPECT_EQ(o.outcome(), "none");
    // The screen's scene is gone: the pending revive is served again.
    run.destroy(screenObject);
    // One frame lets the destruction take effect before the next request.
    run.step(kFrame);
    m->ShowRewardedAd(caller.onSuccess(), caller.onFailure());
    for (int i = 0; i < 120; ++i) run.step(kFrame);
    EXPECT_EQ(o.outcome(), network2 == Answer::Fill ? "RewardSuccessfull" : "RewardFailed");
    // Still the one call from before: the receivers remain stored, but the destroyed screen no
    // longer gets an answer.
    EXPECT_EQ(screen.success + screen.failure, 1);
    EXPECT_EQ(caller.success + caller.failure, 0);
  }
}

TEST_F(RewardedTest, WithoutAReadyAdTheAdIsReloadedWhenItCanBe) {
  struct Case {
    std::string name;
    bool online;
    bool used;
    bool existing;  // an ad was created at initialisation (still loading)
    int loads;      // new loads started by the request
    int notReadyLines;
  };
  // The not-ready line depends on an ad object existing. With the format switched off there is
  // none, so nothing is logged or loaded, yet the fallback still runs.
  const Case cases[] = {
      {"online, ad still loading", true, true, true, 1, 1},
      {"offline, ad still loading", false, true, true, 0, 1},
      {"format switched off", true, false, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Engine run;
    engine::Log::clear();
    engine::ads::AdsConfig::global().reset();
    answer("rewarded", Answer::Silent);
    answer("network2_rewarded", Answer::Fill, 0.2, 1);
    auto& app = run.service<engine::Application>();
    app.setReachabilityOverride(NetworkReachability::ReachableViaLocalAreaNetwork);
    auto root = std::make_unique<engine::GameObject>("AdServices");
    auto* m = root->addComponent<MobAdsNetwork>();
    m->rewardedAdUsed = c.used;
    root->createChild("SecondAdNetwork")->addComponent<engine::ads::SecondAdNetwork>();
    run.addRoot(std::move(root));
    Offers o = AddGameplay(run);
    for (int i = 0; i < 60; ++i) run.step(kFrame);
    auto& s = run.service<engine::ads::AdsSdk>();
    ASSERT_EQ(s.requestCount(Format::Rewarded), c.existing ? 1 : 0);
    if (!c.online) app.setReachabilityOverride(NetworkReachability::NotReachable);
    o.gm->IsRewardedBtn_T = true;
    Receivers r;
    m->ShowRewardedAd(r.onSuccess(), r.onFailure());
    // Read before another frame runs, so the reload has to start within the call.
    EXPECT_EQ(s.requestCount(Format::Rewarded), (c.existing ? 1 : 0) + c.loads);
    EXPECT_EQ(engine::Log::count("Rewarded ad is not ready yet"), c.notReadyLines);
    for (int i = 0; i < 120; ++i) run.step(kFrame);
    EXPECT_EQ(o.outcome(), "RewardSuccessfull_T");  // the second network served it in every case
  }
}

TEST_F(RewardedTest, TheFallbackSkipsAMissingSecondNetwork) {
  answer("rewarded", Answer::Silent);
  // No second network is attached here, so the pending revive has nobody to serve it.
  MobAdsNetwork& m = addManager();
  Offers o = AddGameplay(e);
  run(1);
  o.gm->IsRewardedBtn = true;
  Receivers r;
  m.ShowRewardedAd(r.onSuccess(), r.onFailure());
  run(2);
  EXPECT_EQ(o.outcome(), "none");
  // The request at initialisation plus the reload: the lack of a fallback does not stop the own ad
  // from being asked for again.
  EXPECT_EQ(sdk().requestCount(Format::Rewarded), 2);
}

// ---------------------------------------------------------------- rewarded interstitial

TEST_F(RewardedTest, TheRewardedInterstitialCyclesThroughShowDismissAndReload) {
  answer("rewarded_interstitial", Answer::Silent);
  MobAdsNetwork& m = addManager();
  run(1);
  m.ShowRewardedInterstitialAd();  // nothing stored yet
  EXPECT_EQ(logged("Rewarded Interstitial ad is not ready yet"), 1);
  // The first request stays unanswered, and asking without a stored ad starts another.
  EXPECT_EQ(sdk().requestCount(Format::RewardedInterstitial), 2);
  answer("rewarded_interstitial", Answer::Fill, 0.5, 2);
  m.ShowRewardedInterstitialAd();
  run(1);
  // The ad has arrived by now but does not appear by itself: a request made too early is not
  // remembered.
  EXPECT_EQ(sdk().shownCount(Format::RewardedInterstitial), 0);
  EXPECT_EQ(sdk().requestCount(Format::RewardedInterstitial), 3);

  m.ShowRewardedInterstitialAd();
  run(0.1);
  EXPECT_EQ(sdk().shownCount(Format::RewardedInterstitial), 1);
  EXPECT_EQ(logged("Rewarded interstitial ad has presented."), 1);
  EXPECT_EQ(logged("Rewarded interstitial ad has received a paid event."), 1);
  // Outlasts the 2 s on screen, after which the reward, the dismissal and the next load must have
  // happened.
  run(2.5);
  EXPECT_EQ(logged("Reward Interstitial"), 1);
  EXPECT_EQ(logged("Rewarded interstitial ad has dismissed presentation."), 1);
  EXPECT_EQ(sdk().requestCount(Format::RewardedInterstitial), 4);
}

TEST_F(RewardedTest, AFailedRewardedInterstitialIsLoggedAndNotRetried) {
  answer("rewarded_interstitial", Answer::Fail, 0.5);
  addManager();
  // Ten seconds without a second request show that a failure is left alone.
  run(10);
  EXPECT_EQ(logged("Rewarded Interstitial Ad Not Loaded"), 1);
  EXPECT_EQ(sdk().requestCount(Format::RewardedInterstitial), 1);
}

TEST_F(RewardedTest, AFailedPresentationDetachesTheHandlersAndKeepsTheAd) {
  answer("rewarded_interstitial", Answer::Fill, 0.5, 1);
  MobAdsNetwork& m = addManager();
  run(1);
  auto other = std::make_shared<engine::ads::InterstitialAd>("other");
  other->loadAd({});
  run(1.5);
  other->show();
  m.ShowRewardedInterstitialAd();
  run(0.1);
  EXPECT_EQ(logged("Rewarded interstitial ad has failed to present."), 1);
  // Waits until the other ad has gone, so that the next attempt is not refused as well.
  run(3.5);
  // Still stored, so it is shown, but nobody listens any more: no reload follows.
  m.ShowRewardedInterstitialAd();
  run(2);
  EXPECT_EQ(sdk().shownCount(Format::RewardedInterstitial), 1);
  // The ad was shown, yet the log has no line for it, because the refusal took the handlers off.
  EXPECT_EQ(logged("Rewarded interstitial ad has presented."), 0);
  EXPECT_EQ(sdk().requestCount(Format::RewardedInterstitial), 1);
}

}  // namespace
}  // namespace ads_test
