/*
 * Simulates ad loading and showing on one timed queue that beginFrame() drains. A load goes
 * through requestLoad(), which looks up the configured behaviour and, unless that is Silent, posts
 * a closure that sets loaded_ and calls the object's answer(). A full-screen show() goes through
 * present(), which fills the single fullScreen_ slot and starts its timer; closeFullScreen()
 * empties the slot and posts the closing callback. Banners bypass the slot and only change their
 * visibility and counts. A native ad's arrival leaves the queue for a worker thread.
 */
#include "platform/ads_sdk/ads_sdk.h"

#include <algorithm>
#include <thread>

#include "platform/core/log.h"
#include "platform/gfx/texture.h"

namespace engine::ads {

namespace {
// Indexed by the Format value, so the order must match the enum, and the 9 in formatFromName()
// must match the length.
const char* const kFormatNames[] = {"banner",   "mrec",   "interstitial",          "rewarded",         "rewarded_interstitial",
                                    "app_open", "native", "network2_interstitial", "network2_rewarded"};
}  // namespace

const char* formatName(Format f) { return kFormatNames[static_cast<int>(f)]; }

std::optional<Format> formatFromName(const std::string& name) {
  for (int i = 0; i < 9; ++i)
    if (name == kFormatNames[i]) return static_cast<Format>(i);
  return std::nullopt;
}

AdsConfig& AdsConfig::global() {
  static AdsConfig c;
  return c;
}

void AdsConfig::reset() {
  rules_.clear();
  caps_.clear();
  defaults = Behaviour{};
  initSeconds = 0.2;
  concurrentNativeArrival = false;
}

// Unit identifiers and format names share one map, so a rule set for "rewarded" covers each
// rewarded unit that has no rule of its own.
Behaviour AdsConfig::behaviourFor(const std::string& adUnitId, Format f) const {
  if (auto it = rules_.find(adUnitId); it != rules_.end()) return it->second;
  if (auto it = rules_.find(formatName(f)); it != rules_.end()) return it->second;
  return defaults;
}

double AdsConfig::frequencyCap(Format f) const {
  auto it = caps_.find(f);
  return it == caps_.end() ? 0 : it->second;
}

// ---------------------------------------------------------------- banners

BannerView::BannerView(std::string id, AdSize s, AdPosition p)
    : AdObject(s.height > 100 ? Format::MRec : Format::Banner, std::move(id)), size(s), position(p) {}

void BannerView::loadAd(const AdRequest&) {
  AdsSdk& sdk = AdsSdk::get();
  sdk.trackBanner(std::static_pointer_cast<BannerView>(shared_from_this()));
  visible_ = true;  // a banner view shows itself once loaded unless hidden
  sdk.requestLoad(shared_from_this());
}

// An impression is counted here if the view is visible when filled, otherwise in show(). Load,
// hide, fill counts 0; a following show() makes it 1, and another hide() and show() makes it 2.
void BannerView::answer(bool filled, const AdError& error) {
  if (filled) {
    if (visible_) AdsSdk::get().countShown(format);
    OnBannerAdLoaded.fire();
  } else {
    OnBannerAdLoadFailed.fire(error);
  }
}

void BannerView::show() {
  if (destroyed_) return;
  if (!visible_ && loaded_) AdsSdk::get().countShown(format);
  visible_ = true;
}

void BannerView::hide() { visible_ = false; }

void BannerView::destroy() {
  visible_ = false;
  AdObject::destroy();
}

// ---------------------------------------------------------------- interstitial

void InterstitialAd::loadAd(const AdRequest&) { AdsSdk::get().requestLoad(shared_from_this()); }

void InterstitialAd::answer(bool filled, const AdError& error) {
  if (filled) OnAdLoaded.fire();
  else OnAdFailedToLoad.fire(error);
}

// A refusal is only logged and raises no event, so a caller waiting for OnAdClosed has to check
// isLoaded() first. A capped ad stays loaded and can be shown later.
void InterstitialAd::show() {
  if (!isLoaded() || AdsSdk::get().fullScreen()) {
    Log::warning("ads: interstitial not shown (not loaded, or another ad is on screen)");
    return;
  }
  if (AdsSdk::get().capped(format)) {
    Log::info("ads: interstitial not shown (frequency cap)");
    return;
  }
  // One load pays for one showing: the ad must be loaded again before the next show().
  loaded_ = false;
  // The callbacks hold this shared pointer, so the ad survives until its closing event even if the
  // game drops its own reference.
  auto self = std::static_pointer_cast<InterstitialAd>(shared_from_this());
  AdsSdk::get().present(
      self, [self] { self->OnAdOpening.fire(); }, [self](bool) { self->OnAdClosed.fire(); });
}

// ---------------------------------------------------------------- rewarded

void RewardedAd::loadAd(const AdRequest&) { AdsSdk::get().requestLoad(shared_from_this()); }

void RewardedAd::answer(bool filled, const AdError& error) {
  if (filled) OnAdLoaded.fire();
  else OnAdFailedToLoad.fire(error);
}

void RewardedAd::show() {
  auto self = std::static_pointer_cast<RewardedAd>(shared_from_this());
  AdsSdk& sdk = AdsSdk::get();
  if (!isLoaded() || sdk.fullScreen()) {
    std::string why = isLoaded() ? "Another ad is on screen." : "The ad is not ready.";
    // Posted rather than fired here, so the handler runs in a later frame and not inside the
    // caller's show().
    sdk.post(0, [self, why] { self->OnAdFailedToShow.fire(AdError{why}); });
    return;
  }
  loaded_ = false;
  sdk.present(
      self, [self] { self->OnAdOpening.fire(); },
      [self](bool earned) {
        // The reward comes before the close, so a handler of OnAdClosed can already tell whether
        // one was earned.
        if (earned) self->OnUserEarnedReward.fire(Reward{});
        self->OnAdClosed.fire();
      });
}

// ---------------------------------------------------------------- rewarded interstitial

void RewardedInterstitialAd::load(const std::string& id, const AdRequest&, LoadCallback done) {
  // Until it answers, the ad is held only by the queued closure. With a Silent behaviour nothing
  // is queued, so the ad is freed on return and `done` is never called.
  auto ad = std::make_shared<RewardedInterstitialAd>(id);
  ad->done_ = std::move(done);
  AdsSdk::get().requestLoad(ad);
}

void RewardedInterstitialAd::answer(bool filled, const AdError& error) {
  // Moved out before the call so that it runs at most once and the ad no longer holds what the
  // callback captured.
  LoadCallback done = std::move(done_);
  done_ = nullptr;
  if (!done) return;
  if (filled) done(std::static_pointer_cast<RewardedInterstitialAd>(shared_from_this()), std::nullopt);
  else done(nullptr, error);
}

void RewardedInterstitialAd::show(std::function<void(Reward)> onEarned) {
  auto self = std::static_pointer_cast<RewardedInterstitialAd>(shared_from_this());
  AdsSdk& sdk = AdsSdk::get();
  if (!loaded_ || destroyed_ || sdk.fullScreen()) {
    sdk.post(0, [self] { self->OnAdFailedToPresent.fire(AdError{"The ad cannot be presented now."}); });
    return;
  }
  loaded_ = false;
  sdk.present(
      self,
      [self] {
        self->OnAdDidPresent.fire();
        self->OnPaidEvent.fire(AdValue{});
      },
      [self, onEarned](bool earned) {
        if (earned && onEarned) onEarned(Reward{});
        self->OnAdDidDismiss.fire();
      });
}

// ---------------------------------------------------------------- app open

void AppOpenAd::load(const std::string& id, ScreenOrientation, const AdRequest&, LoadCallback done) {
  auto ad = std::make_shared<AppOpenAd>(id);
  ad->done_ = std::move(done);
  AdsSdk::get().requestLoad(ad);
}

void AppOpenAd::answer(bool filled, const AdError& error) {
  LoadCallback done = std::move(done_);
  done_ = nullptr;
  if (!done) return;
  if (filled) done(std::static_pointer_cast<AppOpenAd>(shared_from_this()), std::nullopt);
  else done(nullptr, error);
}

void AppOpenAd::show() {
  auto self = std::static_pointer_cast<AppOpenAd>(shared_from_this());
  AdsSdk& sdk = AdsSdk::get();
  // Unlike an interstitial, a refusal because of the frequency cap is reported through the failure
  // event, and loaded_ is left as it was.
  if (!loaded_ || destroyed_ || sdk.fullScreen() || sdk.capped(format)) {
    sdk.post(0, [self] { self->OnAdFailedToPresentFullScreenContent.fire(AdError{"The ad cannot be presented now."}); });
    return;
  }
  loaded_ = false;
  sdk.present(
      self,
      [self] {
        self->OnAdDidPresentFullScreenContent.fire();
        self->OnAdDidRecordImpression.fire();
      },
      [self](bool) { self->OnAdDidDismissFullScreenContent.fire(); });
}

// ---------------------------------------------------------------- native

bool NativeAd::RegisterIconImageGameObject(GameObject* go) {
  // The entry is recorded even for a null object; only the return value reports it. Registering
  // the same part twice keeps both entries.
  registered_.emplace_back("icon", Handle<GameObject>(go));
  return go != nullptr;
}
bool NativeAd::RegisterAdChoicesLogoGameObject(GameObject* go) {
  registered_.emplace_back("adchoices", Handle<GameObject>(go));
  return go != nullptr;
}
bool NativeAd::RegisterHeadlineTextGameObject(GameObject* go) {
  registered_.emplace_back("headline", Handle<GameObject>(go));
  return go != nullptr;
}
bool NativeAd::RegisterCallToActionGameObject(GameObject* go) {
  registered_.emplace_back("calltoaction", Handle<GameObject>(go));
  return go != nullptr;
}
bool NativeAd::RegisterAdvertiserTextGameObject(GameObject* go) {
  registered_.emplace_back("advertiser", Handle<GameObject>(go));
  return go != nullptr;
}

void AdLoader::loadAd(const AdRequest&) { AdsSdk::get().requestLoad(shared_from_this()); }

void AdLoader::answer(bool filled, const AdError& error) {
  // A fill without a prior forNativeAd() is turned into a failure with its own message.
  if (!filled || !native_) {
    OnAdFailedToLoad.fire(filled ? AdError{"The loader was not set to native ads."} : error);
    return;
  }
  auto ad = std::make_shared<NativeAd>();
  ad->icon_ = Texture::solid(64, 64, Color{0.95f, 0.55f, 0.1f, 1});
  ad->choices_ = Texture::solid(16, 16, Color{0.2f, 0.6f, 0.9f, 1});
  ad->headline_ = "Ride further with Moto Stunt";
  ad->callToAction_ = "Install";
  ad->advertiser_ = "Moto Stunt Studio";
  // The arrival comes from the SDK's own thread; the game must hand it over safely.
  auto self = std::static_pointer_cast<AdLoader>(shared_from_this());
  // Stored before the worker starts, so lastNativeAd() already returns this ad when the handlers
  // run.
  AdsSdk::get().setLastNativeAd(ad);
  AdsSdk::get().runOnWorker([self, ad] { self->OnNativeAdLoaded.fire(ad); });
}

// ---------------------------------------------------------------- the SDK

AdsSdk::AdsSdk(Engine& e) : Service(e) {}

AdsSdk::~AdsSdk() {
  // A std::thread destroyed while still joinable terminates the program, so each worker left
  // running is waited for here.
  for (auto& w : workers_) w.join();
}

// Even when joined at once, `fn` runs on another thread while the caller is blocked, so a handler
// that waits for the main thread would never return.
void AdsSdk::runOnWorker(std::function<void()> fn) {
  std::thread worker(std::move(fn));
  if (AdsConfig::global().concurrentNativeArrival) workers_.push_back(std::move(worker));
  else worker.join();
}

std::chrono::system_clock::time_point AdsSdk::utcNow() const {
  return startUtc_ + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                         std::chrono::duration<double>(engine().time().realTime));
}

