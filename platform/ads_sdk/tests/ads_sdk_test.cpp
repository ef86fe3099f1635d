/*
 * Drives the ads SDK through a real engine, stepping frames and checking which events arrive and
 * when. Each test sets up simulated answers in the global AdsConfig, requests or shows ads, then
 * advances engine time past the configured load and show times. The later tests cover the second
 * ad network's pause, resume and callback rules, and the consent panel with its stored answer. The
 * fixture resets the shared configuration and preferences around each test, because both outlive a
 * single engine.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/ads_sdk/ads_consent.h"
#include "platform/ads_sdk/ads_sdk.h"
#include "platform/ads_sdk/second_ad_network.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs.h"

using namespace engine;
using namespace engine::ads;

namespace {

// One frame at 60 per second; seconds() relies on the same rate when it turns a duration into
// steps.
constexpr double kFrame = 1.0 / 60;

class AdsSdkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::setEcho(false);
    AdsConfig::global().reset();
    // An in-memory store keeps a stored consent answer from reaching the next test.
    store = PrefStore::inMemory();
    Prefs::use(store.get());
  }
  void TearDown() override {
    // Detached here because the fixture's store is destroyed right after the test, while Prefs
    // would still point at it.
    Prefs::use(nullptr);
    AdsConfig::global().reset();
  }
  void seconds(double s) {
    // Adding 0.5 rounds to the nearest whole frame, so a product just under an integer loses no
    // step: 0.2 s is 12 frames and 1.1 s is 66.
    for (int i = 0, n = static_cast<int>(s * 60 + 0.5); i < n; ++i) e.step(kFrame);
  }
  // Declared before the engine, so it is destroyed after it.
  std::unique_ptr<PrefStore> store;
  Engine e;
};

TEST_F(AdsSdkTest, LoadsAnswerAsConfiguredPerAdUnitOrFormat) {
  Behaviour failing;
  failing.answer = Answer::Fail;
  failing.error = "No fill for you";
  // The key may be an ad unit id, as here, or a format name such as "rewarded" below, which covers
  // a unit with no entry of its own.
  AdsConfig::global().set("unit-a", failing);
  Behaviour silent;
  silent.answer = Answer::Silent;
  AdsConfig::global().set("rewarded", silent);

  std::vector<std::string> events;
  auto a = std::make_shared<InterstitialAd>("unit-a");
  auto b = std::make_shared<InterstitialAd>("unit-b");
  auto r = std::make_shared<RewardedAd>("any-rewarded");
  a->OnAdFailedToLoad.add([&](AdError err) { events.push_back("a failed: " + err.toString()); });
  b->OnAdLoaded.add([&] { events.push_back("b loaded"); });
  r->OnAdLoaded.add([&] { events.push_back("r loaded"); });
  r->OnAdFailedToLoad.add([&](AdError) { events.push_back("r failed"); });
  a->loadAd({});
  b->loadAd({});
  r->loadAd({});
  seconds(0.9);
  EXPECT_TRUE(events.empty());  // the default load takes a second
  // This brings the total to 1.1 s, just past the one-second load. Both answers are then in, in
  // the order of the requests.
  seconds(0.2);
  EXPECT_EQ(events, (std::vector<std::string>{"a failed: Error: No fill for you", "b loaded"}));
  EXPECT_TRUE(b->isLoaded());
  EXPECT_FALSE(a->isLoaded());
  seconds(10);
  EXPECT_FALSE(r->isLoaded());  // silent never answers
}

TEST_F(AdsSdkTest, AReloadOrDestroyDropsTheStaleAnswer) {
  int loaded = 0;
  auto a = std::make_shared<InterstitialAd>("x");
  a->OnAdLoaded.add([&] { ++loaded; });
  a->loadAd({});
  seconds(0.5);
  // The first answer was due at 1.0 s; this second request at 0.5 s moves it to 1.5 s. Nothing has
  // arrived at 1.2 s, and exactly one answer has by 1.7 s.
  a->loadAd({});
  seconds(0.7);
  EXPECT_EQ(loaded, 0);
  seconds(0.5);
  EXPECT_EQ(loaded, 1);
  auto d = std::make_shared<InterstitialAd>("y");
  d->OnAdLoaded.add([&] { ++loaded; });
  d->loadAd({});
  d->destroy();
  // Twice the default load time, so an answer that survived destroy() would have been counted.
  seconds(2);
  EXPECT_EQ(loaded, 1);
}

TEST_F(AdsSdkTest, FullScreenAdsOpenInALaterFrameAndCloseAfterTheirTime) {
  Behaviour quick;
  quick.loadSeconds = 0.1;
  quick.showSeconds = 2;
  AdsConfig::global().defaults = quick;
  std::vector<std::string> events;
  auto a = std::make_shared<InterstitialAd>("i");
  a->OnAdOpening.add([&] { events.push_back("open"); });
  a->OnAdClosed.add([&] { events.push_back("closed"); });
  a->loadAd({});
  seconds(0.2);
  ASSERT_TRUE(a->isLoaded());
  a->show();
  // show() claims the screen at once but raises no event itself; OnAdOpening comes with the next
  // step.
  EXPECT_TRUE(events.empty());
  ASSERT_NE(AdsSdk::get().fullScreen(), nullptr);
  e.step(kFrame);
  EXPECT_EQ(events, (std::vector<std::string>{"open"}));
  EXPECT_EQ(AdsSdk::get().shownCount(Format::Interstitial), 1);
  e.time().timeScale = 0;  // ads run on real time
  // Just over the two seconds of showing. With the time scale at 0 the ad would never close if it
  // counted game time.
  seconds(2.1);
  EXPECT_EQ(events, (std::vector<std::string>{"open", "closed"}));
  EXPECT_EQ(AdsSdk::get().fullScreen(), nullptr);
  EXPECT_FALSE(a->isLoaded());  // used up
}

TEST_F(AdsSdkTest, RewardedVideoRewardsOnlyWhenWatchedToTheEnd) {
  struct Case {
    bool reward;
    bool manual;
    // Measured against the three-second video: 1.0 closes it before the reward is earned, 3.5
    // after.
    double closeAfter;  // manual close time; ignored for auto
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {true, false, 0, {"open", "reward", "closed"}},
      {false, false, 0, {"open", "closed"}},
      {true, true, 1.0, {"open", "closed"}},          // closed early by the player
      {true, true, 3.5, {"open", "reward", "closed"}},  // waited for the countdown
  };
  for (const Case& c : cases) {
    Behaviour b;
    b.loadSeconds = 0.1;
    b.showSeconds = 3;
    b.reward = c.reward;
    b.manualClose = c.manual;
    // Set on the format name, so each case replaces the behaviour left by the one before.
    AdsConfig::global().set("rewarded", b);
    std::vector<std::string> events;
    auto r = std::make_shared<RewardedAd>("rv");
    r->OnAdOpening.add([&] { events.push_back("open"); });
    r->OnUserEarnedReward.add([&](Reward) { events.push_back("reward"); });
    r->OnAdClosed.add([&] { events.push_back("closed"); });
    r->loadAd({});
    seconds(0.2);
    r->show();
    if (c.manual) {
      seconds(c.closeAfter);
      // A manually closed ad must still be up here, even at 3.5 s when its countdown is over; only
      // closeFullScreen() takes it down.
      ASSERT_NE(AdsSdk::get().fullScreen(), nullptr);
      AdsSdk::get().closeFullScreen();
    }
    // Long enough for a three-second automatic video to play out and close; after a manual close
    // it shows that no further event follows.
    seconds(4);
    EXPECT_EQ(events, c.expected) << "reward=" << c.reward << " manual=" << c.manual;
  }
}

TEST_F(AdsSdkTest, NativeAdArrivesFromAnotherThread) {
  std::thread::id arrivedOn;
  std::shared_ptr<NativeAd> got;
  auto loader = std::make_shared<AdLoader>("n");
  loader->forNativeAd();
  loader->OnNativeAdLoaded.add([&](std::shared_ptr<NativeAd> ad) {
    arrivedOn = std::this_thread::get_id();
    got = ad;
  });
  loader->loadAd({});
  seconds(1.1);
  // Must come before the thread check: a default-constructed thread id also differs from this
  // thread's, so that check alone would pass if the callback had never run.
  ASSERT_TRUE(got);
  EXPECT_NE(arrivedOn, std::this_thread::get_id());
  EXPECT_FALSE(got->GetHeadlineText().empty());
  EXPECT_TRUE(got->GetIconTexture());
}

TEST_F(AdsSdkTest, SecondNetworkStopsTheGameWhileItsAdIsUp) {
  Behaviour b;
  b.loadSeconds = 0.1;
  b.showSeconds = 1;
  AdsConfig::global().defaults = b;
  GameObject* go = e.createObject("Network2");
  go->addComponent<SecondAdNetwork>();
  // Lets start() run and both 0.1 s loads answer, so the next call shows an ad at once.
  seconds(0.3);
  // An unusual value, so the check below can tell a reset to 1 from a restored earlier scale.
  e.time().timeScale = 0.25;
  SecondAdNetwork::instance->ShowInterstitial();
  EXPECT_EQ(e.time().timeScale, 0);
  seconds(1.2);
  EXPECT_EQ(e.time().timeScale, 1);  // whatever it was before
  EXPECT_EQ(AdsSdk::get().shownCount(Format::Network2Interstitial), 1);

  int ok = 0, failed = 0;
  SecondAdNetwork::instance->ShowRewardedVideo([&] { ++ok; }, [&] { ++failed; });
  // The reloads after the video fail: that is no failure of the request it answered.
  Behaviour failing = b;
  failing.answer = Answer::Fail;
  AdsConfig::global().set("network2_rewarded", failing);
  AdsConfig::global().set("network2_interstitial", failing);
  // The video closes after about one second; its reload then fails about 0.1 s later, inside this
  // wait, with the request already answered.
  seconds(1.5);
  EXPECT_EQ(ok, 1);
  SecondAdNetwork::instance->ShowInterstitial();
  seconds(0.5);
  EXPECT_EQ(failed, 0);
}

TEST_F(AdsSdkTest, SecondNetworkReportsFailureWhenItsVideoFailsToLoad) {
  Behaviour failing;
  failing.answer = Answer::Fail;
  failing.loadSeconds = 0.1;
  AdsConfig::global().set("network2_rewarded", failing);
  e.createObject("Network2")->addComponent<SecondAdNetwork>();
  // The load made by start() fails in this time. No request is waiting yet, so it reports to
  // nobody, and the call below has to load again.
  seconds(0.3);
  int ok = 0, failed = 0;
  // Loading must go on while the game is stopped, or the failure would never arrive.
  e.time().timeScale = 0;
  SecondAdNetwork::instance->ShowRewardedVideo([&] { ++ok; }, [&] { ++failed; });
  seconds(0.3);
  EXPECT_EQ(ok, 0);
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(e.time().timeScale, 0);  // nothing was shown, so nothing resumes the game
  EXPECT_EQ(AdsSdk::get().shownCount(Format::Network2Rewarded), 0);
}

TEST_F(AdsSdkTest, SecondNetworkReportsFailureWhenAnotherAdIsOnScreen) {
  Behaviour b;
  b.loadSeconds = 0.1;
  b.showSeconds = 2;
  AdsConfig::global().defaults = b;
  e.createObject("Network2")->addComponent<SecondAdNetwork>();
  seconds(0.3);
  SecondAdNetwork::instance->ShowInterstitial();
  ASSERT_NE(AdsSdk::get().fullScreen(), nullptr);
  int ok = 0, failed = 0;
  SecondAdNetwork::instance->ShowRewardedVideo([&] { ++ok; }, [&] { ++failed; });
  EXPECT_EQ(failed, 0);  // reported in a later frame
  seconds(0.1);
  EXPECT_EQ(failed, 1);
  // The interstitial closes after two seconds, so the screen is free for the last part of this
  // wait. A request still pending would show its video then.
  seconds(3);  // and not shown later either, when the screen is free
  EXPECT_EQ(ok, 0);
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(AdsSdk::get().shownCount(Format::Network2Rewarded), 0);
}

// The singleton handle is static and outlasts each test's engine. It has to read as empty once its
// object is gone, or the first network made here would destroy itself too.
TEST_F(AdsSdkTest, ALaterSecondNetworkDestroysItself) {
  GameObject* first = e.createObject("A");
  first->addComponent<SecondAdNetwork>();
  GameObject* second = e.createObject("B");
  second->addComponent<SecondAdNetwork>();
  EXPECT_EQ(SecondAdNetwork::instance->gameObject(), first);
  // Checked without a step: a destroyed object stops counting as present at once.
  EXPECT_FALSE(Handle<GameObject>(second).present());
}

TEST_F(AdsSdkTest, ConsentIsAskedOnceAndEitherAnswerInitialises) {
  struct Case {
    bool stored;
    int storedValue;
    int answer;  // 1 accept, 0 decline, -1 none
    bool panelShown;
    int expectKey;
  };
  // The presence of the key decides, not its value: a stored 0 skips the panel just as a stored 1
  // does.
  const Case cases[] = {{false, 0, 1, true, 1}, {false, 0, 0, true, 0}, {true, 0, -1, false, 0}, {true, 1, -1, false, 1}};
  for (const Case& c : cases) {
    auto fresh = PrefStore::inMemory();
    Prefs::use(fresh.get());
    if (c.stored) Prefs::setInt("ConsentSet", c.storedValue);
    // A new engine for each case, so the consent component starts afresh against that case's
    // store.
    Engine run;
    GameObject* panel = run.createObject("Panel");
    // Starts hidden, so a visible panel after the first step can only have been opened by the
    // component.
    panel->setActive(false);
    auto* consent = run.createObject("Consent")->addComponent<AdsConsent>();
    consent->panel = Handle<GameObject>(panel);
    int initialised = 0;
    consent->onInitialize.addListener(std::function<void()>([&] { ++initialised; }));
    run.step(kFrame);
    EXPECT_EQ(panel->activeSelf(), c.panelShown);
    // With a stored answer the first step initialises by itself; otherwise initialising waits for
    // Accept or Decline.
    EXPECT_EQ(initialised, c.panelShown ? 0 : 1);
    if (c.answer == 1) consent->Accept();
    if (c.answer == 0) consent->Decline();
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(initialised, 1);
    EXPECT_TRUE(Prefs::hasKey("ConsentSet"));
    EXPECT_EQ(Prefs::getInt("ConsentSet"), c.expectKey);
    // Points Prefs back at the fixture's store before this case's store is destroyed at the end of
    // the loop body.
    Prefs::use(store.get());
  }
}

}  // namespace
