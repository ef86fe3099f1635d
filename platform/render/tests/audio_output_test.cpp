#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/audio/audio.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/audio_output.h"

namespace engine {
namespace {

// Whatever this machine has, a driver that cannot open stands for a missing sound
// card: the game must then play on silently and say so once.
TEST(AudioOutput, WithoutASoundDeviceTheGamePlaysSilentlyAndSaysSoOnce) {
  Log::setEcho(false);
  setenv("SDL_AUDIODRIVER", "no-such-sound-driver", 1);
  const size_t from = Log::lineCount();
  AudioOutput out;
  EXPECT_TRUE(out.open()) << "the silent driver opens instead";
  EXPECT_TRUE(out.silent());
  EXPECT_EQ(Log::count("the game runs silently", from), 1);

  Engine engine;
  auto* src = engine.createObject("Music")->addComponent<AudioSource>();
  src->clip = std::make_shared<AudioClip>(std::vector<float>(22050, 0.25f), 22050);
  src->loop = true;
  src->play();
  for (int i = 0; i < 5; ++i) {
    engine.step(1.0 / 60);
    out.sync(engine);
  }
  EXPECT_EQ(out.mixer().voiceCount(), 1u);
  src->pause();
  engine.step(1.0 / 60);
  out.sync(engine);
  EXPECT_EQ(out.mixer().voiceCount(), 0u);
  out.close();
  EXPECT_EQ(Log::count("the game runs silently", from), 1);
}

}  // namespace
}  // namespace engine
