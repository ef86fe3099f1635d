// Material effects on the engine's clocks: fades, blinks, pulses, scrolls and swaps
// through each renderer's own material, leaving the shared source alone.
#include <gtest/gtest.h>

#include "effects/color_blinker.h"
#include "effects/effects_container.h"
#include "effects/emission.h"
#include "effects/flasher.h"
#include "effects/fog_shader.h"
#include "effects/material_alpha.h"
#include "effects/offset_material.h"
#include "effects/random_texture.h"
#include "effects/set_alpha.h"
#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/gfx/camera.h"
#include "platform/gfx/light.h"
#include "platform/gfx/render_settings.h"
#include "platform/gfx/mesh_renderer.h"
#include "platform/gfx/skinned_mesh_renderer.h"
#include "platform/gfx/sprite_renderer.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/text.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Material;
constexpr double kFrame = 1.0 / 60;

// Compares all four channels. A tol of 0 demands exact equality, which the tests use where a
// colour must be written as given or must not be touched at all; the default allows for about a
// frame of drift.
void ExpectColor(const Color& got, const Color& want, float tol = 0.02f) {
  EXPECT_NEAR(got.r, want.r, tol);
  EXPECT_NEAR(got.g, want.g, tol);
  EXPECT_NEAR(got.b, want.b, tol);
  EXPECT_NEAR(got.a, want.a, tol);
}

class Materials : public ::testing::Test {
 protected:
  engine::Engine e;
  std::shared_ptr<Material> shared = std::make_shared<Material>();

  void Run(double seconds) {
    // Adding 0.5 rounds to the nearest frame count instead of truncating, so a quotient that lands
    // just under a whole number does not lose a step: Run(0.5) is 30 steps.
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5); ++i) e.step(kFrame);
  }
  template <class R = engine::MeshRenderer>
  R* Rendered(GameObject* go, int slots = 1) {
    auto* r = go->addComponent<R>();
    // Every slot points at the one shared material, so a test can read or change a renderer's own
    // copy through material(i) and still check that the source stayed white.
    for (int i = 0; i < slots; ++i) r->materials.push_back(shared);
    return r;
  }
};

TEST_F(Materials, SetAlphaFadesItsChildrenOverFiveSecondsAndStandsStillWhenPaused) {
  GameObject* model = e.createObject("Model");
  std::vector<engine::MeshRenderer*> parts;
  for (int i = 0; i < 2; ++i) parts.push_back(Rendered(model->createChild("Part")));
  auto* fade = model->addComponent<SetAlpha>();
  fade->Color_RunTime = {1, 0.5f, 0, 1};
  // 150 frames are half of the five seconds, so Offset and alpha both stand at 0.5. Offset gains
  // 1/300 per frame, and the 0.01 tolerance is three frames wide.
  Run(2.5);
  EXPECT_NEAR(fade->Offset, 0.5, 0.01);
  ASSERT_EQ(fade->MeshRendererColor.size(), 2u);
  for (auto* p : parts) ExpectColor(p->material(0)->color, {1, 0.5f, 0, 0.5f});
  ExpectColor(shared->color, Color::white(), 0);
  e.time().timeScale = 0;
  Run(1);
  EXPECT_NEAR(fade->Offset, 0.5, 0.01);
  e.time().timeScale = 1;
  // Brings the running time to 5.5 s. Offset may pass 1 by part of a step but must then stop, as
  // an unbounded fade would read 1.1 here.
  Run(3);
  EXPECT_GE(fade->Offset, 1);
  EXPECT_LT(fade->Offset, 1.01);
}

TEST_F(Materials, SetAlphaFadeOutAtZeroKeepsApplyingTheColourToSkinsAndExtras) {
  GameObject* model = e.createObject("Model");
  auto* skin = Rendered<engine::SkinnedMeshRenderer>(model->createChild("Body"));
  GameObject* extra = e.createObject("Helmet");
  auto* extraR = Rendered(extra, 2);
  auto* fade = model->addComponent<SetAlpha>();
  fade->fadeType = FadeType::FadeOut;
  fade->skinType = SkinType::SkinMeshRenderer;
  fade->extraMeshes = ExtraMeshes::HaveExtraMeshes;
  fade->customMeshes.push_back({extraR, {}});
  fade->Color_RunTime = {0, 1, 0, 1};
  Run(0.5);
  EXPECT_EQ(fade->Offset, 0);
  ExpectColor(skin->material(0)->color, {0, 1, 0, 0}, 0);
  ASSERT_EQ(fade->customMeshes[0].CustomMeshMaterials.size(), 2u);
  for (auto& m : fade->customMeshes[0].CustomMeshMaterials) ExpectColor(m->color, {0, 1, 0, 0}, 0);
  // Applied every frame, even after the fade is over.
  skin->material(0)->color = Color::white();
  e.step(kFrame);
  ExpectColor(skin->material(0)->color, {0, 1, 0, 0}, 0);
}

