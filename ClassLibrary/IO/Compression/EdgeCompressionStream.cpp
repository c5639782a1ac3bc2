/*
 * Sets up the shared deflate block compressor for Edge output, replacing a zero block size or
 * alignment in the profile with the defaults.
 */
#include "ClassLibrary/IO/Compression/EdgeCompressionStream.h"

#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/IO/Compression/EdgeStreamUtil.h"

namespace ZKCM {
namespace Edge {

namespace EdgeCompressionStreamDetail {

constexpr zk_uint32 kOutputBufferSize = 65536;

// A block size or alignment of 0 cannot cut or place blocks: the defaults stand in.
zk_uint32 BlockSizeOf(const ZKCompressionProfile* profile) {
    // This runs while the base class is being built, before the constructor body rejects a null
    // profile, so null has to be handled here. A block size of 0 becomes 65536.
    const zk_uint32 size = profile != nullptr ? profile->GetBlockSize() : 0;
    return size != 0 ? size : kDefaultBlockSize;
}

zk_uint32 AlignmentOf(const ZKCompressionProfile* profile) {
    const zk_uint32 alignment = profile != nullptr ? profile->GetAlignment() : 0;
    return alignment != 0 ? alignment : kDefaultAlignment;
}

}  // namespace EdgeCompressionStreamDetail

EdgeCompressionStream::EdgeCompressionStream(const ZKCompressionProfile* profile, ZKKR::ZKAllocator* heap)
    : DeflateCompressionStream("EDGE", profile, heap, kEdgeSeekTableLayout,
                               EdgeCompressionStreamDetail::BlockSizeOf(profile),
                               EdgeCompressionStreamDetail::AlignmentOf(profile),
                               EdgeCompressionStreamDetail::kOutputBufferSize) {
    // The body runs after the base constructor, so this check relies on the two helpers above
    // accepting a null profile.
    if (profile == nullptr || heap == nullptr) ZK_PANIC("Invalid Parameter");
}

}  // namespace Edge
}  // namespace ZKCM
