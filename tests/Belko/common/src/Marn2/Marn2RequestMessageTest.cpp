/*
 * Checks request, response and push messages against literal wire bytes: field order, required
 * fields, repeated fields in both forms and the text output. Most tests fill a message and compare
 * Serialize() with the expected bytes, or feed bytes to Parse(), which refuses a message lacking
 * required fields, where ParsePartialFromArray() accepts it. The matching values also pass through
 * a plain record and back, and the helpers Record() and Fields() build and compare that record.
 * AlignmentHeap watches how messages ask for memory, and TextForm restores the process-wide text
 * settings that its test changes.
 */
#include "Belko/common/src/Marn2/Marn2RequestMessage.pb.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "Belko/common/src/Marn2/Marn2MessageClasses.h"
#include "Belko/common/src/Marn2/MatchingParameterCopy.h"
#include "Belko/common/src/Protobuf/ToStringSettings.h"
#include "Belko/common/src/Marn2/Marn2MessageTestSupport.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKForwardingAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Fixtures/WireWriter.h"

namespace Marn2RequestMessageTest {

using namespace Marn2RequestMessage;
using namespace Marn2MessageTestSupport;

// Remembers the alignment each block was asked for (0: none named).
class AlignmentHeap : public ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator> {
public:
    AlignmentHeap() : ZKForwardingAllocatorTo(GetSystemHeapAllocator()) {}
    // A plain request is noted as 0 even if the system heap happens to return a well-aligned
    // block, so what is checked is the request and not a lucky address.
    void* Allocate(zk_size_t size) override { return Note(ZKForwardingAllocatorTo::Allocate(size), 0); }
    void* AllocateAligned(zk_size_t size, zk_size_t alignment) override {
        return Note(ZKForwardingAllocatorTo::AllocateAligned(size, alignment), alignment);
    }
    // An address that was never handed out also answers 0, so the checks for at least 8 fail for
    // it just as for a plain request. The lookup needs the exact start of the block.
    zk_size_t AlignmentOf(const void* block) const {
        const auto found = asked.find(block);
        return found == asked.end() ? 0 : found->second;
    }

private:
    void* Note(void* block, zk_size_t alignment) {
        // Assigning replaces an older note. Free is not overridden and leaves notes behind, so
        // when an address is handed out again the latest request has to win.
        if (block != nullptr) asked[block] = alignment;
        return block;
    }
    std::map<const void*, zk_size_t> asked;
};

TEST(PushRequestHeader, ReadsTheIdOfAnyPushBody) {
    PushRequestHeader header(Heap());
    // 08 is the key of field 1 as a varint, and 9B 07 decodes as 0x1B + 7 * 128 = 27 + 896 = 923.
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
    // The group has a field 1 of its own with the value 7. The reader has to skip the group as a
    // whole up to its end key; otherwise 7 could be taken for the request id.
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
    // The id is found in the middle: a 64-bit varint, both fixed sizes, text and a group come
    // before it, and an empty group and a 300-byte field with a two-byte length after it.
    ASSERT_TRUE(many.ParsePartialFromArray(crowded.data(), int(crowded.size())));
    EXPECT_EQ(many.request_id(), 925u);
}

TEST(RequestSendMessageToPlayers, WritesItsFieldsAndOmitsAnEmptyPlayerList) {
    RequestSendMessageToPlayers relay(Heap());
    // The length is passed because the content is binary. These three bytes are themselves a push
    // body with id 923, so the relay carries a complete message as opaque bytes.
    relay.set_push_message("\x08\x9B\x07", 3);
    // 12 is the key of field 2 and 03 its length. The empty player list leaves no trace on the
    // wire, not even a key.
    EXPECT_EQ(Serialize(relay), (Bytes{0x12, 0x03, 0x08, 0x9B, 0x07}));
    ASSERT_TRUE(relay.add_player_id(4));
    // The player was added after the message but is written first, since field 1 comes before
    // field 2 whatever the order of the calls.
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
    // The embedded user record is itself required, so an empty body, which suits the fieldless
    // messages below, fails here.
    EXPECT_FALSE(Parse(logout, Bytes{}));
    // The sub-message present but lacking its 64-bit id fails too.
    EXPECT_FALSE(Parse(logout, WireWriter::Body().MessageField(1, WireWriter::Body().VarintField(1, 3)).Bytes()));
    const Bytes whole =
        WireWriter::Body().MessageField(1, WireWriter::Body().VarintField(1, 3).VarintField(2, 1ull << 40)).Bytes();
    ASSERT_TRUE(Parse(logout, whole));
    // Bit 40 is beyond a 32-bit value, so a narrowed id would read back as 0.
    EXPECT_EQ(logout.logout_user().login_value_2(), 1ull << 40);

    // Every way a user record comes to be asks its heap for 8-byte alignment: a heap owes no
    // alignment to a plain request.
    EXPECT_EQ(alignof(PushLoginUserInfo), 8u);
    // Declared outside the inner block so that it outlives the messages that return their blocks
    // to it.
    AlignmentHeap heap;
    {
        NotifyLoginToPushServer login(&heap);
        // The first of three ways a user record is created: as a list entry here, as an embedded
        // record through mutable_logout_user(), and as a copy of the class through New(). Each
        // makes its own allocation, so each is checked.
        PushLoginUserInfo* user = login.add_login_users();
        ASSERT_NE(user, nullptr);
        EXPECT_GE(heap.AlignmentOf(user), 8u);
        NotifyLogoutToPushServer out(&heap);
        PushLoginUserInfo* single = out.mutable_logout_user();
        ASSERT_NE(single, nullptr);
        EXPECT_GE(heap.AlignmentOf(single), 8u);
        google_custom_ns::protobuf::MessageLite* made = user->New();
        ASSERT_NE(made, nullptr);
        EXPECT_GE(heap.AlignmentOf(made), 8u);
        // What New() returns belongs to the caller. It goes back to the heap it came from, which
        // is the heap of user.
        ZKKR::DeleteObject(made, &heap);
        // The strings of a message too.
        RequestSendMessageToPushClient withBytes(&heap);
        withBytes.set_push_message("x", 1);
        // After the setter, push_message() refers to a string object on this heap, so its address
        // can be looked up. The object's own alignment is compared here, not that of its
        // characters.
        EXPECT_GE(heap.AlignmentOf(&withBytes.push_message()), alignof(ZKTX::ZKString));
    }

    // Fieldless messages are zero bytes and parse from nothing.
    RequestSendPlayerList list(Heap());
    RequestDisconnectAllUser all(Heap());
    for (google_custom_ns::protobuf::MessageLite* m :
         std::vector<google_custom_ns::protobuf::MessageLite*>{&list, &all}) {
        EXPECT_EQ(m->ByteSize(), 0);
        // With size 0 the pointer is not read, so null is accepted. The parse succeeds because
        // nothing is required.
        EXPECT_TRUE(m->ParseFromArray(nullptr, 0));
    }
    RequestSendMessageToPushClient toClient(Heap());
    // Two varints in fields 1 and 2 do not complete this message, so a body that looks plausible
    // is still refused.
    EXPECT_FALSE(Parse(toClient, WireWriter::Body().VarintField(1, 1).VarintField(2, 2).Bytes()));
}

// Puts the eleven members into a tuple, which gives a member-by-member comparison that ignores any
// padding in the record. The two byte-sized flags become int so that a failure prints numbers and
// not characters.
std::tuple<zk_uint32, zk_uint32, zk_uint32, zk_uint32, zk_uint32, zk_uint32, zk_uint32, zk_uint32, zk_uint32, int, int>
Fields(const Marn2Sv::MatchingParameter& r) {
    return std::make_tuple(r.regulationVersion, r.playerValue, r.level, r.cycleCount, r.accumulatedValue, r.extraValue,
                           r.affiliation, r.region, r.natType, int(r.gameFlag), int(r.natFlag));
}

// The record is zeroed first and then filled. The fixed values all differ from one another, so a
// copy that swaps two members changes the result. Only the NAT type and the two flags vary between
// tests.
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
    // The wire order is not the member order: level is field 2, extraValue goes to field 11 and
    // playerValue to field 12. F9 55 is 0x79 + 0x55 * 128 = 11001, E7 07 is 999 and 90 03 is 400.
    // The zeros in fields 8 to 10 are written because they were set.
    EXPECT_EQ(Serialize(zero), (Bytes{0x08, 0xF9, 0x55, 0x10, 0xE7, 0x07, 0x18, 0x03, 0x20, 0x90, 0x03, 0x30, 0x09,
                                      0x38, 0x04, 0x40, 0x00, 0x48, 0x00, 0x50, 0x00, 0x58, 0x06, 0x60, 0x0C}));
    Marn2Sv::MatchingParameter back{};
    Marn2Sv::CopyMatchingParameterFromMessage(zero, &back);
    EXPECT_EQ(Fields(back), Fields(Record(0, 0, 0)));

