// The ad manager's start-up, banners, interstitials, app-open and native ads,
// through the engine loop and the simulated SDK.
#include <chrono>

#include "ads/tests/ads_fixture.h"
#include "platform/ads_sdk/app_open_ad_manager.h"
#include "platform/gfx/texture.h"

namespace ads_test {
namespace {

using engine::NetworkReachability;

// ---------------------------------------------------------------- start-up

TEST_F(AdsTest, StartUpLogsThePackageNameResetsTheCounterAndHidesTheNativePanel) {
  // An empty name must give an error line, a configured one an info line that ends with the name.
  struct Case {
    std::string package;
    engine::LogLevel level;
    std::string line;
  };
  for (const Case& c : {Case{"", engine::LogLevel::Error, "Enter a valid package name in inspector view!"},
                        Case{"com.motostunt.game", engine::LogLevel::Info, "Package Name IS :com.motostunt.game"}}) {
    SCOPED_TRACE(c.package);
    engine::Engine run;
    run.service<engine::Application>().setReachabilityOverride(NetworkReachability::NotReachable);
    // The log is reached through static calls, not through the engine, so it is emptied per case
    // to keep lines of an earlier run out of the count.
    engine::Log::clear();
    auto root = std::make_unique<engine::GameObject>("AdServices");
    auto* m = root->addComponent<MobAdsNetwork>();
    engine::GameObject* panel = root->createChild("NativePanel");
    m->PackageName = c.package;
    // Seeded with 2, because a counter already at 0 would pass the check below even if start-up
    // left it alone.
    m->interstitialCounter = 2;
    m->adNativePanel = panel;
    // The fields are filled before the object joins the engine, so the first frame's start-up
    // finds them. Moving the unique_ptr hands over ownership without moving the object, so m and
    // panel stay valid.
    run.addRoot(std::move(root));
    run.step(kFrame);
    // Fatal on purpose: with no matching line the loop below would compare no level and pass.
    ASSERT_EQ(engine::Log::count(c.line), 1);
    for (const auto& line : engine::Log::lines())
      if (line.text == c.line) {
        EXPECT_EQ(line.level, c.level);
      }
    EXPECT_EQ(m->interstitialCounter, 0);
    EXPECT_FALSE(panel->activeSelf());
  }
}

TEST_F(AdsTest, ALaterManagerDestroysItsOwnObjectAndTheFirstSurvivesSceneLoads) {
  e.setBuildOrder({"First", "Second"});
  // Both scenes build a manager of their own, and the scene's name in the object's name lets the
  // later one be looked up and found gone.
  e.setSceneBuilder([](engine::Engine&, const std::string& name, std::vector<std::unique_ptr<engine::GameObject>>& roots,
                       std::string&) {
    auto root = std::make_unique<engine::GameObject>("AdServices " + name);
    root->addComponent<MobAdsNetwork>();
    roots.push_back(std::move(root));
    return true;
  });
  ASSERT_TRUE(e.loadSceneNow("First"));
  e.step(kFrame);
  MobAdsNetwork* first = MobAdsNetwork::instance.get();
  ASSERT_NE(first, nullptr);
  e.loadScene("Second");
  // Two frames leave room for the scene change and for the removal of the second object.
  e.step(kFrame);
  e.step(kFrame);
  EXPECT_EQ(MobAdsNetwork::instance.get(), first);
  EXPECT_EQ(e.find("AdServices Second"), nullptr);
  EXPECT_EQ(e.findObjectsOfType<MobAdsNetwork>().size(), 1u);
  EXPECT_EQ(logged("Package Name IS :"), 0);  // no package configured in this scene: an error, logged once
  // Two managers were built from the same settings, so a count of one also shows that the second
  // left before it reported its package name.
  EXPECT_EQ(logged("Enter a valid package name in inspector view!"), 1);
}

TEST_F(AdsTest, OfflineStartRetriesEveryFiveRealSecondsAndInitialisesOnceOnline) {
  offline();
  e.time().timeScale = 0;  // the retry runs on real time
  MobAdsNetwork& m = addManager();
  e.step(kFrame);
  EXPECT_EQ(sdk().initializeCalls(), 0);
  // The flag is up while a retry waits and drops once the SDK has been called, as the check after
  // 10 s shows.
  EXPECT_TRUE(m.initializedCalled);
  run(2);
  // Another ask while a retry waits starts no second chain of retries.
  m.InitializeAds();
  run(4.5);  // 6.5 s: the check at 5 s found no network
  setOnline(NetworkReachability::ReachableViaCarrierDataNetwork);
  run(3.4);  // 9.9 s
  // The network has been back since 6.5 s, but the next check is due at 10 s. A second chain
  // started by the call at 2 s would have checked at 7 s, found the network and made this count 1.
  EXPECT_EQ(sdk().initializeCalls(), 0);
  run(0.2);  // the check at 10 s
  EXPECT_EQ(sdk().initializeCalls(), 1);
  EXPECT_FALSE(m.initializedCalled);
  // Calling the SDK is not enough: this flag waits for its answer, which arrives during the next
  // 0.3 s.
  EXPECT_FALSE(m.initialized);
  run(0.3);
  EXPECT_TRUE(m.initialized);
  // Twenty seconds span four retry intervals, so a chain that outlived its success would show up
  // as a further call.
  run(20);
  EXPECT_EQ(sdk().initializeCalls(), 1);
  EXPECT_TRUE(sdk().pauseOnBackground());
}

TEST_F(AdsTest, InitialisationRequestsEachFormatInOrderWhenItsFlagIsOn) {
  using Flag = bool MobAdsNetwork::*;
  // The rows stand in the order in which the requests must go out, so a change to the manager's
  // loading order has to be repeated here.
  const std::vector<std::pair<Flag, Format>> flags = {
      {&MobAdsNetwork::bannerUsed, Format::Banner},
      {&MobAdsNetwork::customBannerUsed, Format::MRec},
      {&MobAdsNetwork::intersitialUsed, Format::Interstitial},
      {&MobAdsNetwork::rewardedAdUsed, Format::Rewarded},
      {&MobAdsNetwork::rewardedInterstitialUsed, Format::RewardedInterstitial},
      {&MobAdsNetwork::appOpenAdUsed, Format::AppOpen},
      {&MobAdsNetwork::nativeAdUsed, Format::Native},
  };
  // -1: every flag on; otherwise that flag is off.
  for (int off = -1; off < static_cast<int>(flags.size()); ++off) {
    SCOPED_TRACE(off);
    engine::Engine run;
    run.service<engine::Application>().setReachabilityOverride(NetworkReachability::ReachableViaLocalAreaNetwork);
    auto root = std::make_unique<engine::GameObject>("AdServices");
    auto* m = root->addComponent<MobAdsNetwork>();
    // Indexing and .first bind tighter than ->*, so the member pointer is picked from the table
    // first and then applied to m.
    if (off >= 0) m->*flags[static_cast<size_t>(off)].first = false;
    run.addRoot(std::move(root));
    for (int i = 0; i < 20; ++i) run.step(kFrame);
    ASSERT_TRUE(m->initialized);
    // The expectation is the table without the row that is off: with off = 2 it runs banner, mrec,
    // rewarded and so on, with no interstitial.
    std::vector<Format> expected;
    for (size_t i = 0; i < flags.size(); ++i)
      if (static_cast<int>(i) != off) expected.push_back(flags[i].second);
    std::vector<Format> got;
    for (const auto& [format, id] : run.service<engine::ads::AdsSdk>().requestLog()) got.push_back(format);
    // Comparing whole lists catches a wrong order, a format left out and a format requested twice.
    EXPECT_EQ(got, expected);
  }
}

TEST_F(AdsTest, StartUpAndTheConsentScreenAskingTogetherLoadEachFormatOnce) {
  MobAdsNetwork& m = addManager();
  e.step(kFrame);
  m.InitializeAds();  // the consent screen, before the SDK has answered
  run(1);
  // Both asks get through to the SDK because neither has been answered yet, so two answers come
  // back.
  EXPECT_EQ(sdk().initializeCalls(), 2);
  // Seven formats, seven requests: the second answer must not start the loading again, or this
  // would be 14.
  EXPECT_EQ(sdk().requestLog().size(), 7u);
  EXPECT_EQ(requested(Format::Interstitial), std::vector<std::string>{"test-ad-unit/interstitial"});
}

// ---------------------------------------------------------------- banners

struct BannerKind {
  const char* name;
  Format format;
  // Pointers to members let one scenario drive either kind of banner; they are applied to a
  // manager with ->*.
  void (MobAdsNetwork::*show)();
  void (MobAdsNetwork::*hide)();
  BannerStatus MobAdsNetwork::*status;
  bool MobAdsNetwork::*used;
};
const BannerKind kBanners[] = {
    {"banner", Format::Banner, &MobAdsNetwork::ShowBanner, &MobAdsNetwork::HideBanner, &MobAdsNetwork::statusOfBanner,
     &MobAdsNetwork::bannerUsed},
    {"mrec", Format::MRec, &MobAdsNetwork::ShowCustomBanner, &MobAdsNetwork::HideCustomBanner,
     &MobAdsNetwork::statusOfCustomBanner, &MobAdsNetwork::customBannerUsed},
};

TEST_F(AdsTest, BannersFollowTheLastAskedVisibility) {
  for (const BannerKind& k : kBanners) {
    SCOPED_TRACE(k.name);
    {  // Shown before initialisation: only recorded, then shown once loaded.
      engine::Engine run;
      run.service<engine::Application>().setReachabilityOverride(NetworkReachability::NotReachable);
      auto root = std::make_unique<engine::GameObject>("AdServices");
      auto* m = root->addComponent<MobAdsNetwork>();
      // Starts as Hide so that the Show read below can only come from the call.
      m->*k.status = BannerStatus::Hide;
      run.addRoot(std::move(root));
      run.step(kFrame);
      (m->*k.show)();
      auto& s = run.service<engine::ads::AdsSdk>();
      EXPECT_EQ(m->*k.status, BannerStatus::Show);
      EXPECT_EQ(s.requestCount(k.format), 0);
      run.service<engine::Application>().setReachabilityOverride(NetworkReachability::ReachableViaLocalAreaNetwork);
      // Long enough to pass the retry after five seconds, the SDK's answer and the load that
      // follows.
      for (int i = 0; i < 60 * 7; ++i) run.step(kFrame);
      EXPECT_TRUE(s.bannerVisible(k.format));
      // One request: the recorded wish is applied to the view that initialisation creates and does
      // not ask for another.
      EXPECT_EQ(s.requestCount(k.format), 1);
    }
    {  // Hidden while loading: hidden when it loads; later shows act on the same view.
      engine::Engine run;
      engine::Log::clear();
      run.service<engine::Application>().setReachabilityOverride(NetworkReachability::ReachableViaLocalAreaNetwork);
      auto root = std::make_unique<engine::GameObject>("AdServices");
      auto* m = root->addComponent<MobAdsNetwork>();
      run.addRoot(std::move(root));
      for (int i = 0; i < 20; ++i) run.step(kFrame);
      // The SDK has answered but the banner is still loading, which is the moment the hide below
      // has to hit.
      ASSERT_TRUE(m->initialized);
      (m->*k.hide)();
      for (int i = 0; i < 90; ++i) run.step(kFrame);
      auto& s = run.service<engine::ads::AdsSdk>();
      // Both kinds load in this engine and log the same text, hence two lines although one kind is
      // under test.
      EXPECT_EQ(engine::Log::count("HandleAdLoaded event received"), 2);
      EXPECT_FALSE(s.bannerVisible(k.format));
      (m->*k.show)();
      EXPECT_TRUE(s.bannerVisible(k.format));
      (m->*k.hide)();
      EXPECT_FALSE(s.bannerVisible(k.format));
      // Still the request from initialisation: hiding and showing toggle the existing view instead
      // of loading a new one.
      EXPECT_EQ(s.requestCount(k.format), 1);
    }
    {  // Not requested at initialisation, created by the first show after it.
      engine::Engine run;
      run.service<engine::Application>().setReachabilityOverride(NetworkReachability::ReachableViaLocalAreaNetwork);
      auto root = std::make_unique<engine::GameObject>("AdServices");
      auto* m = root->addComponent<MobAdsNetwork>();
      m->*k.used = false;
      run.addRoot(std::move(root));
      for (int i = 0; i < 20; ++i) run.step(kFrame);
      auto& s = run.service<engine::ads::AdsSdk>();
      EXPECT_EQ(s.requestCount(k.format), 0);
      (m->*k.hide)();  // no view yet: only the status
      EXPECT_EQ(m->*k.status, BannerStatus::Hide);
      EXPECT_EQ(s.requestCount(k.format), 0);
      (m->*k.show)();
      // Counted without a frame in between, so the request has to go out inside the show call
      // itself.
      EXPECT_EQ(s.requestCount(k.format), 1);
      for (int i = 0; i < 90; ++i) run.step(kFrame);
      EXPECT_TRUE(s.bannerVisible(k.format));
    }
  }
}

TEST_F(AdsTest, ABannerThatFailsToLoadIsLoggedAndNotRequestedAgain) {
  answer("banner", Answer::Fail);
  answer("mrec", Answer::Fail);
  addManager();
  run(5);
  // One line for the banner and one for the mrec, as the two share their message.
  EXPECT_EQ(logged("HandleFailedToReceiveAd event received with message: Error: No fill."), 2);
  EXPECT_EQ(sdk().requestCount(Format::Banner), 1);
  EXPECT_EQ(sdk().requestCount(Format::MRec), 1);
  EXPECT_EQ(logged("HandleAdLoaded event received"), 0);
}

// ---------------------------------------------------------------- interstitials

TEST_F(AdsTest, TheCounterStepsThroughAtMostThreeIdentifiersAndComesBackAfterALoad) {
  struct Case {
    std::string name;
    std::vector<std::string> ids;
    std::vector<std::string> failing;
    int shows;  // ShowInterstitial calls, each once the previous load has answered
    std::vector<std::string> requested;
    int counter;
  };
  // The counter moves on after a failure and wraps when the next request is made, not before. With
  // two failing identifiers the requests run a, b, a, b and the counter is left at 2, one past the
  // last index. With five, d and e are never asked for, because the walk turns back after the
  // third.
  const Case cases[] = {
      // The first fails: the next reload uses the second, which loads; the reload
      // after that ad closes is back at the first.
      {"first of three fails", {"a", "b", "c"}, {"a"}, 2, {"a", "b", "a"}, 1},
      {"five, all fail", {"a", "b", "c", "d", "e"}, {"a", "b", "c", "d", "e"}, 4, {"a", "b", "c", "a", "b"}, 2},
      {"one, failing", {"a"}, {"a"}, 2, {"a", "a", "a"}, 1},
      {"two, both fail", {"a", "b"}, {"a", "b"}, 3, {"a", "b", "a", "b"}, 2},
      {"none configured: nothing to load", {}, {}, 2, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Engine run;
    // The settings are global and outlive the engine, so they are cleared before this case's
    // answers go in; the other way round would wipe them.
    engine::ads::AdsConfig::global().reset();
    for (const auto& id : c.failing) answer(id, Answer::Fail, 0.2, 0.5);
    // Identifiers not listed as failing load after 0.2 s and stay on screen for 0.5 s.
    for (const auto& id : c.ids)
      if (std::find(c.failing.begin(), c.failing.end(), id) == c.failing.end()) answer(id, Answer::Fill, 0.2, 0.5);
    run.service<engine::Application>().setReachabilityOverride(NetworkReachability::ReachableViaLocalAreaNetwork);
    auto root = std::make_unique<engine::GameObject>("AdServices");
    auto* m = root->addComponent<MobAdsNetwork>();
    m->InterstitialIds = c.ids;
    run.addRoot(std::move(root));
    // Turns seconds into whole frames; adding 0.5 before the cast rounds to the nearest frame, so
    // a quotient just under a whole number does not lose one.
    auto steps = [&](double s) {
      for (int i = 0, n = static_cast<int>(s / kFrame + 0.5); i < n; ++i) run.step(kFrame);
    };
    steps(1);
    for (int i = 0; i < c.shows; ++i) {
      m->ShowInterstitial();
      steps(1.5);  // a shown ad closes and reloads inside this
    }
    EXPECT_EQ(run.service<engine::ads::AdsSdk>().requestedIds(Format::Interstitial), c.requested);
    EXPECT_EQ(m->interstitialCounter, c.counter);
  }
}

TEST_F(AdsTest, InterstitialEventsAreLoggedAndAFailureWaitsForTheNextShow) {
  answer("interstitial", Answer::Fail, 0.2, 0.5);
  MobAdsNetwork& m = addManager();
  run(1);
  EXPECT_EQ(logged("HandleInterstitialFailedToLoad event received with message: Error: No fill."), 1);
  run(5);
  EXPECT_EQ(sdk().requestCount(Format::Interstitial), 1);
  // Changes what the next request gets. The earlier failure stands, so an ad exists only after
  // something asks again.
  answer("interstitial", Answer::Fill, 0.2, 0.5);
  // Nothing is ready, so this call shows no ad and requests one; the call after the load is the
  // one that shows it.
  m.ShowInterstitial();
  run(0.5);
  EXPECT_EQ(logged("HandleInterstitialLoaded event received"), 1);
  m.ShowInterstitial();
  run(1);
  EXPECT_EQ(logged("HandleInterstitialOpened event received"), 1);
  EXPECT_EQ(logged("HandleInterstitialClosed event received"), 1);
  EXPECT_EQ(sdk().requestCount(Format::Interstitial), 3);  // the close reloaded at once
}

TEST_F(AdsTest, ShowInterstitialShowsTheReadyAdOrHandsTheRequestToTheSecondNetwork) {
  struct Case {
    std::string name;
    Answer own;
    bool online;
    bool secondNetwork;
    // Reloads are counted from just before the show, so the request made at initialisation is left
    // out.
    int ownShown, secondShown, reloads;
  };
  // Silent keeps the own ad from ever answering. Being offline blocks the reload but not the
  // second network, whose ad is already loaded by then.
  const Case cases[] = {
      {"own ad ready", Answer::Fill, true, true, 1, 0, 0},
      {"own ad still loading, online", Answer::Silent, true, true, 0, 1, 1},
      {"offline, nothing loaded", Answer::Silent, false, true, 0, 1, 0},
      {"no second network", Answer::Silent, true, false, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Engine run;
    engine::ads::AdsConfig::global().reset();
    answer("interstitial", c.own, 0.2, 1);
    answer("network2_interstitial", Answer::Fill, 0.2, 1);
    auto& app = run.service<engine::Application>();
    app.setReachabilityOverride(NetworkReachability::ReachableViaLocalAreaNetwork);
    auto root = std::make_unique<engine::GameObject>("AdServices");
    auto* m = root->addComponent<MobAdsNetwork>();
    if (c.secondNetwork) root->createChild("SecondAdNetwork")->addComponent<engine::ads::SecondAdNetwork>();
    run.addRoot(std::move(root));
    for (int i = 0; i < 60; ++i) run.step(kFrame);
    auto& s = run.service<engine::ads::AdsSdk>();
    const int before = s.requestCount(Format::Interstitial);
    // The network goes only after the 60 frames above, since a start without it would leave the
    // second network's ad unloaded as well.
    if (!c.online) app.setReachabilityOverride(NetworkReachability::NotReachable);
    m->ShowInterstitial();
    run.step(kFrame);
    EXPECT_EQ(s.shownCount(Format::Interstitial), c.ownShown);
    EXPECT_EQ(s.shownCount(Format::Network2Interstitial), c.secondShown);
    EXPECT_EQ(s.requestCount(Format::Interstitial) - before, c.reloads);
    if (c.secondShown) {
      EXPECT_EQ(run.time().timeScale, 0);  // the second network stops the game
    }
  }
}

// ---------------------------------------------------------------- app-open

// Quarter-second frames keep the clocks exact: initialised at 0.5 s, the app-open
// ad (loading for 0.25 s) arrives at 0.75 s of real time.
bool Showing(MobAdsNetwork& m) {
  // The field is looked up by its name as text, so the compiler will not notice a rename; the
  // check on the lookup is there for that.
  engine::Value v;
  EXPECT_EQ(engine::getField(m, "isShowingAd", v), "");
  return v.asBool();
}

class AppOpenTest : public AdsTest {
 protected:
  // A quarter is exact in binary, so the sums of steps carry no rounding error and the four-hour
  // limit can be hit precisely.
  static constexpr double kStep = 0.25;
  AppOpenTest() {
    engine::ads::AdsConfig::global().initSeconds = 0.25;
    answer("app_open", Answer::Fill, 0.25, 1);
  }
  void steps(int n) {
    for (int i = 0; i < n; ++i) e.step(kStep);
  }
};

TEST_F(AppOpenTest, TheAdIsAvailableForLessThanFourHoursAfterItArrived) {
  struct Case {
    double age;
    int shown;
  };
  // The limit itself is already too old: at 14399.75 s the ad is shown, at 14400 s it is not.
  for (const Case& c : {Case{3 * 3600.0 + 59 * 60, 1}, Case{4 * 3600.0 - kStep, 1}, Case{4 * 3600.0, 0},
                        Case{9 * 3600.0, 0}}) {
    SCOPED_TRACE(c.age);
    engine::Engine run;
    run.service<engine::Application>().setReachabilityOverride(NetworkReachability::ReachableViaLocalAreaNetwork);
    auto root = std::make_unique<engine::GameObject>("AdServices");
    auto* m = root->addComponent<MobAdsNetwork>();
    run.addRoot(std::move(root));
    // The steps end at 0.25 s (start-up asks the SDK), 0.5 s (initialised, ad requested) and 0.75
    // s (ad arrived).
    for (int i = 0; i < 3; ++i) run.step(kStep);
    ASSERT_DOUBLE_EQ(run.time().realTime, 0.75);
    ASSERT_EQ(run.service<engine::ads::AdsSdk>().requestCount(Format::AppOpen), 1);
    // One long frame moves the clock by the whole age, so the show call below sees exactly that
    // age.
    run.step(c.age);
    m->ShowAppOpenAd();
    run.step(kStep);
    EXPECT_EQ(run.service<engine::ads::AdsSdk>().shownCount(Format::AppOpen), c.shown);
  }
}

TEST_F(AppOpenTest, ShowingWaitsForALoadedAdNotOnScreenAndADismissalLoadsTheNext) {
  MobAdsNetwork& m = addManager();
  // Start-up has asked the SDK, which answers one step later.
  steps(1);
  m.ShowAppOpenAd();  // nothing loaded yet: nothing shown, nothing loaded
  EXPECT_EQ(sdk().requestCount(Format::AppOpen), 0);
  steps(1);
  ASSERT_EQ(sdk().requestCount(Format::AppOpen), 1);  // initialised: loading
  // Asked while the first load is under way, this must neither start a second load nor be
  // remembered and served when the ad arrives.
  m.ShowAppOpenAd();
  EXPECT_EQ(sdk().requestCount(Format::AppOpen), 1);
  steps(1);
  EXPECT_EQ(sdk().shownCount(Format::AppOpen), 0);

  e.step(3 * 3600.0 + 59 * 60);
  m.ShowAppOpenAd();
  steps(1);
  EXPECT_EQ(sdk().shownCount(Format::AppOpen), 1);
  EXPECT_EQ(logged("Displayed app open ad"), 1);
  EXPECT_EQ(logged("Recorded ad impression"), 1);
  EXPECT_TRUE(Showing(m));
  m.ShowAppOpenAd();  // one is on screen
  steps(1);
  EXPECT_EQ(sdk().shownCount(Format::AppOpen), 1);
  // The ad stays up for 1 s, so four more steps carry it past its end.
  steps(4);
  EXPECT_EQ(logged("Closed app open ad"), 1);
  EXPECT_FALSE(Showing(m));
  EXPECT_EQ(sdk().requestCount(Format::AppOpen), 2);
  steps(2);

  // The new ad counts its hours from its own arrival, nearly eight after the first.
  e.step(3 * 3600.0 + 59 * 60);
  m.ShowAppOpenAd();
  steps(1);
  EXPECT_EQ(sdk().shownCount(Format::AppOpen), 2);
}

TEST_F(AppOpenTest, AFailedPresentationIsLoggedAndChangesNothing) {
  MobAdsNetwork& m = addManager();
  steps(3);
  // Another full-screen ad is up: the SDK refuses to present the app-open ad.
  auto other = std::make_shared<engine::ads::InterstitialAd>("other");
  other->loadAd({});
  // Lets the other ad load, so that it can take the screen before the app-open ad is asked for.
  e.step(1.5);
  other->show();
  m.ShowAppOpenAd();
  steps(1);
  EXPECT_EQ(logged("Failed to present the ad (reason: The ad cannot be presented now.)"), 1);
  // If the flag stayed up after a refusal, later requests would be held off as though an ad were
  // on screen.
  EXPECT_FALSE(Showing(m));
  EXPECT_EQ(sdk().requestCount(Format::AppOpen), 1);
}

TEST_F(AdsTest, AppOpenFailuresAreLoggedWithTheirReason) {
  answer("app_open", Answer::Fail, 0.5, 1);
  addManager();
  run(2);
  EXPECT_EQ(logged("Failed to load the ad. (reason: No fill.)"), 1);
  run(10);
  EXPECT_EQ(sdk().requestCount(Format::AppOpen), 1);
}

TEST_F(AdsTest, OpenAppDemoScriptLoadsAtStartAndShowsThroughTheStandAloneHelper) {
  answer("app_open", Answer::Fill, 0.5, 1);
  // No manager is added here, so the request counted below can only come from this component.
  auto* demo = e.createObject("Demo")->addComponent<OpenAppDemoScript>();
  e.step(kFrame);
  EXPECT_EQ(sdk().requestCount(Format::AppOpen), 1);
  run(1);
  demo->ShowOpenAppAd();
  run(0.1);
  EXPECT_EQ(sdk().shownCount(Format::AppOpen), 1);
  // This state belongs to the stand-alone helper's single instance, not to the field that Showing
  // reads.
  EXPECT_TRUE(engine::ads::AppOpenAdManager::Instance().isShowingAd());
}

// ---------------------------------------------------------------- native

struct NativePanel {
  // Plain pointers for looking things up; the objects belong to the hierarchy and must not be used
  // once that is gone.
  engine::GameObject* panel;
  engine::RawImage* icon;
  engine::RawImage* choices;
  engine::Text* headline;
  engine::Text* callToAction;
  engine::Text* advertiser;
  engine::Canvas* canvas;
};

NativePanel WithNativePanel(MobAdsNetwork& m, engine::GameObject& root) {
  NativePanel p{};
  engine::GameObject* canvasObject = root.createChild("NativeAd");
  p.canvas = canvasObject->addComponent<engine::Canvas>();
  // The panel sits below the canvas object, which gives two separate switches: the panel's active
  // state and the canvas's enabled state.
  p.panel = canvasObject->createChild("Panel");
  p.icon = p.panel->createChild("Icon")->addComponent<engine::RawImage>();
  p.choices = p.panel->createChild("AdChoices")->addComponent<engine::RawImage>();
  p.headline = p.panel->createChild("Headline")->addComponent<engine::Text>();
  p.callToAction = p.panel->createChild("CallToAction")->addComponent<engine::Text>();
  p.advertiser = p.panel->createChild("Advertiser")->addComponent<engine::Text>();
  m.nativeAdCanvas = p.canvas;
  m.adNativePanel = p.panel;
  m.adIcon = p.icon;
  m.adChoices = p.choices;
  m.adHeadline = p.headline;
  m.adCallToAction = p.callToAction;
  m.adAdvertiser = p.advertiser;
  return p;
}

TEST_F(AdsTest, ANativeAdFillsThePanelOnTheNextFrameStepEvenAtTimeScaleZero) {
  answer("native", Answer::Fill, 0.5);
  NativePanel p{};
  // p lives outside the lambda because the panel is built under the manager's own object and is
  // needed again by the checks.
  addManager([&](MobAdsNetwork& m) { p = WithNativePanel(m, *m.gameObject()); });
  e.step(kFrame);
  EXPECT_FALSE(p.panel->activeSelf());
  e.time().timeScale = 0;
  ASSERT_TRUE(runUntil([] { return engine::Log::count("Native ad loaded.") == 1; }, 2));
  // The arrival was handled during the SDK's frame start; this frame's step placed it.
  EXPECT_TRUE(p.panel->activeSelf());
  EXPECT_EQ(p.headline->text, "Ride further with Moto Stunt");
  EXPECT_EQ(p.callToAction->text, "Install");
  EXPECT_EQ(p.advertiser->text, "Moto Stunt Studio");
  ASSERT_TRUE(p.icon->texture);
  ASSERT_TRUE(p.choices->texture);
  // Different textures rule out one picture having been put into both places.
  EXPECT_NE(p.icon->texture, p.choices->texture);
  ASSERT_EQ(sdk().requestCount(Format::Native), 1);
  // Show and hide switch only the canvas.
  MobAdsNetwork& m = *MobAdsNetwork::instance;
  m.HideNativeAd();
  EXPECT_FALSE(p.canvas->enabled());
  EXPECT_TRUE(p.panel->activeSelf());
  m.ShowNativeAd();
  EXPECT_TRUE(p.canvas->enabled());
  run(30);
  EXPECT_EQ(sdk().requestCount(Format::Native), 1);  // one success: no further requests
}

TEST_F(AdsTest, ThePanelsPartsAreRegisteredWithTheNativeAdInOrder) {
  answer("native", Answer::Fill, 0.5);
  NativePanel p{};
  addManager([&](MobAdsNetwork& m) { p = WithNativePanel(m, *m.gameObject()); });
  e.step(kFrame);
  ASSERT_TRUE(runUntil([&] { return p.panel->activeSelf(); }, 2));
  auto ad = sdk().lastNativeAd();
  ASSERT_TRUE(ad);
  EXPECT_EQ(p.icon->texture, ad->GetIconTexture());
  EXPECT_EQ(p.choices->texture, ad->GetAdChoicesLogoTexture());
  std::vector<std::pair<std::string, engine::GameObject*>> got;
  // The handle is unwrapped to a plain pointer so that the list can be compared with the panel's
  // objects by identity.
  for (const auto& [part, go] : ad->registered()) got.emplace_back(part, go.get());
  const std::vector<std::pair<std::string, engine::GameObject*>> expected = {
      {"icon", p.icon->gameObject()},
      {"adchoices", p.choices->gameObject()},
      {"headline", p.headline->gameObject()},
      {"calltoaction", p.callToAction->gameObject()},
      {"advertiser", p.advertiser->gameObject()},
  };
  EXPECT_EQ(got, expected);
}

TEST_F(AdsTest, WithoutAPanelTheAdsPartsAreStillFilled) {
  answer("native", Answer::Fill, 0.5);
  NativePanel p{};
  addManager([&](MobAdsNetwork& m) {
    p = WithNativePanel(m, *m.gameObject());
    // Only the reference to the panel is cleared; the parts stay wired. The manager then has no
    // panel to hide, so the next line does it by hand.
    m.adNativePanel = nullptr;
    p.panel->setActive(false);
  });
  // The headline serves as the signal, because the panel is not going to become active.
  ASSERT_TRUE(runUntil([&] { return !p.headline->text.empty(); }, 2));
  EXPECT_FALSE(p.panel->activeSelf());
  EXPECT_EQ(sdk().lastNativeAd()->registered().size(), 5u);
}

TEST_F(AdsTest, AFailedNativeLoadRetriesAtOnceOnlyWhileOnlineAndInitialised) {
  answer("native", Answer::Fail, 0.5);
  addManager();
  run(1.75);  // initialised at 0.2 s, failures at 0.7, 1.2 and 1.7 s
  // Requests go out at 0.2, 0.7, 1.2 and 1.7 s. The last is still open at 1.75 s, hence four
  // requests but three failures.
  EXPECT_EQ(sdk().requestCount(Format::Native), 4);
  EXPECT_EQ(logged("Native ad failed to load: Error: No fill."), 3);
  // The open request fails at about 2.2 s without a network, which adds a fourth line but no fifth
  // request.
  offline();
  run(2);
  EXPECT_EQ(sdk().requestCount(Format::Native), 4);
  EXPECT_EQ(logged("Native ad failed to load: Error: No fill."), 4);
}

// ---------------------------------------------------------------- store link

TEST_F(AdsTest, RateUsOpensTheStorePageOfThePackage) {
  MobAdsNetwork& m = addManager();
  e.step(kFrame);
  m.RateUs();
  // Comparing the whole list also shows that the page was opened once.
  EXPECT_EQ(e.service<engine::Application>().openedUrls(),
            std::vector<std::string>{std::string(MS_STORE_URL_PREFIX) + "com.motostunt.game"});
  EXPECT_NE(std::string(MS_STORE_URL_PREFIX).find("/store/apps/details?id="), std::string::npos);
}

}  // namespace
}  // namespace ads_test
