/*
 * Tests the WAV reader and writer through byte buffers and real files. Clips are encoded and read
 * back, and a small builder makes headers that the writer would not produce, such as stereo, wrong
 * sizes or absent chunks. The last test damages a good file at random and checks that each result
 * is either a clip with a valid rate and samples in range, or a refusal with a message.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/audio/audio_clip.h"

using engine::AudioClip;

namespace {

// WAV numbers are little-endian. Shifting bytes out by hand gives the same file on any host:
// 0x1234 becomes 34 12.
void put16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(v & 0xFF);
  b.push_back(v >> 8);
}
void put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back((v >> (8 * i)) & 0xFF);
}
void tag(std::vector<uint8_t>& b, const char* t) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(t[i]));
}

// Builds a WAV file field by field. The defaults describe valid 16-bit mono, so a test changes
// just the field it is about. The header fields are independent of the payload: setting `bits` to
// 8 changes what the header claims, while the samples are still written as 16-bit.
struct Wav {
  uint16_t format = 1, channels = 1, bits = 16;
  uint32_t rate = 22050;
  int blockAlign = -1;  // -1: channels * bits / 8
  bool withFormat = true, withData = true;
  bool extraChunkFirst = false;
  std::vector<int16_t> frames;  // interleaved

  std::vector<uint8_t> bytes() const {
    std::vector<uint8_t> body;
    tag(body, "WAVE");
    if (extraChunkFirst) {
      tag(body, "LIST");
      // The size says 3 although 4 bytes follow, because RIFF does not count the pad byte. A
      // reader that skipped only 3 would look for the next chunk one byte too early.
      put32(body, 3);
      body.insert(body.end(), {'a', 'b', 'c', 0});  // odd size, padded
    }
    if (withFormat) {
      tag(body, "fmt ");
      put32(body, 16);
      put16(body, format);
      put16(body, channels);
      put32(body, rate);
      // Two 16-bit channels give 2 * 16 / 8 = 4 bytes for each frame.
      const uint16_t align = blockAlign >= 0 ? static_cast<uint16_t>(blockAlign) : channels * bits / 8;
      put32(body, rate * align);
      put16(body, align);
      put16(body, bits);
    }
    if (withData) {
      tag(body, "data");
      put32(body, static_cast<uint32_t>(frames.size() * 2));
      for (int16_t s : frames) put16(body, static_cast<uint16_t>(s));
    }
    std::vector<uint8_t> out;
    tag(out, "RIFF");
    // The RIFF size covers the WAVE tag and the chunks, but not the 8 bytes of the RIFF header
    // itself.
    put32(out, static_cast<uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
  }
};

TEST(WavTest, EncodedClipDecodesToTheSameSamples) {
  std::vector<float> samples;
  for (int i = 0; i < 2205; ++i) samples.push_back(std::sin(i * 0.05f) * 0.9f);
  // Full scale at both ends and zero are added because the sine stops at 0.9 and would not reach
  // the limits.
  samples.push_back(1.0f);
  samples.push_back(-1.0f);
  samples.push_back(0.0f);
  AudioClip clip(samples, 22050);

  std::string err;
  auto back = engine::decodeWav(engine::encodeWav(clip), err);
  ASSERT_TRUE(back) << err;
  EXPECT_EQ(back->sampleRate, 22050);
  ASSERT_EQ(back->samples().size(), samples.size());
  // The tolerance is two 16-bit steps of 1/32768, which leaves room for rounding and for +1.0,
  // which has no exact 16-bit value on that scale.
  for (size_t i = 0; i < samples.size(); ++i) ASSERT_NEAR(back->samples()[i], samples[i], 1.0 / 16384) << i;
  EXPECT_NEAR(back->length(), samples.size() / 22050.0, 1e-12);
}

TEST(WavTest, SavesAndLoadsAFileAndClampsOutOfRangeSamples) {
  // The process id keeps test processes that run at the same time out of each other's directory.
  const auto dir = std::filesystem::temp_directory_path() / ("ms_wav_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "clip.wav").string();
  AudioClip clip({0.5f, 2.0f, -3.0f, std::nanf("")}, 8000);
  std::string err;
  ASSERT_TRUE(engine::saveWav(clip, path, err)) << err;
  // A 44-byte header, then four samples of 2 bytes.
  EXPECT_EQ(std::filesystem::file_size(path), 44u + 8u);
  auto back = engine::loadWav(path, err);
  ASSERT_TRUE(back) << err;
  EXPECT_EQ(back->sampleRate, 8000);
  ASSERT_EQ(back->samples().size(), 4u);
  EXPECT_NEAR(back->samples()[0], 0.5f, 1e-4);
  EXPECT_NEAR(back->samples()[1], 1.0f, 1e-4);
  EXPECT_NEAR(back->samples()[2], -1.0f, 1e-4);
  // NaN has no place in the range to be clamped to; it must come back as exact silence.
  EXPECT_EQ(back->samples()[3], 0.0f);

  EXPECT_FALSE(engine::loadWav((dir / "missing.wav").string(), err));
  EXPECT_NE(err.find("missing.wav"), std::string::npos);
  // A rate of 0 must be refused on save, and so must a path whose directory does not exist.
  EXPECT_FALSE(engine::saveWav(AudioClip({0.1f}, 0), path, err));
  EXPECT_FALSE(engine::saveWav(clip, (dir / "no_dir" / "x.wav").string(), err));
  std::filesystem::remove_all(dir);
}

TEST(WavTest, StereoIsMixedDownAndForeignChunksAreSkipped) {
  Wav w;
  w.channels = 2;
  w.extraChunkFirst = true;
  // Three left/right pairs, each averaged: 16384 and -16384 cancel to 0, two of 16384 give 16384 /
  // 32768 = 0.5, and two of -32768 give -1.
  w.frames = {16384, -16384, 16384, 16384, -32768, -32768};
  std::string err;
  auto clip = engine::decodeWav(w.bytes(), err);
  ASSERT_TRUE(clip) << err;
  ASSERT_EQ(clip->samples().size(), 3u);
  EXPECT_FLOAT_EQ(clip->samples()[0], 0.0f);
  EXPECT_FLOAT_EQ(clip->samples()[1], 0.5f);
  EXPECT_FLOAT_EQ(clip->samples()[2], -1.0f);
}

TEST(WavTest, RejectsWhatItCannotRead) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* error;
  };
  auto make = [](auto edit) {
    Wav w;
    w.frames = {1, 2, 3, 4};
    edit(w);
    return w.bytes();
  };
  std::vector<uint8_t> truncated = make([](Wav&) {});
  // The data chunk still claims 8 bytes but only 5 are left.
  truncated.resize(truncated.size() - 3);
  std::vector<uint8_t> notWave = make([](Wav&) {});
  // Byte 8 is the W of WAVE, after the 4-byte RIFF tag and its 4-byte size.
  notWave[8] = 'X';
  const std::vector<Case> cases = {
      {"empty", {}, "not a RIFF/WAVE"},
      {"not wave", notWave, "not a RIFF/WAVE"},
      {"truncated data", truncated, "runs past the end"},
      {"8-bit", make([](Wav& w) { w.bits = 8; }), "8-bit"},
      {"float format", make([](Wav& w) { w.format = 3; }), "not PCM"},
      {"no format", make([](Wav& w) { w.withFormat = false; }), "no format chunk"},
      {"no data", make([](Wav& w) { w.withData = false; }), "no data chunk"},
      {"no channels", make([](Wav& w) { w.channels = 0; w.blockAlign = 0; }), "channel count"},
      {"zero rate", make([](Wav& w) { w.rate = 0; }), "sample rate"},
      {"bad block", make([](Wav& w) { w.blockAlign = 3; }), "block size"},
  };
  for (const Case& c : cases) {
    std::string err;
    EXPECT_FALSE(engine::decodeWav(c.bytes, err)) << c.what;
    EXPECT_NE(err.find(c.error), std::string::npos) << c.what << ": " << err;
  }
}

// Damaged files of every shape are refused or read, never read out of bounds.
TEST(WavTest, DamagedBytesNeverCrashTheReader) {
  Wav w;
  w.channels = 2;
  w.extraChunkFirst = true;
  for (int i = 0; i < 64; ++i) w.frames.push_back(static_cast<int16_t>(i * 300));
  const std::vector<uint8_t> good = w.bytes();
  // A fixed seed makes the damage the same on every run, so a failure can be repeated.
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    // The low bits of this kind of generator repeat with short periods, so they are dropped.
    return seed >> 8;
  };
  int decoded = 0;
  for (int round = 0; round < 3000; ++round) {
    std::vector<uint8_t> b = good;
    const int edits = 1 + static_cast<int>(next() % 4);
    for (int e = 0; e < edits; ++e) b[next() % b.size()] = static_cast<uint8_t>(next());
    // About one round in three also cuts the file, at any length from nothing to whole.
    if (next() % 3 == 0) b.resize(next() % (b.size() + 1));
    std::string err;
    auto clip = engine::decodeWav(b, err);
    if (clip) {
      ++decoded;
      EXPECT_GT(clip->sampleRate, 0);
      for (float s : clip->samples()) ASSERT_TRUE(s >= -1.0f && s <= 1.0f);
    } else {
      EXPECT_FALSE(err.empty());
    }
  }
  // Without at least one decoded clip the range checks above would have tested nothing.
  EXPECT_GT(decoded, 0);
}

}  // namespace