    // Any non-zero flag byte goes out as 1; field 5 is never written.
    MatchingParameter set(Heap());
    Marn2Sv::CopyMatchingParameterToMessage(Record(3, 0x80, 0x02), &set);
    const Bytes b = Serialize(set);
    // Compared with the bytes above, only fields 8 to 10 change: 40 01 for the game flag 0x80, 48
    // 03 for the NAT type and 50 01 for the NAT flag 0x02.
    EXPECT_EQ(b, (Bytes{0x08, 0xF9, 0x55, 0x10, 0xE7, 0x07, 0x18, 0x03, 0x20, 0x90, 0x03, 0x30, 0x09, 0x38, 0x04,
                        0x40, 0x01, 0x48, 0x03, 0x50, 0x01, 0x58, 0x06, 0x60, 0x0C}));
    MatchingParameter parsed(Heap());
    ASSERT_TRUE(Parse(parsed, b));
    Marn2Sv::CopyMatchingParameterFromMessage(parsed, &back);
    // The original flag bytes do not come back: 0x80 and 0x02 both return as 1. Code that compares
    // a received flag with the sender's byte would fail, and only zero or non-zero is kept.
    EXPECT_EQ(back.gameFlag, 1);
    EXPECT_EQ(back.natFlag, 1);
    EXPECT_EQ(back.natType, 3u);

