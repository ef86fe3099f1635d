#include <gtest/gtest.h>

#include "platform/gfx/camera.h"
#include "platform/gfx/image_effect.h"
#include "platform/gfx/light.h"
#include "platform/gfx/mesh_renderer.h"
#include "platform/gfx/particle_system.h"
#include "platform/gfx/render_settings.h"
#include "platform/gfx/sprite_renderer.h"
#include "platform/render/tests/gl_fixture.h"

namespace engine {
namespace {

using testing::near;
using testing::Rgb;

const Color kSky{0.4f, 0.7f, 1.0f, 1};

// A camera at z = -5 looking along +z at the origin, under a plain sky, with a
// white light shining the same way and no ambient light, so a surface facing the
// camera shows its own colour exactly.
class SceneRender : public testing::GlFrameTest {
 protected:
  void SetUp() override {
    GlFrameTest::SetUp();
    if (IsSkipped()) return;
    auto& rs = engine.service<RenderSettings>();
    rs.skyTopColor = rs.skyBottomColor = kSky;
    rs.ambientColor = Color::black();
    camera = engine.createObject("Camera")->addComponent<Camera>();
    camera->transform().setPosition({0, 0, -5});
    light = engine.createObject("Sun")->addComponent<Light>();
  }

  MeshRenderer* addMesh(const std::string& name, std::shared_ptr<Mesh> mesh, const Color& color,
                        const Vec3& position = {}) {
    GameObject* go = engine.createObject(name);
    go->transform().setPosition(position);
    auto* r = go->addComponent<MeshRenderer>();
    r->mesh = std::move(mesh);
    r->material(0)->color = color;
    return r;
  }

  // A thick white depth fog on the camera, which shows only with a depth texture.
  std::shared_ptr<Material> addWhiteFog() {
    auto fog = std::make_shared<Material>();
    fog->shader = "Hidden/DepthFog";
    fog->setColor("_FogColor", Color::white());
    fog->setFloat("_FogDensity", 5);
    camera->gameObject()->addComponent<ImageEffect>()->material = fog;
    return fog;
  }

