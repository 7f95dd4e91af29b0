#pragma once
// The speaker and the named signals and tunes. A signal is a sequence of
// tones (frequency, duration) and silences played on a Speaker; callers play
// them only where they say so (mostly when sound_on is set).
//
//   if (kit.sound_on) screen::Fanfare(kit.speaker);
//
// Speakers: RecordingSpeaker (tests; takes no time), SilentSpeaker, and the
// sound-card speaker of alsa_speaker.h (silent when no device can be opened).

#include <cstdint>
#include <span>
#include <vector>

namespace screen {

class Speaker {
 public:
  virtual ~Speaker() = default;
  // Sounds hz for the time given, then stops.
  virtual void Tone(int hz, int microseconds) = 0;
  // Stops the sound and stays quiet for the time given (0: just stop).
  virtual void Silence(int microseconds) = 0;
  // Starts hz and leaves it on until the next call.
  virtual void Hold(int hz) = 0;
  // Toggles the speaker after each of the given intervals: the end-of-work
  // pulse sound.
  virtual void Pulses(std::span<const int> microseconds) = 0;
};

class SilentSpeaker : public Speaker {
 public:
  void Tone(int, int) override {}
  void Silence(int) override {}
  void Hold(int) override {}
  void Pulses(std::span<const int>) override {}
};

// Records what is played. A silence has hz 0; a held tone has microseconds -1;
// a pulse run is one entry with hz -1 and its total time.
class RecordingSpeaker : public Speaker {
 public:
  struct Sound {
    int hz;
    int microseconds;
    bool operator==(const Sound&) const = default;
  };
  void Tone(int hz, int microseconds) override { sounds_.push_back({hz, microseconds}); }
  void Silence(int microseconds) override { sounds_.push_back({0, microseconds}); }
  void Hold(int hz) override { sounds_.push_back({hz, -1}); }
  void Pulses(std::span<const int> microseconds) override;

  const std::vector<Sound>& sounds() const { return sounds_; }
  std::vector<int> pulses() const { return pulses_; }  // intervals of the last pulse run
  long long TotalMicroseconds() const;
  void Clear() {
    sounds_.clear();
    pulses_.clear();
  }

 private:
  std::vector<Sound> sounds_;
  std::vector<int> pulses_;
};

// Round(32 * 2^octave * 2^((note - 1) / 12)).
int NoteFrequency(int octave, int note);

// Each Hz step of the sweeps lasts this long (they once ran "as fast as the
// machine goes").
inline constexpr int kSweepStepMicroseconds = 100;

void RisingSweep(Speaker& s);   // 500 -> 1400 Hz
void FallingSweep(Speaker& s);  // 1400 -> 500 Hz
void DoubleSweep(Speaker& s);
void TripleSweep(Speaker& s);
void Click(Speaker& s);  // 1000 -> 700 -> 1000 Hz
// ms = 0 leaves the tone on.
void PlayNote(Speaker& s, int octave, int note, int milliseconds);
void DoubleChirp(Speaker& s, int count);
void Arpeggio(Speaker& s);
void ExponentialRise(Speaker& s);
void FailureSignal(Speaker& s);
void Fanfare(Speaker& s);
void Cascade(Speaker& s);
void ShortRise(Speaker& s);
void Siren(Speaker& s);
void StepSweep(Speaker& s, bool up, int milliseconds);
// Tunes 1..6; another number plays nothing.
void PlayTune(Speaker& s, int tune, int count);

// The end-of-work pulse pattern: 999 intervals. The delay counts of the
// pattern were once busy-wait loop steps scaled to the machine's speed;
// CalibrateSound turns them into fixed times, so the sound is the same on
// every machine.
std::vector<int> CalibrateSound();
void EndOfWorkSound(Speaker& s, std::span<const int> pattern);
void EndOfWorkSound(Speaker& s);  // with CalibrateSound()

}  // namespace screen
