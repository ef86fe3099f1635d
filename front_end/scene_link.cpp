/*
 * Plays the click when a SoundsManager exists, then loads the scene named in SceneName.
 */
#include "front_end/scene_link.h"

#include "front_end/sounds_manager.h"
#include "platform/core/engine.h"

MS_REGISTER(SceneLink, 0);

void SceneLink::Open() {
  if (SoundsManager::instance) SoundsManager::instance->Play_Sound(SoundsLocation::ButtonSound);
  engine().loadScene(SceneName);
}
