// Test control of the movie layer: waits for the streaming threads and counts what they
// delivered. Game code never includes this header.
#pragma once

#include <cstdint>

namespace plat::dshow::testing {

// Counters to zero; graphs stop again.
void Reset();
// While set, IMediaControl::Stop fails on every graph and leaves it running (or paused) as it
// was: a graph that will not stop.
void SetStopRefused(bool refused);
// Waits until every running graph has delivered the frames (and queued the end event) due at the
// shared clock's reading now: advance the clock, then wait. False when a graph did not catch up
// within a generous bound (a fault, not a timing).
bool WaitDelivered();
// Frames handed to renderers since Reset, and the index of the last one.
int64_t FramesDelivered();
int64_t LastFrameDelivered();
int32_t LiveGraphCount();

}  // namespace plat::dshow::testing
