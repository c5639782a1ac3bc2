// The multiplay utilities: the per-type parameter reads and durations, the hostile pairs and the
// mark effect decided here and carried out by the game, the member id texts and the small tables.
#include "Title/Source/Network/Session/NetMultiplayUtil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Title/Network/Session/support/NetParamTestSupport.h"

namespace NetMultiplayUtilTest {

// Makes a character out of the address of a local int. Such a pointer serves only as an identity
// to compare or to use as a key and must not be dereferenced.
CharacterCtrl* Chr(int& object) { return reinterpret_cast<CharacterCtrl*>(&object); }

// A game with one multiplay parameter row per type it was given, and characters with effects.
class FakeGame : public INetMultiplayGame {
public:
    NetParamRow GetMultiplayTypeParamRow(zk_int32 type) override {
        auto found = rows.find(type);
        // A type without a row answers an empty row. Otherwise the answer points into the vector
        // held by the map, so it is valid only until that vector is resized or replaced.
        if (found == rows.end()) return NetParamRow();
        return NetParamRow{found->second.data(), found->second.size()};
    }
    CharacterCtrl* GetLocalCharacter() override { return local; }
    CharacterCtrl* GetContextOtherCharacter() override { return other; }
    CharacterCtrl* GetCharacterOfNetworkId(zk_int32 networkId) override {
        // Only the mark's source can be looked up by network id, and it is null until a test sets
        // it.
        return networkId == NetMultiplayUtil::kMarkSourceNetworkId ? markSource : nullptr;
    }
    void SendCharacterEvent(CharacterCtrl* from, CharacterCtrl* to, zk_int32 eventId) override {
        events.push_back({from, to, eventId});
    }
    bool HasEffect(CharacterCtrl* character, zk_int32 effectId) override {
        return effects.count({character, effectId}) != 0;
    }
    void ApplyEffect(CharacterCtrl* character, zk_int32 effectId) override {
        // Kept twice on purpose: the set makes HasEffect true from now on, and the list shows how
        // often an effect was applied.
        effects.insert({character, effectId});
        applied.push_back(effectId);
    }
    // A character without an entry gets kind 0, as the map adds a zero for an unknown key.
    zk_int32 GetCharacterKind(CharacterCtrl* character) override { return kinds[character]; }

    // A 64-byte row with the duration at 36 and the bytes given.
    std::vector<zk_uint8>& Row(zk_int32 type, zk_float32 duration) {
        std::vector<zk_uint8>& row = rows[type];
        // Clears the whole row, so bytes set after an earlier call for the same type are lost and
        // have to be set again.
        row.assign(64, 0);
        std::memcpy(row.data() + 36, &duration, sizeof duration);
        return row;
    }

