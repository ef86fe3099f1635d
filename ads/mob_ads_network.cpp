/*
 * Takes the ad formats from SDK start-up to display. A single kept manager starts the SDK,
 * retrying while offline, and the completion callback requests whichever formats are switched on.
 * SDK events come back through handles to the manager, so an answer that arrives after it is gone
 * does nothing. Interstitials and rewarded formats load a successor when they close, and an
 * interstitial or ShowRewardedAd call that finds nothing ready turns to the second network. A
 * native ad crosses from the SDK's thread in a locked box that update() empties on the frame loop.
 */
#include "ads/mob_ads_network.h"

#include "ads/offer_screen.h"
#include "platform/ads_sdk/app_open_ad_manager.h"
#include "platform/ads_sdk/second_ad_network.h"
#include "platform/app/application.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

using engine::Log;
using engine::ads::AdError;
using engine::ads::AdsSdk;
using engine::ads::SecondAdNetwork;

MS_REGISTER(MobAdsNetwork, -90);
MS_REGISTER(OpenAppDemoScript, 0);

// The value is never read. The static exists so that its initialiser registers the enum's names
// during program start-up, and the numbers must match those in the BannerStatus declaration.
[[maybe_unused]] static const bool bannerStatusNames =
    engine::registerEnum<BannerStatus>("BannerStatus", {{"Show", 0}, {"Hide", 1}});

// Members are exposed under string names, which do not follow along when a member is renamed.
// ShowRewardedAd takes two callbacks and is not listed, so a caller working by name reaches the
// rewarded video through ShowRewardedVideo.
void MobAdsNetwork::reflect(engine::TypeBuilder<MobAdsNetwork>& r) {
  r.field("statusOfBanner", &MobAdsNetwork::statusOfBanner)
      .field("statusOfCustomBanner", &MobAdsNetwork::statusOfCustomBanner)
      .field("nativeAdCanvas", &MobAdsNetwork::nativeAdCanvas)
      .field("BannerID", &MobAdsNetwork::BannerID)
      .field("CustomBannerID", &MobAdsNetwork::CustomBannerID)
      .field("RewardedVideoId", &MobAdsNetwork::RewardedVideoId)
      .field("RewardedInterstitialId", &MobAdsNetwork::RewardedInterstitialId)
      .field("AppOpenId", &MobAdsNetwork::AppOpenId)
      .field("NativeId", &MobAdsNetwork::NativeId)
      .field("PackageName", &MobAdsNetwork::PackageName)
      .field("InterstitialIds", &MobAdsNetwork::InterstitialIds)
      .field("interstitialCounter", &MobAdsNetwork::interstitialCounter)
      .field("initialized", &MobAdsNetwork::initialized)
      .field("initializedCalled", &MobAdsNetwork::initializedCalled)
      .field("bannerUsed", &MobAdsNetwork::bannerUsed)
      .field("customBannerUsed", &MobAdsNetwork::customBannerUsed)
      .field("intersitialUsed", &MobAdsNetwork::intersitialUsed)
      .field("rewardedAdUsed", &MobAdsNetwork::rewardedAdUsed)
      .field("rewardedInterstitialUsed", &MobAdsNetwork::rewardedInterstitialUsed)
      .field("appOpenAdUsed", &MobAdsNetwork::appOpenAdUsed)
      .field("nativeAdUsed", &MobAdsNetwork::nativeAdUsed)
      .field("adNativePanel", &MobAdsNetwork::adNativePanel)
      .field("adIcon", &MobAdsNetwork::adIcon)
      .field("adChoices", &MobAdsNetwork::adChoices)
      .field("adHeadline", &MobAdsNetwork::adHeadline)
      .field("adCallToAction", &MobAdsNetwork::adCallToAction)
      .field("adAdvertiser", &MobAdsNetwork::adAdvertiser)
      .field("isShowingAd", &MobAdsNetwork::isShowingAd)
      .op("InitializeAds", &MobAdsNetwork::InitializeAds)
      .op("ShowBanner", &MobAdsNetwork::ShowBanner)
      .op("HideBanner", &MobAdsNetwork::HideBanner)
      .op("ShowCustomBanner", &MobAdsNetwork::ShowCustomBanner)
      .op("HideCustomBanner", &MobAdsNetwork::HideCustomBanner)
      .op("ShowInterstitial", &MobAdsNetwork::ShowInterstitial)
      .op("ShowRewardedVideo", &MobAdsNetwork::ShowRewardedVideo)
      .op("ShowRewardedInterstitialAd", &MobAdsNetwork::ShowRewardedInterstitialAd)
      .op("RateUs", &MobAdsNetwork::RateUs)
      .op("LoadAppOpenAd", &MobAdsNetwork::LoadAppOpenAd)
      .op("ShowAppOpenAd", &MobAdsNetwork::ShowAppOpenAd)
      .op("ShowNativeAd", &MobAdsNetwork::ShowNativeAd)
      .op("HideNativeAd", &MobAdsNetwork::HideNativeAd);
}

