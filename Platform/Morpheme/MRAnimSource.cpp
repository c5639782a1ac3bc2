/*
 * Reads animation clips straight from their file bytes, with no unpacking step. locate checks the
 * header and counts once and returns the same address as an AnimSource; the accessors then decode
 * the header fields from those bytes on each call. sampleChannel and sampleTrajectory turn a
 * channel into a byte offset, and sampleAt reads the keys around the time and blends them. Nothing
 * is copied, so the bytes must stay in place and unchanged while the pointer is in use.
 */
#include "Platform/Morpheme/MRAnimSource.h"

#include <cmath>
#include <cstring>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"

namespace MR {

namespace AnimSourceCodec {

inline constexpr uint32_t Magic = 0x504C434Du;  // "MCLP"

uint32_t u32(const uint8_t* p) { return ZKUT::LoadLittleEndian32(p); }
// Copying the bits, rather than casting the pointer, keeps the read within the aliasing rules.
float f32(const uint8_t* p) {
    const uint32_t bits = ZKUT::LoadLittleEndian32(p);
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

}  // namespace AnimSourceCodec

// Two channels, three keys, a trajectory and one user float give 32 + 3 * 3 * 28 + 4 = 288. The
// product can wrap for huge counts, so locate bounds them before it calls this.
uint64_t AnimSource::computeSize(uint32_t channels, uint32_t keys, bool trajectory, uint32_t userFloats) {
    return HeaderSize + (uint64_t(channels) + (trajectory ? 1 : 0)) * keys * KeySize + uint64_t(userFloats) * 4;
}

const AnimSource* AnimSource::locate(const void* data, size_t size, const char* formatName) {
    using namespace AnimSourceCodec;
    if (!data || !formatName || size < HeaderSize || (reinterpret_cast<uintptr_t>(data) & 15) != 0) return nullptr;
    const uint8_t* p = static_cast<const uint8_t*>(data);
    if (u32(p) != Magic) return nullptr;
    // Byte 7 must be 0 because getFormatName returns these bytes as a C string.
    if (p[7] != 0 || std::strlen(formatName) != 3 || std::memcmp(p + 4, formatName, 3) != 0) return nullptr;
    const uint32_t channels = u32(p + 8);
    const uint32_t keys = u32(p + 12);
    const float rate = f32(p + 16);
    const float duration = f32(p + 20);
    const uint32_t flags = u32(p + 24);
    const uint32_t userFloats = u32(p + 28);
    // sampleAt computes keys - 1, so a clip without keys has to be refused here.
    if (keys == 0 || !std::isfinite(rate) || !(rate > 0.0f) || !std::isfinite(duration) || duration < 0.0f) return nullptr;
    if ((flags & ~1u) != 0) return nullptr;
    // (channels + 1) * keys fits in 64 bits but times the key size it may not: bound the key
    // records by the bytes first, so the size below cannot wrap round to a small number.
    const uint64_t records = (uint64_t(channels) + (flags & 1u)) * keys;
    if (records > size / KeySize) return nullptr;
    // Bytes after the user floats are accepted, so getDataSize may be less than the size passed
    // in.
    if (computeSize(channels, keys, (flags & 1u) != 0, userFloats) > size) return nullptr;
    return reinterpret_cast<const AnimSource*>(data);
}

const char* AnimSource::getFormatName() const { return reinterpret_cast<const char*>(bytes() + 4); }
uint32_t AnimSource::getNumChannels() const { return AnimSourceCodec::u32(bytes() + 8); }
uint32_t AnimSource::getNumKeys() const { return AnimSourceCodec::u32(bytes() + 12); }
float AnimSource::getSampleRate() const { return AnimSourceCodec::f32(bytes() + 16); }
float AnimSource::getDuration() const { return AnimSourceCodec::f32(bytes() + 20); }
bool AnimSource::hasTrajectory() const { return (AnimSourceCodec::u32(bytes() + 24) & 1u) != 0; }
uint32_t AnimSource::getNumUserFloats() const { return AnimSourceCodec::u32(bytes() + 28); }

size_t AnimSource::getDataSize() const {
    return size_t(computeSize(getNumChannels(), getNumKeys(), hasTrajectory(), getNumUserFloats()));
}

float AnimSource::getUserFloat(uint32_t index) const {
    if (index >= getNumUserFloats()) return 0.0f;
    const size_t at = HeaderSize + (size_t(getNumChannels()) + (hasTrajectory() ? 1 : 0)) * getNumKeys() * KeySize;
    return AnimSourceCodec::f32(bytes() + at + size_t(index) * 4);
}

void AnimSource::readKey(size_t offset, NMP::Vector3& pos, NMP::Quat& rot) const {
    const uint8_t* p = bytes() + offset;
    pos = {AnimSourceCodec::f32(p), AnimSourceCodec::f32(p + 4), AnimSourceCodec::f32(p + 8), 1.0f};
    rot = {AnimSourceCodec::f32(p + 12), AnimSourceCodec::f32(p + 16), AnimSourceCodec::f32(p + 20),
           AnimSourceCodec::f32(p + 24)};
}

void AnimSource::getKey(uint32_t channel, uint32_t key, NMP::Vector3& pos, NMP::Quat& rot) const {
    const uint32_t keys = getNumKeys();
    if (channel >= getNumChannels() || key >= keys) {
        pos = {0.0f, 0.0f, 0.0f, 1.0f};
        rot = {};
        return;
    }
    // With 10 keys per channel, key 3 of channel 2 is record 23, at byte 32 + 23 * 28 = 676.
    readKey(HeaderSize + (size_t(channel) * keys + key) * KeySize, pos, rot);
}

// At 30 keys per second, time 0.05 gives frame 1.5: keys 1 and 2 blended with t = 0.5. The clamp
// uses the key count; the header's duration plays no part.
void AnimSource::sampleAt(size_t channelOffset, float time, NMP::Vector3& pos, NMP::Quat& rot) const {
    const uint32_t keys = getNumKeys();
    float frame = time * getSampleRate();
    if (!(frame > 0.0f)) frame = 0.0f;  // also NaN
    const float last = float(keys - 1);
    if (frame > last) frame = last;
    // float(keys - 1) may round up for very long clips; the key index never passes the last key.
    uint32_t k0 = static_cast<uint32_t>(frame);
    if (k0 > keys - 1) k0 = keys - 1;
    // On the last key both reads use the same record, so nothing past the channel is touched. A
    // one-key clip always ends up here.
    const uint32_t k1 = k0 + 1 < keys ? k0 + 1 : k0;
    const float t = frame - float(k0);
    NMP::Vector3 p0, p1;
    NMP::Quat q0, q1;
    readKey(channelOffset + size_t(k0) * KeySize, p0, q0);
    readKey(channelOffset + size_t(k1) * KeySize, p1, q1);
    pos = NMP::Lerp(p0, p1, t);
    pos.w = 1.0f;
    rot = NMP::Slerp(q0, q1, t);
}

void AnimSource::sampleChannel(uint32_t channel, float time, NMP::Vector3& pos, NMP::Quat& rot) const {
    if (channel >= getNumChannels()) {
        pos = {0.0f, 0.0f, 0.0f, 1.0f};
        rot = {};
        return;
    }
    sampleAt(HeaderSize + size_t(channel) * getNumKeys() * KeySize, time, pos, rot);
}

void AnimSource::sampleTrajectory(float time, NMP::Vector3& pos, NMP::Quat& rot) const {
    if (!hasTrajectory()) {
        pos = {0.0f, 0.0f, 0.0f, 1.0f};
        rot = {};
        return;
    }
    // The trajectory's keys follow the last channel's, where a channel numbered getNumChannels()
    // would start.
    sampleAt(HeaderSize + size_t(getNumChannels()) * getNumKeys() * KeySize, time, pos, rot);
}

}  // namespace MR
