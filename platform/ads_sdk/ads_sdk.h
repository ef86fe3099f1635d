#pragma once
// A simulated mobile ads SDK. Every format loads after a delay and fills, fails or
// never answers as configured (per ad unit identifier or per format); events reach
// the game on the main thread in a later frame, except a native ad's arrival, which
// comes from a worker thread as a real SDK's may.
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/ads_sdk/ad_event.h"
#include "platform/core/engine.h"
#include "platform/core/service.h"

namespace engine {
class GameObject;
class Texture;
}  // namespace engine

namespace engine::ads {

// Test identifiers of our SDK, one per format: the build settings default to these.
namespace test_ids {
inline constexpr const char* kBanner = "test-ad-unit/banner";
inline constexpr const char* kInterstitial = "test-ad-unit/interstitial";
inline constexpr const char* kRewarded = "test-ad-unit/rewarded";
inline constexpr const char* kRewardedInterstitial = "test-ad-unit/rewarded-interstitial";
inline constexpr const char* kAppOpen = "test-ad-unit/app-open";
inline constexpr const char* kNative = "test-ad-unit/native";
}  // namespace test_ids

enum class Format { Banner, MRec, Interstitial, Rewarded, RewardedInterstitial, AppOpen, Native, Network2Interstitial, Network2Rewarded };
const char* formatName(Format f);
std::optional<Format> formatFromName(const std::string& name);

enum class Answer { Fill, Fail, Silent };

// How an ad unit (or a whole format) answers.
struct Behaviour {
  Answer answer = Answer::Fill;
  double loadSeconds = 1.0;   // real seconds from request to answer
  double showSeconds = 3.0;   // how long a shown full-screen ad stays up (headless, auto close)
  bool reward = true;         // a rewarded ad is watched to the end
  bool manualClose = false;   // stays up until closeFullScreen()
  std::string error = "No fill.";
};

// Process-wide answers, set by QA scripts and tests before or during a run.
class AdsConfig {
 public:
  static AdsConfig& global();
  void reset();
  void set(const std::string& target, const Behaviour& b) { rules_[target] = b; }
  // An ad unit's own rule wins over its format's; else the default.
  Behaviour behaviourFor(const std::string& adUnitId, Format f) const;
  // Frequency capping, as a mediation console sets it per format: a capped format
  // serves no full-screen ad within `seconds` of the last impression of any capped
  // format. Its loads answer "No fill." and a loaded ad is not shown meanwhile.
  // 0 (the default) is no cap.
  void setFrequencyCap(Format f, double seconds) { caps_[f] = seconds; }
  double frequencyCap(Format f) const;
  double initSeconds = 0.2;
  Behaviour defaults;
  // A native ad's arrival runs on its worker thread alongside the frame loop, as on a
  // device. Off, the SDK waits for the worker, which keeps headless runs repeatable.
  bool concurrentNativeArrival = false;

 private:
  std::map<std::string, Behaviour> rules_;
  std::map<Format, double> caps_;
};

struct AdRequest {};
struct Reward {
  std::string type = "coins";
  double amount = 1;
};
struct AdValue {
  long long valueMicros = 0;
  std::string currency = "USD";
};
struct AdSize {
  int width, height;
  static AdSize banner() { return {320, 50}; }
  static AdSize mediumRectangle() { return {300, 250}; }
};
enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };
enum class ScreenOrientation { Portrait, Landscape };

struct AdError {
  std::string message;
  std::string toString() const { return "Error: " + message; }
};

class AdsSdk;

// Common state of every ad object the SDK hands out.
class AdObject : public std::enable_shared_from_this<AdObject> {
 public:
  AdObject(Format f, std::string id) : format(f), adUnitId(std::move(id)) {}
  virtual ~AdObject() = default;
  const Format format;
  const std::string adUnitId;
  bool loaded() const { return loaded_; }
  bool destroyed() const { return destroyed_; }
  virtual void destroy() { destroyed_ = true; }

 protected:
  friend class AdsSdk;
  // The SDK's answer to the last load, on the main thread.
  virtual void answer(bool filled, const AdError& error) = 0;
  bool loaded_ = false;
  bool loading_ = false;
  bool destroyed_ = false;
  int generation_ = 0;  // a new load makes the answers of the old one stale
};

