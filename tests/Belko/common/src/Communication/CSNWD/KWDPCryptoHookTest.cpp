#include "Belko/common/src/Communication/CSNWD/KWDPCryptoHook.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace KWDPCryptoHookTest {

namespace ws = plat::winsock;
using CSNWD::KWDPCryptoHook;

ws::sockaddr_in Peer(uint16_t port) {
    ws::sockaddr_in a{};
    a.sin_family = ws::WS_AF_INET;
    a.sin_port = __builtin_bswap16(port);
    a.sin_addr.s_addr = __builtin_bswap32(0x7F000001u);
    return a;
}

// A cipher that flips every byte, with faults injected per datagram by its first byte: answers
// pending for as many calls as `pendingFor` says, fails (3) or claims more output than it was given.
struct FaultyCipher : CSNW::CSSocketCryptoListener {
    std::map<zk_uint8, int> pendingFor;
    std::map<zk_uint8, zk_int32> answer;
    bool grow = false;
    std::vector<std::string> calls;
    std::vector<zk_uint32> bufferSizes;

    zk_int32 Verdict(const char* kind, const zk_uint8* input, zk_uint32 length) {
        calls.push_back(std::string(kind) + std::to_string(input[0]));
        (void)length;
        int& pending = pendingFor[input[0]];
        if (pending > 0) {
            --pending;
            return 1;
        }
        auto found = answer.find(input[0]);
        return found != answer.end() ? found->second : 0;
    }
    zk_int32 Decrypt(zk_uint32, zk_uint32, zk_uint32, const zk_uint8* input, zk_uint32, zk_uint32 length,
                     const zk_uint8** output, zk_uint32 capacity, zk_uint32* outputLength, bool) override {
        const zk_int32 status = Verdict("d", input, length);
        if (status != 0) return status;
        zk_uint8* out = const_cast<zk_uint8*>(*output);
        for (zk_uint32 i = 0; i < length && i < capacity; ++i) out[i] = static_cast<zk_uint8>(input[i] ^ 0xFF);
        *outputLength = grow ? capacity + 16 : length;
        return 0;
    }
    zk_int32 Encrypt(zk_uint32, zk_uint32, zk_uint32, const zk_uint8* input, zk_uint32 bufferSize, zk_uint32 length,
                     zk_uint8* output, zk_uint32 capacity, zk_uint32* outputLength, bool) override {
        bufferSizes.push_back(bufferSize);
        const zk_int32 status = Verdict("e", input, length);
        if (status != 0) return status;
        for (zk_uint32 i = 0; i < length && i < capacity; ++i) output[i] = static_cast<zk_uint8>(input[i] ^ 0xFF);
        *outputLength = grow ? capacity + 16 : length;
        return 0;
    }
};

struct RecordingHost : CSNWD::KWDPCryptoHost {
    std::vector<std::string> delivered;  // the decrypted bytes, flipped back to read them
    std::vector<bool> first;
    std::vector<std::string> sent;
    std::vector<zk_int32> closed;
    int refuseSends = 0;

    void DeliverDecrypted(const ws::sockaddr_in&, zk_int32, zk_uint8* data, zk_uint32 length, bool flag) override {
        delivered.emplace_back(reinterpret_cast<const char*>(data), length);
        first.push_back(flag);
    }
    bool SendEncrypted(const ws::sockaddr_in&, const zk_uint8* data, zk_uint32 length) override {
        if (refuseSends > 0) {
            --refuseSends;
            return false;
        }
        sent.emplace_back(reinterpret_cast<const char*>(data), length);
        return true;
    }
    void ClosePeerChannel(const ws::sockaddr_in&, zk_int32 channel) override { closed.push_back(channel); }
};

std::string Flip(std::string text) {
    for (char& c : text) c = static_cast<char>(c ^ 0xFF);
    return text;
}

// Datagrams named by their first byte, 8 bytes long; byte 5 is the type byte (as enciphered).
std::vector<zk_uint8> Datagram(zk_uint8 tag, zk_uint8 plainType = 4) {
    std::vector<zk_uint8> bytes(8, 0);
    bytes[0] = tag;
    bytes[5] = static_cast<zk_uint8>(plainType ^ 0xFF);
    return bytes;
}

