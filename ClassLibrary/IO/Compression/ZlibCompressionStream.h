// Deflate compression into another output stream, as one zlib stream or as separate blocks.
#pragma once

#include "ClassLibrary/IO/Compression/DeflateCompressionStream.h"
#include "ClassLibrary/IO/Compression/ZlibStreamUtil.h"

namespace ZKCM {
namespace Zlib {

// Writes a zlib-format stream (RFC 1950, 32 KiB window, memory level 8) at the profile's level.
// With the profile's seek-table flag it instead cuts the data into blocks of the profile's block
// size, deflates each block as a raw stream of its own (stored unchanged when deflating does not
// make it smaller; no fill between blocks) and builds a "ZldT" table at Close giving each block's
// position and kind.
// Buffers come from the heap at the first Open and are reused: an output buffer of 16384 bytes
// (block size + 5 % in block mode) and a block buffer of the block size. Each zlib call gives up
// the time slice, so long transfers leave room to other threads.
class ZlibCompressionStream : public DeflateCompressionStream {
public:
    // Panics "Invalid Parameter" for a null profile or heap.
    ZlibCompressionStream(const ZKCompressionProfile* profile, ZKKR::ZKAllocator* heap);
    ~ZlibCompressionStream() override;

    // Answers the bytes accepted: all of them in block mode, else what zlib consumed before a
    // failure. 0 for a null buffer, a zero size or a detached stream.
    zk_uint32 Write(const void* buffer, zk_uint32 size) override;
    void Close() override;
    // Pushes out what zlib holds (not in block mode) and flushes the attached stream.
    void Flush() override;

    bool Open(ZKIO::ZKOutputStream* output) override;

private:
    bool IsBlockMode() const { return m_seekTableFlag != 0; }
    // One round of zlib over data with the flush mode; answers the input bytes consumed.
    zk_uint32 CompressStep(const zk_uint8* data, zk_uint32 size, int flush, bool& failed);
    void EndState();

    z_stream m_state;
    zk_uint8 m_seekTableFlag;
    bool m_stateInitialized = false;
};

}  // namespace Zlib
}  // namespace ZKCM
