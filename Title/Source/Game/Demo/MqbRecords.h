#pragma once
// The records of a cut-scene timeline file as views over the loaded block. The block is in the
// little-endian order once MqbReader::Open has accepted it, so every field is a little-endian
// load at its fixed offset. No record is ever constructed: pointers to these
// types point into the file block.
#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"

namespace MqbField {
inline zk_uint32 U32(const void* record, zk_size_t offset) {
    return ZKUT::LoadLittleEndian32(static_cast<const zk_uint8*>(record) + offset);
}
inline zk_int32 S32(const void* record, zk_size_t offset) { return static_cast<zk_int32>(U32(record, offset)); }
inline float F32(const void* record, zk_size_t offset) {
    const zk_uint32 bits = U32(record, offset);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}
inline const zk_uint8* Bytes(const void* record) { return static_cast<const zk_uint8*>(record); }
}  // namespace MqbField

// A 64-byte name field: UTF-16 (32 units) or single-byte text, by the header's text-width flag.
struct MqbName {
    const zk_uint8* Raw() const { return MqbField::Bytes(this); }
};

struct MqbParam {
    static constexpr zk_uint32 kHeadSize = 96;
    const MqbName* Name() const { return reinterpret_cast<const MqbName*>(this); }
    zk_int32 Type() const { return MqbField::S32(this, 64); }
    const zk_uint8* Value() const { return MqbField::Bytes(this) + 72; }
    zk_int32 IntValue() const { return MqbField::S32(this, 72); }
    float FloatValue() const { return MqbField::F32(this, 72); }
    // Types 10 and 11: the payload's length in bytes, and the payload after the head.
    zk_uint32 PayloadLength() const { return MqbField::U32(this, 72); }
    const zk_uint8* Payload() const { return MqbField::Bytes(this) + kHeadSize; }
    zk_uint32 Size() const {
        const zk_int32 type = Type();
        return kHeadSize + (type == 10 || type == 11 ? PayloadLength() : 0);
    }
};

struct MqbSequence {
    static constexpr zk_uint32 kHeadSize = 96;
    const MqbName* Name() const { return reinterpret_cast<const MqbName*>(this); }
    float FrameRate() const { return MqbField::F32(this, 64); }
    zk_int32 ResourceCount() const { return MqbField::S32(this, 68); }
    zk_int32 CutCount() const { return MqbField::S32(this, 72); }
    zk_int32 ParamCount() const { return MqbField::S32(this, 76); }
};

struct MqbResource {
    static constexpr zk_uint32 kHeadSize = 80;
    const MqbName* Name() const { return reinterpret_cast<const MqbName*>(this); }
    zk_int32 Id() const { return MqbField::S32(this, 64); }
    zk_int32 Index() const { return MqbField::S32(this, 68); }
    zk_int32 Type() const { return MqbField::S32(this, 72); }
    zk_int32 ParamCount() const { return MqbField::S32(this, 76); }
};

struct MqbCut {
    static constexpr zk_uint32 kHeadSize = 96;
    const MqbName* Name() const { return reinterpret_cast<const MqbName*>(this); }
    zk_int32 TrackCount() const { return MqbField::S32(this, 64); }
    zk_int32 StartFrame() const { return MqbField::S32(this, 68); }
    // Read by the timeline player only (the reader leaves it as it is).
    zk_int32 EndFrame() const { return MqbField::S32(this, 72); }
    zk_int32 ParamCount() const { return MqbField::S32(this, 76); }
    zk_int32 GroupCount() const { return MqbField::S32(this, 80); }
    zk_uint32 GroupTableOffset() const { return MqbField::U32(this, 84); }
};

struct MqbTrack {
    static constexpr zk_uint32 kHeadSize = 48;
    zk_int32 ResourceIndex() const { return MqbField::S32(this, 4); }
    zk_int32 Priority() const { return MqbField::S32(this, 8); }
    zk_int32 StartFrame() const { return MqbField::S32(this, 12); }
    zk_int32 Length() const { return MqbField::S32(this, 16); }
    zk_int32 SourceStart() const { return MqbField::S32(this, 20); }
    zk_int32 SourceLength() const { return MqbField::S32(this, 24); }
    zk_int32 EndMode() const { return MqbField::S32(this, 32); }
    zk_int32 ParamCount() const { return MqbField::S32(this, 36); }
    zk_int32 ParentGroup() const { return MqbField::S32(this, 40); }
};

struct MqbTrackGroup {
    static constexpr zk_uint32 kSize = 20;
    zk_uint32 TrackListOffset() const { return MqbField::U32(this, 0); }
    zk_int32 TrackCount() const { return MqbField::S32(this, 4); }
    zk_uint32 ParamOffset() const { return MqbField::U32(this, 8); }
    zk_int32 ParamCount() const { return MqbField::S32(this, 12); }
    zk_int32 NextGroup() const { return MqbField::S32(this, 16); }
};

struct MqbKeyBlock {
    static constexpr zk_uint32 kTargetMode = 0x01;
    static constexpr zk_uint32 kNoiseKind0 = 0x02;
    static constexpr zk_uint32 kNoiseKind1 = 0x04;
    static constexpr zk_uint32 kNoiseKind23 = 0x08;
    static constexpr zk_uint32 kMultiChannel = 0x20;
    static constexpr zk_uint32 kQuaternion = 0x40;
    // Set by MqbReader::Open on a target-mode block of a file before version 143 once it has
    // negated the block's rotations x, so that opening the same block again does not undo them.
    static constexpr zk_uint32 kRotationsNegated = 0x80000000u;
    zk_uint32 Flags() const { return MqbField::U32(this, 0); }
    zk_int32 TransformKeyCount() const { return MqbField::S32(this, 4); }
    zk_int32 FloatKeyCount() const { return MqbField::S32(this, 8); }
    zk_int32 TargetKeyCount() const { return MqbField::S32(this, 20); }
    bool IsMultiChannel() const { return (Flags() & kMultiChannel) != 0; }
};

// Floats by index: time at 0, then the fields of the Data model (19 or 28 floats by version).
struct MqbTransformKey {
    float At(zk_size_t offset) const { return MqbField::F32(this, offset); }
    float Time() const { return At(0); }
};

struct MqbFloatKey {
    float Time() const { return MqbField::F32(this, 0); }
    float Value() const { return MqbField::F32(this, 4); }
    float InTangent() const { return MqbField::F32(this, 8); }
    float OutTangent() const { return MqbField::F32(this, 12); }
};

struct MqbNoiseChannel {
    static constexpr zk_uint32 kSize = 44;
    zk_uint32 Flags() const { return MqbField::U32(this, 0); }
    float StartFrame() const { return MqbField::F32(this, 4); }
    float EndFrame() const { return MqbField::F32(this, 8); }
    float Seed() const { return MqbField::F32(this, 12); }
    float Frequency() const { return MqbField::F32(this, 16); }
    float Roughness() const { return MqbField::F32(this, 20); }
    float FadeIn() const { return MqbField::F32(this, 24); }
    float FadeOut() const { return MqbField::F32(this, 28); }
    float DefaultAmplitude(int axis) const { return MqbField::F32(this, 32 + 4 * axis); }
};

struct MqbNoiseKey {
    static constexpr zk_uint32 kSize = 40;
    float Time() const { return MqbField::F32(this, 0); }
    float Amplitude(int axis) const { return MqbField::F32(this, 4 + 4 * axis); }
    float InTangent(int axis) const { return MqbField::F32(this, 16 + 4 * axis); }
    float OutTangent(int axis) const { return MqbField::F32(this, 28 + 4 * axis); }
};