    // A received field 5 is skipped like any undeclared field.
    Bytes withFive = b;
    // 28 07 is field 5 as a varint with the value 7, placed in front of field 1. It is read past,
    // and writing the message again gives the old bytes, so the skipped field is not carried
    // along.
    withFive.insert(withFive.begin(), {0x28, 0x07});
    ASSERT_TRUE(Parse(parsed, withFive));
    EXPECT_EQ(Serialize(parsed), b);

    // An absent message reads as all zero.
    Marn2Sv::CopyMatchingParameterFromMessage(MatchingParameter::default_instance(), &back);
    // back still held the values of the previous copy, level 999 among them. Reading 0 now shows
    // that the copy overwrites members for absent fields too.
    EXPECT_EQ(back.level, 0u);
    EXPECT_EQ(back.gameFlag, 0);
}

TEST(MatchingParameter, LackingAnyFieldIsNotInitialised) {
    MatchingParameter m(Heap());
    Marn2Sv::CopyMatchingParameterToMessage(Record(1, 1, 1), &m);
    // Cutting exactly two bytes works because field 12 is written last and its value 12 fits in
    // one byte. A player value of 128 or more would take a longer varint, and the cut would then
    // leave a broken field instead of a missing one.
    const Bytes whole = Serialize(m);
    // Drop the last field (12: 60 0C).
    const Bytes lacking(whole.begin(), whole.end() - 2);
    MatchingParameter back(Heap());
    EXPECT_TRUE(back.ParsePartialFromArray(lacking.data(), int(lacking.size())));
    EXPECT_FALSE(back.IsInitialized());
    EXPECT_FALSE(Parse(back, lacking));
    // The same object has just refused the shorter body; a failed parse does not stop the next one
    // from succeeding.
    EXPECT_TRUE(Parse(back, whole));
}

