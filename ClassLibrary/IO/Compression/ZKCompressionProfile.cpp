/*
 * Fills and recognises the compression records as plain bytes. Each Set writes its fields at the
 * fixed offsets where the getters of the same record load them, so both sides must change
 * together.
 */
#include "ClassLibrary/IO/Compression/ZKCompressionProfile.h"

#include <cstring>

namespace ZKCM {

namespace {
bool HasFourBytes(const zk_uint8* bytes, char a, char b, char c, char d) {
    // Byte by byte in order, so the first difference decides.
    return bytes[0] == static_cast<zk_uint8>(a) && bytes[1] == static_cast<zk_uint8>(b) &&
           bytes[2] == static_cast<zk_uint8>(c) && bytes[3] == static_cast<zk_uint8>(d);
}
}  // namespace

bool ZKCompressionProfile::HasMagic() const { return HasFourBytes(bytes, 'D', 'C', 'P', '\0'); }

bool ZKCompressionProfile::HasAlgorithm(const char* code) const {
    // Reads four bytes of code without looking for a terminator, so code must have at least four.
    return code != nullptr && std::memcmp(bytes + 4, code, 4) == 0;
}

void ZKCompressionProfile::Set(const char* algorithm, zk_uint8 level, zk_uint8 seekTableFlag, zk_uint32 blockSize,
                               zk_uint16 alignment) {
    // Bytes 14, 15 and 20 to 27 are written by no later line and get their zeros here.
    std::memset(bytes, 0, sizeof(bytes));
    // The fourth byte copied is the literal's terminator, which HasMagic requires.
    std::memcpy(bytes, "DCP", 4);
    std::memcpy(bytes + 4, algorithm, 4);
    StoreBigEndian32(bytes + 8, kSize);
    bytes[12] = level;
    bytes[13] = seekTableFlag;
    StoreBigEndian32(bytes + 16, blockSize);
    StoreBigEndian16(bytes + 28, alignment);
    bytes[30] = 0x01;
    bytes[31] = 0x00;
}

bool ZKCompressionResult::HasMagic() const { return HasFourBytes(bytes, 'D', 'C', 'S', '\0'); }

void ZKCompressionResult::Set(zk_uint32 uncompressedSize, zk_uint32 compressedSize) {
    std::memcpy(bytes, "DCS", 4);
    StoreBigEndian32(bytes + 4, uncompressedSize);
    StoreBigEndian32(bytes + 8, compressedSize);
}

bool ZKCompressionAttribute::HasMagic() const { return HasFourBytes(head, 'D', 'C', 'A', '\0'); }

}  // namespace ZKCM
