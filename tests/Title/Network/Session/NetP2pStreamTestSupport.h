// For the packet stream's tests and its benchmark: recording channels per member, a stream over
// them whose deliveries are recorded and whose attachment values come from a seeded generator,
// and a record builder and parser that work from the session key alone (written from the wire
// format, not from the stream), so the tests see what a peer would see.
#pragma once

#include <cstring>
#include <deque>
#include <map>
#include <vector>

#include "ApplicationLibrary/Tessaline2/Source/JTPlayerData.h"
#include "Belko/common/src/Security/AesCore.h"
#include "Belko/common/src/Security/CwcCore.h"
#include "ClassLibrary/Core/Util/XorShiftRandom.h"
#include "ClassLibrary/IO/ZKInputStream.h"
#include "ClassLibrary/IO/ZKOutputStream.h"
#include "Title/Source/Network/Session/NetP2pPacketStream.h"

namespace NetP2pStreamTestSupport {

typedef std::vector<zk_uint8> Bytes;

// One member's data channel as the stream sees it: the records written (one per write) and the
// records waiting to be read.
class RecordingOutput : public ZKIO::ZKOutputStream {
public:
    std::vector<Bytes> records;
    zk_uint32 capacity = 16384;
    bool refuse = false;

    void SetError(zk_int32) override {}
    zk_int32 GetError() override { return 0; }
    zk_uint32 Write(const void* data, zk_uint32 size) override {
        if (refuse || size > capacity) return 0;
        const zk_uint8* bytes = static_cast<const zk_uint8*>(data);
        records.emplace_back(bytes, bytes + size);
        return size;
    }
    zk_uint32 GetWritableSize() override { return capacity; }
    void Close() override {}
    void Flush() override {}
    bool IsOpen() override { return true; }
    zk_uint32 GetAsyncAlignment() override { return 1; }
    zk_uint32 GetAsyncGranularity() override { return 1; }
    bool GetLastResult(zk_uint32*, zk_uint32*) override { return false; }
    bool WriteExact(const void* data, zk_uint32 size) override { return Write(data, size) == size; }
};

// As the session's input streams: a record may be read in several calls, the next one starts
// once the current one is read to its end.
class RecordingInput : public ZKIO::ZKInputStream {
public:
    std::deque<Bytes> records;

    void SetError(zk_int32) override {}
    zk_int32 GetError() override { return 0; }
    zk_int32 Read(void* buffer, zk_uint32 size) override {
        const zk_uint32 left = GetRemainingSize();
        if (left == 0) return -1;
        const zk_uint32 count = size < left ? size : left;
        if (count != 0) std::memcpy(buffer, records.front().data() + m_read, count);
        m_read += count;
        if (m_read == records.front().size()) {
            records.pop_front();
            m_read = 0;
        }
        return static_cast<zk_int32>(count);
    }
    bool HasMoreData() override { return GetRemainingSize() != 0; }
    zk_uint32 GetRemainingSize() override {
        // An empty record is still one the stream reads (as too short).
        return records.empty() ? 0 : static_cast<zk_uint32>(records.front().size() - m_read);
    }
    zk_uint64 Skip(zk_uint64) override { return 0; }
    void Close() override {}
    bool IsOpen() override { return true; }
    zk_uint32 GetAsyncAlignment() override { return 1; }
    zk_uint32 GetAsyncGranularity() override { return 1; }
    bool GetLastResult(zk_uint32*, zk_uint32*) override { return false; }
    bool ReadExact(void*, zk_uint32) override { return false; }

private:
    size_t m_read = 0;
};

struct Delivery {
    zk_uint64 from;
    Bytes data;
};

// The stream over recording channels, keyed by the member's Steam ID.
class TestStream : public NetP2pPacketStream {
public:
    explicit TestStream(ZKKR::ZKAllocator* allocator, zk_uint32 seed = 7)
        : NetP2pPacketStream(allocator, allocator, nullptr), random(seed) {}

    std::map<zk_uint64, RecordingOutput> outputs;
    std::map<zk_uint64, RecordingInput> inputs;
    std::vector<Delivery> deliveries;
    XorShiftRandom random;
    int leaves = 0;
    zk_uint32 counterLimit = kCounterLimit;
    int openOutputs = 0;
    // What the tag check answers when set (the fuzz target's stand-in for forged tags).
    bool acceptEveryTag = false;

