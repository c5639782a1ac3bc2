#include "ClassLibrary/IO/Crypto/ZKAESCipherSPI.h"

#include <cstring>

#include "ClassLibrary/IO/Crypto/AESDecryptionStream.h"
#include "ClassLibrary/IO/Crypto/AESEncrypter.h"
#include "ClassLibrary/IO/Crypto/AESEncryptionStream.h"
#include "ClassLibrary/IO/Crypto/ZKAesCipher.h"

namespace ZKCR {

namespace ZKAESCipherSPIDetail {

// The next token of text at *cursor (runs of '/' skipped): its start and length; length 0 when
// none is left.
const char* NextToken(const char*& cursor, zk_size_t& length) {
    while (*cursor == '/') ++cursor;
    const char* start = cursor;
    while (*cursor != '\0' && *cursor != '/') ++cursor;
    length = static_cast<zk_size_t>(cursor - start);
    return start;
}

bool TokenIs(const char* token, zk_size_t length, const char* word) {
    return length == std::strlen(word) && std::memcmp(token, word, length) == 0;
}

// Builds the context and wraps it in a product; the context is destroyed when the product cannot
// be made.
template <class Product, class Result>
Result* MakeProduct(const ZKCipherParameter* parameter, const ZKCipherKey* key, ZKKR::ZKAllocator* heap) {
    AES::ZKAesCipher* context = AES::ZKAesCipher::Create(parameter, key, heap);
    if (context == nullptr) return nullptr;
    Product* product = new (heap) Product(context);
    if (product == nullptr) DeleteObject(context);
    return product;
}

}  // namespace ZKAESCipherSPIDetail

namespace AesSpi = ZKAESCipherSPIDetail;

bool ZKAESCipherSPI::ParseParameter(const char* text, ZKCipherParameter* record) {
    if (text == nullptr || record == nullptr) return false;
    const char* cursor = text;
    zk_size_t length = 0;
    const char* token = AesSpi::NextToken(cursor, length);
    if (!AesSpi::TokenIs(token, length, "AES")) return false;

    static const char* const kModes[] = {"Null", "CBC", "ECB", "CFB", "OFB", "CTR"};
    zk_uint16 mode = kCipherModeCBC;
    token = AesSpi::NextToken(cursor, length);
    for (zk_uint16 code = 0; code < 6; ++code) {
        if (AesSpi::TokenIs(token, length, kModes[code])) mode = code;
    }
    token = AesSpi::NextToken(cursor, length);
    const zk_uint16 padding =
        AesSpi::TokenIs(token, length, "Null") || AesSpi::TokenIs(token, length, "NulPadding")
            ? kCipherPaddingNull
            : kCipherPaddingPKCS5;
    token = AesSpi::NextToken(cursor, length);
    const zk_uint16 ivGenerator =
        AesSpi::TokenIs(token, length, "Null") || AesSpi::TokenIs(token, length, "Test")
            ? kCipherIVGeneratorNull
            : kCipherIVGeneratorMWC;
    record->Set(kCipherAlgorithmAES, mode, padding, ivGenerator);
    return true;
}

ZKCipherParameter* ZKAESCipherSPI::CreateParameter(const char* text, ZKKR::ZKAllocator* heap) {
    if (text == nullptr || heap == nullptr) return nullptr;
    ZKCipherParameter parsed;
    if (!ParseParameter(text, &parsed)) return nullptr;
    ZKCipherParameter* record = new (heap) ZKCipherParameter;
    if (record != nullptr) *record = parsed;
    return record;
}

ZKEncryptionStream* ZKAESCipherSPI::CreateEncryptionStream(const ZKCipherParameter* parameter,
                                                           const ZKCipherKey* key, ZKKR::ZKAllocator* heap) {
    return AesSpi::MakeProduct<AES::AESEncryptionStream, ZKEncryptionStream>(parameter, key, heap);
}

ZKEncrypter* ZKAESCipherSPI::CreateEncrypter(const ZKCipherParameter* parameter, const ZKCipherKey* key,
                                             ZKKR::ZKAllocator* heap) {
    return AesSpi::MakeProduct<AES::AESEncrypter, ZKEncrypter>(parameter, key, heap);
}

ZKDecryptionStream* ZKAESCipherSPI::CreateDecryptionStream(const ZKCipherParameter* parameter,
                                                           const ZKCipherKey* key, ZKKR::ZKAllocator* heap) {
    return AesSpi::MakeProduct<AES::AESDecryptionStream, ZKDecryptionStream>(parameter, key, heap);
}

ZKSeekableDecryptionStream* ZKAESCipherSPI::CreateSeekableDecryptionStream(const ZKCipherParameter* parameter,
                                                                           const ZKCipherKey* key,
                                                                           ZKKR::ZKAllocator* heap) {
    return AesSpi::MakeProduct<AES::AESSeekableDecryptionStream, ZKSeekableDecryptionStream>(parameter, key,
                                                                                             heap);
}

ZKDecrypter* ZKAESCipherSPI::CreateDecrypter(const ZKCipherParameter* parameter, const ZKCipherKey* key,
                                             ZKKR::ZKAllocator* heap) {
    return AesSpi::MakeProduct<AES::AESDecrypter, ZKDecrypter>(parameter, key, heap);
}

ZKAESCipherSPI* GetAESCipherSPI() {
    static ZKAESCipherSPI s_provider;
    return &s_provider;
}

}  // namespace ZKCR
