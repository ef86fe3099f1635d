/*
 * Fills a level with its roadside life: a flag waver, marshals and spectators, cranes, windmills,
 * balloons, signs, hanging banners and drones, plus ghosts, whispers and dolls for the rain. Build
 * is the way in: it walks the layout's lists and hands each distance along the track to the method
 * for that kind. Those methods put a bare object on the track with Place, hang scaled meshes under
 * it with Shape, then add the components that move it. Positions are layout coordinates written as
 * local ones, so the objects between the level and its figures must stay unmoved and unturned.
 * Meshes and materials are made once in the constructor and shared by all the figures.
 */
#include "level_play/level_cast.h"

#include <cmath>

#include "level_play/game_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/gfx/mesh_renderer.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/nav_mesh_surface.h"
#include "platform/nav/nav_mesh_walkable.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/hinge_joint.h"
#include "platform/physics/rigidbody.h"
#include "rider_track/ai_look.h"
#include "rider_track/ai_look_updated.h"
#include "rider_track/animation_script.h"
#include "rider_track/drone_ai.h"
#include "rider_track/hinge_joint_connection.h"
#include "rider_track/ik_control.h"
#include "rider_track/scary_doll_ai.h"

namespace {

using engine::AnimatorChannel;
using engine::AnimatorMotion;
using engine::AnimatorState;
using engine::Color;
using engine::GameObject;
using engine::Handle;
using engine::Material;
using engine::Quat;
using engine::Vec3;

// Glow scales the colour into the emission and leaves alpha out of it: the marshal's 1.0, 0.45,
// 0.05 at 0.25 gives 0.25, 0.1125, 0.0125. At zero the emission is left unset. An alpha below 1
// also switches the material to transparent, which here is the ghost alone.
std::shared_ptr<Material> Colour(const std::string& name, const Color& c, float glow = 0) {
  auto m = std::make_shared<Material>();
  m->name = name;
  m->color = c;
  if (glow > 0) m->setColor("_EmissionColor", {c.r * glow, c.g * glow, c.b * glow, 1});
  if (c.a < 1) m->renderMode = engine::RenderMode::Transparent;
  return m;
}

constexpr auto* Numbered = &LevelBuilder::Numbered;

AnimatorChannel Swing(GameObject* bone, const Vec3& axis, float bias, float degrees, float rate, float phase = 0,
                      float lift = 0) {
  AnimatorChannel c;
  c.Bone = bone;
  c.Axis = axis;
  c.Bias = bias;
  c.Degrees = degrees;
  c.Rate = rate;
  c.Phase = phase;
  c.Lift = lift;
  return c;
}

// Switches the script on but picks no motion: the caller sets the rotating, floating or scaling
// flag with its numbers. One script can carry several, as the balloon's does when it both floats
// and turns.
AnimationScript* Animate(GameObject& go) {
  auto* a = go.addComponent<AnimationScript>();
  a->isAnimated = true;
  return a;
}

// A trigger over the whole width of the road, tagged for the rider to tell it
// apart; out of the rider's rays, so it is never taken for ground.
void AcrossRoad(GameObject& go, const char* tag) {
  go.tag = tag;
  go.layer = engine::kIgnoreRaycastLayer;
  auto* volume = go.addComponent<engine::BoxCollider>();
  volume->isTrigger = true;
  // A centre at 2 with a height of 4 puts the volume's bottom at the object's own origin, so the
  // object belongs on the road surface. The extra 2 of width reaches one metre past each edge of
  // the road.
  volume->center = {0, 2, 0};
  volume->size = {TrackLayout::kTrackWidth + 2, 4, 2};
}

// Grows to `grow` times its size and back, for a sign that asks to be read.
void Pulse(GameObject& go, float grow, float speed, float rate) {
  // The scale runs from 1, so `go` must be an unscaled parent whose shapes carry their own sizes;
  // on a scaled mesh object the pulse would replace its size.
  auto* a = Animate(go);
  a->isScaling = true;
  a->startScale = {1, 1, 1};
  a->endScale = {grow, grow, grow};
  a->scaleSpeed = speed;
  a->scaleRate = rate;
}

}  // namespace