TEST(Marn2RequestMessage, EveryClassIsNamedAfterThePackageAndAFreshOneHasNoBytes) {
    // Counts the classes as the list expands. The sum at the end comes to 183, so adding a class
    // to the list or removing one means changing that sum too.
    int classes = 0;
// Applied to each class name in turn. #name supplies the expected text, joined to the package
// prefix at compile time, and the braces give each expansion its own variable fresh.
#define MARN2_REQUEST_MESSAGE_TEST_NAME(name)                                                          \
    {                                                                                                  \
        ++classes;                                                                                     \
        EXPECT_EQ(Text(name::default_instance().GetTypeName()), "Marn2RequestMessage." #name);        \
        name fresh(Heap());                                                                            \
        EXPECT_EQ(fresh.ByteSize(), 0) << #name;                                                       \
    }
    MARN2_REQUEST_MESSAGE_CLASSES(MARN2_REQUEST_MESSAGE_TEST_NAME)
#undef MARN2_REQUEST_MESSAGE_TEST_NAME
    EXPECT_EQ(classes, 23 + 1 + 18 + 7 + 15 + 5 + 12 + 15 + 11 + 10 + 17 + 5 + 11 + 14 + 7 + 4 + 8);
}

TEST(Marn2RequestMessage, FieldlessResponsesAndEmptyListsAreZeroBytes) {
    // Two kinds share this test: responses without fields, and messages whose only content is a
    // list, where an empty list writes nothing. For the receiver both are a body of zero bytes.
    RequestCreateGhostDataResponse ghost(Heap());
    RequestUpdatePlayerCharacterResponse character(Heap());
    RequestUpdateSignResponse sign(Heap());
    RequestEvaluateBloodMessageResponse evaluate(Heap());
    RequestGetBloodstainListResponse bloodstains(Heap());
    RequestGetPlayerCharacterList characters(Heap());
    for (google_custom_ns::protobuf::MessageLite* m : std::vector<google_custom_ns::protobuf::MessageLite*>{
             &ghost, &character, &sign, &evaluate, &bloodstains, &characters}) {
        EXPECT_TRUE(m->ParseFromArray(nullptr, 0)) << Text(m->GetTypeName());
        EXPECT_TRUE(m->IsInitialized());
        // A null buffer is enough for zero bytes. A message with anything to write would not fit
        // and would fail.
        EXPECT_TRUE(m->SerializeToArray(nullptr, 0));
        EXPECT_EQ(m->ByteSize(), 0);
    }
    EXPECT_EQ(bloodstains.bloodstains_size(), 0);
}

TEST(SignMessages, FieldOrderAndRepeatedEntries) {
    RequestUpdateSign update(Heap());
    update.set_area_id(20010000);
    update.set_cell_id(5);
    update.set_sign_id(99);
    // The sign id goes before the cell: 10 63 is field 2 with 99 and 18 05 is field 3 with 5,
    // although the cell was set first. 90 A8 C5 09 is the four-byte varint of 20010000.
    EXPECT_EQ(Serialize(update), (Bytes{0x08, 0x90, 0xA8, 0xC5, 0x09, 0x10, 0x63, 0x18, 0x05}));

    // A cell without held signs is its fields 1 and 3 only.
    RequestGetSignList query(Heap());
    query.set_area_id(1);
    // The pointer is used again further down, after the query has been serialized. It stays valid
    // because the query owns the cell and is not cleared in between.
    SignCellInfo* cell = query.add_sign_cells();
    cell->set_cell_id(7);
    cell->set_max_count(3);
    query.set_max_count(2);
    Marn2Sv::CopyMatchingParameterToMessage(Record(1, 1, 1), query.mutable_matching_parameter());
    // The flags have to be set even when they are false. They then appear in the tail as 28 00 and
    // 38 00, next to 30 01 for the second flag.
    query.set_search_flag_1(false);
    query.set_search_flag_2(true);
    query.set_search_flag_3(false);
    ASSERT_TRUE(query.IsInitialized());
    const Bytes b = Serialize(query);
    // Ends with the key and length of the embedded matching values: 22 is field 4 and 19 is 25
    // bytes. Before it stand the area, a 4-byte cell and the maximum count.
    const Bytes head{0x08, 0x01, 0x12, 0x04, 0x08, 0x07, 0x18, 0x03, 0x18, 0x02, 0x22, 0x19};
    const Bytes tail{0x28, 0x00, 0x30, 0x01, 0x38, 0x00};
    // The matching values sit between head and tail and are checked only by their length, 0x19 =
    // 25 bytes; their contents are covered by the MatchingParameter tests.
    ASSERT_EQ(b.size(), head.size() + 0x19 + tail.size());
    EXPECT_EQ(Bytes(b.begin(), b.begin() + long(head.size())), head);
    EXPECT_EQ(Bytes(b.end() - long(tail.size()), b.end()), tail);

    // Held signs go in the caller's order, one tag each.
    cell->add_held_signs()->set_player_id(4);
    cell->mutable_held_signs(0)->set_sign_id(5);
    cell->add_held_signs()->set_player_id(1);
    cell->mutable_held_signs(1)->set_sign_id(2);
    // The entry for player 4 stays ahead of the one for player 1, so nothing is sorted. Both use
    // field 2 and therefore stand between the cell id (field 1) and the maximum count (field 3),
    // which was set before them.
    EXPECT_EQ(Serialize(*cell), (Bytes{0x08, 0x07, 0x12, 0x04, 0x08, 0x04, 0x10, 0x05, 0x12, 0x04, 0x08, 0x01, 0x10,
                                       0x02, 0x18, 0x03}));
}

TEST(SignMessages, AnIncompleteEmbeddedMessageFailsTheWholeBody) {
    // A refusal push whose sign lacks its id.
    const Bytes lacking{0x08, 0x9C, 0x07, 0x12, 0x02, 0x08, 0x01, 0x18, 0x02, 0x22, 0x02, 'a', 'b'};
    PushRequestRejectSign reject(Heap());
    // 12 02 08 01 is the embedded sign with only its field 1. The outer fields are all there, but
    // the check descends into the sign, and the push is refused.
    EXPECT_FALSE(Parse(reject, lacking));
    // The same push with 10 08 added inside the sign; the length of the embedded message grows
    // from 2 to 4 to match.
    const Bytes whole{0x08, 0x9C, 0x07, 0x12, 0x04, 0x08, 0x01, 0x10, 0x08, 0x18, 0x02, 0x22, 0x02, 'a', 'b'};
    ASSERT_TRUE(Parse(reject, whole));
    EXPECT_EQ(reject.sign_info().sign_id(), 8u);
    EXPECT_EQ(reject.reject_code(), 2u);

    // A listed sign whose matching values lack field 12 fails the list for everyone.
    MatchingParameter full(Heap());
    Marn2Sv::CopyMatchingParameterToMessage(Record(0, 0, 0), &full);
    const Bytes matching = Serialize(full);
    // Drops 60 0C, the last two bytes of the matching values, as in the MatchingParameter test
    // above.
    const Bytes withoutTwelve(matching.begin(), matching.end() - 2);
    // Builds the whole list response around the given matching bytes, so the two parses below
    // differ in nothing else. The bytes go in as an ordinary length-delimited field, which is also
    // the wire form of an embedded message.
    const auto signList = [](const Bytes& matchingBytes) {
        WireWriter::Body sign;
        sign.MessageField(1, WireWriter::Body().VarintField(1, 3).VarintField(2, 4))
            .VarintField(2, 10020000)
            .BytesField(3, matchingBytes)
            .BytesField(4, Bytes(80, 0))
            .BytesField(5, "00aa")
            .VarintField(6, 5)
            .VarintField(7, 1);
        return WireWriter::Body().MessageField(1, WireWriter::Body().VarintField(1, 9).VarintField(2, 9))
            .MessageField(2, sign)
            .Bytes();
    };
    RequestGetSignListResponse list(Heap());
    // One incomplete value three levels down refuses the whole response, so a receiver gets no
    // signs at all from it, not even the complete ones.
    EXPECT_FALSE(Parse(list, signList(withoutTwelve)));
    ASSERT_TRUE(Parse(list, signList(matching)));
    ASSERT_EQ(list.signs_size(), 1);
    Marn2Sv::MatchingParameter back{};
    Marn2Sv::CopyMatchingParameterFromMessage(list.signs(0).matching_parameter(), &back);
    EXPECT_EQ(Fields(back), Fields(Record(0, 0, 0)));
}

// Puts the process-wide text settings back however a test leaves them.
class TextForm : public ::testing::Test {
protected:
    // Runs even when an assertion ends the test early, so a changed global setting cannot leak
    // into tests that run later in the process.
    void TearDown() override {
        KWProtobufExtension::ToStringGlobalSettings::GetInstance()->showTypeTags = m_tags;
    }
    // Read when the fixture is constructed. GoogleTest makes a new fixture for each test, so this
    // is the value from before the test body changes it.
    zk_uint8 m_tags = KWProtobufExtension::ToStringGlobalSettings::GetInstance()->showTypeTags;
};

TEST_F(TextForm, PushesListTheirFieldsUnderTheEffectiveSettings) {
    PushRequestSummonSign summon(Heap());
    summon.set_request_id(923);
    summon.set_player_id(4);
    summon.set_sign_id(8);
    // The length is given because the data is binary. In the text form a bytes field shows only
    // its size, here 5, while a string is printed in quotes.
    summon.set_session_info("\x01\x02\x03\x04\x05", 5);
    summon.set_user_id("x");
    // Turning off useGlobal makes this message follow its own settings, so the type tags appear
    // whatever the global value is at this point.
    summon.GetToStringSettings().useGlobal = 0;
    summon.GetToStringSettings().showTypeTags = 1;
    EXPECT_EQ(Text(summon.ToString()),
              "request_id<uint32>:923,player_id<uint32>:4,sign_id<uint32>:8,session_info<bytes>:5,user_id<string>:\"x\"");

    PushRequestRejectSign reject(Heap());
    reject.set_request_id(924);
    reject.set_reject_code(2);
    reject.set_user_id("ab");
    KWProtobufExtension::ToStringGlobalSettings::GetInstance()->showTypeTags = 0;
    // The sign was never set but is still listed, as empty braces. The fields appear in number
    // order, set or not.
    EXPECT_EQ(Text(reject.ToString()), "request_id:924,sign_info:{},reject_code:2,user_id:\"ab\"");
    // The global settings apply while the message's own say so, its own otherwise.
    KWProtobufExtension::ToStringGlobalSettings::GetInstance()->showTypeTags = 1;
    // For an embedded message the tag is its full type name, while scalar fields show their
    // wire-level type such as uint32.
    EXPECT_EQ(Text(reject.ToString()),
              "request_id<uint32>:924,sign_info<Marn2RequestMessage.SignInfo>:{},reject_code<uint32>:2,user_id<string>:\"ab\"");
    reject.GetToStringSettings().useGlobal = 0;
    EXPECT_EQ(Text(reject.ToString()), "request_id:924,sign_info:{},reject_code:2,user_id:\"ab\"");
    // The embedded sign has settings of its own and still follows the global ones, where tags are
    // on. So its fields carry tags in the next check while the fields of the outer message, which
    // has left the global settings, do not.
    reject.mutable_sign_info()->set_player_id(1);
    reject.mutable_sign_info()->set_sign_id(2);
    EXPECT_EQ(Text(reject.ToString()),
              "request_id:924,sign_info:{player_id<uint32>:1,sign_id<uint32>:2},reject_code:2,user_id:\"ab\"");
    // The messages below keep the default of following the global settings, so tags are turned off
    // here for the plain form they expect.
    KWProtobufExtension::ToStringGlobalSettings::GetInstance()->showTypeTags = 0;

    // An absent last string writes nothing after its ":".
    PushRequestRemoveSign remove(Heap());
    remove.set_request_id(925);
    remove.set_player_id(7);
    remove.set_sign_id(12);
    EXPECT_EQ(Text(remove.ToString()), "request_id:925,player_id:7,sign_id:12,user_id:");
    remove.set_user_id("abc");
    EXPECT_EQ(Text(remove.ToString()), "request_id:925,player_id:7,sign_id:12,user_id:\"abc\"");

    PushRequestEvaluateBloodMessage evaluated(Heap());
    evaluated.set_request_id(938);
    evaluated.set_player_id(3);
    evaluated.set_blood_message_id(44);
    evaluated.set_user_id("0011223344556677");
    EXPECT_EQ(Text(evaluated.ToString()), "request_id:938,player_id:3,blood_message_id:44,user_id:\"0011223344556677\"");
}

TEST(BloodstainMessages, CellLimitsGoInTheCallersOrderAndAnIncompleteEntryFailsTheList) {
    RequestGetBloodstainList list(Heap());
    list.set_area_id(1);
    list.set_list_limit(2);
    // Cell 9 comes before cell 4, so the expected bytes would differ if the entries were sorted by
    // cell id.
    for (const auto& pair : {std::make_pair(9u, 1u), std::make_pair(4u, 2u)}) {
        CellLimitData* limit = list.add_cell_limits();
        limit->set_cell_id(pair.first);
        limit->set_max_count(pair.second);
    }
    EXPECT_EQ(Serialize(list), (Bytes{0x08, 0x01, 0x10, 0x02, 0x1A, 0x04, 0x08, 0x09, 0x10, 0x01, 0x1A, 0x04, 0x08,
                                      0x04, 0x10, 0x02}));

    RequestGetBloodstainListResponse response(Heap());
    EXPECT_FALSE(Parse(response, Bytes{0x0A, 0x06, 0x08, 0x01, 0x10, 0x02, 0x18, 0x03}));
    ASSERT_TRUE(Parse(response, Bytes{0x0A, 0x08, 0x08, 0x01, 0x10, 0x02, 0x18, 0x03, 0x22, 0x00}));
    ASSERT_EQ(response.bloodstains_size(), 1);
    EXPECT_EQ(response.bloodstains(0).bloodstain_id(), 3u);
}

TEST(BloodMessageMessages, RequiredFieldsOfTheListAndTheEvaluation) {
    // An entry with all seven fields, leaving out the one named (0: none).
    const auto entry = [](int without) {
        // Each field is skipped only when its own number is given, so the result lacks exactly one
        // required field. With 0 no condition excludes anything, and the entry is complete.
        WireWriter::Body e;
        if (without != 1) e.VarintField(1, 1);
        if (without != 2) e.VarintField(2, 2);
        if (without != 3) e.VarintField(3, 3);
        if (without != 4) e.VarintField(4, 4);
        if (without != 5) e.BytesField(5, Bytes{0xAA});
        if (without != 6) e.BytesField(6, "z");
        if (without != 7) e.VarintField(7, 5);
        return e;
    };
    RequestGetBloodMessageListResponse list(Heap());
    EXPECT_EQ(entry(0).Bytes(), (Bytes{0x08, 0x01, 0x10, 0x02, 0x18, 0x03, 0x20, 0x04, 0x2A, 0x01, 0xAA, 0x32, 0x01,
                                       'z', 0x38, 0x05}));
    ASSERT_TRUE(Parse(list, WireWriter::Body().VarintField(1, 10020000).MessageField(2, entry(0)).Bytes()));
    ASSERT_EQ(list.blood_messages_size(), 1);
    // Reads field 7, the last one of the entry, whose value 5 differs from the 1 to 4 of the other
    // number fields.
    EXPECT_EQ(list.blood_messages(0).cell_id(), 5u);
    for (int without = 1; without <= 7; ++without)
        EXPECT_FALSE(Parse(list, WireWriter::Body().VarintField(1, 10020000).MessageField(2, entry(without)).Bytes()))
            << "without field " << without;
    // Field 1 is required even with entries; with it and no entries the list is empty.
    EXPECT_FALSE(Parse(list, WireWriter::Body().MessageField(2, entry(0)).Bytes()));
    // The previous successful parse left an entry in this object. A size of 0 now also shows that
    // parsing clears the old contents first.
    ASSERT_TRUE(Parse(list, Bytes{0x08, 0x05}));
    EXPECT_EQ(list.blood_messages_size(), 0);

    RequestGetBloodMessageEvaluationResponse evaluation(Heap());
    ASSERT_TRUE(Parse(evaluation, Bytes{0x08, 0x2C}));
    // The count is optional: without it the parse succeeds and the getter gives 0. Only
    // has_evaluation_count() tells a missing count from a received 0.
    EXPECT_FALSE(evaluation.has_evaluation_count());
    EXPECT_EQ(evaluation.evaluation_count(), 0u);
    ASSERT_TRUE(Parse(evaluation, Bytes{0x08, 0x2C, 0x10, 0x03}));
    EXPECT_TRUE(evaluation.has_evaluation_count());
    EXPECT_EQ(evaluation.evaluation_count(), 3u);
    // The reverse does not hold: the count alone is refused because field 1 is required.
    EXPECT_FALSE(Parse(evaluation, Bytes{0x10, 0x03}));
}

TEST(GhostAndCharacterMessages, ListEntriesNeedTheirDataAndRepeatedIdsReadBothForms) {
    RequestGetGhostDataListResponse ghosts(Heap());
    // The entry has its two ids but no field 3. The accepted body below adds 1A 00, an empty but
    // present field, and raises the entry length from 4 to 6.
    EXPECT_FALSE(Parse(ghosts, Bytes{0x08, 0x01, 0x12, 0x04, 0x08, 0x01, 0x10, 0x02}));
    ASSERT_TRUE(Parse(ghosts, Bytes{0x08, 0x01, 0x12, 0x06, 0x08, 0x01, 0x10, 0x02, 0x1A, 0x00}));
    EXPECT_EQ(ghosts.ghosts(0).ghost_id(), 2u);

    RequestGetPlayerCharacterListResponse characters(Heap());
    // The same rule as for ghosts: a character entry without its data field is refused, and one
    // with empty data is accepted.
    EXPECT_FALSE(Parse(characters, Bytes{0x0A, 0x04, 0x08, 0x01, 0x10, 0x02}));
    ASSERT_TRUE(Parse(characters, Bytes{0x0A, 0x06, 0x08, 0x01, 0x10, 0x02, 0x1A, 0x00}));
    EXPECT_EQ(characters.player_characters_size(), 1);

    // Written one tag per value; read one per tag or packed, appended in order.
    RequestUpdateLoginPlayerCharacter login(Heap());
    // Setting 0 explicitly counts as present, so the message is complete and writes 08 00. Leaving
    // the setter out would leave the required field missing.
    login.set_character_id(0);
    EXPECT_TRUE(login.IsInitialized());
    EXPECT_EQ(Serialize(login), (Bytes{0x08, 0x00}));
    ASSERT_TRUE(login.add_other_character_ids(5));
    ASSERT_TRUE(login.add_other_character_ids(300));
    EXPECT_EQ(Serialize(login), (Bytes{0x08, 0x00, 0x10, 0x05, 0x10, 0xAC, 0x02}));
    RequestUpdateLoginPlayerCharacter back(Heap());
    const Bytes mixed = WireWriter::Body().VarintField(1, 0).VarintField(2, 7).PackedField(2, {5, 300}).Bytes();
    // After 08 00 comes 10 07, a single value with wire type 0, and then 12 03 05 AC 02, a packed
    // run of three bytes holding two values: 5 and 300 (0x2C + 2 * 128).
    EXPECT_EQ(mixed, (Bytes{0x08, 0x00, 0x10, 0x07, 0x12, 0x03, 0x05, 0xAC, 0x02}));
    ASSERT_TRUE(Parse(back, mixed));
    // Both forms feed the same list in the order they arrive, so 7 from the single value comes
    // before 5 and 300 from the packed run.
    ASSERT_EQ(back.other_character_ids_size(), 3);
    EXPECT_EQ(back.other_character_ids(0), 7u);
    EXPECT_EQ(back.other_character_ids(1), 5u);
    EXPECT_EQ(back.other_character_ids(2), 300u);
}

}  // namespace Marn2RequestMessageTest
