#pragma once
// The stage's one musical clock: the audio system's transport (AudioSystem::transportFrames), on
// which every performer's loop is started and stays locked. Its bar lines are those of the active
// set's tempo (4 beats a bar), counted from the beat clock's next beat when the stage has one (so a
// replay that moves the beat clock back to where it stood in the take gets the take's bar lines),
// otherwise from transport frame 0.
#include <cstdint>

namespace eng {
class AudioSource;
class World;
}  // namespace eng

namespace capy {

// Seconds of one bar of the active set (2 s at 120 a minute); the default tempo without a set.
double StageBarSeconds();
// The first bar line on the transport at or after now, in transport frames; 0 without audio.
uint64_t NextBarFrame(eng::World& world);
// The first beat of the active set's tempo on the transport at or after now (on the same grid as
// the bar lines), in transport frames; 0 without audio.
uint64_t NextBeatFrame(eng::World& world);
// Starts `src`'s clip on the transport at the next bar line.
void PlayOnNextBar(eng::AudioSource& src);

}  // namespace capy
