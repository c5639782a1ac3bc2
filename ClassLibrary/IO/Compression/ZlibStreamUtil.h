// What the zlib and Edge streams share: zlib's memory on the stream's heap, the loop that hands
// compressed bytes to the attached stream, one raw-deflate block, and the diagnostic result names.
#pragma once

#include <zlib.h>

#include <new>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/IO/Compression/ZKCompressor.h"
namespace ZKIO {
class ZKInputStream;
class ZKOutputStream;
}  // namespace ZKIO

namespace ZKCM {

// The deflate settings both codecs use: a 32 KiB window, zlib-wrapped or raw, memory level 8 as
// zlib recommends; and the block size of the block modes when a profile gives none.
constexpr int kZlibWindowBits = 15;
constexpr int kRawWindowBits = -15;
constexpr int kMemoryLevel = 8;
constexpr zk_uint32 kDefaultBlockSize = 65536;

namespace Zlib {

// Stateless helpers; every function is O(the bytes it moves).
class ZlibStreamUtil {
public:
    // "Z_OK", "Z_STREAM_END", ... for a zlib result code; any other code panics
    // "zlib logical error: can't reach here!".
    static const zk_wchar* GetResultName(zk_int32 code);

    // Clears the zlib state and makes zlib take its memory from heap.
    static void PrepareState(z_stream& state, ZKKR::ZKAllocator* heap);

    // Hands size bytes to output, looping until all are taken. Before each write the output must
    // be open and report no error; a write that takes nothing also fails. Adds what was taken to
    // compressedCount; false on failure.
    static bool WriteAll(ZKIO::ZKOutputStream* output, const zk_uint8* data, zk_uint32 size,
                         zk_uint32& compressedCount);

    // Deflates one block as a raw deflate stream (32 KiB window, memory level 8) into out:
    // a full flush, then finish. Answers the deflated length when the whole stream fitted into
    // outSize bytes and is not longer than the block, outSize + 1 when the block is better stored,
    // and -1 when zlib refused.
    static zk_int64 DeflateBlock(ZKKR::ZKAllocator* heap, zk_uint8 level, const zk_uint8* block, zk_uint32 size,
                                 zk_uint8* out, zk_uint32 outSize);

    // The shared meaning of IsCompatibleProfile: a non-null "DCP" profile with this code, a level
    // from 1 to 9 equal to level, and flag false.
    static bool IsCompatibleProfile(const ZKCompressionProfile* profile, bool flag, const char* code, zk_uint8 level);

    // Inflates from input into out until out is full, the data ends, or it cannot go on. waiting
    // counts the input bytes in inBuffer not yet consumed (kept between calls). Sets ended at the
    // end of the data and whenever no progress is possible (input failed or cut short, corrupt
    // data), so a caller never sees 0 for ever; failed is set too when the end is not the end of
    // the data. Answers the bytes produced, or -1 when none were and the stream ended. yield (the
    // forward stream) gives up the time slice after each successful inflate, and takes an empty
    // read from a source whose error is kStreamErrorPending as "nothing yet": the call answers what
    // it produced and the stream stays open until the source has more.
    static zk_int32 Inflate(z_stream& state, ZKIO::ZKInputStream* input, zk_uint8* inBuffer, zk_uint32 inSize,
                            zk_uint32& waiting, void* out, zk_uint32 size, bool yield, bool& ended, bool& failed);

    // GetError of a decompression stream: -1 when detached (input null); else the input's code,
    // or kStreamErrorFailure when that is 0 and the data was corrupt or cut short (failed), which
    // the input cannot know of. A pending transfer (kStreamErrorPending) of a stream that has not
    // failed answers 0.
    static zk_int32 DecompressionError(ZKIO::ZKInputStream* input, bool failed);

    // base + offset, at 0 when the offset reaches back past the start.
    static zk_uint64 SeekTarget(zk_uint64 base, zk_int64 offset) {
        if (offset >= 0) return base + static_cast<zk_uint64>(offset);
        const zk_uint64 back = static_cast<zk_uint64>(-(offset + 1)) + 1;
        return back > base ? 0 : base - back;
    }

    // A provider's acceptance test: a non-null "DCP" profile of the code with a level from 1 to 9.
    static bool AcceptsProfile(const ZKCompressionProfile* profile, const char* code);

    // Makes a stream of type T from the profile on the heap (the system heap when null); null when
    // the profile is not accepted or the heap is exhausted.
    template <class T>
    static T* MakeStream(const ZKCompressionProfile* profile, ZKKR::ZKAllocator* heap, const char* code) {
        if (!AcceptsProfile(profile, code)) return nullptr;
        if (heap == nullptr) heap = GetSystemHeapAllocator();
        void* block = ZKKR::HeapNew(sizeof(T), alignof(T), heap);
        if (block == nullptr) return nullptr;
        return ::new (block) T(profile, heap);
    }

    // Wraps a stream in the one-shot object W on the heap; when that cannot be had, the stream is
    // destroyed and null answered.
    template <class W, class S>
    static W* Wrap(S* stream, ZKKR::ZKAllocator* heap) {
        if (stream == nullptr) return nullptr;
        if (heap == nullptr) heap = GetSystemHeapAllocator();
        void* block = ZKKR::HeapNew(sizeof(W), alignof(W), heap);
        if (block == nullptr) {
            ZKCM::DeleteObject(stream);
            return nullptr;
        }
        return ::new (block) W(stream);
    }
};

// zlib's inflate state as the zlib readers keep it: on the reader's heap, ended at most once, and
// its totals still readable after End.
struct ZlibInflateState {
    z_stream state;
    bool initialized = false;

    explicit ZlibInflateState(ZKKR::ZKAllocator* heap) { ZlibStreamUtil::PrepareState(state, heap); }
    // Ends any earlier inflate and starts a new one with the window bits; false when zlib refuses.
    bool Start(ZKKR::ZKAllocator* heap, int windowBits);
    void End();
    // The totals in and out so far.
    ZKCompressionResult* GetResult(ZKCompressionResult* result) const;
};

}  // namespace Zlib
}  // namespace ZKCM
