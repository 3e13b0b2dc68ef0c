// gen_sounds: synthesizes every sound effect and the music loop of Zibbly and
// writes them as 16-bit PCM mono 44100 Hz WAV files.
//
//   usage: gen_sounds [output-directory]     (default: assets/sounds)
//
// Standard library only. The output is deterministic: every noise source uses a
// fixed seed, so running the tool twice gives byte-identical files.
//
// Building blocks: oscillators (sine, soft-edged square, triangle, band-limited
// saw), white noise, one-pole low/high-pass filters, ADSR and exponential
// envelopes, pitch sweeps (phase accumulators), and a final stage that removes DC,
// soft-limits, scales to a target peak and fades the ends. Loops are rendered
// circularly (note tails wrap to the start, filters are warmed up on one pass of
// the buffer, every periodic part has a whole number of cycles per loop), so the
// last sample flows into the first.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;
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

// Finishing for one-shots: a 15 Hz high-pass removes DC, then short fades at
// both ends guarantee the sound starts and stops at zero without a click.
void finishOneShot(Buffer& b, double peakDb, double drive, double fadeInMs, double fadeOutMs) {
  HighPass hp;
  for (double& x : b) x = hp.process(x, 15.0);
  finish(b, peakDb, drive);
  const int n = static_cast<int>(b.size());
  const int in = std::max(1, samplesFor(fadeInMs / 1000.0));
  const int out = std::max(1, samplesFor(fadeOutMs / 1000.0));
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
}

// Finishing for loops: DC removal by subtracting the mean and pointwise
// limiting both keep the loop seamless; no fades are applied.
void finishLoop(Buffer& b, double peakDb, double drive) {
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
  put32(f, 16);         // fmt chunk size
  put16(f, 1);          // PCM
  put16(f, 1);          // mono
  put32(f, kRate);      // sample rate
  put32(f, kRate * 2);  // byte rate
  put16(f, 2);          // block align
  put16(f, 16);         // bits per sample
  f.write("data", 4);
  put32(f, dataBytes);
  for (double x : b) {
    const long s = std::lround(std::clamp(x, -1.0, 1.0) * 32767.0);
    put16(f, static_cast<std::uint16_t>(static_cast<std::int16_t>(s)));
  }
  return static_cast<bool>(f);
}

// ---------------------------------------------------------------------------
// The effects. Peaks sit around -3 dBFS; the background loops are quieter.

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
  finishOneShot(b, -3.0, 1.2, 3.0, 10.0);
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
  finishOneShot(b, -3.0, 1.5, 5.0, 20.0);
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
  finishOneShot(b, -3.0, 1.5, 0.5, 15.0);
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
  finishOneShot(b, -3.0, 1.2, 1.0, 20.0);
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
  finishOneShot(b, -3.0, 1.2, 0.5, 8.0);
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
  finishOneShot(b, -3.0, 1.6, 1.0, 30.0);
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
    b[i] = (2.2 * rumble + 0.6 * low) * percussive(t, 0.003, 0.13);
  }
  finishOneShot(b, -3.0, 2.0, 1.0, 40.0);
  return b;
}

// Shield (2 s loop, -6 dBFS): a 110 Hz saw hum, low-passed, with 220/330 Hz partials, a
// 4 Hz tremolo, an 880/881 Hz beating shimmer and faint crackle. Every frequency
// is a multiple of 0.5 Hz, so each part completes whole cycles in 2 s.
Buffer makeShield() {
  const double len = 2.0;
  Buffer hum(static_cast<std::size_t>(samplesFor(len)));
  Buffer crackle(hum.size());
  Noise noise(0x5A1E1Du);
  for (std::size_t i = 0; i < hum.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    // The saw starts mid-ramp so its edge does not fall on the loop point.
    const double base = saw(110.0 * t + 0.5, 110.0 / kRate) + 0.5 * sine(220.0 * t) + 0.25 * sine(330.0 * t);
    const double shimmer = 0.12 * (sine(880.0 * t) + sine(881.0 * t));
    const double tremolo = 0.8 + 0.2 * sine(4.0 * t);
    hum[i] = (base + shimmer) * tremolo;
    // Sparse crackle: rare noise spikes, density swelling twice per loop.
    const double w = noise.white();
    const double density = 0.5 + 0.5 * sine(1.0 * t);
    crackle[i] = (std::abs(w) > 1.0 - 0.002 * density) ? w : 0.0;
  }
  lowPassLoop(hum, 1800.0, 2);
  lowPassLoop(crackle, 2000.0, 2);
  for (std::size_t i = 0; i < hum.size(); ++i) hum[i] += 2.5 * crackle[i];
  finishLoop(hum, -6.0, 1.3);  // held for seconds, so it sits 3 dB under the one-shots
  return hum;
}

