// The companion of one read of one encrypted-archive entry: digests the entry's chosen ranges
// as they are read, deciphers its enciphered ranges in place, and checks the digest at the end.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/IO/Crypto/ZKSHA256.h"

namespace ZKIO {

class ZKFileDevice;

// What the resource loader sees of the companion object. The interface's own bodies answer
// false or do nothing.
class ZKEncryptedBinderLightObjectInterface {
public:
    virtual ~ZKEncryptedBinderLightObjectInterface() {}
    virtual bool Open(const zk_wchar*, ZKFileDevice*) { return false; }
    virtual bool IsEncrypted() { return false; }
    virtual bool HasDigest() { return false; }
    virtual void UpdateDigest(const void*, zk_uint32) {}
    virtual void UpdateDigestWithSalt() {}
    virtual bool VerifyDigest() { return false; }
    virtual bool Decrypt(void*, zk_uint32) { return false; }
    virtual bool NeedsDecryption(zk_uint32) { return false; }
    virtual void Advance(zk_uint32) {}
};

}  // namespace ZKIO

namespace ZKEBL {

class ZKEncryptedBinderLightFileDevice;

// For every chunk the loader reads through the entry's operator, in order: NeedsDecryption(n),
// UpdateDigest(chunk, n), Decrypt(chunk, n) when needed, Advance(n); after the last chunk,
// UpdateDigestWithSalt and VerifyDigest when HasDigest. A chunk covers entry bytes [p, p + n),
// p being the position. A range {s, e} with a zero high word in s overlaps it when s <= p + n and
// (e has a non-zero high word, or p <= e); its piece is [max(s, p), end), end being p + n when e's
// high word is set, else min(e, p + n). The bounds are inclusive, so a range that starts at
// p + n or ends at p overlaps with an empty piece. The digest is SHA-256 over the pieces as
// stored, then the header's salt. Ciphered pieces must be whole 16-byte blocks aligned to their
// range. Reads the device's header without a lock; used by one thread at a time.
class ZKEncryptedBinderLightObject : public ZKIO::ZKEncryptedBinderLightObjectInterface {
public:
    ZKEncryptedBinderLightObject();
    ~ZKEncryptedBinderLightObject() override;

    // Finds the path's entry in the device (an encrypted archive device) and keeps its records;
    // restarts the digest. False when the device is not one or the path names no entry.
    bool Open(const zk_wchar* path, ZKIO::ZKFileDevice* device) override;
    bool IsEncrypted() override;
    bool HasDigest() override;
    void UpdateDigest(const void* chunk, zk_uint32 size) override;
    void UpdateDigestWithSalt() override;
    // Finishes a copy of the running digest, so it answers alike when asked again.
    bool VerifyDigest() override;
    // Deciphers every overlapping cipher piece in place. True when there is nothing to decipher;
    // false before crypto start-up or when a piece cannot be deciphered.
    bool Decrypt(void* chunk, zk_uint32 size) override;
    bool NeedsDecryption(zk_uint32 size) override;
    void Advance(zk_uint32 size) override;

    zk_uint32 GetPosition() const { return m_position; }
    const zk_uint8* GetEntry() const { return m_entry; }
    // The digest of the pieces added so far.
    const ZKCR::ZKSHA256& GetRunningDigest() const { return m_digest; }

private:
    ZKEncryptedBinderLightFileDevice* m_device;
    const zk_uint8* m_entry;
    const zk_uint8* m_cipherRecord;
    const zk_uint8* m_digestRecord;
    zk_uint32 m_position;
    ZKCR::ZKSHA256 m_digest;
};

}  // namespace ZKEBL
