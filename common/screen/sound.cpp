/*
 * Builds sound effects as sequences of calls on a Speaker, which takes frequencies in hertz and
 * lengths in microseconds. The effects are written in milliseconds and converted by ToneMs and
 * PauseMs, except for the sweeps, which use a fixed step length, and the end-of-work sound, which
 * hands over a whole pulse pattern at once. An effect either closes with Silence(0) or ends in a
 * pause, apart from PlayNote, which leaves that to its caller.
 */
#include "common/screen/sound.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "common/archive/rounding.h"

namespace screen {

namespace {

constexpr int kMs = 1000;  // microseconds in a millisecond

// Plays both end frequencies, and a single tone when they are equal. It adds no silence, so sweeps
// can be joined.
void Sweep(Speaker& s, int from, int to) {
  const int step = from <= to ? 1 : -1;
  for (int f = from;; f += step) {
    s.Tone(f, kSweepStepMicroseconds);
    if (f == to) break;
  }
}

void ToneMs(Speaker& s, int hz, int ms) { s.Tone(hz, ms * kMs); }
void PauseMs(Speaker& s, int ms) { s.Silence(ms * kMs); }

// Plays steps tones of ms milliseconds, changing the frequency by step after each. The first tune
// starts at 12000 Hz and its 106th tone is 12000 - 105 * 100 = 1500 Hz. A negative frequency means
// a pause.
struct Segment {
  int start, step, ms, steps;
};

// The six tunes; each ends before the first segment with start 0.
constexpr Segment kTune1[] = {{12000, -100, 6, 106}, {0, 0, 0, 0}};
constexpr Segment kTune2[] = {{37, 1, 3, 64}, {0, 0, 0, 0}};
constexpr Segment kTune3[] = {{1800, 0, 3, 10}, {2000, 0, 1, 1}, {-1, 0, 100, 1}, {0, 0, 0, 0}};
constexpr Segment kTune4[] = {{300, 150, 6, 10}, {0, 0, 0, 0}};
constexpr Segment kTune5[] = {{1700, -4, 1, 416}, {0, 0, 0, 0}};
constexpr Segment kTune6[] = {{300, 100, 10, 15}, {0, 0, 0, 0}};
constexpr const Segment* kTunes[] = {kTune1, kTune2, kTune3, kTune4, kTune5, kTune6};

// The delay counts of the end-of-work pulse pattern, 1 .. 11904: the first
// ten as they have always been, the rest a spread of short and long pulses.
std::vector<int> PulseCounts() {
  std::vector<int> counts = {23, 230, 207, 224, 244, 45, 135, 53, 19, 58};
  // The fixed seed gives the same pattern on each call. The first round yields r = 21468, which is
  // not a multiple of 16, so the eleventh count is 1 + 21468 % 260 = 149.
  unsigned state = 12345;
  while (counts.size() < 999) {
    state = state * 1103515245u + 12345u;
    unsigned r = (state >> 16) & 0x7FFF;
    // Mostly short pulses, now and then a long one, as in the old pattern.
    int count = (r % 16 == 0) ? static_cast<int>(1000 + r % 10905) : static_cast<int>(1 + r % 260);
    counts.push_back(count);
  }
  return counts;
}

// A delay count was a busy-wait loop step scaled by 20 / ticks, where ticks
// was the time of 250000 empty loop steps in 55 ms timer ticks; on the
// machines the pattern was made for a count lasted about 20 microseconds.
constexpr int kMicrosecondsPerCount = 20;

}  // namespace

// Keeps the latest pattern in full, but logs it as one entry marked -1 with the summed length.
void RecordingSpeaker::Pulses(std::span<const int> microseconds) {
  pulses_.assign(microseconds.begin(), microseconds.end());
  sounds_.push_back({-1, std::accumulate(microseconds.begin(), microseconds.end(), 0)});
}

long long RecordingSpeaker::TotalMicroseconds() const {
  long long total = 0;
  for (const Sound& s : sounds_)
    if (s.microseconds > 0) total += s.microseconds;
  return total;
}

int NoteFrequency(int octave, int note) {
  // Twelve notes double the frequency. Octave 4, note 8 gives 512 * 2^(7/12), rounded to 767 Hz;
  // note 3 gives 575 Hz.
  return static_cast<int>(archive::RoundHalfEven(32.0L * std::pow(2.0L, octave) * std::pow(2.0L, (note - 1) / 12.0L)));
}

void RisingSweep(Speaker& s) {
  Sweep(s, 500, 1400);
  s.Silence(0);
}

void FallingSweep(Speaker& s) {
  Sweep(s, 1400, 500);
  s.Silence(0);
}

void DoubleSweep(Speaker& s) {
  RisingSweep(s);
  FallingSweep(s);
}

void TripleSweep(Speaker& s) {
  for (int i = 0; i < 3; ++i) DoubleSweep(s);
}

void Click(Speaker& s) {
  Sweep(s, 1000, 700);
  // Starts at 701 so that the turning point, 700, is not played twice.
  Sweep(s, 701, 1000);
  s.Silence(0);
}

void PlayNote(Speaker& s, int octave, int note, int milliseconds) {
  const int hz = NoteFrequency(octave, note);
  if (milliseconds == 0) {
    // A length of 0 means a tone with no set end, so it goes to Hold and not to Tone.
    s.Hold(hz);
  } else {
    ToneMs(s, hz, milliseconds);
  }
}

void DoubleChirp(Speaker& s, int count) {
  for (int i = 0; i < count; ++i) {
    PauseMs(s, 30);
    PlayNote(s, 4, 8, 70);
    PauseMs(s, 30);
    PlayNote(s, 4, 3, 70);
  }
  s.Silence(0);
}

void Arpeggio(Speaker& s) {
  ToneMs(s, 500, 50);
  ToneMs(s, 700, 60);
  ToneMs(s, 1000, 70);
  ToneMs(s, 1400, 80);
  s.Silence(0);
}

void ExponentialRise(Speaker& s) {
  // Plays 51 tones, rising from 150 Hz to about 8845 Hz in 153 ms.
  for (int step = 0; step <= 150; step += 3)
    ToneMs(s, static_cast<int>(archive::RoundHalfEven(150.0L * std::exp(3.0L * step / 110.375276L))), 3);
  s.Silence(0);
}

void FailureSignal(Speaker& s) {
  for (int i = 0; i < 3; ++i) {
    ToneMs(s, 330, 150);
    PauseMs(s, 50);
  }
  ToneMs(s, 262, 800);
  PauseMs(s, 50);
  PauseMs(s, 100);
  for (int i = 0; i < 3; ++i) {
    ToneMs(s, 294, 150);
    PauseMs(s, 50);
  }
  ToneMs(s, 247, 800);
  s.Silence(0);
}

void Fanfare(Speaker& s) {
  const int notes[][2] = {{440, 150}, {554, 150}, {659, 150}, {880, 400}, {660, 100}, {880, 800}};
  for (const auto& n : notes) {
    ToneMs(s, n[0], n[1]);
    PauseMs(s, 50);
  }
}

void Cascade(Speaker& s) {
  int c = 1040, b = 8000, a = 100;
  // Three falling voices take turns within each 19 ms round. In the last round c is down to 60 Hz;
  // more than 52 rounds would bring it to 0.
  for (int round = 0; round < 50; ++round) {
    ToneMs(s, c, 2);
    ToneMs(s, b, 1);
    ToneMs(s, a, 1);
    PauseMs(s, 15);
    c -= 20;
    b -= 40;
    a -= 1;
  }
  PauseMs(s, 200);
  ToneMs(s, 400, 4);
  ToneMs(s, 300, 4);
  ToneMs(s, 100, 10);
  PauseMs(s, 1000);
}

void ShortRise(Speaker& s) {
  for (int f = 450; f <= 720; ++f) ToneMs(s, f, 1);
  PauseMs(s, 50);
}

void Siren(Speaker& s) {
  for (int f = 500; f <= 2000; ++f) ToneMs(s, f, 1);
  for (int f = 1999; f >= 500; --f) ToneMs(s, f, 1);
  s.Silence(0);
}

void StepSweep(Speaker& s, bool up, int milliseconds) {
  if (up) {
    // Seven tones either way: 200 to 440 going up, 450 to 210 going down.
    for (int f = 200; f < 450; f += 40) ToneMs(s, f, milliseconds);
  } else {
    for (int f = 450; f > 200; f -= 40) ToneMs(s, f, milliseconds);
  }
  s.Silence(0);
}

void PlayTune(Speaker& s, int tune, int count) {
  // An unknown tune number returns without a call to the speaker, so a tone being held is not
  // stopped.
  if (tune < 1 || tune > 6) return;
  for (int i = 0; i < count; ++i) {
    for (const Segment* seg = kTunes[tune - 1]; seg->start != 0; ++seg) {
      int f = seg->start;
      for (int k = 0; k < seg->steps; ++k) {
        if (f < 0) {
          PauseMs(s, seg->ms);
        } else {
          ToneMs(s, f, seg->ms);
        }
        f += seg->step;
      }
    }
  }
  s.Silence(0);
}

std::vector<int> CalibrateSound() {
  std::vector<int> pattern = PulseCounts();
  // Turns counts into microseconds, so 23 becomes 460; the lower bound keeps each pulse at least 1
  // long.
  for (int& e : pattern) e = std::max(1, e * kMicrosecondsPerCount);
  return pattern;
}

void EndOfWorkSound(Speaker& s, std::span<const int> pattern) {
  s.Silence(0);
  s.Pulses(pattern);
  s.Silence(0);
}

void EndOfWorkSound(Speaker& s) {
  // Built on the first call and reused afterwards.
  static const std::vector<int> pattern = CalibrateSound();
  EndOfWorkSound(s, pattern);
}

}  // namespace screen
