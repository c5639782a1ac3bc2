/*
 * Checks a block's magic in Open, then serves bytes through a cursor that moves only when a read
 * succeeds. The cursor therefore never passes the block's end, and Read fails until an Open has
 * succeeded.
 */
#include "Title/Source/Game/FaceGen/FaceGenBufferReader.h"

#include <cstring>

FaceGenBufferReader::FaceGenBufferReader(const char* magic) : m_block(nullptr), m_size(0), m_position(0) {
    SetMagic(magic);
}

void FaceGenBufferReader::SetMagic(const char* magic) {
    std::memset(m_magic, 0, sizeof m_magic);
    // A full 8-character magic leaves no terminator from strncpy; the zeroed ninth byte supplies
    // it.
    if (magic != nullptr) std::strncpy(m_magic, magic, kMagicLength);
    m_magic[kVersionPosition] = '0';
}

bool FaceGenBufferReader::Open(const void* block, zk_size_t size) {
    Close();
    if (block == nullptr || size < kMagicLength) return false;
    const char* found = static_cast<const char*>(block);
    // Every position but the version digit must match, and none may be a NUL.
    for (zk_size_t i = 0; i < kMagicLength; ++i) {
        if (i == kVersionPosition) continue;
        if (found[i] == '\0' || found[i] != m_magic[i]) return false;
    }
    const char fileVersion = found[kVersionPosition];
    // The signed comparison lets bytes from 0x80 up through as negative values, while '1' is
    // refused.
    if (static_cast<signed char>(fileVersion) > '0' && fileVersion != m_magic[kVersionPosition]) return false;
    m_magic[kVersionPosition] = fileVersion;
    m_block = static_cast<const zk_uint8*>(block);
    m_size = size;
    m_position = kMagicLength;
    return true;
}

bool FaceGenBufferReader::Read(void* destination, zk_size_t elementSize, zk_size_t count) {
    if (m_block == nullptr) return false;
    const zk_size_t remaining = GetRemaining();
    // Dividing avoids an overflowing product: with 10 bytes left and 4-byte elements, 10 / 4 is 2,
    // so a count of 3 is refused.
    if (elementSize != 0 && count > remaining / elementSize) return false;
    const zk_size_t bytes = elementSize * count;
    if (destination != nullptr && bytes != 0) std::memcpy(destination, m_block + m_position, bytes);
    m_position += bytes;
    return true;
}

void FaceGenBufferReader::Close() {
    m_block = nullptr;
    m_size = 0;
    m_position = 0;
}