TEST_F(Materials, SetAlphaSkipsChildrenWithoutTheRenderer) {
  GameObject* model = e.createObject("Model");
  model->createChild("Empty");
  // The only renderer sits two levels down, so neither direct child has one. The list is expected
  // to hold a single empty entry, not Deep's material.
  Rendered(model->createChild("Nested")->createChild("Deep"));
  auto* fade = model->addComponent<SetAlpha>();
  Run(0.2);
  ASSERT_EQ(fade->MeshRendererColor.size(), 1u);
  EXPECT_FALSE(fade->MeshRendererColor[0]);
}

TEST_F(Materials, MaterialAlphaGrowsWithTheGameClockUnclamped) {
  // Moves the clock to 10 s before the object exists. The expected fadetime of 5 is half the
  // clock, not the object's own age, and the alpha of 5 shows that nothing clamps it to 1.
  Run(10);
  GameObject* ghost = e.createObject("Ghost");
  auto* skin = Rendered<engine::SkinnedMeshRenderer>(ghost);
  auto* alpha = ghost->addComponent<MaterialAlpha>();
  e.step(kFrame);
  EXPECT_NEAR(alpha->fadetime, 5, 0.02);
  ExpectColor(skin->material(0)->color, {1, 1, 1, alpha->fadetime}, 1e-5f);
}

TEST_F(Materials, ColorBlinkerSweepsGreyToWhiteAndBackEachDuration) {
  GameObject* gate = e.createObject("Gate");
  auto* r = Rendered(gate);
  gate->addComponent<ColorBlinker>();
  const Color grey{0.5f, 0.5f, 0.5f, 1};
  e.step(kFrame);
  ExpectColor(r->material(0)->color, grey);
  // The time is now about 0.52 s, half way from grey to white, so each channel is near 0.75. The
  // extra first frame shifts it by 0.5/60, about 0.008, within the tolerance.
  Run(0.5);
  ExpectColor(r->material(0)->color, {0.75f, 0.75f, 0.75f, 1});
  Run(0.5);
  ExpectColor(r->material(0)->color, Color::white());
  Run(1);
  ExpectColor(r->material(0)->color, grey);
  ExpectColor(shared->color, Color::white(), 0);
}

TEST_F(Materials, ColorBlinkerStartedLateShowsTheSecondColourFirst) {
  // The sweep follows the engine's clock, not the component's start. At 3 s a wave that runs 0 to
  // 1 and back every two seconds is at its top, which is Color2; half a second later both colours
  // weigh about 0.5.
  Run(3);
  GameObject* gate = e.createObject("Gate");
  auto* r = Rendered(gate);
  auto* blink = gate->addComponent<ColorBlinker>();
  blink->Color1 = {1, 0, 0, 1};
  blink->Color2 = {0, 0, 1, 1};
  e.step(kFrame);
  ExpectColor(r->material(0)->color, {0, 0, 1, 1});
  Run(0.5);
  ExpectColor(r->material(0)->color, {0.5f, 0, 0.5f, 1}, 0.03f);
}

TEST_F(Materials, EmissionSamplesTheTriangleWaveOnceASecond) {
  GameObject* coin = e.createObject("Coin");
  auto* r = Rendered(coin, 2);
  auto* glow = coin->addComponent<Emission>();
  glow->meshType = MeshType::Mesh;
  glow->MaterialNum = 1;
  Run(0.9);
  EXPECT_FALSE(r->material(1)->hasColor("_EmissionColor"));
  // Sampled at 1 s, where the wave peaks at 3 (white), and at 2 s, where it is back at 0 (black).
  Run(0.2);
  ExpectColor(r->material(1)->getColor("_EmissionColor"), Color::white(), 0.05f);
  Run(1);
  ExpectColor(r->material(1)->getColor("_EmissionColor"), Color::black(), 0.05f);
  EXPECT_FALSE(r->material(0)->hasColor("_EmissionColor"));
  // Disabling the object ends the pulse.
  coin->setActive(false);
  coin->setActive(true);
  // Plants a colour the pulse would overwrite at its next sample. Two seconds are long enough for
  // a sample to fall due, so an unchanged value shows that enabling the object again did not
  // restart it.
  r->material(1)->setColor("_EmissionColor", {0.3f, 0.3f, 0.3f, 1});
  Run(2);
  ExpectColor(r->material(1)->getColor("_EmissionColor"), {0.3f, 0.3f, 0.3f, 1}, 0);
}

