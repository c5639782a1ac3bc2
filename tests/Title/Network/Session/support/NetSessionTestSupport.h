// The session layer's test helpers: players made from Steam ids on the library's player manager,
// a receiver and a batch owner that record what reaches them, and the batch format built by hand.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ApplicationLibrary/Tessaline2/JTTestSupport.h"
#include "ApplicationLibrary/Tessaline2/Source/JTLibrary.h"
#include "ApplicationLibrary/Tessaline2/Source/JTPlayerData.h"
#include "Title/Source/Network/Session/NetP2pPacketBatcher.h"
#include "Title/Source/Network/Session/NetPacketReceiver.h"

namespace NetSessionTestSupport {

typedef std::vector<std::uint8_t> Bytes;

// The player of the Steam id, registered with the library's player manager (which must run).
inline ZKJT::JTPlayerDataHandle Player(std::uint64_t steamId) {
    ZKJTD::PlayerDataManager* players = ZKJTD::PlayerDataManager::GetInstance();
    std::uint8_t binary[8];
    for (int i = 0; i < 8; ++i) binary[i] = static_cast<std::uint8_t>(steamId >> (8 * i));
    ZKJTD::SteamPlayerData data(players->CreateOnlineIDFromBinary(binary, 8), "player");
    return players->GetOrCreateHandle(data);
}

// One packet record: type, 16-bit little-endian length, body.
inline Bytes Record(std::uint8_t type, const Bytes& body) {
    Bytes record{type, static_cast<std::uint8_t>(body.size() & 0xFF), static_cast<std::uint8_t>(body.size() >> 8)};
    record.insert(record.end(), body.begin(), body.end());
    return record;
}

inline Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

inline Bytes Pattern(std::size_t size, std::uint8_t seed = 1) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(seed + i * 7);
    return bytes;
}

class RecordingReceiver : public NetPacketReceiver {
public:
    struct Packet {
        std::uint8_t type;
        bool nullBody;
        std::uint16_t length;
        Bytes body;
        ZKJT::JTPlayerDataHandle sender;
    };
    std::vector<Packet> packets;

    void OnReceivePacket(zk_uint8 type, const zk_uint8* body, zk_uint16 length,
                         const ZKJT::JTPlayerDataHandle& sender) override {
        packets.push_back({type, body == nullptr, length, body != nullptr ? Bytes(body, body + length) : Bytes(), sender});
    }
    std::vector<std::uint8_t> Types() const {
        std::vector<std::uint8_t> types;
        for (const Packet& packet : packets) types.push_back(packet.type);
        return types;
    }
};

// A session as the batcher sees it: whether one is attached, the own member state, and every
// batch sent (the send answers sendResult).
class RecordingBatchOwner : public NetP2pBatchOwner {
public:
    struct Sent {
        Bytes batch;
        ZKJT::JTPlayerDataHandle member;
    };
    bool attached = true;
    zk_int32 ownState = 3;
    bool sendResult = true;
    std::vector<Sent> sent;

    bool HasBatchSession() const override { return attached; }
    bool IsOwnStateAtLeast(zk_int32 level) const override { return ownState >= level; }
    bool SendBatch(const void* data, zk_uint32 size, const ZKJT::JTPlayerDataHandle& member) override {
        const std::uint8_t* bytes = static_cast<const std::uint8_t*>(data);
        if (sendResult) sent.push_back({Bytes(bytes, bytes + size), member});
        return sendResult;
    }
    std::vector<Sent> SentTo(const ZKJT::JTPlayerDataHandle& member) const {
        std::vector<Sent> found;
        for (const Sent& one : sent)
            if (one.member == member) found.push_back(one);
        return found;
    }
};

// The library's fixture (manual clock, log capture) with its player manager running. The library
// keeps the allocator it found first; earlier suites of this program may have run it on a network
// heap that is gone, so it is pointed at the system heap while it is wholly stopped.
class PlayersTest : public JTTestSupport::SessionLibraryTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(ZKJTD::LibrarySettings::GetInstance()->DetachAllocator());
        SessionLibraryTest::SetUp();
        ZKJTD::PlayerDataManager::Start();
    }
};

}  // namespace NetSessionTestSupport
