/*
 * Checks that a scene's changes to the render settings last while it runs and are gone once the
 * next scene has loaded. The engine makes its scenes through buildScene, which gives the one named
 * Level a component that rewrites the shared RenderSettings service on start. The test swaps
 * between two scenes and compares the service with a separate object.
 */
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/gfx/render_settings.h"

using engine::Color;
using engine::Engine;
using engine::GameObject;
using engine::RenderSettings;

namespace {

constexpr Color kHaze{0.8f, 0.7f, 0.5f, 1};

// A level that sets its own haze and sky when it starts.
struct HazySky : engine::Component {
  void start() override {
    auto& settings = engine().service<RenderSettings>();
    settings.fog = true;
    settings.fogColor = kHaze;
    settings.skyTopColor = kHaze;
    settings.ambientIntensity = 2;
  }
};

bool buildScene(Engine&, const std::string& name, std::vector<std::unique_ptr<GameObject>>& roots, std::string&) {
  auto root = std::make_unique<GameObject>(name);
  if (name == "Level") root->addComponent<HazySky>();
  roots.push_back(std::move(root));
  return true;
}

TEST(RenderSettings, ASceneKeepsTheLookItSetAndTheNextSceneStartsFromTheDefaults) {
  engine::Log::setEcho(false);
  Engine run;
  run.setBuildOrder({"Level", "Store"});
  run.setSceneBuilder(buildScene);
  // Built directly instead of fetched as the service, so HazySky does not write to it.
  const RenderSettings defaults(run);
  const auto& settings = run.service<RenderSettings>();
  // The second visit checks that Level can set its look again after a reset.
  for (int visit = 0; visit < 2; ++visit) {
    SCOPED_TRACE(visit);
    ASSERT_TRUE(run.loadSceneNow("Level"));
    run.step(1.0 / 60);
    run.step(1.0 / 60);
    EXPECT_TRUE(settings.fog);
    EXPECT_EQ(settings.fogColor, kHaze);
    ASSERT_TRUE(run.loadSceneNow("Store"));
    run.step(1.0 / 60);
    EXPECT_FALSE(settings.fog);
    EXPECT_EQ(settings.fogColor, defaults.fogColor);
    EXPECT_EQ(settings.skyTopColor, defaults.skyTopColor);
    EXPECT_EQ(settings.ambientIntensity, defaults.ambientIntensity);
  }
}

}  // namespace
