// The holder of one loaded ".flo" layout file, used in place: it does not own the bytes.
//
// The file's 32-bit offsets stay in the buffer; every record is reached through the accessors
// below, which add the base and check the offset against its table's region (bounds inclusive)
// and the whole record, or every record of an array, against the end of the file. An offset that
// fails reads as null, and the builders treat the record as missing. Attach writes the loader's
// flag bits once per buffer (header byte 0x35 records that); the bound checks run on every access
// whatever that byte says. Finds are linear. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/FrontEnd/Layout/FloRecords.h"

class FeLayoutFile {
public:
    // The regions that records point into, each [low table offset, high table offset].
    enum Region : zk_uint8 { kShapeRegion, kGroupRegion, kPartRegion, kTextureRegion, kStringRegion };

    FeLayoutFile() = default;
    FeLayoutFile(const FeLayoutFile&) = delete;
    FeLayoutFile& operator=(const FeLayoutFile&) = delete;

    // False when a file is attached already, the buffer is shorter than the header, header byte
    // 0x34 is not 0, the version is not 0x00020000 or the frame rate (byte 0x36) is 0. Otherwise
    // writes the flag bits (unless byte 0x35 says they are written) and keeps the buffer.
    bool Attach(void* data, zk_uint32 size);
    void Clear();
    bool IsLoaded() const { return m_loaded; }
    const zk_uint8* GetData() const { return m_data; }
    zk_uint32 GetSize() const { return m_size; }
    // Frames per second of every timeline of the file (never 0 once attached).
    zk_uint8 GetFramesPerSecond() const { return m_loaded ? m_data[0x36] : 0; }

    zk_uint32 GetShapeCount() const { return Count(0x24); }
    zk_uint32 GetMaskRectCount() const { return Count(0x26); }
    zk_uint32 GetGroupCount() const { return Count(0x28); }
    zk_uint32 GetPartCount() const { return Count(0x2A); }
    zk_uint32 GetSceneCount() const { return Count(0x2C); }
    zk_uint32 GetTextureCount() const { return Count(0x2E); }
    zk_uint32 GetTextBoxCount() const { return Count(0x32); }

    // The index-th record of a table; null past the count or when it does not fit in the file.
    const zk_uint8* GetShape(zk_uint32 index) const { return TableRecord(0x04, 0x24, FloRecords::kShapeSize, index); }
    const zk_uint8* GetMaskRect(zk_uint32 index) const {
        return TableRecord(0x08, 0x26, FloRecords::kMaskRectSize, index);
    }
    const zk_uint8* GetGroup(zk_uint32 index) const { return TableRecord(0x0C, 0x28, FloRecords::kGroupSize, index); }
    const zk_uint8* GetPart(zk_uint32 index) const { return TableRecord(0x10, 0x2A, FloRecords::kPartSize, index); }
    const zk_uint8* GetScene(zk_uint32 index) const { return TableRecord(0x14, 0x2C, FloRecords::kSceneSize, index); }
    const zk_uint8* GetTexture(zk_uint32 index) const {
        return TableRecord(0x18, 0x2E, FloRecords::kTextureSize, index);
    }
    const zk_uint8* GetTextBox(zk_uint32 index) const {
        return TableRecord(0x20, 0x32, FloRecords::kTextBoxSize, index);
    }

    // First record of the table whose id equals id; null when none or no file is attached.
    const zk_uint8* FindShape(zk_uint16 id) const;
    const zk_uint8* FindMaskRect(zk_uint16 id) const;
    const zk_uint8* FindGroup(zk_uint16 id) const;
    const zk_uint8* FindTextBox(zk_uint16 id) const;
    const zk_uint8* FindScene(zk_uint32 id) const;

    // An array of count records of recordSize at offset: null unless the offset lies in the region
    // and the whole array fits in the file.
    const zk_uint8* GetArray(zk_uint32 offset, Region region, zk_uint32 recordSize, zk_uint32 count) const;
    // A zero-terminated string in the string area; null when the offset or its terminator is not.
    const char* GetString(zk_uint32 offset) const;
    // A label or event table (header in the group region, then its array): the array with its
    // count, or null (count 0) when the header offset is 0 or anything does not fit.
    const zk_uint8* GetTable(zk_uint32 headerOffset, zk_uint32 entrySize, zk_uint32& count) const;

    // The records that other records name.
    const zk_uint8* GetSceneGroup(const FloScene& scene) const {
        return GetArray(scene.groupOffset, kGroupRegion, FloRecords::kGroupSize, 1);
    }
    const zk_uint8* GetGroupParts(const FloGroup& group) const {
        return GetArray(group.partOffset, kPartRegion, FloRecords::kPartSize, group.partCount);
    }
    const zk_uint8* GetPartKeys(const FloPart& part) const {
        return GetArray(part.keyOffset, kPartRegion, FloRecords::kKeySize, part.keyCount);
    }
    const zk_uint8* GetShapeQuads(const FloShape& shape) const {
        return GetArray(shape.quadOffset, kShapeRegion, FloRecords::kQuadSize, shape.quadCount);
    }
    const zk_uint8* GetQuadTexture(const FloQuad& quad) const {
        return GetArray(quad.textureOffset, kTextureRegion, FloRecords::kTextureSize, 1);
    }
    // Null when the offset is 0 (the whole texture) or invalid.
    const zk_uint8* GetQuadUVRect(const FloQuad& quad) const {
        return quad.uvOffset == 0 ? nullptr : GetArray(quad.uvOffset, kShapeRegion, FloRecords::kUVRectSize, 1);
    }
    // The index of a texture record in its table (the loader's index), or -1 when it is none.
    zk_int32 GetTextureIndex(const zk_uint8* texture) const;

private:
    zk_uint32 Count(zk_uint32 at) const { return m_loaded ? FloRecords::U16(m_data, at) : 0; }
    zk_uint32 HeaderOffset(zk_uint32 at) const { return FloRecords::U32(m_data, at); }
    const zk_uint8* TableRecord(zk_uint32 offsetAt, zk_uint32 countAt, zk_uint32 size, zk_uint32 index) const;
    const zk_uint8* FindById16(zk_uint32 offsetAt, zk_uint32 countAt, zk_uint32 size, zk_uint16 id) const;
    void WriteFlags();

    zk_uint8* m_data = nullptr;
    zk_uint32 m_size = 0;
    bool m_loaded = false;
};
