#include "Belko/common/src/Communication/TransportMessage.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "ClassLibrary/Logging/ZKCategoryRepository.h"
#include "Fixtures/LoggingCapture.h"

namespace TransportMessageTest {

using namespace Belko::Communication;
typedef std::vector<zk_uint8> Bytes;

struct Fixture {
    Fixture() {
        ZKLG::ZKCategory* root = session.Repository()->GetRootCategory();
        root->RemoveAllAppenders();
        appender = new (ZKLG::GetLogManager()->GetAllocator()) ZKTest::CaptureAppender(&log, u"capture");
        session.Repository()->AddAppender(appender);
        root->AddAppender(appender);
    }
    // The error lines since the last call.
    std::vector<std::u16string> Errors() {
        std::vector<std::u16string> messages;
        for (const auto& e : log.Take())
            if (e.level >= ZKLG::ZKLogLevel::ERROR) messages.push_back(e.message);
        return messages;
    }
    ZKTest::LoggingSession session;
    ZKTest::CaptureLog log;
    ZKTest::CaptureAppender* appender = nullptr;
};

// A packet as the wire has it, built here from the header layout alone.
Bytes Packet(zk_uint16 id, zk_uint8 flag, zk_uint32 total, zk_uint16 index, const Bytes& body, bool withSize = false,
             zk_uint32 uncompressed = 0, zk_uint8 reserved = 0) {
    Bytes p = {zk_uint8(id >> 8), zk_uint8(id), flag, reserved, zk_uint8(total >> 24), zk_uint8(total >> 16),
               zk_uint8(total >> 8), zk_uint8(total), zk_uint8(index >> 8), zk_uint8(index),
               zk_uint8(body.size() >> 8), zk_uint8(body.size())};
    if (withSize) {
        for (int shift = 24; shift >= 0; shift -= 8) p.push_back(zk_uint8(uncompressed >> shift));
    }
    p.insert(p.end(), body.begin(), body.end());
    return p;
}

zk_uint32 U32(const zk_uint8* p) {
    return zk_uint32(p[0]) << 24 | zk_uint32(p[1]) << 16 | zk_uint32(p[2]) << 8 | p[3];
}
zk_uint16 U16(const zk_uint8* p) {
    return zk_uint16(p[0] << 8 | p[1]);
}

Bytes Noise(size_t n, zk_uint32 seed) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) {
        seed = seed * 1103515245u + 12345u;
        b[i] = static_cast<zk_uint8>(seed >> 23);
    }
    return b;
}