bool MobAdsNetwork::online() const { return engine().service<engine::Application>().online(); }

// ---------------------------------------------------------------- start-up

void MobAdsNetwork::awake() {
  // The first manager to wake claims the static handle and survives scene loads. A later one, such
  // as the copy in a reloaded scene, finds the handle taken by another object and destroys its own
  // game object, so ads are not initialised and loaded twice over.
  if (!instance) {
    engine().dontDestroyOnLoad(gameObject());
    instance = engine::Handle<MobAdsNetwork>(this);
  } else if (instance.get() != this) {
    engine().destroy(gameObject());
  }
}

void MobAdsNetwork::start() {
  if (instance && !instance->initialized) {
    // An empty name is only reported and start-up carries on. The name matters later, when RateUs
    // builds the store address from it.
    if (PackageName.empty()) Log::error("Enter a valid package name in inspector view!");
    else Log::info("Package Name IS :" + PackageName);
  }
  interstitialCounter = 0;
  // The panel stays hidden until update() has an ad to fill it with.
  if (adNativePanel) adNativePanel->setActive(false);
  InitializeAds();
}

// Does nothing once initialisation has completed, so it can be called again at will, for instance
// by the delayed retry. Online, it hands the SDK a completion callback. Offline, it starts a timed
// retry that comes back here.
void MobAdsNetwork::InitializeAds() {
  if (initialized) return;
  if (online()) {
    engine::Handle<MobAdsNetwork> self(this);
    AdsSdk& sdk = engine().service<AdsSdk>();
    sdk.initialize([self] {
      if (MobAdsNetwork* m = self.get()) m->OnInitComplete();
    });
    sdk.setiOSAppPauseOnBackground(true);
    return;
  }
  // While the device stays offline this forms a polling loop. If the first attempt is at 0 s and
  // the network returns at 12 s, the attempts at 5 s and 10 s fail and the one at 15 s reaches the
  // SDK.
  startSequence(InitializeWithTimeDelay());
}

// initializedCalled marks a retry that is already waiting. Further offline calls during the wait
// take the else branch and end, so there is one pending retry however often InitializeAds is
// called.
engine::Sequence MobAdsNetwork::InitializeWithTimeDelay() {
  if (!initializedCalled) {
    initializedCalled = true;
    co_await engine::waitReal(5);
    // The flag must drop before the call below. If the device is still offline, that call starts a
    // new sequence, and one that found the flag raised would end without waiting, which would stop
    // the polling.
    initializedCalled = false;
    InitializeAds();
  } else {
    co_await engine::waitReal(0);
  }
}

void MobAdsNetwork::OnInitComplete() {
  // Start-up and the consent screen may both ask before the first answer: one
  // completion requests the formats, a second would load every one of them again.
  if (initialized) return;
  // Raised before the requests because the load handlers depend on it: ShowBanner, reached from
  // HandleOnAdLoaded, returns early while it is false.
  initialized = true;
  if (bannerUsed) RequestBanner();
  if (customBannerUsed) RequestCustomBanner();
  // Starts from the first identifier directly, without consulting interstitialCounter.
  if (intersitialUsed) LoadInterstitial(0);
  if (rewardedAdUsed) CreateAndLoadRewardedAd();
  if (rewardedInterstitialUsed) CreateAndLoadRewardedInterstitialAd();
  if (appOpenAdUsed) LoadAppOpenAd();
  if (nativeAdUsed) RequestNativeAd();
}

// ---------------------------------------------------------------- banners

