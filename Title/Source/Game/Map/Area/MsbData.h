// The loaded form of a map layout file (".msb"): a private copy of the file and the eight sections
// the map reads (parts, models, events, points, routes, layers, parts poses, bone names). The file
// keeps its 32-bit offsets; every read goes through the checked accessors below, which answer
// zeros outside the buffer. Load checks the whole chain once (section headers, entry tables,
// names, the type and shape data the map reads, bone records), so the views that follow can rely
// on the entries the tables name. Load is O(file size + total name length); reads are O(1).
//
// Entry views are small values (the layout and an entry's offset in the buffer); they stay valid
// while the layout holds its buffer. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"

namespace ZKKR {
class ZKAllocator;
}

// The sections in the order the layout keeps them.
enum MsbSectionKind : zk_int32 {
    kMsbParts = 0,
    kMsbModels,
    kMsbEvents,
    kMsbPoints,
    kMsbRoutes,
    kMsbLayers,
    kMsbPartsPoses,
    kMsbBoneNames,
    kMsbSectionCount
};

// What a load answers: kMsbLoaded, or why the file was refused (the layout then holds nothing).
enum MsbLoadResult : zk_int32 {
    kMsbLoaded = 0,
    kMsbNoData,          // null bytes or a size of 0 or less (as a signed 32-bit number)
    kMsbNoMemory,        // the buffer could not be allocated
    kMsbTruncated,       // the file ends inside its version word, a section header or an entry
    kMsbBadOffset,       // an offset or count points outside the file, or an entry offset is 0
    kMsbBadString,       // a name runs off the end of the file
    kMsbBadSectionChain  // a next-section offset that does not move forward
};

class MsbData;

// Degrees to radians as the map converts them (pi/180 rounded to float).
constexpr zk_float32 kMsbDegreesToRadians = 0.01745329238474369f;

// Row-vector transforms of the layout: parts are scale · Rx · Rz · Ry, points Rx · Rz · Ry (angles
// in degrees), each with the position as its last row.
Matrix44 MakeMsbPartMatrix(const Vector4& position, const Vector4& rotationDegrees, const Vector4& scale);
Matrix44 MakeMsbPointMatrix(const Vector4& position, const Vector4& rotationDegrees);

// What every entry view shares: its layout and its offset in the buffer (0: no entry).
class MsbEntry {
public:
    MsbEntry() = default;
    MsbEntry(const MsbData* data, zk_uint32 at) : m_data(data), m_at(data != nullptr ? at : 0) {}
    bool IsValid() const { return m_data != nullptr && m_at != 0; }
    const MsbData* GetData() const { return m_data; }
    zk_uint32 GetOffset() const { return m_at; }
    // The entry's name (the first six sections): the offset of its UTF-16 text in the buffer, 0 for
    // none.
    zk_uint32 GetNameOffset() const;
    // The name compared without case (ASCII letters); no name equals only an empty or null text.
    bool NameEqualsNoCase(const zk_wchar* text) const;
    // Copies the name (terminated) into out; false, out empty, when it does not fit.
    bool CopyName(zk_wchar* out, zk_size_t capacity) const;

protected:
    zk_int8 I8(zk_uint32 at) const;
    zk_int16 I16(zk_uint32 at) const;
    zk_uint16 U16(zk_uint32 at) const;
    zk_int32 I32(zk_uint32 at) const;
    zk_uint32 U32(zk_uint32 at) const;
    zk_float32 F32(zk_uint32 at) const;
    Vector4 Vec3(zk_uint32 at, zk_float32 w) const;
    // The buffer offset of an entry-relative offset stored at the entry's byte at; 0 for none.
    zk_uint32 Relative(zk_uint32 at) const;

    const MsbData* m_data = nullptr;
    zk_uint32 m_at = 0;
};

// A PARTS entry ("PARTS_PARAM_ST").
class MsbPartEntry : public MsbEntry {
public:
    static constexpr zk_uint32 kSize = 0x70;
    static constexpr zk_uint32 kDisplayGroupsAt = 0x50;
    using MsbEntry::MsbEntry;

