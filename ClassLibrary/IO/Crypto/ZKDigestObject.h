// The shape both digest objects share: one digest context as a value.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKCR {

// One context of a digest algorithm given by its initialiser, update and finaliser. Copies carry
// the progress with them (the context is plain data), and GetDigest finishes a copy, so the
// object goes on accumulating. No virtual operations; costs the context and nothing else.
template <class Context, class Length, void (*Init)(Context*), void (*Add)(Context*, const void*, Length),
          void (*Final)(Context*, zk_uint8*)>
class ZKDigestObject {
public:
    ZKDigestObject() { Init(&m_context); }

    void Reset() { Init(&m_context); }
    void Update(const void* data, Length size) { Add(&m_context, data, size); }
    // Adds the low byte of the value.
    void UpdateByte(zk_uint32 value) {
        const zk_uint8 byte = static_cast<zk_uint8>(value);
        Add(&m_context, &byte, 1);
    }
    // The digest of the bytes so far; nothing when digest is null. The second form answers the
    // pointer it was given.
    void GetDigest(void* digest) const { GetDigest(static_cast<zk_uint8*>(digest)); }
    zk_uint8* GetDigest(zk_uint8* digest) const {
        if (digest == nullptr) return nullptr;
        Context copy = m_context;
        Final(&copy, digest);
        return digest;
    }
    // The digest of one buffer, on a context of its own.
    static void Compute(zk_uint8* digest, const void* data, Length size) {
        Context context;
        Init(&context);
        Add(&context, data, size);
        Final(&context, digest);
    }

    const Context& GetContext() const { return m_context; }
    Context& GetContext() { return m_context; }

private:
    Context m_context;
};

}  // namespace ZKCR