void MobAdsNetwork::RequestBanner() {
  // An earlier view is destroyed before it is replaced, so two banners never share the same slot.
  if (bannerView) {
    bannerView->destroy();
    bannerView.reset();
  }
  bannerView = std::make_shared<engine::ads::BannerView>(BannerID, engine::ads::AdSize::banner(),
                                                         engine::ads::AdPosition::Top);
  engine::Handle<MobAdsNetwork> self(this);
  // The handlers are attached before loadAd so that no answer can be missed. They capture a handle
  // rather than a raw pointer because the view's events may outlive the manager.
  bannerView->OnBannerAdLoaded.add([self] {
    if (self) self->HandleOnAdLoaded();
  });
  bannerView->OnBannerAdLoadFailed.add([self](AdError e) {
    if (self) self->HandleOnAdFailedToLoad(e);
  });
  bannerView->OnAdFullScreenContentOpened.add([self] {
    if (self) self->HandleOnAdOpened();
  });
  bannerView->OnAdFullScreenContentClosed.add([self] {
    if (self) self->HandleOnAdClosed();
  });
  bannerView->loadAd(CreateAdRequest());
}

void MobAdsNetwork::RequestCustomBanner() {
  // Follows the same steps as RequestBanner but with its own view, identifier, size and status, so
  // the two banners can be shown and hidden independently.
  if (customBannerView) {
    customBannerView->destroy();
    customBannerView.reset();
  }
  customBannerView = std::make_shared<engine::ads::BannerView>(CustomBannerID, engine::ads::AdSize::mediumRectangle(),
                                                               engine::ads::AdPosition::BottomLeft);
  engine::Handle<MobAdsNetwork> self(this);
  customBannerView->OnBannerAdLoaded.add([self] {
    if (self) self->HandleOnCustomAdLoaded();
  });
  customBannerView->OnBannerAdLoadFailed.add([self](AdError e) {
    if (self) self->HandleOnCustomAdFailedToLoad(e);
  });
  customBannerView->OnAdFullScreenContentOpened.add([self] {
    if (self) self->HandleOnCustomAdOpened();
  });
  customBannerView->OnAdFullScreenContentClosed.add([self] {
    if (self) self->HandleOnCustomAdClosed();
  });
  customBannerView->loadAd(CreateAdRequest());
}

// Records the wish first, then acts on it if possible. Before initialisation only the status
// changes, and HandleOnAdLoaded applies it once the banner requested by OnInitComplete arrives.
// After initialisation a missing view is requested, which also covers a banner whose used flag was
// off at start-up.
void MobAdsNetwork::ShowBanner() {
  statusOfBanner = BannerStatus::Show;
  if (!initialized) return;
  if (bannerView) bannerView->show();
  else RequestBanner();
}

// Hiding keeps the view and its loaded ad, so a later ShowBanner needs no new request. The status
// is stored even when there is no view, so that a banner still to come stays hidden.
void MobAdsNetwork::HideBanner() {
  statusOfBanner = BannerStatus::Hide;
  if (initialized && bannerView) bannerView->hide();
}

void MobAdsNetwork::ShowCustomBanner() {
  statusOfCustomBanner = BannerStatus::Show;
  if (!initialized) return;
  if (customBannerView) customBannerView->show();
  else RequestCustomBanner();
}

void MobAdsNetwork::HideCustomBanner() {
  statusOfCustomBanner = BannerStatus::Hide;
  if (initialized && customBannerView) customBannerView->hide();
}

void MobAdsNetwork::HandleOnAdLoaded() {
  Log::info("HandleAdLoaded event received");
  // A load can finish long after the last Show or Hide call, so the stored status decides. If the
  // game called HideBanner while the request was under way, the new banner is hidden on arrival.
  if (statusOfBanner == BannerStatus::Hide) HideBanner();
  else ShowBanner();
}

void MobAdsNetwork::HandleOnAdFailedToLoad(const AdError& e) {
  Log::info("HandleFailedToReceiveAd event received with message: " + e.toString());
}

void MobAdsNetwork::HandleOnAdOpened() { Log::info("HandleAdOpened event received"); }
void MobAdsNetwork::HandleOnAdClosed() { Log::info("HandleAdClosed event received"); }

void MobAdsNetwork::HandleOnCustomAdLoaded() {
  Log::info("HandleAdLoaded event received");
  // Applies the custom banner's own stored status, as HandleOnAdLoaded does for the other one.
  if (statusOfCustomBanner == BannerStatus::Hide) HideCustomBanner();
  else ShowCustomBanner();
}

