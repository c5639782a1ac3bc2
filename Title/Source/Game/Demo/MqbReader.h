#pragma once
// Opens a cut-scene timeline (an MQB block) where it lies and answers every question about it by
// pointers into the block: sequence, resources, cuts, tracks, parameters and key data. Big-endian
// files are converted in place once; from version 142 on, look-ups by index are table reads
// (three small tables on the reader's allocator), before that they walk the records.
//
// The block comes from outside, so Open walks it once before touching it and refuses a file any of
// whose counts, offsets or sizes leave the block (the reader then stays empty, as for a bad magic).
// The file block is not owned; the tables are, and ReleaseTables frees them.
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Demo/MqbRecords.h"

namespace ZKKR {
class ZKAllocator;
}

// Supplies the world transform of a resource the game moves: writes a 4 x 4 row-major matrix into
// the 64-byte buffer and returns it.
typedef const float* (*MqbParentTransformCallback)(float* buffer, float localFrame, const MqbResource* resource,
                                                    void* context);
// Supplies the camera's float value from game data.
typedef float (*MqbFloatOverrideCallback)(float localFrame, const MqbResource* resource, void* context);

class MqbReader {
public:
    // Why Open refused a block (kOk: the reader holds it).
    enum class OpenResult { kOk, kNoFile, kBadMagic, kBadByte6, kBadVersion, kMalformed };

    MqbReader() = default;
    ~MqbReader() = default;
    MqbReader(const MqbReader&) = delete;
    MqbReader& operator=(const MqbReader&) = delete;

    // The block must stay alive, and no other reader may open it at the same time (it is converted
    // in place). A second Open first releases the tables of the first and leaves the block as the
    // first one made it.
    OpenResult Open(void* file, zk_uint32 size, ZKKR::ZKAllocator* allocator);
    bool IsValid() const;
    void ReleaseTables();

    const zk_uint8* GetFile() const { return m_file; }
    zk_uint32 GetFileSize() const { return m_size; }
    zk_uint32 GetVersion() const;
    bool IsSingleByteText() const { return m_file != nullptr && m_file[5] != 0; }
    // The name field as UTF-16 units (single-byte files widened), at most 32, ended by a 0 in
    // out; its length.
    zk_int32 ReadName(const MqbName* name, zk_wchar (&out)[33]) const;
    // 76 bytes up to version 144, 112 from 145.
    zk_uint32 GetTransformKeySize() const { return GetVersion() >= 145 ? 112 : 76; }
    bool HasTables() const { return m_cutTable != nullptr; }

    const MqbSequence* GetSequence() const { return m_sequence; }
    const MqbResource* GetFirstResource() const { return m_firstResource; }
    const MqbCut* GetFirstCut() const { return m_firstCut; }
    zk_int32 GetResourceCount() const;
    zk_int32 GetCutCount() const;

    const MqbResource* GetResource(zk_int32 index) const;
    const MqbCut* GetCut(zk_int32 index) const;
    const MqbTrack* GetTrack(const MqbCut* cut, zk_int32 cutIndex, zk_int32 trackIndex) const;
    // The resource a track animates, or null.
    const MqbResource* GetTrackResource(const MqbTrack* track) const;

    // The i-th parameter after a record's head; null for i outside the record's count.
    const MqbParam* GetSequenceParam(zk_int32 i) const;
    const MqbParam* GetResourceParam(const MqbResource* resource, zk_int32 i) const;
    const MqbParam* GetCutParam(const MqbCut* cut, zk_int32 i) const;
    const MqbParam* GetTrackParam(const MqbTrack* track, zk_int32 i) const;
    const MqbParam* GetTrackGroupParam(const MqbTrackGroup* group, zk_int32 i) const;

    const MqbKeyBlock* GetKeyBlock(const MqbTrack* track) const;
    // Null for a negative index or one not below the cut's group count (or before version 130).
    const MqbTrackGroup* GetTrackGroup(const MqbCut* cut, zk_int32 index) const;
    // Entry i of a group's track list, or null outside its count.
    const MqbTrack* GetGroupTrack(const MqbTrackGroup* group, zk_int32 i) const;

    const MqbTransformKey* GetTransformKey(const MqbKeyBlock* block, zk_int32 i) const;
    const MqbFloatKey* GetFloatKey(const MqbKeyBlock* block, zk_int32 i) const;
    const MqbTransformKey* GetTargetKey(const MqbKeyBlock* block, zk_int32 i) const;
    const MqbNoiseChannel* GetNoiseChannel(const MqbKeyBlock* block, zk_int32 kind, zk_int32 i) const;
    // The four channel counts, or null in the single-channel layout.
    const zk_int32* GetNoiseChannelCounts(const MqbKeyBlock* block, zk_int32 out[4]) const;
    // Channels of a kind that are present (0 when absent).
    zk_int32 GetNoiseChannelCount(const MqbKeyBlock* block, zk_int32 kind) const;
    zk_int32 GetNoiseKeyCount(const MqbKeyBlock* block, zk_int32 kind, zk_int32 channel) const;
    const MqbNoiseKey* GetNoiseKey(const MqbKeyBlock* block, zk_int32 kind, zk_int32 channel, zk_int32 i) const;

    void SetParentTransformCallback(MqbParentTransformCallback callback, void* context) {
        m_parentTransform = callback;
        m_parentTransformContext = context;
    }
    void SetFloatOverrideCallback(MqbFloatOverrideCallback callback, void* context) {
        m_floatOverride = callback;
        m_floatOverrideContext = context;
    }
    MqbParentTransformCallback GetParentTransformCallback() const { return m_parentTransform; }
    void* GetParentTransformContext() const { return m_parentTransformContext; }
    MqbFloatOverrideCallback GetFloatOverrideCallback() const { return m_floatOverride; }
    void* GetFloatOverrideContext() const { return m_floatOverrideContext; }

    class Walker;
    class Layout;

private:
    // A table: the allocation's own address, the count, then the entries.
    struct Table {
        void* self;
        zk_uint64 count;
        const void* entries[1];
    };
    static Table* NewTable(ZKKR::ZKAllocator* allocator, zk_uint64 count);
    void SetRecords(const Walker& walk);
    void BuildTables();
    void NegateTargetModeRotations();
    const MqbTrack* WalkTrack(const MqbCut* cut, zk_int32 trackIndex) const;
    const MqbCut* WalkCut(zk_int32 index) const;

    zk_uint8* m_file = nullptr;
    zk_uint32 m_size = 0;
    const MqbSequence* m_sequence = nullptr;
    const MqbResource* m_firstResource = nullptr;
    const MqbCut* m_firstCut = nullptr;
    Table* m_resourceTable = nullptr;
    Table* m_trackTables = nullptr;
    Table* m_cutTable = nullptr;
    ZKKR::ZKAllocator* m_allocator = nullptr;
    MqbParentTransformCallback m_parentTransform = nullptr;
    void* m_parentTransformContext = nullptr;
    MqbFloatOverrideCallback m_floatOverride = nullptr;
    void* m_floatOverrideContext = nullptr;
};
