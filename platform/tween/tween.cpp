/*
 * Creates tweens and moves them forward once a frame. Each creating call stores a State in tweens_
 * and returns a TweenRef holding just the manager and an id, so every setter looks the state up
 * again and does nothing once the tween is dead. lateFrame passes the scaled frame time to
 * advance, which waits out the delay, captures the start value, then eases and writes the current
 * one. Ending a tween only sets its dead flag; the state itself is freed at the end of lateFrame.
 * The Tween functions forward to the current engine's manager.
 */
#include "platform/tween/tween.h"

#include <algorithm>
#include <utility>

#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace engine {

namespace {

// Frame times summed over many frames fall a hair short of a whole duration.
constexpr double kTimeEpsilon = 1e-9;

enum class Kind { Scale, Punch, LocalMove, Move, Value };

// Returns the ends untouched because the sum can round away from them: from 16777216 to 0.1 at e =
// 1, the float formula gives 0.
Vec3 lerpExact(const Vec3& from, const Vec3& to, float e) {
  if (e == 0) return from;
  if (e == 1) return to;
  return from + (to - from) * e;
}

float lerpExact(float from, float to, float e) {
  if (e == 0) return from;
  if (e == 1) return to;
  return from + (to - from) * e;
}

}  // namespace

// The transform kinds use go, fromV and toV; Value uses get, set, fromF and toF.
struct TweenManager::State {
  TweenId id = 0;
  Kind kind = Kind::Scale;
  Handle<const Object> target;
  GameObject* go = nullptr;  // the target, for transform tweens; used only while alive
  Handle<const Object> link;
  bool linked = false;

  // For Punch, toV is the offset to swing by, not a final scale.
  Vec3 fromV, toV;
  float fromF = 0, toF = 0;
  Getter get;
  Setter set;
  int vibrato = 10;
  float elasticity = 1;

  double duration = 0;
  double delay = 0;
  Ease ease = Ease::OutQuad;
  EaseParams params = defaultEaseParams(Ease::OutQuad);
  // Either -1 for endless or at least 1; setLoops keeps it so.
  int loops = 1;
  LoopType loopType = LoopType::Restart;
  std::function<void()> startFn, stepFn, completeFn;

  bool started = false;
  // Marks the state for removal; find, lateFrame and the queries skip it from then on.
  bool dead = false;
  int64_t createdFrame = 0;  // a tween first advances in the frame after it was made
  double delayElapsed = 0;
  double loopTime = 0;
  int completedLoops = 0;

  bool targetAlive() const { return target.get() && (!linked || link.get()); }

  // Progress through the current loop, before easing; yoyo loops run backwards.
  float progress(double loopPos) const {
    // A zero duration counts as finished, so the tween lands on its end value without dividing by
    // zero.
    double u = duration > 0 ? std::clamp(loopPos / duration, 0.0, 1.0) : 1.0;
    // Odd loops run backwards: a quarter into the second loop, u is 0.75. The ease is applied
    // after this flip.
    if (loopType == LoopType::Yoyo && completedLoops % 2 == 1) u = 1 - u;
    return static_cast<float>(u);
  }

  // Runs once, when the delay is over, so changes made to the target while waiting become part of
  // the start value.
  void capture() {
    switch (kind) {
      case Kind::Scale:
      case Kind::Punch:
        fromV = go->transform().localScale();
        break;
      case Kind::LocalMove:
        fromV = go->transform().localPosition();
        break;
      case Kind::Move:
        fromV = go->transform().position();
        break;
      case Kind::Value:
        fromF = get();
        break;
    }
  }

  // Computes from the captured start rather than the current value, so rounding does not build up
  // over frames.
  void apply(float u) {
    const float e = evaluateEase(ease, u, params);
    switch (kind) {
      case Kind::Scale:
        go->transform().setLocalScale(lerpExact(fromV, toV, e));
        break;
      case Kind::Punch:
        // The eased progress drives the oscillation, which is zero at both ends, so the scale
        // returns to fromV.
        go->transform().setLocalScale(fromV + toV * punchOffset(e, vibrato, elasticity));
        break;
      case Kind::LocalMove:
        go->transform().setLocalPosition(lerpExact(fromV, toV, e));
        break;
      case Kind::Move:
        go->transform().setPosition(lerpExact(fromV, toV, e));
        break;
      case Kind::Value:
        set(lerpExact(fromF, toF, e));
        break;
    }
  }
};

// ---------------------------------------------------------------- TweenRef

TweenRef& TweenRef::setDelay(float seconds) {
  if (auto* s = manager_ ? manager_->find(id_) : nullptr) s->delay = std::max(0.0f, seconds);
  return *this;
}

// Also replaces any amplitude and period set earlier with the curve's defaults.
TweenRef& TweenRef::setEase(Ease ease) {
  return setEase(ease, defaultEaseParams(ease).amplitude, defaultEaseParams(ease).period);
}

