#pragma once
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/reflect.h"

namespace engine {

class Engine;

enum class CameraClear { Skybox, SolidColor };

// A perspective view from its object along the object's forward axis. Cameras
// draw in rising depth; the one drawn last is on top of the others.
class Camera : public Component {
 public:
  float fieldOfView = 60;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  float depth = 0;
  bool depthTexture = false;  // also render a depth texture for image effects
  CameraClear clearFlags = CameraClear::Skybox;
  Color clearColor{0.19f, 0.3f, 0.47f, 1};

  // Enabled cameras on active objects, by rising depth; equal depths keep scene order.
  static std::vector<Camera*> allByDepth(const Engine& engine);
  // The enabled camera with the highest depth (the last drawn), or null.
  static Camera* current(const Engine& engine);

  // The world ray through a screen point, in pixels from the top-left corner of a
  // screen of the given size.
  void screenPointToRay(float x, float y, float screenWidth, float screenHeight, Vec3& origin,
                        Vec3& direction) const;

  static void reflect(TypeBuilder<Camera>& r) {
    r.field("fieldOfView", &Camera::fieldOfView)
        .field("nearClipPlane", &Camera::nearClipPlane)
        .field("farClipPlane", &Camera::farClipPlane)
        .field("depth", &Camera::depth)
        .field("depthTexture", &Camera::depthTexture)
        .field("clearFlags", &Camera::clearFlags)
        .field("clearColor", &Camera::clearColor);
  }
};

}  // namespace engine