void MobAdsNetwork::HandleOnCustomAdFailedToLoad(const AdError& e) {
  Log::info("HandleFailedToReceiveAd event received with message: " + e.toString());
}

void MobAdsNetwork::HandleOnCustomAdOpened() { Log::info("HandleAdOpened event received"); }
void MobAdsNetwork::HandleOnCustomAdClosed() { Log::info("HandleAdClosed event received"); }

// ---------------------------------------------------------------- interstitials

void MobAdsNetwork::LoadInterstitial(int id) {
  // An index outside the list is not an error: the overload without an argument picks one from
  // interstitialCounter instead. With one identifier, LoadInterstitial(3) ends up loading entry 0.
  if (id < 0 || id >= static_cast<int>(InterstitialIds.size())) {
    LoadInterstitial();
    return;
  }
  if (interstitial) {
    interstitial->destroy();
    interstitial.reset();
  }
  interstitial = std::make_shared<engine::ads::InterstitialAd>(InterstitialIds[static_cast<size_t>(id)]);
  engine::Handle<MobAdsNetwork> self(this);
  // The tokens are stored in subscription order, and DetachInterstitialHandlers removes them by
  // position. Adding or moving a handler here means changing the indices and the expected size
  // there.
  interstitialTokens = {
      interstitial->OnAdLoaded.add([self] {
        if (self) self->HandleInterstitialLoaded();
      }),
      interstitial->OnAdFailedToLoad.add([self](AdError e) {
        if (self) self->HandleInterstitialFailedToLoad(e);
      }),
      interstitial->OnAdOpening.add([self] {
        if (self) self->HandleInterstitialOpened();
      }),
      interstitial->OnAdClosed.add([self] {
        if (self) self->HandleInterstitialClosed();
      }),
  };
  interstitial->loadAd(CreateAdRequest());
}

void MobAdsNetwork::LoadInterstitial() {
  if (InterstitialIds.empty()) {
    // Nothing to load from; the designer must list at least one identifier.
    Log::warning("MobAdsNetwork: InterstitialIds is empty; no interstitial is loaded");
    return;
  }
  // The counter can run past a short list, since the failure handler steps it up to 2 whatever the
  // list's length. With one identifier, a failure sets it to 1, which is not below the size of 1,
  // so it wraps to 0 and the same entry is tried again.
  if (interstitialCounter < static_cast<int>(InterstitialIds.size())) {
    LoadInterstitial(interstitialCounter);
  } else {
    interstitialCounter = 0;
    LoadInterstitial(0);
  }
}

// Shows the loaded ad if there is one. Otherwise it starts a load that can serve a later call and
// lets the second network fill this one.
void MobAdsNetwork::ShowInterstitial() {
  if (interstitial && interstitial->isLoaded()) {
    interstitial->show();
    return;
  }
  if (online() && initialized) LoadInterstitial();
  if (SecondAdNetwork::instance) SecondAdNetwork::instance->ShowInterstitial();
}

void MobAdsNetwork::DetachInterstitialHandlers() {
  // Without a full set of four tokens there is nothing to detach. Clearing them at the end makes a
  // second call harmless.
  if (!interstitial || interstitialTokens.size() != 4) return;
  interstitial->OnAdLoaded.remove(interstitialTokens[0]);
  interstitial->OnAdFailedToLoad.remove(interstitialTokens[1]);
  interstitial->OnAdOpening.remove(interstitialTokens[2]);
  interstitial->OnAdClosed.remove(interstitialTokens[3]);
  interstitialTokens.clear();
}

void MobAdsNetwork::HandleInterstitialLoaded() {
  Log::info("HandleInterstitialLoaded event received");
  // A fallback identifier that worked sends the counter back to 0, so the next load tries the
  // first entry again rather than staying on the fallback.
  if (interstitialCounter == 1 || interstitialCounter == 2) interstitialCounter = 0;
}

void MobAdsNetwork::HandleInterstitialFailedToLoad(const AdError& e) {
  Log::info("HandleInterstitialFailedToLoad event received with message: " + e.toString());
  DetachInterstitialHandlers();
  // Only chooses the identifier for the next attempt and does not load it. With three identifiers,
  // a failure of entry 0 sets the counter to 1, and the next ShowInterstitial that finds nothing
  // ready loads entry 1. A failure at 2 returns to 0.
  if (interstitialCounter == 0) interstitialCounter = 1;
  else if (interstitialCounter == 1) interstitialCounter = 2;
  else interstitialCounter = 0;
}

