// What the file operators of binder entries (BND3 and BND4) answer alike: an entry is read-only,
// so every call that would write, resize, rename, delete or make a folder sets the not-supported
// error and answers false (or 0), and an entry has no maximum size. Each generation keeps its own
// reading, queries and the narrow-name rename (the two convert names with different code pages).
// Cost: O(1), no allocation.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/IO/ZKFileOperator.h"

namespace ZKIO {

class ZKReadOnlyEntryOperator : public ZKFileOperator {
public:
    using ZKFileOperator::Rename;

    bool CanWrite() override;
    zk_uint32 GetMaxSize() override { return 0; }
    void Truncate() override;
    bool SetReadOnly(bool readOnly) override;
    zk_uint32 Write(const void* buffer, zk_uint32 size) override;
    bool WriteAsync(const void* buffer, zk_uint32 size) override;
    bool Delete() override;
    bool Rename(const zk_wchar* newName) override;
    bool CreateDirectory() override;

protected:
    ZKReadOnlyEntryOperator(const ZKTX::ZKWString& path, ZKFileDevice* device, FileHandle* owner,
                            ZKKR::ZKAllocator* heap)
        : ZKFileOperator(path, device, owner, heap) {}
};

}  // namespace ZKIO
