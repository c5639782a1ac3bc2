// Our one clip codec, behind all five animation format names. A clip is located in place: the
// located AnimSource is the clip's own bytes (a 16-aligned copy of the file), read through the
// accessors below, which never read outside what locate checked.
//
// Clip layout (little-endian, 32-bit fields):
//   0  "MCLP"
//   4  format name, 3 characters and a 0 ("mba", "asa", "nsa", "qsa" or "dwa")
//   8  channel (bone) count
//  12  key count (at least 1)
//  16  sample rate, keys per second (float, finite, > 0)
//  20  duration in seconds (float, finite, >= 0)
//  24  flags: bit 0 a trajectory channel is present
//  28  user float count
//  32  keys, channel after channel, each key 7 floats: position x, y, z, rotation x, y, z, w
//      then the trajectory channel's keys (7 floats each) when flag bit 0 is set
//      then the user floats
#pragma once

#include <cstddef>
#include <cstdint>

#include "Platform/Morpheme/NMPMath.h"

namespace MR {

class AnimSource {
public:
    static constexpr size_t HeaderSize = 32;
    static constexpr size_t KeySize = 7 * sizeof(float);

    // Checks the clip in place (data 16-aligned, every count against size, the recorded format
    // name equal to formatName) and answers it as an AnimSource, or null.
    static const AnimSource* locate(const void* data, size_t size, const char* formatName);
    // The bytes a clip of these counts occupies.
    static uint64_t computeSize(uint32_t channels, uint32_t keys, bool trajectory, uint32_t userFloats);

    AnimSource() = delete;
    AnimSource(const AnimSource&) = delete;
    AnimSource& operator=(const AnimSource&) = delete;

    const char* getFormatName() const;
    uint32_t getNumChannels() const;
    uint32_t getNumKeys() const;
    float getSampleRate() const;
    float getDuration() const;
    bool hasTrajectory() const;
    uint32_t getNumUserFloats() const;
    float getUserFloat(uint32_t index) const;  // 0 outside the range
    size_t getDataSize() const;

    // One key; out-of-range channel or key gives the identity.
    void getKey(uint32_t channel, uint32_t key, NMP::Vector3& pos, NMP::Quat& rot) const;
    // The channel at `time` seconds (clamped to the keys' span): positions lerped, rotations
    // slerped between the two neighbouring keys.
    void sampleChannel(uint32_t channel, float time, NMP::Vector3& pos, NMP::Quat& rot) const;
    // The trajectory channel likewise; identity without one.
    void sampleTrajectory(float time, NMP::Vector3& pos, NMP::Quat& rot) const;

private:
    const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(this); }
    void readKey(size_t offset, NMP::Vector3& pos, NMP::Quat& rot) const;
    void sampleAt(size_t channelOffset, float time, NMP::Vector3& pos, NMP::Quat& rot) const;
};

// An animation format of the runtime: a name, its code and the function that locates a clip of
// it in place.
struct AnimationFormat {
    const char* name;
    uint8_t code;
    const AnimSource* (*locate)(const void* data, size_t size);
};

}  // namespace MR
