// Offers arbitrary text as the online client's RSA public key: the object either refuses it and
// stays keyless, or holds a key whose size it answers and with which it encrypts a short message
// and opens blocks made of the input. A second load is always refused; nothing reads past the
// text (a copy of exactly its size), and every refusal is a result, never a crash.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Belko/common/src/Security/RSAObject.h"
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "Fixtures/CryptoTestSupport.h"

namespace RSAPublicKeyFuzzDetail {

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace RSAPublicKeyFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using RSAPublicKeyFuzzDetail::Check;
    // Larger than any key text the client is given.
    if (size > (1u << 14)) return 0;
    // OpenSSL's memory goes through our allocator from its first call on: once for the run.
    static const bool ready = (ZKCryptoTestSupport::EnsureCryptoReady(), true);
    (void)ready;
    static const char kEmpty = 0;
    const std::vector<char> text(data, data + size);
    Belko::Security::RSAObject* key = new (GetSystemHeapAllocator()) Belko::Security::RSAObject();
    key->AddRef();
    const bool loaded = key->LoadPublicKey(text.empty() ? &kEmpty : text.data(), static_cast<zk_uint32>(size));
    Check(loaded == key->HasKey());
    Check(!key->LoadPublicKey(text.empty() ? &kEmpty : text.data(), static_cast<zk_uint32>(size)));
    const zk_uint32 k = key->GetKeySize();
    Check(loaded ? k != 0 : k == 0);
    if (loaded) {
        // A message of one block and a bit (when the key has room for padding).
        std::vector<zk_uint8> message(k > 42 ? k - 40 : 1, 0x5A);
        const zk_uint32 room = key->GetEncryptedSize(static_cast<zk_uint32>(message.size()));
        if (room != 0) {
            std::vector<zk_uint8> sealed(room);
            const zk_int32 written = key->PublicEncrypt(message.data(), sealed.data(), static_cast<zk_uint32>(message.size()));
            Check(written <= static_cast<zk_int32>(room));
        }
        // Two blocks of the input's bytes, opened as the server's signed answer.
        std::vector<zk_uint8> blocks(static_cast<zk_size_t>(k) * 2);
        for (zk_size_t i = 0; i < blocks.size(); ++i) blocks[i] = size != 0 ? data[i % size] : 0;
        std::vector<zk_uint8> opened(blocks.size());
        const zk_int32 read = key->PublicDecrypt(static_cast<zk_uint32>(blocks.size()), opened.data(), blocks.data());
        Check(read <= static_cast<zk_int32>(blocks.size()));
    } else {
        zk_uint8 byte = 0;
        Check(key->GetEncryptedSize(1) == 0);
        Check(key->PublicEncrypt(&byte, &byte, 1) == -1);
        Check(key->PublicDecrypt(1, &byte, &byte) == -1);
    }
    key->Unref();
    return 0;
}