TEST(KWDPCryptoHook, ASecondListenerIsIgnoredAndRemovalForgetsEverything) {
    KWDPCryptoHook hook;
    FaultyCipher first;
    FaultyCipher second;
    ASSERT_TRUE(hook.SetCryptoListener(&first, 0, 256, 256, 16));
    EXPECT_TRUE(hook.SetCryptoListener(&second, 1, 64, 64, 4));
    EXPECT_EQ(hook.GetListener(), &first);
    EXPECT_EQ(hook.GetMode(), 0u);
    EXPECT_EQ(hook.GetOverhead(), 16u);
    first.pendingFor[1] = 5;
    const std::vector<zk_uint8> d = Datagram(1);
    ASSERT_TRUE(hook.QueueReceived(Peer(9), 0, d.data(), 8, false));
    ASSERT_TRUE(hook.QueueSend(Peer(9), 0, d.data(), 8, false));
    hook.RemoveCryptoListener();
    EXPECT_FALSE(hook.IsSet());
    EXPECT_EQ(hook.GetOverhead(), 0u);
    EXPECT_EQ(hook.GetReceiveQueueLength(), 0u);
    EXPECT_EQ(hook.GetSendQueueLength(), 0u);
    EXPECT_FALSE(hook.QueueReceived(Peer(9), 0, d.data(), 8, false));
    // Now another listener can be set.
    EXPECT_TRUE(hook.SetCryptoListener(&second, 1, 64, 64, 4));
    EXPECT_EQ(hook.GetListener(), &second);
    EXPECT_FALSE(KWDPCryptoHook().SetCryptoListener(nullptr, 0, 64, 64, 0));
    EXPECT_FALSE(KWDPCryptoHook().SetCryptoListener(&first, 3, 64, 64, 0));
}

TEST(KWDPCryptoHook, APendingDatagramDoesNotDelayLaterOnesButHoldsTheirSpace) {
    for (zk_uint32 mode : {0u, 1u}) {
        SCOPED_TRACE(mode);
        KWDPCryptoHook hook;
        FaultyCipher cipher;
        RecordingHost host;
        // Room for three entries exactly.
        const zk_uint32 size = 3 * (KWDPCryptoHook::kEntryHeaderSize + 8) - 1;
        ASSERT_TRUE(hook.SetCryptoListener(&cipher, mode, size, size, 0));
        cipher.pendingFor[1] = 2;  // pending at queueing and at the first service
        for (zk_uint8 tag : {1, 2, 3}) {
            const std::vector<zk_uint8> d = Datagram(tag);
            ASSERT_TRUE(hook.QueueReceived(Peer(9), 0, d.data(), 8, false));
        }
        const std::vector<zk_uint8> fourth = Datagram(4);
        EXPECT_FALSE(hook.QueueReceived(Peer(9), 0, fourth.data(), 8, false));  // full
        hook.ServiceReceiveQueue(host);
        ASSERT_EQ(host.delivered.size(), 2u);
        EXPECT_EQ(static_cast<zk_uint8>(Flip(host.delivered[0])[0]), 2);
        EXPECT_EQ(static_cast<zk_uint8>(Flip(host.delivered[1])[0]), 3);
        // The finished entries wait behind the pending one.
        EXPECT_EQ(hook.GetReceiveQueueLength(), 3u);
        EXPECT_FALSE(hook.QueueReceived(Peer(9), 0, fourth.data(), 8, false));
        hook.ServiceReceiveQueue(host);
        ASSERT_EQ(host.delivered.size(), 3u);
        EXPECT_EQ(static_cast<zk_uint8>(Flip(host.delivered[2])[0]), 1);
        EXPECT_EQ(hook.GetReceiveQueueLength(), 0u);
        EXPECT_TRUE(hook.QueueReceived(Peer(9), 0, fourth.data(), 8, false));
    }
}

TEST(KWDPCryptoHook, AFirstDatagramMustDecryptToAConnectionRequest) {
    KWDPCryptoHook hook;
    FaultyCipher cipher;
    RecordingHost host;
    ASSERT_TRUE(hook.SetCryptoListener(&cipher, 0, 1024, 1024, 0));
    const std::vector<zk_uint8> data = Datagram(1, 4);
    const std::vector<zk_uint8> syn = Datagram(2, 2);
    const std::vector<zk_uint8> synAck = Datagram(3, 50);
    ASSERT_TRUE(hook.QueueReceived(Peer(9), -1, data.data(), 8, true));
    EXPECT_FALSE(hook.HasReceivedFrom(Peer(7)));
    cipher.pendingFor[2] = 1;
    ASSERT_TRUE(hook.QueueReceived(Peer(7), -1, syn.data(), 8, true));
    EXPECT_TRUE(hook.HasReceivedFrom(Peer(7)));
    ASSERT_TRUE(hook.QueueReceived(Peer(8), -1, synAck.data(), 8, true));
    ASSERT_TRUE(hook.QueueReceived(Peer(9), 0, data.data(), 8, false));  // not first: any type
    hook.ServiceReceiveQueue(host);
    ASSERT_EQ(host.delivered.size(), 3u);
    EXPECT_EQ(static_cast<zk_uint8>(Flip(host.delivered[0])[0]), 2);
    EXPECT_TRUE(host.first[0]);
    EXPECT_EQ(static_cast<zk_uint8>(Flip(host.delivered[1])[0]), 3);
    EXPECT_EQ(static_cast<zk_uint8>(Flip(host.delivered[2])[0]), 1);
    EXPECT_FALSE(host.first[2]);
    EXPECT_FALSE(hook.HasReceivedFrom(Peer(7)));
}