// The reference deflate the wire format names: level 9, window bits 13, memory level 8.
Bytes Deflate(const Bytes& plain) {
    z_stream z = {};
    EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, 13, 8, Z_DEFAULT_STRATEGY), Z_OK);
    Bytes out(deflateBound(&z, plain.size()) + 64);
    z.next_in = const_cast<Bytef*>(plain.data());
    z.avail_in = static_cast<uInt>(plain.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

Bytes Inflate(const Bytes& stream) {
    z_stream z = {};
    EXPECT_EQ(inflateInit2(&z, 13), Z_OK);
    Bytes out(1 << 16);
    z.next_in = const_cast<Bytef*>(stream.data());
    z.avail_in = static_cast<uInt>(stream.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(inflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    inflateEnd(&z);
    return out;
}

Bytes Contents(const TransportMessage* m) {
    const zk_uint8* p = m->buffer.GetReadPointer();
    return p == nullptr ? Bytes() : Bytes(p, p + m->buffer.GetUnreadSize());
}

// Every packet of a sealed message, 1024 bytes of room each.
std::vector<Bytes> SendAll(TransportMessage* m) {
    std::vector<Bytes> packets;
    while (!IsSendFinished(m)) {
        Bytes out(kMaxPacketSize);
        zk_uint32 length = kMaxPacketSize;
        EXPECT_TRUE(BuildPacket(m, out.data(), length));
        out.resize(length);
        EXPECT_TRUE(AdvancePacket(m, length));
        packets.push_back(out);
        if (packets.size() > 10000) break;
    }
    return packets;
}

TEST(TransportMessage, TransferIdsSkipZero) {
    SetTransferIdCounter(0);
    EXPECT_EQ(NextTransferId(), 1);
    SetTransferIdCounter(65534);
    EXPECT_EQ(NextTransferId(), 65535);
    EXPECT_EQ(NextTransferId(), 1);
}

TEST(TransportMessage, PlainMessagesGoIn1012ByteBodies) {
    Fixture f;
    for (const size_t n : {size_t(1012), size_t(1013), size_t(3000)}) {
        const Bytes payload = Noise(n, 1);
        TransportMessage* m = CreateSendMessage(static_cast<zk_uint32>(n + 12), false);
        ASSERT_NE(m, nullptr);
        ASSERT_TRUE(AppendData(m, payload.data(), static_cast<zk_uint32>(n)));
        ASSERT_TRUE(FinishCompression(m));
        const std::vector<Bytes> packets = SendAll(m);
        ASSERT_EQ(packets.size(), (n + 1011) / 1012) << n;
        Bytes joined;
        for (size_t i = 0; i < packets.size(); ++i) {
            const Bytes& p = packets[i];
            EXPECT_EQ(U16(p.data()), m->transferId);
            EXPECT_EQ(p[2], 0);
            EXPECT_EQ(U32(p.data() + 4), n);
            EXPECT_EQ(U16(p.data() + 8), i);
            EXPECT_EQ(U16(p.data() + 10), p.size() - 12);
            EXPECT_EQ(p.size(), i + 1 < packets.size() ? 1024u : 12 + n - 1012 * i);
            joined.insert(joined.end(), p.begin() + 12, p.end());
        }
        EXPECT_EQ(joined, payload);

        // And back through a receiver.
        bool compressed = true;
        EXPECT_EQ(PeekPacketHeader(packets[0].data(), zk_uint32(packets[0].size()), compressed), packets.size() == 1);
        EXPECT_FALSE(compressed);
        TransportMessage* r = CreateReceiveMessage(packets[0].data(), zk_uint32(packets[0].size()));
        ASSERT_NE(r, nullptr);
        for (size_t i = 1; i < packets.size(); ++i) ASSERT_TRUE(AppendPacket(r, packets[i].data(), zk_uint32(packets[i].size())));
        EXPECT_TRUE(IsComplete(r));
        EXPECT_EQ(Contents(r), payload);
        DestroyMessage(r);
        DestroyMessage(m);
    }
    EXPECT_TRUE(f.Errors().empty());
}

TEST(TransportMessage, CompressedMessageHasA16ByteFirstHeaderAndInflatesOnReceipt) {
    Fixture f;
    const Bytes payload = Noise(3000, 7);
    TransportMessage* m = CreateSendMessage(3012, true);
    ASSERT_TRUE(AppendData(m, payload.data(), 1000));
    ASSERT_TRUE(AppendData(m, payload.data() + 1000, 2000));
    // Not sealed yet: no packet.
    Bytes out(1024);
    zk_uint32 length = 1024;
    EXPECT_FALSE(BuildPacket(m, out.data(), length));
    EXPECT_EQ(f.Errors(), std::vector<std::u16string>{u"圧縮メッセージのデータ末尾設定がコールされていません"});
    ASSERT_TRUE(FinishCompression(m));
    const zk_uint32 wire = m->totalSize;
    ASSERT_GT(wire, 2024u);  // incompressible: three packets
    length = 16;
    EXPECT_FALSE(BuildPacket(m, out.data(), length));
    EXPECT_EQ(f.Errors(), std::vector<std::u16string>{u"パケットデータ書き込み用バッファが小さすぎます"});

    const std::vector<Bytes> packets = SendAll(m);
    ASSERT_EQ(packets.size(), 3u);
    EXPECT_EQ(packets[0].size(), 1024u);
    EXPECT_EQ(U16(packets[0].data() + 10), 1008);
    EXPECT_EQ(U32(packets[0].data() + 12), 3000u);
    EXPECT_EQ(U16(packets[1].data() + 10), 1012);
    EXPECT_EQ(packets[2].size(), 12 + wire - 1008 - 1012);
    Bytes stream(packets[0].begin() + 16, packets[0].end());
    for (size_t i = 1; i < 3; ++i) {
        EXPECT_EQ(packets[i][2], 1);
        EXPECT_EQ(U32(packets[i].data() + 4), wire);
        stream.insert(stream.end(), packets[i].begin() + 12, packets[i].end());
    }
    EXPECT_EQ(Inflate(stream), payload);

    TransportMessage* r = CreateReceiveMessage(packets[0].data(), 1024);
    ASSERT_NE(r, nullptr);
    for (size_t i = 1; i < 3; ++i) ASSERT_TRUE(AppendPacket(r, packets[i].data(), zk_uint32(packets[i].size())));
    EXPECT_TRUE(IsComplete(r));
    EXPECT_EQ(Contents(r), payload);
    EXPECT_EQ(r->decompressor, nullptr);
    DestroyMessage(r);
    DestroyMessage(m);
    EXPECT_TRUE(f.Errors().empty());
}

// The receive buffer holds exactly the announced inflated size: when the last packet carries only
// the stream's end, the data already fills it and those bytes must still be taken.
TEST(TransportMessage, LastPacketWithOnlyTheStreamsEndCompletesTheMessage) {
    Fixture f;
    for (const Bytes& payload : {Bytes(10000, 'z'), Noise(900, 3)}) {
        const Bytes stream = Deflate(payload);
        const zk_uint32 wire = zk_uint32(stream.size());
        for (size_t tail = 1; tail <= 10; ++tail) {
            SCOPED_TRACE(testing::Message() << "size " << payload.size() << " tail " << tail);
            const Bytes head(stream.begin(), stream.end() - tail), end(stream.end() - tail, stream.end());
            ASSERT_LE(head.size(), 1008u);
            const Bytes first = Packet(9, 1, wire, 0, head, true, zk_uint32(payload.size()));
            const Bytes last = Packet(9, 1, wire, 1, end);
            TransportMessage* r = CreateReceiveMessage(first.data(), zk_uint32(first.size()));
            ASSERT_NE(r, nullptr);
            EXPECT_TRUE(AppendPacket(r, last.data(), zk_uint32(last.size())));
            EXPECT_TRUE(IsComplete(r));
            EXPECT_EQ(Contents(r), payload);
            DestroyMessage(r);
            EXPECT_TRUE(f.Errors().empty());
        }
    }
}

// Incompressible data grows on the wire: a sender may seal only what every receiver takes.
TEST(TransportMessage, CompressedWireTotalStaysWithinTheReceiversCap) {
    Fixture f;
    const Bytes noise = Noise(kMaxMessageSize, 11);
    {
        // The whole cap of noise: the stream cannot fit, in one append or at the seal.
        TransportMessage* m = CreateSendMessage(1024, true);
        const bool appended = AppendData(m, noise.data(), kMaxMessageSize);
        EXPECT_FALSE(appended && FinishCompression(m));
        EXPECT_EQ(f.Errors().back(),
                  appended ? u"圧縮処理の終了に失敗しました" : u"ストリームバッファへの圧縮書き込みに失敗しました");
        DestroyMessage(m);
    }
    {
        // Appended in pieces, the append that carries the stream past the cap fails.
        TransportMessage* m = CreateSendMessage(1024, true);
        bool failed = false;
        for (zk_uint32 at = 0; at < kMaxMessageSize && !failed; at += 65536) {
            failed = !AppendData(m, noise.data() + at, 65536);
            if (!failed) EXPECT_LE(m->totalSize, kMaxMessageSize);
        }
        if (!failed) failed = !FinishCompression(m);
        EXPECT_TRUE(failed);
        EXPECT_EQ(f.Errors().size(), 1u);
        DestroyMessage(m);
    }
    // Just under the cap on the wire: sealed, sent and taken whole by a receiver.
    const zk_uint32 size = kMaxMessageSize - 4096;
    TransportMessage* m = CreateSendMessage(1024, true);
    ASSERT_TRUE(AppendData(m, noise.data(), size));
    ASSERT_TRUE(FinishCompression(m));
    EXPECT_GT(m->totalSize, size);
    EXPECT_LE(m->totalSize, kMaxMessageSize);
    const std::vector<Bytes> packets = SendAll(m);
    TransportMessage* r = CreateReceiveMessage(packets[0].data(), zk_uint32(packets[0].size()));
    ASSERT_NE(r, nullptr);
    for (size_t i = 1; i < packets.size(); ++i)
        ASSERT_TRUE(AppendPacket(r, packets[i].data(), zk_uint32(packets[i].size())));
    EXPECT_TRUE(IsComplete(r));
    EXPECT_EQ(Contents(r), Bytes(noise.begin(), noise.begin() + size));
    DestroyMessage(r);
    DestroyMessage(m);
    EXPECT_TRUE(f.Errors().empty());
}

TEST(TransportMessage, SinglePacketCompressedMessageAndAnyReservedByte) {
    Fixture f;
    const Bytes payload(500, 'a');
    const Bytes stream = Deflate(payload);
    const Bytes p = Packet(9, 0x80, zk_uint32(stream.size()), 0, stream, true, 500, 0xA5);
    bool compressed = false;
    EXPECT_TRUE(PeekPacketHeader(p.data(), zk_uint32(p.size()), compressed));
    EXPECT_TRUE(compressed);
    TransportMessage* r = CreateReceiveMessage(p.data(), zk_uint32(p.size()));
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(IsComplete(r));
    EXPECT_EQ(Contents(r), payload);
    DestroyMessage(r);
    // Announcing another size than the stream inflates to is no message.
    for (const zk_uint32 announced : {499u, 501u, 0u}) {
        const Bytes q = Packet(9, 1, zk_uint32(stream.size()), 0, stream, true, announced);
        EXPECT_EQ(CreateReceiveMessage(q.data(), zk_uint32(q.size())), nullptr) << announced;
    }
    EXPECT_FALSE(f.Errors().empty());
}

TEST(TransportMessage, ReceiverRejectsWhatDoesNotContinueTheMessage) {
    Fixture f;
    const Bytes a = Noise(1012, 1), b = Noise(1012, 2);
    const Bytes first = Packet(5, 0, 3036, 0, a);
    struct Case {
        const char* what;
        Bytes packet;
        std::u16string error;
    };
    Bytes sixteen = Packet(5, 1, 3036, 1, b, true, 9000);
    const Case cases[] = {
        {"skipped index", Packet(5, 0, 3036, 2, b), u"パケットインデックスが不正です : MsgID=5, index=2, CurrentIndex=1"},
        {"other id", Packet(6, 0, 3036, 1, b), u"メッセージIDが不正です 正：5, 誤：6"},
        {"other total", Packet(5, 0, 3037, 1, b), u"ヘッダと実データのサイズが異なります : MsgID=5"},
        {"flag differs", Packet(5, 7, 3036, 1, b), u"先頭パケットと圧縮フラグが異なっています : 先頭=0, compress=1"},
        {"16-byte continuation", sixteen, u"ヘッダと実データのサイズが異なります : MsgID=5"},
        {"short", Bytes(first.begin(), first.begin() + 11), u"ヘッダと実データのサイズが異なります : MsgID=5"},
    };
    for (const Case& c : cases) {
        TransportMessage* r = CreateReceiveMessage(first.data(), zk_uint32(first.size()));
        ASSERT_NE(r, nullptr);
        f.Errors();
        EXPECT_FALSE(AppendPacket(r, c.packet.data(), zk_uint32(c.packet.size()))) << c.what;
        const std::vector<std::u16string> errors = f.Errors();
        ASSERT_FALSE(errors.empty()) << c.what;
        EXPECT_EQ(errors[0], c.error) << c.what;
        EXPECT_EQ(r->dataSize, 1012u) << c.what;
        DestroyMessage(r);
    }
    // The right packet, reserved byte set, goes on.
    TransportMessage* r = CreateReceiveMessage(first.data(), zk_uint32(first.size()));
    const Bytes next = Packet(5, 0, 3036, 1, b, false, 0, 0xFF);
    EXPECT_TRUE(AppendPacket(r, next.data(), zk_uint32(next.size())));
    EXPECT_FALSE(IsComplete(r));
    DestroyMessage(r);
}

TEST(TransportMessage, FirstPacketChecks) {
    Fixture f;
    const Bytes body = Noise(100, 3);
    struct Case {
        const char* what;
        Bytes packet;
    };
    Bytes lying = Packet(1, 0, 100, 0, body);
    lying[11] = 99;
    const Case cases[] = {
        {"body size lies", lying},
        {"index above 0", Packet(1, 0, 200, 1, body)},
        {"total below body", Packet(1, 0, 99, 0, body)},
        {"total beyond the cap", Packet(1, 0, kMaxMessageSize + 1, 0, body)},
        {"inflated size beyond the cap", Packet(1, 1, 100, 0, body, true, kMaxMessageSize + 1)},
        {"shorter than a header", Bytes(5, 0)},
        {"flag set, no room for the size", Bytes(lying.begin(), lying.begin() + 14)},
    };
    for (const Case& c : cases) {
        bool compressed;
        EXPECT_FALSE(PeekPacketHeader(c.packet.data(), zk_uint32(c.packet.size()), compressed)) << c.what;
        EXPECT_EQ(CreateReceiveMessage(c.packet.data(), zk_uint32(c.packet.size())), nullptr) << c.what;
        EXPECT_EQ(f.Errors().size(), 2u) << c.what;
    }
    // More body than the total promised.
    TransportMessage* r = CreateReceiveMessage(Packet(2, 0, 150, 0, body).data(), 112);
    ASSERT_NE(r, nullptr);
    const Bytes over = Packet(2, 0, 150, 1, body);
    EXPECT_FALSE(AppendPacket(r, over.data(), zk_uint32(over.size())));
    EXPECT_EQ(f.Errors()[0], u"受信データが予定サイズを超えています. totalSize=150 < receivedSize=200");
    DestroyMessage(r);
}

TEST(TransportMessage, AdvanceRefusesLengthsThatAreNoPacketAndDoesNotMove) {
    Fixture f;
    const Bytes payload = Noise(100, 4);
    TransportMessage* m = CreateSendMessage(0, false);
    ASSERT_TRUE(AppendData(m, payload.data(), 100));
    EXPECT_FALSE(AdvancePacket(m, 12));
    EXPECT_FALSE(AdvancePacket(m, 113));
    EXPECT_EQ(m->buffer.GetUnreadSize(), 100u);
    EXPECT_EQ(m->packetIndex, 0);
    EXPECT_EQ(f.Errors(), (std::vector<std::u16string>{u"カレット移動のためのパケットサイズが不正です",
                                                       u"カレット移動サイズと残データの関係が不正です"}));
    EXPECT_TRUE(AdvancePacket(m, 112));
    EXPECT_TRUE(IsSendFinished(m));
    zk_uint32 length = 1024;
    Bytes out(1024);
    EXPECT_FALSE(BuildPacket(m, out.data(), length));
    EXPECT_FALSE(AdvancePacket(m, 50));
    EXPECT_EQ(f.Errors(), (std::vector<std::u16string>{u"残りデータがありません", u"すでに残りのデータがありません"}));
    DestroyMessage(m);
}

}  // namespace TransportMessageTest