    struct Event {
        CharacterCtrl* from;
        CharacterCtrl* to;
        zk_int32 id;
        // Lets a test compare the whole list of events, including sender, receiver and order.
        bool operator==(const Event&) const = default;
    };
    std::map<zk_int32, std::vector<zk_uint8>> rows;
    CharacterCtrl* local = nullptr;
    CharacterCtrl* other = nullptr;
    CharacterCtrl* markSource = nullptr;
    std::vector<Event> events;
    std::set<std::pair<CharacterCtrl*, zk_int32>> effects;
    std::vector<zk_int32> applied;
    std::map<CharacterCtrl*, zk_int32> kinds;
};

class NetMultiplayUtilTest : public NetParamTestSupport::NetParamTest {
protected:
    // The utilities reach the game through a global pointer, which is set for the length of one
    // test and cleared before the game member is destroyed.
    void SetUp() override {
        NetParamTest::SetUp();
        NetMultiplayUtil::SetGame(&game);
    }
    void TearDown() override {
        NetMultiplayUtil::SetGame(nullptr);
        NetParamTest::TearDown();
    }
    FakeGame game;
};

TEST_F(NetMultiplayUtilTest, TypeRowsGiveTheKindClassAndItsAnswers) {
    struct Case {
        zk_uint8 kindByte;
        zk_int32 kindClass, returnAnswer, secondAnswer;
    };
    // Bytes 44/45/46 are 11/13/12, bytes 48/49/50 are 21/23/22.
    const Case cases[] = {{0, 1, 11, 21}, {1, 2, 12, 22}, {2, 4, 2, 0}, {3, 5, 1, 0}, {9, 3, 13, 23}};
    for (const Case& c : cases) {
        std::vector<zk_uint8>& row = game.Row(6, 10.0f);
        // Byte 20 picks the class: 0 to 3 give classes 1, 2, 4 and 5, and the value 9 falls to
        // class 3.
        row[20] = c.kindByte;
        // Class 1 reads bytes 44 and 48, class 2 bytes 46 and 50, class 3 bytes 45 and 49. Classes
        // 4 and 5 do not read these bytes and answer 2 and 0, or 1 and 0.
        row[44] = 11, row[45] = 13, row[46] = 12, row[48] = 21, row[49] = 23, row[50] = 22;
        const zk_int32 kindClass = NetMultiplayUtil::GetTypeKindClass(6);
        EXPECT_EQ(kindClass, c.kindClass) << int(c.kindByte);
        EXPECT_EQ(NetMultiplayUtil::GetTypeReturnAnswer(6, kindClass), c.returnAnswer) << int(c.kindByte);
        EXPECT_EQ(NetMultiplayUtil::GetTypeSecondAnswer(6, kindClass), c.secondAnswer) << int(c.kindByte);
    }
    // Without a row: class 3, answers 1 and 0, flags off.
    EXPECT_EQ(NetMultiplayUtil::GetTypeKindClass(7), 3);
    EXPECT_EQ(NetMultiplayUtil::GetTypeReturnAnswer(7, 3), 1);
    EXPECT_EQ(NetMultiplayUtil::GetTypeSecondAnswer(7, 3), 0);
    EXPECT_FALSE(NetMultiplayUtil::GetTypeFlag53(7));
    std::vector<zk_uint8>& row = game.Row(7, 1.0f);
    // Only byte 53 is set, so flag 54 staying off shows that the two flags are read from separate
    // bytes.
    row[53] = 1;
    EXPECT_TRUE(NetMultiplayUtil::GetTypeFlag53(7));
    EXPECT_FALSE(NetMultiplayUtil::GetTypeFlag54(7));
}

TEST_F(NetMultiplayUtilTest, DurationsAreScaledByTheTypesMultiplier) {
    // Each multiplier is different, so the result tells which one was used: 10 s become 30 for
    // type 2 only through the kind multiplier.
    ZKTest::NetworkParamRowValues values;
    values.multiplierCategory2And3 = 2.0f;
    values.multiplierKind2 = 3.0f;
    values.multiplierCategory4To6 = 4.0f;
    values.multiplierCategory11 = 5.0f;
    WithNetworkRow(values);
    for (zk_int32 type : {1, 2, 7, 13, 5}) game.Row(type, 10.0f);
    // Type 1 category 2; 2 multiplier kind 2; 7 category 4; 13 category 11; 5 category 7 (none).
    const std::pair<zk_int32, zk_float32> cases[] = {{1, 20.0f}, {2, 30.0f}, {7, 40.0f}, {13, 50.0f}, {5, 10.0f}};
    for (const auto& c : cases) {
        // The second argument turns the scaling on; without it every type answers the 10 s of its
        // row. The products are exact in floating point, so plain equality is enough.
        EXPECT_EQ(NetMultiplayUtil::GetTypeDuration(c.first, true), c.second) << c.first;
        EXPECT_EQ(NetMultiplayUtil::GetTypeDuration(c.first, false), 10.0f) << c.first;
    }
    EXPECT_EQ(NetMultiplayUtil::GetTypeDuration(3, false), -1.0f) << "no row";
    // The duration takes bytes 36 to 39, so a row needs at least 40 bytes. With 39 the answer is
    // -1, the same as for a missing row.
    game.rows[4].assign(39, 0);
    EXPECT_EQ(NetMultiplayUtil::GetTypeDuration(4, false), -1.0f) << "a row too short for the duration";
}

TEST_F(NetMultiplayUtilTest, HostileArrivalsSendTheEventOfTheHostileSide) {
    int a = 0, b = 0;
    game.local = Chr(a);
    game.other = Chr(b);
    NetMultiplayUtil::NotifyHostileArrival(5, 7);   // own category 7, other 4
    NetMultiplayUtil::NotifyHostileArrival(9, 5);   // other category 7
    NetMultiplayUtil::NotifyHostileArrival(5, 1);   // not a hostile pair
    game.other = Chr(a);
    NetMultiplayUtil::NotifyHostileArrival(5, 7);   // the same character
    // Both events go from the local character to the other one; only the event id tells which side
    // has category 7. The pair 5 and 1 and the call with one character on both sides send nothing.
    EXPECT_EQ(game.events, (std::vector<FakeGame::Event>{{Chr(a), Chr(b), NetMultiplayUtil::kHostileArrivalOwnEvent},
                                                          {Chr(a), Chr(b), NetMultiplayUtil::kHostileArrivalOtherEvent}}));
    EXPECT_TRUE(NetMultiplayUtil::IsHostilePair(9, 5));
    // Two sides of category 7 are not hostile to each other, and a type outside the table is
    // hostile to nobody.
    EXPECT_FALSE(NetMultiplayUtil::IsHostilePair(5, 5));
    EXPECT_FALSE(NetMultiplayUtil::IsHostilePair(5, 99));
}

TEST_F(NetMultiplayUtilTest, TheMarkIsAppliedOnlyWhileTheSourceCarriesItsEffect) {
    int source = 0, target = 0, plain = 0;
    game.kinds[Chr(target)] = 13;
    game.kinds[Chr(plain)] = 4;
    // There is no source character yet, so nothing is applied. The next call has a source, but one
    // without its effect.
    NetMultiplayUtil::ApplyMarkEffect(Chr(target));
    game.markSource = Chr(source);
    NetMultiplayUtil::ApplyMarkEffect(Chr(target));
    EXPECT_TRUE(game.applied.empty()) << "the source does not carry its effect";
    // Inserted directly and not through ApplyEffect, so that the list of applied effects stays
    // empty until the utility adds to it.
    game.effects.insert({Chr(source), NetMultiplayUtil::kMarkSourceEffectId});
    NetMultiplayUtil::ApplyMarkEffect(Chr(plain));
    NetMultiplayUtil::ApplyMarkEffect(Chr(target));
    // The target already carries the mark from the call before, so this one must not apply it
    // again.
    NetMultiplayUtil::ApplyMarkEffect(Chr(target));
    EXPECT_EQ(game.applied, std::vector<zk_int32>{NetMultiplayUtil::kMarkEffectId}) << "once, and not on kind 4";
}

TEST(NetMemberIdText, IdsAreCutToSixteenNarrowCharactersAndCompareToTheTerminator) {
    const MemberIdText a = NetMultiplayUtil::MakeMemberIdText(u"0123456789abcdefXYZ");
    EXPECT_STREQ(a.text, "0123456789abcdef");
    const MemberIdText b = NetMultiplayUtil::MakeMemberIdText(u"0123");
    EXPECT_STREQ(b.text, "0123");
    EXPECT_STREQ(NetMultiplayUtil::MakeMemberIdText(nullptr).text, "");
    // Equal texts answer 1 and different ones 0, the reverse of strcmp. These two are equal
    // because the XYZ of the longer id was cut off.
    EXPECT_EQ(NetMultiplayUtil::CompareMemberIdText(a, NetMultiplayUtil::MakeMemberIdText(u"0123456789abcdef")), 1);
    EXPECT_EQ(NetMultiplayUtil::CompareMemberIdText(a, b), 0);

    MemberIdText copy;
    // The raw id fills all 16 bytes and has no terminator, so the copy has to add one after the
    // sixteenth character.
    const zk_uint8 raw[16] = {'f', 'e', 'd', 'c', 'b', 'a', '9', '8', '7', '6', '5', '4', '3', '2', '1', '0'};
    NetMultiplayUtil::CopyMemberIdText(copy, raw);
    EXPECT_STREQ(copy.text, "fedcba9876543210");
    NetMultiplayUtil::ClearMemberIdText(copy);
    EXPECT_STREQ(copy.text, "");
}

TEST(NetMultiplayTables, ReasonsItemsAndBasicTypes) {
    // Indexed by reason: 3 answers 0, 8 answers 2 and the others 1. Reasons outside 0 to 8 answer
    // 0, as the checks after the loop show for both ends.
    const zk_int32 leave[] = {1, 1, 1, 0, 1, 1, 1, 1, 2};
    for (zk_int32 reason = 0; reason < 9; ++reason)
        EXPECT_EQ(NetMultiplayUtil::LeaveWithErrorForReason(reason), leave[reason]) << reason;
    EXPECT_EQ(NetMultiplayUtil::LeaveWithErrorForReason(9), 0);
    EXPECT_EQ(NetMultiplayUtil::LeaveWithErrorForReason(-1), 0);
    for (zk_int32 type = -1; type <= 6; ++type)
        EXPECT_EQ(NetMultiplayUtil::IsBasicMultiplayType(type), type >= 0 && type <= 5) << type;
    // Offline (no registry) every item may be used.
    EXPECT_TRUE(NetMultiplayUtil::MayUseItem(62060000));
    // No parameters are delivered in this test, so these are the built-in defaults.
    EXPECT_EQ(NetMultiplayUtil::GetMemberWait(), 30);
    EXPECT_EQ(NetMultiplayUtil::GetHostSetupWait(), 5);
    EXPECT_EQ(NetMultiplayUtil::GetHostJoinTimeout(), 0.0f);
}

}  // namespace NetMultiplayUtilTest
