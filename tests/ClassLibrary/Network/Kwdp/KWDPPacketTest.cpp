/*
 * Pins the bytes and arithmetic of the seven-byte packet header and of the generator behind
 * initial sequence numbers. Expected values are written out by hand, so an error shared by the
 * writer and the parser cannot cancel itself out. Make and Header build most packets; the parse
 * tests feed those, or literal bytes, back through ParseHeader. The remaining tests cover the
 * connection payload, twelve-bit sequence numbers, window scaling, 64-bit results and seeding, and
 * share no state with one another.
 */
#include "ClassLibrary/Network/Kwdp/KWDPPacket.h"

#include <gtest/gtest.h>

#include <vector>

namespace KWDPPacketTest {

using namespace ZKNWD;
using Bytes = std::vector<zk_uint8>;

// WriteHeader fills a caller's buffer, so the vector must already have its full size before data()
// is passed.
Bytes Header(const KWDPPacketHeader& header) {
    Bytes out(KWDPPacket::kHeaderSize);
    KWDPPacket::WriteHeader(header, out.data());
    return out;
}

// Builds a header from plain values, so one table row can ask for combinations such as an
// acknowledgement number with the flag off.
KWDPPacketHeader Make(zk_uint8 type, zk_uint16 sequence, zk_uint16 acknowledge, bool hasAck,
                      zk_uint8 window) {
    KWDPPacketHeader h;
    h.type = type;
    h.sequence = sequence;
    h.acknowledge = acknowledge;
    h.hasAcknowledge = hasAck;
    h.window = window;
    return h;
}

TEST(KWDPPacketTest, HeaderBytesByTypeAndAcknowledgementFlag) {
    struct Case {
        KWDPPacketHeader header;
        Bytes expected;
    };
    // An acknowledged packet adds 48 to its type byte: last-data type 4 goes out as 52 and plain
    // more-data stays 8. In the 0xFFA and 0x123 row the sequence gives FA and the high nibble F,
    // the acknowledgement the low nibble 1 and 23.
    const Case cases[] = {
        // A pure acknowledgement: sequence 0, type 49, even when the flag was not asked for.
        {Make(kKWDPAck, 0, 0xABC, false, 0x80), {0xF5, 0x02, 0x00, 0x00, 0x00, 49, 0x80}},
        {Make(kKWDPAck, 0, 0xABC, true, 0x80), {0xF5, 0x02, 0x00, 0x0A, 0xBC, 49, 0x80}},
        // Sequence bits 11..8 in the high nibble, acknowledgement bits 11..8 in the low one.
        {Make(kKWDPDataLast, 0xFFA, 0x123, true, 7), {0xF5, 0x02, 0xFA, 0xF1, 0x23, 52, 7}},
        {Make(kKWDPDataMore, 0x801, 0, false, 0), {0xF5, 0x02, 0x01, 0x80, 0x00, 8, 0}},
        {Make(kKWDPSyn, 5, 9, true, 255), {0xF5, 0x02, 0x05, 0x00, 0x09, 50, 255}},
        {Make(kKWDPFin, 6, 9, true, 1), {0xF5, 0x02, 0x06, 0x00, 0x09, 54, 1}},
        // A loss report keeps type byte 3 while its acknowledgement is written.
        {Make(kKWDPLossReport, 0, 0x345, true, 2), {0xF5, 0x02, 0x00, 0x03, 0x45, 3, 2}},
        // Keep-alives and resets never carry an acknowledgement.
        {Make(kKWDPKeepAlive, 0, 0x345, true, 2), {0xF5, 0x02, 0x00, 0x03, 0x45, 5, 2}},
        {Make(kKWDPReset, 0, 0x345, true, 2), {0xF5, 0x02, 0x00, 0x03, 0x45, 7, 2}},
    };
    for (const Case& c : cases) {
        // The cast makes the trace print a number; a bare zk_uint8 could print as a character.
        SCOPED_TRACE(static_cast<int>(c.header.type));
        EXPECT_EQ(c.expected, Header(c.header));
    }
}

TEST(KWDPPacketTest, ParseReadsBackAndTreatsLossReportAcknowledgementAsValid) {
    // Both numbers use their top bits, so byte 3 holds 0xF8: F from 4095 and 8 from 0x800. The
    // parser has to split the nibbles again and return type 4, not 52.
    Bytes data = Header(Make(kKWDPDataLast, 4095, 0x800, true, 99));
    data.push_back(0x42);
    KWDPPacketHeader h;
    ASSERT_EQ(kKWDPParsed, KWDPPacket::ParseHeader(data.data(), static_cast<zk_uint32>(data.size()), &h));
    EXPECT_EQ(4095, h.sequence);
    EXPECT_EQ(0x800, h.acknowledge);
    EXPECT_EQ(kKWDPDataLast, h.type);
    EXPECT_TRUE(h.hasAcknowledge);
    EXPECT_EQ(99, h.window);

    // A loss report has two big-endian words after its header, 15 bytes in all. Its type byte
    // stays 3, so the parser cannot learn from an added 48 that 0x102 is a valid acknowledgement.
    Bytes loss = {0xF5, 0x02, 0x00, 0x01, 0x02, 3, 0, 0, 0, 0, 10, 0, 0, 0, 1};
    ASSERT_EQ(kKWDPParsed, KWDPPacket::ParseHeader(loss.data(), 15, &h));
    EXPECT_EQ(kKWDPLossReport, h.type);
    EXPECT_TRUE(h.hasAcknowledge);
    EXPECT_EQ(0x102, h.acknowledge);
    EXPECT_EQ(10u, KWDPPacket::ReadU32(loss.data() + 7));
    EXPECT_EQ(1u, KWDPPacket::ReadU32(loss.data() + 11));

    Bytes plain = Header(Make(kKWDPDataMore, 3, 0, false, 0));
    // The same header object still holds true from the loss report, so this also shows that
    // parsing clears the flag.
    ASSERT_EQ(kKWDPParsed, KWDPPacket::ParseHeader(plain.data(), 7, &h));
    EXPECT_FALSE(h.hasAcknowledge);
}

TEST(KWDPPacketTest, ParseRefusesShortOrForeignDatagramsWithoutReadingPastThem) {
    struct Case {
        Bytes data;
        KWDPParseResult expected;
    };
    // A whole connection request: 7 header bytes, the 4-byte tag and a 4-byte capacity, 15 in all.
    // The table cuts off one byte to show that the payload length is checked too, and the row with
    // type 50 shows it for the acknowledged form.
    const Bytes syn = {0xF5, 0x02, 0, 0, 0, 2, 0, 0x12, 0x10, 0x20, 0x20, 0, 0, 0x40, 0};
    const Case cases[] = {
        {{0xF5, 0x02, 0, 0, 0, 49}, kKWDPTooShort},
        {{0xF5, 0x03, 0, 0, 0, 49, 0}, kKWDPBadPrefix},
        {{0xF5, 0x02, 0, 0, 0, 0, 0}, kKWDPUnknownType},
        {{0xF5, 0x02, 0, 0, 0, 9, 0}, kKWDPUnknownType},
        {{0xF5, 0x02, 0, 0, 0, 48, 0}, kKWDPUnknownType},
        {{0xF5, 0x02, 0, 0, 0, 57, 0}, kKWDPUnknownType},
        {Bytes(syn.begin(), syn.end() - 1), kKWDPTooShort},
        {{0xF5, 0x02, 0, 0, 0, 50, 0, 0x12}, kKWDPTooShort},
        {{0xF5, 0x02, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0}, kKWDPTooShort},
        {syn, kKWDPParsed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.data));
        // An exact-size heap copy, so a read past the end is caught by the sanitizers.
        Bytes copy(c.data);
        KWDPPacketHeader h;
        EXPECT_EQ(c.expected, KWDPPacket::ParseHeader(copy.data(), static_cast<zk_uint32>(copy.size()), &h));
    }
    KWDPPacketHeader h;
    // With size 0 the length check has to come before any use of the pointer.
    EXPECT_EQ(kKWDPTooShort, KWDPPacket::ParseHeader(nullptr, 0, &h));
}

