// gen_sounds: synthesizes every sound effect and the music loop of Zibbly,
// mono at 22050 Hz (the mixer resamples them to its own rate; none of these
// sounds has anything to say above 10 kHz), and encodes each as Ogg Vorbis
// with Debian's oggenc (vorbis-tools): the browser downloads them all before
// the first visit starts, and the music alone is a minute long.
//
//   usage: gen_sounds [output-directory]     (default: assets/sounds)
//
// Each sound is written as a 16-bit WAV first, then encoded beside it and the
// WAV removed. The output is deterministic: every noise source uses a fixed
// seed, and each file's Ogg stream a fixed serial number, so running the tool
// twice with the same libvorbis gives byte-identical files.
//
// Building blocks: oscillators (sine, soft-edged square, triangle, band-limited
// saw), white noise, one-pole low/high-pass filters, ADSR and exponential
// envelopes, pitch sweeps (phase accumulators), and a final stage that removes DC,
// halves the rate through a low-pass, soft-limits, scales to a target peak and
// fades the ends. Synthesis runs at 44100 Hz, so the oscillators' upper
// harmonics fold back far less than they would at the output rate. Loops are rendered
// circularly (note tails wrap to the start, filters are warmed up on one pass of
// the buffer, every periodic part has a whole number of cycles per loop), so the
// last sample flows into the first.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

constexpr int kRate = 44100;     // synthesis
constexpr int kOutRate = 22050;  // the files
constexpr double kTwoPi = 2.0 * std::numbers::pi;

using Buffer = std::vector<double>;

int samplesFor(double seconds) { return static_cast<int>(std::lround(seconds * kRate)); }

double dbToGain(double db) { return std::pow(10.0, db / 20.0); }

// ---------------------------------------------------------------------------
// Oscillators. `phase` is in cycles; only its fractional part matters.

double frac(double x) { return x - std::floor(x); }

double sine(double phase) { return std::sin(kTwoPi * phase); }

// A square wave with rounded edges: a driven sine through tanh. `hardness` ~1
// is almost a sine, ~6 is close to a square but without the harsh corners.
double softSquare(double phase, double hardness) { return std::tanh(hardness * sine(phase)) / std::tanh(hardness); }

double triangle(double phase) {
  const double p = frac(phase);
  return p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p;
}

// Saw with a polyBLEP correction at the wrap, so high notes do not alias.
double saw(double phase, double cyclesPerSample) {
  const double p = frac(phase);
  double v = 2.0 * p - 1.0;
  const double dt = std::min(cyclesPerSample, 0.5);
  if (p < dt) {
    const double t = p / dt;
    v -= t + t - t * t - 1.0;
  } else if (p > 1.0 - dt) {
    const double t = (p - 1.0) / dt;
    v -= t * t + t + t + 1.0;
  }
  return v;
}

// Phase accumulator: integrating the frequency lets pitch sweep smoothly.
struct Phasor {
  double phase = 0.0;
  double step = 0.0;  // cycles per sample of the last advance
  double advance(double hz) {
    const double p = phase;
    step = hz / kRate;
    phase += step;
    if (phase >= 1.0e6) phase -= std::floor(phase);
    return p;
  }
};

// ---------------------------------------------------------------------------
// Noise: a 32-bit xorshift, seeded explicitly so the output is reproducible.

struct Noise {
  std::uint32_t state;
  explicit Noise(std::uint32_t seed) : state(seed ? seed : 0x9E3779B9u) {}
  double white() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<double>(state) / 2147483648.0 - 1.0;
  }
};

// ---------------------------------------------------------------------------
// Filters.

double onePoleCoeff(double cutoffHz) { return 1.0 - std::exp(-kTwoPi * cutoffHz / kRate); }

struct LowPass {
  double y = 0.0;
  double process(double x, double cutoffHz) {
    y += onePoleCoeff(cutoffHz) * (x - y);
    return y;
  }
};

struct HighPass {
  LowPass lp;
  double process(double x, double cutoffHz) { return x - lp.process(x, cutoffHz); }
};

// Filters a loop so that it stays seamless: the filter runs once over the buffer
// to settle into the state it has at the end, then again for real, so the first
// output sample continues from the last.
void lowPassLoop(Buffer& b, double cutoffHz, int poles) {
  for (int pole = 0; pole < poles; ++pole) {
    LowPass lp;
    for (double x : b) lp.process(x, cutoffHz);
    for (double& x : b) x = lp.process(x, cutoffHz);
  }
}

// ---------------------------------------------------------------------------
// Envelopes. `t` and all times in seconds.

// Attack-decay-sustain-release for a note held for `hold` seconds.
struct Adsr {
  double attack, decay, sustain, release;
  double at(double t, double hold) const {
    auto held = [&](double u) {
      if (u < attack) return u / attack;
      if (u < attack + decay) return 1.0 - (1.0 - sustain) * (u - attack) / decay;
      return sustain;
    };
    if (t < 0.0) return 0.0;
    if (t < hold) return held(t);
    const double r = t - hold;
    if (r >= release) return 0.0;
    return held(hold) * (1.0 - r / release);
  }
  double length(double hold) const { return hold + release; }
};

// Short linear attack into an exponential decay with time constant `tau`.
double percussive(double t, double attack, double tau) {
  if (t < 0.0) return 0.0;
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / tau);
}

// Exponential glide from `from` to `to` over `duration` (held afterwards).
double sweep(double from, double to, double t, double duration) {
  const double u = std::clamp(t / duration, 0.0, 1.0);
  return from * std::pow(to / from, u);
}

// ---------------------------------------------------------------------------
// Mixing and the final stage.

