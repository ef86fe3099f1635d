// The gameplay scene's bike and rider take the look and the handling of the bike
// stored as "EquipedItem" when they start.
#include <gtest/gtest.h>

#include "front_end/bike_handling.h"
#include "front_end/bike_texture.h"
#include "front_end/change_biker_dress.h"
#include "front_end/tests/front_end_fixture.h"
#include "front_end/upgrade_player_stat.h"
#include "platform/gfx/mesh_renderer.h"

using engine::Material;
using engine::MeshRenderer;
using engine::Prefs;
using engine::Texture;
using front_end_test::FrontEndTest;
using front_end_test::Roots;

namespace {

// Valid indices are 0 to 2, so the tests use 2 as the last entry and 3 as the first one past the
// end.
constexpr int kBikes = 3;

using Textures = std::vector<std::shared_ptr<Texture>>;

// The tests compare textures by pointer, so each entry needs an object of its own while its single
// pixel does not matter.
Textures textures() {
  Textures out;
  for (int i = 0; i < kBikes; ++i) out.push_back(std::make_shared<Texture>(1, 1));
  return out;
}

std::shared_ptr<Material> materialWith(std::shared_ptr<Texture> t) {
  auto m = std::make_shared<Material>();
  m->mainTexture = std::move(t);
  return m;
}

// Builds a scene in which three components dress one bike from tables of three entries. Entry i of
// each table uses texture i of its own set, so a component that reads the wrong row or the wrong
// table fails the comparison.
class BikeLook : public FrontEndTest {
 protected:
  BikeLook() {
    // The builder runs at each boot and makes new objects, but the materials and textures belong
    // to the fixture and carry over from one boot to the next.
    scene("Game", [this](Roots& roots) {
      auto root = std::make_unique<engine::GameObject>("BikeLook");
      auto* stat = root->addComponent<UpgradePlayerStat>();
      stat->SkinMaterial = skin;
      stat->HelmatMaterial = helmet;
      stat->BikeMaterial = paint;
      auto* bikeTexture = root->addComponent<BikeTexture>();
      auto* dress = root->addComponent<ChangeBikerDress>();
      dress->bike = suit;
      dress->helmet = stripe;
      for (int i = 0; i < kBikes; ++i) {
        const size_t k = static_cast<size_t>(i);
        stat->playerSkins.push_back({skins[k], helmets[k], paints[k]});
        bikeTexture->BikeData.push_back({materialWith(wheels[k]), materialWith(bodies[k]), materialWith(guards[k])});
        dress->allDress.push_back(suits[k]);
        dress->allHelmet.push_back(stripes[k]);
      }
      auto part = [&](const char* name, size_t slots) {
        auto* r = root->createChild(name)->addComponent<MeshRenderer>();
        // Every slot of every part starts on the same material, so a component that wrote into it
        // in place would recolour the other parts and change the texture checked at the end of the
        // first test.
        r->materials.assign(slots, shared);
        parts[name] = r;
        return r;
      };
      // Both wheels are expected to take the first material of the row, the body the second and
      // the mudguard the third.
      bikeTexture->BikeWheelF = part("WheelF", 1);
      bikeTexture->BikeWheelR = part("WheelR", 1);
      bikeTexture->BikeBody = part("Body", 3);
      // A model with fewer slots than the table asks for keeps what it has.
      bikeTexture->BikeMudgaurd = part("Mudguard", 2);
      roots.push_back(std::move(root));
    });
    buildOrder({"Game"});
  }

  MeshRenderer& part(const std::string& name) { return *parts.at(name); }

