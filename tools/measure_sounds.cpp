// measure_sounds: measures the game's sounds as the player hears them, each
// file decoded as the game decodes it (Ogg Vorbis, through the platform's
// SoundFile) and scaled by the volume the game gives its audio source, and
// checks the balance of the mix.
//
//   usage: measure_sounds [--check] [sounds-directory] [name=volume ...]
//
// For each sound: sample peak and 4x-oversampled true peak, RMS over the
// whole clip, RMS over its loudest 400 ms, the K-weighted loudness of the
// loudest 400 ms (momentary loudness, LUFS-like) and, for loops, over the
// whole loop; its loudness against the music; the share of energy above
// 4 kHz and 2 kHz; for loops the step at the wrap against the largest step
// inside the loop; for one-shots the first and last sample; samples at full
// scale. Then the worst realistic mix: every loop that can sound during a run
// at its loudest volume, with a jump and a coin chime on top, summed as the
// mixer sums its channels. For the music: its closest repetition inside the
// loop (circular autocorrelation, normalised).
//
// With --check the exit status is 1 when the mix breaks one of its rules: a
// one-shot more than 6 dB above the music; a background loop (the shield's
// hum, the menu ambience) as loud as the music; the enemy's hum, heard only
// while an enemy is in view, not 0.5 to 4 dB over the music, or with under
// 1 % of its energy above 1 kHz (a phone's speaker plays little under a few
// hundred hertz); the shield hum with more than 0.5 % of
// its energy above 1 kHz; music shorter than a minute; a loop that clicks at
// its wrap; a one-shot that does not start and end at silence; a sample at
// full scale; or a worst mix reaching full scale.
//
// The same files always give the same figures.

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>
#include <numeric>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.hpp"
#include "platform/audio/SoundFile.hpp"
#include "shared/SoundLevels.hpp"

namespace {

namespace sl = zibbly::soundlevels;

using Buffer = std::vector<double>;

struct Clip {
  Buffer samples;  // mono, -1..1
  int rate = 0;
  int fullScale = 0;  // samples at the 16-bit limits
};

// Reads a sound as the game does (an Ogg Vorbis file, decoded whole),
// channels averaged to mono.
bool readSound(const std::filesystem::path& path, Clip& clip) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  try {
    zibbly::SoundFile sound = zibbly::SoundFile::open(std::move(bytes), path.string());
    while (!sound.decode(1 << 16)) {
    }
    if (!sound.error().empty()) {
      std::fprintf(stderr, "measure_sounds: %s: %s\n", path.string().c_str(), sound.error().c_str());
      return false;
    }
    const zibbly::PcmClip& pcm = *sound.samples();
    const auto channels = static_cast<std::size_t>(pcm.channels);
    clip.rate = pcm.rate;
    clip.samples.assign(pcm.frames(), 0.0);
    for (std::size_t i = 0; i < pcm.frames(); ++i) {
      double sum = 0.0;
      for (std::size_t c = 0; c < channels; ++c) {
        const std::int16_t s = pcm.samples[i * channels + c];
        if (s == 32767 || s == -32768) ++clip.fullScale;
        sum += s / 32768.0;
      }
      clip.samples[i] = sum / static_cast<double>(channels);
    }
    return true;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "measure_sounds: %s\n", e.what());
    return false;
  }
}

double db(double linear) { return 20.0 * std::log10(std::max(linear, 1e-12)); }
double powerDb(double meanSquare) { return 10.0 * std::log10(std::max(meanSquare, 1e-24)); }

// The gain the mixer applies for a source volume, in the audio backends' steps.
double mixerGain(double volume) {
  using zibbly::AudioBackend;
  return static_cast<double>(AudioBackend::volumeStep(static_cast<float>(volume))) / AudioBackend::kVolumeSteps;
}

// ---------------------------------------------------------------------------
// Filters: a direct-form biquad with the audio-cookbook designs.