// Adds `voice(t)` for t in [0, seconds) at `startSample`; with `wrap` the part
// past the end continues at the start (used by loops).
void addVoice(Buffer& b, int startSample, double seconds, double gain, const std::function<double(double)>& voice,
              bool wrap) {
  const int n = samplesFor(seconds);
  const int size = static_cast<int>(b.size());
  for (int i = 0; i < n; ++i) {
    int idx = startSample + i;
    if (idx >= size) {
      if (!wrap) break;
      idx %= size;
    }
    b[static_cast<std::size_t>(idx)] += gain * voice(static_cast<double>(i) / kRate);
  }
}

void removeMean(Buffer& b) {
  double sum = 0.0;
  for (double x : b) sum += x;
  const double mean = sum / static_cast<double>(b.size());
  for (double& x : b) x -= mean;
}

double peakOf(const Buffer& b) {
  double p = 0.0;
  for (double x : b) p = std::max(p, std::abs(x));
  return p;
}

// Normalizes, rounds the loudest peaks off with tanh (the soft limiter) and
// scales to `peakDb`. `drive` sets how much the peaks are rounded.
void finish(Buffer& b, double peakDb, double drive) {
  const double p = peakOf(b);
  if (p <= 0.0) return;
  const double norm = std::tanh(drive);
  const double target = dbToGain(peakDb);
  for (double& x : b) x = target * std::tanh(drive * x / p) / norm;
}

// Halves the sample rate: a 10 kHz low-pass (a Blackman-windowed sinc of 95
// taps, -74 dB from 11 kHz on) keeps what folds back inaudible, then every
// other sample is kept. A loop is filtered circularly, so it stays seamless.
Buffer halveRate(const Buffer& b, bool loop) {
  constexpr int kHalf = 47;
  double taps[2 * kHalf + 1];
  const double cutoff = 10000.0 / kRate;  // cycles per sample
  double sum = 0.0;
  for (int k = -kHalf; k <= kHalf; ++k) {
    const double x = kTwoPi * cutoff * k;
    const double sinc = k == 0 ? 1.0 : std::sin(x) / x;
    const double u = static_cast<double>(k + kHalf) / (2 * kHalf);
    const double window = 0.42 - 0.5 * std::cos(kTwoPi * u) + 0.08 * std::cos(2.0 * kTwoPi * u);
    taps[k + kHalf] = sinc * window;
    sum += taps[k + kHalf];
  }
  const auto n = static_cast<long>(b.size());
  Buffer out(static_cast<std::size_t>((n + 1) / 2));
  for (long m = 0; m < static_cast<long>(out.size()); ++m) {
    double v = 0.0;
    for (int k = -kHalf; k <= kHalf; ++k) {
      long i = 2 * m + k;
      if (loop) {
        i = ((i % n) + n) % n;
      } else if (i < 0 || i >= n) {
        continue;
      }
      v += taps[k + kHalf] * b[static_cast<std::size_t>(i)];
    }
    out[static_cast<std::size_t>(m)] = v / sum;
  }
  return out;
}

// Silence around a one-shot, in samples at the output rate: Vorbis spreads
// its coding noise over the block a sound's edge falls in, so a sound that
// began at its first sample would begin with that noise. After 10 ms of
// silence the first block is silent, and after 20 ms the last: the decoded
// file starts and ends at zero (measured on every effect at qualities 3 to 5).
constexpr int kOneShotLeadIn = 220;
constexpr int kOneShotTail = 441;

// Finishing for one-shots: a 15 Hz high-pass removes DC, the rate is halved,
// then short fades at both ends guarantee the sound starts and stops at zero
// without a click, and a silent margin goes around it for the encoder.
void finishOneShot(Buffer& b, double peakDb, double drive, double fadeInMs, double fadeOutMs) {
  HighPass hp;
  for (double& x : b) x = hp.process(x, 15.0);
  b = halveRate(b, false);
  finish(b, peakDb, drive);
  const int n = static_cast<int>(b.size());
  const int in = std::max(1, static_cast<int>(std::lround(fadeInMs / 1000.0 * kOutRate)));
  const int out = std::max(1, static_cast<int>(std::lround(fadeOutMs / 1000.0 * kOutRate)));
  for (int i = 0; i < n; ++i) {
    double g = 1.0;
    if (i < in) g *= 0.5 - 0.5 * std::cos(std::numbers::pi * i / in);
    const int fromEnd = n - 1 - i;
    if (fromEnd < out) g *= 0.5 - 0.5 * std::cos(std::numbers::pi * fromEnd / out);
    b[static_cast<std::size_t>(i)] *= g;
  }
  // The high-pass is applied before the fades; the fades move the mean by a
  // negligible amount, which this removes without touching the zero ends.
  double sum = 0.0, weight = 0.0;
  for (int i = 0; i < n; ++i) {
    const double w = std::sin(std::numbers::pi * (i + 0.5) / n);
    sum += b[static_cast<std::size_t>(i)];
    weight += w;
  }
  for (int i = 0; i < n; ++i)
    b[static_cast<std::size_t>(i)] -= sum / weight * std::sin(std::numbers::pi * (i + 0.5) / n);
  b.insert(b.begin(), kOneShotLeadIn, 0.0);
  b.insert(b.end(), kOneShotTail, 0.0);
}

// Finishing for loops: the rate is halved circularly; DC removal by
// subtracting the mean and pointwise limiting both keep the loop seamless; no
// fades are applied.
void finishLoop(Buffer& b, double peakDb, double drive) {
  b = halveRate(b, true);
  removeMean(b);
  finish(b, peakDb, drive);
  removeMean(b);
}

// ---------------------------------------------------------------------------
// WAV output.

void put16(std::ofstream& f, std::uint16_t v) {
  const char bytes[2] = {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
  f.write(bytes, 2);
}

void put32(std::ofstream& f, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) {
    const char c = static_cast<char>((v >> (8 * i)) & 0xFF);
    f.write(&c, 1);
  }
}

