// The bytes of a map's filter parameter file once read: a private copy, the reader opened over it,
// the map id the file belongs to and a loaded flag. The reader points into the copy, so the copy
// goes only after the reader has been reset. A copy the reader refuses is not kept: a rejected file
// never looks loaded. Main thread only.
#pragma once

#include "Framework/Source/Memory/Memory.h"
#include "Title/Source/Graphics/Filter/RaveloFilterParamReader.h"

namespace ZKKR {
class ZKAllocator;
}

class FilterParamFileData {
public:
    FilterParamFileData() = default;
    FilterParamFileData(const FilterParamFileData&) = delete;
    FilterParamFileData& operator=(const FilterParamFileData&) = delete;

    // Keeps the allocator, holds no bytes, map id -1, loaded flag 0.
    FilterParamFileData* Init(ZKKR::ZKAllocator* allocator);
    // Copies the bytes and opens the reader over the copy; true when the reader accepts them. A
    // refused file frees the copy and leaves the loaded flag as it was. Load only an unloaded
    // object: a second load first lets go of the earlier copy.
    bool LoadFromBytes(const void* bytes, zk_size_t size);
    // Resets the reader, then frees the copy; the loaded flag and the map id stay.
    void Unload();
    // Unload, then nothing more is held.
    void Destroy();

    const FilterParamVer3::RaveloFilterParamReaderImplVer3& GetReader() const { return m_reader; }
    const Memory& GetBytes() const { return m_bytes; }
    zk_int32 GetMapId() const { return m_mapId; }
    void SetMapId(zk_int32 mapId) { m_mapId = mapId; }
    bool IsLoaded() const { return m_loaded != 0; }

private:
    ZKKR::ZKAllocator* m_allocator = nullptr;
    Memory m_bytes;
    FilterParamVer3::RaveloFilterParamReaderImplVer3 m_reader;
    zk_int32 m_mapId = -1;
    zk_uint8 m_loaded = 0;
};
