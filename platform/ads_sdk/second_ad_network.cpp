/*
 * Runs a second ad network's interstitials and rewarded videos through the shared AdsSdk. One ad
 * of each format is loaded at the start; showing it uses it up, stops the game, and the closing
 * callback resumes the game and loads a replacement. Load answers return through the ad's owner
 * handle to loaded or failed, where two flags decide whether a rewarded request is still waiting
 * for them.
 */
#include "platform/ads_sdk/second_ad_network.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace engine::ads {

class SecondAdNetwork::Ad : public AdObject {
 public:
  Ad(Format f, std::string id, SecondAdNetwork* owner) : AdObject(f, std::move(id)), owner_(owner) {}
  // An answer that arrives after the component is gone finds an empty handle and is dropped.
  void answer(bool filled, const AdError& error) override {
    if (SecondAdNetwork* o = owner_.get()) {
      if (filled) o->loaded(*this);
      else {
        Log::info("second network: " + std::string(formatName(format)) + " failed to load: " + error.message);
        o->failed();
      }
    }
  }
  bool isLoaded() const { return loaded_ && !destroyed_; }
  void consume() { loaded_ = false; }

 private:
  Handle<SecondAdNetwork> owner_;
};

MS_REGISTER(SecondAdNetwork, -100);

void SecondAdNetwork::awake() {
  // The first instance stays in place; a later one gives up its whole object before it can replace
  // the handle.
  if (instance && instance.get() != this) {
    engine().destroy(gameObject());
    return;
  }
  instance = Handle<SecondAdNetwork>(this);
  engine().dontDestroyOnLoad(gameObject());
}

void SecondAdNetwork::start() {
  load(interstitial_, Format::Network2Interstitial, interstitialId);
  load(rewarded_, Format::Network2Rewarded, rewardedId);
}

void SecondAdNetwork::load(std::shared_ptr<Ad>& slot, Format f, const std::string& id) {
  if (slot) slot->destroy();
  slot = std::make_shared<Ad>(f, id, this);
  AdsSdk::get().requestLoad(slot);
}

void SecondAdNetwork::loaded(Ad& ad) {
  // The callbacks are copied into the by-value parameters first, so storing them again loses
  // nothing.
  if (&ad == rewarded_.get() && showRewardedWhenLoaded_) ShowRewardedVideo(onSuccess_, onFailure_);
}

void SecondAdNetwork::failed() {
  // Only a request still waiting for its video hears of it: a reload failing long
  // after the player's reward must not fail an offer that is over.
  if (!awaitingVideo_) return;
  // Both flags are cleared before the callback, so a new request made from inside it keeps its own
  // flags.
  awaitingVideo_ = false;
  showRewardedWhenLoaded_ = false;
  if (onFailure_) onFailure_();
}

namespace {

void pauseGame(Engine& e) { e.time().timeScale = 0; }
void resumeGame(Engine& e) { e.time().timeScale = 1; }

}  // namespace

void SecondAdNetwork::ShowInterstitial() {
  AdsSdk& sdk = AdsSdk::get();
  if (!interstitial_ || !interstitial_->isLoaded() || sdk.fullScreen()) {
    if (!interstitial_ || !interstitial_->loaded()) load(interstitial_, Format::Network2Interstitial, interstitialId);
    return;
  }
  // Checked before consume and pause, so a capped call leaves the ad loaded and the game running.
  if (sdk.capped(Format::Network2Interstitial)) return;
  interstitial_->consume();
  pauseGame(engine());
  Handle<SecondAdNetwork> self(this);
  sdk.present(interstitial_, [] {}, [self](bool) {
    if (SecondAdNetwork* s = self.get()) {
      resumeGame(s->engine());
      s->load(s->interstitial_, Format::Network2Interstitial, s->interstitialId);
    }
  });
}

void SecondAdNetwork::ShowRewardedVideo(std::function<void()> onSuccess, std::function<void()> onFailure) {
  onSuccess_ = std::move(onSuccess);
  onFailure_ = std::move(onFailure);
  awaitingVideo_ = true;
  AdsSdk& sdk = AdsSdk::get();
  if (sdk.fullScreen()) {
    // Another ad is on screen: this one fails to show, in a later frame, as a real network's does.
    showRewardedWhenLoaded_ = false;
    Handle<SecondAdNetwork> self(this);
    // Goes through failed(), which answers only while awaitingVideo_ is set; that is why the flag
    // is raised before this branch.
    sdk.post(0, [self] {
      if (SecondAdNetwork* s = self.get()) s->failed();
    });
    return;
  }
  if (!rewarded_ || !rewarded_->isLoaded()) {
    // Not ready: load now and show as soon as it arrives; a failed load reports failure.
    showRewardedWhenLoaded_ = true;
    if (!rewarded_ || !rewarded_->loaded()) load(rewarded_, Format::Network2Rewarded, rewardedId);
    return;
  }
  showRewardedWhenLoaded_ = false;
  // From here the request counts as answered, so failed loads during or after the video are
  // ignored.
  awaitingVideo_ = false;
  rewarded_->consume();
  pauseGame(engine());
  Handle<SecondAdNetwork> self(this);
  sdk.present(rewarded_, [] {}, [self](bool earned) {
    if (SecondAdNetwork* s = self.get()) {
      // The game resumes before the success callback, so a time scale set by that callback
      // survives.
      resumeGame(s->engine());
      if (earned && s->onSuccess_) s->onSuccess_();
      s->load(s->rewarded_, Format::Network2Rewarded, s->rewardedId);
    }
  });
}

}  // namespace engine::ads