  // Filled again by the scene builder at each boot, so a lookup reaches the renderers of the
  // latest scene. An unknown name throws.
  std::map<std::string, engine::Handle<MeshRenderer>> parts;
  Textures skins = textures(), helmets = textures(), paints = textures(), wheels = textures(), bodies = textures(),
           guards = textures(), suits = textures(), stripes = textures();
  // Must stay above the materials: members are initialised in the order of declaration, and the
  // materials copy this pointer.
  std::shared_ptr<Texture> sceneTexture = std::make_shared<Texture>(1, 1);
  std::shared_ptr<Material> skin = materialWith(sceneTexture), helmet = materialWith(sceneTexture),
                            paint = materialWith(sceneTexture), suit = materialWith(sceneTexture),
                            stripe = materialWith(sceneTexture), shared = materialWith(sceneTexture);
};

TEST_F(BikeLook, EveryPartTakesTheEntryOfTheEquippedBike) {
  // Stored before boot, because the components read the key when they start.
  Prefs::setInt("EquipedItem", 2);
  boot("Game");
  EXPECT_EQ(skin->mainTexture, skins[2]);
  EXPECT_EQ(helmet->mainTexture, helmets[2]);
  EXPECT_EQ(paint->mainTexture, paints[2]);
  EXPECT_EQ(suit->mainTexture, suits[2]);
  EXPECT_EQ(stripe->mainTexture, stripes[2]);
  EXPECT_EQ(part("WheelF").materials[0]->mainTexture, wheels[2]);
  EXPECT_EQ(part("WheelR").materials[0]->mainTexture, wheels[2]);
  for (size_t slot = 0; slot < 3; ++slot) EXPECT_EQ(part("Body").materials[slot]->mainTexture, bodies[2]);
  for (size_t slot = 0; slot < 2; ++slot) EXPECT_EQ(part("Mudguard").materials[slot]->mainTexture, guards[2]);
  // The renderers dress copies of their own; the scene's shared material is left alone.
  EXPECT_EQ(shared->mainTexture, sceneTexture);
  EXPECT_EQ(engine_.findObjectOfType<UpgradePlayerStat>()->UpgradeValue, 2);
  EXPECT_EQ(engine_.findObjectOfType<BikeTexture>()->BikeIndex, 2);
  EXPECT_EQ(engine_.findObjectOfType<ChangeBikerDress>()->CurrentDress, 2);
}

TEST_F(BikeLook, AStoredBikeWithoutAnEntryKeepsTheScenesLook) {
  // One index just past the end and one below zero, so both ends of the range check are covered.
  for (int stored : {kBikes, -1}) {
    Prefs::setInt("EquipedItem", stored);
    boot("Game");
    for (const auto& m : {skin, helmet, paint, suit, stripe}) EXPECT_EQ(m->mainTexture, sceneTexture) << stored;
    EXPECT_EQ(part("Body").materials[0]->mainTexture, sceneTexture) << stored;
    // Three lines, one from each component. The count starts afresh at each boot, so the first
    // pass does not add to the second.
    EXPECT_EQ(logCount("no entry for EquipedItem " + std::to_string(stored)), 3);
  }
}

// Builds a bike whose controller keeps its default settings until the handling component changes
// them from a table of ratings.
class Handling : public FrontEndTest {
 protected:
  Handling() {
    scene("Game", [](Roots& roots) {
      auto root = std::make_unique<engine::GameObject>("Bike");
      auto* kit = root->createChild("Controller")->addComponent<engine::BikeController>();
      auto* handling = root->addComponent<BikeHandling>();
      handling->Bike = kit;
      handling->ModelSpecs = {{40, 50, 60, 0}, {60, 70, 80, 100}, {95, 90, 85, 200}};
      roots.push_back(std::move(root));
    });
    buildOrder({"Game"});
  }
  // Looks the controller up on each call, since every boot in the loop replaces it.
  engine::BikeController& kit() { return *engine_.findObjectOfType<engine::BikeController>(); }
};

TEST_F(Handling, RatingsAboveTheFirstBikesRaiseTheKitsSettings) {
  struct Case {
    int stored;
    // For the third bike 24 becomes 30.6, a factor of 1.275, which is 0.005 for each of 55 speed
    // points. The engine factor 1.495 fits 0.009 a speed point, the brake factor 1.4 fits 0.01 for
    // each of 40 points, and the grip factor 1.2 fits 0.008 for each of 25.
    float maxSpeed, engineForce, brakeForce, grip;
  };
  // The first bike (and a stored index without an entry) rides on the kit's own
  // settings; the third is 55 speed, 40 brake and 25 grip points above it.
  for (const Case c : {Case{0, 24, 1800, 2600, 1.3f}, Case{2, 30.6f, 2691, 3640, 1.56f}, Case{3, 24, 1800, 2600, 1.3f}}) {
    Prefs::setInt("EquipedItem", c.stored);
    boot("Game");
    EXPECT_FLOAT_EQ(kit().maxSpeed, c.maxSpeed) << c.stored;
    EXPECT_FLOAT_EQ(kit().engineForce, c.engineForce) << c.stored;
    EXPECT_FLOAT_EQ(kit().brakeForce, c.brakeForce) << c.stored;
    EXPECT_FLOAT_EQ(kit().grip, c.grip) << c.stored;
  }
}

}  // namespace
