// The debug heap's block listings onto the class library's output streams. They live above the
// streams module, which the kernel does not depend on; the listing itself is the kernel's.
#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKDebugHeap.h"
#include "ClassLibrary/IO/ZKOutputStream.h"

namespace ZKKR {

namespace ZKDebugHeapStreamListingDetail {

void WriteStreamLine(void* context, const char* line) {
    auto* stream = static_cast<ZKIO::ZKOutputStream*>(context);
    stream->Write(line, static_cast<zk_uint32>(std::strlen(line)));
    stream->Write("\r\n", 2);
}

}  // namespace ZKDebugHeapStreamListingDetail

void ZKDebugHeap::PrintBlocks(ZKIO::ZKOutputStream& stream) {
    ListBlocks(false, 0, ZKDebugHeapStreamListingDetail::WriteStreamLine, &stream);
}

void ZKDebugHeap::PrintBlockList(ZKIO::ZKOutputStream& stream, zk_int32 form) {
    ListBlocks(true, form, ZKDebugHeapStreamListingDetail::WriteStreamLine, &stream);
}

}  // namespace ZKKR
