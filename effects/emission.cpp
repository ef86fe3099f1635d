/*
 * Chooses the renderer kind in start, then lets a one-second timer hand it to Pulse, which derives
 * the colour from the clock.
 */
#include "effects/emission.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"

MS_REGISTER(Emission, 0);

void Emission::start() {
  if (meshType == MeshType::Mesh) {
    mesh = gameObject()->getComponent<engine::MeshRenderer>();
    invokeRepeating("OnMeshEmission", 1, 1, [this] { OnMeshEmission(); });
  } else if (meshType == MeshType::skinMesh) {
    ThisMesh = gameObject()->getComponent<engine::SkinnedMeshRenderer>();
    invokeRepeating("OnSkinEmission", 1, 1, [this] { OnSkinEmission(); });
  }
}

void Emission::OnMeshEmission() { Pulse(mesh.get()); }

void Emission::OnSkinEmission() { Pulse(ThisMesh.get()); }

void Emission::Pulse(engine::Renderer* renderer) {
  // A negative MaterialNum must stop here, before the cast turns it into a huge index.
  if (!renderer || MaterialNum < 0) return;
  auto m = renderer->material(static_cast<size_t>(MaterialNum));
  if (!m) return;
  // At 1 second p is 3, clamped to white; at 2 seconds it is 0, black.
  const float p = PingPong(3 * engine().time().time, 3);
  m->setColor("_EmissionColor", engine::lerp(engine::Color::black(), engine::Color::white(), engine::clamp01(p)));
}