void MobAdsNetwork::HandleInterstitialOpened() { Log::info("HandleInterstitialOpened event received"); }

void MobAdsNetwork::HandleInterstitialClosed() {
  Log::info("HandleInterstitialClosed event received");
  // Detaching must come before the load, which overwrites both the ad and its tokens. In the other
  // order the new ad would lose its handlers.
  DetachInterstitialHandlers();
  LoadInterstitial();
}

// ---------------------------------------------------------------- rewarded

void MobAdsNetwork::ShowRewardedAd(std::function<void()> Success, std::function<void()> Fail) {
  // Stored before show() because the reward and failure events read them from these members. The
  // second network does not receive this pair: its receivers are chosen in
  // ShowFallbackRewardedVideo.
  successAction = std::move(Success);
  failAction = std::move(Fail);
  if (rewardedAd) {
    if (rewardedAd->isLoaded()) {
      rewardedAd->show();
      return;
    }
    // Prepares an ad for a later call, while the present request goes on to the fallback below.
    if (online() && initialized && rewardedAdUsed) CreateAndLoadRewardedAd();
    Log::info("Rewarded ad is not ready yet");
  } else if (online() && initialized && rewardedAdUsed) {
    CreateAndLoadRewardedAd();
  }
  ShowFallbackRewardedVideo();
}

void MobAdsNetwork::ShowFallbackRewardedVideo() {
  // The receivers come from the live screen and the pending offer, not from the caller.
  std::function<void()> ok, fail;
  // A registered screen that is still alive takes precedence over the pending offers. Once it is
  // gone, the offer screen is consulted instead.
  if (rewardedScreen.screen) {
    ok = rewardedScreen.success;
    fail = rewardedScreen.failure;
  } else if (OfferScreen* screen = OfferScreen::current.get()) {
    using Offer = OfferScreen::Offer;
    // The order sets the priority and the first pending offer wins. If DoubleCoins and ExtraTime
    // are both pending, the video pays DoubleCoins and ExtraTime stays untouched.
    for (Offer offer : {Offer::Revive, Offer::DoubleCoins, Offer::ExtraTime}) {
      if (!screen->OfferPending(offer)) continue;
      engine::Handle<OfferScreen> h = OfferScreen::current;
      // The video ends later, when the offer screen may have been unloaded, so the receivers check
      // the handle before they report to it.
      ok = [h, offer] {
        if (OfferScreen* s = h.get()) s->OfferRewarded(offer);
      };
      fail = [h, offer] {
        if (OfferScreen* s = h.get()) s->OfferFailed(offer);
      };
      break;
    }
  }
  // With no one to receive the reward, no video is played.
  if (!ok) return;
  // A missing second network is skipped rather than crashing the game.
  if (SecondAdNetwork::instance) SecondAdNetwork::instance->ShowRewardedVideo(ok, fail);
}

// No load-failure event is subscribed here. A load that failed shows up as isLoaded() being false
// at the next ShowRewardedAd, which then builds a fresh ad.
void MobAdsNetwork::CreateAndLoadRewardedAd() {
  rewardedAd = std::make_shared<engine::ads::RewardedAd>(RewardedVideoId);
  engine::Handle<MobAdsNetwork> self(this);
  // Five tokens in the order RemoveRewardedEvents expects. That function matches them by position.
  rewardedTokens = {
      rewardedAd->OnAdLoaded.add([self] {
        if (self) self->HandleRewardedAdLoaded();
      }),
      rewardedAd->OnAdOpening.add([self] {
        if (self) self->HandleRewardedAdOpening();
      }),
      rewardedAd->OnAdFailedToShow.add([self](AdError e) {
        if (self) self->HandleRewardedAdFailedToShow(e);
      }),
      rewardedAd->OnUserEarnedReward.add([self](engine::ads::Reward) {
        if (self) self->OnSuccess();
      }),
      rewardedAd->OnAdClosed.add([self] {
        if (self) self->HandleRewardedAdClosed();
      }),
  };
  rewardedAd->loadAd(CreateAdRequest());
}

// Sets no callbacks, so the outcome goes to whatever successAction and failAction hold at the
// time. Without a loaded ad it does nothing and does not turn to the second network.
void MobAdsNetwork::ShowRewardedVideo() {
  if (rewardedAd && rewardedAd->isLoaded()) rewardedAd->show();
}