bool writeWav(const std::filesystem::path& path, const Buffer& b) {
  std::ofstream f(path, std::ios::binary);
  if (!f) return false;
  const auto dataBytes = static_cast<std::uint32_t>(b.size() * 2);
  f.write("RIFF", 4);
  put32(f, 36 + dataBytes);
  f.write("WAVE", 4);
  f.write("fmt ", 4);
  put32(f, 16);            // fmt chunk size
  put16(f, 1);             // PCM
  put16(f, 1);             // mono
  put32(f, kOutRate);      // sample rate
  put32(f, kOutRate * 2);  // byte rate
  put16(f, 2);             // block align
  put16(f, 16);            // bits per sample
  f.write("data", 4);
  put32(f, dataBytes);
  for (double x : b) {
    const long s = std::lround(std::clamp(x, -1.0, 1.0) * 32767.0);
    put16(f, static_cast<std::uint16_t>(static_cast<std::int16_t>(s)));
  }
  return static_cast<bool>(f);
}

// ---------------------------------------------------------------------------
// Levels: each file's peak, in dBFS. What the player hears is the file times
// the volume the game gives its source (music 0.35, the sound-effect player's
// jump, flight and platform 0.8, coin 0.3, enemy hum 0.7, menu ambience 0.5,
// and 1 once effects are switched off and on, the others 1), so the peaks are
// set from measure_sounds' loudness at those volumes: the music at -27 LUFS;
// the one-shots 2 to 4.5 dB above it at their loudest 400 ms (the jump +4);
// the shield hum 4 dB under it, each enemy's hum 2 dB over it (heard only
// while the enemy is in view), the new-best jingle 3.5 over, the menu
// ambience 10 dB under (4 at full volume). Music this quiet leaves the mixer
// room for every loop of a run with a jump and a coin or an explosion on top:
// the mixer adds its voices and clips the sum, it has no limiter.
struct Levels {
  double jump, flight, platformFall, coin, click, crush, explosion, shield, enemyLoop, menuEffect, music, newBest;
};
constexpr Levels kLevel{
    .jump = -8.5,
    .flight = -12.6,
    .platformFall = -6.8,
    .coin = -3.4,
    .click = -5.7,
    .crush = -10.4,
    .explosion = -11.4,
    .shield = -23.3,
    .enemyLoop = -12.9,
    .menuEffect = -18.9,
    .music = -6.1,
    .newBest = -15.5,
};

// ---------------------------------------------------------------------------
// The effects.

// Jump: soft square + sine gliding 380 -> 950 Hz in 0.1 s, fast percussive decay, low-passed.
Buffer makeJump() {
  Buffer b(static_cast<std::size_t>(samplesFor(0.15)));
  Phasor osc;
  LowPass lp;
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double p = osc.advance(sweep(380.0, 950.0, t, 0.10));
    const double tone = 0.6 * softSquare(p, 2.5) + 0.4 * sine(p);
    b[i] = lp.process(tone, 4000.0) * percussive(t, 0.004, 0.05);
  }
  finishOneShot(b, kLevel.jump, 1.2, 3.0, 10.0);
  return b;
}

// Flight: noise through two low-passes whose cutoff rises 300 -> 3500 Hz, with a
// 140 -> 560 Hz saw underneath, a 14 -> 30 Hz propeller flutter, swell then fade.
Buffer makeFlight() {
  const double len = 1.5;
  Buffer b(static_cast<std::size_t>(samplesFor(len)));
  Noise noise(0x51A7F00Du);
  LowPass lp1, lp2, toneLp;
  Phasor tone, flutter;
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double cutoff = sweep(300.0, 3500.0, t, 1.2);
    const double air = lp2.process(lp1.process(noise.white(), cutoff), cutoff);
    const double p = tone.advance(sweep(140.0, 560.0, t, 1.3));
    const double hum = toneLp.process(saw(p, tone.step), 1200.0);
    const double flap = 0.75 + 0.25 * sine(flutter.advance(sweep(14.0, 30.0, t, 1.3)));
    const double swell = std::min(1.0, t / 0.35) * std::min(1.0, (len - t) / 0.45);
    b[i] = (1.6 * air + 0.35 * hum) * flap * swell * swell;
  }
  finishOneShot(b, kLevel.flight, 1.5, 5.0, 20.0);
  return b;
}

// Platform giving way: a 6 ms noise snap plus a crackly saw falling 700 -> 90 Hz
// (noise-gated for a splintering grain), short exponential decay, low-passed.
Buffer makePlatformFall() {
  Buffer b(static_cast<std::size_t>(samplesFor(0.35)));
  Noise noise(0xC0FFEEu);
  Noise grain(0xBADC0DEu);
  Phasor osc;
  LowPass lp, grainLp;
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double snap = noise.white() * percussive(t, 0.0005, 0.006);
    const double p = osc.advance(sweep(700.0, 90.0, t, 0.3));
    const double gate = 0.45 + 0.55 * std::abs(grainLp.process(grain.white(), 300.0)) * 4.0;
    const double body = saw(p, osc.step) * std::min(gate, 1.0) * percussive(t, 0.002, 0.08);
    b[i] = lp.process(0.9 * snap + 0.7 * body, 3200.0);
  }
  finishOneShot(b, kLevel.platformFall, 1.5, 0.5, 15.0);
  return b;
}

