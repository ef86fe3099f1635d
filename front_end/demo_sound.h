/*
 * Declares a delayed sound component: start launches the private PlayLater sequence, and the
 * source is its one reflected field.
 */
#pragma once
#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"
#include "platform/core/sequence.h"

// Plays its sound 2 seconds after its scene starts.
class DemoSound : public engine::Component {
 public:
  // May be left unset; PlayLater checks it after the wait.
  engine::Handle<engine::AudioSource> abc;

  void start() override;

  static void reflect(engine::TypeBuilder<DemoSound>& r) { r.field("abc", &DemoSound::abc); }

 private:
  engine::Sequence PlayLater();
};
