#pragma once
// A speaker on the sound card: tones as a square wave through ALSA. When no
// device can be opened (or the build has no ALSA) it is silent and takes no
// time: a missing device is never an error.

#include <memory>
#include <span>

#include "common/screen/sound.h"

namespace screen {

class AlsaSpeaker : public Speaker {
 public:
  AlsaSpeaker();
  ~AlsaSpeaker() override;
  AlsaSpeaker(const AlsaSpeaker&) = delete;
  AlsaSpeaker& operator=(const AlsaSpeaker&) = delete;

  bool available() const;

  void Tone(int hz, int microseconds) override;
  void Silence(int microseconds) override;
  void Hold(int hz) override;
  void Pulses(std::span<const int> microseconds) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace screen