// The sphere and cylinder have a radius of 0.5, so the scale given to Shape reads as a diameter.
// As the materials are shared, changing one at run time recolours every figure that wears it.
LevelCast::LevelCast(std::shared_ptr<engine::AudioClip> scream, std::shared_ptr<engine::AudioClip> whisper)
    : box_(engine::Mesh::box()),
      sphere_(engine::Mesh::sphere(0.5f, 12, 8)),
      cylinder_(engine::Mesh::cylinder(0.5f, 1, 12)),
      skin_(Colour("Skin", {0.93f, 0.74f, 0.6f})),
      vest_(Colour("Marshal", {1.0f, 0.45f, 0.05f}, 0.25f)),
      crowd_{Colour("Crowd red", {0.85f, 0.2f, 0.25f}), Colour("Crowd blue", {0.2f, 0.45f, 0.9f}),
             Colour("Crowd green", {0.25f, 0.7f, 0.35f})},
      flag_(Colour("Flag", {0.95f, 0.85f, 0.1f}, 0.2f)),
      metal_(Colour("Metal", {0.55f, 0.58f, 0.62f})),
      drone_(Colour("Drone", {0.16f, 0.17f, 0.2f})),
      light_(Colour("Drone light", {1, 0.1f, 0.1f}, 1.5f)),
      doll_(Colour("Doll", {0.88f, 0.86f, 0.82f})),
      eyes_(Colour("Doll eyes", {0.05f, 0.0f, 0.0f})),
      ghost_(Colour("Ghost", {0.9f, 0.95f, 1.0f, 0.45f}, 0.4f)),
      balloon_(Colour("Balloon", {0.95f, 0.2f, 0.5f})),
      sign_(Colour("Sign", {0.15f, 0.8f, 0.95f}, 0.3f)),
      stage_(Colour("Stage", {0.45f, 0.47f, 0.52f})),
      scream_(std::move(scream)),
      whisper_(std::move(whisper)) {}

// Puts an empty object `side` metres right of the road's centre line (left when negative) and
// `lift` above its surface. Its forward runs along the road, unless faceRoad turns it a quarter
// towards the road: -90 degrees on the right, 90 on the left.
GameObject* LevelCast::Place(GameObject& parent, const std::string& name, const TrackLayout& layout, float along,
                             float side, float lift, bool faceRoad) const {
  const float heading = layout.Heading(along);
  const Vec3 right = Quat::euler(0, heading, 0) * Vec3::right();
  Vec3 at = layout.Centre(along) + right * side;
  // The height comes from the track point, not from the centre line's own y. A lift of
  // -Point(along).y therefore lands at height zero, which the callers use as the ground.
  at.y = layout.Point(along).y + lift;
  GameObject* go = parent.createChild(name);
  go->transform().setLocalPosition(at);
  const float turn = !faceRoad ? 0.0f : (side > 0 ? -90.0f : 90.0f);
  go->transform().setLocalEulerAngles({0, heading + turn, 0});
  return go;
}

// The scale sits on this leaf object, so anything parented to it would be stretched as well; the
// methods here hang further parts on the unscaled parent instead. Only a renderer is added: what
// must collide or trigger gets its own collider elsewhere.
GameObject* LevelCast::Shape(GameObject& parent, const std::string& name, const std::shared_ptr<engine::Mesh>& mesh,
                             const std::shared_ptr<Material>& material, const Vec3& at, const Vec3& size) const {
  GameObject* go = parent.createChild(name);
  go->transform().setLocalPosition(at);
  go->transform().setLocalScale(size);
  auto* r = go->addComponent<engine::MeshRenderer>();
  r->mesh = mesh;
  r->materials = {material};
  return go;
}