    // 0 map piece, 1 object, 3 collision, 4 navigation mesh, 5 connect collision; others are kept
    // as the file has them (-1 without an entry).
    zk_int32 GetPartType() const { return IsValid() ? I8(0x04) : -1; }
    zk_int16 GetTypeIndex() const { return I16(0x06); }
    zk_int16 GetModelIndex() const { return I16(0x08); }
    Vector4 GetPosition() const { return Vec3(0x0C, 1.0f); }
    Vector4 GetRotation() const { return Vec3(0x18, 0.0f); }
    Vector4 GetScale() const { return Vec3(0x24, 0.0f); }
    // The 128-bit masks as four little-endian words: draw groups (0x30), floor groups of a
    // collision part (0x40), display groups (0x50).
    void GetDrawGroups(zk_uint32 out[4]) const { Mask(0x30, out); }
    void GetFloorGroups(zk_uint32 out[4]) const { Mask(0x40, out); }
    void GetDisplayGroups(zk_uint32 out[4]) const { Mask(0x50, out); }
    // 0 none, 1, 2 or 3.
    zk_int8 GetMultiplayCondition() const { return I8(0x6A); }
    // The filter set the map's filters switch to while the observer stands on the part.
    zk_uint8 GetFilterId() const { return static_cast<zk_uint8>(I8(0x6B)); }
    // The zone (1..16) of the area the part lies in, which the enemy generators follow; 0 names
    // none.
    zk_uint8 GetZone() const { return static_cast<zk_uint8>(I8(0x69)); }
    // The type data's offset in the buffer; 0 for none and for part types without type data.
    zk_uint32 GetTypeDataOffset() const;
    Matrix44 GetMatrix() const { return MakeMsbPartMatrix(GetPosition(), GetRotation(), GetScale()); }

    // ---- Type data of a collision part (type 3); zeros for other parts (the area-name number -1).
    static constexpr zk_int32 kTypeCollision = 3;
    void GetNavigationGroups(zk_uint32 out[4]) const;
    // The part carries collision type data (bytes up to the sound environment's two values).
    bool HasCollisionTypeData() const { return HitData(0x10, 2) != 0; }
    // The sound environment the part selects: its reverberation and delay values.
    zk_uint8 GetSoundReverb() const { return static_cast<zk_uint8>(HitI8(0x10)); }
    zk_uint8 GetSoundDelay() const { return static_cast<zk_uint8>(HitI8(0x11)); }
    zk_int8 GetCollisionKind() const { return HitI8(0x14); }
    zk_int8 GetFloorEffect1Mode() const { return HitI8(0x15); }
    zk_int8 GetAreaParamFlag() const { return HitI8(0x16); }
    zk_int32 GetFloorEffect1Id() const { return HitI32(0x18); }
    zk_int32 GetFloorValue() const { return HitI32(0x1C); }
    zk_int8 GetPassageValueA() const { return HitI8(0x26); }
    zk_int8 GetPassageValueB() const { return HitI8(0x27); }
    // -1: derive the number from the map id.
    zk_int32 GetAreaNameNumber() const;
    zk_int8 GetHidesAreaName() const { return HitI8(0x2C); }
    zk_int8 GetFloorEffect2Mode() const { return HitI8(0x34); }
    // The floor attribute the wind reactors and floor rays read; false for another part type or
    // a collision part without type data.
    bool GetFloorAttribute(zk_int16* attribute) const;
    zk_int32 GetFloorEffect2Id() const { return HitI32(0x38); }
    zk_int32 GetCollisionGroup() const { return HitI32(0x3C); }
    // The disguise mode of the part (the byte at 0x40, just past the fields above); false when the
    // file ends before it or the part is not a collision part.
    bool GetChameleonMode(zk_uint8* mode) const;

    // ---- Type data of the other types; 0 for another part type or no type data.
    // Object (type 1): the instance-parameter id and the object group.
    zk_int32 GetInstanceParamId() const;
    zk_uint16 GetObjectGroup() const;
    // Map piece (type 0): the piece group number.
    zk_int32 GetPieceGroup() const;
    // Connect collision (type 5): the collision part's index and the numbers AA, BB, CC, DD of the
    // map it leads to (signed bytes as stored).
    zk_int32 GetConnectedCollisionIndex() const;
    void GetConnectedMapNumbers(zk_int8 out[4]) const;
    // The signed 16-bit value at the index (2 bytes each) of the part's type data; false without
    // type data or when the value lies past it.
    bool GetTypeDataI16(zk_uint32 index, zk_int16* out) const;

private:
    void Mask(zk_uint32 at, zk_uint32 out[4]) const;
    zk_uint32 HitData(zk_uint32 at, zk_uint32 size) const;
    zk_int8 HitI8(zk_uint32 at) const;
    zk_int32 HitI32(zk_uint32 at) const;
    zk_uint32 TypeData(zk_int32 type) const { return GetPartType() == type ? GetTypeDataOffset() : 0; }
};