TEST_F(Materials, EmissionPastTheLastMaterialDoesNothing) {
  GameObject* coin = e.createObject("Coin");
  auto* skin = Rendered<engine::SkinnedMeshRenderer>(coin);
  // Index 4 lies past the single slot. The run covers two sample times, and the list must neither
  // grow nor have its one material changed.
  coin->addComponent<Emission>()->MaterialNum = 4;
  Run(2.1);
  EXPECT_EQ(skin->materials.size(), 1u);
  EXPECT_FALSE(skin->material(0)->hasColor("_EmissionColor"));
}

TEST_F(Materials, FlasherAtSpeedZeroHoldsEveryPartAtTheStartOfItsWave) {
  GameObject* go = e.createObject("Beacon");
  auto* mesh = Rendered(go);
  auto* light = go->addComponent<engine::Light>();
  auto* group = go->addComponent<engine::CanvasGroup>();
  auto* text = go->addComponent<engine::Text>();
  auto* f = go->addComponent<flasher>();
  f->col1 = {0, 0.5f, 1, 1};
  f->col2 = {1, 1, 1, 1};
  // speed keeps its default here. The wave stays at 0, which gives red on the mesh, no light, the
  // group's lowest alpha of 0.4 and col1 on the text; the mesh uses its own two fixed colours, not
  // col1 and col2.
  Run(1.3);
  ExpectColor(mesh->material(0)->color, {1, 0, 0, 1}, 0);
  EXPECT_EQ(light->intensity, 0);
  EXPECT_FLOAT_EQ(group->alpha, 0.4f);
  ExpectColor(text->color, f->col1, 0);

  f->speed = 1;  // f = 0.5 at a whole second and a half
  while (e.time().time < 1.5) e.step(kFrame);
  // Computed from the same clock value the component used on the last step, since the loop may
  // stop slightly past 1.5 s. At w = 0.5 the light is 1, the alpha 0.7 and the mesh's green about
  // 0.46.
  const float w = PingPong(e.time().time, 1);
  EXPECT_NEAR(light->intensity, 2 * w, 1e-4);
  EXPECT_NEAR(group->alpha, 0.4f + 0.6f * w, 1e-4);
  ExpectColor(mesh->material(0)->color, engine::lerp(Color{1, 0, 0, 1}, Color{1, 235.0f / 255, 4.0f / 255, 1}, w), 1e-4f);
}

TEST_F(Materials, FlasherTintsASpriteBetweenItsTwoColours) {
  GameObject* go = e.createObject("Arrow");
  auto* sprite = Rendered<engine::SpriteRenderer>(go);
  auto* f = go->addComponent<flasher>();
  f->speed = 0.5f;
  f->col1 = {0, 0, 0, 1};
  f->col2 = {1, 1, 1, 1};
  while (e.time().time < 1) e.step(kFrame);
  // speed scales the clock before it is folded: at 1 s, 0.5 * 1 gives a weight of 0.5, a mid grey.
  const float w = PingPong(0.5 * e.time().time, 1);
  ExpectColor(sprite->material(0)->color, {w, w, w, 1}, 1e-4f);
}

TEST_F(Materials, FlasherFollowsPartsAddedAndDestroyedWhileItRuns) {
  GameObject* go = e.createObject("Beacon");
  auto* f = go->addComponent<flasher>();
  f->speed = 1;
  Run(0.1);
  // Both parts arrive after the component has run for six frames, so a lookup made once at start
  // would miss them.
  auto* light = go->addComponent<engine::Light>();
  auto* group = go->addComponent<engine::CanvasGroup>();
  Run(0.2);
  const float w = PingPong(e.time().time, 1);
  EXPECT_NEAR(light->intensity, 2 * w, 1e-4);
  EXPECT_NEAR(group->alpha, 0.4f + 0.6f * w, 1e-4);
  e.destroy(light);
  Run(0.2);
  EXPECT_NEAR(group->alpha, 0.4f + 0.6f * PingPong(e.time().time, 1), 1e-4);
}