class BannerView : public AdObject {
 public:
  BannerView(std::string id, AdSize size, AdPosition position);
  void loadAd(const AdRequest&);
  void show();
  void hide();
  void destroy() override;
  bool visible() const { return visible_ && !destroyed_; }
  const AdSize size;
  const AdPosition position;
  AdEvent<> OnBannerAdLoaded;
  AdEvent<AdError> OnBannerAdLoadFailed;
  AdEvent<> OnAdFullScreenContentOpened;
  AdEvent<> OnAdFullScreenContentClosed;

 private:
  void answer(bool filled, const AdError& error) override;
  bool visible_ = false;
};

class InterstitialAd : public AdObject {
 public:
  explicit InterstitialAd(std::string id) : AdObject(Format::Interstitial, std::move(id)) {}
  void loadAd(const AdRequest&);
  bool isLoaded() const { return loaded_ && !destroyed_; }
  void show();
  AdEvent<> OnAdLoaded;
  AdEvent<AdError> OnAdFailedToLoad;
  AdEvent<> OnAdOpening;
  AdEvent<> OnAdClosed;

 private:
  void answer(bool filled, const AdError& error) override;
};

class RewardedAd : public AdObject {
 public:
  explicit RewardedAd(std::string id) : AdObject(Format::Rewarded, std::move(id)) {}
  void loadAd(const AdRequest&);
  bool isLoaded() const { return loaded_ && !destroyed_; }
  void show();
  AdEvent<> OnAdLoaded;
  AdEvent<AdError> OnAdFailedToLoad;
  AdEvent<> OnAdOpening;
  AdEvent<AdError> OnAdFailedToShow;
  AdEvent<Reward> OnUserEarnedReward;
  AdEvent<> OnAdClosed;

 private:
  void answer(bool filled, const AdError& error) override;
};

class RewardedInterstitialAd : public AdObject {
 public:
  using LoadCallback = std::function<void(std::shared_ptr<RewardedInterstitialAd>, std::optional<AdError>)>;
  explicit RewardedInterstitialAd(std::string id) : AdObject(Format::RewardedInterstitial, std::move(id)) {}
  static void load(const std::string& id, const AdRequest&, LoadCallback done);
  void show(std::function<void(Reward)> onEarned);
  AdEvent<AdError> OnAdFailedToPresent;
  AdEvent<> OnAdDidPresent;
  AdEvent<> OnAdDidDismiss;
  AdEvent<AdValue> OnPaidEvent;

 private:
  void answer(bool filled, const AdError& error) override;
  LoadCallback done_;
};

class AppOpenAd : public AdObject {
 public:
  using LoadCallback = std::function<void(std::shared_ptr<AppOpenAd>, std::optional<AdError>)>;
  explicit AppOpenAd(std::string id) : AdObject(Format::AppOpen, std::move(id)) {}
  static void load(const std::string& id, ScreenOrientation, const AdRequest&, LoadCallback done);
  void show();
  AdEvent<> OnAdDidDismissFullScreenContent;
  AdEvent<AdError> OnAdFailedToPresentFullScreenContent;
  AdEvent<> OnAdDidPresentFullScreenContent;
  AdEvent<> OnAdDidRecordImpression;

 private:
  void answer(bool filled, const AdError& error) override;
  LoadCallback done_;
};

class NativeAd {
 public:
  std::shared_ptr<Texture> GetIconTexture() const { return icon_; }
  std::shared_ptr<Texture> GetAdChoicesLogoTexture() const { return choices_; }
  std::string GetHeadlineText() const { return headline_; }
  std::string GetCallToActionText() const { return callToAction_; }
  std::string GetAdvertiserText() const { return advertiser_; }
  // The SDK tracks impressions and clicks on the objects the game registers.
  bool RegisterIconImageGameObject(GameObject* go);
  bool RegisterAdChoicesLogoGameObject(GameObject* go);
  bool RegisterHeadlineTextGameObject(GameObject* go);
  bool RegisterCallToActionGameObject(GameObject* go);
  bool RegisterAdvertiserTextGameObject(GameObject* go);
  const std::vector<std::pair<std::string, Handle<GameObject>>>& registered() const { return registered_; }

 private:
  friend class AdLoader;
  std::shared_ptr<Texture> icon_, choices_;
  std::string headline_, callToAction_, advertiser_;
  std::vector<std::pair<std::string, Handle<GameObject>>> registered_;
};

