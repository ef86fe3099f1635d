/*
 * Collects renderers at start, then moves an opacity value a little each update and writes the
 * resulting colour to their materials. The skin type selects the list that is filled and tinted,
 * and extra meshes are handled on top of either.
 */
#include "effects/set_alpha.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"

MS_REGISTER(SetAlpha, 0);

namespace {

// Entry i is the renderer on the i-th direct child, for as many as the object and
// its active descendants carry; a child short of one leaves its entry empty.
template <class R>
std::vector<engine::Handle<R>> ChildRenderers(const engine::GameObject& go) {
  const size_t count = go.getComponentsInChildren<R>().size();
  std::vector<engine::Handle<R>> out(count);
  // The count covers the active subtree, so i can pass the last direct child.
  for (size_t i = 0; i < count; ++i)
    if (engine::GameObject* child = go.child(i)) out[i] = child->getComponent<R>();
  return out;
}

// Writes the whole colour, not alpha alone, and passes over empty handles and missing materials.
template <class R>
void Tint(const std::vector<engine::Handle<R>>& renderers, const engine::Color& c) {
  for (const auto& r : renderers)
    if (R* renderer = r.get())
      if (auto m = renderer->material(0)) m->color = c;
}

}  // namespace

void SetAlpha::start() {
  if (skinType == SkinType::SkinMeshRenderer) initializeSkinMesheRenderer();
  else if (skinType == SkinType::MeshRenderer) initializeMesheRenderer();
  if (extraMeshes == ExtraMeshes::HaveExtraMeshes) initializeExtraMesheRenderer();
}

void SetAlpha::initializeSkinMesheRenderer() { SkinMeshColor = ChildRenderers<engine::SkinnedMeshRenderer>(*gameObject()); }

void SetAlpha::initializeMesheRenderer() { MeshRendererColor = ChildRenderers<engine::MeshRenderer>(*gameObject()); }

void SetAlpha::initializeExtraMesheRenderer() {
  for (CustomMeshes& entry : customMeshes)
    if (engine::MeshRenderer* r = entry.CustomMesh.get()) entry.CustomMeshMaterials = r->ownMaterials();
}

void SetAlpha::update() {
  const float dt = static_cast<float>(engine().time().deltaTime);
  // At 0.2 a second the full range takes 5 seconds. The limit is tested before the step, so Offset
  // can end past it by up to one frame's step.
  if (fadeType == FadeType::FadeIn && Offset < 1) Offset += 0.2f * dt;
  else if (fadeType == FadeType::FadeOut && Offset > 0) Offset += -0.2f * dt;
  Color_RunTime.a = Offset;
  fadeInOut();
}

void SetAlpha::fadeInOut() {
  if (skinType == SkinType::SkinMeshRenderer) Tint(SkinMeshColor, Color_RunTime);
  else if (skinType == SkinType::MeshRenderer) Tint(MeshRendererColor, Color_RunTime);
  if (extraMeshes != ExtraMeshes::HaveExtraMeshes) return;
  for (CustomMeshes& entry : customMeshes) {
    engine::MeshRenderer* r = entry.CustomMesh.get();
    if (!r) continue;
    // Asked for again each frame, so the list stored at start is replaced by the renderer's
    // present materials.
    entry.CustomMeshMaterials = r->ownMaterials();
    for (auto& m : entry.CustomMeshMaterials)
      if (m) m->color = Color_RunTime;
  }
}