TweenRef& TweenRef::setEase(Ease ease, float amplitude, float period) {
  if (auto* s = manager_ ? manager_->find(id_) : nullptr) {
    s->ease = ease;
    s->params = {amplitude, period};
  }
  return *this;
}

TweenRef& TweenRef::setLoops(int loops, LoopType type) {
  if (auto* s = manager_ ? manager_->find(id_) : nullptr) {
    // Any negative count means endless, and 0 plays once.
    s->loops = loops < 0 ? -1 : std::max(1, loops);
    s->loopType = type;
  }
  return *this;
}

TweenRef& TweenRef::onStart(std::function<void()> fn) {
  if (auto* s = manager_ ? manager_->find(id_) : nullptr) s->startFn = std::move(fn);
  return *this;
}

TweenRef& TweenRef::onStepComplete(std::function<void()> fn) {
  if (auto* s = manager_ ? manager_->find(id_) : nullptr) s->stepFn = std::move(fn);
  return *this;
}

TweenRef& TweenRef::onComplete(std::function<void()> fn) {
  if (auto* s = manager_ ? manager_->find(id_) : nullptr) s->completeFn = std::move(fn);
  return *this;
}

TweenRef& TweenRef::setLink(const Object* object) {
  if (auto* s = manager_ ? manager_->find(id_) : nullptr) {
    s->link = Handle<const Object>(object);
    // Kept beside the handle to tell a tween that never had a link from one whose link was
    // destroyed.
    s->linked = true;
  }
  return *this;
}

// ---------------------------------------------------------------- TweenManager

TweenManager::TweenManager(Engine& e) : Service(e) {}
TweenManager::~TweenManager() = default;

// Ids rise from 1, leaving 0 free for an empty TweenRef. The frame stamp holds the tween back
// until the next frame.
TweenRef TweenManager::add(std::unique_ptr<State> s) {
  s->id = nextId_++;
  s->createdFrame = engine().time().frameCount;
  TweenId id = s->id;
  tweens_.push_back(std::move(s));
  return TweenRef(this, id);
}

TweenManager::State* TweenManager::find(TweenId id) const {
  if (id == 0) return nullptr;
  // Searches from the newest, since setters are usually chained right after creation.
  for (auto it = tweens_.rbegin(); it != tweens_.rend(); ++it)
    if ((*it)->id == id) return (*it)->dead ? nullptr : it->get();
  return nullptr;
}

TweenRef TweenManager::scale(GameObject* go, const Vec3& to, float duration) {
  // The empty ref returned here has id 0, so chained setters do nothing.
  if (!go || !go->alive()) return {};
  auto s = std::make_unique<State>();
  s->kind = Kind::Scale;
  s->target = Handle<const Object>(go);
  s->go = go;
  s->toV = to;
  s->duration = std::max(0.0f, duration);
  return add(std::move(s));
}

TweenRef TweenManager::punchScale(GameObject* go, const Vec3& punch, float duration, int vibrato, float elasticity) {
  // Borrows the checks and setup of scale. Changing the kind afterwards works because nothing is
  // captured or applied before a later frame.
  TweenRef r = scale(go, punch, duration);
  if (State* s = find(r.id())) {
    s->kind = Kind::Punch;
    s->vibrato = vibrato;
    s->elasticity = elasticity;
    // The oscillation carries its own decay.
    s->ease = Ease::Linear;
  }
  return r;
}

TweenRef TweenManager::moveLocal(GameObject* go, const Vec3& to, float duration) {
  TweenRef r = scale(go, to, duration);
  if (State* s = find(r.id())) s->kind = Kind::LocalMove;
  return r;
}

TweenRef TweenManager::move(GameObject* go, const Vec3& to, float duration) {
  TweenRef r = scale(go, to, duration);
  if (State* s = find(r.id())) s->kind = Kind::Move;
  return r;
}

TweenRef TweenManager::value(const Object* target, Getter get, Setter set, float to, float duration) {
  if (!target || !target->alive() || !get || !set) return {};
  auto s = std::make_unique<State>();
  s->kind = Kind::Value;
  s->target = Handle<const Object>(target);
  s->get = std::move(get);
  s->set = std::move(set);
  s->toF = to;
  s->duration = std::max(0.0f, duration);
  return add(std::move(s));
}

TweenRef TweenManager::alpha(const Component* owner, Color& color, float to, float duration) {
  // The accessors keep this address, so the colour must stay in place for as long as the owner
  // lives.
  Color* c = &color;
  return value(owner, [c] { return c->a; }, [c](float a) { c->a = a; }, to, duration);
}

int TweenManager::kill(const Object* target) {
  if (!target) return 0;
  int n = 0;
  for (auto& s : tweens_)
    if (!s->dead && s->target.get() == target) {
      // Only marked, because a callback may call this while lateFrame is still walking the list.
      s->dead = true;
      ++n;
    }
  return n;
}