// Builds a person about 1.8 tall with the feet at the root's origin, so the root's lift is the
// height of the floor. Head, shoulders, elbows and hands are unscaled joints with the meshes below
// them, so turning a joint carries the rest of the limb along. Index 0 is the left arm, 1 the
// right. The animator comes back without states or limbs; the caller fills in what it needs.
LevelCast::Person LevelCast::MakePerson(GameObject& root, const std::shared_ptr<Material>& clothes) const {
  Person p;
  p.root = &root;
  for (float x : {-0.12f, 0.12f}) Shape(root, "Leg", box_, stage_, {x, 0.42f, 0}, {0.16f, 0.84f, 0.18f});
  Shape(root, "Body", box_, clothes, {0, 1.12f, 0}, {0.46f, 0.6f, 0.26f});
  p.head = root.createChild("Head");
  p.head->transform().setLocalPosition({0, 1.63f, 0});
  Shape(*p.head, "Face", sphere_, skin_, {}, {0.3f, 0.32f, 0.3f});
  Shape(*p.head, "Cap", box_, clothes, {0, 0.1f, 0.06f}, {0.3f, 0.08f, 0.36f});
  for (int s = 0; s < 2; ++s) {
    const float x = s == 0 ? -0.3f : 0.3f;
    p.shoulder[s] = root.createChild(s == 0 ? "LeftShoulder" : "RightShoulder");
    p.shoulder[s]->transform().setLocalPosition({x, 1.36f, 0});
    Shape(*p.shoulder[s], "UpperArm", box_, clothes, {0, -0.15f, 0}, {0.11f, 0.3f, 0.11f});
    p.elbow[s] = p.shoulder[s]->createChild("Elbow");
    p.elbow[s]->transform().setLocalPosition({0, -0.3f, 0});
    // A slight bend, so the arm knows which way it folds.
    p.elbow[s]->transform().setLocalEulerAngles({-12, 0, 0});
    Shape(*p.elbow[s], "Forearm", box_, skin_, {0, -0.14f, 0}, {0.1f, 0.28f, 0.1f});
    p.hand[s] = p.elbow[s]->createChild("Hand");
    p.hand[s]->transform().setLocalPosition({0, -0.28f, 0});
    Shape(*p.hand[s], "Palm", sphere_, skin_, {}, {0.1f, 0.1f, 0.1f});
  }
  p.animator = root.addComponent<engine::Animator>();
  return p;
}

// Even spots get one marshal, odd ones two spectators. On a floating track they stand level with
// the road on a deck of their own, otherwise on the ground below it.
void LevelCast::Marshal(GameObject& parent, const TrackLayout& layout, float along, size_t k, bool floating) {
  // Marshals stand on the right of the road, spectators in twos on the left.
  const bool marshal = k % 2 == 0;
  const float side = marshal ? kAside : -kAside - 0.5f;
  const float lift = floating ? 0.0f : -layout.Point(along).y;
  const int people = marshal ? 1 : 2;
  if (floating) {
    // The deck is 0.3 thick and centred 0.15 below the surface, so its top is flush with the road
    // and the people need no lift. As the stage faces the road, its 2.6 runs along it: 1.3 each
    // way, enough for the second spectator at 1.1.
    GameObject* stage = Place(parent, Numbered("Stage", k), layout, along, side * 1.1f, -0.15f, true);
    Shape(*stage, "Deck", box_, stage_, {}, {2.6f, 0.3f, 2.2f});
  }
  for (int n = 0; n < people; ++n) {
    // Two numbers are kept for each spot, so names never clash, though they skip: spot 0 is
    // Marshal_1, spot 1 is Spectator_3 and Spectator_4, spot 2 is Marshal_5.
    GameObject* root = Place(parent, Numbered(marshal ? "Marshal" : "Spectator", k * 2 + static_cast<size_t>(n)),
                             layout, along + static_cast<float>(n) * 1.1f, side, lift, true);
    // Adding `n` dresses the two of a pair differently: spot 1 gets blue and green, spot 3 red and
    // blue.
    Person p = MakePerson(*root, marshal ? vest_ : crowd_[(k + static_cast<size_t>(n)) % 3]);
    // The head follows the rider.
    p.head->addComponent<AILook>();
    // Four idles: stand, wave, clap, cheer with both arms up.
    AnimatorMotion stand, wave, clap, cheer;
    // Both arms swing at one rate, but their phases are 0.5 apart, so they do not move in step.
    stand.Channels = {Swing(p.shoulder[0], Vec3::right(), 0, 6, 0.5f), Swing(p.shoulder[1], Vec3::right(), 0, 6, 0.5f, 0.5f)};
    // An arm hangs straight down at rest, so 150 degrees about forward lifts the right one
    // outwards to 30 degrees from upright. The left arm needs -150 for the mirrored pose, as in
    // the cheer below.
    wave.Channels = {Swing(p.shoulder[1], Vec3::forward(), 150, 25, 1.5f)};
    clap.Channels = {Swing(p.shoulder[0], Vec3::up(), 0, 20, 2, 0), Swing(p.shoulder[1], Vec3::up(), 0, 20, 2, 0.5f)};
    clap.Channels.push_back(Swing(p.elbow[0], Vec3::right(), -70, 0, 1));
    clap.Channels.push_back(Swing(p.elbow[1], Vec3::right(), -70, 0, 1));
    cheer.Channels = {Swing(p.shoulder[0], Vec3::forward(), -150, 15, 2), Swing(p.shoulder[1], Vec3::forward(), 150, 15, 2)};
    // A marshal's state names itself as the next one, while a spectator's Cheer leads to Watch and
    // Watch back to Cheer. These links are plain strings, so renaming a state means changing each
    // place that names it.
    AnimatorState idle{marshal ? "Idle" : "Cheer", marshal ? "" : "Crowd", "idle", {stand, wave, clap, cheer}, 4,
                       marshal ? "Idle" : "Watch"};
    p.animator->States = {idle};
    p.animator->DefaultState = idle.Name;
    if (marshal) {
      p.animator->Behaviours = {{"Idle", "", "stateMachine"}};
    } else {
      // Spectators watch for a while between cheers; each cheer picks anew.
      p.animator->States.push_back({"Watch", "", "", {stand}, 2.5f + static_cast<float>(n), "Cheer"});
      p.animator->Behaviours = {{"", "Crowd", "stateMachineBehavior"}};
    }
  }
}

