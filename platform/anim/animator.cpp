/*
 * Plays named states that swing bones about their rest pose, then bends limbs towards
 * inverse-kinematics goals. Each frame step makes the attached behaviours if needed, enters the
 * default state, advances time, moves on to a following state, poses the bones, calls the IK
 * handlers and last solves the limbs. That order matters: the solver starts from the posed bones
 * and reads goals the handlers have just set. Goals, weights and integer parameters persist
 * between frames until they are set again.
 */
#include "platform/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace engine {

// After the frame steps of ordinary components: they may set states and parameters first.
MS_REGISTER(Animator, 1000);

// The variable exists only for its initialiser, which registers the names before main; the numbers
// must match the enum's.
static const bool kGoalNames [[maybe_unused]] = registerEnum<AvatarIKGoal>(
    "AvatarIKGoal", {{"LeftFoot", 0}, {"RightFoot", 1}, {"LeftHand", 2}, {"RightHand", 3}});

namespace {

// Registrations run from static initialisers in other source files, in no fixed order, so the map
// is built on first use.
std::map<std::string, BehaviourFactory>& factories() {
  static std::map<std::string, BehaviourFactory> f;
  return f;
}

// The shortest turn that takes direction `from` onto `to`.
Quat fromTo(const Vec3& from, const Vec3& to) {
  const Vec3 a = from.normalized(), b = to.normalized();
  const float d = clampf(dot(a, b), -1, 1);
  Vec3 axis = cross(a, b);
  // No usable axis means the directions are parallel or opposite. For opposite ones any
  // perpendicular axis gives the half turn; crossing with x is avoided when the direction lies
  // almost along x.
  if (axis.sqrLength() < 1e-12f) {
    if (d > 0) return Quat::identity();
    axis = std::fabs(a.x) < 0.9f ? cross(a, Vec3::right()) : cross(a, Vec3::up());
  }
  return Quat::angleAxis(std::acos(d) * kRad2Deg, axis.normalized());
}

}  // namespace

// Returns true only so that the macro can run it as the initialiser of a static. Registering a
// name again replaces its factory.
bool registerStateBehaviour(const std::string& name, BehaviourFactory make) {
  factories()[name] = std::move(make);
  return true;
}

std::unique_ptr<StateMachineBehaviour> makeStateBehaviour(const std::string& name) {
  auto it = factories().find(name);
  return it == factories().end() ? nullptr : it->second();
}

void Animator::attach() {
  if (attachedDone_) return;
  // Set before the work, so slots added to Behaviours after the first play or frame step are not
  // made.
  attachedDone_ = true;
  for (const AnimatorBehaviourSlot& slot : Behaviours) {
    auto b = makeStateBehaviour(slot.Type);
    if (!b) {
      Log::warning("animator on " + gameObject()->name + ": no state behaviour \"" + slot.Type + "\"");
      continue;
    }
    attached_.push_back({slot.State, slot.Machine, std::move(b)});
  }
}

const AnimatorState* Animator::find(const std::string& state) const {
  for (const AnimatorState& s : States)
    if (s.Name == state) return &s;
  return nullptr;
}

bool Animator::hasState(const std::string& state) const { return find(state) != nullptr; }

int Animator::getInteger(const std::string& name) const {
  auto it = ints_.find(name);
  return it == ints_.end() ? 0 : it->second;
}

int Animator::currentVariant() const { return variantOf(find(current_)); }

int Animator::variantOf(const AnimatorState* s) const {
  if (!s || s->Parameter.empty() || s->Variants.empty()) return 0;
  // A parameter never set reads as 0. With two variants, 7 gives index 1 and -3 gives index 0.
  return std::clamp(getInteger(s->Parameter), 0, static_cast<int>(s->Variants.size()) - 1);
}

// Hooks run in a fixed order: exits for the old state, machine entry if the machine changed, then
// entries for the new one. An unknown name changes nothing. Playing the current state again exits
// and re-enters it with its time back at 0.
void Animator::play(const std::string& state) {
  const AnimatorState* next = find(state);
  if (!next) {
    Log::warning("animator on " + gameObject()->name + ": no state \"" + state + "\"");
    return;
  }
  attach();
  // Keeps the first frame step from playing DefaultState over a state chosen before it.
  entered_ = true;
  const AnimatorState* before = find(current_);
  const std::string oldMachine = before ? before->Machine : "";
  // Behaviours may play another state from their hooks: walk copies of the names.
  const std::string left = current_;
  if (before)
    for (size_t i = 0; i < attached_.size(); ++i) {
      Attached& a = attached_[i];
      if (a.state == left || (!a.machine.empty() && a.machine == oldMachine)) a.behaviour->onStateExit(*this, left);
    }
  current_ = next->Name;
  time_ = 0;
  const std::string entered = current_, machine = next->Machine;
  // A move between two states of one machine skips this; those states' own exits and entries are
  // still told.
  if (!machine.empty() && machine != oldMachine)
    for (size_t i = 0; i < attached_.size(); ++i)
      if (attached_[i].machine == machine && attached_[i].state.empty())
        attached_[i].behaviour->onStateMachineEnter(*this, machine);
  for (size_t i = 0; i < attached_.size(); ++i) {
    Attached& a = attached_[i];
    if (a.state == entered || (!a.machine.empty() && a.machine == machine)) a.behaviour->onStateEnter(*this, entered);
  }
}

