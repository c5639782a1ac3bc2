// Key objects: the bytes a cipher enciphers with, made by a key generator.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}

namespace ZKCR {

// A key's bytes and their count. Owned by the caller (ZKCR::DeleteObject); every cipher product
// built on a key keeps a pointer to it, so the key must outlive them.
class ZKCipherKey {
public:
    virtual ~ZKCipherKey() {}
    virtual const zk_uint8* GetData() const = 0;
    virtual zk_uint32 GetSize() const = 0;

protected:
    ZKCipherKey() = default;
    ZKCipherKey(const ZKCipherKey&) = delete;
    ZKCipherKey& operator=(const ZKCipherKey&) = delete;
};

// A key that is exactly the bytes it was given: nothing derived, hashed or stretched. The copy of
// the bytes comes from the heap given to Create and goes back to the heap that owns it.
class ZKSerialCipherKey : public ZKCipherKey {
public:
    // A key object and its copy of size bytes, both on heap; null when either allocation fails.
    static ZKSerialCipherKey* Create(const void* data, zk_uint32 size, ZKKR::ZKAllocator* heap);
    ~ZKSerialCipherKey() override;

    const zk_uint8* GetData() const override { return m_data; }
    zk_uint32 GetSize() const override { return m_size; }

private:
    ZKSerialCipherKey(zk_uint8* data, zk_uint32 size) : m_data(data), m_size(size) {}

    zk_uint8* m_data;
    zk_uint32 m_size;
};

}  // namespace ZKCR