struct Biquad {
  double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  double process(double x) {
    const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
  }
  static Biquad make(double b0, double b1, double b2, double a0, double a1, double a2) {
    Biquad q;
    q.b0 = b0 / a0;
    q.b1 = b1 / a0;
    q.b2 = b2 / a0;
    q.a1 = a1 / a0;
    q.a2 = a2 / a0;
    return q;
  }
  static Biquad highPass(double hz, double q, int rate) {
    const double w = 2.0 * std::numbers::pi * hz / rate, c = std::cos(w), alpha = std::sin(w) / (2.0 * q);
    return make((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
  }
};

// The K-weighting of loudness meters: a +4 dB shelf above ~1.7 kHz and a
// high-pass at ~38 Hz, by the bilinear design that gives the meters' own
// coefficients at 48 kHz and their equivalents at the clip's rate.
Buffer kWeighted(const Buffer& x, int rate, bool loop) {
  const double k1 = std::tan(std::numbers::pi * 1681.974450955533 / rate), q1 = 0.7071752369554196;
  const double vh = std::pow(10.0, 3.999843853973347 / 20.0), vb = std::pow(vh, 0.4996667741545416);
  const double n1 = 1.0 + k1 / q1 + k1 * k1;
  Biquad shelf =
      Biquad::make((vh + vb * k1 / q1 + k1 * k1) / n1, 2.0 * (k1 * k1 - vh) / n1, (vh - vb * k1 / q1 + k1 * k1) / n1,
                   1.0, 2.0 * (k1 * k1 - 1.0) / n1, (1.0 - k1 / q1 + k1 * k1) / n1);
  const double k2 = std::tan(std::numbers::pi * 38.13547087602444 / rate), q2 = 0.5003270373238773;
  const double n2 = 1.0 + k2 / q2 + k2 * k2;
  Biquad hp = Biquad::make(1.0, -2.0, 1.0, 1.0, 2.0 * (k2 * k2 - 1.0) / n2, (1.0 - k2 / q2 + k2 * k2) / n2);
  Buffer y(x.size());
  if (loop)  // settle the filters on one pass so the loop's start continues its end
    for (double v : x) hp.process(shelf.process(v));
  for (std::size_t i = 0; i < x.size(); ++i) y[i] = hp.process(shelf.process(x[i]));
  return y;
}

// A 4th-order Butterworth high-pass (two biquads), for the energy above `hz`.
double shareAbove(const Buffer& x, int rate, double hz, bool loop) {
  Biquad s1 = Biquad::highPass(hz, 0.5411961, rate), s2 = Biquad::highPass(hz, 1.3065630, rate);
  if (loop)
    for (double v : x) s2.process(s1.process(v));
  double hi = 0.0, all = 0.0;
  for (double v : x) {
    const double h = s2.process(s1.process(v));
    hi += h * h;
    all += v * v;
  }
  return all > 0.0 ? hi / all : 0.0;
}

// ---------------------------------------------------------------------------
// Levels.

double peakOf(const Buffer& x) {
  double p = 0.0;
  for (double v : x) p = std::max(p, std::abs(v));
  return p;
}

// Peak between the samples: 4x interpolation with a Hann-windowed sinc.
double truePeak(const Buffer& x, bool loop) {
  constexpr int kTaps = 16;  // each side
  const auto n = static_cast<long>(x.size());
  auto at = [&](long i) {
    if (loop) return x[static_cast<std::size_t>(((i % n) + n) % n)];
    return i >= 0 && i < n ? x[static_cast<std::size_t>(i)] : 0.0;
  };
  double p = peakOf(x);
  for (int phase = 1; phase < 4; ++phase) {
    const double frac = phase / 4.0;
    double taps[2 * kTaps];
    for (int k = -kTaps + 1; k <= kTaps; ++k) {
      const double t = k - frac;
      const double w = 0.5 + 0.5 * std::cos(std::numbers::pi * t / kTaps);
      taps[k + kTaps - 1] = std::sin(std::numbers::pi * t) / (std::numbers::pi * t) * w;
    }
    for (long i = loop ? 0 : -kTaps; i < n + (loop ? 0 : kTaps); ++i) {
      double v = 0.0;
      for (int k = -kTaps + 1; k <= kTaps; ++k) v += taps[k + kTaps - 1] * at(i + k);
      p = std::max(p, std::abs(v));
    }
  }
  return p;
}

double meanSquare(const Buffer& x) {
  double s = 0.0;
  for (double v : x) s += v * v;
  return x.empty() ? 0.0 : s / static_cast<double>(x.size());
}

// The largest mean square over any `seconds` window: circular for a loop;
// for a one-shot the window may reach into the silence around it.
double loudestWindow(const Buffer& x, int rate, double seconds, bool loop) {
  const auto n = x.size();
  const auto w = static_cast<std::size_t>(std::lround(seconds * rate));
  Buffer sq(n);
  for (std::size_t i = 0; i < n; ++i) sq[i] = x[i] * x[i];
  if (!loop || w >= n) {
    if (w >= n) return std::accumulate(sq.begin(), sq.end(), 0.0) / static_cast<double>(w);
    double sum = 0.0, best = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
      sum += sq[i];
      if (i >= w) sum -= sq[i - w];
      best = std::max(best, sum);
    }
    return best / static_cast<double>(w);
  }
  double sum = 0.0;
  for (std::size_t i = 0; i < w; ++i) sum += sq[i];
  double best = sum;
  for (std::size_t i = 0; i < n; ++i) {
    sum += sq[(i + w) % n] - sq[i];
    best = std::max(best, sum);
  }
  return best / static_cast<double>(w);
}

constexpr double kLoudnessOffset = -0.691;  // the K-weighted meter's calibration

// The wrap of a loop against its largest step inside: near 1 or below, the
// wrap is as smooth as the sound itself.
double seamRatio(const Buffer& x) {
  double inside = 0.0;
  for (std::size_t i = 1; i < x.size(); ++i) inside = std::max(inside, std::abs(x[i] - x[i - 1]));
  const double wrap = std::abs(x.front() - x.back());
  return inside > 0.0 ? wrap / inside : 0.0;
}

// ---------------------------------------------------------------------------
// Repetition: the normalised circular autocorrelation of the music, through a
// radix-2 FFT.

void fft(std::vector<std::complex<double>>& a, bool inverse) {
  const std::size_t n = a.size();
  for (std::size_t i = 1, j = 0; i < n; ++i) {
    std::size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (std::size_t len = 2; len <= n; len <<= 1) {
    const double ang = 2.0 * std::numbers::pi / static_cast<double>(len) * (inverse ? 1.0 : -1.0);
    const std::complex<double> step(std::cos(ang), std::sin(ang));
    for (std::size_t i = 0; i < n; i += len) {
      std::complex<double> w(1.0);
      for (std::size_t k = 0; k < len / 2; ++k) {
        const auto u = a[i + k], v = a[i + k + len / 2] * w;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
        w *= step;
      }
    }
  }
}

struct Repeat {
  double correlation = 0.0, lagSeconds = 0.0;
};

// The strongest self-similarity at a lag between 0.5 s and the loop's length
// less 0.5 s: 1 means the loop is the same piece played twice or more.
Repeat closestRepeat(const Buffer& x, int rate) {
  const std::size_t n = x.size();
  std::size_t size = 1;
  while (size < 2 * n) size <<= 1;
  std::vector<std::complex<double>> a(size);
  for (std::size_t i = 0; i < n; ++i) a[i] = x[i];
  fft(a, false);
  for (auto& v : a) v = std::norm(v);
  fft(a, true);
  auto linear = [&](std::size_t lag) { return a[lag].real() / static_cast<double>(size); };
  const double zero = linear(0);
  Repeat r;
  const auto margin = static_cast<std::size_t>(rate / 2);
  for (std::size_t lag = margin; lag + margin < n; ++lag) {
    const double c = (linear(lag) + linear(n - lag)) / zero;  // circular = both linear halves
    if (c > r.correlation) r = {c, static_cast<double>(lag) / rate};
  }
  return r;
}

// ---------------------------------------------------------------------------
// The game's sounds and the volumes their sources play them at.

struct Sound {
  const char* name;
  bool loop;
  double volume;      // the source's volume in play
  double raisedTo;    // a volume the game may raise the source to later (0: none)
  const char* where;  // where the volume is set
};

// One-shot loudness is compared with the music's, so the music comes first.
const Sound kSounds[] = {
    {"music", true, sl::kMusic, 0.0, "scene music source"},
    {"jump", false, sl::kEffects, 0.0, "scene sound-effect player"},
    {"flight", false, sl::kEffects, 0.0, "scene sound-effect player"},
    {"platform_fall", false, sl::kEffects, 0.0, "scene sound-effect player"},
    {"coin", false, sl::kCoin, 0.0, "menu's coin volume"},
    {"shield", true, 1.0, 0.0, "scene shield source"},
    {"crush", false, 1.0, 0.0, "scene enemy's crush source"},
    {"explosion", false, 1.0, 0.0, "the enemy sets it to 1"},
    {"enemy_loop", true, sl::kEnemyLoop, 0.0, "the enemy's loop volume"},
    {"menu_effect", true, sl::kMenuEffect, sl::kMenuEffectOn, "the scene's; turning effects off and on raises it"},
    {"click", false, 1.0, 0.0, "not played by the scene"},
    {"new_best", false, sl::kNewBest, 0.0, "the game-over card's jingle"},
};

struct Measured {
  Buffer samples;  // at its source volume
  int rate = 0;
  double peak = 0, truePk = 0, rms = 0, rms400 = 0, lufsMax = 0, lufsLoop = 0, above4k = 0, above2k = 0, above1k = 0,
         seam = 0;
  int fullScale = 0;
};

// Resamples by linear interpolation to `rate`: enough for summing peaks.
Buffer toRate(const Buffer& x, int from, int to) {
  if (from == to) return x;
  const auto n = static_cast<std::size_t>(std::llround(static_cast<double>(x.size()) * to / from));
  Buffer y(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double p = static_cast<double>(i) * from / to;
    const auto k = static_cast<std::size_t>(p);
    const double f = p - static_cast<double>(k);
    const double a = x[std::min(k, x.size() - 1)], b = x[std::min(k + 1, x.size() - 1)];
    y[i] = a + f * (b - a);
  }
  return y;
}

struct Rng {
  std::uint64_t s = 0x2545F4914F6CDD1Dull;
  std::size_t below(std::size_t n) {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return static_cast<std::size_t>(s % n);
  }
};

}  // namespace

int main(int argc, char** argv) {
  bool check = false;
  std::filesystem::path dir = "assets/sounds";
  std::map<std::string, double> overrides;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--check") {
      check = true;
    } else if (const auto eq = arg.find('='); eq != std::string::npos) {
      overrides[arg.substr(0, eq)] = std::stod(arg.substr(eq + 1));
    } else {
      dir = arg;
    }
  }

  std::map<std::string, Measured> m;
  std::vector<std::string> broken;
  std::printf("%-14s %5s %6s | %7s %7s %7s %7s | %7s %7s | %6s | %6s %6s %6s | %s\n", "sound", "vol", "len s", "peak",
              "truePk", "rms", "rms400", "LUFS-M", "LUFS", "vsMus", ">4k %", ">2k %", ">1k %", "seam/ends");
  double musicLufs = 0.0;
  for (const Sound& s : kSounds) {
    Clip clip;
    if (!readSound(dir / (std::string(s.name) + ".ogg"), clip)) {
      std::fprintf(stderr, "measure_sounds: cannot read %s.ogg in %s\n", s.name, dir.string().c_str());
      return 2;
    }
    const double volume = overrides.contains(s.name) ? overrides[s.name] : s.volume;
    Measured r;
    r.rate = clip.rate;
    r.fullScale = clip.fullScale;
    r.samples = clip.samples;
    for (double& v : r.samples) v *= mixerGain(volume);
    const Buffer& x = r.samples;
    r.peak = db(peakOf(x));
    r.truePk = db(truePeak(x, s.loop));
    r.rms = powerDb(meanSquare(x));
    r.rms400 = powerDb(loudestWindow(x, clip.rate, 0.4, s.loop));
    const Buffer k = kWeighted(x, clip.rate, s.loop);
    r.lufsMax = kLoudnessOffset + powerDb(loudestWindow(k, clip.rate, 0.4, s.loop));
    r.lufsLoop = kLoudnessOffset + powerDb(meanSquare(k));
    r.above4k = 100.0 * shareAbove(x, clip.rate, 4000.0, s.loop);
    r.above2k = 100.0 * shareAbove(x, clip.rate, 2000.0, s.loop);
    r.above1k = 100.0 * shareAbove(x, clip.rate, 1000.0, s.loop);
    r.seam = s.loop ? seamRatio(x) : 0.0;
    if (std::string(s.name) == "music") musicLufs = r.lufsLoop;
    // A loop is heard at its average loudness, a one-shot at its loudest moment.
    const double heard = s.loop ? r.lufsLoop : r.lufsMax;
    char loopLufs[16] = "-";
    if (s.loop) std::snprintf(loopLufs, sizeof loopLufs, "%.2f", r.lufsLoop);
    char ends[64];
    if (s.loop)
      std::snprintf(ends, sizeof ends, "seam %.2f", r.seam);
    else
      std::snprintf(ends, sizeof ends, "ends %.4f %.4f", x.front(), x.back());
    std::printf("%-14s %5.2f %6.2f | %7.2f %7.2f %7.2f %7.2f | %7.2f %7s | %+6.1f | %6.2f %6.2f %6.2f | %s%s\n", s.name,
                volume, static_cast<double>(x.size()) / clip.rate, r.peak, r.truePk, r.rms, r.rms400, r.lufsMax,
                loopLufs, heard - musicLufs, r.above4k, r.above2k, r.above1k, ends, r.fullScale ? "  FULL SCALE" : "");
    if (!s.loop && heard - musicLufs > 6.0) broken.push_back(std::string(s.name) + " more than 6 dB above the music");
    // The enemy's hum is heard over the music while an enemy is in view (it
    // is silent outside it), without drowning it; the other beds stay under.
    const bool enemyHum = std::string(s.name) == "enemy_loop";
    if (s.loop && std::string(s.name) != "music" && !enemyHum && heard >= musicLufs)
      broken.push_back(std::string(s.name) + " as loud as the music");
    if (enemyHum && (heard - musicLufs < 0.5 || heard - musicLufs > 4.0))
      broken.push_back("enemy hum not between 0.5 and 4 dB over the music");
    if (enemyHum && r.above1k < 1.0) broken.push_back("enemy hum with nothing a phone's speaker plays");
    if (std::string(s.name) == "shield" && r.above1k > 0.5) broken.push_back("shield hum bright above 1 kHz");
    if (std::string(s.name) == "music" && x.size() < 60u * static_cast<std::size_t>(clip.rate))
      broken.push_back("music shorter than a minute");
    if (s.loop && r.seam > 1.5) broken.push_back(std::string(s.name) + " clicks at its wrap");
    if (!s.loop && (std::abs(x.front()) > 1e-3 || std::abs(x.back()) > 1e-3))
      broken.push_back(std::string(s.name) + " does not start and end at silence");
    if (r.fullScale) broken.push_back(std::string(s.name) + " has samples at full scale");
    m.emplace(s.name, std::move(r));
  }

  // The worst realistic mixes: every loop that can sound in a run at its
  // loudest volume (two enemies humming) with one-shots landing together. The
  // bound adds every peak as if they all met on one sample; the trials place
  // the sounds at random and take the loudest sample the mixer would sum.
  struct Mix {
    const char* what;
    std::vector<const char*> oneShots;
  };
  const Mix mixes[] = {
      {"a bounce onto a coin", {"jump", "coin"}},
      {"a bounce as a shielded enemy bursts", {"jump", "explosion"}},
  };
  const std::vector<std::pair<const char*, int>> bed = {
      {"music", 1}, {"menu_effect", 1}, {"shield", 1}, {"enemy_loop", 2}};
  constexpr int kMixRate = 44100;
  struct Voice {
    Buffer x;
    bool loop;
  };
  auto voiceOf = [&](const std::string& name) {
    const Sound& s =
        *std::find_if(std::begin(kSounds), std::end(kSounds), [&](const Sound& k) { return k.name == name; });
    const double volume = overrides.contains(name) ? overrides[name] : s.volume;
    const double loudest = mixerGain(std::max(volume, s.raisedTo));
    const double scale = mixerGain(volume) > 0.0 ? loudest / mixerGain(volume) : 0.0;
    Voice v{toRate(m[name].samples, m[name].rate, kMixRate), s.loop};
    for (double& x : v.x) x *= scale;
    return v;
  };
  Rng rng;
  for (const Mix& mix : mixes) {
    std::vector<Voice> voices;
    std::string names;
    for (const auto& [name, copies] : bed)
      for (int c = 0; c < copies; ++c) {
        voices.push_back(voiceOf(name));
        names += (names.empty() ? "" : " + ") + std::string(name);
      }
    for (const char* name : mix.oneShots) {
      voices.push_back(voiceOf(name));
      names += " + " + std::string(name);
    }
    double bound = 0.0, worst = 0.0;
    for (const Voice& v : voices) bound += peakOf(v.x);
    for (int trial = 0; trial < 400; ++trial) {
      std::vector<std::size_t> offset;
      std::size_t span = 0;
      for (const Voice& v : voices) {
        offset.push_back(v.loop ? rng.below(v.x.size()) : rng.below(kMixRate / 10));  // one-shots within 0.1 s
        if (!v.loop) span = std::max(span, offset.back() + v.x.size());
      }
      for (std::size_t t = 0; t < span; ++t) {
        double sum = 0.0;
        for (std::size_t i = 0; i < voices.size(); ++i) {
          const Voice& v = voices[i];
          if (v.loop)
            sum += v.x[(offset[i] + t) % v.x.size()];
          else if (t >= offset[i] && t - offset[i] < v.x.size())
            sum += v.x[t - offset[i]];
        }
        worst = std::max(worst, std::abs(sum));
      }
    }
    std::printf("\nworst mix, %s: %s\n  every peak on one sample %.2f dBFS; loudest of 400 random meetings %.2f dBFS\n",
                mix.what, names.c_str(), db(bound), db(worst));
    if (worst >= 1.0) broken.push_back(std::string("the mix of ") + mix.what + " clips");
  }

  const Measured& music = m["music"];
  const Repeat rep = closestRepeat(music.samples, music.rate);
  std::printf("music: %.2f s loop; closest repeat inside it: correlation %.2f at %.2f s\n",
              static_cast<double>(music.samples.size()) / music.rate, rep.correlation, rep.lagSeconds);

  if (check) {
    for (const std::string& b : broken) std::printf("BROKEN: %s\n", b.c_str());
    return broken.empty() ? 0 : 1;
  }
  return 0;
}