// Stands one metre past the start on the left, dressed as a marshal. The arms get no swinging
// states: they are handed over as limb chains, and the hands follow targets that turn with the
// flag.
void LevelCast::FlagWaver(GameObject& parent, const TrackLayout& layout, bool floating) {
  const float along = layout.Start + 1;
  const float lift = floating ? 0.0f : -layout.Point(along).y;
  if (floating) {
    GameObject* stage = Place(parent, "FlagStage", layout, along, -kAside * 1.1f, -0.15f, true);
    Shape(*stage, "Deck", box_, stage_, {}, {2.6f, 0.3f, 2.2f});
  }
  GameObject* root = Place(parent, "FlagWaver", layout, along, -kAside, lift, true);
  Person p = MakePerson(*root, vest_);
  p.head->addComponent<AILook>();
  p.animator->Limbs = {{engine::AvatarIKGoal::LeftHand, p.shoulder[0], p.elbow[0], p.hand[0]},
                       {engine::AvatarIKGoal::RightHand, p.shoulder[1], p.elbow[1], p.hand[1]}};
  // The flag swirls in circles before the body; the hands ride along on the pole.
  GameObject* swirl = root->createChild("Swirl");
  // In front of the body and at shoulder height or a little above, so the pole circles clear of
  // the chest. The flag and the hand targets are all children of this object; a target placed
  // under the root would stay behind as the pole turns.
  swirl->transform().setLocalPosition({0, 1.6f, 0.36f});
  auto* spin = Animate(*swirl);
  spin->isRotating = true;
  spin->rotationAngle = {0, 0, 1};
  spin->rotationSpeed = 140;
  GameObject* flag = swirl->createChild("Flag");
  // The pole runs from 0.3 below the swirl's centre to 1.6 above it, which leaves room for both
  // hands, at -0.12 and 0.1. The cloth's top edge, 1.35 + 0.25, ends level with the pole's tip.
  Shape(*flag, "Pole", cylinder_, metal_, {0, 0.65f, 0}, {0.05f, 1.9f, 0.05f});
  Shape(*flag, "Cloth", box_, flag_, {0.42f, 1.35f, 0}, {0.8f, 0.5f, 0.03f});
  auto* ik = root->addComponent<IKControl>();
  ik->player = root;
  ik->Gun = flag;
  ik->ikActive = true;
  ik->playerState = PlayerState::Aiming;
  // Both sets hold the same offsets, so the hands keep their places on the pole whichever set is
  // used.
  for (const char* pose : {"Carry", "Wave"}) {
    IKControl::IKPointsClass set;
    set.GunTransform = swirl->createChild(std::string(pose) + "Grip");
    set.leftHand = swirl->createChild(std::string(pose) + "Left");
    set.leftHand->transform().setLocalPosition({0, -0.12f, 0});
    set.rightHand = swirl->createChild(std::string(pose) + "Right");
    set.rightHand->transform().setLocalPosition({0, 0.1f, 0});
    ik->IKPoints.push_back(set);
  }
}

