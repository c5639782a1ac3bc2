// The reader all face-model file readers share: a magic check with a tolerant version digit and
// bounded reads over one memory block the caller owns for the duration of a read. A read that would
// pass the end copies nothing and moves nothing. Cost: O(1) per read plus the bytes copied.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class FaceGenBufferReader {
public:
    static constexpr zk_size_t kMagicLength = 8;
    // The first version digit of a magic; a file may hold "0" or any byte below it there.
    static constexpr zk_size_t kVersionPosition = 5;

    // Keeps the 8-character magic with its version digit forced to "0"; no block attached.
    explicit FaceGenBufferReader(const char* magic);

    // Replaces the expected magic, again with its version digit forced to "0".
    void SetMagic(const char* magic);
    const char* GetMagic() const { return m_magic; }
    // Detaches any block, then attaches this one when its first 8 bytes match the magic: every
    // position but the version digit exactly, the version digit as "0" or any byte whose signed
    // value is below "0". False (and detached) otherwise; the cursor is after the magic on success.
    bool Open(const void* block, zk_size_t size);
    // Copies elementSize * count bytes from the cursor and advances; false, copying and moving
    // nothing, without a block or when the bytes would pass the end. A null destination still
    // checks the bounds and advances.
    bool Read(void* destination, zk_size_t elementSize, zk_size_t count);
    void Close();
    bool AtEnd() const { return m_position >= m_size; }
    // Bytes between the cursor and the end of the block.
    zk_size_t GetRemaining() const { return m_position < m_size ? m_size - m_position : 0; }

private:
    char m_magic[kMagicLength + 1];
    const zk_uint8* m_block;
    zk_size_t m_size;
    zk_size_t m_position;
};
