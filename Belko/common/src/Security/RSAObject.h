// The game server's RSA public key and the two public-key operations of the login exchange:
// OAEP encryption of the client's messages and X9.31 opening of the server's signed answers.
// Failures log in "Belko.Security"; the key text never reaches a log line.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKReferenceCountObject.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

typedef struct rsa_st RSA;
typedef struct bio_st BIO;

namespace Belko {
namespace Security {

class RSAObject : public ZKUT::ZKReferenceCountObject {
public:
    RSAObject() : m_key(nullptr), m_bio(nullptr) {}
    ~RSAObject() override;

    void DeleteSelf() override;

    // False when a key source is already attached (by any earlier call that made one, even one
    // whose text held no key: the first outcome stays), when the memory source cannot be made, or
    // when the text is not a PEM PKCS #1 RSA public key (the object then stays keyless for good).
    bool LoadPublicKey(const char* text, zk_uint32 length);
    bool HasKey() const { return m_key != nullptr; }
    // The key's size in bytes (k); 0 without a key.
    zk_uint32 GetKeySize() const;
    // Bytes PublicEncrypt writes for length input bytes: one k-byte block per k - 42 bytes (what
    // OAEP takes), at least one; 0 without a key.
    zk_uint32 GetEncryptedSize(zk_uint32 length) const;

    // Encrypts length bytes into output (sized by GetEncryptedSize), k - 42 bytes per block.
    // Answers the bytes written, -1 without a key, or OpenSSL's negative result at the first
    // failing block.
    zk_int32 PublicEncrypt(const zk_uint8* input, zk_uint8* output, zk_uint32 length);
    // Opens length / k blocks of k bytes (0 when length < k) and concatenates the plaintexts into
    // output, which must hold length / k * k bytes. Answers the plaintext bytes, -1 without a key,
    // or OpenSSL's negative result at the first failing block.
    zk_int32 PublicDecrypt(zk_uint32 length, zk_uint8* output, const zk_uint8* input);

private:
    void LogOpenSslError(const zk_wchar* message);

    RSA* m_key;
    BIO* m_bio;
};

}  // namespace Security
}  // namespace Belko