void MobAdsNetwork::HandleRewardedAdLoaded() { Log::info("RewardedAdLoaded event received"); }
void MobAdsNetwork::HandleRewardedAdOpening() { Log::info("RewardedAdOpening event received"); }

void MobAdsNetwork::HandleRewardedAdFailedToShow(const AdError& e) {
  if (failAction) failAction();
  Log::info("RewardedAdFailedToShow event received with message: " + e.message);
}

void MobAdsNetwork::OnSuccess() {
  if (successAction) successAction();
}

void MobAdsNetwork::HandleRewardedAdClosed() {
  // The old ad's handlers go first, because the next call replaces rewardedAd and rewardedTokens.
  // Removing them afterwards would strip the new ad.
  RemoveRewardedEvents();
  CreateAndLoadRewardedAd();
  Log::info("RewardedAdClosed event received");
}

void MobAdsNetwork::RemoveRewardedEvents() {
  if (!rewardedAd || rewardedTokens.size() != 5) return;
  rewardedAd->OnAdLoaded.remove(rewardedTokens[0]);
  rewardedAd->OnAdOpening.remove(rewardedTokens[1]);
  rewardedAd->OnAdFailedToShow.remove(rewardedTokens[2]);
  rewardedAd->OnUserEarnedReward.remove(rewardedTokens[3]);
  rewardedAd->OnAdClosed.remove(rewardedTokens[4]);
  rewardedTokens.clear();
}

// The ad is delivered through adLoadCallback, so the member stays empty from the reset until a
// load succeeds.
void MobAdsNetwork::CreateAndLoadRewardedInterstitialAd() {
  if (rewardedInterstitialAd) {
    rewardedInterstitialAd->destroy();
    rewardedInterstitialAd.reset();
  }
  engine::Handle<MobAdsNetwork> self(this);
  engine::ads::RewardedInterstitialAd::load(RewardedInterstitialId, CreateAdRequest(),
                                            [self](auto ad, std::optional<AdError> error) {
                                              if (self) self->adLoadCallback(ad, error);
                                            });
}

void MobAdsNetwork::adLoadCallback(std::shared_ptr<engine::ads::RewardedInterstitialAd> ad,
                                   std::optional<AdError> error) {
  // After a failure the member remains empty, and the next ShowRewardedInterstitialAd sees that
  // and requests again.
  if (error || !ad) {
    Log::info("Rewarded Interstitial Ad Not Loaded");
    return;
  }
  rewardedInterstitialAd = ad;
  engine::Handle<MobAdsNetwork> self(this);
  // The order must match the indices in RemoveRewardedInterstitialEvents.
  rewardedInterstitialTokens = {
      ad->OnAdFailedToPresent.add([self](AdError) {
        if (self) self->HandleAdFailedToPresent();
      }),
      ad->OnAdDidPresent.add([self] {
        if (self) self->HandleAdDidPresent();
      }),
      ad->OnAdDidDismiss.add([self] {
        if (self) self->HandleAdDidDismiss();
      }),
      ad->OnPaidEvent.add([self](engine::ads::AdValue) {
        if (self) self->HandlePaidEvent();
      }),
  };
}

// Takes the mere presence of the ad as readiness, since adLoadCallback stores it only after a
// successful load. Otherwise it requests one for a later call, without using the second network.
void MobAdsNetwork::ShowRewardedInterstitialAd() {
  if (rewardedInterstitialAd) {
    engine::Handle<MobAdsNetwork> self(this);
    rewardedInterstitialAd->show([self](engine::ads::Reward) {
      if (self) self->UserEarnedRewardCallback();
    });
    return;
  }
  Log::info("Rewarded Interstitial ad is not ready yet");
  CreateAndLoadRewardedInterstitialAd();
}

void MobAdsNetwork::UserEarnedRewardCallback() { Log::info("Reward Interstitial"); }

void MobAdsNetwork::HandleAdFailedToPresent() {
  RemoveRewardedInterstitialEvents();
  Log::info("Rewarded interstitial ad has failed to present.");
}

void MobAdsNetwork::HandleAdDidPresent() { Log::info("Rewarded interstitial ad has presented."); }

