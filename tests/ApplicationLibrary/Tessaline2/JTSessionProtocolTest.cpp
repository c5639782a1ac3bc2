/*
 * Checks the framing of session messages: the signature and version header, the one-byte id, the
 * tables that describe the ids, and the senders that put a whole message into a stream. Incoming
 * bytes go through Dispatchable, which reads the id once the header check has passed. Outgoing
 * messages are compared with those of ControlMessage, an independent builder. A refusal is also
 * recognised by its log line, whose text carries the offending size, signature or version.
 */
#include "ApplicationLibrary/Tessaline2/Source/JTSessionProtocol.h"

#include <gtest/gtest.h>

#include "ApplicationLibrary/Tessaline2/JTTestSupport.h"
#include "ApplicationLibrary/Tessaline2/Source/JTSessionProperty.h"
#include "ClassLibrary/IO/ZKMemoryInputStream.h"
#include "ClassLibrary/IO/ZKMemoryOutputStream.h"
#include "Fixtures/SessionMessageWriter.h"

namespace JTSessionProtocolTest {

using JTTestSupport::SessionLibraryTest;
using SessionMessageWriter::Bytes;
using SessionMessageWriter::ControlMessage;

class JTSessionProtocolTest : public SessionLibraryTest {
protected:
    // Runs the header check and the id read over the bytes; -1 when the check refused them.
    int Dispatchable(const Bytes& bytes) {
        // The order matters: the header check moves the stream past the six header bytes, so the
        // id read finds the seventh.
        ZKIO::ZKMemoryInputStream stream(bytes.data(), static_cast<zk_uint32>(bytes.size()));
        if (!ZKJTD::CheckCurrentProtocolHeader(stream)) return -1;
        return ZKJTD::ReadProtocolID(stream);
    }
};

TEST_F(JTSessionProtocolTest, HeaderAndIdAreSevenBigEndianBytes) {
    zk_uint8 buffer[16];
    ZKIO::ZKMemoryOutputStream stream(buffer, sizeof(buffer));
    ASSERT_TRUE(ZKJTD::WriteProtocolHeader(stream, 0x1234));
    ASSERT_TRUE(ZKJTD::WriteProtocolID(stream, ZKJTD::ProtocolID_NotifyErrorLeave));
    // Four signature bytes, the version with its high byte first, and the id 50 in a single byte.
    EXPECT_EQ(Bytes(buffer, buffer + stream.GetSize()), Bytes({'T', 'S', 'L', 'N', 0x12, 0x34, 50}));
    EXPECT_EQ(log.Count(u"シグネチャの書き込み：TSLN"), 1);

    // A stream too small for the header reports the short write.
    zk_uint8 small[5];
    ZKIO::ZKMemoryOutputStream tight(small, sizeof(small));
    EXPECT_FALSE(ZKJTD::WriteProtocolHeader(tight, 1));
    EXPECT_EQ(log.Count(u"書き込み失敗"), 1);
}

TEST_F(JTSessionProtocolTest, HeaderCheckRefusesShortForeignAndOtherVersions) {
    EXPECT_EQ(Dispatchable(ControlMessage(11)), 11);
    // Five bytes cannot hold the header, and the size is reported before the signature is judged.
    EXPECT_EQ(Dispatchable(Bytes({'T', 'S', 'L', 'N', 0})), -1);
    EXPECT_EQ(log.Count(u"データサイズが不足しています：Size=5"), 1);
    EXPECT_EQ(Dispatchable(Bytes({'T', 'S', 'L', 'X', 0, 100, 4})), -1);
    EXPECT_EQ(log.Count(u"シグネチャが一致しません：54:53:4c:58(TSLX)"), 1);
    // Signature and length are right here, so the version is the sole reason for the refusal.
    EXPECT_EQ(Dispatchable(ControlMessage(4, {}, 101)), -1);
    EXPECT_EQ(log.Count(u"バージョン番号が一致しません：101!=100"), 1);
    // Six bytes pass the check; the missing id reads as 0, which no message uses.
    EXPECT_EQ(Dispatchable(SessionMessageWriter::VersionHeader()), 0);
}

TEST_F(JTSessionProtocolTest, IdTable) {
    // Named and ignored ids must not overlap; both loops ask both tables for this reason. The ids
    // in the third loop belong to neither.
    for (zk_uint32 id : {4u, 10u, 11u, 12u, 24u, 29u, 30u, 31u, 34u, 35u, 36u, 42u, 46u, 49u, 50u}) {
        EXPECT_TRUE(ZKJTD::IsNamedProtocolID(id)) << id;
        EXPECT_FALSE(ZKJTD::IsIgnoredProtocolID(id)) << id;
    }
    for (zk_uint32 id : {6u, 7u, 26u, 27u, 28u, 32u, 33u, 43u, 44u, 47u, 48u}) {
        EXPECT_TRUE(ZKJTD::IsIgnoredProtocolID(id)) << id;
        EXPECT_FALSE(ZKJTD::IsNamedProtocolID(id)) << id;
    }
    for (zk_uint32 id : {0u, 5u, 51u, 255u})
        EXPECT_FALSE(ZKJTD::IsNamedProtocolID(id) || ZKJTD::IsIgnoredProtocolID(id));
    struct Room {
        zk_uint32 id;
        zk_uint32 room;
    };
    // The expected sizes are exact, and 0 is the answer for ids 11 and 42.
    for (const Room& r :
         {Room{4, 128}, Room{12, 128}, Room{36, 128}, Room{46, 128}, Room{49, 128}, Room{50, 128},
          Room{35, 256}, Room{24, 512}, Room{34, 512}, Room{10, 2016}, Room{11, 0}, Room{42, 0}})
        EXPECT_EQ(ZKJTD::GetProtocolRoomSize(r.id), r.room) << r.id;
    EXPECT_EQ(std::u16string(ZKJTD::GetProtocolName(34)), u"ProtocolID_SyncSessionMemberResponce");
    EXPECT_EQ(std::u16string(ZKJTD::GetProtocolName(35)), u"ProtocolID_SearchHostResponce");
    EXPECT_EQ(std::u16string(ZKJTD::GetProtocolName(36)), u"ProtocolID_P2PConnectCheckResponce");
}

TEST_F(JTSessionProtocolTest, SendersCopyAWholeMessageOrNothing) {
    zk_uint8 buffer[128];
    ZKIO::ZKMemoryOutputStream room(buffer, sizeof(buffer));
    ASSERT_TRUE(ZKJTD::SendSessionPropertyRequest(room));
    EXPECT_EQ(Bytes(buffer, buffer + room.GetSize()), ControlMessage(4));

    // Six bytes would hold the header but not the id. The size of 0 afterwards shows that the
    // sender compares the whole message with the room first and does not leave a lone header
    // behind.
    zk_uint8 small[6];
    ZKIO::ZKMemoryOutputStream tight(small, sizeof(small));
    EXPECT_FALSE(ZKJTD::SendProtocolOnly(tight, ZKJTD::ProtocolID_NotifyJoinComplete));
    EXPECT_EQ(tight.GetSize(), 0u);
    EXPECT_EQ(log.Count(u"書き込みバッファが不足しています：Stream=6, Data=7"), 1);

    ZKJT::JTSessionPropertyList list;
    list.push_back(ZKJT::JTSessionProperty(ZKJT::PropertyID_TotalSlotCount, static_cast<zk_int32>(4), 0));
    zk_uint8 props[512];
    ZKIO::ZKMemoryOutputStream propertyRoom(props, sizeof(props));
    ASSERT_TRUE(ZKJTD::SendSessionProperties(propertyRoom, list));
    EXPECT_EQ(Bytes(props, props + propertyRoom.GetSize()),
              ControlMessage(24, SessionMessageWriter::PropertyListBuilder().Int32(0x80000001u, 4).Build()));
    // The message is 7 bytes of header and id plus an 11-byte list (count, six-byte head,
    // four-byte value), 18 together, so 17 is one short.
    zk_uint8 cut[17];
    ZKIO::ZKMemoryOutputStream cutRoom(cut, sizeof(cut));
    EXPECT_FALSE(ZKJTD::SendSessionProperties(cutRoom, list));
    EXPECT_EQ(cutRoom.GetSize(), 0u);
    EXPECT_EQ(log.Count(u"書き込みバッファが不足しています：Stream=17, Data=18"), 1);
}

}  // namespace JTSessionProtocolTest