// A MODEL entry ("MODEL_PARAM_ST"): types 0-4, type 1 the object models.
class MsbModelEntry : public MsbEntry {
public:
    static constexpr zk_uint32 kSize = 0x0C;
    using MsbEntry::MsbEntry;
    zk_int32 GetModelType() const { return IsValid() ? I8(0x04) : -1; }
    zk_int16 GetTypeIndex() const { return I16(0x06); }
    // The type-1 data's offset in the buffer; 0 for other types or none.
    zk_uint32 GetObjectDataOffset() const;
    // The type-1 data's first word (the object model number once a layout parsed it); 0 without.
    zk_int32 GetObjectModelNumber() const;
};

// An EVENT entry ("EVENT_PARAM_ST"): types 0-7; type 5's data begins with an origin offset.
class MsbEventEntry : public MsbEntry {
public:
    static constexpr zk_uint32 kSize = 0x10;
    static constexpr zk_int32 kTypeOrigin = 5;
    using MsbEntry::MsbEntry;
    zk_int32 GetEventType() const { return IsValid() ? I8(0x08) : -1; }
    zk_int16 GetTypeIndex() const { return I16(0x0A); }
    zk_uint32 GetTypeDataOffset() const { return Relative(0x0C); }
    // Type 5's three floats (w 0); zeros for other types or without data.
    Vector4 GetOriginOffset() const;
};

// A POINT entry ("POINT_PARAM_ST").
class MsbPointEntry : public MsbEntry {
public:
    static constexpr zk_uint32 kSize = 0x5C;
    enum Shape : zk_int32 { kCircle = 1, kSphere = 2, kCylinder = 3, kRectangle = 4, kBox = 5 };
    // The POINT kinds the map reads, shared by the readers and the layout writers of tests.
    enum PointKind : zk_int32 {
        kLightPoint = 3,
        kEventMovementPoint = 4,
        kSoundPoint = 7,
        kEffectPoint = 9,
        kCubeEnvPoint = 10,
        kWindPoint = 11,
        kVolumeFogPoint = 12,
    };
    using MsbEntry::MsbEntry;
    // Kinds 0-15 (see PointKind).
    zk_int32 GetKind() const { return IsValid() ? I8(0x06) : -1; }
    zk_int32 GetShape() const { return I8(0x07); }
    zk_int16 GetKindIndex() const { return I16(0x08); }
    Vector4 GetPosition() const { return Vec3(0x0C, 1.0f); }
    Vector4 GetRotation() const { return Vec3(0x18, 0.0f); }
    // Shape value i (circle and sphere: radius; cylinder: radius, height; rectangle: width, depth;
    // box: width, depth, height); 0 beyond the shape's values or without shape data.
    zk_float32 GetShapeValue(zk_int32 i) const;
    // The kind data's offset in the buffer (light and effect points), 0 for none.
    zk_uint32 GetKindDataOffset() const { return Relative(0x58); }
    Matrix44 GetMatrix() const { return MakeMsbPointMatrix(GetPosition(), GetRotation()); }
    // The number of floats a shape carries (0 for no shape).
    static zk_int32 GetShapeValueCount(zk_int32 shape);
};

// A ROUTE entry ("ROUTE_PARAM_ST"): two POINT indices in section order.
class MsbRouteEntry : public MsbEntry {
public:
    static constexpr zk_uint32 kSize = 0x08;
    using MsbEntry::MsbEntry;
    zk_int16 GetStartPoint() const { return I16(0x04); }
    zk_int16 GetEndPoint() const { return I16(0x06); }
};

// A LAYER entry ("LAYER_PARAM_ST"): only its name is read.
class MsbLayerEntry : public MsbEntry {
public:
    static constexpr zk_uint32 kSize = 0x04;
    using MsbEntry::MsbEntry;
};

