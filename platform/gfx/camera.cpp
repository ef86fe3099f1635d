/*
 * Registers the camera type, picks cameras by depth and turns screen points into world rays.
 * Cameras are looked up afresh at each call, so enabling one or changing its depth counts at the
 * next.
 */
#include "platform/gfx/camera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"

namespace engine {
namespace {
const bool kEnums [[maybe_unused]] = registerEnum<CameraClear>("CameraClear", {{"Skybox", 0}, {"SolidColor", 1}});
}  // namespace

MS_REGISTER(Camera, 0);

std::vector<Camera*> Camera::allByDepth(const Engine& engine) {
  std::vector<Camera*> out;
  for (Camera* c : engine.findObjectsOfType<Camera>())
    if (c->isActiveAndEnabled()) out.push_back(c);
  // Stable, so cameras of equal depth keep the order they were found in.
  std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  return out;
}

Camera* Camera::current(const Engine& engine) {
  std::vector<Camera*> all = allByDepth(engine);
  // The greatest depth wins; on a tie, the one found last.
  return all.empty() ? nullptr : all.back();
}

void Camera::screenPointToRay(float x, float y, float screenWidth, float screenHeight, Vec3& origin,
                              Vec3& direction) const {
  const float w = screenWidth > 0 ? screenWidth : 1, h = screenHeight > 0 ? screenHeight : 1;
  const float tanHalf = std::tan(fieldOfView * kDeg2Rad / 2);
  // Normalised device coordinates, y up.
  const float nx = 2 * x / w - 1, ny = 1 - 2 * y / h;
  const Vec3 local(nx * tanHalf * (w / h), ny * tanHalf, 1);
  const Transform& t = transform();
  const Vec3 toNearPlane = t.transformDirection(local);
  direction = toNearPlane.normalized();
  // Uses the unnormalized vector: its local z is 1, so multiplying by the near distance lands on
  // the near plane off-centre too.
  origin = t.position() + toNearPlane * nearClipPlane;
}

}  // namespace engine
