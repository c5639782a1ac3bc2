#include "ClassLibrary/IO/Compression/ZlibStreamUtil.h"

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/Kernel/ZKThread.h"
#include "ClassLibrary/IO/ZKInputStream.h"
#include "ClassLibrary/IO/ZKOutputStream.h"
#include "ClassLibrary/IO/ZKStreamError.h"

namespace ZKCM {
namespace Zlib {

namespace {

voidpf AllocateForZlib(voidpf opaque, uInt items, uInt size) {
    const zk_uint64 bytes = static_cast<zk_uint64>(items) * size;
    if (bytes > 0xFFFFFFFFu) return Z_NULL;
    return static_cast<ZKKR::ZKAllocator*>(opaque)->Allocate(static_cast<zk_size_t>(bytes));
}

void FreeForZlib(voidpf opaque, voidpf address) { static_cast<ZKKR::ZKAllocator*>(opaque)->Free(address); }

}  // namespace

const zk_wchar* ZlibStreamUtil::GetResultName(zk_int32 code) {
    switch (code) {
        case Z_OK: return u"Z_OK";
        case Z_STREAM_END: return u"Z_STREAM_END";
        case Z_NEED_DICT: return u"Z_NEED_DICT";
        case Z_ERRNO: return u"Z_ERRNO";
        case Z_STREAM_ERROR: return u"Z_STREAM_ERROR";
        case Z_DATA_ERROR: return u"Z_DATA_ERROR";
        case Z_MEM_ERROR: return u"Z_MEM_ERROR";
        case Z_BUF_ERROR: return u"Z_BUF_ERROR";
        case Z_VERSION_ERROR: return u"Z_VERSION_ERROR";
        default: break;
    }
    ZK_PANIC("zlib logical error: can't reach here!");
}

void ZlibStreamUtil::PrepareState(z_stream& state, ZKKR::ZKAllocator* heap) {
    std::memset(&state, 0, sizeof(state));
    state.zalloc = &AllocateForZlib;
    state.zfree = &FreeForZlib;
    state.opaque = heap;
}

bool ZlibInflateState::Start(ZKKR::ZKAllocator* heap, int windowBits) {
    End();
    ZlibStreamUtil::PrepareState(state, heap);
    initialized = inflateInit2(&state, windowBits) == Z_OK;
    return initialized;
}

void ZlibInflateState::End() {
    if (initialized) inflateEnd(&state);
    initialized = false;
}

ZKCompressionResult* ZlibInflateState::GetResult(ZKCompressionResult* result) const {
    if (result != nullptr) result->Set(static_cast<zk_uint32>(state.total_out), static_cast<zk_uint32>(state.total_in));
    return result;
}

bool ZlibStreamUtil::WriteAll(ZKIO::ZKOutputStream* output, const zk_uint8* data, zk_uint32 size,
                              zk_uint32& compressedCount) {
    while (size > 0) {
        if (output == nullptr || !output->IsOpen() || output->GetError() != 0) return false;
        zk_uint32 taken = output->Write(data, size);
        if (taken > size) taken = size;
        compressedCount += taken;
        data += taken;
        size -= taken;
        // A stream that takes nothing without an error would otherwise be asked for ever.
        if (taken == 0) return false;
    }
    return true;
}

zk_int64 ZlibStreamUtil::DeflateBlock(ZKKR::ZKAllocator* heap, zk_uint8 level, const zk_uint8* block, zk_uint32 size,
                                      zk_uint8* out, zk_uint32 outSize) {
    z_stream state;
    PrepareState(state, heap);
    if (deflateInit2(&state, level, Z_DEFLATED, kRawWindowBits, kMemoryLevel, Z_DEFAULT_STRATEGY) != Z_OK) return -1;
    state.next_in = const_cast<Bytef*>(block);
    state.avail_in = size;
    state.next_out = out;
    state.avail_out = outSize;
    int result = deflate(&state, Z_FULL_FLUSH);
    if (result < 0 && result != Z_BUF_ERROR) {
        deflateEnd(&state);
        return -1;
    }
    result = deflate(&state, Z_FINISH);
    const zk_uint32 length = outSize - state.avail_out;
    deflateEnd(&state);
    if (result < 0 && result != Z_BUF_ERROR) return -1;
    // A deflate stream that did not fit, or came out longer than the block, is stored instead.
    if (result != Z_STREAM_END || length > size) return static_cast<zk_int64>(outSize) + 1;
    return length;
}

bool ZlibStreamUtil::IsCompatibleProfile(const ZKCompressionProfile* profile, bool flag, const char* code,
                                         zk_uint8 level) {
    if (flag || !AcceptsProfile(profile, code)) return false;
    return profile->GetLevel() == level;
}

bool ZlibStreamUtil::AcceptsProfile(const ZKCompressionProfile* profile, const char* code) {
    if (profile == nullptr || !profile->HasMagic() || !profile->HasAlgorithm(code)) return false;
    return profile->GetLevel() >= 1 && profile->GetLevel() <= 9;
}

zk_int32 ZlibStreamUtil::DecompressionError(ZKIO::ZKInputStream* input, bool failed) {
    if (input == nullptr) return -1;
    const zk_int32 inputError = input->GetError();
    // A transfer still pending is the source's state, not a failure of the data.
    if (inputError == ZKIO::kStreamErrorPending && !failed) return 0;
    return inputError == 0 && failed ? ZKIO::kStreamErrorFailure : inputError;
}

zk_int32 ZlibStreamUtil::Inflate(z_stream& state, ZKIO::ZKInputStream* input, zk_uint8* inBuffer, zk_uint32 inSize,
                                 zk_uint32& waiting, void* out, zk_uint32 size, bool yield, bool& ended,
                                 bool& failed) {
    state.next_out = static_cast<Bytef*>(out);
    state.avail_out = size;
    // zlib may still hold output from the last call, so it is asked before more input is read.
    for (;;) {
        state.avail_in = waiting;
        const int result = inflate(&state, Z_NO_FLUSH);
        waiting = state.avail_in;
        if (result == Z_STREAM_END) {
            ended = true;
            break;
        }
        if (result != Z_OK && result != Z_BUF_ERROR) {
            // Corrupt data (or a dictionary we cannot give): nothing more can come of it.
            ended = failed = true;
            break;
        }
        if (result == Z_OK && yield) ZKKR::ZKThread::Yield();
        if (state.avail_out == 0) break;
        if (waiting > 0) {
            if (result == Z_BUF_ERROR) {
                // No progress with input and output room: cannot happen with a sound zlib.
                ended = failed = true;
                break;
            }
            continue;
        }
        const zk_int32 count = input->Read(inBuffer, inSize);
        if (count == 0 && yield && input->GetError() == ZKIO::kStreamErrorPending) {
            // A source fed chunk by chunk has nothing more yet: hand over what was decoded and go
            // on when the source has more. Any other empty answer ends the data.
            break;
        }
        if (count <= 0) {
            // Failed, or cut short before the data was complete.
            ended = failed = true;
            break;
        }
        state.next_in = inBuffer;
        waiting = static_cast<zk_uint32>(count) < inSize ? static_cast<zk_uint32>(count) : inSize;
    }
    const zk_uint32 produced = size - state.avail_out;
    if (produced == 0 && ended) return -1;
    return static_cast<zk_int32>(produced);
}

}  // namespace Zlib
}  // namespace ZKCM
