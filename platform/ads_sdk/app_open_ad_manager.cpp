/*
 * Keeps one app open ad in stock: LoadAd() stores a filled ad and its load time,
 * ShowAdIfAvailable() presents it while it is under four hours old, and dismissal loads the next.
 * A failed load is logged and not retried.
 */
#include "platform/ads_sdk/app_open_ad_manager.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace engine::ads {

namespace {
constexpr double kMaxAgeSeconds = 4 * 3600.0;
}  // namespace

AppOpenAdManager& AppOpenAdManager::Instance() { return Engine::current().perRun<AppOpenAdManager>(); }

void AppOpenAdManager::LoadAd() {
  AppOpenAd::load(adUnitId, ScreenOrientation::Portrait, AdRequest{},
                  [this](std::shared_ptr<AppOpenAd> ad, std::optional<AdError> error) {
                    if (!ad || error) {
                      Log::info("App open ad failed to load: " + (error ? error->message : std::string()));
                      return;
                    }
                    ad_ = ad;
                    loadTime_ = Engine::current().time().realTime;
                    ad_->OnAdDidDismissFullScreenContent.add([this] {
                      showing_ = false;
                      // The SDK's closing callback still holds the ad, so dropping it inside its
                      // own event is fine.
                      ad_.reset();
                      LoadAd();
                    });
                    // No new load starts here, so IsAdAvailable() stays false until LoadAd() is
                    // called and filled.
                    ad_->OnAdFailedToPresentFullScreenContent.add([this](AdError) { ad_.reset(); });
                    ad_->OnAdDidPresentFullScreenContent.add([this] { showing_ = true; });
                  });
}

bool AppOpenAdManager::IsAdAvailable() const {
  return ad_ && Engine::current().time().realTime - loadTime_ < kMaxAgeSeconds;
}

void AppOpenAdManager::ShowAdIfAvailable() {
  if (!IsAdAvailable() || showing_) return;
  ad_->show();
}

}  // namespace engine::ads