// A camera on a mast, left of the road and two metres beyond the line of the marshals. The mast is
// 5 tall from the ground but only 3 beside a floating track, where it starts at road level.
void LevelCast::Crane(GameObject& parent, const TrackLayout& layout, float along, size_t k) {
  const bool floating = layout.Height >= TrackLayout::kGapClearance;
  const float base = floating ? -0.15f : -layout.Point(along).y;
  GameObject* crane = Place(parent, Numbered("Crane", k), layout, along, -kAside - 2, base, false);
  const float tall = floating ? 3.0f : 5.0f;
  Shape(*crane, "Mast", cylinder_, metal_, {0, tall / 2, 0}, {0.25f, tall, 0.25f});
  if (floating) Shape(*crane, "Deck", box_, stage_, {0, -0.15f, 0}, {2, 0.3f, 2});
  GameObject* camera = crane->createChild("Camera");
  camera->transform().setLocalPosition({0, tall + 0.3f, 0});
  Shape(*camera, "Housing", box_, drone_, {}, {0.5f, 0.4f, 0.8f});
  // A cylinder stands along its own y axis; the quarter turn about x lays it down, so the lens
  // points forward out of the housing.
  Shape(*camera, "Lens", cylinder_, light_, {0, 0, 0.45f}, {0.22f, 0.12f, 0.22f})
      ->transform()
      .setLocalEulerAngles({90, 0, 0});
  // Within its default reach the rider is found at once and followed from then on.
  camera->addComponent<AILookUpdated>();
}

// The side alternates with `k` while the kind goes round in threes, so the pattern repeats after
// six: windmill right, balloon left, arrow right, windmill left, balloon right, arrow left.
void LevelCast::Prop(GameObject& parent, const TrackLayout& layout, float along, size_t k) {
  const bool floating = layout.Height >= TrackLayout::kGapClearance;
  const float side = (k % 2 == 0 ? 1.0f : -1.0f) * (kAside + 3);
  switch (k % 3) {
    case 0: {  // a windmill turning its blades
      // Beside a floating track the tower starts 8 below the road, so of its 10 metres only the
      // top 2 and the hub rise above the surface.
      const float base = floating ? -8.0f : -layout.Point(along).y;
      GameObject* mill = Place(parent, Numbered("Windmill", k), layout, along, side, base, true);
      Shape(*mill, "Tower", box_, stage_, {0, 5, 0}, {1.2f, 10, 1.2f});
      GameObject* hub = mill->createChild("Hub");
      // The tower's front face is at 0.6, so a hub at 0.8 lets the sails, 0.08 thick, pass in
      // front of it.
      hub->transform().setLocalPosition({0, 10, 0.8f});
      // One blade each 120 degrees, in each of the three crowd colours; a fourth blade would read
      // past the end of that array.
      for (int b = 0; b < 3; ++b) {
        GameObject* arm = hub->createChild("Blade");
        arm->transform().setLocalEulerAngles({0, 0, 120.0f * static_cast<float>(b)});
        Shape(*arm, "Sail", box_, crowd_[b], {0, 2.2f, 0}, {0.5f, 4.2f, 0.08f});
      }
      auto* a = Animate(*hub);
      a->isRotating = true;
      a->rotationAngle = {0, 0, 1};
      a->rotationSpeed = 60;
      break;
    }
    case 1: {  // a balloon bobbing on its line
      // The lift counts from the road here, floating or not, so the balloon always hangs 4 above
      // the surface. Its line starts at -0.8, just inside the envelope's bottom at -0.85.
      GameObject* balloon = Place(parent, Numbered("Balloon", k), layout, along, side, 4, false);
      Shape(*balloon, "Envelope", sphere_, balloon_, {}, {1.4f, 1.7f, 1.4f});
      Shape(*balloon, "Line", box_, metal_, {0, -1.6f, 0}, {0.03f, 1.6f, 0.03f});
      auto* a = Animate(*balloon);
      a->isFloating = true;
      a->floatSpeed = 0.006f;
      a->floatRate = 1.2f;
      a->isRotating = true;
      a->rotationAngle = {0, 1, 0};
      a->rotationSpeed = 20;
      break;
    }
    default: {  // an arrow sign that pulses to say what comes next
      GameObject* sign = Place(parent, Numbered("Arrow", k), layout, along, side * 0.8f, 2.2f, true);
      Shape(*sign, "Board", box_, sign_, {}, {1.6f, 0.5f, 0.08f});
      // A square turned by 45 degrees at the end of the board: the corner that sticks out makes
      // the arrow's point.
      Shape(*sign, "Head", box_, sign_, {0.85f, 0, 0}, {0.5f, 0.5f, 0.08f})->transform().setLocalEulerAngles({0, 0, 45});
      Pulse(*sign, 1.25f, 6, 0.6f);
      break;
    }
  }
}

