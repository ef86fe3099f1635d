#pragma once
#include <memory>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"
#include "platform/core/sequence.h"
#include "platform/gfx/sprite.h"
#include "platform/ui/image.h"

// A loading panel any screen can use to move to a scene by build index after a
// fixed wait; online it shows the ad title picture.
class Loading : public engine::Component {
 public:
  engine::Handle<engine::GameObject> LoadingObj;
  engine::Handle<engine::Image> LoadingTitile;
  std::shared_ptr<engine::Sprite> LoadingAd;

  static inline engine::Handle<Loading> instance;

  void LoadingScreen(int SceneNum, float TimeToLoad);
  void SetLoadingText();

  void start() override;
  void onSceneLoadFailed(const std::string& sceneName) override;

  static void reflect(engine::TypeBuilder<Loading>& r) {
    r.field("LoadingObj", &Loading::LoadingObj)
        .field("LoadingTitile", &Loading::LoadingTitile)
        .field("LoadingAd", &Loading::LoadingAd)
        .op("SetLoadingText", &Loading::SetLoadingText);
  }

 private:
  engine::Sequence LoadingWait(int SceneNum, float TimeToLoad);
};
