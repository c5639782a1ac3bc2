// The online client's cipher object: one CWC context with the call order of the login and
// game-server messages (StartMessage, AddHeader one or more times, one Encrypt or Decrypt,
// ComputeTag). Every failure is false plus an error line in "Belko.Security"; the caller logs its
// own line as well. The context lives on the online client's heap while the object is keyed and
// is wiped before it is freed. One thread at a time; nothing is locked.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKReferenceCountObject.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace Cypher {
struct CwcContext;
}

namespace Belko {
namespace Security {

class CWCObject : public ZKUT::ZKReferenceCountObject {
public:
    CWCObject() : m_context(nullptr) {}
    ~CWCObject() override;

    // Destroys the object and frees it to the heap that owns its address.
    void DeleteSelf() override;

    // False when already keyed (nothing logged, key unchanged), when the context cannot be
    // allocated or when the CWC routine refuses the key (16, 24 or 32 bytes; the object then stays
    // unkeyed).
    bool SetKey(const zk_uint8* key, zk_uint32 length);
    // Wipes and frees the context; true when there was one.
    bool ClearKey();
    // Starts a message under an 11-byte nonce.
    bool StartMessage(const zk_uint8* nonce);
    bool AddHeader(const zk_uint8* data, zk_uint32 length);
    // Copy the input to the output, then encipher (decipher) the output in place.
    bool Encrypt(zk_uint32 length, zk_uint8* output, const zk_uint8* input);
    bool Decrypt(zk_uint32 length, zk_uint8* output, const zk_uint8* input);
    // Writes the message's 16-byte tag.
    bool ComputeTag(zk_uint8* output);

    bool IsKeyed() const { return m_context != nullptr; }

private:
    void ReleaseContext();
    bool HasContext();
    bool CopyAndCipher(zk_uint32 length, zk_uint8* output, const zk_uint8* input, bool encrypt);

    Cypher::CwcContext* m_context;
};

}  // namespace Security
}  // namespace Belko
