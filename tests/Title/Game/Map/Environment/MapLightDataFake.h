// A light data file in memory for the area light tests: a header (version, second word) and
// records of the version's size, filled field by field.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "Title/Source/Game/Map/Environment/MapAreaLightCtrl.h"

namespace ZKTest {

// Builds light data as raw bytes, so a reader parses it at its byte offsets as it would a loaded
// file. The constructor fixes the header and the record size by version; each Add then encodes one
// Record into a zeroed buffer of that size and keeps its name in a parallel list. The overrides
// hand out pointers into this object's own storage, so they last no longer than it does, and a
// name pointer may go stale at the next Add.
class MapLightDataFake : public MapLightData {
public:
    struct Record {
        zk_int32 type = 0;
        zk_int32 eventId = 9999;
        zk_float32 position[3] = {0.0f, 0.0f, 0.0f};
        zk_float32 range = 5.0f;
        zk_float32 spotAngle = 30.0f;
        zk_float32 secondSpotAngle = 0.0f;
        zk_uint8 diffuse[3] = {255, 255, 255};
        zk_float32 diffuseIntensity = 2.0f;
        zk_uint8 specular[3] = {255, 255, 255};
        zk_float32 specularIntensity = 1.0f;
        zk_int32 environmentSlot = 0;
        std::u16string name;
    };

    explicit MapLightDataFake(zk_uint32 version = 2, zk_uint32 secondWord = 0) : m_header(0x3C, 0) {
        Put(m_header.data(), version);
        Put(m_header.data() + 4, secondWord);
        // Version 2 gives 192-byte records, versions 0 and 1 give 128.
        m_recordSize = version > 1 ? 192u : 128u;
        Put(m_header.data() + 0x14, m_recordSize);
    }
    void Add(const Record& r) {
        std::vector<zk_uint8> bytes(m_recordSize, 0);
        zk_uint8* b = bytes.data();
        // A one-based number in a single byte: the first record gets 1, the 256th wraps to 0.
        b[0] = static_cast<zk_uint8>(m_records.size() + 1);
        Put(b + 0x14, static_cast<zk_uint32>(r.type));
        std::memcpy(b + 0x19, r.diffuse, 3);
        PutF(b + 0x1C, r.diffuseIntensity);
        std::memcpy(b + 0x20, r.specular, 3);
        PutF(b + 0x24, r.specularIntensity);
        PutF(b + 0x28, r.spotAngle);
        for (int i = 0; i < 3; ++i) PutF(b + 0x34 + 4 * i, r.position[i]);
        PutF(b + 0x54, r.range);
        Put(b + 0x58, static_cast<zk_uint32>(r.environmentSlot));
        Put(b + 0x7C, static_cast<zk_uint32>(r.eventId));
        // The field ends at 0x98 (152), so 192-byte records hold it and 128-byte ones drop the
        // second angle.
        if (m_recordSize > 0x98) PutF(b + 0x94, r.secondSpotAngle);
        m_records.push_back(bytes);
        // Pushed together with the bytes, so one index serves both lists.
        m_names.push_back(r.name);
    }
    // Records shorter than the reader needs (a cut file).
    void SetRecordSize(zk_uint32 size) { m_recordSize = size; }

    const zk_uint8* GetHeader(zk_size_t* size) const override {
        *size = m_header.size();
        return m_header.data();
    }
    zk_int32 GetRecordCount() const override { return static_cast<zk_int32>(m_records.size()); }
    zk_uint32 GetRecordSize() const override { return m_recordSize; }
    const zk_uint8* GetRecord(zk_int32 i) const override {
        return i >= 0 && i < GetRecordCount() ? m_records[static_cast<size_t>(i)].data() : nullptr;
    }
    const zk_wchar* GetRecordName(zk_int32 i) const override {
        return i >= 0 && i < GetRecordCount() ? m_names[static_cast<size_t>(i)].c_str() : nullptr;
    }

private:
    static void Put(zk_uint8* p, zk_uint32 v) {
        // Lowest byte first, whatever the host's order: 0x0102 is stored as 02 01 00 00.
        for (int i = 0; i < 4; ++i) p[i] = static_cast<zk_uint8>(v >> (8 * i));
    }
    static void PutF(zk_uint8* p, zk_float32 f) {
        zk_uint32 v;
        std::memcpy(&v, &f, 4);
        Put(p, v);
    }
    std::vector<zk_uint8> m_header;
    zk_uint32 m_recordSize;
    std::vector<std::vector<zk_uint8>> m_records;
    std::vector<std::u16string> m_names;
};

}  // namespace ZKTest
