#include "front_end/loading.h"

#include "platform/app/application.h"
#include "platform/core/engine.h"

MS_REGISTER(Loading, 0);

void Loading::start() { instance = this; }

void Loading::LoadingScreen(int SceneNum, float TimeToLoad) { startSequence(LoadingWait(SceneNum, TimeToLoad)); }

engine::Sequence Loading::LoadingWait(int SceneNum, float TimeToLoad) {
  if (LoadingObj) LoadingObj->setActive(true);
  SetLoadingText();
  co_await engine::wait(2);
  co_await engine::wait(TimeToLoad);
  // A target outside the build order is logged by the engine; the panel comes
  // down so the player is left on a working screen, not a dead one.
  if (!engine().loadScene(SceneNum) && LoadingObj) LoadingObj->setActive(false);
}

void Loading::onSceneLoadFailed(const std::string&) {
  if (LoadingObj) LoadingObj->setActive(false);
}

void Loading::SetLoadingText() {
  if (!engine().service<engine::Application>().online() || !LoadingTitile) return;
  LoadingTitile->sprite = LoadingAd;
  LoadingTitile->setNativeSize();
}
