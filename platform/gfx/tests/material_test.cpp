/*
 * Checks materials from three sides: as plain objects with named properties, as descriptions whose
 * texture names are looked up in the asset database, and as slots on renderers. The renderer tests
 * centre on sharing: asking a renderer for its material replaces the shared one in that slot with
 * a private copy, so that a change shows on that renderer alone. The remaining tests reach
 * components through the registry by type and field name. Assets go into a global database, so
 * tests that add one remove it at the end.
 */
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/gfx/camera.h"
#include "platform/gfx/material.h"
#include "platform/gfx/mesh_renderer.h"
#include "platform/gfx/sprite_renderer.h"

using engine::Color;
using engine::Material;
using engine::MeshRenderer;

namespace {

const Color kRed{1, 0, 0, 1}, kGrey{0.5f, 0.5f, 0.5f, 1};

TEST(Material, NamedPropertiesAndTheColourAlias) {
  Material m;
  EXPECT_FALSE(m.hasColor("_EmissionColor"));
  // Reading a property that was not set gives a neutral value, clear for colours and zero for
  // floats, and does not fail.
  EXPECT_EQ(m.getColor("_EmissionColor"), Color::clear());
  m.setColor("_EmissionColor", kGrey);
  m.setColor("_FogColor", kRed);
  m.setColor("_EmissionColor", Color::white());
  EXPECT_EQ(m.getColor("_EmissionColor"), Color::white());
  EXPECT_EQ(m.getColor("_FogColor"), kRed);
  // Three calls but two entries: setting a name again replaces its value.
  EXPECT_EQ(m.colors().size(), 2u);
  // "_Color" is the main colour itself.
  m.setColor("_Color", kGrey);
  EXPECT_EQ(m.color, kGrey);
  m.color = kRed;
  EXPECT_EQ(m.getColor("_Color"), kRed);
  EXPECT_TRUE(m.hasColor("_Color"));

  m.setFloat("_Density", 0.2f);
  EXPECT_TRUE(m.hasFloat("_Density"));
  EXPECT_EQ(m.getFloat("_Density"), 0.2f);
  EXPECT_EQ(m.getFloat("_Missing"), 0.0f);

  m.name = "Road";
  m.mainTextureOffset = {0.25f, -1};
  // The copy takes the named properties and texture placement along, and its name gains a suffix.
  // Its properties are its own, so the later change to it must not reach the original.
  auto copy = m.clone();
  EXPECT_EQ(copy->name, "Road (Instance)");
  EXPECT_EQ(copy->getColor("_FogColor"), kRed);
  EXPECT_EQ(copy->mainTextureOffset, (std::array<float, 2>{0.25f, -1}));
  copy->setColor("_FogColor", kGrey);
  EXPECT_EQ(m.getColor("_FogColor"), kRed);
}

TEST(Material, DescriptionsResolveTexturesByName) {
  engine::AssetDb::global().add("grass", engine::Texture::solid(2, 2, kGrey));
  engine::MaterialDesc desc;
  const engine::Value v(engine::ValueRecord{
      {"color", engine::ValueList{1, 0, 0, 1}},
      {"mainTexture", "grass"},
      {"mainTextureScale", engine::ValueList{4, 2}},
      {"renderMode", "Transparent"},
      {"colors", engine::ValueList{engine::Value(engine::ValueRecord{{"name", "_EmissionColor"},
                                                                     {"value", engine::ValueList{0, 1, 0, 1}}})}},
      {"floats", engine::ValueList{engine::Value(engine::ValueRecord{{"name", "_Glossiness"}, {"value", 0.7}})}}});
  // Setting the description only stores the texture's name; the lookup happens in makeMaterial.
  // That is why the unknown name further down fails there.
  ASSERT_EQ(engine::Codec<engine::MaterialDesc>::set(desc, v), "");
  std::string error;
  auto m = engine::makeMaterial(desc, error);
  ASSERT_NE(m, nullptr) << error;
  EXPECT_EQ(m->color, kRed);
  EXPECT_EQ(m->mainTexture, engine::AssetDb::global().find<engine::Texture>("grass"));
  EXPECT_EQ(m->mainTextureScale, (std::array<float, 2>{4, 2}));
  EXPECT_TRUE(m->transparent());
  EXPECT_EQ(m->getColor("_EmissionColor"), Color(0, 1, 0, 1));
  EXPECT_FLOAT_EQ(m->getFloat("_Glossiness"), 0.7f);

  // An unresolved texture gives no material at all, and the error must contain the name that was
  // not found.
  desc.mainTexture = "nothing";
  EXPECT_EQ(engine::makeMaterial(desc, error), nullptr);
  EXPECT_NE(error.find("nothing"), std::string::npos);
  engine::AssetDb::global().remove<engine::Texture>("grass");
}

// Google Test builds a new fixture for each test, so every test gets a fresh engine. The global
// asset database is not reset with it.
class Renderers : public ::testing::Test {
 protected:
  void SetUp() override { engine::Log::setEcho(false); }
  engine::Engine engine;
};

TEST_F(Renderers, OwnMaterialCopiesLeaveTheSharedOneAlone) {
  auto shared = std::make_shared<Material>();
  shared->name = "Body";
  auto* a = engine.createObject("A")->addComponent<MeshRenderer>();
  auto* b = engine.createObject("B")->addComponent<MeshRenderer>();
  // The same material sits in two slots of one renderer and in another renderer, so a copy made
  // for one slot can be checked against both other uses.
  a->materials = {shared, shared};
  b->materials = {shared};

  // The first ask clones the shared material and stores the clone in slot 0. From then on
  // sharedMaterial returns the clone too, because it reads the same slot.
  auto own = a->material();
  ASSERT_NE(own, shared);
  own->color = kRed;
  EXPECT_EQ(a->material(), own);  // taken once, then kept
  EXPECT_EQ(a->sharedMaterial(), own);
  EXPECT_EQ(shared->color, Color::white());
  // This call makes b's own copy. It is white because the red went to a's copy and not to the
  // shared material.
  EXPECT_EQ(b->material()->color, Color::white());
  EXPECT_EQ(a->materials[1], shared);  // the other slot is still shared

  // Copies the slots that are still shared and keeps copies already made, so slot 0 stays the same
  // object and slot 1 changes.
  const auto& all = a->ownMaterials();
  EXPECT_EQ(all[0], own);
  EXPECT_NE(all[1], shared);
  // Index 2 is past the two slots and gives null.
  EXPECT_EQ(a->material(2), nullptr);

  // A slot handed a shared material again is copied again on the next ask.
  a->materials[0] = shared;
  // Having copied once is not enough to remember: the renderer must notice that the slot no longer
  // holds its own copy.
  EXPECT_NE(a->material(), shared);
  EXPECT_EQ(shared->color, Color::white());

  // A renderer with no material still gives one to change.
  auto* s = engine.createObject("S")->addComponent<engine::SpriteRenderer>();
  ASSERT_NE(s->material(), nullptr);
  // The material made for an empty renderer is kept, so changes to it last between calls.
  EXPECT_EQ(s->material(), s->material());
}

// The names scene files and QA scripts write.
TEST(Registration, ComponentsAndFieldsByTheirNames) {
  // The table is a minimum. An extra field passes, but renaming or removing a listed one fails and
  // would break files that use the name.
  const std::pair<const char*, std::vector<const char*>> expected[] = {
      {"MeshRenderer", {"mesh", "materials"}},
      {"SkinnedMeshRenderer", {"mesh", "materials"}},
      {"SpriteRenderer", {"sprite", "color", "materials"}},
      {"Camera", {"fieldOfView", "nearClipPlane", "farClipPlane", "depth", "depthTexture", "clearFlags", "clearColor"}},
      {"Light", {"type", "color", "intensity", "range"}},
      {"ParticleSystem", {"duration", "loop", "playOnAwake", "startLifetime", "startSpeed", "startSize", "startColor",
                          "gravityModifier", "rateOverTime", "burstCount", "maxParticles", "shapeAngle",
                          "shapeRadius", "randomSeed"}},
      {"ImageEffect", {"material"}},
  };
  for (auto& [type, fields] : expected) {
    const engine::TypeInfo* t = engine::Registry::global().find(type);
    ASSERT_NE(t, nullptr) << type;
    for (const char* f : fields) EXPECT_NE(t->field(f), nullptr) << type << "." << f;
  }
  const engine::TypeInfo* ps = engine::Registry::global().find("ParticleSystem");
  // The loop above has already asserted that ParticleSystem is registered, so the pointer can be
  // used without another check.
  for (const char* op : {"Play", "Stop", "Clear", "Simulate"}) EXPECT_NE(ps->op(op), nullptr) << op;
}

TEST_F(Renderers, FieldsWriteThroughTheRegistry) {
  engine::AssetDb::global().add("Paint", std::make_shared<Material>());
  auto* r = engine.createObject("R")->addComponent<MeshRenderer>();
  // setField returns an empty string on success. Asset names in the list are resolved to
  // materials, and a repeated name fills two slots with the same one.
  EXPECT_EQ(engine::setField(*r, "materials", engine::Value(engine::ValueList{"Paint", "Paint"})), "");
  ASSERT_EQ(r->materials.size(), 2u);
  EXPECT_EQ(r->materials[0], engine::AssetDb::global().find<Material>("Paint"));
  // An unknown asset name must be reported.
  EXPECT_NE(engine::setField(*r, "materials", engine::Value(engine::ValueList{"Nope"})), "");

  auto* cam = engine.createObject("Cam")->addComponent<engine::Camera>();
  EXPECT_EQ(engine::setField(*cam, "clearFlags", engine::Value("SolidColor")), "");
  EXPECT_EQ(cam->clearFlags, engine::CameraClear::SolidColor);
  engine::Value fov;
  EXPECT_EQ(engine::getField(*cam, "fieldOfView", fov), "");
  // Nothing set the field of view, so 60 is the default.
  EXPECT_EQ(fov.asDouble(), 60);
  engine::AssetDb::global().remove<Material>("Paint");
}

}  // namespace