AdsSdk& AdsSdk::get() { return Engine::current().service<AdsSdk>(); }

double AdsSdk::now() const { return engine().time().realTime; }

// A negative delay counts as zero. The frame number keeps the callback out of the current frame,
// and the order number settles equal due times.
void AdsSdk::post(double delaySeconds, std::function<void()> fn) {
  queue_.push_back({now() + std::max(0.0, delaySeconds), engine().time().frameCount, nextOrder_++, std::move(fn)});
}

void AdsSdk::initialize(std::function<void()> onComplete) {
  ++initializeCalls_;
  post(AdsConfig::global().initSeconds, [this, onComplete = std::move(onComplete)] {
    initialized_ = true;
    if (onComplete) onComplete();
  });
}

void AdsSdk::requestLoad(const std::shared_ptr<AdObject>& ad) {
  ad->loaded_ = false;
  ad->loading_ = true;
  // Stamps this request so an older answer can be recognised. With a 1 s delay, loads at 0 s and
  // 0.4 s leave generation 2; the answer due at 1.0 s carries 1 and is dropped, and the one due at
  // 1.4 s is delivered.
  const int generation = ++ad->generation_;
  requests_[static_cast<int>(ad->format)].push_back(ad->adUnitId);
  requestLog_.emplace_back(ad->format, ad->adUnitId);
  // Copied at request time, so later rule changes do not affect a load under way. The frequency
  // cap, in contrast, is checked when the answer falls due.
  Behaviour b = AdsConfig::global().behaviourFor(ad->adUnitId, ad->format);
  if (b.answer == Answer::Silent) return;
  // The queue holds the ad until it answers, as a real SDK keeps a loading ad.
  post(b.loadSeconds, [this, ad, generation, b] {
    if (ad->destroyed_ || ad->generation_ != generation) return;
    ad->loading_ = false;
    const bool capped = b.answer == Answer::Fill && this->capped(ad->format);
    // Set before answer() so that a loaded handler can call show() straight away.
    ad->loaded_ = b.answer == Answer::Fill && !capped;
    ad->answer(ad->loaded_, AdError{capped ? "No fill." : b.error});
  });
}