class AdLoader : public AdObject {
 public:
  explicit AdLoader(std::string id) : AdObject(Format::Native, std::move(id)) {}
  AdLoader& forNativeAd() {
    native_ = true;
    return *this;
  }
  void loadAd(const AdRequest&);
  // Fired on a worker thread.
  AdEvent<std::shared_ptr<NativeAd>> OnNativeAdLoaded;
  AdEvent<AdError> OnAdFailedToLoad;

 private:
  void answer(bool filled, const AdError& error) override;
  bool native_ = false;
};

// What is on screen over the game, for the desktop overlay and for scripts.
struct FullScreenAd {
  Format format;
  std::string adUnitId;
  double shownAt = 0;      // real time
  double duration = 0;     // seconds until it closes (or, with a manual close, until the reward)
  bool manualClose = false;
  bool rewarded = false;   // counts down to a reward
  bool rewardEarned = false;
};

// The per-run SDK: initialisation, the answer queue and the full-screen slot.
class AdsSdk : public Service {
 public:
  static constexpr ServiceOrder kOrder = ServiceOrder::AdsSdk;
  explicit AdsSdk(Engine& e);
  ~AdsSdk() override;
  static AdsSdk& get();  // the current run's SDK

  void initialize(std::function<void()> onComplete);
  // The device's UTC clock: the wall clock when the run started, moved on by the
  // run's real time, so that waits measured in hours can be stepped in tests.
  std::chrono::system_clock::time_point utcNow() const;
  bool initialized() const { return initialized_; }
  int initializeCalls() const { return initializeCalls_; }
  void setiOSAppPauseOnBackground(bool on) { pauseOnBackground_ = on; }
  bool pauseOnBackground() const { return pauseOnBackground_; }

  const FullScreenAd* fullScreen() const { return fullScreen_ ? &*fullScreen_ : nullptr; }
  // The player closes the ad on screen (desktop overlay, or a test).
  void closeFullScreen();
  int shownCount(Format f) const;
  // Within the frequency cap of the format (see AdsConfig::setFrequencyCap).
  bool capped(Format f) const;
  int requestCount(Format f) const;
  bool bannerVisible(Format f) const;  // Banner or MRec: some live view of that size is shown
  std::vector<std::string> requestedIds(Format f) const;
  // The native ad delivered last, as the SDK keeps it for its impression tracking.
  std::shared_ptr<NativeAd> lastNativeAd() const { return lastNative_; }
  // Every load asked of the SDK, in order, with its format and ad unit.
  const std::vector<std::pair<Format, std::string>>& requestLog() const { return requestLog_; }

  // Used by the ad objects and the second network.
  void requestLoad(const std::shared_ptr<AdObject>& ad);
  void present(const std::shared_ptr<AdObject>& ad, std::function<void()> onShown, std::function<void(bool)> onDone);
  void post(double delaySeconds, std::function<void()> fn);
  void trackBanner(const std::shared_ptr<BannerView>& b) { banners_.push_back(b); }
  void countShown(Format f) { ++shown_[static_cast<int>(f)]; }
  void setLastNativeAd(std::shared_ptr<NativeAd> ad) { lastNative_ = std::move(ad); }
  // Runs `fn` on a worker thread, waited for at once or, with concurrent native
  // arrival, when the SDK closes.
  void runOnWorker(std::function<void()> fn);

  void beginFrame() override;

 private:
  struct Pending {
    double due;
    int64_t postedFrame;
    uint64_t order;
    std::function<void()> fn;
  };
  double now() const;

  std::vector<Pending> queue_;
  uint64_t nextOrder_ = 0;
  bool initialized_ = false;
  int initializeCalls_ = 0;
  bool pauseOnBackground_ = false;
  std::optional<FullScreenAd> fullScreen_;
  std::optional<double> lastCappedImpression_;
  std::function<void(bool)> fullScreenDone_;
  std::vector<std::weak_ptr<BannerView>> banners_;
  std::map<int, int> shown_;
  std::map<int, std::vector<std::string>> requests_;
  std::vector<std::pair<Format, std::string>> requestLog_;
  std::chrono::system_clock::time_point startUtc_ = std::chrono::system_clock::now();
  std::vector<std::thread> workers_;
  std::shared_ptr<NativeAd> lastNative_;
};

}  // namespace engine::ads
