/*
 * Plays notes, signals and tunes on a RecordingSpeaker, which returns at once, and compares the
 * recorded entries by frequency, length and position. Entries pile up over calls on one speaker,
 * so a test clears it or makes a new one where positions must count from 0 again. The second half
 * checks the samples of the square wave and runs the sound-card speaker where no device opens.
 */
#include "common/screen/sound.h"

#include "common/screen/alsa_speaker.h"

#include <gtest/gtest.h>

namespace screen {
namespace {

using Sound = RecordingSpeaker::Sound;

// Octave 4 starts at 32 * 2^4 = 512 Hz; note 8 is seven semitones up, 512 * 2^(7/12) = 767.1,
// rounded to 767.
TEST(SoundTest, NotesAreOnTheEqualTemperedScale) {
  EXPECT_EQ(NoteFrequency(4, 8), 767);
  EXPECT_EQ(NoteFrequency(4, 3), 575);
  EXPECT_EQ(NoteFrequency(4, 1), 512);
  RecordingSpeaker s;
  PlayNote(s, 4, 8, 70);
  PlayNote(s, 4, 3, 70);
  PlayNote(s, 4, 1, 0);
  EXPECT_EQ(s.sounds(), (std::vector<Sound>{{767, 70000}, {575, 70000}, {512, -1}}));
}

TEST(SoundTest, TuneThreeEndsInAHundredMillisecondsOfSilence) {
  RecordingSpeaker s;
  PlayTune(s, 3, 1);
  std::vector<Sound> expected(10, Sound{1800, 3000});
  expected.push_back({2000, 1000});
  expected.push_back({0, 100000});
  expected.push_back({0, 0});
  EXPECT_EQ(s.sounds(), expected);
}

TEST(SoundTest, TunesFollowTheirSegments) {
  struct Case {
    int tune;
    Sound first, last;
    std::size_t tones;
  } cases[] = {{1, {12000, 6000}, {1500, 6000}, 106},
               {2, {37, 3000}, {100, 3000}, 64},
               {4, {300, 6000}, {1650, 6000}, 10},
               {5, {1700, 1000}, {40, 1000}, 416},
               {6, {300, 10000}, {1700, 10000}, 15}};
  // With count 2 the tones come twice and one stop entry follows: tune 4 gives 2 * 10 + 1 = 21
  // entries, and index 9 ends the first pass.
  for (const Case& c : cases) {
    RecordingSpeaker s;
    PlayTune(s, c.tune, 2);
    ASSERT_EQ(s.sounds().size(), 2 * c.tones + 1) << c.tune;
    EXPECT_EQ(s.sounds().front(), c.first) << c.tune;
    EXPECT_EQ(s.sounds()[c.tones - 1], c.last) << c.tune;
    EXPECT_EQ(s.sounds().back(), (Sound{0, 0})) << c.tune;
  }
  RecordingSpeaker s;
  PlayTune(s, 7, 1);
  EXPECT_TRUE(s.sounds().empty());
}

TEST(SoundTest, SweepsCoverTheirRangeOneHertzAtATime) {
  RecordingSpeaker s;
  RisingSweep(s);
  // 500 to 1400 inclusive is 901 tones, plus one closing entry.
  ASSERT_EQ(s.sounds().size(), 902u);
  EXPECT_EQ(s.sounds().front().hz, 500);
  EXPECT_EQ(s.sounds()[900].hz, 1400);
  s.Clear();
  TripleSweep(s);
  EXPECT_EQ(s.sounds().size(), 6u * 902u);
  s.Clear();
  Click(s);
  EXPECT_EQ(s.sounds().front().hz, 1000);
  // The turning point sounds once: 300 steps down to 700, then 300 up, so 1000 returns at index
  // 600 and not 601.
  EXPECT_EQ(s.sounds()[300].hz, 700);
  EXPECT_EQ(s.sounds()[600].hz, 1000);
}

TEST(SoundTest, SignalsLastAsLong) {
  struct Case {
    void (*play)(Speaker&);
    long long ms;
  } cases[] = {{Arpeggio, 260},          {FailureSignal, 3 * 200 + 800 + 150 + 3 * 200 + 800},
               {Fanfare, 1750 + 300},    {Cascade, 50 * 19 + 200 + 18 + 1000},
               {ShortRise, 271 + 50},    {Siren, 1501 + 1500},
               {ExponentialRise, 51 * 3}};
  for (const Case& c : cases) {
    RecordingSpeaker s;
    c.play(s);
    EXPECT_EQ(s.TotalMicroseconds(), c.ms * 1000);
  }
  RecordingSpeaker s;
  DoubleChirp(s, 5);
  EXPECT_EQ(s.TotalMicroseconds(), 5 * 200 * 1000);
  s.Clear();
  StepSweep(s, false, 10);
  EXPECT_EQ(s.sounds().front(), (Sound{450, 10000}));
  // Six steps down from 450 to 210 make 40 Hz a step.
  EXPECT_EQ(s.sounds()[6], (Sound{210, 10000}));
  s.Clear();
  ExponentialRise(s);
  EXPECT_EQ(s.sounds().front().hz, 150);
  EXPECT_EQ(s.sounds()[50].hz, 8845);  // Round(150 * e^(3 * 150 / 110.375276))
}

TEST(SoundTest, EndOfWorkPatternIsFixedInTime) {
  const std::vector<int> pattern = CalibrateSound();
  ASSERT_EQ(pattern.size(), 999u);
  EXPECT_EQ(pattern[0], 23 * 20);
  EXPECT_EQ(pattern[1], 230 * 20);
  EXPECT_EQ(CalibrateSound(), pattern);  // the same on every call and machine
  for (int e : pattern) {
    EXPECT_GE(e, 20);
    EXPECT_LE(e, 11904 * 20);
  }
  RecordingSpeaker s;
  EndOfWorkSound(s);
  // sounds() keeps just the total of a pulse run, so the intervals are compared through pulses().
  EXPECT_EQ(s.pulses(), pattern);
}

}  // namespace
}  // namespace screen

namespace screen {
namespace {

TEST(SquareWaveTest, PeriodsFollowTheFrequencyAndThePhaseCarriesOn) {
  std::vector<std::int16_t> samples;
  long long phase = 0;
  AppendSquareWave(samples, 1000, 10000, 20000, phase);  // 10 ms of 1 kHz at 20 kHz
  ASSERT_EQ(samples.size(), 200u);
  // At 20 kHz a 1 kHz period is 20 samples, ten high and ten low, so index 10 is the first low
  // one.
  int flips = 0;
  for (std::size_t i = 1; i < samples.size(); ++i) flips += samples[i] != samples[i - 1];
  EXPECT_EQ(flips, 19);  // ten periods, two flips each but the first
  EXPECT_GT(samples[0], 0);
  EXPECT_LT(samples[10], 0);
  // 250 microseconds add five samples, from index 200 on; phase is passed on unchanged between the
  // calls.
  AppendSquareWave(samples, 1000, 250, 20000, phase);
  EXPECT_GT(samples[200], 0);  // the next period goes on where the last ended
  AppendSquareWave(samples, 0, 1000, 20000, phase);
  EXPECT_EQ(samples.back(), 0);
}

TEST(AlsaSpeakerTest, PlaysOrStaysSilentWithoutError) {
  AlsaSpeaker speaker;
  // The skip leaves the test body, so the calls below run only without a device.
  if (speaker.available()) GTEST_SKIP() << "a sound device is there; not played in tests";
  Siren(speaker);  // three seconds on a card: nothing and no wait without one
  EndOfWorkSound(speaker);
  SUCCEED();
}

}  // namespace
}  // namespace screen