// Overwrites the slot and its callback without looking, so callers must first check that
// fullScreen() is null.
void AdsSdk::present(const std::shared_ptr<AdObject>& ad, std::function<void()> onShown,
                     std::function<void(bool)> onDone) {
  Behaviour b = AdsConfig::global().behaviourFor(ad->adUnitId, ad->format);
  const bool rewarded = ad->format == Format::Rewarded || ad->format == Format::RewardedInterstitial ||
                        ad->format == Format::Network2Rewarded;
  fullScreen_ = FullScreenAd{ad->format, ad->adUnitId, now(), b.showSeconds, b.manualClose, rewarded, false};
  fullScreenDone_ = std::move(onDone);
  countShown(ad->format);
  // One timestamp serves all capped formats; an impression of an uncapped format does not restart
  // the wait.
  if (AdsConfig::global().frequencyCap(ad->format) > 0) lastCappedImpression_ = now();
  post(0, std::move(onShown));
  // Identifies this showing. If the ad is closed early and another takes the slot, the old timer
  // finds a different time and leaves the new ad alone.
  const double shownAt = fullScreen_->shownAt;
  post(b.showSeconds, [this, shownAt, b] {
    if (!fullScreen_ || fullScreen_->shownAt != shownAt) return;
    // The reward is earned only when the timer runs out: with the default 3 s, closing after 1 s
    // reports false. With manualClose the ad earns it at 3 s but stays up.
    fullScreen_->rewardEarned = fullScreen_->rewarded && b.reward;
    if (!fullScreen_->manualClose) closeFullScreen();
  });
}

