#pragma once
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads_sdk/ads_sdk.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"
#include "platform/core/sequence.h"
#include "platform/ui/canvas.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/text.h"

enum class BannerStatus { Show = 0, Hide = 1 };

// The game's one ad manager: initialises the ads SDK once online, keeps the two
// banners, shows interstitials and rewarded videos (falling back to the second ad
// network), and keeps an app-open and a native ad. Kept across scene loads.
class MobAdsNetwork : public engine::Component {
 public:
  BannerStatus statusOfBanner = BannerStatus::Show;
  BannerStatus statusOfCustomBanner = BannerStatus::Show;
  engine::Handle<engine::Canvas> nativeAdCanvas;
  std::string BannerID = MS_AD_BANNER_ID;
  std::string CustomBannerID = MS_AD_BANNER_ID;
  std::string RewardedVideoId = MS_AD_REWARDED_ID;
  std::string RewardedInterstitialId = MS_AD_REWARDED_INTERSTITIAL_ID;
  std::string AppOpenId = MS_AD_APP_OPEN_ID;
  std::string NativeId = MS_AD_NATIVE_ID;
  std::string PackageName;
  std::vector<std::string> InterstitialIds{MS_AD_INTERSTITIAL_ID};
  int interstitialCounter = 0;
  bool initialized = false;
  bool initializedCalled = false;
  bool bannerUsed = true;
  bool customBannerUsed = true;
  bool intersitialUsed = true;
  bool rewardedAdUsed = true;
  bool rewardedInterstitialUsed = true;
  bool appOpenAdUsed = true;
  bool nativeAdUsed = true;
  static inline engine::Handle<MobAdsNetwork> instance;
  // The native ad panel: kept objects, like the manager.
  engine::Handle<engine::GameObject> adNativePanel;
  engine::Handle<engine::RawImage> adIcon;
  engine::Handle<engine::RawImage> adChoices;
  engine::Handle<engine::Text> adHeadline;
  engine::Handle<engine::Text> adCallToAction;
  engine::Handle<engine::Text> adAdvertiser;
  std::function<void()> successAction;
  std::function<void()> failAction;

  // A front-end screen that pays rewarded videos itself (the vehicle screen) sets
  // this when it starts; while it is loaded the fallback serves it before any
  // gameplay offer.
  struct RewardedScreen {
    engine::Handle<engine::Component> screen;
    std::function<void()> success;
    std::function<void()> failure;
  };
  static inline RewardedScreen rewardedScreen;

  void awake() override;
  void start() override;
  void update() override;

  // Start-up, banners, interstitials.
  void InitializeAds();
  engine::Sequence InitializeWithTimeDelay();
  engine::ads::AdRequest CreateAdRequest() const { return {}; }
  void ShowBanner();
  void HideBanner();
  void ShowCustomBanner();
  void HideCustomBanner();
  void LoadInterstitial(int id);
  void LoadInterstitial();
  void ShowInterstitial();

  // Rewarded formats and the store link.
  void ShowRewardedAd(std::function<void()> Success, std::function<void()> Fail);
  void CreateAndLoadRewardedAd();
  void ShowRewardedVideo();
  void ShowRewardedInterstitialAd();
  void RateUs();

  // App-open and native ads.
  void LoadAppOpenAd();
  void ShowAppOpenAd();
  void ShowNativeAd();
  void HideNativeAd();

  static void reflect(engine::TypeBuilder<MobAdsNetwork>& r);

 private:
  // The native ad arrives on the SDK's worker thread. It only ever touches this box,
  // which outlives the manager if need be: the ad is stored under the lock before
  // the flag is raised (release), and the frame step that sees the flag (acquire)
  // takes the ad under the same lock.
  struct NativeHandOver {
    std::mutex lock;
    std::shared_ptr<engine::ads::NativeAd> nativeAd;
    std::atomic<bool> nativeAdLoaded{false};
  };

  void OnInitComplete();
  void RequestBanner();
  void RequestCustomBanner();
  void HandleOnAdLoaded();
  void HandleOnAdFailedToLoad(const engine::ads::AdError& e);
  void HandleOnAdOpened();
  void HandleOnAdClosed();
  void HandleOnCustomAdLoaded();
  void HandleOnCustomAdFailedToLoad(const engine::ads::AdError& e);
  void HandleOnCustomAdOpened();
  void HandleOnCustomAdClosed();
  void HandleInterstitialLoaded();
  void HandleInterstitialFailedToLoad(const engine::ads::AdError& e);
  void HandleInterstitialOpened();
  void HandleInterstitialClosed();
  void DetachInterstitialHandlers();
  void HandleRewardedAdLoaded();
  void HandleRewardedAdOpening();
  void HandleRewardedAdFailedToShow(const engine::ads::AdError& e);
  void OnSuccess();
  void HandleRewardedAdClosed();
  void RemoveRewardedEvents();
  void ShowFallbackRewardedVideo();
  void CreateAndLoadRewardedInterstitialAd();
  void adLoadCallback(std::shared_ptr<engine::ads::RewardedInterstitialAd> ad, std::optional<engine::ads::AdError> error);
  void UserEarnedRewardCallback();
  void HandleAdFailedToPresent();
  void HandleAdDidPresent();
  void HandleAdDidDismiss();
  void HandlePaidEvent();
  void RemoveRewardedInterstitialEvents();
  bool IsAdAvailable() const;
  void HandleAdDidDismissFullScreenContent();
  void HandleAdFailedToPresentFullScreenContent(const engine::ads::AdError& e);
  void HandleAdDidPresentFullScreenContent();
  void HandleAdDidRecordImpression();
  void RequestNativeAd();
  static void HandleNativeAdLoaded(NativeHandOver& box, std::shared_ptr<engine::ads::NativeAd> ad);
  void HandleNativeAdFailedToLoad(const engine::ads::AdError& e);
  bool online() const;

  std::shared_ptr<engine::ads::BannerView> bannerView;
  std::shared_ptr<engine::ads::BannerView> customBannerView;
  std::shared_ptr<engine::ads::InterstitialAd> interstitial;
  std::vector<int> interstitialTokens;
  std::shared_ptr<engine::ads::RewardedAd> rewardedAd;
  std::vector<int> rewardedTokens;
  std::shared_ptr<engine::ads::RewardedInterstitialAd> rewardedInterstitialAd;
  std::vector<int> rewardedInterstitialTokens;
  std::shared_ptr<engine::ads::AppOpenAd> OpenAppAd;
  std::shared_ptr<engine::ads::AdLoader> nativeLoader;
  std::shared_ptr<NativeHandOver> native = std::make_shared<NativeHandOver>();
  std::chrono::system_clock::time_point loadTime;
  bool isShowingAd = false;
};

// Drives the SDK's stand-alone app-open helper instead of the manager.
class OpenAppDemoScript : public engine::Component {
 public:
  void start() override;
  void ShowOpenAppAd();
  static void reflect(engine::TypeBuilder<OpenAppDemoScript>& r) {
    r.op("ShowOpenAppAd", &OpenAppDemoScript::ShowOpenAppAd);
  }
};