bool TweenManager::killId(TweenId id) {
  State* s = find(id);
  if (!s) return false;
  s->dead = true;
  return true;
}

bool TweenManager::isTweening(const Object* target) const {
  if (!target) return false;
  // Also true while the delay is still running.
  return std::any_of(tweens_.begin(), tweens_.end(),
                     [&](const auto& s) { return !s->dead && s->targetAlive() && s->target.get() == target; });
}

bool TweenManager::isActive(TweenId id) const {
  const State* s = find(id);
  return s && s->targetAlive();
}

// Checks the targets too, as a destroyed one sets the dead flag only at the tween's next advance.
size_t TweenManager::activeCount() const {
  return static_cast<size_t>(
      std::count_if(tweens_.begin(), tweens_.end(), [](const auto& s) { return !s->dead && s->targetAlive(); }));
}

void TweenManager::lateFrame(double scaledDt, double) {
  // Callbacks may add tweens meanwhile; they were made this frame, so they wait.
  const int64_t frame = engine().time().frameCount;
  // Uses an index because a callback that adds a tween may reallocate the vector; the State itself
  // stays put behind its unique_ptr.
  for (size_t i = 0; i < tweens_.size(); ++i) {
    State& s = *tweens_[i];
    if (!s.dead && s.createdFrame < frame) advance(s, scaledDt);
  }
  std::erase_if(tweens_, [](const auto& s) { return s->dead; });
}

void TweenManager::advance(State& s, double dt) {
  // Every callback may kill this tween or destroy its target: look again after each.
  auto gone = [&s] {
    if (!s.dead && !s.targetAlive()) s.dead = true;
    return s.dead;
  };
  if (gone()) return;

  if (!s.started) {
    s.delayElapsed += dt;
    if (s.delayElapsed + kTimeEpsilon < s.delay) return;
    s.started = true;
    // Time past the delay counts towards the first loop: 0.52 s elapsed on a 0.5 s delay starts it
    // at 0.02.
    s.loopTime = std::max(0.0, s.delayElapsed - s.delay);
    // Captured before onStart, so a value that callback writes to the target does not move the
    // start.
    s.capture();
    if (s.startFn) {
      s.startFn();
      if (gone()) return;
    }
  } else {
    s.loopTime += dt;
  }

  // One long frame can end several loops: 0.5 s with a duration of 0.2 ends two and leaves 0.1.
  // Each lands on its end value before its callback.
  while (s.loopTime + kTimeEpsilon >= s.duration) {
    s.apply(s.progress(s.duration));
    if (s.stepFn) {
      s.stepFn();
      if (gone()) return;
    }
    // Counted after apply, since progress reads the parity of the loop that is ending.
    ++s.completedLoops;
    if (s.loops != -1 && s.completedLoops >= s.loops) {
      // Set before the callback, which therefore sees this tween as ended and can start another on
      // the same target.
      s.dead = true;
      if (s.completeFn) s.completeFn();
      return;
    }
    if (s.duration <= 0) {
      // An empty loop: one per frame, or endless loops would never let go.
      s.loopTime = 0;
      return;
    }
    // The epsilon can end a loop slightly early, which would leave a negative remainder.
    s.loopTime = std::max(0.0, s.loopTime - s.duration);
  }
  s.apply(s.progress(s.loopTime));
}

// ---------------------------------------------------------------- Tween

namespace {
TweenManager& manager() { return Engine::current().service<TweenManager>(); }
}  // namespace

TweenRef Tween::scale(GameObject* go, const Vec3& to, float duration) { return manager().scale(go, to, duration); }
// Uses the one number for all three axes.
TweenRef Tween::scale(GameObject* go, float to, float duration) {
  return manager().scale(go, Vec3(to, to, to), duration);
}
TweenRef Tween::punchScale(GameObject* go, const Vec3& punch, float duration, int vibrato, float elasticity) {
  return manager().punchScale(go, punch, duration, vibrato, elasticity);
}
TweenRef Tween::moveLocal(GameObject* go, const Vec3& to, float duration) {
  return manager().moveLocal(go, to, duration);
}
TweenRef Tween::move(GameObject* go, const Vec3& to, float duration) { return manager().move(go, to, duration); }
TweenRef Tween::value(const Object* target, TweenManager::Getter get, TweenManager::Setter set, float to,
                      float duration) {
  return manager().value(target, std::move(get), std::move(set), to, duration);
}
TweenRef Tween::alpha(const Component* owner, Color& color, float to, float duration) {
  return manager().alpha(owner, color, to, duration);
}
int Tween::kill(const Object* target) { return manager().kill(target); }
bool Tween::killId(TweenId id) { return manager().killId(id); }
bool Tween::isTweening(const Object* target) { return manager().isTweening(target); }
bool Tween::isActive(TweenId id) { return manager().isActive(id); }

}  // namespace engine
