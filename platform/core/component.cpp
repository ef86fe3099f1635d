/*
 * Connects a component to the engine through its owner: enabling, type lookup and timed calls.
 * Starting a timed call needs a live component on an active object with an engine; stopping or
 * querying needs only the engine.
 */
#include "platform/core/component.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"

namespace engine {

// Runs when a subclass does not override the hook, and the flag then takes the component off the
// engine's pass list. An override must not call this base version, or it stops being updated.
void Component::update() { noUpdate_ = true; }
void Component::fixedUpdate() { noFixedUpdate_ = true; }

Transform& Component::transform() const { return owner_->transform(); }

Engine& Component::engine() const {
  return owner_ && owner_->engine() ? *owner_->engine() : Engine::current();
}

// Without an engine only the flag changes; activation reads it later.
void Component::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  if (owner_ && owner_->engine()) owner_->engine()->componentEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroyed_ && owner_ && owner_->activeInHierarchy();
}

const TypeInfo* Component::typeInfo() const {
  if (!typeLooked_) {
    // The result is cached even when null, so a type registered after the first lookup is not
    // noticed.
    typeInfo_ = Registry::global().find(std::type_index(typeid(*this)));
    typeLooked_ = true;
  }
  return typeInfo_;
}

int Component::executionOrder() const {
  const TypeInfo* t = typeInfo();
  return t ? t->order : 0;
}

bool Component::startSequence(Sequence sequence) {
  if (destroyed_ || !owner_ || !owner_->activeInHierarchy() || !owner_->engine()) {
    Log::warning("a timed sequence cannot start on an inactive object" +
                 (owner_ ? " (" + owner_->path() + ")" : std::string()));
    return false;
  }
  owner_->engine()->scheduler().start(*this, std::move(sequence));
  return true;
}

void Component::stopAllSequences() {
  if (owner_ && owner_->engine()) owner_->engine()->scheduler().stopSequences(*this);
}

void Component::invoke(const std::string& name, double delay, std::function<void()> fn) {
  if (destroyed_ || !owner_ || !owner_->activeInHierarchy() || !owner_->engine()) return;
  // The rate of -1 stands where invokeRepeating passes its interval.
  owner_->engine()->scheduler().invoke(*this, name, delay, -1, std::move(fn));
}

void Component::invokeRepeating(const std::string& name, double delay, double rate, std::function<void()> fn) {
  if (destroyed_ || !owner_ || !owner_->activeInHierarchy() || !owner_->engine()) return;
  owner_->engine()->scheduler().invoke(*this, name, delay, rate, std::move(fn));
}

void Component::cancelInvoke() {
  if (owner_ && owner_->engine()) owner_->engine()->scheduler().cancelInvokes(*this);
}

void Component::cancelInvoke(const std::string& name) {
  if (owner_ && owner_->engine()) owner_->engine()->scheduler().cancelInvokes(*this, &name);
}

bool Component::isInvoking(const std::string& name) const {
  return owner_ && owner_->engine() && owner_->engine()->scheduler().isInvoking(*this, name);
}

}  // namespace engine