// The rest pose is recorded the first time a bone is posed, and later poses start from it, so
// turns never add up from frame to frame. The reference is good only until the next call, which
// may grow the vector.
const Animator::Rest& Animator::restOf(GameObject& bone) {
  for (const Rest& r : rest_)
    if (r.bone.get() == &bone) return r;
  rest_.push_back({Handle<GameObject>(&bone), bone.transform().localPosition(), bone.transform().localRotation()});
  return rest_.back();
}

void Animator::pose(const AnimatorState* s) {
  if (!s || s->Variants.empty()) return;
  const AnimatorMotion& motion = s->Variants[static_cast<size_t>(variantOf(s))];
  for (const AnimatorChannel& c : motion.Channels) {
    GameObject* bone = c.Bone.get();
    if (!bone) continue;
    const Rest& rest = restOf(*bone);
    const float wave = std::sin(2 * kPi * (c.Rate * time_ + c.Phase));
    Transform& t = bone->transform();
    // With Bias 90, Degrees 40 and Phase 0.25, the wave is 1 at time 0 and the bone stands 130
    // degrees from rest.
    t.setLocalRotation(rest.rotation * Quat::angleAxis(c.Bias + c.Degrees * wave, c.Axis.normalized()));
    t.setLocalPosition(rest.position + rest.rotation * Vec3::up() * (c.Lift * wave));
  }
}

void Animator::setIKPositionWeight(AvatarIKGoal goal, float weight) { goals_[index(goal)].positionWeight = clamp01(weight); }
void Animator::setIKRotationWeight(AvatarIKGoal goal, float weight) { goals_[index(goal)].rotationWeight = clamp01(weight); }
void Animator::setIKPosition(AvatarIKGoal goal, const Vec3& position) { goals_[index(goal)].position = position; }
void Animator::setIKRotation(AvatarIKGoal goal, const Quat& rotation) { goals_[index(goal)].rotation = rotation; }

void Animator::solve(const AnimatorLimb& limb) {
  GameObject *upper = limb.Upper.get(), *lower = limb.Lower.get(), *end = limb.End.get();
  const Goal& goal = goals_[index(limb.Goal)];
  if (!upper || !lower || !end) return;
  if (goal.positionWeight > 0) {
    Transform &u = upper->transform(), &l = lower->transform(), &e = end->transform();
    const Vec3 root = u.position();
    // A part weight aims at a point between where the pose left the end and the goal.
    const Vec3 target = lerp(e.position(), goal.position, goal.positionWeight);
    const float a = distance(root, l.position()), b = distance(l.position(), e.position());
    if (a > 1e-5f && b > 1e-5f) {
      // Keeps the three lengths a real triangle. With bones of 0.3 and 0.3, reach stays within
      // 0.0001 to 0.5999, so a goal too far away leaves the limb almost straight.
      const float reach = clampf(distance(root, target), std::fabs(a - b) + 1e-4f, a + b - 1e-4f);
      // Bend the elbow to the angle that makes the limb as long as the reach
      // (law of cosines), in the plane the limb already bends in.
      const Vec3 toElbow = l.position() - root;
      Vec3 bendAxis = cross(toElbow, e.position() - l.position());
      // A straight limb has no bending plane, so the upper bone's own right axis stands in.
      if (bendAxis.sqrLength() < 1e-10f) bendAxis = u.rotation() * Vec3::right();
      bendAxis = bendAxis.normalized();
      // For bones of 0.3 and a reach of 0.3 the cosine is 0.09 / 0.18 = 0.5, an elbow angle of 60
      // degrees; a straight limb (180) is then bent by 120.
      const float wantElbow = std::acos(clampf((a * a + b * b - reach * reach) / (2 * a * b), -1, 1));
      const float nowElbow =
          std::acos(clampf(dot(-toElbow.normalized(), (e.position() - l.position()).normalized()), -1, 1));
      const Quat bend = Quat::angleAxis((nowElbow - wantElbow) * kRad2Deg, bendAxis);
      l.setRotation(bend * l.rotation());
      // Then swing the whole limb so its end points at the target.
      const Quat swing = fromTo(e.position() - root, target - root);
      u.setRotation(swing * u.rotation());
    }
  }
  if (goal.rotationWeight > 0) {
    Transform& e = end->transform();
    // Done after the position step, because turning the upper bones carries the end round with
    // them.
    e.setRotation(Quat::slerp(e.rotation(), goal.rotation, goal.rotationWeight));
  }
}

void Animator::update() {
  attach();
  if (!entered_ && !DefaultState.empty()) play(DefaultState);
  time_ += static_cast<float>(engine().time().deltaTime) * speed;
  const AnimatorState* s = find(current_);
  // The overshoot is dropped: play() restarts the time at 0.
  if (s && s->Length > 0 && time_ >= s->Length && !s->Next.empty()) {
    play(s->Next);
    // Looked up again by name, because a hook may have played yet another state.
    s = find(current_);
  }
  pose(s);
  const GameObject& go = *gameObject();
  // The cached version starts at the largest value, so the first frame step scans the components.
  if (handlersVersion_ != go.componentsVersion()) {
    handlersVersion_ = go.componentsVersion();
    handlers_.clear();
    for (auto& c : go.components())
      if (auto* h = dynamic_cast<AnimatorIKHandler*>(c.get())) handlers_.push_back({Handle<Component>(c.get()), h});
  }
  // Components a handler adds or removes change the list from the next frame on.
  for (const IKHandler& h : handlers_)
    if (Component* c = h.component.get(); c && c->enabled()) h.handler->onAnimatorIK(0);
  for (const AnimatorLimb& limb : Limbs) solve(limb);
}

}  // namespace engine