TEST(KWDPCryptoHook, FailingAndGrowingCiphersDropOrClose) {
    KWDPCryptoHook hook;
    FaultyCipher cipher;
    RecordingHost host;
    ASSERT_TRUE(hook.SetCryptoListener(&cipher, 1, 1024, 1024, 4));
    cipher.answer[1] = 3;
    cipher.answer[2] = 2;
    cipher.answer[3] = 77;  // not a status: dropped
    for (zk_uint8 tag : {1, 2, 3}) {
        const std::vector<zk_uint8> d = Datagram(tag);
        ASSERT_TRUE(hook.QueueReceived(Peer(9), tag, d.data(), 8, false));
        ASSERT_TRUE(hook.QueueSend(Peer(9), tag, d.data(), 8, false));
    }
    hook.ServiceReceiveQueue(host);
    hook.ServiceSendQueue(host);
    EXPECT_TRUE(host.delivered.empty());
    EXPECT_TRUE(host.sent.empty());
    EXPECT_EQ(host.closed, (std::vector<zk_int32>{1, 1}));
    EXPECT_EQ(hook.GetReceiveQueueLength() + hook.GetSendQueueLength(), 0u);
    // Output claimed past the room given is never read or sent.
    cipher.grow = true;
    const std::vector<zk_uint8> d = Datagram(4);
    ASSERT_TRUE(hook.QueueReceived(Peer(9), 0, d.data(), 8, false));
    ASSERT_TRUE(hook.QueueSend(Peer(9), 0, d.data(), 8, false));
    hook.ServiceReceiveQueue(host);
    hook.ServiceSendQueue(host);
    EXPECT_TRUE(host.delivered.empty());
    EXPECT_TRUE(host.sent.empty());
}

TEST(KWDPCryptoHook, SendsSkipPendingDatagramsAndRetryOnesThatDidNotLeave) {
    for (zk_uint32 mode : {0u, 1u}) {
        SCOPED_TRACE(mode);
        KWDPCryptoHook hook;
        FaultyCipher cipher;
        RecordingHost host;
        ASSERT_TRUE(hook.SetCryptoListener(&cipher, mode, 1024, 1024, 8));
        cipher.pendingFor[1] = 1;
        for (zk_uint8 tag : {1, 2, 3}) {
            const std::vector<zk_uint8> d = Datagram(tag);
            ASSERT_TRUE(hook.QueueSend(Peer(9), 0, d.data(), 8, tag == 1));
        }
        host.refuseSends = 1;  // 2 would block: the walk stops there
        hook.ServiceSendQueue(host);
        EXPECT_TRUE(host.sent.empty());
        hook.ServiceSendQueue(host);
        ASSERT_EQ(host.sent.size(), 3u);
        EXPECT_EQ(static_cast<zk_uint8>(Flip(host.sent[0])[0]), 1);
        EXPECT_EQ(static_cast<zk_uint8>(Flip(host.sent[1])[0]), 2);
        EXPECT_EQ(static_cast<zk_uint8>(Flip(host.sent[2])[0]), 3);
        EXPECT_EQ(hook.GetSendQueueLength(), 0u);
        // In place, the cipher is told of the room for its overhead after the datagram.
        EXPECT_EQ(cipher.bufferSizes[0], mode == 0 ? 16u : 8u);
    }
}

TEST(KWDPCryptoHook, ModeTwoCiphersIntoTheSocketsDatagramBuffer) {
    KWDPCryptoHook hook;
    FaultyCipher cipher;
    RecordingHost host;
    ASSERT_TRUE(hook.SetCryptoListener(&cipher, 2, 1024, 1024, 4));
    const std::vector<zk_uint8> d = Datagram(5);
    EXPECT_FALSE(hook.QueueReceived(Peer(9), 0, d.data(), 8, false));  // no buffer given yet
    zk_uint8 buffer[32] = {};
    hook.SetDatagramBuffer(buffer, sizeof(buffer));
    ASSERT_TRUE(hook.QueueReceived(Peer(9), 0, d.data(), 8, false));
    EXPECT_EQ(buffer[0], static_cast<zk_uint8>(5 ^ 0xFF));
    hook.ServiceReceiveQueue(host);
    ASSERT_EQ(host.delivered.size(), 1u);
    EXPECT_EQ(static_cast<zk_uint8>(Flip(host.delivered[0])[0]), 5);
    ASSERT_TRUE(hook.QueueSend(Peer(9), 0, d.data(), 8, false));
    hook.ServiceSendQueue(host);
    ASSERT_EQ(host.sent.size(), 1u);
    EXPECT_EQ(reinterpret_cast<const zk_uint8*>(host.sent[0].data())[0], static_cast<zk_uint8>(5 ^ 0xFF));
}

