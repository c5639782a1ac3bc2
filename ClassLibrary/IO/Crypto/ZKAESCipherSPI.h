// The AES cipher provider.
#pragma once

#include "ClassLibrary/IO/Crypto/ZKCipherSPI.h"

namespace ZKCR {

// Makes the AES streams, encrypter and decrypter, each over a context of its own, for a "CIP"
// record of algorithm 1 (mode 0 to 5, padding and IV generator 0 or 1) and a non-null key and
// heap. Every ciphertext starts with its 16-byte IV in clear. Stateless; the application adds
// its one instance (GetAESCipherSPI) to the cipher registry at start-up and removes it at the end.
//
// Parameter texts: tokens cut at runs of '/', compared exactly. The first must be "AES"; then
// the mode ("Null", "CBC", "ECB", "CFB", "OFB", "CTR"; anything else or nothing: CBC), the
// padding ("Null" or "NulPadding": none; anything else: PKCS5) and the IV generator ("Null" or
// "Test": zeros; anything else: MWC). Further tokens are ignored.
class ZKAESCipherSPI : public ZKCipherSPI {
public:
    ZKEncryptionStream* CreateEncryptionStream(const ZKCipherParameter* parameter, const ZKCipherKey* key,
                                               ZKKR::ZKAllocator* heap) override;
    ZKEncrypter* CreateEncrypter(const ZKCipherParameter* parameter, const ZKCipherKey* key,
                                 ZKKR::ZKAllocator* heap) override;
    ZKDecryptionStream* CreateDecryptionStream(const ZKCipherParameter* parameter, const ZKCipherKey* key,
                                               ZKKR::ZKAllocator* heap) override;
    ZKSeekableDecryptionStream* CreateSeekableDecryptionStream(const ZKCipherParameter* parameter,
                                                               const ZKCipherKey* key,
                                                               ZKKR::ZKAllocator* heap) override;
    ZKDecrypter* CreateDecrypter(const ZKCipherParameter* parameter, const ZKCipherKey* key,
                                 ZKKR::ZKAllocator* heap) override;
    ZKCipherParameter* CreateParameter(const char* text, ZKKR::ZKAllocator* heap) override;

    // The record the text describes; false when the text is null or does not start with "AES".
    static bool ParseParameter(const char* text, ZKCipherParameter* record);
};

// The application's one AES provider, in static storage, built on first use.
ZKAESCipherSPI* GetAESCipherSPI();

}  // namespace ZKCR