void AdsSdk::closeFullScreen() {
  if (!fullScreen_) return;
  const bool earned = fullScreen_->rewardEarned;
  // The slot is freed before the callback is posted, so the closing handler can show another ad.
  fullScreen_.reset();
  auto done = std::move(fullScreenDone_);
  fullScreenDone_ = nullptr;
  if (done) post(0, [done, earned] { done(earned); });
}

bool AdsSdk::capped(Format f) const {
  const double cap = AdsConfig::global().frequencyCap(f);
  // The comparison is strict: with a cap of 30 s and the last impression at 100 s, 129 s is capped
  // and 130 s is not.
  return cap > 0 && lastCappedImpression_ && now() - *lastCappedImpression_ < cap;
}

int AdsSdk::shownCount(Format f) const {
  auto it = shown_.find(static_cast<int>(f));
  return it == shown_.end() ? 0 : it->second;
}

int AdsSdk::requestCount(Format f) const {
  auto it = requests_.find(static_cast<int>(f));
  return it == requests_.end() ? 0 : static_cast<int>(it->second.size());
}

std::vector<std::string> AdsSdk::requestedIds(Format f) const {
  auto it = requests_.find(static_cast<int>(f));
  return it == requests_.end() ? std::vector<std::string>{} : it->second;
}

bool AdsSdk::bannerVisible(Format f) const {
  // Only weak references are kept, so views the game has released fail to lock and are skipped.
  for (auto& w : banners_)
    if (auto b = w.lock())
      if (b->format == f && b->visible() && b->loaded()) return true;
  return false;
}

void AdsSdk::beginFrame() {
  // Answers due now, oldest first; anything posted while they run waits a frame.
  const int64_t frame = engine().time().frameCount;
  // Half a microsecond of slack, so a due time that lands a hair above now() through rounding does
  // not wait another frame.
  const double t = now() + 5e-7;
  std::vector<Pending> due;
  std::vector<Pending> later;
  // A zero-delay callback posted in frame 10 fails the frame test until frame 11, even though its
  // time has come.
  for (auto& p : queue_) (p.due <= t && p.postedFrame < frame ? due : later).push_back(std::move(p));
  // The queue is replaced before any callback runs, so their post() calls append to it without
  // disturbing the loop over `due`.
  queue_ = std::move(later);
  std::stable_sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
    return a.due != b.due ? a.due < b.due : a.order < b.order;
  });
  for (auto& p : due) p.fn();
}

}  // namespace engine::ads