  Camera* camera = nullptr;
  Light* light = nullptr;
};

TEST_F(SceneRender, BoxShowsItsColourInTheMiddleAndSkyAtTheCorners) {
  const Color red{0.9f, 0.2f, 0.1f, 1};
  addMesh("Box", Mesh::box(), red);
  const auto px = frame();
  EXPECT_TRUE(near(at(px, kW / 2, kH / 2), rgb(red), 3));
  // Below the horizon the sky darkens a little, so only the upper corners and the
  // horizon show it as set.
  for (auto [x, y] : {std::pair{0, 0}, {kW - 1, 0}, {0, kH / 2}, {kW - 1, kH / 2}})
    EXPECT_TRUE(near(at(px, x, y), rgb(kSky), 2)) << x << "," << y;
}

TEST_F(SceneRender, LightAndAmbientShadeFacesByTheirAngle) {
  const Color white = Color::white();
  addMesh("Box", Mesh::box(), white);
  engine.service<RenderSettings>().ambientColor = {0.2f, 0.2f, 0.2f, 1};
  // From the side: the face towards the camera gets ambient alone.
  light->transform().setEulerAngles({0, 90, 0});
  EXPECT_TRUE(near(at(frame(), kW / 2, kH / 2), rgb({0.2f, 0.2f, 0.2f, 1}), 3));
  // Half way: ambient + cos(60 degrees) of the light.
  light->transform().setEulerAngles({0, 60, 0});
  light->intensity = 1;
  EXPECT_TRUE(near(at(frame(), kW / 2, kH / 2), rgb({0.7f, 0.7f, 0.7f, 1}), 4));
  light->setEnabled(false);
  EXPECT_TRUE(near(at(frame(), kW / 2, kH / 2), rgb({0.2f, 0.2f, 0.2f, 1}), 3));
}

TEST_F(SceneRender, OneSidedQuadIsSeenFromItsFrontOnly) {
  const Color green{0.1f, 0.8f, 0.2f, 1};
  MeshRenderer* q = addMesh("Quad", Mesh::quad(2, 2), green);
  EXPECT_TRUE(near(at(frame(), kW / 2, kH / 2), rgb(green), 3));
  q->transform().setEulerAngles({0, 180, 0});
  EXPECT_TRUE(near(at(frame(), kW / 2, kH / 2), rgb(kSky), 2));
}

TEST_F(SceneRender, TexturesKeepTheirOrientationAndFollowTheOffset) {
  const Color tl{1, 0, 0, 1}, tr{0, 1, 0, 1}, bl{0, 0, 1, 1}, br{1, 1, 0, 1};
  auto tex = std::make_shared<Texture>(2, 2);
  tex->setPixel(0, 0, tl);
  tex->setPixel(1, 0, tr);
  tex->setPixel(0, 1, bl);
  tex->setPixel(1, 1, br);
  tex->filter = TextureFilter::Point;
  MeshRenderer* q = addMesh("Quad", Mesh::quad(4, 4), Color::white());
  q->material(0)->mainTexture = tex;
  q->material(0)->shader = "Unlit/Texture";
  auto px = frame();
  // The 4 x 4 quad spans about 78 pixels each way round the middle at this distance.
  const int l = kW / 2 - 30, r = kW / 2 + 30, t = kH / 2 - 30, b = kH / 2 + 30;
  EXPECT_TRUE(near(at(px, l, t), rgb(tl), 2));
  EXPECT_TRUE(near(at(px, r, t), rgb(tr), 2));
  EXPECT_TRUE(near(at(px, l, b), rgb(bl), 2));
  EXPECT_TRUE(near(at(px, r, b), rgb(br), 2));
  q->material(0)->mainTextureOffset = {0.5f, 0};
  px = frame();
  EXPECT_TRUE(near(at(px, l, t), rgb(tr), 2));
  EXPECT_TRUE(near(at(px, r, b), rgb(bl), 2));
}

// The GPU keeps what a texture can paint again: its pixels are let go once
// uploaded and are not painted again to draw it; a write reaches the screen.
TEST_F(SceneRender, APaintedTextureIsDrawnFromItsUploadAndAWriteToItIsDrawnToo) {
  const Color green{0.1f, 0.8f, 0.2f, 1}, red{0.9f, 0.2f, 0.1f, 1};
  int paintings = 0;
  auto tex = std::make_shared<Texture>(2, 2, [&](Texture& t) {
    ++paintings;
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 2; ++x) t.setPixel(x, y, green);
  });
  tex->filter = TextureFilter::Point;
  MeshRenderer* q = addMesh("Quad", Mesh::quad(4, 4), Color::white());
  q->material(0)->mainTexture = tex;
  q->material(0)->shader = "Unlit/Texture";
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(near(at(frame(), kW / 2, kH / 2), rgb(green), 2));
    EXPECT_FALSE(tex->painted());
    EXPECT_EQ(paintings, 1);
  }
  // New sampling is a new upload, painted for it.
  tex->wrap = TextureWrap::Clamp;
  EXPECT_TRUE(near(at(frame(), kW / 2, kH / 2), rgb(green), 2));
  EXPECT_EQ(paintings, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) tex->setPixel(x, y, red);
  EXPECT_TRUE(near(at(frame(), kW / 2, kH / 2), rgb(red), 2));
  EXPECT_TRUE(tex->painted());
}

TEST_F(SceneRender, EmissionAddsToTheLitColour) {
  MeshRenderer* box = addMesh("Box", Mesh::box(), Color::black());
  box->material(0)->setColor("_EmissionColor", {0, 0.6f, 0.2f, 1});
  EXPECT_TRUE(near(at(frame(), kW / 2, kH / 2), rgb({0, 0.6f, 0.2f, 1}), 3));
}

TEST_F(SceneRender, AWetSurfaceIsDarkerHeadOnAndMirrorsTheSkyAtAGrazingAngle) {
  engine.service<RenderSettings>().ambientColor = {0.5f, 0.5f, 0.5f, 1};
  light->setEnabled(false);
  MeshRenderer* ground = addMesh("Ground", Mesh::quad(8, 8), {0.6f, 0.6f, 0.6f, 1});
  const Rgb dry = rgb({0.3f, 0.3f, 0.3f, 1});
  for (float tilt : {0.0f, 80.0f}) {
    ground->transform().setEulerAngles({tilt, 0, 0});
    ground->material(0)->setFloat("_Wetness", 0);
    EXPECT_TRUE(near(at(frame(), kW / 2, kH / 2), dry, 3)) << tilt;
    ground->material(0)->setFloat("_Wetness", 1);
    const Rgb wet = at(frame(), kW / 2, kH / 2);
    if (tilt == 0)
      EXPECT_TRUE(wet.r < dry.r - 5 && wet.g <= dry.g && wet.b <= dry.b);
    else  // brighter, and the bluer for the blue sky
      EXPECT_TRUE(wet.r > dry.r + 5 && wet.b > wet.g && wet.g > wet.r);
  }
}

