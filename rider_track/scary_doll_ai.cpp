/*
 * Waits in an idle animation until a contact tagged Player, then sends the agent to the main
 * camera's position. SetTarget raises HasTarget, and from then on the fixed step compares the
 * remaining distance with the stopping distance and hides the model on arrival.
 */
#include "rider_track/scary_doll_ai.h"

#include "platform/app/application.h"
#include "platform/core/engine.h"
#include "platform/gfx/camera.h"

MS_REGISTER(ScaryDollAI, 0);

namespace {

// The camera tagged as the main one, else the one drawn last.
engine::GameObject* MainCamera(engine::Engine& e) {
  if (engine::GameObject* tagged = e.findOneWithTag("MainCamera")) return tagged;
  engine::Camera* current = engine::Camera::current(e);
  return current ? current->gameObject() : nullptr;
}

}  // namespace

void ScaryDollAI::start() {
  if (AnimObj) AnimObj->play("Scary Idle");
}

void ScaryDollAI::onTriggerEnter(const engine::Contact& contact) {
  if (contact.tag != "Player") return;
  if (engine::GameObject* camera = MainCamera(engine())) SetTarget(camera->transform());
}

void ScaryDollAI::SetTarget(engine::Transform& target) {
  // The position is taken once per call, so the doll heads for where the camera was and does not
  // follow it.
  if (Agent) Agent->setDestination(target.position());
  HasTarget = true;
  if (ScaryScrem) ScaryScrem->play();
  engine().service<engine::Application>().vibrate();
  if (AnimObj) AnimObj->play("Scaary Walk");
}

void ScaryDollAI::fixedUpdate() {
  engine::Animator* model = AnimObj.get();
  // Without the HasTarget check, an agent that has no destination yet could pass for one that has
  // arrived.
  if (!HasTarget || !model || !model->gameObject()->activeInHierarchy() || !Agent) return;
  if (Agent->remainingDistance <= Agent->stoppingDistance) model->gameObject()->setActive(false);
}