    RecordingOutput& Out(const ZKJT::JTPlayerDataHandle& member) { return outputs[member.GetSteamId()]; }
    RecordingInput& In(const ZKJT::JTPlayerDataHandle& member) { return inputs[member.GetSteamId()]; }

protected:
    void Deliver(const ZKJT::JTPlayerDataHandle& member, const zk_uint8* data, zk_uint32 length) override {
        deliveries.push_back({member.GetSteamId(), Bytes(data, data + length)});
    }
    ZKIO::ZKOutputStream* OpenOutput(const ZKJT::JTPlayerDataHandle& member) override {
        ++openOutputs;
        return &outputs[member.GetSteamId()];
    }
    void CloseOutput(ZKIO::ZKOutputStream*) override {}
    ZKIO::ZKInputStream* OpenInput(const ZKJT::JTPlayerDataHandle& member) override {
        return &inputs[member.GetSteamId()];
    }
    void CloseInput(ZKIO::ZKInputStream*) override {}
    bool DrawAttachment(zk_uint8* value) override {
        for (int i = 0; i < 8; i += 4) {
            const zk_uint32 word = random.Next();
            std::memcpy(value + i, &word, 4);
        }
        return true;
    }
    zk_uint32 GetCounterLimit() const override { return counterLimit; }
    void LeaveBeforeCounterWrap() override { ++leaves; }
    bool TagsMatch(const zk_uint8* computed, const zk_uint8* received) override {
        return acceptEveryTag || NetP2pPacketStream::TagsMatch(computed, received);
    }
};

inline zk_uint32 Word(const Bytes& record) {
    return static_cast<zk_uint32>(record[0]) | (static_cast<zk_uint32>(record[1]) << 8) |
           (static_cast<zk_uint32>(record[2]) << 16) | (static_cast<zk_uint32>(record[3]) << 24);
}
inline zk_uint32 Kind(const Bytes& record) { return Word(record) & 0x7F; }
inline bool Last(const Bytes& record) { return (Word(record) & 0x80) != 0; }
inline zk_uint32 Length(const Bytes& record) { return Word(record) >> 8; }

// The record key and nonce material of one direction, from the session key and both IDs.
struct RecordKey {
    zk_uint8 key[16];
    zk_uint8 material[16];
};

inline RecordKey DeriveKey(const zk_uint8* sessionKey, zk_uint64 sender, zk_uint64 receiver, const zk_uint8* attachment) {
    Belko::Security::AesKeySchedule schedule;
    zk_uint8 block[16];
    const zk_uint64 ids[2] = {sender < receiver ? sender : receiver, sender < receiver ? receiver : sender};
    for (int i = 0; i < 16; ++i) block[i] = static_cast<zk_uint8>(ids[i / 8] >> (8 * (i % 8)));
    Belko::Security::AesSetEncryptKey(sessionKey, 16, &schedule);
    Belko::Security::AesEncryptBlock(block, block, &schedule);
    Belko::Security::AesSetEncryptKey(block, 16, &schedule);
    zk_uint8 input[16] = {};
    std::memcpy(input, attachment, 8);
    input[8] = sender > receiver ? 1 : 0;
    RecordKey out;
    Belko::Security::AesEncryptBlock(input, out.key, &schedule);
    for (int i = 0; i < 16; ++i) out.material[i] = static_cast<zk_uint8>(out.key[i] ^ 0x5C);
    return out;
}

// Runs one record's CWC message: nonce from the material and the record number, header data =
// material, header word and attachment value; data enciphered (or deciphered) in place.
inline void RunRecordCipher(const RecordKey& key, zk_uint32 counter, const zk_uint8* wordAndAttachment, Bytes& data,
                            bool encrypt, zk_uint8* tag) {
    Cypher::CwcContext context{};
    zk_uint8 nonce[11];
    std::memcpy(nonce, key.material, 11);
    for (int i = 0; i < 4; ++i) nonce[7 + i] ^= static_cast<zk_uint8>(counter >> (24 - 8 * i));
    zk_uint8 header[28];
    std::memcpy(header, key.material, 16);
    std::memcpy(header + 16, wordAndAttachment, 12);
    Cypher::CwcSetKey(&context, key.key, 16);
    Cypher::CwcStartMessage(&context, nonce);
    Cypher::CwcAuthenticateHeader(&context, header, 28);
    const zk_uint32 n = static_cast<zk_uint32>(data.size());
    if (encrypt)
        Cypher::CwcEncrypt(&context, data.data(), n);
    else
        Cypher::CwcDecrypt(&context, data.data(), n);
    Cypher::CwcComputeTag(&context, tag, 16);
}

// A record from sender to receiver: header word, attachment value, tag, enciphered payload.
inline Bytes BuildRecord(const zk_uint8* sessionKey, zk_uint64 sender, zk_uint64 receiver, const zk_uint8* attachment,
                         zk_uint32 counter, zk_uint32 headerWord, const Bytes& payload) {
    Bytes record(28);
    for (int i = 0; i < 4; ++i) record[i] = static_cast<zk_uint8>(headerWord >> (8 * i));
    std::memcpy(record.data() + 4, attachment, 8);
    Bytes data = payload;
    RunRecordCipher(DeriveKey(sessionKey, sender, receiver, attachment), counter, record.data(), data, true,
                    record.data() + 12);
    record.insert(record.end(), data.begin(), data.end());
    return record;
}

// Deciphers a record sent from sender to receiver as record number counter; false when the tag
// does not match.
inline bool ParseRecord(const zk_uint8* sessionKey, zk_uint64 sender, zk_uint64 receiver, zk_uint32 counter,
                        const Bytes& record, Bytes& payload) {
    if (record.size() < 28) return false;
    payload.assign(record.begin() + 28, record.end());
    zk_uint8 tag[16];
    RunRecordCipher(DeriveKey(sessionKey, sender, receiver, record.data() + 4), counter, record.data(), payload, false,
                    tag);
    return std::memcmp(tag, record.data() + 12, 16) == 0;
}

// Bytes deflate cannot shrink, and bytes it can.
inline Bytes Noise(zk_uint32 size, zk_uint32 seed) {
    XorShiftRandom random(seed);
    Bytes out(size);
    for (zk_uint8& byte : out) byte = static_cast<zk_uint8>(random.Next() >> 24);
    return out;
}
inline Bytes Text(zk_uint32 size) {
    Bytes out(size);
    for (zk_uint32 i = 0; i < size; ++i) out[i] = static_cast<zk_uint8>("the batch of packets "[i % 21]);
    return out;
}

}  // namespace NetP2pStreamTestSupport
