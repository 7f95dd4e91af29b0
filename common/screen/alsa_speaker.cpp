/*
 * Turns tones, silences and pulse trains into 16-bit mono samples and plays them through ALSA.
 * Samples gather in Impl::pending, and Impl::Write sends them on, either in whole chunks or to the
 * last sample. A null pcm marks a speaker that is silent, whether the device never opened or
 * failed later; without ALSA in the build available() is always false.
 */
#include "common/screen/alsa_speaker.h"

#include <algorithm>
#include <cmath>

#ifdef BRIDGE_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

namespace screen {

namespace {
constexpr int kRate = 22050;
constexpr std::int16_t kAmplitude = 6000;
constexpr std::size_t kChunk = 1024;  // samples written to the card at once
constexpr int kHoldMicroseconds = 200000;

#ifdef BRIDGE_HAVE_ALSA
// Swallows ALSA's messages, which would otherwise be printed over the text screen.
void Quiet(const char*, int, const char*, int, const char*, ...) {}
#endif
}  // namespace

void AppendSquareWave(std::vector<std::int16_t>& samples, int hz, long long microseconds, int rate, long long& phase) {
  // Rounds down to whole samples: 1000 microseconds at 22050 Hz give 22. The product is formed in
  // long long.
  const long long count = microseconds * rate / 1000000;
  if (hz <= 0) {
    samples.insert(samples.end(), static_cast<std::size_t>(std::max(count, 0LL)), 0);
    return;
  }
  for (long long i = 0; i < count; ++i) {
    // High for the first half of the period, low for the second. At 441 Hz and rate 22050 a period
    // is 50 samples, 25 of each.
    samples.push_back(2 * phase < rate ? kAmplitude : static_cast<std::int16_t>(-kAmplitude));
    phase = (phase + hz) % rate;
  }
}

struct AlsaSpeaker::Impl {
  std::vector<std::int16_t> pending;
  long long phase = 0;
#ifdef BRIDGE_HAVE_ALSA
  snd_pcm_t* pcm = nullptr;

  Impl() {
    snd_lib_error_set_handler(Quiet);
    // Non-blocking, so a busy device fails at once instead of holding up the program.
    if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) {
      pcm = nullptr;
      return;
    }
    // Once the device is set up, blocking mode is turned on, so writes wait for room in the
    // buffer.
    if (snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 1, kRate, 1, 50000) < 0 ||
        snd_pcm_nonblock(pcm, 0) < 0) {
      snd_pcm_close(pcm);
      pcm = nullptr;
    }
  }
  ~Impl() {
    if (pcm == nullptr) return;
    Write(true);
    snd_pcm_drain(pcm);
    snd_pcm_close(pcm);
  }
  bool available() const { return pcm != nullptr; }

  // Without all, only full chunks go out: of 2500 samples 2048 are sent and 452 wait for the next
  // call, so short tones join up.
  void Write(bool all) {
    std::size_t done = 0;
    while (pcm != nullptr && pending.size() - done >= (all ? 1 : kChunk)) {
      const std::size_t n = all ? pending.size() - done : kChunk;
      snd_pcm_sframes_t w = snd_pcm_writei(pcm, pending.data() + done, n);
      // A successful recovery returns 0, so done stays put and the same samples are tried again.
      if (w < 0) w = snd_pcm_recover(pcm, static_cast<int>(w), 1);
      if (w < 0) {
        // The card went away: carry on silently.
        snd_pcm_close(pcm);
        pcm = nullptr;
        break;
      }
      done += static_cast<std::size_t>(w);
    }
    pending.erase(pending.begin(), pending.begin() + static_cast<long>(std::min(done, pending.size())));
    if (pcm == nullptr) pending.clear();
  }
#else
  bool available() const { return false; }
  void Write(bool) { pending.clear(); }
#endif

  void Add(int hz, long long microseconds, bool flush) {
    if (!available()) return;
    AppendSquareWave(pending, hz, microseconds, kRate, phase);
    Write(flush);
  }
};

AlsaSpeaker::AlsaSpeaker() : impl_(std::make_unique<Impl>()) {}
AlsaSpeaker::~AlsaSpeaker() = default;
bool AlsaSpeaker::available() const { return impl_->available(); }
void AlsaSpeaker::Tone(int hz, int microseconds) { impl_->Add(hz, microseconds, false); }
// A silence also flushes, so a tone's leftover samples are not held back.
void AlsaSpeaker::Silence(int microseconds) { impl_->Add(0, microseconds, true); }
void AlsaSpeaker::Hold(int hz) { impl_->Add(hz, kHoldMicroseconds, true); }

void AlsaSpeaker::Pulses(std::span<const int> microseconds) {
  if (!available()) return;
  bool high = false;
  for (int interval : microseconds) {
    const long long count = static_cast<long long>(interval) * kRate / 1000000;
    // Each interval gets at least one sample: 20 microseconds come to 0.44 of a sample and would
    // otherwise vanish.
    impl_->pending.insert(impl_->pending.end(), static_cast<std::size_t>(std::max(count, 1LL)),
                          high ? kAmplitude : static_cast<std::int16_t>(0));
    // Levels alternate from low, one per interval, so the intervals are the times between changes.
    high = !high;
    impl_->Write(false);
  }
  impl_->Write(true);
}

}  // namespace screen
