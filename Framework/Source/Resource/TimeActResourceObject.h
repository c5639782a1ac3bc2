// Character TimeAct files ("chr:/TimeAct/chr/c%06d_pl.tae" and siblings) as resources: the
// TimeAct data keeps its own copy of the file, on the allocator the resource was given (the
// file-resource part itself is given none).
//
// Contract: main thread only. Without TimeAct data (its allocation failed) every load fails.
#pragma once

#include "Framework/Source/Resource/FileResourceObject.h"

class TimeActResourceObject : public FileResourceObject {
public:
    ZK_RESOURCE_RUNTIME_CLASS(TimeActResourceObject)

    TimeActResourceObject(const zk_wchar* path, const zk_wchar* name, ZKKR::ZKAllocator* allocator);
    ~TimeActResourceObject() override;

    bool OnFileRead(void* data, zk_uint32 size) override;
    zk_uint32 GetMainMemorySize() const override;
    void DoUnload() override;
    void ReleaseData() override { DoUnload(); }

    // The TimeAct data through TimeActDataHooks' operations, or null.
    void* GetTimeActData() const { return m_timeActData; }

private:
    void* m_timeActData;
};
