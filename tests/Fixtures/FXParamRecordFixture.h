// Hand-made parameter records and stored parameter blocks for the effect library's tests and fuzz
// corpora. A record buffer holds one record and its data right behind it; a stored block is laid
// out as an effect file holds it (data words as offsets from the block's first byte), and
// StoreParamBlock turns a usable block back into that form (the inverse of loading).
#pragma once

#include <cstring>
#include <initializer_list>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamBlock.h"

namespace ZKTest {

// The float whose bits are the integer (count and index words of record data).
inline zk_float32 FXWord(zk_int32 value) {
    zk_float32 f;
    std::memcpy(&f, &value, sizeof(f));
    return f;
}

struct FXRecordBuffer {
    FFX::FXParamRecord record{28, 0};
    zk_float32 data[96] = {};
    zk_float32* cursor = data;

    FXRecordBuffer() = default;
    // A record of the code with the words as its data (FXWord for integer words).
    FXRecordBuffer(zk_uint32 code, std::initializer_list<zk_float32> words) { Set(code, words); }
    FXRecordBuffer(const FXRecordBuffer&) = delete;
    FXRecordBuffer& operator=(const FXRecordBuffer&) = delete;

    void Set(zk_uint32 code, std::initializer_list<zk_float32> words) {
        record.type = code;
        FFX::SetRecordData(&record, data);
        cursor = data;
        for (zk_float32 w : words) *cursor++ = w;
    }
    zk_int32 Word(int i) const {
        zk_int32 w;
        std::memcpy(&w, &data[i], sizeof(w));
        return w;
    }
    zk_size_t Written() const { return static_cast<zk_size_t>(cursor - data) * 4; }
};

// A stored block under construction: header, a fixed part, runtime tables right after it, then
// the data of each record in the order added.
class FXStoredBlockBuilder {
public:
    FXStoredBlockBuilder(zk_int32 type, zk_uint32 fixedEnd, zk_uint32 runtimeCount) {
        m_bytes.assign(fixedEnd + 12u * runtimeCount, 0);
        Put(0, static_cast<zk_uint32>(type));
        Put(8, runtimeCount);
        Put(12, fixedEnd);
        Put(16, fixedEnd + 4u * runtimeCount);
    }
    // The record at a slot offset: its code and data words (data placed at the end).
    FXStoredBlockBuilder& Record(zk_uint32 slot, zk_uint32 code, std::initializer_list<zk_float32> words) {
        Put(slot, code);
        Put(slot + 4, code == 28 ? 0u : static_cast<zk_uint32>(m_bytes.size()));
        for (zk_float32 w : words) Append(w);
        return *this;
    }
    // Runtime record k with its key.
    FXStoredBlockBuilder& Runtime(zk_uint32 k, zk_uint32 key, zk_uint32 code, std::initializer_list<zk_float32> words) {
        Put(Word(12) + 4 * k, key);
        return Record(Word(16) + 8 * k, code, words);
    }
    void Put(zk_size_t at, zk_uint32 word) {
        if (m_bytes.size() < at + 4) m_bytes.resize(at + 4, 0);
        std::memcpy(&m_bytes[at], &word, 4);
    }
    zk_uint32 Word(zk_size_t at) const {
        zk_uint32 w;
        std::memcpy(&w, &m_bytes[at], 4);
        return w;
    }
    // The bytes with the size word set to their count.
    std::vector<unsigned char> Bytes() {
        Put(4, static_cast<zk_uint32>(m_bytes.size()));
        return m_bytes;
    }

private:
    void Append(zk_float32 w) {
        const zk_size_t at = m_bytes.size();
        m_bytes.resize(at + 4);
        std::memcpy(&m_bytes[at], &w, 4);
    }
    std::vector<unsigned char> m_bytes;
};

// A usable block in its stored form: each relocated record's data word back to an offset from the
// block's first byte (zero records keep 0).
inline std::vector<unsigned char> StoreParamBlock(const FFX::FXParamBlock* block) {
    std::vector<unsigned char> bytes(block->Bytes(), block->Bytes() + block->size);
    auto unrelocate = [&](zk_uint32 at) {
        FFX::FXParamRecord r;
        std::memcpy(&r, &bytes[at], sizeof(r));
        if (r.type != 28) r.dataOffset += static_cast<zk_int32>(at);
        std::memcpy(&bytes[at], &r, sizeof(r));
    };
    for (zk_uint32 k = 0; k < block->runtimeCount; ++k) unrelocate(block->runtimeRecords + 8 * k);
    zk_uint32 count = 0;
    const zk_uint16* slots = FFX::FXParamBlock::GetRecordSlots(block->type, &count);
    for (zk_uint32 i = 0; i < count; ++i) unrelocate(slots[i]);
    return bytes;
}

}  // namespace ZKTest
