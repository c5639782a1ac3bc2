// The FaceGen control set (CTL file) of a face binder, parsed and held for as long as the binder's
// resource object lives, with the memory the parse took.
//
// Contract: loaded on the thread that interprets the binder, read-only afterwards. Load costs one
// copy of the entry on the temporary heap and one parse.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}
class BinderMemoryReader;
struct FaceGenCtlData;

class FaceGenCtl {
public:
    explicit FaceGenCtl(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}
    virtual ~FaceGenCtl();
    FaceGenCtl(const FaceGenCtl&) = delete;
    FaceGenCtl& operator=(const FaceGenCtl&) = delete;

    // Parses the binder's first ".ctl" entry (extension in any case); false, holding no control
    // set, without one, when it cannot be read or when it does not parse.
    bool Load(BinderMemoryReader& reader);
    // Bytes the allocator (and the face-generation allocator, when it is another heap) lost to the
    // parsed control set.
    zk_int32 GetMemoryUsed() const { return m_memoryUsed; }
    const FaceGenCtlData* GetData() const { return m_data; }

private:
    void Release();

    ZKKR::ZKAllocator* m_allocator;
    FaceGenCtlData* m_data = nullptr;
    zk_int32 m_memoryUsed = 0;
};
