// The paddings that fill a short last block, and the generators of initialisation vectors.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}

namespace ZKCR {
namespace AES {

// Pad(buffer, count) fills count bytes; false and nothing written for a null buffer or a zero
// count. Nothing in this module removes padding: a reader must know the plain length.
class ZKPaddingMode {
public:
    virtual ~ZKPaddingMode() {}
    virtual bool Pad(zk_uint8* buffer, zk_uint32 count) const = 0;
    virtual const zk_wchar* GetName() const = 0;

    // A new padding object for a code of the cipher record (0 or 1); null for any other code or
    // when the heap is exhausted.
    static ZKPaddingMode* Create(zk_uint16 code, ZKKR::ZKAllocator* heap);
};

// count zero bytes.
class ZKNullPaddingMode : public ZKPaddingMode {
public:
    bool Pad(zk_uint8* buffer, zk_uint32 count) const override;
    const zk_wchar* GetName() const override { return u"Null"; }
};

// count bytes of the value count.
class ZKPKCS5PaddingMode : public ZKPaddingMode {
public:
    bool Pad(zk_uint8* buffer, zk_uint32 count) const override;
    const zk_wchar* GetName() const override { return u"PKCS5"; }
};

// Generate(buffer, count) fills count bytes; false for a null buffer or a zero count.
class ZKIVGenerator {
public:
    virtual ~ZKIVGenerator() {}
    virtual bool Generate(zk_uint8* buffer, zk_uint32 count) const = 0;
    virtual const zk_wchar* GetName() const = 0;

    // A new generator for a code of the cipher record (0 or 1); null for any other code or when
    // the heap is exhausted.
    static ZKIVGenerator* Create(zk_uint16 code, ZKKR::ZKAllocator* heap);
};

// count zero bytes: for tests and fixed vectors only, since every ciphertext under one key then
// starts from the same chain.
class ZKNullIVGenerator : public ZKIVGenerator {
public:
    bool Generate(zk_uint8* buffer, zk_uint32 count) const override;
    const zk_wchar* GetName() const override { return u"Null"; }
};

// Unpredictable bytes from the system's random source (getrandom), so two IVs never repeat under
// one key, not even within one clock tick. False when the system gives no random bytes.
class ZKMWCIVGenerator : public ZKIVGenerator {
public:
    bool Generate(zk_uint8* buffer, zk_uint32 count) const override;
    const zk_wchar* GetName() const override { return u"MWC"; }
};

}  // namespace AES
}  // namespace ZKCR
