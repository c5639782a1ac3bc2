#include "Belko/common/src/Security/RSAObject.h"

#include <gtest/gtest.h>

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Logging/ZKCategoryRepository.h"
#include "Fixtures/CryptoTestSupport.h"
#include "Fixtures/LoggingCapture.h"

// The oracle needs the private-key side of the legacy RSA calls the object uses.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace RSAObjectTest {

using Belko::Security::RSAObject;
typedef std::vector<zk_uint8> Bytes;

// A 2048-bit pair made once per run; its public half as PKCS #1 PEM text.
struct KeyPair {
    KeyPair() {
        ZKCryptoTestSupport::EnsureCryptoReady();
        key = RSA_new();
        BIGNUM* e = BN_new();
        BN_set_word(e, RSA_F4);
        RSA_generate_key_ex(key, 2048, e, nullptr);
        BN_free(e);
        BIO* bio = BIO_new(BIO_s_mem());
        PEM_write_bio_RSAPublicKey(bio, key);
        char* data = nullptr;
        const long n = BIO_get_mem_data(bio, &data);
        pem.assign(data, static_cast<size_t>(n));
        BIO_free(bio);
    }
    RSA* key;
    std::string pem;
};

const KeyPair& Pair() {
    static KeyPair pair;
    return pair;
}

// Logging captured at the root, and one object loaded with the pair's key unless told otherwise.
struct Fixture {
    explicit Fixture(bool load = true) {
        ZKLG::ZKCategory* root = session.Repository()->GetRootCategory();
        root->RemoveAllAppenders();
        appender = new (ZKLG::GetLogManager()->GetAllocator()) ZKTest::CaptureAppender(&log, u"capture");
        session.Repository()->AddAppender(appender);
        root->AddAppender(appender);
        object = new (GetSystemHeapAllocator()) RSAObject();
        object->AddRef();
        if (load) EXPECT_TRUE(object->LoadPublicKey(Pair().pem.data(), static_cast<zk_uint32>(Pair().pem.size())));
    }
    ~Fixture() { EXPECT_EQ(object->Unref(), 0); }

    std::vector<std::u16string> Messages() {
        std::vector<std::u16string> messages;
        for (const auto& e : log.Take()) {
            EXPECT_EQ(e.category, u"Belko.Security");
            messages.push_back(e.message);
        }
        return messages;
    }

    ZKTest::LoggingSession session;
    ZKTest::CaptureLog log;
    ZKTest::CaptureAppender* appender = nullptr;
    RSAObject* object = nullptr;
};

Bytes Pattern(size_t n) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<zk_uint8>(i * 31 + 7);
    return b;
}

TEST(RSAObject, SecondLoadFailsAndKeepsTheFirstKey) {
    Fixture f;
    const std::string other = "-----BEGIN RSA PUBLIC KEY-----\nAAAA\n-----END RSA PUBLIC KEY-----\n";
    EXPECT_FALSE(f.object->LoadPublicKey(other.data(), static_cast<zk_uint32>(other.size())));
    EXPECT_EQ(f.object->GetKeySize(), 256u);
    EXPECT_TRUE(f.Messages().empty());
}

// A failed load keeps its source attached: the object loads no key after it, not even a good one.
TEST(RSAObject, TextThatIsNoPkcs1PublicKeyFailsTheLoadAndEveryLoadAfterIt) {
    const std::string texts[] = {"not a key", Pair().pem.substr(0, 100), ""};
    for (const std::string& text : texts) {
        Fixture f(false);
        EXPECT_FALSE(f.object->LoadPublicKey(text.data(), static_cast<zk_uint32>(text.size())));
        EXPECT_FALSE(f.object->HasKey());
        EXPECT_EQ(f.Messages(), std::vector<std::u16string>{u"RSA公開鍵のメモリBIOからの読み込みに失敗しました"});
        EXPECT_FALSE(f.object->LoadPublicKey(Pair().pem.data(), static_cast<zk_uint32>(Pair().pem.size())));
        EXPECT_FALSE(f.object->HasKey());
        EXPECT_TRUE(f.Messages().empty());
    }
}

