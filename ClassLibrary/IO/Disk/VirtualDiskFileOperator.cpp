/*
 * Implements a view onto another file operator, whose Open, Close, Reset and CopyFrom leave the
 * wrapped operator untouched and only answer whether there is one.
 */
#include "ClassLibrary/IO/Disk/VirtualDiskFileOperator.h"

#include <new>

#include "ClassLibrary/Core/Kernel/ZKNew.h"

namespace ZKIOD {

VirtualDiskFileOperator::VirtualDiskFileOperator(ZKIO::ZKFileOperator* wrapped, const ZKTX::ZKWString& path,
                                                 ZKIO::ZKFileDevice* device, FileHandle* owner,
                                                 ZKKR::ZKAllocator* heap)
    : ZKIO::ZKForwardingFileOperator(wrapped, path, device, owner, heap) {}

VirtualDiskFileOperator::~VirtualDiskFileOperator() {}

bool VirtualDiskFileOperator::CopyFrom(const ZKIO::ZKFileOperator&) {
    return GetWrapped() != nullptr;
}
bool VirtualDiskFileOperator::Reset() {
    return GetWrapped() != nullptr;
}
bool VirtualDiskFileOperator::Open(zk_uint32) {
    return GetWrapped() != nullptr;
}
// Leaves the file open, so one view can't close it under the others.
bool VirtualDiskFileOperator::Close() {
    return GetWrapped() != nullptr;
}

// Wraps the inner operator, not this view, so clones of clones don't form a chain.
ZKIO::ZKFileOperator* VirtualDiskFileOperator::Clone() {
    ZKKR::ZKAllocator* heap = GetAllocator();
    return new (std::align_val_t(alignof(VirtualDiskFileOperator)), heap)
        VirtualDiskFileOperator(GetWrapped(), GetPathString(), GetDevice(), GetOwner(), heap);
}

}  // namespace ZKIOD
