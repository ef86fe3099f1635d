/*
 * Builds the game's sounds from arithmetic alone. A table gives each name a length, a loop flag
 * and a function that mixes oscillators, filtered noise and envelopes into a Track and returns the
 * peak to scale it to; Track::finish then turns the mix into float samples. Callers get the
 * samples made at once or a clip that carries the recipe for later. Noise comes from generators
 * with fixed seeds, drawn in a fixed order, so a sound comes out the same each time, and an extra
 * draw changes the noise after it.
 */
#include "tools/sfx/synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

namespace sfx {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRate = kSampleRate;

// Note 69 is 440 Hz and twelve notes double the pitch: 81 gives 880 Hz, 57 gives 220 Hz.
double midiHz(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// xorshift32: the same noise on every machine, unlike the standard distributions.
class Noise {
 public:
  // A xorshift state of zero would stay zero for ever, so a seed of 0 becomes 1.
  explicit Noise(uint32_t seed) : state_(seed ? seed : 1u) {}
  double next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // The upper 24 bits, 0 to 16777215, are scaled to run from -1 up to just below 1.
    return static_cast<double>(state_ >> 8) / 8388608.0 - 1.0;
  }
  // Maps -1 to `lo` and 0 to the middle: range(0.8, 1.0) gives 0.9 for a draw of 0.
  double range(double lo, double hi) { return lo + (hi - lo) * (next() * 0.5 + 0.5); }

 private:
  uint32_t state_;
};

// A clip being mixed. One-shots drop what runs past the end; loops fold it back
// onto the start, so the seam carries every tail and does not click.
class Track {
 public:
  Track(double seconds, bool loop) : s_(frames(seconds), 0.0), loop_(loop) {}
  // Static so that synthesizeOnUse can tell a clip's length without a Track. The constructor uses
  // it too, which keeps the two in step.
  static size_t frames(double seconds) { return static_cast<size_t>(std::lround(seconds * kRate)); }

  void add(long i, double v) {
    const long n = static_cast<long>(s_.size());
    if (loop_) {
      i %= n;
      // The remainder keeps the sign of `i`, so -3 has to be lifted to n - 3 to land before the
      // seam.
      if (i < 0) i += n;
      s_[static_cast<size_t>(i)] += v;
    } else if (i >= 0 && i < n) {
      s_[static_cast<size_t>(i)] += v;
    }
  }
  static long at(double seconds) { return std::lround(seconds * kRate); }

  // Plays `fn(t)` from `start` for `seconds`.
  void render(double start, double seconds, const std::function<double(double)>& fn) {
    const long first = at(start);
    const long n = static_cast<long>(seconds * kRate);
    // `fn` gets the time since its own start, not the track's. It runs once per frame in rising
    // order, also for frames that add() drops, because the phases, filters and noise captured by
    // the callers move on with each call.
    for (long i = 0; i < n; ++i) add(first + i, fn(static_cast<double>(i) / kRate));
  }

