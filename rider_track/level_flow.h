#pragma once
// What the rider's side of a level asks of the level's controller. The gameplay
// controller answers it; this folder knows the controller only through this.
#include "platform/core/game_object.h"
#include "platform/core/object.h"

class LevelFlow {
 public:
  // The gameplay controller of the loaded scene; absent without one.
  static inline engine::Handle<LevelFlow> current;

  virtual void OnLevelComplete() = 0;
  virtual void OnLevelFail() = 0;
  virtual void OnRevivePopup() = 0;
  // Index of the level being played, from 0.
  virtual int PlayedLevel() const = 0;
  // The finish is reached: a fall no longer costs a heart.
  virtual bool LevelFinished() const = 0;
  virtual engine::GameObject* PlayerObject() const = 0;
  // Where the level being played puts the rider at its start.
  virtual engine::GameObject* LevelSpawn() = 0;
  virtual void ShowHud(bool on) = 0;
  // The first of the on-screen control canvases off, until the race starts.
  virtual void DisableFirstControls() = 0;
  virtual void PlayLastCheckpointSound() = 0;

 protected:
  ~LevelFlow() = default;
};