void LevelCast::Banner(GameObject& parent, const TrackLayout& layout, float along, size_t k) {
  const float top = kBannerClearance + 2.2f;
  GameObject* gantry = Place(parent, Numbered("Gantry", k), layout, along, 0, 0, false);
  const float half = TrackLayout::kTrackWidth / 2 + 0.6f;
  // The posts run from 2 below the road surface up to the beam: the centre is at top / 2 - 1 and
  // half the length is top / 2 + 1. The beam's extra 0.25 brings it out to their outer faces.
  for (float x : {-half, half}) Shape(*gantry, "Post", box_, metal_, {x, top / 2 - 1, 0}, {0.25f, top + 2, 0.25f});
  Shape(*gantry, "Beam", box_, metal_, {0, top, 0}, {2 * half + 0.25f, 0.25f, 0.25f});
  // Each chain hangs from the beam, started a little aside so that it swings.
  constexpr int kLinks = 4;
  constexpr float kLink = 0.5f;
  for (float x : {-1.4f, 1.4f}) {
    GameObject* chain = gantry->createChild("Chain");
    chain->transform().setLocalPosition({x, top, 0});
    chain->transform().setLocalEulerAngles({x > 0 ? 25.0f : -25.0f, 0, 0});
    // Listed from the bottom up: each link hangs on the next; the top one on the beam.
    for (int i = 0; i < kLinks; ++i) {
      const int fromTop = kLinks - 1 - i;
      GameObject* link = chain->createChild("Link" + std::to_string(i + 1));
      // The first link created is the lowest: its centre is at -1.75 and the fourth's at -0.25.
      // Each hinge anchor, 0.25 above its link's centre, falls where the link above ends, or at
      // the beam for the last.
      link->transform().setLocalPosition({0, -kLink * (static_cast<float>(fromTop) + 0.5f), 0});
      link->addComponent<engine::BoxCollider>()->size = {0.1f, kLink, 0.06f};
      // Damped, so a chain swings for a while after the level starts (or the rider
      // knocks it) and then comes to rest and sleeps.
      auto* body = link->addComponent<engine::Rigidbody>();
      body->mass = 3;
      body->drag = 0.3f;
      body->angularDrag = 1.5f;
      auto* hinge = link->addComponent<engine::HingeJoint>();
      hinge->anchor = {0, kLink / 2, 0};
      hinge->axis = Vec3::right();
      Shape(*link, "Rope", box_, metal_, {}, {0.06f, kLink, 0.06f});
      if (i == 0) Shape(*link, "Plate", box_, flag_, {0, -0.4f, 0}, {0.9f, 0.5f, 0.05f});
    }
    // The hinges were given no body to hang on, so the order of the children is what tells which
    // link belongs to which. This goes on last, once all the links are there.
    chain->addComponent<HingeJointConnection>();
  }
}

void LevelCast::Drone(GameObject& parent, const TrackLayout& layout, float along, size_t k) {
  const float surface = layout.Point(along).y;
  GameObject* go = Place(parent, Numbered("Drone", k), layout, along, 0, kDroneClearance + 1.5f, false);
  // A height of twice the radius makes the capsule a ball.
  auto* cc = go->addComponent<engine::CharacterController>();
  cc->radius = 0.45f;
  cc->height = 0.9f;
  auto* ai = go->addComponent<DroneAI>();
  // Goals over the road and above the rider's reach: the draws add 2..4 across
  // and along and 1..3 up, so the box is shifted back by those.
  const Vec3 c = go->transform().localPosition();
  const float across = TrackLayout::kTrackWidth / 2 + 2, reach = 12;
  // With draws of 2 to 4 added, goals run from c.x - across to c.x + across, that is 2 metres past
  // each edge of the road; z works the same way with 12. Changing the draws means changing these
  // offsets too.
  ai->minPositionX = c.x - across - 2;
  ai->maxPostionX = c.x + across - 4;
  // The draw of 1 to 3 brings the lowest goal to exactly kDroneClearance above the surface and the
  // highest to 4 metres above it.
  ai->minPositionY = surface + kDroneClearance - 1;
  ai->maxPostionY = surface + kDroneClearance + 1;
  ai->minPositionZ = c.z - reach - 2;
  ai->maxPositionZ = c.z + reach - 4;
  ai->Speed = 4;
  ai->AiDelayMin = 1;
  ai->AiDelayMax = 4;
  Shape(*go, "Frame", box_, drone_, {}, {0.7f, 0.14f, 0.7f});
  Shape(*go, "Light", sphere_, light_, {0, -0.1f, 0.3f}, {0.12f, 0.12f, 0.12f});
  for (float x : {-0.4f, 0.4f})
    for (float z : {-0.4f, 0.4f}) {
      GameObject* rotor = go->createChild("Rotor");
      // Each blade has its own pivot, so the spin turns the blade about its middle and leaves the
      // frame still.
      rotor->transform().setLocalPosition({x, 0.1f, z});
      Shape(*rotor, "Blade", box_, metal_, {}, {0.5f, 0.02f, 0.06f});
      auto* spin = Animate(*rotor);
      spin->isRotating = true;
      spin->rotationAngle = {0, 1, 0};
      spin->rotationSpeed = 1440;
    }
}

