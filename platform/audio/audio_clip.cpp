/*
 * Converts between 16-bit PCM WAV bytes and mono float clips. loadWav reads a file for decodeWav;
 * saveWav checks the limits that encodeWav relies on, then writes its bytes. Failure is a null
 * pointer or false with a reason in error, and success clears that text. A clip may instead hold a
 * function that makes its samples, which AudioClip::samples runs at first need.
 */
#include "platform/audio/audio_clip.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>

namespace engine {
namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;
constexpr int kMaxSampleRate = 768000;
constexpr uint16_t kMaxChannels = 32;
// A WAV this game ships is a few hundred kilobytes; anything near this is not ours.
constexpr std::streamoff kMaxFileBytes = std::streamoff(512) << 20;

// WAV numbers are little-endian: bytes 44 AC read as 0xAC44, which is 44100. There is no bounds
// check in these readers or in tagIs, so callers must first make sure the bytes exist.
uint16_t read16(std::span<const uint8_t> b, size_t at) {
  return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

// Each byte is widened before shifting; as a plain int, a top byte of 0x80 or more would not fit
// after the shift by 24.
uint32_t read32(std::span<const uint8_t> b, size_t at) {
  return static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8) |
         (static_cast<uint32_t>(b[at + 2]) << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

void put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>((v >> (8 * i)) & 0xFF));
}

void putTag(std::vector<uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

bool tagIs(std::span<const uint8_t> b, size_t at, const char* tag) {
  return std::equal(tag, tag + 4, b.begin() + static_cast<std::ptrdiff_t>(at));
}

}  // namespace

// The size must be taken before the vector is moved from. Members initialize in declaration order,
// so frames_ has to be declared ahead of samples_.
AudioClip::AudioClip(std::vector<float> samples, int sampleRate)
    : sampleRate(sampleRate), frames_(samples.size()), samples_(std::move(samples)) {}

AudioClip::AudioClip(size_t frames, int sampleRate, std::function<std::vector<float>()> make)
    : sampleRate(sampleRate), frames_(frames), make_(std::move(make)), ready_(false) {}

const std::vector<float>& AudioClip::samples() const {
  if (!ready()) {
    // Threads that arrive together wait for a single run of make_. If it throws, the flag stays
    // unset and the next caller tries again.
    std::call_once(made_, [this] {
      samples_ = make_ ? make_() : std::vector<float>();
      // The frame count was promised at construction, so a short result is filled with silence and
      // a long one is cut.
      samples_.resize(frames_, 0.0f);
      // Stored last, with release order, so that a thread which sees the flag through an acquire
      // load also sees the finished samples.
      ready_.store(true, std::memory_order_release);
    });
  }
  return samples_;
}

std::shared_ptr<AudioClip> decodeWav(std::span<const uint8_t> bytes, std::string& error) {
  if (bytes.size() < 12 || !tagIs(bytes, 0, "RIFF") || !tagIs(bytes, 8, "WAVE")) {
    error = "not a RIFF/WAVE file";
    return nullptr;
  }
  bool haveFormat = false;
  uint16_t channels = 0, bits = 0, blockAlign = 0;
  uint32_t rate = 0;
  std::span<const uint8_t> data;
  bool haveData = false;

  size_t at = 12;
  // Fewer than 8 leftover bytes cannot hold a chunk header and are ignored.
  while (at + 8 <= bytes.size()) {
    const uint32_t size = read32(bytes, at + 4);
    const size_t body = at + 8;
    // Compared by subtraction because body + size could overflow where size_t is 32 bits. The loop
    // condition keeps body within the file, so the difference cannot wrap.
    if (size > bytes.size() - body) {
      error = "chunk \"" + std::string(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                        bytes.begin() + static_cast<std::ptrdiff_t>(at) + 4) +
              "\" runs past the end of the file";
      return nullptr;
    }
    if (tagIs(bytes, at, "fmt ")) {
      if (size < 16) {
        error = "format chunk too short";
        return nullptr;
      }
      uint16_t format = read16(bytes, body);
      channels = read16(bytes, body + 2);
      rate = read32(bytes, body + 4);
      blockAlign = read16(bytes, body + 12);
      bits = read16(bytes, body + 14);
      if (format == kFormatExtensible) {
        // The sub-format's first two bytes carry the real format tag.
        if (size < 40) {
          error = "extensible format chunk too short";
          return nullptr;
        }
        format = read16(bytes, body + 24);
      }
      if (format != kFormatPcm) {
        error = "format " + std::to_string(format) + " is not PCM";
        return nullptr;
      }
      haveFormat = true;
    } else if (tagIs(bytes, at, "data") && !haveData) {
      // A view into the caller's bytes, not a copy. Only the first data chunk counts.
      data = bytes.subspan(body, size);
      haveData = true;
    }
    // Chunks are padded to an even size; a missing pad byte at the very end is tolerated.
    at = body + size + (size & 1u);
  }

  // Checked after the whole walk, since the data chunk may come before the format chunk.
  if (!haveFormat) {
    error = "no format chunk";
    return nullptr;
  }
  if (!haveData) {
    error = "no data chunk";
    return nullptr;
  }
  if (bits != 16) {
    error = std::to_string(bits) + "-bit samples (only 16-bit PCM is read)";
    return nullptr;
  }
  if (channels == 0 || channels > kMaxChannels) {
    error = "bad channel count " + std::to_string(channels);
    return nullptr;
  }
  if (rate == 0 || rate > static_cast<uint32_t>(kMaxSampleRate)) {
    error = "bad sample rate " + std::to_string(rate);
    return nullptr;
  }
  // Two channels need a block of 4 bytes. With channels already known to be at least 1, this also
  // keeps the division below from dividing by zero.
  if (blockAlign != channels * 2) {
    error = "block size " + std::to_string(blockAlign) + " does not match " + std::to_string(channels) +
            " channels of 16 bits";
    return nullptr;
  }

  const size_t frames = data.size() / blockAlign;  // a partial last frame is dropped
  std::vector<float> samples(frames);
  for (size_t f = 0; f < frames; ++f) {
    // Channels are averaged into one. A stereo frame of 16384 and -32768 becomes 0.5 and -1.0,
    // giving -0.25.
    float sum = 0;
    for (uint16_t c = 0; c < channels; ++c)
      sum += static_cast<float>(static_cast<int16_t>(read16(data, f * blockAlign + c * 2u))) / 32768.0f;
    samples[f] = sum / static_cast<float>(channels);
  }
  error.clear();
  return std::make_shared<AudioClip>(std::move(samples), static_cast<int>(rate));
}

std::vector<uint8_t> encodeWav(const AudioClip& clip) {
  // The cast would wrap for very long clips; saveWav refuses those before calling.
  const uint32_t dataBytes = static_cast<uint32_t>(clip.samples().size() * 2);
  const uint32_t rate = static_cast<uint32_t>(std::max(clip.sampleRate, 0));
  std::vector<uint8_t> out;
  out.reserve(44 + dataBytes);
  putTag(out, "RIFF");
  // The RIFF size leaves out its own tag and size field: the 44 header bytes minus 8 give 36.
  put32(out, 36 + dataBytes);
  putTag(out, "WAVE");
  putTag(out, "fmt ");
  put32(out, 16);
  put16(out, kFormatPcm);
  put16(out, 1);
  put32(out, rate);
  // Bytes per second: one channel of 2 bytes per frame, matching the block size written next.
  put32(out, rate * 2);
  put16(out, 2);
  put16(out, 16);
  putTag(out, "data");
  put32(out, dataBytes);
  for (float s : clip.samples()) {
    const float c = std::isnan(s) ? 0.0f : std::clamp(s, -1.0f, 1.0f);
    // Scaling by 32767 keeps 1.0 inside int16. Decoding divides by 32768, so 1.0 comes back as
    // about 0.99997, while 0.5 is rounded to 16384 and returns exactly.
    put16(out, static_cast<uint16_t>(static_cast<int16_t>(std::lround(c * 32767.0f))));
  }
  return out;
}

std::shared_ptr<AudioClip> loadWav(const std::string& path, std::string& error) {
  // Opened at the end so that tellg gives the size, which is checked before any memory is
  // allocated for it.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) {
    error = path + ": cannot be opened";
    return nullptr;
  }
  const std::streamoff size = in.tellg();
  if (size < 0 || size > kMaxFileBytes) {
    error = path + ": too large for a sound clip";
    return nullptr;
  }
  in.seekg(0);
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  // An empty file passes this read of zero bytes and is then refused by decodeWav for lacking a
  // header.
  if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) {
    error = path + ": read failed";
    return nullptr;
  }
  auto clip = decodeWav(bytes, error);
  if (!clip) error = path + ": " + error;
  return clip;
}

bool saveWav(const AudioClip& clip, const std::string& path, std::string& error) {
  if (clip.sampleRate <= 0 || clip.sampleRate > kMaxSampleRate) {
    error = path + ": bad sample rate " + std::to_string(clip.sampleRate);
    return false;
  }
  // Calling samples() makes a deferred clip's sound now. The limit is 2147483625 samples, which
  // keeps the header's 32-bit sizes from wrapping.
  if (clip.samples().size() > (std::numeric_limits<uint32_t>::max() - 44) / 2) {
    error = path + ": clip too long for a WAV file";
    return false;
  }
  // Encoded before the file is opened, because opening truncates it; running out of memory here
  // leaves the old file intact.
  const std::vector<uint8_t> bytes = encodeWav(clip);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out || !out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
    error = path + ": cannot be written";
    return false;
  }
  // Closing flushes what is still buffered, so a full disk may only show up in the check after it.
  out.close();
  if (!out) {
    error = path + ": cannot be written";
    return false;
  }
  error.clear();
  return true;
}

}  // namespace engine