TEST_F(SceneRender, TransparentSurfacesBlendOverWhatIsBehindThem) {
  const Color blue{0, 0, 1, 1};
  addMesh("Back", Mesh::box({3, 3, 0.1f}), blue, {0, 0, 2});
  MeshRenderer* glass = addMesh("Glass", Mesh::quad(2, 2), {1, 0, 0, 0.5f});
  glass->material(0)->renderMode = RenderMode::Transparent;
  EXPECT_TRUE(near(at(frame(), kW / 2, kH / 2), rgb({0.5f, 0, 0.5f, 1}), 4));
  // Opaque ignores alpha.
  glass->material(0)->renderMode = RenderMode::Opaque;
  EXPECT_TRUE(near(at(frame(), kW / 2, kH / 2), rgb({1, 0, 0, 1}), 3));
}

TEST_F(SceneRender, DepthFogFadesDistantSurfacesOnlyWithADepthTexture) {
  addMesh("Box", Mesh::box(), {0.9f, 0.2f, 0.1f, 1});
  const std::shared_ptr<Material> fog = addWhiteFog();
  EXPECT_TRUE(near(at(frame(), kW / 2, kH / 2), rgb({0.9f, 0.2f, 0.1f, 1}), 3));
  camera->depthTexture = true;
  const auto px = frame();
  EXPECT_TRUE(near(at(px, kW / 2, kH / 2), {255, 255, 255}, 3));
  EXPECT_TRUE(near(at(px, 0, 0), rgb(kSky), 2)) << "the sky is not fogged";
  // A thin fog leaves the near box mostly its own colour.
  fog->setFloat("_FogDensity", 0.02f);
  const Rgb thin = at(frame(), kW / 2, kH / 2);
  EXPECT_GT(thin.r, 220);
  EXPECT_GT(thin.g, 51);
  EXPECT_LT(thin.g, 90);
  // The scene's own fog does not come on top of the effect's.
  auto& settings = engine.service<RenderSettings>();
  settings.fog = true;
  settings.fogColor = Color::black();
  settings.fogDensity = 1;
  EXPECT_TRUE(near(at(frame(), kW / 2, kH / 2), thin, 1));
  // Nothing is fogged nearer than the start.
  fog->setFloat("_FogDensity", 5);
  fog->setFloat("_FogStart", 10);
  EXPECT_TRUE(near(at(frame(), kW / 2, kH / 2), rgb({0.9f, 0.2f, 0.1f, 1}), 3));
}

// Lit, unlit and wet surfaces are drawn by programs of their own, each given the
// frame's view and fog when it is first used in a frame.
TEST_F(SceneRender, SurfacesOfEveryKindShareTheFramesViewAndFog) {
  addMesh("Lit", Mesh::box({1.5f, 1.5f, 1.5f}), {0.9f, 0.2f, 0.1f, 1}, {-2.5f, 0, 0});
  MeshRenderer* unlit = addMesh("Unlit", Mesh::box({1.5f, 1.5f, 1.5f}), {0.1f, 0.2f, 0.9f, 1});
  unlit->material(0)->shader = "Unlit/Color";
  MeshRenderer* wet = addMesh("Wet", Mesh::box({1.5f, 1.5f, 1.5f}), {0.2f, 0.9f, 0.1f, 1}, {2.5f, 0, 0});
  wet->material(0)->setFloat("_Wetness", 1);
  addWhiteFog();
  camera->depthTexture = true;
  const int step = 49;  // 2.5 units at the boxes' distance
  auto px = frame();
  for (int x : {kW / 2 - step, kW / 2, kW / 2 + step}) EXPECT_TRUE(near(at(px, x, kH / 2), {255, 255, 255}, 3)) << x;
  camera->transform().setPosition({2.5f, 0, -5});
  px = frame();
  for (int x : {kW / 2 - step, kW / 2}) EXPECT_TRUE(near(at(px, x, kH / 2), {255, 255, 255}, 3)) << x;
  EXPECT_TRUE(near(at(px, kW / 2 + step, kH / 2), rgb(kSky), 2)) << "nothing is drawn where the view has moved on";
}

