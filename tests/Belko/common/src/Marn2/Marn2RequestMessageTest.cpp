#include "Belko/common/src/Marn2/Marn2RequestMessage.pb.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "Belko/common/src/Marn2/MatchingParameterCopy.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKForwardingAllocator.h"
#include "Fixtures/WireWriter.h"

namespace Marn2RequestMessageTest {

using namespace Marn2RequestMessage;
typedef std::vector<zk_uint8> Bytes;

ZKKR::ZKAllocator* Heap() {
    return GetSystemHeapAllocator();
}

Bytes Serialize(const google_custom_ns::protobuf::MessageLite& message) {
    Bytes out(static_cast<size_t>(message.ByteSize()));
    EXPECT_TRUE(message.SerializeToArray(out.data(), static_cast<int>(out.size())));
    return out;
}

bool Parse(google_custom_ns::protobuf::MessageLite& message, const Bytes& b) {
    return message.ParseFromArray(b.data(), static_cast<int>(b.size()));
}

std::string Text(const ZKTX::ZKString& s) {
    return std::string(s.data(), s.size());
}

// Remembers the largest alignment it was asked for.
class AlignmentHeap : public ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator> {
public:
    AlignmentHeap() : ZKForwardingAllocatorTo(GetSystemHeapAllocator()) {}
    void* AllocateAligned(zk_size_t size, zk_size_t alignment) override {
        if (alignment > largest) largest = alignment;
        return ZKForwardingAllocatorTo::AllocateAligned(size, alignment);
    }
    zk_size_t largest = 0;
};

TEST(PushRequestHeader, ReadsTheIdOfAnyPushBody) {
    PushRequestHeader header(Heap());
    ASSERT_TRUE(header.ParsePartialFromArray(Bytes{0x08, 0x9B, 0x07}.data(), 3));
    EXPECT_EQ(header.request_id(), 923u);

    // No field 1: a partial parse still succeeds and reads id 0; the checked parse refuses it.
    const Bytes foreign = WireWriter::Body().VarintField(2, 5).Bytes();
    PushRequestHeader missing(Heap());
    EXPECT_TRUE(missing.ParsePartialFromArray(foreign.data(), int(foreign.size())));
    EXPECT_FALSE(missing.has_request_id());
    EXPECT_EQ(missing.request_id(), 0u);
    EXPECT_FALSE(Parse(missing, foreign));

    // Foreign fields of every wire type on both sides of field 1.
    WireWriter::Body inner;
    inner.VarintField(1, 7).BytesField(2, "in group");
    const Bytes crowded = WireWriter::Body()
                              .VarintField(9, 0xFFFFFFFFFFull)
                              .Fixed64Field(10, 0x0102030405060708ull)
                              .BytesField(11, "skipped text")
                              .GroupField(12, inner)
                              .Fixed32Field(13, 0xDEADBEEF)
                              .VarintField(1, 925)
                              .GroupField(14, WireWriter::Body())
                              .BytesField(15, Bytes(300, 0xAB))
                              .Fixed32Field(16, 1)
                              .Bytes();
    PushRequestHeader many(Heap());
    ASSERT_TRUE(many.ParsePartialFromArray(crowded.data(), int(crowded.size())));
    EXPECT_EQ(many.request_id(), 925u);
}

TEST(RequestSendMessageToPlayers, WritesItsFieldsAndOmitsAnEmptyPlayerList) {
    RequestSendMessageToPlayers relay(Heap());
    relay.set_push_message("\x08\x9B\x07", 3);
    EXPECT_EQ(Serialize(relay), (Bytes{0x12, 0x03, 0x08, 0x9B, 0x07}));
    ASSERT_TRUE(relay.add_player_id(4));
    EXPECT_EQ(Serialize(relay), (Bytes{0x08, 0x04, 0x12, 0x03, 0x08, 0x9B, 0x07}));

    RequestSendMessageToPlayers back(Heap());
    ASSERT_TRUE(Parse(back, Serialize(relay)));
    ASSERT_EQ(back.player_id_size(), 1);
    EXPECT_EQ(back.player_id(0), 4u);
    EXPECT_EQ(std::string(back.push_message().data(), back.push_message().size()), "\x08\x9B\x07");
    // Nothing is required.
    EXPECT_TRUE(Parse(back, Bytes{}));
}

TEST(ServerManagementMessages, RequiredSubMessagesAndEightByteAlignment) {
    NotifyLogoutToPushServer logout(Heap());
    EXPECT_FALSE(Parse(logout, Bytes{}));
    // The sub-message present but lacking its 64-bit id fails too.
    EXPECT_FALSE(Parse(logout, WireWriter::Body().MessageField(1, WireWriter::Body().VarintField(1, 3)).Bytes()));
    const Bytes whole =
        WireWriter::Body().MessageField(1, WireWriter::Body().VarintField(1, 3).VarintField(2, 1ull << 40)).Bytes();
    ASSERT_TRUE(Parse(logout, whole));
    EXPECT_EQ(logout.logout_user().login_value_2(), 1ull << 40);

    EXPECT_EQ(alignof(PushLoginUserInfo), 8u);
    AlignmentHeap heap;
    {
        NotifyLoginToPushServer login(&heap);
        PushLoginUserInfo* user = login.add_login_users();
        ASSERT_NE(user, nullptr);
        EXPECT_EQ(reinterpret_cast<zk_uintptr>(user) % 8, 0u);
        EXPECT_GE(heap.largest, 8u);
    }

    // Fieldless messages are zero bytes and parse from nothing.
    RequestSendPlayerList list(Heap());
    RequestDisconnectAllUser all(Heap());
    for (google_custom_ns::protobuf::MessageLite* m :
         std::vector<google_custom_ns::protobuf::MessageLite*>{&list, &all}) {
        EXPECT_EQ(m->ByteSize(), 0);
        EXPECT_TRUE(m->ParseFromArray(nullptr, 0));
    }
    RequestSendMessageToPushClient toClient(Heap());
    EXPECT_FALSE(Parse(toClient, WireWriter::Body().VarintField(1, 1).VarintField(2, 2).Bytes()));
}

std::tuple<zk_uint32, zk_uint32, zk_uint32, zk_uint32, zk_uint32, zk_uint32, zk_uint32, zk_uint32, zk_uint32, int, int>
Fields(const Marn2Sv::MatchingParameter& r) {
    return std::make_tuple(r.regulationVersion, r.playerValue, r.level, r.cycleCount, r.accumulatedValue, r.extraValue,
                           r.affiliation, r.region, r.natType, int(r.gameFlag), int(r.natFlag));
}

Marn2Sv::MatchingParameter Record(zk_uint32 natType, zk_uint8 gameFlag, zk_uint8 natFlag) {
    Marn2Sv::MatchingParameter r{};
    r.regulationVersion = 11001;
    r.playerValue = 12;
    r.level = 999;
    r.cycleCount = 3;
    r.accumulatedValue = 400;
    r.extraValue = 6;
    r.affiliation = 9;
    r.region = 4;
    r.natType = natType;
    r.gameFlag = gameFlag;
    r.natFlag = natFlag;
    return r;
}

TEST(MatchingParameter, CopyWritesAllElevenFieldsAndReadsThemBack) {
    // NAT type 0 still writes fields 9 and 10, so the message is complete.
    MatchingParameter zero(Heap());
    Marn2Sv::CopyMatchingParameterToMessage(Record(0, 0, 0), &zero);
    EXPECT_TRUE(zero.IsInitialized());
    EXPECT_EQ(Serialize(zero), (Bytes{0x08, 0xF9, 0x55, 0x10, 0xE7, 0x07, 0x18, 0x03, 0x20, 0x90, 0x03, 0x30, 0x09,
                                      0x38, 0x04, 0x40, 0x00, 0x48, 0x00, 0x50, 0x00, 0x58, 0x06, 0x60, 0x0C}));
    Marn2Sv::MatchingParameter back{};
    Marn2Sv::CopyMatchingParameterFromMessage(zero, &back);
    EXPECT_EQ(Fields(back), Fields(Record(0, 0, 0)));

    // Any non-zero flag byte goes out as 1; field 5 is never written.
    MatchingParameter set(Heap());
    Marn2Sv::CopyMatchingParameterToMessage(Record(3, 0x80, 0x02), &set);
    const Bytes b = Serialize(set);
    EXPECT_EQ(b, (Bytes{0x08, 0xF9, 0x55, 0x10, 0xE7, 0x07, 0x18, 0x03, 0x20, 0x90, 0x03, 0x30, 0x09, 0x38, 0x04,
                        0x40, 0x01, 0x48, 0x03, 0x50, 0x01, 0x58, 0x06, 0x60, 0x0C}));
    MatchingParameter parsed(Heap());
    ASSERT_TRUE(Parse(parsed, b));
    Marn2Sv::CopyMatchingParameterFromMessage(parsed, &back);
    EXPECT_EQ(back.gameFlag, 1);
    EXPECT_EQ(back.natFlag, 1);
    EXPECT_EQ(back.natType, 3u);

    // A received field 5 is skipped like any undeclared field.
    Bytes withFive = b;
    withFive.insert(withFive.begin(), {0x28, 0x07});
    ASSERT_TRUE(Parse(parsed, withFive));
    EXPECT_EQ(Serialize(parsed), b);

    // An absent message reads as all zero.
    Marn2Sv::CopyMatchingParameterFromMessage(MatchingParameter::default_instance(), &back);
    EXPECT_EQ(back.level, 0u);
    EXPECT_EQ(back.gameFlag, 0);
}

TEST(MatchingParameter, LackingAnyFieldIsNotInitialised) {
    MatchingParameter m(Heap());
    Marn2Sv::CopyMatchingParameterToMessage(Record(1, 1, 1), &m);
    const Bytes whole = Serialize(m);
    // Drop the last field (12: 60 0C).
    const Bytes lacking(whole.begin(), whole.end() - 2);
    MatchingParameter back(Heap());
    EXPECT_TRUE(back.ParsePartialFromArray(lacking.data(), int(lacking.size())));
    EXPECT_FALSE(back.IsInitialized());
    EXPECT_FALSE(Parse(back, lacking));
    EXPECT_TRUE(Parse(back, whole));
}

TEST(Marn2RequestMessage, TypeNamesArePrefixedWithThePackage) {
    EXPECT_EQ(Text(PushRequestHeader::default_instance().GetTypeName()), "Marn2RequestMessage.PushRequestHeader");
    EXPECT_EQ(Text(MatchingParameter::default_instance().GetTypeName()), "Marn2RequestMessage.MatchingParameter");
}

}  // namespace Marn2RequestMessageTest
