// What the zlib and Edge compression streams share beyond the profile slots: the attached output,
// the byte counts reported by GetResult, the block-cutting loop of the block modes and the
// seek-table record built at Close.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Util/PODVector.h"
#include "ClassLibrary/IO/Compression/DeflateSeekTable.h"
#include "ClassLibrary/IO/Compression/DeflateStreamProfile.h"
#include "ClassLibrary/IO/Compression/ZKCompressionStream.h"

namespace ZKCM {

// In block mode the data is cut into blocks of the block size; each is deflated as a raw stream
// of its own (stored unchanged when deflating does not make it smaller), followed by zero bytes
// up to the next multiple of the alignment, and recorded for the seek table of the layout.
class DeflateCompressionStream : public DeflateStreamProfile<ZKCompressionStream> {
public:
    void SetError(zk_int32) override {}
    zk_int32 GetError() override;
    // The block modes: Open takes the buffers, Write answers size (0 for a null buffer, a zero
    // size or a detached stream), Close compresses the partly filled block and builds the table,
    // Flush flushes the attached stream only (a partly filled block waits for more data or Close).
    bool Open(ZKIO::ZKOutputStream* output) override;
    zk_uint32 Write(const void* buffer, zk_uint32 size) override;
    void Close() override;
    void Flush() override;
    zk_uint32 GetWritableSize() override;
    bool IsOpen() override;
    ZKCompressionResult* GetResult(ZKCompressionResult* result) override;
    // The seek-table record of the last Close, or null.
    const ZKCompressionAttribute* GetAttribute() override;

protected:
    // code: "DFLT" or "EDGE". The level comes from the profile (1 without one). The output
    // buffer takes outSize bytes, or block size + 5 % in the block modes when that is larger.
    DeflateCompressionStream(const char* code, const ZKCompressionProfile* profile, ZKKR::ZKAllocator* heap,
                             const DeflateSeekTableLayout& layout, zk_uint32 blockSize, zk_uint32 alignment,
                             zk_uint32 outSize);
    ~DeflateCompressionStream() override;
    bool IsAttached() override { return m_output != nullptr; }
    void FreeAttribute();

    // Takes the output buffer and, with blocks, the block buffer, unless they are held from an
    // earlier Open.
    bool AllocateBuffers(bool blocks);
    // Attaches output and forgets the last run's blocks, counts and attribute.
    void Attach(ZKIO::ZKOutputStream* output);

    ZKKR::ZKAllocator* m_heap;
    ZKIO::ZKOutputStream* m_output = nullptr;
    zk_uint32 m_uncompressedCount = 0;
    zk_uint32 m_compressedCount = 0;
    zk_uint8* m_attribute = nullptr;
    zk_uint8* m_outBuffer = nullptr;
    zk_uint32 m_outSize = 0;
    zk_uint32 m_blockSize;

private:
    bool CompressBlock();
    // The seek-table record of the blocks written since Open (kept null when it cannot be had).
    void BuildAttribute();

    const DeflateSeekTableLayout& m_layout;
    zk_uint32 m_alignment;
    zk_uint32 m_outBufferSize;
    zk_uint8* m_blockBuffer = nullptr;
    zk_uint32 m_blockFill = 0;
    zk_uint32 m_lastBlockLength = 0;
    zk_uint64 m_nextBlockOffset = 0;
    ZKUT::PODVector<ZKCompressedBlockRecord> m_blocks;
};

}  // namespace ZKCM