// Coin: two bell-like notes, B5 then E6 after 75 ms; sine + a little 2nd and
// 3rd harmonic, exponential decay.
Buffer makeCoin() {
  Buffer b(static_cast<std::size_t>(samplesFor(0.32)));
  auto bell = [](double hz, double tau) {
    return [hz, tau](double t) {
      const double p = hz * t;
      return (sine(p) + 0.25 * sine(2.0 * p) + 0.08 * sine(3.0 * p)) * percussive(t, 0.003, tau);
    };
  };
  addVoice(b, 0, 0.32, 0.8, bell(987.77, 0.05), false);
  addVoice(b, samplesFor(0.075), 0.245, 1.0, bell(1318.51, 0.08), false);
  finishOneShot(b, kLevel.coin, 1.2, 1.0, 20.0);
  return b;
}

// Click: a 1.6 kHz sine blip decaying in ~8 ms with a 2 ms noise tick on top.
Buffer makeClick() {
  Buffer b(static_cast<std::size_t>(samplesFor(0.05)));
  Noise noise(0x7E57u);
  LowPass lp;
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double tick = lp.process(noise.white(), 5000.0) * percussive(t, 0.0003, 0.002);
    b[i] = sine(1600.0 * t) * percussive(t, 0.001, 0.008) + 0.5 * tick;
  }
  finishOneShot(b, kLevel.click, 1.2, 0.5, 8.0);
  return b;
}

// Catch (crush): a sine thud gliding 130 -> 42 Hz plus a soft low-passed noise
// puff at the start, exponential decay.
Buffer makeCrush() {
  Buffer b(static_cast<std::size_t>(samplesFor(0.4)));
  Noise noise(0xD00Du);
  Phasor osc;
  LowPass lp1, lp2;
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double p = osc.advance(sweep(130.0, 42.0, t, 0.25));
    const double thud = (sine(p) + 0.2 * sine(2.0 * p)) * percussive(t, 0.003, 0.11);
    const double puff = lp2.process(lp1.process(noise.white(), 600.0), 600.0) * percussive(t, 0.002, 0.03);
    b[i] = thud + 2.5 * puff;
  }
  finishOneShot(b, kLevel.crush, 1.6, 1.0, 30.0);
  return b;
}

// Explosion: noise through two low-passes sweeping 4000 -> 150 Hz, a 70 -> 35 Hz
// sine boom underneath, fast attack and exponential decay.
Buffer makeExplosion() {
  Buffer b(static_cast<std::size_t>(samplesFor(0.5)));
  Noise noise(0xB00Bu);
  Phasor boom;
  LowPass lp1, lp2;
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double cutoff = sweep(4000.0, 150.0, t, 0.4);
    const double rumble = lp2.process(lp1.process(noise.white(), cutoff), cutoff);
    const double low = sine(boom.advance(sweep(70.0, 35.0, t, 0.4)));
    b[i] = (2.2 * rumble + 0.4 * low) * percussive(t, 0.003, 0.13);
  }
  finishOneShot(b, kLevel.explosion, 2.6, 1.0, 40.0);
  return b;
}

// Shield (2 s loop): a warm electric hum. A 110 Hz sine stack (partials 1 to 5,
// falling off fast) beside a weaker one at 110.5 Hz, so the hum swells once per
// loop; a soft-square buzz kept under 1 kHz; a gentle 4 Hz tremolo; a faint
// 880 Hz shimmer and rare, dull crackle. Nothing bright: a sound held for
// seconds must not tire the ear. Every frequency is a multiple of 0.5 Hz, so
// each part completes whole cycles in 2 s.
Buffer makeShield() {
  const double len = 2.0;
  Buffer hum(static_cast<std::size_t>(samplesFor(len)));
  Buffer buzz(hum.size()), crackle(hum.size());
  Noise noise(0x5A1E1Du);
  auto stack = [](double hz, double t) {
    return sine(hz * t) + 0.45 * sine(2.0 * hz * t) + 0.25 * sine(3.0 * hz * t) + 0.12 * sine(4.0 * hz * t) +
           0.05 * sine(5.0 * hz * t);
  };
  for (std::size_t i = 0; i < hum.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double shimmer = 0.04 * (sine(880.0 * t) + sine(880.5 * t));
    const double tremolo = 0.85 + 0.15 * sine(4.0 * t);
    hum[i] = (stack(110.0, t) + 0.35 * stack(110.5, t) + shimmer) * tremolo;
    buzz[i] = softSquare(110.0 * t + 0.25, 1.6) * tremolo;
    // Sparse crackle: rare noise spikes, density swelling once per loop.
    const double w = noise.white();
    const double density = 0.5 + 0.5 * sine(0.5 * t);
    crackle[i] = (std::abs(w) > 1.0 - 0.0008 * density) ? w : 0.0;
  }
  lowPassLoop(buzz, 700.0, 2);
  lowPassLoop(crackle, 1200.0, 2);
  for (std::size_t i = 0; i < hum.size(); ++i) hum[i] += 0.3 * buzz[i] + 1.5 * crackle[i];
  lowPassLoop(hum, 1500.0, 1);
  finishLoop(hum, kLevel.shield, 1.2);
  return hum;
}

// Enemy presence (2 s loop): a buzzing wobble, heard over the music while the
// enemy is in view. A 110 Hz saw (harmonics up to a few kHz, where a phone's
// speaker plays) with a 3 Hz pitch wobble (phase modulation) and a 6 Hz
// "wub" in its loudness, through a low-pass that breathes with the wub; a
// 55 Hz triangle gives it weight on headphones.
Buffer makeEnemyLoop() {
  const double len = 2.0;
  Buffer b(static_cast<std::size_t>(samplesFor(len)));
  LowPass tone;
  for (int pass = 0; pass < 2; ++pass) {  // the first pass settles the filter for a seamless loop
    for (std::size_t i = 0; i < b.size(); ++i) {
      const double t = static_cast<double>(i) / kRate;
      // Phase modulation with whole-cycle carrier and modulator keeps the loop exact.
      const double wobble = 0.35 * sine(3.0 * t);
      const double p = 110.0 * t + wobble;
      const double wub = 0.5 + 0.5 * sine(6.0 * t - 0.25);
      const double buzz = tone.process(saw(p, 110.0 / kRate), 500.0 + 1400.0 * wub);
      const double body = triangle(0.5 * p);
      b[i] = (1.0 * buzz + 0.35 * body) * (0.45 + 0.55 * wub);
    }
  }
  finishLoop(b, kLevel.enemyLoop, 1.2);
  return b;
}