TEST(KWDPCryptoHook, ModeTwoCiphersADatagramThatDidNotLeaveAgainAfterTheBufferWasReused) {
    KWDPCryptoHook hook;
    FaultyCipher cipher;
    RecordingHost host;
    ASSERT_TRUE(hook.SetCryptoListener(&cipher, 2, 1024, 1024, 4));
    zk_uint8 buffer[32] = {};
    hook.SetDatagramBuffer(buffer, sizeof(buffer));
    const std::vector<zk_uint8> d = Datagram(5);
    ASSERT_TRUE(hook.QueueSend(Peer(9), 0, d.data(), 8, false));
    host.refuseSends = 1;
    hook.ServiceSendQueue(host);
    EXPECT_TRUE(host.sent.empty());
    // A receive deciphers into the same buffer before the send is tried again.
    for (zk_uint8& byte : buffer) byte = 0xAA;
    hook.ServiceSendQueue(host);
    ASSERT_EQ(host.sent.size(), 1u);
    EXPECT_EQ(Flip(host.sent[0]), std::string(d.begin(), d.end()));
}

// The socket reallocates its datagram buffer when its datagram size changes: the old one is gone.
TEST(KWDPCryptoHook, ModeTwoFollowsAReplacedDatagramBuffer) {
    KWDPCryptoHook hook;
    FaultyCipher cipher;
    RecordingHost host;
    ASSERT_TRUE(hook.SetCryptoListener(&cipher, 2, 1024, 1024, 4));
    std::vector<zk_uint8> before(32, 0);
    std::vector<zk_uint8> after(32, 0);
    hook.SetDatagramBuffer(before.data(), 32);
    cipher.pendingFor[5] = 1;
    const std::vector<zk_uint8> pending = Datagram(5);
    const std::vector<zk_uint8> done = Datagram(6);
    ASSERT_TRUE(hook.QueueReceived(Peer(9), 0, pending.data(), 8, false));
    ASSERT_TRUE(hook.QueueReceived(Peer(9), 0, done.data(), 8, false));
    ASSERT_EQ(before[0], static_cast<zk_uint8>(6 ^ 0xFF));
    hook.SetDatagramBuffer(after.data(), 32);
    hook.ServiceReceiveQueue(host);
    // The pending one is deciphered into the new buffer; the one whose result was in the old
    // buffer is dropped rather than read from it.
    ASSERT_EQ(host.delivered.size(), 1u);
    EXPECT_EQ(static_cast<zk_uint8>(Flip(host.delivered[0])[0]), 5);
    EXPECT_EQ(after[0], static_cast<zk_uint8>(5 ^ 0xFF));
    EXPECT_EQ(before[0], static_cast<zk_uint8>(6 ^ 0xFF));
    EXPECT_EQ(hook.GetReceiveQueueLength(), 0u);

    // Without a buffer a pending datagram is dropped, never ciphered into nothing.
    cipher.pendingFor[7] = 1;
    const std::vector<zk_uint8> late = Datagram(7);
    ASSERT_TRUE(hook.QueueSend(Peer(9), 0, late.data(), 8, false));
    hook.ServiceSendQueue(host);
    hook.SetDatagramBuffer(nullptr, 0);
    hook.ServiceSendQueue(host);
    EXPECT_TRUE(host.sent.empty());
    EXPECT_EQ(hook.GetSendQueueLength(), 0u);
}

TEST(KWDPCryptoHook, RingWrapsAndRefusesWhatDoesNotFit) {
    CSNWD::KWDPCryptoRing ring;
    ASSERT_TRUE(ring.Allocate(29));  // 30 bytes
    zk_uint8* a = ring.Take(10);
    zk_uint8* b = ring.Take(10);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(ring.Take(11), nullptr);
    ring.GiveBackFront();              // a is free: 10 at the start, 10 at the end
    EXPECT_EQ(ring.Take(11), nullptr);  // no slice straddles the end
    zk_uint8* c = ring.Take(10);
    EXPECT_EQ(c, b + 10);
    zk_uint8* d = ring.Take(10);
    EXPECT_EQ(d, a);  // wrapped
    EXPECT_EQ(ring.Take(1), nullptr);
    ring.GiveBackNewest();
    EXPECT_EQ(ring.Take(10), a);
    EXPECT_EQ(ring.Take(0), nullptr);
}

}  // namespace KWDPCryptoHookTest