TEST(RSAObject, WithoutAKeyBothOperationsAnswerMinusOne) {
    Fixture f(false);
    Bytes in(256), out(512);
    EXPECT_EQ(f.object->PublicEncrypt(in.data(), out.data(), 10), -1);
    EXPECT_EQ(f.object->PublicDecrypt(256, out.data(), in.data()), -1);
    EXPECT_EQ(f.object->GetEncryptedSize(10), 0u);
}

TEST(RSAObject, EncryptChunksByWhatOaepTakesAndThePrivateKeyOpensEveryBlock) {
    Fixture f;
    for (const size_t n : {size_t(0), size_t(1), size_t(18), size_t(214), size_t(215), size_t(300), size_t(1000)}) {
        const Bytes plain = Pattern(n);
        const zk_uint32 size = f.object->GetEncryptedSize(static_cast<zk_uint32>(n));
        const zk_uint32 blocks = n == 0 ? 1 : static_cast<zk_uint32>((n + 213) / 214);
        ASSERT_EQ(size, blocks * 256u) << n;
        Bytes out(size + 1, 0xEE);
        ASSERT_EQ(f.object->PublicEncrypt(plain.data(), out.data(), static_cast<zk_uint32>(n)),
                  static_cast<zk_int32>(size))
            << n;
        EXPECT_EQ(out[size], 0xEE) << n;
        Bytes opened;
        for (zk_uint32 b = 0; b < blocks; ++b) {
            zk_uint8 buffer[256];
            const int r = RSA_private_decrypt(256, out.data() + b * 256, buffer, Pair().key, RSA_PKCS1_OAEP_PADDING);
            ASSERT_GE(r, 0) << n;
            opened.insert(opened.end(), buffer, buffer + r);
        }
        EXPECT_EQ(opened, plain) << n;
    }
    EXPECT_TRUE(f.Messages().empty());
}

// k-byte blocks signed with the private key's X9.31 operation.
Bytes Sign(const Bytes& plain) {
    Bytes block(256);
    EXPECT_EQ(RSA_private_encrypt(static_cast<int>(plain.size()), plain.data(), block.data(), Pair().key,
                                  RSA_X931_PADDING),
              256);
    return block;
}

TEST(RSAObject, DecryptOpensEveryWholeBlockAndConcatenates) {
    Fixture f;
    const Bytes first = Pattern(20), second = Pattern(100);
    Bytes input = Sign(first);
    const Bytes b = Sign(second);
    input.insert(input.end(), b.begin(), b.end());
    input.push_back(0x55);  // a partial block is not looked at
    Bytes out(512, 0);
    ASSERT_EQ(f.object->PublicDecrypt(static_cast<zk_uint32>(input.size()), out.data(), input.data()), 120);
    Bytes expected = first;
    expected.insert(expected.end(), second.begin(), second.end());
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 120), expected);
    EXPECT_EQ(f.object->PublicDecrypt(255, out.data(), input.data()), 0);
    EXPECT_TRUE(f.Messages().empty());
}

TEST(RSAObject, AFailingBlockLogsOpenSslsErrorAndStopsThere) {
    Fixture f;
    Bytes input = Pattern(512);
    input[0] = 0;  // no X9.31 block
    Bytes out(512, 0);
    EXPECT_LT(f.object->PublicDecrypt(512, out.data(), input.data()), 0);
    const std::vector<std::u16string> messages = f.Messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], u"公開鍵による複合化に失敗しました");
    EXPECT_EQ(messages[1].rfind(u"OpenSSL ERROR : ", 0), 0u);
    EXPECT_GT(messages[1].size(), 16u);
}

}  // namespace RSAObjectTest

#pragma GCC diagnostic pop