// A new best: a bright rising arpeggio (C6, E6, G6) into a held C7 with a
// shimmer of its octave, bell-like, the coin's voice grown into a fanfare.
Buffer makeNewBest() {
  const double len = 0.95;
  Buffer b(static_cast<std::size_t>(samplesFor(len)));
  auto bell = [](double hz, double tau) {
    return [hz, tau](double t) {
      const double p = hz * t;
      return (sine(p) + 0.3 * sine(2.0 * p) + 0.1 * sine(3.0 * p) + 0.04 * sine(4.01 * p)) * percussive(t, 0.004, tau);
    };
  };
  const double notes[] = {1046.5, 1318.51, 1567.98};
  for (int k = 0; k < 3; ++k) {
    const double at = 0.085 * k;
    addVoice(b, samplesFor(at), len - at, 0.7, bell(notes[k], 0.09), false);
  }
  addVoice(b, samplesFor(0.255), len - 0.255, 1.0, bell(2093.0, 0.22), false);
  addVoice(b, samplesFor(0.255), len - 0.255, 0.25, bell(1046.5, 0.3), false);
  finishOneShot(b, kLevel.newBest, 1.2, 1.0, 40.0);
  return b;
}

// Menu ambience (4 s loop, soft): wind from noise through three circular
// low-passes at 500 Hz, swelling once and twice per loop, plus a few pentatonic
// sine chimes whose tails wrap round the loop point.
Buffer makeMenuEffect() {
  const double len = 4.0;
  Buffer wind(static_cast<std::size_t>(samplesFor(len)));
  Noise noise(0x3E4D1u);
  for (double& x : wind) x = noise.white();
  lowPassLoop(wind, 500.0, 3);
  const double windPeak = peakOf(wind);
  for (std::size_t i = 0; i < wind.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double gust = 0.55 + 0.3 * sine(0.25 * t) + 0.15 * sine(0.5 * t + 0.3);
    wind[i] = 0.6 * wind[i] / windPeak * gust;
  }
  struct Chime {
    double at, hz, gain;
  };
  const Chime chimes[] = {{0.20, 1174.66, 0.30},
                          {1.15, 1567.98, 0.22},
                          {2.05, 1318.51, 0.26},
                          {2.60, 1760.00, 0.18},
                          {3.55, 1046.50, 0.24}};
  for (const Chime& c : chimes) {
    addVoice(
        wind, samplesFor(c.at), 2.0, c.gain,
        [hz = c.hz](double t) { return (sine(hz * t) + 0.15 * sine(2.01 * hz * t)) * percussive(t, 0.006, 0.45); },
        true);
  }
  finishLoop(wind, kLevel.menuEffect, 1.0);
  return wind;
}

// ---------------------------------------------------------------------------
// Music: 32 bars at 126 BPM in C major, 60.95 s, in four sections of 8 bars:
//   A    C G Am F | C G F G      the theme over off-beat chord stabs and a plain beat
//   A'   the same chords         the theme answered higher, a bell line on the beats,
//                                a bouncier bass and busier hats
//   B    F G Em Am | Dm Em F G   a softer bridge: a flute-like lead over held chords,
//                                a sparse beat that builds back up
//   A''  as A                    the theme again, fuller, turning back to the top
// A drum fill closes A, A' and A''; a soft cymbal opens A' and A''. At 126 BPM a
// sixteenth is exactly 5250 samples, so the grid never drifts. Lead: soft square
// + sine with light vibrato; bass: triangle with a square edge; chords:
// triangle stabs or held pads; bell: sine with a faint octave; percussion:
// sine-sweep kick, noise snare, short high-passed hats, sine toms. Every voice
// is rendered with wrap-round, so notes ringing past the end continue at the
// start of the loop.

constexpr double kBpm = 126.0;
constexpr int kSixteenth = 5250;  // samples
constexpr int kEighth = 2 * kSixteenth;
constexpr int kBeat = 4 * kSixteenth;
constexpr int kBar = 4 * kBeat;
constexpr int kBars = 32;
constexpr int kSectionBars = 8;
static_assert(kBeat * kBpm == 60.0 * kRate, "a beat must be a whole number of samples");
static_assert(kSixteenth % 2 == 0, "the grid must survive halving the rate");

enum Section { kA, kAnswer, kBridge, kReturn };
Section sectionOf(int bar) { return static_cast<Section>(bar / kSectionBars); }