// The scene drawn at half the frame's resolution still fills the whole frame, fogged.
TEST_F(SceneRender, AScaledSceneFillsTheFrameWithItsEffectsApplied) {
  FrameRenderer& renderer = *testing::SharedGl::get().renderer;
  struct Restore {
    FrameRenderer& r;
    ~Restore() { r.setSceneScale(1); }
  } restore{renderer};
  renderer.setSceneScale(0.5f);
  const Color red{0.9f, 0.2f, 0.1f, 1};
  addMesh("Box", Mesh::box(), red);
  auto px = frame();
  ASSERT_EQ(px.size(), static_cast<size_t>(kW) * kH * 4);
  EXPECT_TRUE(near(at(px, kW / 2, kH / 2), rgb(red), 3));
  for (auto [x, y] : {std::pair{0, 0}, {kW - 1, 0}, {0, kH / 2}, {kW - 1, kH / 2}})
    EXPECT_TRUE(near(at(px, x, y), rgb(kSky), 2)) << x << "," << y;

  addWhiteFog();
  camera->depthTexture = true;
  px = frame();
  EXPECT_TRUE(near(at(px, kW / 2, kH / 2), {255, 255, 255}, 3));
  EXPECT_TRUE(near(at(px, 0, 0), rgb(kSky), 2));
}

TEST_F(SceneRender, TheDeepestEnabledCameraIsTheOneShown) {
  camera->clearFlags = CameraClear::SolidColor;
  camera->clearColor = {1, 0, 0, 1};
  Camera* top = engine.createObject("Top")->addComponent<Camera>();
  top->clearFlags = CameraClear::SolidColor;
  top->clearColor = {0, 1, 0, 1};
  top->depth = 1;
  EXPECT_TRUE(near(at(frame(), 5, 5), {0, 255, 0}, 1));
  top->setEnabled(false);
  EXPECT_TRUE(near(at(frame(), 5, 5), {255, 0, 0}, 1));
}

TEST_F(SceneRender, ParticlesAndSpritesFaceTheCamera) {
  GameObject* emitter = engine.createObject("Burst");
  emitter->transform().setEulerAngles({0, 90, 0});  // emits sideways; the sprites still face us
  auto* ps = emitter->addComponent<ParticleSystem>();
  ps->playOnAwake = false;
  ps->startSpeed = 0;
  ps->startSize = 2;
  ps->rateOverTime = 0;
  ps->burstCount = 5;
  ps->startColor = {1, 0.5f, 0, 1};
  ps->play();
  const Rgb centre = at(frame(), kW / 2, kH / 2);
  EXPECT_TRUE(near(centre, {255, 128, 0}, 6)) << centre.r << " " << centre.g << " " << centre.b;
  ps->clear();
  EXPECT_TRUE(near(at(frame(), kW / 2, kH / 2), rgb(kSky), 2));

  GameObject* go = engine.createObject("Sprite");
  go->transform().setEulerAngles({0, 180, 0});  // sprites draw from both sides
  auto* sr = go->addComponent<SpriteRenderer>();
  sr->sprite = Sprite::fromTexture(Texture::solid(100, 100, {0.2f, 0.9f, 0.4f, 1}));
  sr->color = {1, 1, 1, 1};
  EXPECT_TRUE(near(at(frame(), kW / 2, kH / 2), rgb({0.2f, 0.9f, 0.4f, 1}), 3));
}

TEST_F(SceneRender, SkyRunsFromTheBottomColourAtTheHorizonToTheTopColourAbove) {
  auto& rs = engine.service<RenderSettings>();
  rs.skyTopColor = {0, 0, 1, 1};
  rs.skyBottomColor = {1, 1, 1, 1};
  camera->transform().setEulerAngles({-60, 0, 0});  // looking up
  const auto up = frame();
  camera->transform().setEulerAngles({0, 0, 0});
  const auto level = frame();
  // Looking up the top of the screen is bluer than the horizon in the middle of a level view.
  EXPECT_LT(at(up, kW / 2, 0).r, at(level, kW / 2, kH / 2).r - 100);
  EXPECT_TRUE(near(at(level, kW / 2, kH / 2), {255, 255, 255}, 3));
}

TEST_F(SceneRender, NoCameraDrawsBlack) {
  camera->gameObject()->setActive(false);
  addMesh("Box", Mesh::box(), Color::white());
  EXPECT_TRUE(near(at(frame(), kW / 2, kH / 2), {0, 0, 0}, 0));
}

}  // namespace
}  // namespace engine
