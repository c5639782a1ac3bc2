// The input layout of the network update fuzz target, shared with the tool that writes its seeds:
// byte 0 the step count n (at most kMaxSteps), then n steps of kStepSize bytes, then the bytes of
// a network definition. A step is {operations, time step selector, node or message, value
// selector}; the operation bits are below.
#pragma once

#include <cstdint>

namespace MorphemeNetworkFuzzLayout {

inline constexpr uint32_t kMaxSteps = 64;
inline constexpr uint32_t kStepSize = 4;

inline constexpr uint8_t kFirstUpdate = 1u << 0;
inline constexpr uint8_t kNoTransforms = 1u << 1;
inline constexpr uint8_t kNoTrajectory = 1u << 2;
inline constexpr uint8_t kNoEvents = 1u << 3;
inline constexpr uint8_t kSendMessage = 1u << 4;  // message index = byte 2, status = value bit 0
inline constexpr uint8_t kSetParameter = 1u << 5;  // node = byte 2, value from byte 3
inline constexpr uint8_t kSetAnimSet = 1u << 6;    // set = byte 3
inline constexpr uint8_t kNoTempAllocator = 1u << 7;

}  // namespace MorphemeNetworkFuzzLayout
