#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"

namespace engine {

enum class AvatarIKGoal { LeftFoot = 0, RightFoot = 1, LeftHand = 2, RightHand = 3 };

class Animator;

// Code attached to a state (or to a whole state machine) of an animator, told when
// the animator enters and leaves it. Made by name from the animator's scene data.
class StateMachineBehaviour {
 public:
  virtual ~StateMachineBehaviour() = default;
  virtual void onStateEnter(Animator& /*animator*/, const std::string& /*state*/) {}
  virtual void onStateExit(Animator& /*animator*/, const std::string& /*state*/) {}
  virtual void onStateMachineEnter(Animator& /*animator*/, const std::string& /*machine*/) {}
};

using BehaviourFactory = std::function<std::unique_ptr<StateMachineBehaviour>()>;
bool registerStateBehaviour(const std::string& name, BehaviourFactory make);
std::unique_ptr<StateMachineBehaviour> makeStateBehaviour(const std::string& name);

#define MS_REGISTER_BEHAVIOUR(T)                                 \
  static const bool ms_behaviour_##T [[maybe_unused]] =         \
      ::engine::registerStateBehaviour(#T, [] { return std::make_unique<T>(); })

// Components on the animator's object that hear its inverse-kinematics pass, where
// they set the goals and weights the pass then solves for.
class AnimatorIKHandler {
 public:
  virtual ~AnimatorIKHandler() = default;
  virtual void onAnimatorIK(int layer) = 0;
};

// One moving part of a motion: the bone turns Bias degrees about Axis from its rest
// pose and swings Degrees either side of that, and bobs Lift metres along its own
// up, Rate times a second.
struct AnimatorChannel {
  Handle<GameObject> Bone;
  Vec3 Axis = Vec3::right();
  float Bias = 0;
  float Degrees = 0;
  float Lift = 0;
  float Rate = 1;
  float Phase = 0;  // of a cycle, 0..1

  static void reflect(TypeBuilder<AnimatorChannel>& r) {
    r.field("Bone", &AnimatorChannel::Bone)
        .field("Axis", &AnimatorChannel::Axis)
        .field("Bias", &AnimatorChannel::Bias)
        .field("Degrees", &AnimatorChannel::Degrees)
        .field("Lift", &AnimatorChannel::Lift)
        .field("Rate", &AnimatorChannel::Rate)
        .field("Phase", &AnimatorChannel::Phase);
  }
};

struct AnimatorMotion {
  std::vector<AnimatorChannel> Channels;
  static void reflect(TypeBuilder<AnimatorMotion>& r) { r.field("Channels", &AnimatorMotion::Channels); }
};

// A named state in an optional state machine. With a Parameter, the integer of that
// name picks which of the Variants plays (clamped to the list), so a behaviour that
// draws the integer at random picks a random animation. With a Length, the state
// plays Next (itself again, if so named) after that many seconds.
struct AnimatorState {
  std::string Name;
  std::string Machine;
  std::string Parameter;
  std::vector<AnimatorMotion> Variants;
  float Length = 0;
  std::string Next;

  static void reflect(TypeBuilder<AnimatorState>& r) {
    r.field("Name", &AnimatorState::Name)
        .field("Machine", &AnimatorState::Machine)
        .field("Parameter", &AnimatorState::Parameter)
        .field("Variants", &AnimatorState::Variants)
        .field("Length", &AnimatorState::Length)
        .field("Next", &AnimatorState::Next);
  }
};

// A behaviour by type name on a state, or on every state of a machine (Machine set).
struct AnimatorBehaviourSlot {
  std::string State;
  std::string Machine;
  std::string Type;

  static void reflect(TypeBuilder<AnimatorBehaviourSlot>& r) {
    r.field("State", &AnimatorBehaviourSlot::State)
        .field("Machine", &AnimatorBehaviourSlot::Machine)
        .field("Type", &AnimatorBehaviourSlot::Type);
  }
};

// A two-bone limb that the IK pass bends so that End reaches its goal.
struct AnimatorLimb {
  AvatarIKGoal Goal = AvatarIKGoal::RightHand;
  Handle<GameObject> Upper;
  Handle<GameObject> Lower;
  Handle<GameObject> End;

  static void reflect(TypeBuilder<AnimatorLimb>& r) {
    r.field("Goal", &AnimatorLimb::Goal)
        .field("Upper", &AnimatorLimb::Upper)
        .field("Lower", &AnimatorLimb::Lower)
        .field("End", &AnimatorLimb::End);
  }
};

// Plays one state at a time, enters DefaultState when it first runs, keeps integer
// parameters, tells the states' behaviours, then runs the IK pass: handlers on its
// object set goals and weights, and each limb with a goal weight above zero is bent
// towards it (position) and its end turned to it (rotation), by those weights.
// Runs after the other components' frame steps, so the pose it leaves is the last word.
class Animator : public Component {
 public:
  std::string DefaultState;
  std::vector<AnimatorState> States;
  std::vector<AnimatorBehaviourSlot> Behaviours;
  std::vector<AnimatorLimb> Limbs;
  float speed = 1;

  void play(const std::string& state);
  const std::string& currentState() const { return current_; }
  float stateTime() const { return time_; }
  bool hasState(const std::string& state) const;
  // Index of the variant playing now; 0 for a state without a Parameter.
  int currentVariant() const;

  void setInteger(const std::string& name, int value) { ints_[name] = value; }
  int getInteger(const std::string& name) const;

  void setIKPositionWeight(AvatarIKGoal goal, float weight);
  void setIKRotationWeight(AvatarIKGoal goal, float weight);
  void setIKPosition(AvatarIKGoal goal, const Vec3& position);
  void setIKRotation(AvatarIKGoal goal, const Quat& rotation);
  float getIKPositionWeight(AvatarIKGoal goal) const { return goals_[index(goal)].positionWeight; }
  float getIKRotationWeight(AvatarIKGoal goal) const { return goals_[index(goal)].rotationWeight; }
  Vec3 getIKPosition(AvatarIKGoal goal) const { return goals_[index(goal)].position; }
  Quat getIKRotation(AvatarIKGoal goal) const { return goals_[index(goal)].rotation; }

  void update() override;

  static void reflect(TypeBuilder<Animator>& r) {
    r.field("DefaultState", &Animator::DefaultState)
        .field("States", &Animator::States)
        .field("Behaviours", &Animator::Behaviours)
        .field("Limbs", &Animator::Limbs)
        .field("speed", &Animator::speed)
        .op("Play", &Animator::play);
  }

 private:
  struct Goal {
    float positionWeight = 0, rotationWeight = 0;
    Vec3 position;
    Quat rotation;
  };
  struct Attached {
    std::string state, machine;
    std::unique_ptr<StateMachineBehaviour> behaviour;
  };
  struct Rest {
    Handle<GameObject> bone;
    Vec3 position;
    Quat rotation;
  };
  static size_t index(AvatarIKGoal g) { return static_cast<size_t>(g) & 3; }
  const AnimatorState* find(const std::string& state) const;
  int variantOf(const AnimatorState* s) const;
  void pose(const AnimatorState* s);
  void solve(const AnimatorLimb& limb);
  const Rest& restOf(GameObject& bone);
  // Makes the behaviours once, on the first play or frame step.
  void attach();

  std::string current_;
  float time_ = 0;
  bool entered_ = false;
  bool attachedDone_ = false;
  std::map<std::string, int> ints_;
  Goal goals_[4];
  std::vector<Attached> attached_;
  std::vector<Rest> rest_;
  // The IK handlers on the object, found again only when its components change.
  struct IKHandler {
    Handle<Component> component;
    AnimatorIKHandler* handler;
  };
  std::vector<IKHandler> handlers_;
  uint64_t handlersVersion_ = UINT64_MAX;
};

}  // namespace engine
