// The environment dressing: "Env" picks the TrackData entry whose textures go on
// the scene's shared road and hill materials (the roads' wetness too), whose fog goes to the fog pass and
// whose sky alone shows.
#include <gtest/gtest.h>

#include <optional>

#include "effects/fog_controller.h"
#include "platform/core/engine.h"
#include "platform/gfx/camera.h"
#include "platform/gfx/mesh_renderer.h"
#include "platform/gfx/render_settings.h"
#include "platform/gfx/sky.h"
#include "platform/prefs/pref_store.h"
#include "platform/prefs/prefs.h"

namespace {

using engine::GameObject;
using engine::Material;
using engine::Texture;

// Each Dressed call builds a new engine, but the preference store, the looks and the three
// materials belong to the fixture, so a later call in one test starts from what an earlier call
// left.
class Environment : public ::testing::Test {
 protected:
  std::unique_ptr<engine::PrefStore> store = engine::PrefStore::inMemory();
  std::vector<TrackSetting> looks;
  std::shared_ptr<Material> road1 = std::make_shared<Material>(), road2 = std::make_shared<Material>(),
                            hill = std::make_shared<Material>();

  void SetUp() override {
    engine::Prefs::use(store.get());
    // The values scale with i so that a mixed-up entry shows: entry 2 has fog density 0.003 and
    // wetness 0.8.
    for (int i = 0; i < 3; ++i) {
      TrackSetting s;
      s.RoadTexture1 = Texture::solid(1, 1, {0.1f * i, 0, 0, 1});
      s.RoadTexture2 = Texture::solid(1, 1, {0, 0.1f * i, 0, 1});
      s.HillTexture = Texture::solid(1, 1, {0, 0, 0.1f * i, 1});
      s.fogColor = {0.2f * i, 0.3f, 0.4f, 1};
      s.fogDensity = 0.001f * (i + 1);
      s.roadWetness = 0.4f * static_cast<float>(i);
      looks.push_back(s);
    }
  }
  // Detaches the preferences before the fixture destroys the store they point to.
  void TearDown() override { engine::Prefs::use(nullptr); }

  // Runs a scene whose controller keeps `own` unless "Env" says otherwise; the
  // index of the entry that dressed the materials, or none.
  std::optional<size_t> Dressed(std::optional<int> env, EnvironmentType own, size_t entries = 3) {
    // Without a value nothing is written, so one set by an earlier call would still be in the
    // store.
    if (env) engine::Prefs::setInt("Env", *env);
    engine::Engine e;
    auto* fc = e.createObject("Environment")->addComponent<FogController>();
    fc->environment = own;
    fc->RoadMtl1 = road1;
    fc->RoadMtl2 = road2;
    fc->HillMtl = hill;
    // The entries are copies, so the sky handles set below do not reach looks.
    fc->TrackData.assign(looks.begin(), looks.begin() + static_cast<long>(entries));
    std::vector<GameObject*> skies;
    for (size_t i = 0; i < entries; ++i) {
      GameObject* sky = e.createObject("Sky" + std::to_string(i));
      // Starting every sky inactive means that one found active was switched on by the controller.
      sky->setActive(false);
      // Reusing the fog colour lets the render settings reveal which sky was applied.
      sky->addComponent<engine::Sky>()->topColor = looks[i].fogColor;
      fc->TrackData[i].skyDome = sky;
      skies.push_back(sky);
    }
    GameObject* cam = e.createObject("Camera");
    cam->addComponent<engine::Camera>();
    auto* fog = cam->addComponent<FogShader>();
    fog->_mat = std::make_shared<Material>();
    fc->Fog = {fog};
    // Two roads share one material: both change.
    auto* a = e.createObject("RoadA")->addComponent<engine::MeshRenderer>();
    auto* b = e.createObject("RoadB")->addComponent<engine::MeshRenderer>();
    a->materials = b->materials = {road1};
    // The controller's start must have run within this single step, since the checks below read
    // its results.
    e.step(1.0 / 60);
    // Env is one above the enum value: 2 gives 1, Snow. Outside 1 to 3 the scene's own choice must
    // survive.
    EXPECT_EQ(fc->environment, env && *env >= 1 && *env <= 3 ? static_cast<EnvironmentType>(*env - 1) : own);
    // Each look has its own texture objects, so road1's texture pointer identifies the entry that
    // was applied.
    for (size_t i = 0; i < looks.size(); ++i)
      if (road1->mainTexture == looks[i].RoadTexture1) {
        EXPECT_EQ(road2->mainTexture, looks[i].RoadTexture2);
        EXPECT_EQ(hill->mainTexture, looks[i].HillTexture);
        EXPECT_EQ(a->sharedMaterial()->mainTexture, b->sharedMaterial()->mainTexture);
        for (auto* road : {road1.get(), road2.get()}) EXPECT_FLOAT_EQ(road->getFloat("_Wetness"), looks[i].roadWetness);
        EXPECT_FALSE(hill->hasFloat("_Wetness"));
        EXPECT_EQ(fog->_fogColor, looks[i].fogColor);
        EXPECT_FLOAT_EQ(fog->_mat->getFloat("_FogDensity"), looks[i].fogDensity);
        for (size_t k = 0; k < skies.size(); ++k) EXPECT_EQ(skies[k]->activeSelf(), k == i);
        EXPECT_EQ(e.service<engine::RenderSettings>().skyTopColor, looks[i].fogColor);
        return i;
      }
    // With no entry applied, no sky may have been switched on either.
    for (GameObject* sky : skies) EXPECT_FALSE(sky->activeSelf());
    return std::nullopt;
  }
};

// In the first three calls the scene's own environment differs from the expected one, so ignoring
// Env would fail.
TEST_F(Environment, EnvOneToThreePickDirtSnowAndRain) {
  EXPECT_EQ(Dressed(1, EnvironmentType::Rain), 0u);
  EXPECT_EQ(Dressed(2, EnvironmentType::Dirt), 1u);
  EXPECT_EQ(Dressed(3, EnvironmentType::Dirt), 2u);
  // The shared road dries again after a wet level.
  EXPECT_EQ(Dressed(1, EnvironmentType::Dirt), 0u);
}

// The unset case comes first because the store keeps whatever the later calls write; 0, 7 and -1
// then cover both sides of the valid range.
TEST_F(Environment, AnyOtherEnvKeepsTheScenesOwnEnvironment) {
  EXPECT_EQ(Dressed(std::nullopt, EnvironmentType::Snow), 1u);
  EXPECT_EQ(Dressed(0, EnvironmentType::Rain), 2u);
  EXPECT_EQ(Dressed(7, EnvironmentType::Dirt), 0u);
  EXPECT_EQ(Dressed(-1, EnvironmentType::Snow), 1u);
}

// Env 3 means index 2, but only entries 0 and 1 exist, so road1 must still have no texture.
TEST_F(Environment, AnEnvironmentWithoutItsEntryLeavesTheMaterialsAlone) {
  EXPECT_EQ(Dressed(3, EnvironmentType::Dirt, 2), std::nullopt);
  EXPECT_FALSE(road1->mainTexture);
}

}  // namespace
