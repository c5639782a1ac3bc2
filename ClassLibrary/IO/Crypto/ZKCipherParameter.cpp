/*
 * Writes and recognises the cipher and key records as big-endian byte images. Set goes through
 * WriteHead, which clears the whole record, and only then stores the codes from byte 12 on; that
 * order matters, as clearing later would erase them.
 */
#include "ClassLibrary/IO/Crypto/ZKCipherParameter.h"

#include <cstring>

namespace ZKCR {

namespace ZKCipherParameterDetail {

// Both records start alike: a three-letter magic and a zero byte, the record size, then the
// fixed values 1 and 256. The rest is zeroed.
void WriteHead(zk_uint8* bytes, const char* magic, zk_uint32 size) {
    std::memset(bytes, 0, size);
    // Four bytes take in the literal's terminating zero, which is part of the magic.
    std::memcpy(bytes, magic, 4);
    ZKUT::StoreBigEndian32(bytes + 4, size);
    ZKUT::StoreBigEndian16(bytes + 8, 1);
    ZKUT::StoreBigEndian16(bytes + 10, 256);
}

}  // namespace ZKCipherParameterDetail

bool ZKCipherParameter::HasMagic() const {
    // The zero byte is compared too, so "CIPX" does not match.
    return std::memcmp(bytes, "CIP", 4) == 0;
}

void ZKCipherParameter::Set(zk_uint16 algorithm, zk_uint16 mode, zk_uint16 padding, zk_uint16 ivGenerator) {
    ZKCipherParameterDetail::WriteHead(bytes, "CIP", kSize);
    // Codes 1, 1, 1, 1 make bytes 12 to 19 read 00 01 00 01 00 01 00 01.
    ZKUT::StoreBigEndian16(bytes + 12, algorithm);
    ZKUT::StoreBigEndian16(bytes + 14, mode);
    ZKUT::StoreBigEndian16(bytes + 16, padding);
    ZKUT::StoreBigEndian16(bytes + 18, ivGenerator);
}

ZKCipherParameter ZKCipherParameter::Make(zk_uint16 algorithm, zk_uint16 mode, zk_uint16 padding,
                                          zk_uint16 ivGenerator) {
    ZKCipherParameter record;
    record.Set(algorithm, mode, padding, ivGenerator);
    return record;
}

const ZKCipherParameter& GetAESCipherParameter() {
    // Built on the first call and shared by reference afterwards.
    static const ZKCipherParameter s_record = ZKCipherParameter::Make(
        kCipherAlgorithmAES, kCipherModeCBC, kCipherPaddingPKCS5, kCipherIVGeneratorMWC);
    return s_record;
}

const ZKCipherParameter& GetNullCipherParameter() {
    // This record still carries the magic, so HasMagic is true for it; only its zero codes set it
    // apart.
    static const ZKCipherParameter s_record = ZKCipherParameter::Make(0, 0, 0, 0);
    return s_record;
}

bool ZKCipherKeyParameter::HasMagic() const {
    return std::memcmp(bytes, "CKP", 4) == 0;
}

void ZKCipherKeyParameter::Set(zk_uint16 generator) {
    ZKCipherParameterDetail::WriteHead(bytes, "CKP", kSize);
    ZKUT::StoreBigEndian16(bytes + 12, generator);
}

ZKCipherKeyParameter ZKCipherKeyParameter::Make(zk_uint16 generator) {
    ZKCipherKeyParameter record;
    record.Set(generator);
    return record;
}

}  // namespace ZKCR
