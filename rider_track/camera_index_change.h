#pragma once
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"
#include "platform/gfx/camera.h"

// Keeps one camera of its list on at a time; the C key or changeCamera() moves to
// the next, wrapping from the last to the first.
class CameraIndexChange : public engine::Component {
 public:
  std::vector<engine::Handle<engine::Camera>> cameras;
  int currentCameraIndex = 0;

  void start() override;
  void update() override;
  void changeCamera();

  static void reflect(engine::TypeBuilder<CameraIndexChange>& r) {
    r.field("cameras", &CameraIndexChange::cameras)
        .field("currentCameraIndex", &CameraIndexChange::currentCameraIndex)
        .op("changeCamera", &CameraIndexChange::changeCamera);
  }

 private:
  void SetCameraActive(size_t index, bool active);
  void LogEnabled(size_t index);
};