  // Scales the mix so that its loudest sample reaches `peak`. The gains inside a sound therefore
  // set the balance of its parts, not its final loudness.
  std::vector<float> finish(double peak) {
    if (loop_) {
      // A loop has no silent ends to anchor it, so any offset is taken out.
      double mean = 0;
      for (double v : s_) mean += v;
      mean /= static_cast<double>(s_.size());
      for (double& v : s_) v -= mean;
    }
    double max = 0;
    for (double v : s_) max = std::max(max, std::abs(v));
    // A silent track has no maximum to divide by and stays silent.
    const double scale = max > 0 ? peak / max : 0.0;
    std::vector<float> out(s_.size());
    for (size_t i = 0; i < s_.size(); ++i) out[i] = static_cast<float>(std::clamp(s_[i] * scale, -1.0, 1.0));
    if (!loop_) {
      // The last few milliseconds fade so a clip cut short never ends on a step.
      const size_t fade = std::min<size_t>(out.size(), static_cast<size_t>(0.004 * kRate));
      // Counts back from the end: the last sample is multiplied by 0, the one before by 1/fade,
      // and so on up to nearly full level.
      for (size_t i = 0; i < fade; ++i) out[out.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
    }
    return out;
  }

 private:
  std::vector<double> s_;
  bool loop_;
};

// Step correction that keeps saw and square waves from aliasing.
double polyBlep(double t, double dt) {
  // `t` is the phase from 0 to 1 and `dt` its advance per sample. The result climbs from 0 to 1 in
  // the last sample before the wrap, jumps to -1 and returns to 0 within one sample after it,
  // which rounds off the step; elsewhere it is 0.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

enum class Wave { Sine, Triangle, Saw, Square };

class Osc {
 public:
  double next(Wave w, double hz) {
    // Half a cycle per sample is the highest pitch a sample rate can carry. The cap also keeps the
    // phase below 1.5, so one subtraction is enough to wrap it.
    const double dt = std::min(hz / kRate, 0.5);
    double v = 0;
    switch (w) {
      case Wave::Sine: v = std::sin(2 * kPi * phase_); break;
      // Runs from -1 at phase 0 up to 1 at phase 0.5 and back.
      case Wave::Triangle: v = 1.0 - 4.0 * std::abs(phase_ - 0.5); break;
      case Wave::Saw: v = 2.0 * phase_ - 1.0 - polyBlep(phase_, dt); break;
      case Wave::Square:
        // The square steps up at phase 0 and down at 0.5, so the correction is added at the first
        // and, with the phase shifted half a cycle, subtracted at the second.
        v = (phase_ < 0.5 ? 1.0 : -1.0) + polyBlep(phase_, dt) - polyBlep(std::fmod(phase_ + 0.5, 1.0), dt);
        break;
    }
    phase_ += dt;
    if (phase_ >= 1.0) phase_ -= 1.0;
    return v;
  }

 private:
  double phase_ = 0;
};

class LowPass {
 public:
  // The share of the gap to the input closed on each sample; a higher cutoff brings it nearer to
  // 1.
  explicit LowPass(double cutoffHz) : a_(1.0 - std::exp(-2 * kPi * cutoffHz / kRate)) {}
  // The output is remembered from call to call, so each voice needs a filter of its own, called
  // once per frame.
  double operator()(double x) { return y_ += a_ * (x - y_); }

 private:
  double a_;
  double y_ = 0;
};

class HighPass {
 public:
  explicit HighPass(double cutoffHz) : lp_(cutoffHz) {}
  // What the low-pass holds back is the high part.
  double operator()(double x) { return x - lp_(x); }

 private:
  LowPass lp_;
};

// Times are in seconds and `sustain` is a level from 0 to 1.
struct Adsr {
  double attack, decay, sustain, release;

  // The level while the note is held: 0 to 1 over the attack, down to `sustain` over the decay,
  // then flat.
  double held(double t) const {
    if (attack > 0 && t < attack) return t / attack;
    t -= attack;
    if (decay > 0 && t < decay) return 1.0 - (1.0 - sustain) * (t / decay);
    return sustain;
  }
  // The release starts from the level reached at `gate`, so a note let go early does not jump.
  // With kLead and a gate of 0.18, the level at 0.22 s is 0.6 * (1 - 0.04 / 0.08) = 0.3. A release
  // of 0 returns before the division.
  double at(double t, double gate) const {
    if (t < gate) return held(t);
    const double r = t - gate;
    return r >= release ? 0.0 : held(gate) * (1.0 - r / release);
  }
};

// Filled by position, with trailing fields left at their defaults, so a new field belongs at the
// end.
struct Instrument {
  Wave wave;
  Adsr env;
  double cutoff = 0;        // Hz of a low-pass; 0 for none
  double detuneCents = 0;   // a second oscillator this far sharp
  double vibratoHz = 0;
  double vibratoDepth = 0;  // fraction of the pitch
};

// `gate` is how long the note is held; its release is rendered on top of that. Oscillators and
// filter are local, so overlapping notes do not disturb each other.
void note(Track& tr, double start, double gate, double hz, const Instrument& ins, double gain) {
  Osc a, b;
  LowPass lp(ins.cutoff > 0 ? ins.cutoff : kRate);
  // There are 1200 cents to the octave: 8 cents make a ratio of about 1.0046, which beats slowly
  // against the first oscillator.
  const double ratio = std::pow(2.0, ins.detuneCents / 1200.0);
  tr.render(start, gate + ins.env.release, [&](double t) {
    double f = hz;
    if (ins.vibratoDepth > 0) f *= 1.0 + ins.vibratoDepth * std::sin(2 * kPi * ins.vibratoHz * t);
    double v = a.next(ins.wave, f);
    // Averaged, so that the second oscillator does not double the level.
    if (ins.detuneCents != 0) v = 0.5 * (v + b.next(ins.wave, f * ratio));
    if (ins.cutoff > 0) v = lp(v);
    return v * ins.env.at(t, gate) * gain;
  });
}

// A struck metal bar: inharmonic partials, the higher ones dying first.
void bell(Track& tr, double start, double hz, double decay, double gain) {
  static constexpr double kRatio[] = {1.0, 2.76, 5.40, 8.93};
  static constexpr double kAmp[] = {1.0, 0.45, 0.22, 0.08};
  // After six decay times the slowest partial is down to about a quarter of a percent, so stopping
  // there is not heard.
  tr.render(start, decay * 6, [=](double t) {
    double v = 0;
    for (int p = 0; p < 4; ++p) v += kAmp[p] * std::sin(2 * kPi * hz * kRatio[p] * t) * std::exp(-t * (1.0 + p) / decay);
    // The ramp over the first 2 ms avoids a click.
    return v * std::min(1.0, t / 0.002) * gain;
  });
}

void kick(Track& tr, double start, double gain) {
  double phase = 0;
  tr.render(start, 0.4, [&](double t) {
    // The pitch drops from 155 Hz towards 45 Hz. It is summed into a phase because multiplying a
    // moving pitch by the time would give the wrong frequency.
    phase += (45.0 + 110.0 * std::exp(-t / 0.03)) / kRate;
    return std::sin(2 * kPi * phase) * std::exp(-t / 0.12) * gain;
  });
}

// Shares the sound's generator, so successive hits draw different noise.
void snare(Track& tr, double start, double gain, Noise& rng) {
  HighPass hp(1200);
  tr.render(start, 0.25, [&](double t) {
    const double body = 0.5 * std::sin(2 * kPi * 185.0 * t) * std::exp(-t / 0.04);
    const double rattle = hp(rng.next()) * std::exp(-t / 0.06);
    return (body + rattle) * std::min(1.0, t / 0.001) * gain;
  });
}

void hat(Track& tr, double start, double gain, Noise& rng) {
  // Two filters in series cut the lows more steeply than one.
  HighPass a(5000), b(5000);
  tr.render(start, 0.06, [&](double t) { return b(a(rng.next())) * std::exp(-t / 0.012) * gain; });
}

// ---------------------------------------------------------------- the sounds

const Instrument kPad{Wave::Saw, {0.3, 0.5, 0.7, 0.6}, 1100, 8};
// With a sustain of 0 the note has died away after 0.184 s, even if it is held longer.
const Instrument kPluck{Wave::Square, {0.004, 0.18, 0.0, 0.05}, 2600};
const Instrument kSoftBass{Wave::Triangle, {0.01, 0.3, 0.6, 0.1}};
const Instrument kDriveBass{Wave::Saw, {0.005, 0.15, 0.5, 0.05}, 700};
const Instrument kLead{Wave::Square, {0.01, 0.1, 0.6, 0.08}, 3000};
const Instrument kBrass{Wave::Saw, {0.02, 0.1, 0.8, 0.15}, 2200, 6};

struct Chord {
  int bass;
  int notes[3];
};

// 120 beats a minute, four bars of four beats: C, Am, F, G. Calm.
double menuMusic(Track& tr) {
  // Four bars of 2 s fill the 8 s this loop has in the table; a change of tempo or bar count needs
  // the length there changed as well.
  constexpr double beat = 0.5, bar = 4 * beat;
  Noise rng(11);
  const Chord chords[4] = {{48, {60, 64, 67}}, {45, {57, 60, 64}}, {41, {53, 57, 60}}, {43, {55, 59, 62}}};
  const int arp[8] = {0, 1, 2, 1, 0, 1, 2, 3};
  for (int b = 0; b < 4; ++b) {
    const Chord& c = chords[b];
    const double t0 = b * bar;
    // Held for 1.8 s with a 0.6 s release, each pad runs 0.4 s into the next bar, and the last one
    // folds onto the start of the loop.
    for (int n : c.notes) note(tr, t0, bar - 0.2, midiHz(n), kPad, 0.10);
    for (int i = 0; i < 8; ++i) {
      const int idx = arp[i];
      // Indices 0 to 2 pick a chord note an octave up; 3 is the first note two octaves up. The C
      // bar plays 72, 76, 79, 76, 72, 76, 79, 84.
      const int n = idx < 3 ? c.notes[idx] + 12 : c.notes[0] + 24;
      note(tr, t0 + i * beat / 2, 0.2, midiHz(n), kPluck, 0.16);
    }
    for (int q = 0; q < 4; ++q) note(tr, t0 + q * beat, 0.4, midiHz(c.bass), kSoftBass, 0.35);
    kick(tr, t0, 0.25);
    kick(tr, t0 + 2 * beat, 0.18);
    for (int q = 0; q < 4; ++q) hat(tr, t0 + q * beat + beat / 2, 0.10, rng);
    bell(tr, t0, midiHz(c.notes[2] + 12), 0.5, 0.10);
  }
  return 0.7;  // peak
}

// The same tempo, driving: Am, F, C, G with a riff, eighth-note bass and full drums.
double gameplayMusic(Track& tr) {
  constexpr double beat = 0.5, bar = 4 * beat;
  Noise rng(23);
  const Chord chords[4] = {{45, {57, 60, 64}}, {41, {53, 57, 60}}, {48, {55, 60, 64}}, {43, {55, 59, 62}}};
  // One row per bar, one entry per eighth note of 0.25 s.
  const int riff[4][8] = {{69, 72, 76, 81, 79, 76, 72, 76},
                          {65, 69, 72, 77, 76, 72, 69, 72},
                          {64, 67, 72, 76, 74, 72, 67, 72},
                          {74, 71, 67, 71, 74, 76, 74, 71}};
  for (int b = 0; b < 4; ++b) {
    const Chord& c = chords[b];
    const double t0 = b * bar;
    for (int n : c.notes) note(tr, t0, bar - 0.3, midiHz(n), kPad, 0.06);
    for (int i = 0; i < 8; ++i) {
      // The bass alternates between the root and the octave above it.
      note(tr, t0 + i * beat / 2, 0.2, midiHz(c.bass + (i % 2) * 12), kDriveBass, 0.30);
      note(tr, t0 + i * beat / 2, 0.18, midiHz(riff[b][i]), kLead, 0.11);
    }
    for (int q = 0; q < 4; ++q) {
      kick(tr, t0 + q * beat, 0.55);
      // The snare falls on the second and fourth beats.
      if (q % 2 == 1) snare(tr, t0 + q * beat, 0.35, rng);
    }
    // Sixteenth notes, 0.125 s apart, with every other one softer.
    for (int s = 0; s < 16; ++s) hat(tr, t0 + s * beat / 4, s % 2 ? 0.07 : 0.12, rng);
  }
  return 0.75;  // peak
}

double buttonClick(Track& tr) {
  Noise rng(3);
  HighPass hp(3000);
  double phase = 0;
  tr.render(0, 0.08, [&](double t) {
    // A quick drop from 1900 Hz towards 1200 Hz.
    phase += (1200.0 + 700.0 * std::exp(-t / 0.01)) / kRate;
    const double tone = std::sin(2 * kPi * phase) * std::exp(-t / 0.012);
    const double tick = 0.4 * hp(rng.next()) * std::exp(-t / 0.003);
    return (tone + tick) * std::min(1.0, t / 0.0005);
  });
  return 0.6;  // peak
}

double countdownBeep(Track& tr) {
  note(tr, 0, 0.18, 880.0, {Wave::Square, {0.003, 0.05, 0.7, 0.08}, 4000}, 0.8);
  note(tr, 0, 0.18, 1760.0, {Wave::Sine, {0.003, 0.05, 0.5, 0.08}}, 0.2);
  return 0.8;  // peak
}

double countdownGo(Track& tr) {
  const Instrument horn{Wave::Square, {0.005, 0.08, 0.75, 0.22}, 5000};
  // A major chord, with a sine on top an octave above its lowest note. Hold and release end at
  // 0.67 s, inside the 0.7 s of the table.
  for (int n : {81, 85, 88}) note(tr, 0, 0.45, midiHz(n), horn, 0.35);
  note(tr, 0, 0.45, midiHz(93), {Wave::Sine, {0.005, 0.1, 0.5, 0.2}}, 0.2);
  return 0.85;  // peak
}

double checkpointChime(Track& tr) {
  const int notes[3] = {88, 92, 95};
  // Each bell starts 0.08 s later and rings longer than the last. The third is still at about a
  // tenth of its level when the 0.9 s run out, so the closing fade in finish() matters here.
  for (int i = 0; i < 3; ++i) bell(tr, i * 0.08, midiHz(notes[i]), 0.22 + 0.06 * i, 0.5);
  return 0.8;  // peak
}

double crash(Track& tr) {
  Noise rng(77);
  double phase = 0;
  tr.render(0, 1.2, [&](double t) {
    // The thud falls from 115 Hz towards 35 Hz.
    phase += (35.0 + 80.0 * std::exp(-t / 0.06)) / kRate;
    return std::sin(2 * kPi * phase) * std::exp(-t / 0.18);
  });
  LowPass crunchLp(1800), rumbleLp(250), rumbleLp2(250);
  tr.render(0, 1.2, [&](double t) {
    const double crunch = crunchLp(rng.next()) * std::exp(-t / 0.22) * 1.6;
    const double rumble = rumbleLp2(rumbleLp(rng.next())) * std::exp(-t / 0.45) * 3.0;
    return (crunch + rumble) * std::min(1.0, t / 0.002);
  });
  // Bits of bike scattering: short bright cracks, thinning out.
  for (int i = 0; i < 24; ++i) {
    // The power crowds the cracks towards the start: a draw of 0.5 lands at about 0.22 s instead
    // of the middle. The latest is near 0.62 s, which keeps the gain on the next line above zero.
    const double at = 0.02 + 0.6 * std::pow(rng.range(0, 1), 1.6);
    const double gain = 0.5 * (1.0 - at / 0.7);
    HighPass hp(2000);
    tr.render(at, 0.04, [&](double t) { return hp(rng.next()) * std::exp(-t / 0.008) * gain; });
  }
  return 0.9;  // peak
}

double finishFanfare(Track& tr) {
  Noise rng(5);
  const int run[3] = {72, 76, 79};
  for (int i = 0; i < 3; ++i) note(tr, i * 0.15, 0.12, midiHz(run[i]), kBrass, 0.4);
  for (int n : {72, 76, 79, 84}) note(tr, 0.5, 1.3, midiHz(n), kBrass, 0.25);
  note(tr, 0.5, 1.3, midiHz(48), kSoftBass, 0.5);
  kick(tr, 0.5, 0.6);
  // Six hits from 0.2 s to 0.45 s, each louder, lead into the chord at 0.5 s.
  for (int i = 0; i < 6; ++i) snare(tr, 0.2 + i * 0.05, 0.08 + 0.03 * i, rng);
  for (int i = 0; i < 4; ++i) bell(tr, 0.5 + i * 0.1, midiHz(96 + (i % 2) * 4), 0.25, 0.15);
  return 0.9;  // peak
}

double failSting(Track& tr) {
  const Instrument wah{Wave::Saw, {0.02, 0.1, 0.8, 0.12}, 900, 4};
  const int fall[3] = {67, 66, 65};
  // Three falling semitones 0.35 s apart; the last note below comes at 1.05 s and so keeps the
  // rhythm.
  for (int i = 0; i < 3; ++i) note(tr, i * 0.35, 0.28, midiHz(fall[i]), wah, 0.5);
  // A copy, so the vibrato and the longer release touch just the final note.
  Instrument last = wah;
  last.vibratoHz = 5.5;
  last.vibratoDepth = 0.012;
  last.env.release = 0.3;
  note(tr, 1.05, 0.4, midiHz(64), last, 0.5);
  note(tr, 1.05, 0.4, midiHz(40), kSoftBass, 0.4);
  return 0.85;  // peak
}

double coinPickup(Track& tr) {
  const Instrument chip{Wave::Square, {0.002, 0.05, 0.6, 0.15}, 6000};
  note(tr, 0, 0.07, midiHz(83), chip, 0.5);
  // Starts as the first note is let go. Its release ends at 0.34 s, just inside the table's 0.35
  // s.
  note(tr, 0.07, 0.12, midiHz(88), chip, 0.5);
  return 0.7;  // peak
}

double alarmBeep(Track& tr) {
  const Instrument siren{Wave::Square, {0.003, 0.02, 0.9, 0.03}, 5000};
  note(tr, 0, 0.12, midiHz(84), siren, 0.6);
  note(tr, 0.2, 0.12, midiHz(81), siren, 0.6);
  return 0.75;  // peak
}

// A single-cylinder idle: 25 firing pulses a second over a low hum, each pulse a
// little different. 25 Hz divides the second exactly, so the loop is seamless.
double engineIdle(Track& tr) {
  constexpr double fire = 25.0;
  Noise rng(41);
  tr.render(0, 1.0, [](double t) {
    // 25 Hz and 50 Hz both complete whole cycles in the second, so the hum meets itself at the
    // seam whatever its phase offset.
    return 0.35 * std::sin(2 * kPi * fire * t) + 0.2 * std::sin(2 * kPi * 2 * fire * t + 0.7);
  });
  for (int k = 0; k < static_cast<int>(fire); ++k) {
    const double gain = rng.range(0.8, 1.0);
    LowPass lp(600);
    // Pulses start 0.04 s apart and last 0.09 s, so they overlap. The last begins at 0.96 s and
    // its final 0.05 s fold onto the start of the loop.
    tr.render(k / fire, 0.09, [&](double t) {
      const double thump = std::sin(2 * kPi * 75.0 * t) + 0.5 * std::sin(2 * kPi * 140.0 * t);
      const double env = std::min(1.0, t / 0.002) * std::exp(-t / 0.016);
      return (thump + 1.5 * lp(rng.next())) * env * gain;
    });
  }
  return 0.8;  // peak
}

// A doll's scream: a shrill voice that rises, wavers and breaks off.
double scream(Track& tr) {
  Noise rng(13);
  double phase = 0;
  HighPass breath(1200);
  tr.render(0, 1.4, [&](double t) {
    // Climbs from 900 Hz to 1400 Hz in the first quarter second, wavering by 60 Hz seven times a
    // second.
    const double pitch = 900 + 500 * std::min(1.0, t / 0.25) + 60 * std::sin(2 * kPi * 7 * t);
    phase += pitch / kRate;
    double voice = 0;
    for (int h = 1; h <= 4; ++h) voice += std::sin(2 * kPi * h * phase) / h;
    // Holds until 1.1 s, then dies to under one percent by the end at 1.4 s.
    const double env = std::min(1.0, t / 0.03) * (t < 1.1 ? 1.0 : std::exp(-(t - 1.1) / 0.06));
    return (voice + 0.4 * breath(rng.next())) * env;
  });
  return 0.85;  // peak
}

// A ghost's moan for a scare: two low voices a little out of tune, and a rush of air.
double ghostMoan(Track& tr) {
  Noise rng(29);
  LowPass air(700), air2(700);
  tr.render(0, 2.0, [&](double t) {
    const double bend = 1 + 0.08 * std::sin(2 * kPi * 0.7 * t);
    // 180 Hz against 191 Hz beat about eleven times a second, which makes the voice throb.
    const double voices = std::sin(2 * kPi * 180 * bend * t) + 0.8 * std::sin(2 * kPi * 191 * bend * t + 1.3);
    // Half a sine over the 2 s, silent at both ends; the divisor has to match the length in the
    // table.
    const double env = std::sin(kPi * t / 2.0);
    return (voices + 2.0 * air2(air(rng.next()))) * env;
  });
  return 0.8;  // peak
}

// A whisper from the dark: breathy noise in short syllables.
double whisper(Track& tr) {
  Noise rng(53);
  HighPass hiss(2500);
  LowPass soft(6000);
  tr.render(0, 1.6, [&](double t) {
    // Just the positive half of each cycle sounds, giving bursts of about 0.16 s with gaps as
    // long. Squaring them on the next line softens their edges.
    const double syllables = std::max(0.0, std::sin(2 * kPi * 3.2 * t));
    return soft(hiss(rng.next())) * syllables * syllables * std::sin(kPi * t / 1.6);
  });
  return 0.7;  // peak
}

// Each sound mixes into a track of its length here and gives the peak it is
// scaled to; the length is known without making the sound.
struct Entry {
  const char* name;
  bool loop;
  // For a one-shot, sound past this length is cut; for a loop it wraps onto the start, so a loop's
  // length has to hold a whole number of its cycles or bars.
  double seconds;
  double (*make)(Track&);
};

// The names are also the file names that sfxgen writes, and their order here is the order
// soundNames() gives.
const Entry kSounds[] = {
    {"menu_music", true, 8.0, menuMusic},          {"gameplay_music", true, 8.0, gameplayMusic},
    {"button_click", false, 0.08, buttonClick},    {"countdown_beep", false, 0.3, countdownBeep},
    {"countdown_go", false, 0.7, countdownGo},     {"checkpoint", false, 0.9, checkpointChime},
    {"crash", false, 1.2, crash},                  {"finish", false, 2.4, finishFanfare},
    {"fail", false, 1.8, failSting},               {"coin", false, 0.35, coinPickup},
    {"alarm", false, 0.5, alarmBeep},              {"engine_idle", true, 1.0, engineIdle},
    {"scream", false, 1.4, scream},                {"ghost_moan", false, 2.0, ghostMoan},
    {"whisper", false, 1.6, whisper},
};

// Null for an unknown name. The pointer leads into a static table, so it can be kept, as
// synthesizeOnUse does.
const Entry* entry(const std::string& name) {
  for (const Entry& e : kSounds)
    if (name == e.name) return &e;
  return nullptr;
}

// The track has to be mixed before finish() runs, since the maker returns the peak it needs.
std::vector<float> samplesOf(const Entry& e) {
  Track tr(e.seconds, e.loop);
  const double peak = e.make(tr);
  return tr.finish(peak);
}

}  // namespace

const std::vector<std::string>& soundNames() {
  // Built on the first call and kept, so the returned reference stays valid.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const Entry& e : kSounds) out.push_back(e.name);
    return out;
  }();
  return names;
}

bool isLoop(const std::string& soundName) {
  const Entry* e = entry(soundName);
  // An unknown name counts as no loop.
  return e && e->loop;
}

// Does the whole synthesis before returning; null for an unknown name.
std::shared_ptr<engine::AudioClip> synthesize(const std::string& soundName) {
  const Entry* e = entry(soundName);
  if (!e) return nullptr;
  auto clip = std::make_shared<engine::AudioClip>(samplesOf(*e), kSampleRate);
  clip->name = soundName;
  return clip;
}

std::shared_ptr<engine::AudioClip> synthesizeOnUse(const std::string& soundName) {
  const Entry* e = entry(soundName);
  if (!e) return nullptr;
  // The clip is given its frame count and a function instead of samples. The count comes from the
  // same rounding as the Track's, so it matches what samplesOf() delivers.
  auto clip = std::make_shared<engine::AudioClip>(Track::frames(e->seconds), kSampleRate, [e] { return samplesOf(*e); });
  clip->name = soundName;
  return clip;
}

}  // namespace sfx