TEST_F(Materials, OffsetMaterialScrollsPerPhysicsStepInItsDirection) {
  struct Case {
    OffsetDirection direction;
    std::array<float, 2> unit;
  };
  // unit is the offset expected after 4000 physics steps, so each step moves the texture by 1/4000
  // = 0.00025; right lowers x and up lowers y. The 1e-3 tolerance is four steps wide.
  for (const Case& c : {Case{OffsetDirection::right, {-1, 0}}, Case{OffsetDirection::left, {1, 0}},
                        Case{OffsetDirection::up, {0, -1}}, Case{OffsetDirection::down, {0, 1}}}) {
    engine::Engine run;
    GameObject* water = run.createObject("Water");
    auto* r = water->addComponent<engine::MeshRenderer>();
    r->materials = {shared};
    water->addComponent<OffsetMaterial>()->Direction = c.direction;
    while (run.time().physicsStepCount < 4000) run.step(kFrame);
    EXPECT_NEAR(r->material(0)->mainTextureOffset[0], c.unit[0], 1e-3) << static_cast<int>(c.direction);
    EXPECT_NEAR(r->material(0)->mainTextureOffset[1], c.unit[1], 1e-3) << static_cast<int>(c.direction);
  }
  EXPECT_EQ(shared->mainTextureOffset, (std::array<float, 2>{0, 0}));
}

TEST_F(Materials, RandomTexturePicksEachCandidateAndNeverPastTheEnd) {
  std::vector<std::shared_ptr<engine::Texture>> textures;
  for (int i = 0; i < 3; ++i) textures.push_back(engine::Texture::solid(1, 1, Color::white()));
  std::vector<int> seen(3, 0);
  for (int n = 0; n < 60; ++n) {
    GameObject* prop = e.createObject("Prop");
    auto* r = Rendered(prop);
    prop->addComponent<RandomTexture>()->textures = textures;
    e.step(kFrame);
    // The textures look alike, so they are told apart by pointer. Sixty even picks would give each
    // about 20; requiring more than 5 leaves wide room for chance.
    const auto it = std::find(textures.begin(), textures.end(), r->material(0)->mainTexture);
    ASSERT_NE(it, textures.end());
    ++seen[static_cast<size_t>(it - textures.begin())];
  }
  for (int count : seen) EXPECT_GT(count, 5);
  GameObject* bare = e.createObject("Bare");
  auto* r = Rendered(bare);
  bare->addComponent<RandomTexture>();
  e.step(kFrame);
  EXPECT_FALSE(r->material(0)->mainTexture);
}

TEST_F(Materials, FogShaderAsksForDepthAndFeedsItsColourEveryFrame) {
  GameObject* cam = e.createObject("Camera");
  auto* camera = cam->addComponent<engine::Camera>();
  auto* fog = cam->addComponent<FogShader>();
  fog->_mat = std::make_shared<Material>();
  fog->_fogColor = {0.9f, 0.8f, 0.7f, 1};
  e.service<engine::RenderSettings>().fog = true;
  e.step(kFrame);
  EXPECT_TRUE(camera->depthTexture);
  EXPECT_FALSE(e.service<engine::RenderSettings>().fog);
  EXPECT_EQ(fog->effectMaterial(), fog->_mat);
  ExpectColor(fog->_mat->getColor("_FogColor"), fog->_fogColor, 0);
  fog->_fogColor = {0.1f, 0.2f, 0.3f, 1};
  e.step(kFrame);
  ExpectColor(fog->_mat->getColor("_FogColor"), fog->_fogColor, 0);
}

TEST_F(Materials, EffectsContainerSpawnsShownCopiesOfItsTemplate) {
  GameObject* spark = e.createObject("Spark");
  spark->setActive(false);
  auto* holder = e.createObject("Effects")->addComponent<EffectsContainer>();
  e.step(kFrame);
  EXPECT_EQ(EffectsContainer::instance.get(), holder);
  // No template is set yet, so there is nothing to copy and the result is null.
  EXPECT_EQ(holder->DroppedFx({1, 2, 3}, engine::Quat::identity()), nullptr);
  holder->DropedEffect = spark;
  GameObject* copy = holder->DroppedFx({1, 2, 3}, engine::Quat::euler(0, 90, 0));
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->activeInHierarchy());
  EXPECT_NEAR(copy->transform().position().z, 3, 1e-5);
  EXPECT_FALSE(spark->activeSelf());
}

}  // namespace
