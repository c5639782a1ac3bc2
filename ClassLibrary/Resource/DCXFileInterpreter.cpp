/*
 * Works out, in two steps, which bytes of a compressed file to read and how large the result
 * buffer must be. GetHeaderRange sets bit 0 of the flags to ask for the header, and ParseHeader
 * clears it once it has the final range and size. The factory creates the interpreter with the
 * size limit given to Setup.
 */
#include "ClassLibrary/Resource/DCXFileInterpreter.h"

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "ClassLibrary/Resource/ZKResourceRequest.h"

namespace ZKRSD {

bool DCXFileInterpreter::GetHeaderRange(ZKRS::InterpreterResult& result, const ZKRS::ZKResourceRequest& request) {
    // A request starting at 4096 gets the range 4096 to 4144 and a size of 48.
    result.start = request.start;
    result.end = request.start + kHeaderSize;
    result.flags |= 1;
    result.size = kHeaderSize;
    return true;
}

bool DCXFileInterpreter::ParseHeader(ZKRS::InterpreterResult& result, const ZKRS::ZKResourceRequest& request,
                                     const void* header) {
    if (header == nullptr) return false;
    const zk_uint8* bytes = static_cast<const zk_uint8*>(header);
    zk_uint32 size = 0;
    if (std::memcmp(bytes, "DCX\0", 4) == 0 && ZKUT::LoadBigEndian32(bytes + 4) <= kMaxDcxVersionValue &&
        std::memcmp(bytes + 24, "DCS\0", 4) == 0) {
        size = ZKUT::LoadBigEndian32(bytes + 28);
        result.start = request.start;
        result.end = request.end;
    } else if (std::memcmp(bytes, "DCP\0", 4) == 0 && std::memcmp(bytes + 32, "DCS\0", 4) == 0) {
        const zk_uint32 g = ZKUT::LoadBigEndian16(bytes + 28);
        const zk_uint32 a = ZKUT::LoadBigEndian32(bytes + 8);
        const zk_uint32 d = ZKUT::LoadBigEndian32(bytes + 40);
        // The mask rounds down to a multiple of g, which must be a power of two. With g 16, a 68
        // and d 1000, the parts are 80 and 1008, so length is 1088.
        const zk_uint32 mask = ~(g - 1u);
        // The header (and its fill to the alignment) plus the aligned data, as a 32-bit sum.
        const zk_int32 length = static_cast<zk_int32>(((a + g + 11u) & mask) + ((d + g - 1u) & mask));
        size = ZKUT::LoadBigEndian32(bytes + 36);
        result.start = request.start;
        result.end = request.start + length;
    } else {
        return false;
    }
    // The range may already be overwritten when this refuses, so the result counts only on true.
    if (size > m_maxUncompressedSize) return false;
    result.loopCount = 0;
    result.flags &= static_cast<zk_uint8>(~1u);
    result.size = size;
    return true;
}

}  // namespace ZKRSD

namespace ZKRS {

void DefaultInterpreterFactory::Setup(ZKKR::ZKAllocator* allocator, zk_uint32 maxUncompressedSize) {
    m_allocator = allocator;
    m_maxUncompressedSize = maxUncompressedSize;
}

ZKResourceInterpreter* DefaultInterpreterFactory::CreateInterpreter(zk_uint8 flags) {
    // 0xFF also has bit 0x80 set, so it needs its own test.
    if (flags == 0xFF || (flags & 0x80) == 0 || m_allocator == nullptr) return nullptr;
    void* block = m_allocator->AllocateAligned(sizeof(ZKRSD::DCXFileInterpreter), alignof(ZKRSD::DCXFileInterpreter));
    if (block == nullptr) return nullptr;
    return new (block) ZKRSD::DCXFileInterpreter(m_maxUncompressedSize);
}

}  // namespace ZKRS
