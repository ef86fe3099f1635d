/*
 * Turns level descriptions into scene objects for one mode, in two stages. Build makes an inactive
 * root and a spawn point per level, adds the scenery and sizes the controller's lists;
 * BuildContents later furnishes a single level on request and refreshes its entry in those lists.
 * Both stages take their geometry from a TrackLayout, where distances run along the track and
 * become positions through Centre, Point and Heading. The flags built_, furnished and started_
 * keep a stage from running twice and decide who calls Dress, which can do its work only once the
 * scene has started. Indices into Levels, levels_ and AllLevelsData refer to the same level
 * throughout.
 */
#include "level_play/level_builder.h"

#include <algorithm>
#include <cmath>

#include "level_play/game_manager.h"
#include "level_play/level_cast.h"
#include "platform/core/engine.h"
#include "platform/gfx/camera.h"
#include "platform/gfx/image_effect.h"
#include "platform/gfx/mesh_renderer.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_layout.h"
#include "platform/ui/text.h"
#include "rider_track/coin_pickup.h"
#include "rider_track/ray_cast.h"
#include "rider_track/task_controller.h"

MS_REGISTER(LevelBuilder, 0);

namespace {

using engine::GameObject;
using engine::Vec3;
using Kind = TrackPiece::Kind;

constexpr float kPi = 3.14159265f;
constexpr float kTrackThickness = 0.5f;
constexpr float kTrackWidth = TrackLayout::kTrackWidth;
// Added to the ends where boxes of one piece meet, in metres along the track.
constexpr float kJoint = 0.05f;  // overlap of the boxes of one piece, so bends leave no seams

float Lerp(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace

// ---------------------------------------------------------------- scenery

namespace {

// Small steady pseudo-random numbers for the scenery, apart from the game's own.
class Scatter {
 public:
  // Unsigned arithmetic wraps, so a given seed repeats the same sequence on every run.
  explicit Scatter(uint32_t seed) : state_(seed * 2654435761u + 1) {}
  float Next(float lo, float hi) {
    state_ = state_ * 1664525u + 1013904223u;
    // The upper 24 bits divided by 2^24 give a fraction from 0 up to 1, and 24 bits fit a float
    // exactly. Next(14, 40) with a fraction of 0.5 gives 27.
    return lo + (hi - lo) * static_cast<float>(state_ >> 8) / static_cast<float>(1u << 24);
  }

 private:
  uint32_t state_;
};

}  // namespace

// Needs the layouts of all levels at once, because one set of hills has to suit whichever level is
// played.
void LevelBuilder::BuildScenery(const std::vector<TrackLayout>& layouts) {
  // Rounded hills on the ground, clear of every level's track on either side; one
  // set for the mode being played, so the levels stay light.
  gameManager* gm = Controller.get();
  // A builder whose mode is not the stored one adds no hills.
  if (!gm || gm->StoredMode() != Mode || layouts.empty()) return;
  const TrackLayout& longest = *std::max_element(
      layouts.begin(), layouts.end(), [](const TrackLayout& a, const TrackLayout& b) { return a.End < b.End; });
  GameObject* scenery = gameObject()->createChild("Scenery");
  auto dome = engine::Mesh::sphere(0.5f, 20, 10);
  Scatter scatter(static_cast<uint32_t>(Mode + 1));
  // Grows with the longest track: an End of 400 gives 26 hills.
  const int hills = static_cast<int>(longest.End / 20) + 6;
  // How far out a level's road reaches near a place along it, on the widest level.
  auto reach = [&](float along) {
    // Takes the largest sideways distance among three samples, 20 apart, on every layout. Using
    // the absolute value makes the clearance equal on both sides, even if the tracks bend only one
    // way.
    float widest = 0;
    for (const TrackLayout& layout : layouts)
      for (float s : {along - 20, along, along + 20}) widest = std::max(widest, std::fabs(layout.Centre(s).x));
    return widest + kTrackWidth;
  };
  for (int k = 0; k < hills; ++k) {
    // The order of the Next calls fixes the scenery. Adding, removing or swapping a draw changes
    // the hills that follow.
    const float along = scatter.Next(-40, longest.End + 60);
    const float size = scatter.Next(14, 40);
    // Even hills go left, odd ones right. The dome has a radius of 0.5 before scaling, so size / 2
    // is its half width: with a reach of 10 and a size of 30, the centre lies at least 29 out and
    // the near edge 4 beyond the reach.
    const float side = (k % 2 == 0 ? -1.0f : 1.0f) * (reach(along) + size / 2 + scatter.Next(4, 40));
    GameObject* hill = scenery->createChild(Numbered("Hill", static_cast<size_t>(k)));
    // The centre sits at height 0, so the upper half of the dome forms the hill.
    hill->transform().setLocalPosition({side, 0, along});
    hill->transform().setLocalScale({size, size * scatter.Next(0.2f, 0.45f), size * scatter.Next(0.8f, 1.4f)});
    auto* renderer = hill->addComponent<engine::MeshRenderer>();
    renderer->mesh = dome;
    if (GroundMaterial) renderer->materials = {GroundMaterial};
  }
}

// ---------------------------------------------------------------- building

TrackLayout LevelBuilder::Layout(size_t index) const {
  // Computed afresh on each call. BuildContents relies on getting the layout that Build used for
  // the spawn point, so Levels, Height and StuntLevels must not change between the two. An index
  // past the list gives a default layout.
  return index < Levels.size() ? TrackLayout::Build(Levels[index], index, Height, StuntLevels) : TrackLayout{};
}

// Takes a zero-based index and writes it one-based: ("Hill", 0) becomes "Hill_1".
std::string LevelBuilder::Numbered(const std::string& name, size_t k) { return name + "_" + std::to_string(k + 1); }

LevelBuilder::LevelBuilder() = default;
// Defined here, where LevelCast is a complete type, as destroying it through cast_ requires.
LevelBuilder::~LevelBuilder() = default;

void LevelBuilder::awake() { Build(); }

// Reached from awake and from BuildContents, so a level can be requested before this component has
// woken. The first call does the work and later ones return at once.
void LevelBuilder::Build() {
  if (built_) return;
  built_ = true;
  // These meshes are shared by the objects built later, which get their size from their
  // transforms.
  box_ = engine::Mesh::box();
  coin_ = engine::Mesh::quad(1, 1);
  cast_ = std::make_unique<LevelCast>(ScreamClip, WhisperClip);
  std::vector<TrackLayout> layouts;
  for (size_t i = 0; i < Levels.size(); ++i) {
    layouts.push_back(Layout(i));
    // Appended in the order of Levels, which is what lets an index address both lists.
    levels_.push_back(BuildPlace(i, layouts.back()));
  }
  BuildScenery(layouts);
  // Comes after the loop because it sizes the controller's lists from levels_. The entries hold
  // just a root and a spawn point so far.
  FillController(levels_);
}

// Returns the level's root, still in whatever active state it had, or null for an index past the
// list or when there was no LevelContainer. A repeated call returns the same root without building
// again.
GameObject* LevelBuilder::BuildContents(size_t index) {
  Build();
  if (index >= levels_.size()) return nullptr;
  Built& b = levels_[index];
  if (!b.level || b.furnished) return b.level;
  b.furnished = true;
  Furnish(b, Levels[index], Layout(index));
  // FillController ran before the gates, checkpoints and camera existed, so the level's entry is
  // written again now. The size check covers a list that was not filled for this level.
  if (gameManager* gm = Controller.get(); gm && gm->StoredMode() == Mode && index < gm->AllLevelsData.size())
    Fill(gm->AllLevelsData[index], b);
  // Before start has run this is skipped, since start dresses the levels itself; afterwards nobody
  // else would.
  if (started_) Dress(b);
  return b.level;
}

// The result has no parent yet and belongs to the caller, who adds it to the level. It turns about
// the vertical axis alone, so gates and triggers stay upright on a slope.
std::unique_ptr<GameObject> LevelBuilder::OnTrack(const std::string& name, const TrackLayout& layout, float along,
                                                  float lift) const {
  auto go = std::make_unique<GameObject>(name);
  go->transform().setLocalPosition(layout.Point(along) + Vec3{0, lift, 0});
  go->transform().setLocalEulerAngles({0, layout.Heading(along), 0});
  return go;
}

// The mesh is one shared box, so the caller sets the dimensions through the local scale, which
// also stretches the collider. With solid false the box is only for show.
void LevelBuilder::AddBox(GameObject& go, const std::shared_ptr<engine::Material>& material, bool solid) {
  auto* renderer = go.addComponent<engine::MeshRenderer>();
  renderer->mesh = box_;
  if (material) renderer->materials = {material};
  if (solid) go.addComponent<engine::BoxCollider>();
}

// Expects an object raised by SpawnLift, as OnTrack places it. Subtracting SpawnLift again puts
// the feet of the posts on the road. Nothing here has a collider, so the gate does not stop a
// bike.
void LevelBuilder::AddGate(GameObject& go, const std::shared_ptr<engine::Material>& material, float width) {
  const float post = 0.3f;
  for (float side : {-1.0f, 1.0f}) {
    GameObject* p = go.createChild("Post");
    p->transform().setLocalPosition({side * width / 2, kTriggerHeight / 2 - SpawnLift, 0});
    p->transform().setLocalScale({post, kTriggerHeight, post});
    AddBox(*p, material, false);
  }
  GameObject* banner = go.createChild("Banner");
  banner->transform().setLocalPosition({0, kTriggerHeight - SpawnLift, 0});
  // Reaches the outer faces of both posts: for a width of 8 they are centred at -4 and 4, and the
  // banner is 8.3 wide.
  banner->transform().setLocalScale({width + post, 0.8f, post});
  AddBox(*banner, material, false);
}

// Like AddGate, assumes the object is raised by SpawnLift, so the volume starts at road height. It
// is 1 deep along the track.
void LevelBuilder::AddTrigger(GameObject& go, float width) {
  // Triggers stay out of the crash ray's way.
  go.layer = engine::kIgnoreRaycastLayer;
  auto* c = go.addComponent<engine::BoxCollider>();
  c->isTrigger = true;
  c->size = {width, kTriggerHeight, 1};
  c->center = {0, kTriggerHeight / 2 - SpawnLift, 0};
}

void LevelBuilder::BuildSurface(GameObject& parent, const TrackLayout& layout, const TrackPiece& piece,
                                const std::string& name) {
  // Near the ground a raised road stands on a bank down to it, only to look at:
  // a rider who leaves the road falls through it to the ground.
  const bool banked = layout.Height < TrackLayout::kGapClearance;
  auto surface = [&](float along) {
    return layout.Centre(along) + Vec3{piece.Offset, piece.LiftAt(along), 0};
  };
  // Short boxes in bends, so their outer corners leave no notches.
  const float chunk = layout.Turning(piece.From, piece.To) ? TrackLayout::kSegmentLength / 4 : TrackLayout::kSegmentLength;
  // The small subtraction stops rounding from adding a sliver: 30.0001 over chunks of 10 gives 3,
  // not 4. A piece shorter than one chunk still gets one box.
  const int n = std::max(1, static_cast<int>(std::ceil((piece.To - piece.From) / chunk - 1e-3f)));
  for (int k = 0; k < n; ++k) {
    // Inner ends are stretched and the piece's own ends are left exact, so gaps keep their length.
    // From 0 to 20 in two boxes gives 0 to 10.05 and 9.95 to 20.
    const float a = Lerp(piece.From, piece.To, static_cast<float>(k) / n) - (k > 0 ? kJoint : 0);
    const float b = Lerp(piece.From, piece.To, static_cast<float>(k + 1) / n) + (k + 1 < n ? kJoint : 0);
    const Vec3 from = surface(a), to = surface(b);
    const Vec3 along = to - from;
    // Looking from one end to the other makes the box follow slope and bend together.
    const engine::Quat facing = engine::Quat::lookRotation(along.normalized(), Vec3::up());
    GameObject* seg = parent.createChild(n == 1 ? name : name + "." + std::to_string(k + 1));
    seg->layer = RayCast::kTrackLayer;
    seg->transform().setLocalRotation(facing);
    // Lowered by half its thickness along its own up direction, so the top face, not the middle,
    // runs through both end points.
    seg->transform().setLocalPosition((from + to) * 0.5f - facing * Vec3::up() * (kTrackThickness / 2));
    seg->transform().setLocalScale({piece.Width, kTrackThickness, along.length()});
    AddBox(*seg, TrackMaterial, true);
    if (banked) BuildBank(parent, from, to, piece.Width, seg->name);
  }
}

// Fills the space under one road box in two parts: an upright box up to the underside of the lower
// end, and a wedge for the rest. With ends at 3 and 4 and a thickness of 0.5, the box goes from 0
// to 2.5 and the wedge from 2.5 to 3.5. Neither gets a collider.
void LevelBuilder::BuildBank(GameObject& parent, const Vec3& from, const Vec3& to, float width,
                             const std::string& name) {
  const float low = std::min(from.y, to.y) - kTrackThickness;
  const float rise = std::fabs(to.y - from.y);
  const Vec3 flat{to.x - from.x, 0, to.z - from.z};
  // Degrees about the vertical axis, with 0 along +z, hence x as the first argument.
  const float heading = std::atan2(flat.x, flat.z) * 180 / kPi;
  const Vec3 middle = (from + to) * 0.5f;
  // When the road's underside is at or below the ground there is no room for a box.
  if (low > 0) {
    GameObject* bank = parent.createChild(name + ".Bank");
    bank->transform().setLocalPosition({middle.x, low / 2, middle.z});
    bank->transform().setLocalEulerAngles({0, heading, 0});
    bank->transform().setLocalScale({width, low, flat.length()});
    AddBox(*bank, GroundMaterial, false);
  }
  if (rise > 0.01f) {
    // The wedge under a slope rises the way the road does.
    GameObject* wedge = parent.createChild(name + ".Slope");
    // A wedge never starts below the ground, even where the lower end of the road does.
    wedge->transform().setLocalPosition({middle.x, std::max(low, 0.0f) + rise / 2, middle.z});
    // The ramp mesh rises in one direction, so a falling road uses it turned by half a circle.
    wedge->transform().setLocalEulerAngles({0, to.y > from.y ? heading : heading + 180, 0});
    auto* renderer = wedge->addComponent<engine::MeshRenderer>();
    // Sized in the mesh itself, as each slope has its own proportions; the transform therefore
    // keeps its scale.
    renderer->mesh = engine::Mesh::ramp({width, rise, flat.length()});
    if (GroundMaterial) renderer->materials = {GroundMaterial};
  }
}

// The ramp climbs from Lift to EndLift over the length of the piece. It is on the track layer, so
// riding over it counts as being on the track.
void LevelBuilder::BuildKicker(GameObject& parent, const TrackLayout& layout, const TrackPiece& piece,
                               const std::string& name) {
  const float middle = (piece.From + piece.To) / 2;
  const Vec3 size{piece.Width, piece.EndLift - piece.Lift, piece.To - piece.From};
  GameObject* kicker = parent.createChild(name);
  kicker->layer = RayCast::kTrackLayer;
  // Raised by half the ramp's height, which puts its foot at Lift.
  kicker->transform().setLocalPosition(layout.Centre(middle) + Vec3{piece.Offset, piece.Lift + size.y / 2, 0});
  kicker->transform().setLocalEulerAngles({0, layout.Heading(middle), 0});
  auto mesh = engine::Mesh::ramp(size);
  auto* renderer = kicker->addComponent<engine::MeshRenderer>();
  renderer->mesh = mesh;
  if (KickerMaterial) renderer->materials = {KickerMaterial};
  auto* collider = kicker->addComponent<engine::MeshCollider>();
  // The collider copies the visible mesh, so the bike rides on exactly the shape that is drawn.
  collider->vertices = mesh->positions;
  collider->triangles = std::vector<int>(mesh->indices.begin(), mesh->indices.end());
  collider->convex = true;
}

void LevelBuilder::BuildBlock(GameObject& parent, const TrackLayout& layout, const TrackPiece& piece,
                              const std::string& name) {
  // Off the track layer, like the patch it stands on: a bike over either is a crash.
  auto place = [&](GameObject& go, float from, float to, float width, float tall, float lift) {
    // Position and heading are taken at the middle of the stretch, so a block stays one straight
    // box even in a bend. The lift argument is the height of the box's centre.
    const float middle = (from + to) / 2;
    go.transform().setLocalPosition(layout.Centre(middle) + Vec3{piece.Offset, piece.Lift + lift, 0});
    go.transform().setLocalEulerAngles({0, layout.Heading(middle), 0});
    go.transform().setLocalScale({width, tall, to - from});
  };
  GameObject* block = parent.createChild(name);
  place(*block, piece.From, piece.To, piece.Width, piece.Tall, piece.Tall / 2);
  AddBox(*block, ObstacleMaterial, true);
  GameObject* hazard = parent.createChild(name + ".Hazard");
  // A thin patch lying on the road, from 0 to 0.04 high. It begins kHazardLead before the block
  // and reaches kHazardMargin past it on both sides, so a rider coming too close crosses it before
  // touching the block.
  place(*hazard, piece.From - TrackLayout::kHazardLead, piece.To, piece.Width + 2 * TrackLayout::kHazardMargin, 0.04f, 0.02f);
  AddBox(*hazard, HazardMaterial, true);
}

// The sign of Offset tells which side of the road the wall is on; an offset of 0 counts as the
// right.
void LevelBuilder::BuildWall(GameObject& parent, const TrackLayout& layout, const TrackPiece& piece,
                             const std::string& name) {
  // Rolled up from the road's edge, on the track layer: a rider who drifts wide rides up it.
  const float side = piece.Offset >= 0 ? 1.0f : -1.0f;
  const int n = std::max(1, static_cast<int>(std::ceil((piece.To - piece.From) / TrackLayout::kSegmentLength - 1e-3f)));
  for (int k = 0; k < n; ++k) {
    const float a = Lerp(piece.From, piece.To, static_cast<float>(k) / n);
    const float b = Lerp(piece.From, piece.To, static_cast<float>(k + 1) / n);
    const float middle = (a + b) / 2;
    // Heading first, then the roll about the wall's own forward axis. Swapping the factors would
    // tilt it about the level's z axis instead and go wrong in bends.
    const engine::Quat facing = engine::Quat::euler(0, layout.Heading(middle), 0) *
                                engine::Quat::angleAxis(-piece.Roll, Vec3::forward());
    // The hinge of the wall, at the road's edge. Its height is the mean of Lift and EndLift for
    // the whole piece.
    const Vec3 edge = layout.Centre(middle) + engine::Quat::euler(0, layout.Heading(middle), 0) *
                                                  Vec3{piece.Offset, Lerp(piece.Lift, piece.EndLift, 0.5f), 0};
    // Points away from the road and along the tilted surface, on either side.
    const Vec3 across = facing * Vec3::right() * side;
    GameObject* seg = parent.createChild(n == 1 ? name : name + "." + std::to_string(k + 1));
    seg->layer = RayCast::kTrackLayer;
    seg->transform().setLocalRotation(facing);
    // Moving out by half the width keeps the inner edge on the hinge, and the half thickness puts
    // the ridden face there.
    seg->transform().setLocalPosition(edge + across * (piece.Width / 2) - facing * Vec3::up() * (kTrackThickness / 2));
    // Here every box overlaps by kJoint at both ends, the outer ends of the piece included.
    seg->transform().setLocalScale({piece.Width, kTrackThickness, b - a + 2 * kJoint});
    AddBox(*seg, TrackMaterial, true);
  }
}

void LevelBuilder::BuildTrack(GameObject& parent, const TrackLayout& layout) {
  GameObject* track = parent.createChild("Track");
  // One counter per kind, so names count within their kind: the first kicker is "Ramp_1" however
  // many roads precede it.
  size_t roads = 0, kickers = 0, blocks = 0, walls = 0;
  for (const TrackPiece& piece : layout.Pieces) {
    switch (piece.kind) {
      case Kind::Road: BuildSurface(*track, layout, piece, Numbered("Segment", roads++)); break;
      case Kind::Kicker: BuildKicker(*track, layout, piece, Numbered("Ramp", kickers++)); break;
      case Kind::Block: BuildBlock(*track, layout, piece, Numbered("Block", blocks++)); break;
      case Kind::Wall: BuildWall(*track, layout, piece, Numbered("Wall", walls++)); break;
    }
  }
  for (size_t t = 0; t < layout.Towers.size(); ++t) {
    // A landmark on the ground beside the track, out of the way.
    const float along = layout.Towers[t];
    const float tall = layout.Height + 10;
    GameObject* tower = track->createChild(Numbered("Tower", t));
    // Taking Height off brings the tower's centre down from road level to half its own height, so
    // it stands on the ground with its top 10 above the road.
    tower->transform().setLocalPosition(layout.Centre(along) + Vec3{kTrackWidth / 2 + 5, tall / 2 - layout.Height, 0});
    tower->transform().setLocalScale({2.5f, tall, 2.5f});
    AddBox(*tower, ObstacleMaterial, false);
  }
}

std::shared_ptr<engine::Material> LevelBuilder::BuildGround(GameObject& parent, const TrackLayout& layout) {
  // Off the track layer: landing here is a crash. Under the whole track, however
  // far its bends take it aside.
  float left = 0, right = 0;
  // Both limits start at 0 and only move outwards, so the strip always includes x = 0. Centres
  // from -12 to 30 give a middle of 9 and a width of 42 plus both margins.
  for (float along = 0; along <= layout.End; along += TrackLayout::kSegmentLength) {
    left = std::min(left, layout.Centre(along).x);
    right = std::max(right, layout.Centre(along).x);
  }
  const float wide = right - left + 2 * kGroundMargin;
  GameObject* ground = parent.createChild("Ground");
  // Twice the thickness tall and centred one thickness down, so its top lies at height 0, where
  // the banks and hills start.
  ground->transform().setLocalPosition({(left + right) / 2, -kTrackThickness, layout.End / 2});
  ground->transform().setLocalScale({wide, 2 * kTrackThickness, layout.End + 2 * kGroundMargin});
  AddBox(*ground, GroundMaterial, true);
  // Its own copy, tiled about every eight metres.
  if (!GroundMaterial) return nullptr;
  // Cloning keeps this level's tiling out of the shared material. The copy is returned because
  // Dress must later bring its texture up to date.
  auto tiled = GroundMaterial->clone();
  tiled->mainTextureScale = {(layout.End + 2 * kGroundMargin) / 8, wide / 8};
  ground->getComponent<engine::MeshRenderer>()->materials = {tiled};
  return tiled;
}

GameObject* LevelBuilder::BuildCheckpoints(GameObject& parent, const TrackLayout& layout) {
  GameObject* container = parent.createChild("CheckPoints");
  for (size_t k = 0; k < layout.Checkpoints.size(); ++k) {
    const float along = layout.Checkpoints[k];
    const TrackPiece* road = layout.RoadAt(along);
    // Falls back to the standard width where no road piece covers the checkpoint.
    const float width = road ? road->Width : kTrackWidth;
    auto cp = OnTrack(Numbered("CP", k), layout, along, SpawnLift);
    cp->tag = "CP";
    // One metre wider than the gate on each side, so passing just outside a post still counts.
    AddTrigger(*cp, width + 2);
    AddGate(*cp, CheckpointMaterial, width);
    Decorate(CheckpointDecor, *cp);
    container->addChild(std::move(cp));
  }
  return container;
}

void LevelBuilder::BuildCoins(GameObject& parent, const TrackLayout& layout) {
  GameObject* coins = parent.createChild("Coins");
  for (size_t k = 0; k < layout.Coins.size(); ++k) {
    auto coin = OnTrack(Numbered("Coin", k), layout, layout.Coins[k], kCoinLift);
    coin->tag = "Coin";
    coin->layer = engine::kIgnoreRaycastLayer;
    auto* volume = coin->addComponent<engine::BoxCollider>();
    volume->isTrigger = true;
    // Larger than the one by one picture, so a near miss still collects the coin.
    volume->size = {2.2f, 2.4f, 1};
    auto* pickup = coin->addComponent<CoinPickup>();
    pickup->Sound = CoinSound;
    if (gameManager* gm = Controller.get()) {
      engine::Binding count;
      count.target = engine::Handle<engine::Object>(gm);
      // Bound by name, so renaming the controller's OnCoinsCount means changing this string too.
      // Each coin passes 1. Without a controller the coin is built with no counter attached.
      count.op = "OnCoinsCount";
      count.arg = engine::Value(1);
      count.hasArg = true;
      pickup->OnPicked.bindings.push_back(count);
    }
    // A picture on both sides, so it shows as it spins.
    GameObject* picture = coin->createChild("Picture");
    // The picture is a child of its own, so it can turn without turning the trigger volume.
    pickup->Picture = picture;
    for (float turn : {0.0f, 180.0f}) {
      GameObject* face = picture->createChild(turn == 0 ? "Face" : "Back");
      face->transform().setLocalEulerAngles({0, turn, 0});
      auto* renderer = face->addComponent<engine::MeshRenderer>();
      renderer->mesh = coin_;
      if (CoinMaterial) renderer->materials = {CoinMaterial};
    }
    coins->addChild(std::move(coin));
  }
}

void LevelBuilder::BuildTasks(GameObject& parent, const LevelDescription& level, const TrackLayout& layout) {
  GameObject* tasks = parent.createChild("Tasks");
  auto* controller = tasks->addComponent<TaskController>();
  controller->Fader = Fader;
  for (size_t t = 0; t < level.Tasks.size(); ++t) {
    GameObject* task = tasks->createChild(Numbered("Task", t));
    // The first task starts active and the rest wait.
    task->setActive(t == 0);
    // Under the HUD's canvas, so the pause and end dialogs cover the task too, and
    // scaled as the HUD is.
    auto* canvas = task->addComponent<engine::Canvas>();
    canvas->sortingOrder = 0;
    canvas->fitReference = true;
    GameObject* label = task->createChild("Objective");
    auto* layout2d = label->addComponent<engine::RectLayout>();
    // Anchored to the top centre of the canvas, with the label 150 below the edge.
    layout2d->anchorMin = layout2d->anchorMax = {0.5f, 1};
    layout2d->pivot = {0.5f, 1};
    layout2d->anchoredPosition = {0, -150};
    layout2d->sizeDelta = {1000, 60};
    auto* text = label->addComponent<engine::Text>();
    text->text = "Task " + std::to_string(t + 1) + "/" + std::to_string(level.Tasks.size()) + ": " + level.Tasks[t];
    text->fontSize = 40;
    text->bold = true;
    text->alignment = engine::TextAnchor::MiddleCenter;
    // Every task but the last ends at a trigger further down the track.
    if (t < layout.TaskEnds.size()) {
      // A child of its task, so it is inactive along with it: a later task's trigger cannot fire
      // before that task's turn.
      auto trigger = OnTrack("TaskUpdate", layout, layout.TaskEnds[t], SpawnLift);
      AddTrigger(*trigger, kTrackWidth + 2);
      task->addChild(std::move(trigger));
    }
  }
}

// Makes just what every level needs from the outset. Either container may be absent, which leaves
// the matching pointer null; BuildContents then returns null for a level without a root.
LevelBuilder::Built LevelBuilder::BuildPlace(size_t index, const TrackLayout& layout) {
  Built b;
  if (LevelContainer) {
    auto root = std::make_unique<GameObject>(Numbered("Level", index));
    // Set before the root joins the scene, so a level stays hidden until it is chosen.
    root->setActive(false);
    b.level = LevelContainer->addChild(std::move(root));
  }
  auto position = OnTrack(Numbered("Position", index), layout, layout.Spawn, SpawnLift);
  b.position = PositionContainer ? PositionContainer->addChild(std::move(position)) : nullptr;
  return b;
}

// Needs a non-null b.level, which BuildContents checks first. Objects are completed before
// addChild hands them to the root, and the raw pointers kept in b stay owned by the tree.
void LevelBuilder::Furnish(Built& b, const LevelDescription& level, const TrackLayout& layout) {
  GameObject* root = b.level;
  BuildTrack(*root, layout);
  b.ground = BuildGround(*root, layout);
  b.checkpoints = BuildCheckpoints(*root, layout);
  BuildCoins(*root, layout);
  BuildTurnSigns(*root, layout);

  auto start = OnTrack("StartPoint", layout, layout.Start, SpawnLift);
  AddGate(*start, StartMaterial, kTrackWidth);
  b.start = root->addChild(std::move(start));

  auto finish = OnTrack("FinishPoint", layout, layout.Finish, SpawnLift);
  // The gate is hidden at first, while the trigger for the finish is a separate object below that
  // is active from the start.
  finish->setActive(false);
  AddGate(*finish, FinishMaterial, kTrackWidth + 1);
  Decorate(FinishDecor, *finish);
  b.finish = root->addChild(std::move(finish));

  auto line = OnTrack("FinishLine", layout, layout.Finish + 1, SpawnLift);
  line->tag = "Finish";
  AddTrigger(*line, kTrackWidth + 4);
  GameObject* cheer = line->createChild("Celebration");
  cheer->setActive(false);
  cheer->transform().setLocalPosition({0, kTriggerHeight, 0});
  cheer->transform().setLocalScale({kTrackWidth + 4, 0.3f, 0.3f});
  AddBox(*cheer, FinishMaterial, false);
  root->addChild(std::move(line));

  auto cam = std::make_unique<GameObject>("FinishCam");
  cam->setActive(false);
  const Vec3 finishPoint = layout.Point(layout.Finish);
  cam->transform().setLocalPosition(finishPoint + Vec3{9, 4, 9});
  // Aimed while it has no parent, when local and world coordinates agree, so the layout's point
  // can be used directly.
  cam->transform().lookAt(finishPoint);
  cam->addComponent<engine::Camera>()->depth = 2;
  if (FogMaterial) cam->addComponent<engine::ImageEffect>()->material = FogMaterial;
  b.finishCam = root->addChild(std::move(cam));

  if (!level.Tasks.empty()) BuildTasks(*root, level, layout);
  b.rain = cast_->Build(*root, layout);
}

// Runs twice for a furnished level: first with root and spawn point alone, then with everything.
void LevelBuilder::Fill(LevelsData& data, const Built& b) {
  data.Levels = b.level;
  data.LevelsPosition = b.position;
  data.CheckPointContainer = b.checkpoints;
  data.StartPointContainer = b.start;
  data.FinishPointContainer = b.finish;
  data.FinishCam = b.finishCam;
}

// Writes nothing when the controller plays another mode, so builders for several modes do not
// overwrite each other's lists.
void LevelBuilder::FillController(const std::vector<Built>& built) {
  gameManager* gm = Controller.get();
  if (!gm || gm->StoredMode() != Mode) return;
  gm->AllLevelsData.resize(built.size());
  gm->StoryTxt.resize(built.size());
  for (size_t i = 0; i < built.size(); ++i) {
    LevelsData& data = gm->AllLevelsData[i];
    // A time of 0 in the description means the level has no time limit.
    data.IfLevelConsistTime = Levels[i].Time > 0;
    data.LevelsTime = Levels[i].Time;
    Fill(data, built[i]);
    data.ClimateNum = Mode;
    gm->StoryTxt[i] = Levels[i].Story;
  }
}

// Harmless on an unfurnished level, whose ground and rain are still null. Rain is switched on here
// but not off.
void LevelBuilder::Dress(const Built& b) {
  // Whatever dressed the shared ground since the build (the environment, at the
  // start of the scene) reaches the tiled copy too, and its sky settles the rain.
  if (b.ground && GroundMaterial) b.ground->mainTexture = GroundMaterial->mainTexture;
  if (const GameObject* sky = RainSky.get(); b.rain && sky && sky->activeSelf()) b.rain->setActive(true);
}

void LevelBuilder::start() {
  // From now on BuildContents dresses the levels it furnishes.
  started_ = true;
  for (const Built& b : levels_) Dress(b);
  // By now the controller has settled which level is played.
  gameManager* gm = Controller.get();
  // CurrentLevel answers with an existing entry, so an empty list has to be ruled out first.
  if (!gm || gm->StoredMode() != Mode || gm->AllLevelsData.empty()) return;
  // The gate is null if the level has not been furnished yet, and the effect then stays where the
  // scene put it.
  if (GameObject* gate = gm->CurrentLevel().StartPointContainer.get(); gate && StartFx)
    StartFx->transform().setPosition(gate->transform().position());
  if (GameObject* gate = gm->CurrentLevel().FinishPointContainer.get(); gate && FinishFx)
    FinishFx->transform().setPosition(gate->transform().position());
}

// An unset decor handle adds nothing, so decorations are optional.
void LevelBuilder::Decorate(const engine::Handle<GameObject>& decor, GameObject& parent, const Vec3& local) {
  const GameObject* original = decor.get();
  if (!original) return;
  // The scene keeps the original hidden; every copy shows.
  GameObject* copy = engine().instantiate(*original, &parent);
  copy->name = original->name;
  // The original's own local position acts as a base offset: 2 to the right there and 3 here gives
  // 5 from the parent.
  copy->transform().setLocalPosition(original->transform().localPosition() + local);
  copy->transform().setLocalRotation(original->transform().localRotation());
  copy->setActive(true);
}

void LevelBuilder::BuildTurnSigns(GameObject& parent, const TrackLayout& layout) {
  if (!TurnDecor) return;
  GameObject* signs = parent.createChild("TurnSigns");
  for (size_t k = 0; k < layout.Turns.size(); ++k) {
    const TrackTurn& turn = layout.Turns[k];
    // Twelve metres ahead of the bend but not before the start line: a bend at 8 with the start at
    // 5 puts the sign at 5.
    const float along = std::max(turn.From - 12, layout.Start);
    const TrackPiece* road = layout.RoadAt(along);
    // On the outside of the bend, where the rider looks.
    const float side = turn.Degrees > 0 ? -1.0f : 1.0f;
    GameObject* place = signs->addChild(OnTrack(Numbered("Turn", k), layout, along, 0));
    // The place is turned to the track's heading, so x runs across the road. A width of 8 puts the
    // sign 5.5 from the centre, 1.5 past the edge.
    Decorate(TurnDecor, *place, {side * ((road ? road->Width : kTrackWidth) / 2 + 1.5f), 0, 0});
  }
}
