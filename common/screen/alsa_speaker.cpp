#include "common/screen/alsa_speaker.h"

namespace screen {
// Interim.
struct AlsaSpeaker::Impl {};
AlsaSpeaker::AlsaSpeaker() = default;
AlsaSpeaker::~AlsaSpeaker() = default;
bool AlsaSpeaker::available() const { return false; }
void AlsaSpeaker::Tone(int, int) {}
void AlsaSpeaker::Silence(int) {}
void AlsaSpeaker::Hold(int) {}
void AlsaSpeaker::Pulses(std::span<const int>) {}
}  // namespace screen
