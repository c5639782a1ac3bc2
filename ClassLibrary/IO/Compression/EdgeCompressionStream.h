// Edge block compression into another output stream.
#pragma once

#include "ClassLibrary/Core/Util/PODVector.h"
#include "ClassLibrary/IO/Compression/DeflateCompressionStream.h"
#include "ClassLibrary/IO/Compression/ZlibStreamUtil.h"

namespace ZKCM {
namespace Edge {

// Cuts the data into blocks of the profile's block size (65536 when 0) and writes each as a raw
// deflate stream of its own, or unchanged when deflating would make it longer, followed by zero
// bytes up to the next multiple of the profile's alignment (16 when 0). Close builds the "EgdT"
// table (version 0x00010100) that gives every block's offset, stored length and kind. Buffers come
// from the heap at the first Open and are reused: an output buffer of 65536 bytes (block size +
// 5 % when larger) and a block buffer of the block size. zlib is set up per block.
class EdgeCompressionStream : public DeflateCompressionStream {
public:
    // Panics "Invalid Parameter" for a null profile or heap.
    EdgeCompressionStream(const ZKCompressionProfile* profile, ZKKR::ZKAllocator* heap);
    ~EdgeCompressionStream() override;

    void SetError(zk_int32) override {}
    zk_int32 GetError() override;
    // Answers size (0 for a null buffer, a zero size or a detached stream).
    zk_uint32 Write(const void* buffer, zk_uint32 size) override;
    zk_uint32 GetWritableSize() override;
    void Close() override;
    // Flushes the attached stream only: a partly filled block waits for more data or Close.
    void Flush() override;
    bool IsOpen() override;

    bool Open(ZKIO::ZKOutputStream* output) override;

private:
    bool CompressBlock();
    void BuildAttribute();

    zk_uint8* m_outBuffer = nullptr;
    zk_uint32 m_outSize = 0;
    zk_uint8* m_blockBuffer = nullptr;
    zk_uint32 m_blockFill = 0;
    zk_uint8 m_seekTableFlag;
    zk_uint32 m_blockSize;
    zk_uint32 m_alignment;
    zk_uint32 m_lastBlockLength = 0;
    zk_uint64 m_nextBlockOffset = 0;
    ZKUT::PODVector<ZKCompressedBlockRecord> m_blocks;
};

}  // namespace Edge
}  // namespace ZKCM