void LevelCast::Doll(GameObject& parent, const TrackLayout& layout, float along, size_t k) {
  // A yard of walkable ground beside the road, the doll at its far edge.
  const float side = (k % 2 == 0 ? 1.0f : -1.0f);
  const float ground = -layout.Point(along).y;
  const float roadEdge = TrackLayout::kTrackWidth / 2 + 1.5f;
  // The yard is 10 wide and centred 5 beyond the road edge, so it begins at that edge. The doll,
  // at 9, stands one metre inside the far side, lifted 0.03 onto the top of the 0.06 slab.
  GameObject* yard = Place(parent, Numbered("Yard", k), layout, along, side * (roadEdge + 5), ground, false);
  yard->addComponent<engine::BoxCollider>()->size = {10, 0.06f, 14};
  yard->addComponent<engine::NavMeshWalkable>();
  Shape(*yard, "Mud", box_, stage_, {}, {10, 0.06f, 14});
  GameObject* go = Place(parent, Numbered("ScaryDoll", k), layout, along, side * (roadEdge + 9), ground + 0.03f, false);
  auto* agent = go->addComponent<engine::NavMeshAgent>();
  agent->speed = 1.6f;
  agent->stoppingDistance = 0.6f;
  go->layer = engine::kIgnoreRaycastLayer;
  auto* volume = go->addComponent<engine::BoxCollider>();
  volume->isTrigger = true;
  // Moves the trigger 9 back from the doll to the road edge, so it spans 4 metres to either side
  // of it. This works because the doll object is not turned: its x still runs across the road, and
  // the model below is turned to face the road instead.
  volume->center = {-side * 9, 2, 0};
  volume->size = {8, 5, 8};
  auto* scream = go->addComponent<engine::AudioSource>();
  scream->clip = scream_;
  auto* doll = go->addComponent<ScaryDollAI>();
  doll->Agent = agent;
  doll->ScaryScrem = scream;
  GameObject* model = go->createChild("Model");
  model->transform().setLocalEulerAngles({0, side > 0 ? -90.0f : 90.0f, 0});
  GameObject* body = model->createChild("Body");
  Shape(*body, "Dress", cylinder_, doll_, {0, 0.35f, 0}, {0.45f, 0.7f, 0.45f});
  Shape(*body, "Head", sphere_, doll_, {0, 0.95f, 0}, {0.5f, 0.5f, 0.5f});
  for (float x : {-0.1f, 0.1f}) Shape(*body, "Eye", sphere_, eyes_, {x, 1.0f, 0.22f}, {0.09f, 0.09f, 0.05f});
  auto* animator = model->addComponent<engine::Animator>();
  AnimatorMotion sway, waddle;
  // The sway turns the body, not the model, so it cannot overwrite the quarter turn that faces the
  // doll to the road.
  sway.Channels = {Swing(body, Vec3::forward(), 0, 4, 0.4f)};
  waddle.Channels = {Swing(body, Vec3::forward(), 0, 12, 1.6f, 0, 0.05f)};
  animator->States = {{"Scary Idle", "", "", {sway}, 0, ""}, {"Scaary Walk", "", "", {waddle}, 0, ""}};
  doll->AnimObj = animator;
}