// Enemy presence (2 s loop, quiet): a 55 Hz triangle + 110 Hz sine with a 3 Hz
// pitch wobble (phase modulation) and a 1.5 Hz amplitude wobble, low-passed.
Buffer makeEnemyLoop() {
  const double len = 2.0;
  Buffer b(static_cast<std::size_t>(samplesFor(len)));
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    // Phase modulation with whole-cycle carrier and modulator keeps the loop exact.
    const double wobble = 0.6 * sine(3.0 * t);
    const double p = 55.0 * t + wobble;
    const double voice = triangle(p) + 0.6 * sine(2.0 * p + 0.5 * wobble);
    b[i] = voice * (0.7 + 0.3 * sine(1.5 * t));
  }
  lowPassLoop(b, 700.0, 2);
  finishLoop(b, -9.0, 1.2);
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
  finishLoop(wind, -12.0, 1.0);
  return wind;
}

// ---------------------------------------------------------------------------
// Music: 8 bars at 126 BPM in C major (C G Am F | C G F G), 15.24 s. At 126 BPM a
// sixteenth is exactly 5250 samples, so the grid never drifts. Lead: soft square
// + sine with light vibrato; bass: triangle with a square edge, staccato; chords:
// quiet triangle stabs on the off-beats; percussion: sine-sweep kick, noise
// snare, short high-passed hats. Every voice is rendered with wrap-round, so
// notes ringing past the end continue at the start of the loop.

constexpr double kBpm = 126.0;
constexpr int kSixteenth = 5250;  // samples
constexpr int kEighth = 2 * kSixteenth;
constexpr int kBeat = 4 * kSixteenth;
constexpr int kBar = 4 * kBeat;
constexpr int kBars = 8;
static_assert(kBeat * kBpm == 60.0 * kRate, "a beat must be a whole number of samples");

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