double midiHz(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// A melody written one token per eighth note: a note name (e.g. "E5", "C#4"),
// "-" to hold the previous note, "." for a rest.
struct Note {
  int startEighth, lengthEighths, midi;
};

int parseNote(const std::string& s) {
  static const int offsets[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  int n = offsets[s[0] - 'A'];
  std::size_t i = 1;
  if (i < s.size() && s[i] == '#') {
    ++n;
    ++i;
  }
  const int octave = std::stoi(s.substr(i));
  return 12 * (octave + 1) + n;
}

std::vector<Note> parseMelody(const std::vector<std::string>& tokens) {
  std::vector<Note> notes;
  for (int i = 0; i < static_cast<int>(tokens.size()); ++i) {
    const std::string& tok = tokens[static_cast<std::size_t>(i)];
    if (tok == "-") {
      if (!notes.empty()) ++notes.back().lengthEighths;
    } else if (tok == ".") {
      notes.push_back({i, 0, -1});  // a rest ends the held note
    } else {
      notes.push_back({i, 1, parseNote(tok)});
    }
  }
  std::erase_if(notes, [](const Note& n) { return n.midi < 0; });
  return notes;
}

struct Chord {
  int root;      // the bass's root, in octave 2 or 3
  int triad[3];  // the stab and pad voicing around middle C
};
constexpr Chord kC{48, {60, 64, 67}}, kG{43, {59, 62, 67}}, kAm{45, {60, 64, 69}}, kF{41, {60, 65, 69}},
    kEm{40, {59, 64, 67}}, kDm{38, {62, 65, 69}};

// A bass note: start and length in eighths, semitones above the root.
struct BassNote {
  double start, length;
  int semis;
};

// A drum bar, one character per sixteenth: '.' nothing, 'o' soft, 'x' normal,
// 'X' accented.
struct DrumBar {
  const char* kick;
  const char* snare;
  const char* hat;
  const char* tom = "................";
};

double hitGain(char c) { return c == 'X' ? 1.0 : c == 'x' ? 0.75 : c == 'o' ? 0.4 : 0.0; }

// The bar's drums: each section's groove, with the fills and the bridge's
// build-up in its place.
DrumBar drumsFor(int bar) {
  const int inSection = bar % kSectionBars;
  const bool last = inSection == kSectionBars - 1;
  switch (sectionOf(bar)) {
    case kA:
      if (last) return {"x.......x.......", "....x.......oxxX", "o.X.o.X.o.X....."};
      return {"x.......x.......", "....x.......x...", "o.X.o.X.o.X.o.X."};
    case kAnswer:
      if (last) return {"x.......x.......", "....x...........", "ooXoooXoooXo....", "............Xxxo"};
      return {"x.......x.x.....", "....x.......x..o", "ooXoooXoooXoooXo"};
    case kBridge:
      if (inSection < 4) return {"x...............", "................", "..X...X...X...X."};
      if (last) return {"x.......x.......", "....x...o.x.xxXX", "o.X.o.X.o.X....."};
      return {"x.......x.......", "............x...", "o.X.o.X.o.X.o.X."};
    case kReturn:
      if (last) return {"x.......x.......", "....x.....o.x.xX", "ooXoooXoooXo...."};
      return {"x.......x.x.....", "....x.......x...", "ooXoooXoooXoooXo"};
  }
  return {};
}

Buffer makeMusic() {
  const std::size_t size = static_cast<std::size_t>(kBar) * kBars;
  Buffer lead(size, 0.0), bass(size, 0.0), chords(size, 0.0), bell(size, 0.0), drums(size, 0.0);
  const double eighthSec = static_cast<double>(kEighth) / kRate;
  const double barSec = static_cast<double>(kBar) / kRate;

  const Chord progression[kBars] = {
      kC, kG, kAm, kF,  kC,  kG,  kF, kG,  // A
      kC, kG, kAm, kF,  kC,  kG,  kF, kG,  // A'
      kF, kG, kEm, kAm, kDm, kEm, kF, kG,  // B
      kC, kG, kAm, kF,  kC,  kG,  kF, kG,  // A''
  };

  // Lead melody, 8 eighths per bar.
  const std::vector<std::string> melody = {
      // A: the theme
      "E5", ".", "G5", ".", "C6", "-", "B5", "G5",   // C
      "D5", ".", "G5", ".", "B5", "-", "A5", "G5",   // G
      "C5", ".", "E5", ".", "A5", "-", "G5", "E5",   // Am
      "F5", "-", "A5", "-", "G5", "F5", "E5", "D5",  // F
      "E5", ".", "G5", ".", "C6", "-", "D6", "C6",   // C
      "B5", "-", "G5", "-", "D6", "-", "B5", "G5",   // G
      "A5", "-", "C6", "A5", "G5", "-", "F5", "A5",  // F
      "G5", "-", "-", "-", "D5", "E5", "F5", "D5",   // G
      // A': the answer, higher
      "C6", ".", "G5", "E5", "G5", "-", "C6", "-",   // C
      "B5", ".", "G5", "D5", "G5", "-", "B5", "-",   // G
      "A5", ".", "E5", "C5", "E5", "-", "A5", "C6",  // Am
      "C6", "-", "A5", "-", "F5", "-", "G5", "A5",   // F
      "G5", "-", "E5", "-", "C6", "-", "E6", "D6",   // C
      "D6", "-", "B5", "-", "G5", "-", "A5", "B5",   // G
      "C6", "-", "A5", "F5", "A5", "-", "C6", "-",   // F
      "B5", "-", "G5", "-", "D5", "E5", "F5", "G5",  // G
      // B: the bridge, long notes
      "A5", "-", "-", "-", "C6", "-", "A5", "-",     // F
      "B5", "-", "-", "-", "D6", "-", "B5", "-",     // G
      "G5", "-", "-", "-", "B5", "-", "G5", "E5",    // Em
      "A5", "-", "-", "-", "-", "-", "G5", "E5",     // Am
      "F5", "-", "A5", "-", "D6", "-", "C6", "-",    // Dm
      "B5", "-", "G5", "-", "E5", "-", "G5", "-",    // Em
      "A5", "-", "C6", "-", "F6", "-", "E6", "-",    // F
      "D6", "-", "B5", "-", "G5", "F5", "E5", "D5",  // G
      // A'': the theme again, then a turn back to the top
      "E5", ".", "G5", ".", "C6", "-", "B5", "G5",    // C
      "D5", ".", "G5", ".", "B5", "-", "A5", "G5",    // G
      "C5", ".", "E5", ".", "A5", "-", "G5", "E5",    // Am
      "F5", "-", "A5", "-", "G5", "F5", "E5", "D5",   // F
      "E5", "G5", "C6", "G5", "E6", "-", "D6", "C6",  // C
      "B5", "-", "D6", "-", "B5", "-", "G5", "A5",    // G
      "A5", "-", "C6", "-", "A5", "G5", "F5", "A5",   // F
      "G5", "-", "-", "-", "D5", "E5", "F5", "D5",    // G, leading back to E5
  };
  if (melody.size() != 8u * kBars) {
    std::fprintf(stderr, "gen_sounds: the melody has %zu eighths, not %d\n", melody.size(), 8 * kBars);
    std::exit(1);
  }
  const Adsr leadEnv{0.006, 0.09, 0.55, 0.08};
  const Adsr fluteEnv{0.03, 0.15, 0.7, 0.12};
  for (const Note& n : parseMelody(melody)) {
    const bool flute = sectionOf(n.startEighth / 8) == kBridge;
    const double hz = midiHz(n.midi);
    const double hold = n.lengthEighths * eighthSec * 0.85;
    const Adsr& env = flute ? fluteEnv : leadEnv;
    addVoice(
        lead, n.startEighth * kEighth, env.length(hold), flute ? 0.85 : 1.0,
        [hz, hold, &env, flute](double t) {
          // Vibrato that fades in, so only long notes waver (the bridge's
          // flute more): the phase is the integral of hz * (1 + depth * sin(2 pi 5.5 t)).
          const double depth = (flute ? 0.006 : 0.004) * std::min(1.0, t / 0.25);
          const double p = hz * t - hz * depth * sine(5.5 * t + 0.25) / (kTwoPi * 5.5);
          const double edge = flute ? 0.15 : 0.55;
          return (edge * softSquare(p, 2.0) + (1.0 - edge) * sine(p)) * env.at(t, hold);
        },
        true);
  }
  lowPassLoop(lead, 3500.0, 1);

  // Bass: each section's pattern in eighths.
  const std::vector<BassNote> bassA = {{0, 0.6, 0}, {2, 0.6, 0}, {3, 0.6, 7}, {4, 0.6, 12}, {6, 0.6, 7}, {7, 0.6, 0}};
  const std::vector<BassNote> bassAnswer = {{0, 0.5, 0}, {1, 0.4, 0}, {2, 0.5, 12}, {3, 0.4, 0},
                                            {4, 0.5, 7}, {5, 0.4, 0}, {6, 0.5, 12}, {7, 0.4, 7}};
  const std::vector<BassNote> bassBridge = {{0, 3.2, 0}, {4, 1.6, 7}, {6, 1.6, 12}};
  const Adsr bassEnv{0.004, 0.06, 0.6, 0.04};
  const Adsr stabEnv{0.004, 0.05, 0.3, 0.06};
  const Adsr padEnv{0.15, 0.3, 0.7, 0.35};
  for (int bar = 0; bar < kBars; ++bar) {
    const Section section = sectionOf(bar);
    const Chord& chord = progression[bar];
    const auto& pattern = section == kAnswer ? bassAnswer : section == kBridge ? bassBridge : bassA;
    for (const BassNote& b : pattern) {
      const double hz = midiHz(chord.root + b.semis);
      const double hold = eighthSec * b.length;
      addVoice(
          bass, bar * kBar + static_cast<int>(b.start * kEighth), bassEnv.length(hold), 1.0,
          [hz, hold, &bassEnv](double t) {
            const double p = hz * t;
            return (0.7 * triangle(p) + 0.3 * softSquare(p, 1.5)) * bassEnv.at(t, hold);
          },
          true);
    }
    // Off-beat stabs everywhere but the bridge, held chords in the bridge
    // and (quieter) under the return.
    if (section != kBridge) {
      for (int beat = 0; beat < 4; ++beat) {
        const double hold = eighthSec * 0.4;
        for (int hzIndex = 0; hzIndex < 3; ++hzIndex) {
          const double hz = midiHz(chord.triad[hzIndex]);
          addVoice(
              chords, bar * kBar + beat * kBeat + kEighth, stabEnv.length(hold), 1.0,
              [hz, hold, &stabEnv](double t) { return triangle(hz * t) * stabEnv.at(t, hold); }, true);
        }
      }
    }
    if (section == kBridge || section == kReturn) {
      const double hold = barSec - 0.1;
      for (int hzIndex = 0; hzIndex < 3; ++hzIndex) {
        const double hz = midiHz(chord.triad[hzIndex]);
        addVoice(
            chords, bar * kBar, padEnv.length(hold), section == kBridge ? 0.9 : 0.45,
            [hz, hold, &padEnv](double t) { return triangle(hz * t) * padEnv.at(t, hold); }, true);
      }
    }
    // The bell: the chord's tones two octaves up, one a beat, in the answer and the return.
    if (section == kAnswer || section == kReturn) {
      const int order[4] = {0, 1, 2, 1};
      for (int beat = 0; beat < 4; ++beat) {
        const double hz = midiHz(chord.triad[order[beat]] + 24);
        addVoice(
            bell, bar * kBar + beat * kBeat, 0.6, beat == 0 ? 1.0 : 0.7,
            [hz](double t) { return (sine(hz * t) + 0.12 * sine(2.0 * hz * t)) * percussive(t, 0.002, 0.12); }, true);
      }
    }
  }
  lowPassLoop(bass, 1500.0, 1);
  lowPassLoop(chords, 2500.0, 1);
  lowPassLoop(bell, 5000.0, 1);

  // Percussion.
  Noise noise(0xD2u);
  std::vector<double> snareNoise(static_cast<std::size_t>(samplesFor(0.2)));
  std::vector<double> hatNoise(static_cast<std::size_t>(samplesFor(0.06)));
  std::vector<double> cymbalNoise(static_cast<std::size_t>(samplesFor(1.6)));
  {
    HighPass hp;
    LowPass lp;
    for (double& x : snareNoise) x = lp.process(hp.process(noise.white(), 700.0), 5000.0);
    HighPass hp1, hp2;
    for (double& x : hatNoise) x = hp2.process(hp1.process(noise.white(), 6000.0), 6000.0);
    HighPass hp3;
    LowPass lp3;
    for (double& x : cymbalNoise) x = lp3.process(hp3.process(noise.white(), 3000.0), 7000.0);
  }
  auto sampleAt = [](const std::vector<double>& v, double t) {
    const auto i = static_cast<std::size_t>(t * kRate);
    return i < v.size() ? v[i] : 0.0;
  };
  const double tomHz[4] = {196.0, 165.0, 147.0, 123.5};
  for (int bar = 0; bar < kBars; ++bar) {
    const DrumBar d = drumsFor(bar);
    int tomIndex = 0;
    for (int step = 0; step < 16; ++step) {
      const int start = bar * kBar + step * kSixteenth;
      if (const double g = hitGain(d.kick[step]); g > 0.0) {
        addVoice(
            drums, start, 0.2, g,
            [](double t) {
              // Integral of the exponential pitch glide 160 -> 50 Hz.
              const double tau = 0.03;
              const double p = 50.0 * t + 110.0 * tau * (1.0 - std::exp(-t / tau));
              return sine(p) * percussive(t, 0.002, 0.06);
            },
            true);
      }
      if (const double g = hitGain(d.snare[step]); g > 0.0) {
        addVoice(
            drums, start, 0.2, 0.45 * g,
            [&](double t) {
              return (0.8 * sampleAt(snareNoise, t) + 0.4 * sine(190.0 * t)) * percussive(t, 0.001, 0.045);
            },
            true);
      }
      if (const double g = hitGain(d.hat[step]); g > 0.0) {
        addVoice(
            drums, start, 0.06, 0.22 * g,
            [&](double t) { return sampleAt(hatNoise, t) * percussive(t, 0.0005, 0.012); }, true);
      }
      if (const double g = hitGain(d.tom[step]); g > 0.0) {
        const double hz = tomHz[std::min(tomIndex++, 3)];
        addVoice(
            drums, start, 0.3, 0.6 * g,
            [hz](double t) {
              // A glide down to 80 % of the pitch: the integral of hz * (0.8 + 0.2 e^(-t/tau)).
              const double tau = 0.05;
              const double p = hz * (0.8 * t + 0.2 * tau * (1.0 - std::exp(-t / tau)));
              return sine(p) * percussive(t, 0.002, 0.09);
            },
            true);
      }
    }
    // A soft cymbal opening the answer and the return.
    if (bar == kSectionBars * kAnswer || bar == kSectionBars * kReturn) {
      addVoice(
          drums, bar * kBar, 1.6, 0.12, [&](double t) { return sampleAt(cymbalNoise, t) * percussive(t, 0.003, 0.45); },
          true);
    }
  }

  Buffer mix(size);
  for (std::size_t i = 0; i < mix.size(); ++i)
    mix[i] = 0.32 * lead[i] + 0.38 * bass[i] + 0.07 * chords[i] + 0.1 * bell[i] + 0.5 * drums[i];
  finishLoop(mix, kLevel.music, 1.4);
  return mix;
}

// ---------------------------------------------------------------------------
// Ogg Vorbis output: the WAV through oggenc, run directly (no shell).

bool encode(const std::filesystem::path& wav, const std::filesystem::path& ogg, int quality, int serial) {
  const std::string q = std::to_string(quality), s = std::to_string(serial);
  std::vector<std::string> args = {"oggenc",   "--quiet",    "--quality", q, "--serial", s, "--discard-comments",
                                   "--output", ogg.string(), wav.string()};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, "oggenc", nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path dir = argc > 1 ? argv[1] : "assets/sounds";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);

  // Vorbis quality (-1 .. 10) per sound: the effects at 4, where their
  // attacks stay crisp; the music and the beds at 0, a modest bitrate for a
  // minute of music under the effects.
  struct Output {
    const char* name;
    Buffer (*make)();
    int quality;
  };
  const Output outputs[] = {
      {"jump", makeJump, 4},           {"flight", makeFlight, 4},        {"platform_fall", makePlatformFall, 4},
      {"coin", makeCoin, 4},           {"shield", makeShield, 0},        {"crush", makeCrush, 4},
      {"explosion", makeExplosion, 4}, {"enemy_loop", makeEnemyLoop, 0}, {"menu_effect", makeMenuEffect, 0},
      {"click", makeClick, 4},         {"music", makeMusic, 0},          {"new_best", makeNewBest, 4},
  };
  int failures = 0, serial = 1;
  for (const Output& o : outputs) {
    const Buffer b = o.make();
    const std::filesystem::path wav = dir / (std::string(o.name) + ".wav");
    const std::filesystem::path ogg = dir / (std::string(o.name) + ".ogg");
    if (writeWav(wav, b) && encode(wav, ogg, o.quality, serial++)) {
      std::printf("%-14s %6.3f s  peak %6.2f dBFS  q%d  %7ju bytes\n", o.name, static_cast<double>(b.size()) / kOutRate,
                  20.0 * std::log10(std::max(peakOf(b), 1e-9)), o.quality,
                  static_cast<std::uintmax_t>(std::filesystem::file_size(ogg, ec)));
    } else {
      std::fprintf(stderr, "gen_sounds: cannot write %s (is oggenc installed? scripts/install-deps)\n",
                   ogg.string().c_str());
      ++failures;
    }
    std::filesystem::remove(wav, ec);
  }
  return failures == 0 ? 0 : 1;
}
