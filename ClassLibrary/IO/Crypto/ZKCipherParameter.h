// The two records that choose a cipher and a key generator: the 32-byte "CIP" cipher parameter
// and the 16-byte "CKP" key parameter. Both are byte images with big-endian numbers, read and
// written field by field.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"

namespace ZKCR {

// Algorithm, feedback-mode, padding and IV-generator codes of the cipher record.
enum ZKCipherAlgorithmCode : zk_uint16 { kCipherAlgorithmNull = 0, kCipherAlgorithmAES = 1 };
enum ZKCipherModeCode : zk_uint16 {
    kCipherModeNull = 0,
    kCipherModeCBC = 1,
    kCipherModeECB = 2,
    kCipherModeCFB = 3,
    kCipherModeOFB = 4,
    kCipherModeCTR = 5,
};
enum ZKCipherPaddingCode : zk_uint16 { kCipherPaddingNull = 0, kCipherPaddingPKCS5 = 1 };
enum ZKCipherIVGeneratorCode : zk_uint16 { kCipherIVGeneratorNull = 0, kCipherIVGeneratorMWC = 1 };

// The 32-byte cipher record:
//   0 "CIP\0" | 4 size 32 | 8 00 01 | 10 01 00 | 12 algorithm | 14 mode | 16 padding |
//   18 IV generator | 20 zero(12)
// Providers test the magic and the codes they need; nothing reads the size or the fixed values.
struct ZKCipherParameter {
    static constexpr zk_uint32 kSize = 32;

    zk_uint8 bytes[kSize];

    // The four bytes "CIP" and a zero byte.
    bool HasMagic() const;
    zk_uint16 GetAlgorithm() const { return ZKUT::LoadBigEndian16(bytes + 12); }
    zk_uint16 GetMode() const { return ZKUT::LoadBigEndian16(bytes + 14); }
    zk_uint16 GetPadding() const { return ZKUT::LoadBigEndian16(bytes + 16); }
    zk_uint16 GetIVGenerator() const { return ZKUT::LoadBigEndian16(bytes + 18); }

    // Writes all 32 bytes: the fixed fields, the four codes and the zero tail.
    void Set(zk_uint16 algorithm, zk_uint16 mode, zk_uint16 padding, zk_uint16 ivGenerator);
    static ZKCipherParameter Make(zk_uint16 algorithm, zk_uint16 mode, zk_uint16 padding,
                                  zk_uint16 ivGenerator);
};
static_assert(sizeof(ZKCipherParameter) == ZKCipherParameter::kSize, "the cipher record is a 32-byte image");

// The record of AES, CBC, PKCS5 and MWC (codes 1, 1, 1, 1) that the save data and the archive
// cipher readers use, and the null record (all codes 0).
const ZKCipherParameter& GetAESCipherParameter();
const ZKCipherParameter& GetNullCipherParameter();

// The 16-byte key record:
//   0 "CKP\0" | 4 size 16 | 8 00 01 | 10 01 00 | 12 key generator (0 Serial) | 14 zero(2)
struct ZKCipherKeyParameter {
    static constexpr zk_uint32 kSize = 16;

    zk_uint8 bytes[kSize];

    bool HasMagic() const;
    zk_uint16 GetGenerator() const { return ZKUT::LoadBigEndian16(bytes + 12); }

    void Set(zk_uint16 generator);
    static ZKCipherKeyParameter Make(zk_uint16 generator);
};
static_assert(sizeof(ZKCipherKeyParameter) == ZKCipherKeyParameter::kSize,
              "the key record is a 16-byte image");

enum ZKKeyGeneratorCode : zk_uint16 { kKeyGeneratorSerial = 0 };

}  // namespace ZKCR