void LevelCast::Scare(GameObject& parent, const TrackLayout& layout, float along, size_t k) {
  // A ghost volume across the road with its ghost beside it, and a whisper further on.
  GameObject* ghost = Place(parent, Numbered("Ghost", k), layout, along, 0, 0, false);
  AcrossRoad(*ghost, "Ghoost");
  GameObject* figure = ghost->createChild("Figure");
  // The figure is a child beside the road so that only it bobs; animating the ghost object would
  // move the trigger volume as well.
  figure->transform().setLocalPosition({TrackLayout::kTrackWidth / 2 + 1.5f, 1.8f, 0});
  Shape(*figure, "Sheet", sphere_, ghost_, {}, {1, 2.2f, 0.8f});
  auto* bob = Animate(*figure);
  bob->isFloating = true;
  bob->floatSpeed = 0.01f;
  bob->floatRate = 0.8f;
  GameObject* whisper = Place(parent, Numbered("Whisper", k), layout, along + 18, 0, 0, false);
  AcrossRoad(*whisper, "ScarySFX");
  whisper->addComponent<engine::AudioSource>()->clip = whisper_;
}

void LevelCast::SlowSign(GameObject& parent, const TrackLayout& layout, const SpeedZone& zone, size_t k) {
  // A board on either side where the braking starts, its chevron pulsing.
  for (float side : {-1.0f, 1.0f}) {
    GameObject* sign = Place(parent, Numbered(side < 0 ? "SlowLeft" : "SlowRight", k), layout, zone.From,
                             side * (TrackLayout::kTrackWidth / 2 + 0.8f), 0, false);
    Shape(*sign, "Post", box_, metal_, {0, 0.9f, 0}, {0.1f, 1.8f, 0.1f});
    GameObject* board = sign->createChild("Board");
    board->transform().setLocalPosition({0, 2.1f, 0});
    Shape(*board, "Face", box_, flag_, {}, {1.1f, 0.8f, 0.06f});
    // The sign's forward runs along the road, so the chevron sits on the -z face, the one an
    // oncoming rider sees.
    Shape(*board, "Chevron", box_, light_, {0, 0, -0.05f}, {0.5f, 0.5f, 0.04f})->transform().setLocalEulerAngles({0, 0, 45});
    // Only the board pulses; the post is a sibling and keeps its size.
    Pulse(*board, 1.2f, 8, 0.4f);
  }
}

// Returns the object that holds the scares and dolls, for the caller to show with the rain, or
// null when the layout has neither. It is a child of the cast, so the level owns it and the caller
// must not delete it.
GameObject* LevelCast::Build(GameObject& parent, const TrackLayout& layout) {
  GameObject* cast = parent.createChild("Cast");
  // From this height on, the figures by the road get decks at road level instead of standing on
  // the ground. Crane and Prop repeat the same test, so a change here must be made there too.
  const bool floating = layout.Height >= TrackLayout::kGapClearance;
  FlagWaver(*cast, layout, floating);
  for (size_t k = 0; k < layout.Marshals.size(); ++k) Marshal(*cast, layout, layout.Marshals[k], k, floating);
  for (size_t k = 0; k < layout.Cranes.size(); ++k) Crane(*cast, layout, layout.Cranes[k], k);
  for (size_t k = 0; k < layout.Props.size(); ++k) Prop(*cast, layout, layout.Props[k], k);
  for (size_t k = 0; k < layout.Banners.size(); ++k) Banner(*cast, layout, layout.Banners[k], k);
  for (size_t k = 0; k < layout.Drones.size(); ++k) Drone(*cast, layout, layout.Drones[k], k);
  for (size_t k = 0; k < layout.Slow.size(); ++k) SlowSign(*cast, layout, layout.Slow[k], k);
  if (layout.Scares.empty() && layout.Dolls.empty()) return nullptr;
  GameObject* rain = cast->createChild("Rain");
  // Switched off before anything is put under it, so the ghosts, dolls and walkable yards do not
  // come to life with the rest of the level.
  rain->setActive(false);
  for (size_t k = 0; k < layout.Scares.size(); ++k) Scare(*rain, layout, layout.Scares[k], k);
  // Without dolls nothing walks, so the rain object goes back with no navigation surface to bake.
  if (layout.Dolls.empty()) return rain;
  for (size_t k = 0; k < layout.Dolls.size(); ++k) Doll(*rain, layout, layout.Dolls[k], k);
  // Coarse cells: the yards are plain flat ground, and the bake runs as the rain shows.
  auto* surface = rain->addComponent<engine::NavMeshSurface>();
  surface->agentRadius = 0.3f;
  surface->cellSize = 0.35f;
  return rain;
}