// One bone's initial pose: its name's index in the bone-name section, translation, rotation
// (radians) and scale.
struct MsbBonePose {
    zk_int32 nameIndex = 0;
    Vector4 translation{0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 rotation{0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 scale{1.0f, 1.0f, 1.0f, 0.0f};
};

// A parts-pose entry ("MAPSTUDIO_PARTS_POSE_ST"): the PARTS entry it belongs to and its bones.
class MsbPartsPoseEntry : public MsbEntry {
public:
    static constexpr zk_uint32 kSize = 0x08;
    static constexpr zk_uint32 kBoneSize = 40;
    using MsbEntry::MsbEntry;
    zk_uint16 GetPartIndex() const { return U16(0x00); }
    zk_uint16 GetBoneCount() const { return U16(0x02); }
    // False (out untouched) for an index at or above the count.
    bool GetBone(zk_int32 index, MsbBonePose* out) const;
};

class MsbData {
public:
    explicit MsbData(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}
    ~MsbData() { Release(); }
    MsbData(const MsbData&) = delete;
    MsbData& operator=(const MsbData&) = delete;

    // Copies the file and checks it. A first word other than 5 loads with no sections. Any refusal
    // leaves the layout empty (no buffer).
    MsbLoadResult Load(const void* bytes, zk_uint32 size);
    // Frees the buffer; every section goes.
    void Release();

    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }
    const zk_uint8* GetBuffer() const { return m_buffer; }
    zk_uint32 GetSize() const { return m_size; }

    bool HasSection(MsbSectionKind kind) const { return kind >= 0 && kind < kMsbSectionCount && m_hasSection[kind]; }
    // The section header's offset (0 also for none: test HasSection).
    zk_uint32 GetSectionOffset(MsbSectionKind kind) const { return HasSection(kind) ? m_sections[kind] : 0; }
    // N - 1: 0 without the section.
    zk_int32 GetEntryCount(MsbSectionKind kind) const;
    // The buffer offset of entry i; 0 outside the section.
    zk_uint32 GetEntryOffset(MsbSectionKind kind, zk_int32 i) const;

    MsbPartEntry GetPart(zk_int32 i) const { return MsbPartEntry(this, GetEntryOffset(kMsbParts, i)); }
    MsbModelEntry GetModel(zk_int32 i) const { return MsbModelEntry(this, GetEntryOffset(kMsbModels, i)); }
    MsbEventEntry GetEvent(zk_int32 i) const { return MsbEventEntry(this, GetEntryOffset(kMsbEvents, i)); }
    MsbPointEntry GetPoint(zk_int32 i) const { return MsbPointEntry(this, GetEntryOffset(kMsbPoints, i)); }
    MsbRouteEntry GetRoute(zk_int32 i) const { return MsbRouteEntry(this, GetEntryOffset(kMsbRoutes, i)); }
    MsbLayerEntry GetLayer(zk_int32 i) const { return MsbLayerEntry(this, GetEntryOffset(kMsbLayers, i)); }
    MsbPartsPoseEntry GetPartsPose(zk_int32 i) const {
        return MsbPartsPoseEntry(this, GetEntryOffset(kMsbPartsPoses, i));
    }
    // The bone-name entry's text offset in the buffer; 0 outside the section.
    zk_uint32 GetBoneName(zk_int32 i) const { return GetEntryOffset(kMsbBoneNames, i); }

    // ---- Checked access: reads outside the buffer answer 0, writes outside it do nothing (false).
    bool Contains(zk_uint64 at, zk_uint64 size) const { return at <= m_size && size <= m_size - at; }
    zk_uint8 ReadU8(zk_uint64 at) const;
    zk_uint16 ReadU16(zk_uint64 at) const;
    zk_uint32 ReadU32(zk_uint64 at) const;
    zk_float32 ReadF32(zk_uint64 at) const;
    bool WriteU32(zk_uint64 at, zk_uint32 value);
    bool Clear(zk_uint64 at, zk_uint64 size);
    // The number of UTF-16 units before the terminator of the text at at; -1 when it is not
    // terminated inside the buffer. O(length).
    zk_int64 GetStringLength(zk_uint64 at) const;
    // Whether the text at at ends inside the buffer. O(1): checking every name of a file costs
    // one pass over it, however many entries share a long name.
    bool IsTerminatedString(zk_uint64 at) const;
    zk_wchar ReadChar(zk_uint64 at) const { return static_cast<zk_wchar>(ReadU16(at)); }

private:
    MsbLoadResult Check();
    MsbLoadResult CheckSection(zk_uint32 at, zk_uint32* next);
    MsbLoadResult CheckEntry(zk_int32 kind, zk_uint32 entry) const;

    ZKKR::ZKAllocator* m_allocator;
    zk_uint8* m_buffer = nullptr;
    zk_uint32 m_size = 0;
    zk_uint32 m_sections[kMsbSectionCount] = {};
    // The last zero UTF-16 unit at an even and at an odd offset (-1: none): a text at at is
    // terminated when a zero unit of its parity lies at or after it.
    zk_int64 m_lastZeroUnit[2] = {-1, -1};
    bool m_hasSection[kMsbSectionCount] = {};
};
