/*
 * Clamps the pitch to plus or minus yRotationLimit every frame.
 */
#include "rider_track/camera_mouse_orbit.h"

#include "platform/core/math.h"

MS_REGISTER(CameraMouseOrbit, 0);

void CameraMouseOrbit::update() { rotation[1] = engine::clampf(rotation[1], -yRotationLimit, yRotationLimit); }