TEST(KWDPPacketTest, SynPayloadCarriesTagAndBigEndianCapacity) {
    zk_uint8 payload[8];
    KWDPPacket::WriteSynPayload(16384, payload);
    EXPECT_EQ((Bytes{0x12, 0x10, 0x20, 0x20, 0x00, 0x00, 0x40, 0x00}), Bytes(payload, payload + 8));
    EXPECT_TRUE(KWDPPacket::SynTagMatches(payload));
    const zk_uint8 wrong[4] = {0x12, 0x10, 0x10, 0x10};
    EXPECT_FALSE(KWDPPacket::SynTagMatches(wrong));
    EXPECT_EQ(16384u, KWDPPacket::ReadU32(payload + 4));
}

TEST(KWDPPacketTest, SequenceComparisonUsesTheInclusiveHalfRangeAndWraps) {
    // The distance is taken modulo 4096 and counts up to 2048. For 2 against 4090 it is 8, so 2 is
    // later; the other way round it is 4088, so 4090 is not.
    EXPECT_TRUE(KWDPPacket::SequenceAtOrAfter(5, 5));
    EXPECT_TRUE(KWDPPacket::SequenceAtOrAfter(2, 4090));  // across 0
    EXPECT_FALSE(KWDPPacket::SequenceAtOrAfter(4090, 2));
    EXPECT_TRUE(KWDPPacket::SequenceAtOrAfter(2048, 0));  // the bound itself counts
    EXPECT_FALSE(KWDPPacket::SequenceAtOrAfter(2049, 0));
    EXPECT_TRUE(KWDPPacket::SequenceAtOrAfter(0, 2048));  // and so both ways at exactly half
    EXPECT_EQ(0, KWDPPacket::SequenceAdd(4095, 1));
    EXPECT_EQ(4095, KWDPPacket::SequenceAdd(0, -1));
    EXPECT_EQ(44, KWDPPacket::SequenceAdd(4090, 50));
}