void MobAdsNetwork::HandleAdDidDismiss() {
  // Must run before the reload, which resets the ad pointer. RemoveRewardedInterstitialEvents
  // returns early on an empty pointer, so the handlers would no longer be removed.
  RemoveRewardedInterstitialEvents();
  CreateAndLoadRewardedInterstitialAd();
  Log::info("Rewarded interstitial ad has dismissed presentation.");
}

void MobAdsNetwork::HandlePaidEvent() { Log::info("Rewarded interstitial ad has received a paid event."); }

void MobAdsNetwork::RemoveRewardedInterstitialEvents() {
  if (!rewardedInterstitialAd || rewardedInterstitialTokens.size() != 4) return;
  rewardedInterstitialAd->OnAdFailedToPresent.remove(rewardedInterstitialTokens[0]);
  rewardedInterstitialAd->OnAdDidPresent.remove(rewardedInterstitialTokens[1]);
  rewardedInterstitialAd->OnAdDidDismiss.remove(rewardedInterstitialTokens[2]);
  rewardedInterstitialAd->OnPaidEvent.remove(rewardedInterstitialTokens[3]);
  rewardedInterstitialTokens.clear();
}

void MobAdsNetwork::RateUs() {
  engine().service<engine::Application>().openUrl(std::string(MS_STORE_URL_PREFIX) + PackageName);
}

// ---------------------------------------------------------------- app open

void MobAdsNetwork::LoadAppOpenAd() {
  // Drops the ad already held, even one still fresh, so IsAdAvailable reports false until the new
  // load succeeds.
  if (OpenAppAd) {
    OpenAppAd->destroy();
    OpenAppAd.reset();
  }
  engine::Handle<MobAdsNetwork> self(this);
  engine::ads::AppOpenAd::load(
      AppOpenId, engine::ads::ScreenOrientation::Portrait, CreateAdRequest(),
      [self](std::shared_ptr<engine::ads::AppOpenAd> ad, std::optional<AdError> error) {
        // The load may finish after the manager is gone, in which case the ad is not stored.
        MobAdsNetwork* m = self.get();
        if (!m) return;
        if (!ad || error) {
          Log::info("Failed to load the ad. (reason: " + (error ? error->message : std::string()) + ")");
          return;
        }
        m->OpenAppAd = ad;
        ad->OnAdDidDismissFullScreenContent.add([self] {
          if (self) self->HandleAdDidDismissFullScreenContent();
        });
        ad->OnAdFailedToPresentFullScreenContent.add([self](AdError e) {
          if (self) self->HandleAdFailedToPresentFullScreenContent(e);
        });
        ad->OnAdDidPresentFullScreenContent.add([self] {
          if (self) self->HandleAdDidPresentFullScreenContent();
        });
        ad->OnAdDidRecordImpression.add([self] {
          if (self) self->HandleAdDidRecordImpression();
        });
        // Stamps the arrival, not the request. IsAdAvailable measures the ad's age from here with
        // the same SDK clock.
        m->loadTime = m->engine().service<AdsSdk>().utcNow();
      });
}

bool MobAdsNetwork::IsAdAvailable() const {
  if (!OpenAppAd) return false;
  // The ratio of 3600 seconds makes the count fractional hours. An ad loaded 3 h 30 min ago counts
  // as 3.5 and is available, while at exactly 4.0 it no longer is.
  const std::chrono::duration<double, std::ratio<3600>> age = engine().service<AdsSdk>().utcNow() - loadTime;
  return age.count() < 4.0;
}

void MobAdsNetwork::ShowAppOpenAd() {
  // isShowingAd is raised by the SDK's presentation event and lowered on dismissal, so a second
  // request made while an ad is on screen is ignored.
  if (!IsAdAvailable() || isShowingAd) return;
  OpenAppAd->show();
}

void MobAdsNetwork::HandleAdDidDismissFullScreenContent() {
  Log::info("Closed app open ad");
  // Lowered before the reload so that the next ad can be shown as soon as it arrives.
  isShowingAd = false;
  LoadAppOpenAd();
}

void MobAdsNetwork::HandleAdFailedToPresentFullScreenContent(const AdError& e) {
  Log::info("Failed to present the ad (reason: " + e.message + ")");
}

void MobAdsNetwork::HandleAdDidPresentFullScreenContent() {
  Log::info("Displayed app open ad");
  isShowingAd = true;
}

void MobAdsNetwork::HandleAdDidRecordImpression() { Log::info("Recorded ad impression"); }

// ---------------------------------------------------------------- native

