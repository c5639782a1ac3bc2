// A second operator object on a file another operator holds open: what Clone answers for disk
// and binder operators.
#pragma once

#include "ClassLibrary/IO/ZKForwardingFileOperator.h"

namespace ZKIOD {

// A view that forwards reads, writes, seeks and queries to the operator it wraps, sharing its
// position and open state (ZKIO::ZKForwardingFileOperator). It neither owns, opens nor closes that
// operator: Open, Close, Reset and CopyFrom only answer whether there is one, and destroying the
// view leaves it alone, so a view must not outlive it. Its own binding (path, options) is its own.
// Without a wrapped operator every answer is 0 or false, except IsEndOfFile (true), the two times
// (the zero-time record without the universal flag) and InitEnumerator (an empty enumerator). Each
// call costs one forwarded virtual call.
class VirtualDiskFileOperator : public ZKIO::ZKForwardingFileOperator {
public:
    VirtualDiskFileOperator(ZKIO::ZKFileOperator* wrapped, const ZKTX::ZKWString& path,
                            ZKIO::ZKFileDevice* device, FileHandle* owner, ZKKR::ZKAllocator* heap);
    ~VirtualDiskFileOperator() override;

    bool CopyFrom(const ZKIO::ZKFileOperator& other) override;
    bool Reset() override;
    // Another view of the same wrapped operator, on this view's heap.
    ZKIO::ZKFileOperator* Clone() override;
    bool Open(zk_uint32 mode) override;
    bool Close() override;
};

}  // namespace ZKIOD