TEST(KWDPPacketTest, WindowByteScalesInSixtyFourBits) {
    EXPECT_EQ(255, KWDPPacket::WindowByte(16384, 16384));
    // Division rounds down: 8192 * 255 / 16384 is 127.5, stored as 127. Going back, 127 * 16384 /
    // 255 gives 8159, so a window that passes through the byte can shrink but does not grow here.
    EXPECT_EQ(127, KWDPPacket::WindowByte(8192, 16384));
    EXPECT_EQ(255, KWDPPacket::WindowByte(70000, 16384));  // never above full
    EXPECT_EQ(0, KWDPPacket::WindowByte(100, 0));
    EXPECT_EQ(16384u, KWDPPacket::WindowBytes(255, 16384));
    EXPECT_EQ(8159u, KWDPPacket::WindowBytes(127, 16384));
    // 255 * 0x80000000 overflows 32 bits.
    EXPECT_EQ(0x80000000u, KWDPPacket::WindowBytes(255, 0x80000000u));
    EXPECT_EQ(255, KWDPPacket::WindowByte(0xFFFFFFFFu, 0xFFFFFFFFu));
}

TEST(KWDPPacketTest, ResultsPutTheCodeInTheHighWord) {
    EXPECT_EQ(static_cast<zk_int64>(0x8000200800000000ull), KWDPPacket::MakeResult(kKWDPRetransmissionLimit));
    EXPECT_EQ(static_cast<zk_int64>(0x800000020000274Cull), KWDPPacket::MakeSocketErrorResult(10060));
    // A negative code is sign-extended over the high word, so 0x80000002 cannot be read back from
    // this result.
    EXPECT_EQ(static_cast<zk_int64>(0xFFFFFFFFFFFFFFFEull), KWDPPacket::MakeSocketErrorResult(-2));
}

TEST(KWDPPacketTest, GeneratorDrawsTheHighBitsBeforeEachStep) {
    KWDPSequenceGenerator generator;
    generator.Seed(0x123456789ABCDEF0ull);
    zk_uint64 state = 0x123456789ABCDEF0ull;
    for (int i = 0; i < 5; ++i) {
        // The draw is the top 16 bits of the state before it moves on, so the first one here is
        // 0x1234. The reference state relies on unsigned 64-bit wraparound.
        EXPECT_EQ(static_cast<zk_uint16>(state >> 48), generator.Draw());
        state = state * 25214903917ull + 11u;
    }
    KWDPSequenceGenerator isn;
    isn.Seed(state);
    EXPECT_EQ(static_cast<zk_uint16>((state >> 48) % 4096), isn.NextInitialSequence());
}

// A source that gives the bytes 04 03 02 01 05 03 02 01 over and over.
bool ScriptedBytes(zk_uint32 count, zk_uint8* output) {
    // The index restarts at 0 on each call, so a seed read in two calls of four bytes would repeat
    // 04 03 02 01 and miss the expected value.
    static const zk_uint8 kBytes[8] = {0x04, 0x03, 0x02, 0x01, 0x05, 0x03, 0x02, 0x01};
    for (zk_uint32 i = 0; i < count; ++i) output[i] = kBytes[i % 8];
    return true;
}

TEST(KWDPPacketTest, UnseededGeneratorSeedsFromItsRandomSource) {
    KWDPSequenceGenerator generator(&ScriptedBytes);
    EXPECT_FALSE(generator.IsSeeded());
    const zk_uint16 first = generator.Draw();
    EXPECT_TRUE(generator.IsSeeded());
    // Bytes 04 03 02 01 05 03 02 01, read big-endian.
    const zk_uint64 seed = 0x0403020105030201ull;
    EXPECT_EQ(static_cast<zk_uint16>(seed >> 48), first);
    EXPECT_EQ(static_cast<zk_uint16>((seed * 25214903917ull + 11u) >> 48), generator.Draw());
    // Without a source of its own, the operating system's.
    KWDPSequenceGenerator system;
    system.Draw();
    EXPECT_TRUE(system.IsSeeded());
}

}  // namespace KWDPPacketTest
