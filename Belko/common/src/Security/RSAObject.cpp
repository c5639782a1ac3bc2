// The online client's one user of OpenSSL's legacy RSA and PEM calls: the login exchange needs
// their padding modes on a PKCS #1 key (X9.31 public decryption has no newer equivalent), so their
// deprecation warnings are silenced for this file only.
#include "Belko/common/src/Security/RSAObject.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Logging/ZKLogCalls.h"

namespace Belko {
namespace Security {

namespace RSAObjectDetail {

ZKLG::ZKCategoryHandle g_rsaLog = {u"Belko.Security", nullptr, 0, 0};

// What OAEP padding costs of each block.
constexpr zk_uint32 kOaepOverhead = 42;

}  // namespace RSAObjectDetail

RSAObject::~RSAObject() {
    if (m_bio != nullptr && BIO_free(m_bio) != 1)
        ZKLG::LogError(RSAObjectDetail::g_rsaLog, u"BIOオブジェクトの破棄に失敗しました");
    m_bio = nullptr;
    RSA_free(m_key);
    m_key = nullptr;
}

void RSAObject::DeleteSelf() {
    ZKKR::DeleteObject(this, ZKKR::GetAllocatorOf(this));
}

bool RSAObject::LoadPublicKey(const char* text, zk_uint32 length) {
    if (m_bio != nullptr || m_key != nullptr) return false;
    if (text == nullptr || length > 0x7FFFFFFFu) {
        ZKLG::LogError(RSAObjectDetail::g_rsaLog, u"メモリBIOの作成に失敗しました");
        return false;
    }
    BIO* bio = BIO_new_mem_buf(text, static_cast<int>(length));
    if (bio == nullptr) {
        ZKLG::LogError(RSAObjectDetail::g_rsaLog, u"メモリBIOの作成に失敗しました");
        return false;
    }
    // The source stays attached even when no key comes of it: one object loads once, and a
    // failed load leaves it keyless for good. The BIO only refers to the caller's text and is
    // never read again; the destructor frees it.
    m_bio = bio;
    m_key = PEM_read_bio_RSAPublicKey(bio, nullptr, nullptr, nullptr);
    if (m_key == nullptr) {
        ERR_clear_error();
        ZKLG::LogError(RSAObjectDetail::g_rsaLog, u"RSA公開鍵のメモリBIOからの読み込みに失敗しました");
        return false;
    }
    return true;
}

zk_uint32 RSAObject::GetKeySize() const {
    return m_key == nullptr ? 0 : static_cast<zk_uint32>(RSA_size(m_key));
}

zk_uint32 RSAObject::GetEncryptedSize(zk_uint32 length) const {
    const zk_uint32 k = GetKeySize();
    if (k <= RSAObjectDetail::kOaepOverhead) return 0;
    const zk_uint32 chunk = k - RSAObjectDetail::kOaepOverhead;
    const zk_uint64 blocks = length == 0 ? 1 : (static_cast<zk_uint64>(length) + chunk - 1) / chunk;
    const zk_uint64 size = blocks * k;
    return size > 0x7FFFFFFFu ? 0 : static_cast<zk_uint32>(size);
}

void RSAObject::LogOpenSslError(const zk_wchar* message) {
    ZKLG::LogError(RSAObjectDetail::g_rsaLog, message);
    char text[1024] = {};
    ERR_error_string_n(ERR_get_error(), text, sizeof(text));
    ERR_clear_error();
    zk_wchar wide[1024];
    size_t i = 0;
    for (; i + 1 < sizeof(wide) / sizeof(wide[0]) && text[i] != '\0'; ++i)
        wide[i] = static_cast<zk_wchar>(static_cast<unsigned char>(text[i]));
    wide[i] = 0;
    ZKLG::LogError(RSAObjectDetail::g_rsaLog, u"OpenSSL ERROR : %s", wide);
}

zk_int32 RSAObject::PublicEncrypt(const zk_uint8* input, zk_uint8* output, zk_uint32 length) {
    const zk_uint32 k = GetKeySize();
    if (k <= RSAObjectDetail::kOaepOverhead) return -1;
    const zk_uint32 total = GetEncryptedSize(length);
    if (total == 0 || output == nullptr || (input == nullptr && length != 0)) return -1;
    const zk_uint32 chunk = k - RSAObjectDetail::kOaepOverhead;
    zk_uint32 done = 0;
    zk_uint32 written = 0;
    do {
        const zk_uint32 take = length - done < chunk ? length - done : chunk;
        const zk_uint8 nothing = 0;
        const int result = RSA_public_encrypt(static_cast<int>(take), take == 0 ? &nothing : input + done,
                                              output + written, m_key, RSA_PKCS1_OAEP_PADDING);
        if (result < 0) {
            LogOpenSslError(u"公開鍵による暗号化に失敗しました");
            return result;
        }
        done += take;
        written += static_cast<zk_uint32>(result);
    } while (done < length);
    return static_cast<zk_int32>(written);
}

zk_int32 RSAObject::PublicDecrypt(zk_uint32 length, zk_uint8* output, const zk_uint8* input) {
    const zk_uint32 k = GetKeySize();
    if (k == 0) return -1;
    const zk_uint32 blocks = length / k;
    if (blocks == 0) return 0;
    if (input == nullptr || output == nullptr || static_cast<zk_uint64>(blocks) * k > 0x7FFFFFFFu) return -1;
    zk_uint32 written = 0;
    for (zk_uint32 i = 0; i < blocks; ++i) {
        const int result =
            RSA_public_decrypt(static_cast<int>(k), input + static_cast<size_t>(i) * k, output + written, m_key,
                               RSA_X931_PADDING);
        if (result < 0) {
            LogOpenSslError(u"公開鍵による複合化に失敗しました");
            return result;
        }
        written += static_cast<zk_uint32>(result);
    }
    return static_cast<zk_int32>(written);
}

}  // namespace Security
}  // namespace Belko

#pragma GCC diagnostic pop
