// A map's filter parameter file ("map:/Filter/filter_<map>.fltparam") as a resource: the file's
// bytes copied into the object's own block with the reader opened over them. A file the reader
// refuses fails the load and keeps nothing. The map id comes from the file name. Main thread only.
#pragma once

#include "Framework/Source/Resource/FileResourceObject.h"
#include "Title/Source/Graphics/Filter/FilterParamFileData.h"

class RaveloFilterParamResourceObject : public FileResourceObject {
public:
    ZK_RESOURCE_RUNTIME_CLASS(RaveloFilterParamResourceObject)

    // The path is the name too; the data's block lives on heap.
    RaveloFilterParamResourceObject(const zk_wchar* path, ZKKR::ZKAllocator* heap);
    ~RaveloFilterParamResourceObject() override;

    bool OnFileRead(void* data, zk_uint32 size) override;
    void DoUnload() override;
    void ReleaseData() override;
    zk_uint32 GetMainMemorySize() const override { return static_cast<zk_uint32>(m_data.GetBytes().GetSize()); }

    const FilterParamFileData& GetData() const { return m_data; }
    const RaveloFilterParamReaderImplBase& GetReader() const { return m_data.GetReader(); }
    zk_int32 GetMapId() const { return m_data.GetMapId(); }

    // The map id a path names: for a base name (no directory, no extension) of exactly 19
    // characters such as "filter_m10_02_00_00", the decimal numbers at 8, 11, 14 and 17 packed as
    // first << 24 | second << 16 | third << 8 | fourth (each but the first cut to 8 bits); else -1.
    static zk_int32 MapIdFromPath(const zk_wchar* path);

private:
    ZKKR::ZKAllocator* m_heap;
    FilterParamFileData m_data;
};
