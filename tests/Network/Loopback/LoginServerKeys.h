// The login server's side of its RSA key: a 2048-bit pair made once per run (or read from a title
// folder by the loopback game server program), its public half as PKCS #1 PEM text for the
// client, OAEP opening of the client's blocks and X9.31 sealing of the answers in chunks of at
// most k - 2 bytes (what X9.31 padding takes). Test-only: the private-key operations live nowhere
// else.
#pragma once

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <string>
#include <vector>

#include "Fixtures/CryptoTestSupport.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace NetworkTest {

class LoginServerKeys {
public:
    typedef std::vector<unsigned char> Bytes;

    // The pair of this process: made on first use, unless UsePrivatePem gave one before.
    static const LoginServerKeys& Get() {
        LoginServerKeys*& keys = Slot();
        if (keys == nullptr) keys = new LoginServerKeys(nullptr);
        return *keys;
    }
    // Takes the pair from a PEM private key (a title folder's) for every later Get; false, and
    // nothing changed, when it is not a 2048-bit RSA private key or a pair is already in use.
    static bool UsePrivatePem(const std::string& pem) {
        if (Slot() != nullptr) return false;
        ZKCryptoTestSupport::EnsureCryptoReady();
        BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
        RSA* key = bio != nullptr ? PEM_read_bio_RSAPrivateKey(bio, nullptr, nullptr, nullptr) : nullptr;
        BIO_free(bio);
        if (key == nullptr || RSA_size(key) != 256) {
            RSA_free(key);
            return false;
        }
        Slot() = new LoginServerKeys(key);
        return true;
    }
    const std::string& PublicPem() const { return m_pem; }
    size_t Size() const { return static_cast<size_t>(RSA_size(m_key)); }

    // Opens k-byte OAEP blocks; false when one does not open.
    bool OpenFromClient(const Bytes& blocks, Bytes& plain) const {
        plain.clear();
        const size_t k = Size();
        if (blocks.empty() || blocks.size() % k != 0) return false;
        Bytes out(k);
        for (size_t at = 0; at < blocks.size(); at += k) {
            const int n = RSA_private_decrypt(int(k), blocks.data() + at, out.data(), m_key, RSA_PKCS1_OAEP_PADDING);
            if (n < 0) return false;
            plain.insert(plain.end(), out.begin(), out.begin() + n);
        }
        return true;
    }
    // Seals an answer as the server does: X9.31 private-key blocks of at most k - 2 bytes each.
    Bytes SealForClient(const Bytes& plain) const {
        const size_t k = Size();
        const size_t chunk = k - 2;
        Bytes out;
        Bytes block(k);
        for (size_t at = 0; at < plain.size() || (at == 0 && plain.empty()); at += chunk) {
            const size_t n = plain.size() - at < chunk ? plain.size() - at : chunk;
            if (RSA_private_encrypt(int(n), plain.data() + at, block.data(), m_key, RSA_X931_PADDING) < 0) break;
            out.insert(out.end(), block.begin(), block.end());
            if (plain.empty()) break;
        }
        return out;
    }

private:
    // Kept for the process once made.
    static LoginServerKeys*& Slot() {
        static LoginServerKeys* keys = nullptr;
        return keys;
    }
    // A fresh pair, or the one given.
    explicit LoginServerKeys(RSA* given) {
        ZKCryptoTestSupport::EnsureCryptoReady();
        m_key = given;
        if (m_key == nullptr) {
            m_key = RSA_new();
            BIGNUM* e = BN_new();
            BN_set_word(e, RSA_F4);
            RSA_generate_key_ex(m_key, 2048, e, nullptr);
            BN_free(e);
        }
        BIO* bio = BIO_new(BIO_s_mem());
        PEM_write_bio_RSAPublicKey(bio, m_key);
        char* data = nullptr;
        const long n = BIO_get_mem_data(bio, &data);
        m_pem.assign(data, static_cast<size_t>(n));
        BIO_free(bio);
    }
    RSA* m_key;
    std::string m_pem;
};

}  // namespace NetworkTest

#pragma GCC diagnostic pop