Buffer makeMusic() {
  Buffer lead(static_cast<std::size_t>(kBar * kBars), 0.0);
  Buffer bass(lead.size(), 0.0), chords(lead.size(), 0.0), drums(lead.size(), 0.0);
  const double eighthSec = static_cast<double>(kEighth) / kRate;

  // Lead melody, 8 eighths per bar.
  const std::vector<std::string> melody = {
      "E5", ".", "G5", ".",  "C6", "-",  "B5", "G5",  // C
      "D5", ".", "G5", ".",  "B5", "-",  "A5", "G5",  // G
      "C5", ".", "E5", ".",  "A5", "-",  "G5", "E5",  // Am
      "F5", "-", "A5", "-",  "G5", "F5", "E5", "D5",  // F
      "E5", ".", "G5", ".",  "C6", "-",  "D6", "C6",  // C
      "B5", "-", "G5", "-",  "D6", "-",  "B5", "G5",  // G
      "A5", "-", "C6", "A5", "G5", "-",  "F5", "A5",  // F
      "G5", "-", "-",  "-",  "D5", "E5", "F5", "D5",  // G, leading back to E5
  };
  const Adsr leadEnv{0.006, 0.09, 0.55, 0.08};
  for (const Note& n : parseMelody(melody)) {
    const double hz = midiHz(n.midi);
    const double hold = n.lengthEighths * eighthSec * 0.85;
    addVoice(
        lead, n.startEighth * kEighth, leadEnv.length(hold), 1.0,
        [hz, hold, &leadEnv](double t) {
          // 5.5 Hz vibrato of 0.4 % that fades in, so only long notes waver:
          // the phase is the integral of hz * (1 + depth * sin(2 pi 5.5 t)).
          const double depth = 0.004 * std::min(1.0, t / 0.25);
          const double p = hz * t - hz * depth * sine(5.5 * t + 0.25) / (kTwoPi * 5.5);
          return (0.55 * softSquare(p, 2.0) + 0.45 * sine(p)) * leadEnv.at(t, hold);
        },
        true);
  }
  lowPassLoop(lead, 3500.0, 1);

  // Chord roots per bar, and the triads for the off-beat stabs.
  const int roots[kBars] = {48, 43, 45, 41, 48, 43, 41, 43};  // C3 G2 A2 F2 ...
  const int triads[kBars][3] = {{60, 64, 67}, {59, 62, 67}, {60, 64, 69}, {60, 65, 69},
                                {60, 64, 67}, {59, 62, 67}, {60, 65, 69}, {59, 62, 67}};
  const Adsr bassEnv{0.004, 0.06, 0.6, 0.04};
  const Adsr stabEnv{0.004, 0.05, 0.3, 0.06};
  // Bass pattern per bar in eighths: root, root, fifth, root (octave up), ...
  const int bassPattern[8] = {0, -1, 0, 7, 12, -1, 7, 0};
  for (int bar = 0; bar < kBars; ++bar) {
    for (int e = 0; e < 8; ++e) {
      if (bassPattern[e] < 0) continue;
      const double hz = midiHz(roots[bar] + bassPattern[e]);
      const double hold = eighthSec * 0.6;
      addVoice(
          bass, bar * kBar + e * kEighth, bassEnv.length(hold), 1.0,
          [hz, hold, &bassEnv](double t) {
            const double p = hz * t;
            return (0.7 * triangle(p) + 0.3 * softSquare(p, 1.5)) * bassEnv.at(t, hold);
          },
          true);
    }
    for (int beat = 0; beat < 4; ++beat) {
      const double hold = eighthSec * 0.4;
      for (int k = 0; k < 3; ++k) {
        const double hz = midiHz(triads[bar][k]);
        addVoice(
            chords, bar * kBar + beat * kBeat + kEighth, stabEnv.length(hold), 1.0,
            [hz, hold, &stabEnv](double t) { return triangle(hz * t) * stabEnv.at(t, hold); }, true);
      }
    }
  }
  lowPassLoop(bass, 1500.0, 1);
  lowPassLoop(chords, 2500.0, 1);

  // Percussion: kick on 1 and 3, snare on 2 and 4, hats on every eighth.
  Noise noise(0xD2u);
  std::vector<double> snareNoise(static_cast<std::size_t>(samplesFor(0.2)));
  std::vector<double> hatNoise(static_cast<std::size_t>(samplesFor(0.06)));
  {
    HighPass hp;
    LowPass lp;
    for (double& x : snareNoise) x = lp.process(hp.process(noise.white(), 700.0), 5000.0);
    HighPass hp1, hp2;
    for (double& x : hatNoise) x = hp2.process(hp1.process(noise.white(), 6000.0), 6000.0);
  }
  auto sampleAt = [](const std::vector<double>& v, double t) {
    const auto i = static_cast<std::size_t>(t * kRate);
    return i < v.size() ? v[i] : 0.0;
  };
  for (int beat = 0; beat < kBars * 4; ++beat) {
    const int start = beat * kBeat;
    if (beat % 2 == 0) {
      addVoice(
          drums, start, 0.2, 1.0,
          [](double t) {
            // Integral of the exponential pitch glide 160 -> 50 Hz.
            const double tau = 0.03;
            const double p = 50.0 * t + 110.0 * tau * (1.0 - std::exp(-t / tau));
            return sine(p) * percussive(t, 0.002, 0.06);
          },
          true);
    } else {
      addVoice(
          drums, start, 0.2, 0.45,
          [&](double t) {
            return (0.8 * sampleAt(snareNoise, t) + 0.4 * sine(190.0 * t)) * percussive(t, 0.001, 0.045);
          },
          true);
    }
    for (int half = 0; half < 2; ++half) {
      const double gain = half == 1 ? 0.22 : 0.12;  // off-beat hats a touch louder
      addVoice(
          drums, start + half * kEighth, 0.06, gain,
          [&](double t) { return sampleAt(hatNoise, t) * percussive(t, 0.0005, 0.012); }, true);
    }
  }

  Buffer mix(lead.size());
  for (std::size_t i = 0; i < mix.size(); ++i)
    mix[i] = 0.32 * lead[i] + 0.38 * bass[i] + 0.07 * chords[i] + 0.5 * drums[i];
  finishLoop(mix, -10.0, 1.4);
  return mix;
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path dir = argc > 1 ? argv[1] : "assets/sounds";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);

  struct Output {
    const char* name;
    Buffer (*make)();
  };
  const Output outputs[] = {
      {"jump.wav", makeJump},           {"flight.wav", makeFlight},        {"platform_fall.wav", makePlatformFall},
      {"coin.wav", makeCoin},           {"shield.wav", makeShield},        {"crush.wav", makeCrush},
      {"explosion.wav", makeExplosion}, {"enemy_loop.wav", makeEnemyLoop}, {"menu_effect.wav", makeMenuEffect},
      {"click.wav", makeClick},         {"music.wav", makeMusic},
  };
  int failures = 0;
  for (const Output& o : outputs) {
    const Buffer b = o.make();
    const std::filesystem::path path = dir / o.name;
    if (writeWav(path, b)) {
      std::printf("%-18s %6.3f s  peak %6.2f dBFS\n", o.name, static_cast<double>(b.size()) / kRate,
                  20.0 * std::log10(std::max(peakOf(b), 1e-9)));
    } else {
      std::fprintf(stderr, "gen_sounds: cannot write %s\n", path.string().c_str());
      ++failures;
    }
  }
  return failures == 0 ? 0 : 1;
}
