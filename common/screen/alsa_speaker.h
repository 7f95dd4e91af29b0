#pragma once
// A speaker on the sound card: tones as a square wave through ALSA. When no
// device can be opened (or the build has no ALSA) it is silent and takes no
// time: a missing device is never an error. The device is opened without
// waiting and ALSA's own messages are kept off the screen.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "common/screen/sound.h"

namespace screen {

// Appends the samples of hz for the time given at the sample rate; phase
// (where in its period the wave is, 0 .. rate - 1) carries the wave on from
// one call to the next, so a sweep has no clicks. hz <= 0 appends silence.
void AppendSquareWave(std::vector<std::int16_t>& samples, int hz, long long microseconds, int rate, long long& phase);

class AlsaSpeaker : public Speaker {
 public:
  AlsaSpeaker();
  ~AlsaSpeaker() override;
  AlsaSpeaker(const AlsaSpeaker&) = delete;
  AlsaSpeaker& operator=(const AlsaSpeaker&) = delete;

  bool available() const;

  void Tone(int hz, int microseconds) override;
  void Silence(int microseconds) override;
  // A sound card cannot leave a tone on by itself: a held note sounds for
  // a fifth of a second.
  void Hold(int hz) override;
  void Pulses(std::span<const int> microseconds) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace screen
