#pragma once
// SDL's one-time set-up of sample conversion, done on purpose and on the right thread.
//
// SDL detects the CPU's features and chooses its sample converters the first time something needs
// them, in statics without a lock. When a picture decoder creates its first surface while the main
// thread sets up its first conversion, the second thread can read the feature word before the
// first has filled it in: the process then believes it has no SSE2 for good, SDL (which has no
// plain-C converters on x86-64) chooses none, and every sound of that process fails with "No
// conversion from source format to float available". Doing both here first, on the main thread,
// before any worker thread starts, makes every start the same.
namespace eng {

// Detects the CPU's features and lets SDL choose its converters, once per process (later calls
// only answer). Call on the main thread before starting a thread that may call into SDL: the host
// at start-up, AudioSystem before it opens a device, the picture decoders before their first
// worker. False (logged once) when SDL cannot convert 16-bit samples to float at all.
bool PrepareAudioConversion();

}  // namespace eng
