// The host reply's wire form, the area check of a joining guest and the duel field draw.
#include "Title/Source/Network/Session/NetSummonFlowRecords.h"

#include <gtest/gtest.h>

#include <cstring>

#include "ClassLibrary/Core/Util/XorShiftRandom.h"
#include "Title/Source/Network/Session/NetMultiplayRecords.h"

namespace NetSummonFlowRecordsTest {

// Checks the reply record byte by byte, then the area rules with tables of cases, then the field
// draw against a second generator started from the same seed. WordAt and FloatAt decode the wire
// bytes without ReadWire, so an error shared by writing and reading can't cancel itself out.
// WordAt takes the lowest byte first: 00 03 02 0A gives 0x0A020300.
zk_uint32 WordAt(const zk_uint8* at) {
    return zk_uint32(at[0]) | (zk_uint32(at[1]) << 8) | (zk_uint32(at[2]) << 16) | (zk_uint32(at[3]) << 24);
}

zk_float32 FloatAt(const zk_uint8* at) {
    const zk_uint32 word = WordAt(at);
    zk_float32 value;
    // Copying the bytes keeps the bit pattern, where a numeric cast would convert the integer's
    // value instead.
    std::memcpy(&value, &word, sizeof(value));
    return value;
}

TEST(NetHostReplyRecordTest, WritesThirtySixLittleEndianBytesAndLeavesTheGapsAlone) {
    NetHostReplyRecord reply;
    // The four bytes of this id all differ, so a swapped byte order shows up.
    reply.mapId = 0x0A020300;
    reply.position[0] = 1.5f;
    reply.position[1] = -2.0f;
    reply.position[2] = 40.25f;
    reply.yaw = 0.75f;
    reply.networkId = 0x0102;
    reply.serverIdWord = 0xA1B2C3D4u;
    reply.round = 3;

    zk_uint8 zeroed[NetHostReplyRecord::kWireBytes] = {};
    reply.WriteWire(zeroed);
    EXPECT_EQ(WordAt(zeroed + 0), 0x0A020300u);
    EXPECT_EQ(zeroed[0], 0x00);
    EXPECT_EQ(zeroed[3], 0x0A);
    EXPECT_FLOAT_EQ(FloatAt(zeroed + 4), 1.5f);
    EXPECT_FLOAT_EQ(FloatAt(zeroed + 8), -2.0f);
    EXPECT_FLOAT_EQ(FloatAt(zeroed + 12), 40.25f);
    EXPECT_EQ(WordAt(zeroed + 16), 0u);
    EXPECT_FLOAT_EQ(FloatAt(zeroed + 20), 0.75f);
    EXPECT_EQ(zeroed[24], 0x02);
    EXPECT_EQ(zeroed[25], 0x01);
    EXPECT_EQ(WordAt(zeroed + 28), 0xA1B2C3D4u);
    EXPECT_EQ(zeroed[32], 3);
    for (int at : {26, 27, 33, 34, 35}) EXPECT_EQ(zeroed[at], 0) << at;

    // A 0xEE fill tells bytes written as zero from bytes not written at all: offsets 16 to 19 come
    // back as zero, while the gaps at 26, 27 and 33 to 35 keep 0xEE.
    zk_uint8 filled[NetHostReplyRecord::kWireBytes];
    std::memset(filled, 0xEE, sizeof(filled));
    reply.WriteWire(filled);
    for (int at : {26, 27, 33, 34, 35}) EXPECT_EQ(filled[at], 0xEE) << at;
    EXPECT_EQ(WordAt(filled + 16), 0u);

    NetHostReplyRecord back;
    // Reading from the buffer whose gaps hold 0xEE shows that the gap bytes don't spill into
    // networkId or round.
    ASSERT_TRUE(back.ReadWire(filled, sizeof(filled)));
    EXPECT_EQ(back.mapId, reply.mapId);
    EXPECT_FLOAT_EQ(back.position[2], 40.25f);
    EXPECT_FLOAT_EQ(back.yaw, 0.75f);
    EXPECT_EQ(back.networkId, 0x0102);
    EXPECT_EQ(back.serverIdWord, 0xA1B2C3D4u);
    EXPECT_EQ(back.round, 3);
}

TEST(NetHostReplyRecordTest, ShortOrMissingBodiesLeaveTheRecordUntouched) {
    zk_uint8 body[NetHostReplyRecord::kWireBytes];
    std::memset(body, 0x11, sizeof(body));
    NetHostReplyRecord reply;
    // One byte short, 35 instead of 36, is enough to refuse the body. The values checked below are
    // the record's defaults, which the 0x11 fill could not produce.
    EXPECT_FALSE(reply.ReadWire(body, NetHostReplyRecord::kWireBytes - 1));
    EXPECT_FALSE(reply.ReadWire(nullptr, NetHostReplyRecord::kWireBytes));
    EXPECT_EQ(reply.mapId, -1);
    EXPECT_EQ(reply.round, 1);
    EXPECT_EQ(reply.networkId, 0);
}

TEST(NetSummonFlowRulesTest, AreaCheckFollowsTheGuestAndMembersStates) {
    using NetSummonFlowRules::IsAreaAllowed;
    struct Case {
        zk_int32 guest;
        zk_int32 members;
        bool allowed;
    };
    // With a guest state of 1 to 3, a pair is allowed when the two states add up to at most 4: 2
    // and 2 pass, 2 and 3 do not. A guest state of 0 is refused even against members at 1.
    const Case cases[] = {{1, 1, true},  {1, 2, true},  {1, 3, true},  {2, 1, true},  {2, 2, true},
                          {2, 3, false}, {3, 1, true},  {3, 2, false}, {3, 3, false}, {0, 1, false}};
    for (const Case& c : cases) EXPECT_EQ(IsAreaAllowed(c.guest, c.members), c.allowed) << c.guest << "/" << c.members;
    // The flag lowers a state of 2 to 1 but leaves 3 as it is.
    EXPECT_EQ(NetSummonFlowRules::GuestAreaState(2, true), 1);
    EXPECT_EQ(NetSummonFlowRules::GuestAreaState(2, false), 2);
    EXPECT_EQ(NetSummonFlowRules::GuestAreaState(3, true), 3);
}

TEST(NetSummonFlowRulesTest, TheHighestRankingKnownMemberDecidesTheCombinedState) {
    using NetSummonFlowRules::MemberArea;
    using NetSummonFlowRules::CombineMemberAreas;
    const MemberArea unknown3{false, 3, false};
    const MemberArea one{true, 1, false};
    const MemberArea twoFlag{true, 2, true};
    const MemberArea two{true, 2, false};
    const MemberArea three{true, 3, false};
    // With no members, or with only unknown ones beside a 1, the result is the lowest state, 1, so
    // an unknown member's 3 doesn't count.
    EXPECT_EQ(CombineMemberAreas({}), 1);
    EXPECT_EQ(CombineMemberAreas({unknown3, one}), 1);
    EXPECT_EQ(CombineMemberAreas({twoFlag}), 1);
    // A flagged 2 counts as 1, so the plain 2 wins, and the swapped list below shows that order
    // doesn't matter.
    EXPECT_EQ(CombineMemberAreas({twoFlag, two}), 2);
    EXPECT_EQ(CombineMemberAreas({two, twoFlag}), 2);
    EXPECT_EQ(CombineMemberAreas({two, three, twoFlag}), 3);
}

TEST(NetDuelFieldTest, RanksChooseTheFieldAndEqualRanksDrawByParity) {
    NetPartnerRecord partner;
    partner.duelFieldA = 7;
    partner.duelFieldB = 1900;
    partner.partnerRank = 5;
    XorShiftRandom random;
    // The partner's rank of 5 is above 4 and gives the first field; against 6 it is lower and
    // gives the second.
    EXPECT_EQ(NetDuelField::Choose(partner, 4, random), 7);
    EXPECT_EQ(NetDuelField::Choose(partner, 6, random), 1900);
    partner.partnerRank = 0;
    // A rank of 255 must compare as the larger one; read as a signed byte it would be -1 and
    // choose the other field.
    EXPECT_EQ(NetDuelField::Choose(partner, 255, random), 1900);

    partner.partnerRank = 9;
    for (zk_uint32 seed : {1u, 2u, 3u, 77u, 123456789u}) {
        XorShiftRandom draw(seed);
        // The mirror yields the same first number as the generator handed to Choose, and its
        // lowest bit predicts the field: even gives 7, odd gives 1900.
        XorShiftRandom mirror(seed);
        const zk_int32 expected = (mirror.Next() & 1u) == 0 ? 7 : 1900;
        EXPECT_EQ(NetDuelField::Choose(partner, 9, draw), expected) << seed;
    }
}

TEST(NetDuelFieldTest, TheSharedGeneratorIsSeedableAndDrawsBothCandidates) {
    NetPartnerRecord partner;
    partner.duelFieldA = 2;
    partner.duelFieldB = 3;
    partner.partnerRank = 1;
    NetDuelField::SeedRandom(42);
    XorShiftRandom mirror(42);
    bool sawA = false;
    bool sawB = false;
    for (int i = 0; i < 64; ++i) {
        const zk_int32 expected = (mirror.Next() & 1u) == 0 ? 2 : 3;
        // This overload draws from the shared generator seeded above. Each call must use exactly
        // one number, or the mirror would fall out of step in later rounds.
        const zk_int32 field = NetDuelField::Choose(partner, 1);
        EXPECT_EQ(field, expected) << i;
        sawA = sawA || field == 2;
        sawB = sawB || field == 3;
    }
    EXPECT_TRUE(sawA);
    EXPECT_TRUE(sawB);
}

}  // namespace NetSummonFlowRecordsTest