void MobAdsNetwork::RequestNativeAd() {
  // The loader is kept in a member for as long as its request may run. A new request replaces it.
  nativeLoader = std::make_shared<engine::ads::AdLoader>(NativeId);
  nativeLoader->forNativeAd();
  // Arrives on the SDK's thread: touch nothing but the hand-over box.
  nativeLoader->OnNativeAdLoaded.add([box = native](std::shared_ptr<engine::ads::NativeAd> ad) {
    HandleNativeAdLoaded(*box, std::move(ad));
  });
  engine::Handle<MobAdsNetwork> self(this);
  nativeLoader->OnAdFailedToLoad.add([self](AdError e) {
    if (self) self->HandleNativeAdFailedToLoad(e);
  });
  nativeLoader->loadAd(CreateAdRequest());
}

void MobAdsNetwork::HandleNativeAdLoaded(NativeHandOver& box, std::shared_ptr<engine::ads::NativeAd> ad) {
  // Static, so it has no access to the manager's members and can only fill the box it is given.
  Log::info("Native ad loaded.");
  {
    std::lock_guard<std::mutex> lock(box.lock);
    box.nativeAd = std::move(ad);
  }
  box.nativeAdLoaded.store(true, std::memory_order_release);
}

void MobAdsNetwork::HandleNativeAdFailedToLoad(const AdError& e) {
  Log::info("Native ad failed to load: " + e.toString());
  // Asks again as soon as a load fails, and the chain of retries ends when a failure arrives while
  // the device is offline.
  if (online() && initialized) RequestNativeAd();
}

void MobAdsNetwork::update() {
  // The exchange reads and clears the flag in one step, so an arrival is handled once and frames
  // without one cost a single atomic operation. If two ads arrive between frames, only the later
  // one is applied.
  if (!native->nativeAdLoaded.exchange(false, std::memory_order_acquire)) return;
  std::shared_ptr<engine::ads::NativeAd> ad;
  {
    std::lock_guard<std::mutex> lock(native->lock);
    // Copied under the lock so that the slow work on textures and text runs without blocking the
    // SDK's thread. An ad stored just after the exchange may already be picked up here. Its flag
    // then stays raised, and the next frame applies the same ad again.
    ad = native->nativeAd;
  }
  if (!ad) return;
  auto icon = ad->GetIconTexture();
  auto choices = ad->GetAdChoicesLogoTexture();
  if (adIcon) adIcon->texture = icon;
  if (adChoices) adChoices->texture = choices;
  if (adHeadline) adHeadline->text = ad->GetHeadlineText();
  if (adAdvertiser) adAdvertiser->text = ad->GetAdvertiserText();
  if (adCallToAction) adCallToAction->text = ad->GetCallToActionText();
  // The ad is told which object displays each of its parts. A widget that is not set is registered
  // as null.
  ad->RegisterIconImageGameObject(adIcon ? adIcon->gameObject() : nullptr);
  ad->RegisterAdChoicesLogoGameObject(adChoices ? adChoices->gameObject() : nullptr);
  ad->RegisterHeadlineTextGameObject(adHeadline ? adHeadline->gameObject() : nullptr);
  ad->RegisterCallToActionGameObject(adCallToAction ? adCallToAction->gameObject() : nullptr);
  ad->RegisterAdvertiserTextGameObject(adAdvertiser ? adAdvertiser->gameObject() : nullptr);
  // Comes last, so the panel appears only once its parts have been filled.
  if (adNativePanel) adNativePanel->setActive(true);
}

// Switches the canvas only. Whether adNativePanel is active is decided separately by start() and
// update(), so this can be called before an ad has arrived.
void MobAdsNetwork::ShowNativeAd() {
  if (nativeAdCanvas) nativeAdCanvas->setEnabled(true);
}

void MobAdsNetwork::HideNativeAd() {
  if (nativeAdCanvas) nativeAdCanvas->setEnabled(false);
}

// ---------------------------------------------------------------- stand-alone app open

void OpenAppDemoScript::start() { engine::ads::AppOpenAdManager::Instance().LoadAd(); }

// Relies on the load begun in start() and leaves it to the helper to decide whether an ad can be
// shown. The manager's isShowingAd and loadTime play no part here.
void OpenAppDemoScript::ShowOpenAppAd() { engine::ads::AppOpenAdManager::Instance().ShowAdIfAvailable(); }
