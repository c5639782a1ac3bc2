// The player AI: its action requests, the acting tests over the character's status and motion
// records and its equipment, the equipment queries, the orders it writes from its requests and
// flags, its reset and its two player script hosts.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

#include "Fixtures/ChrParamWriter.h"
#include "Title/Game/Character/ChrParamTableTestSupport.h"
#include "Title/Game/World/Entity/EntityHandleTestSupport.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamTables.h"

#include "Title/Game/Character/Input/ChrInputTestSupport.h"
#include "Title/Source/Game/Character/Ai/PlayerAi.h"
#include "Title/Source/Game/Character/Ai/SearchOrvaneCtrl.h"
#include "Title/Source/Game/Character/Ai/ChrAiStateTests.h"
#include "Title/Source/Game/Character/Script/PlayerOrvaneCtrl.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Fixtures/FakeTargets.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Source/Game/World/WorldModule.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/Map/Object/MapObjReactionComponent.h"
#include "Title/Game/Character/Ai/RecordingPlayerAiCommandRecord.h"
#include "Fixtures/ChrAsmTestCtrl.h"

namespace PlayerAiTest {

// An entry in the log of the recording record: the method's name, two integers, an entity word and
// a float. Expected entries leave out the trailing fields a method does not use, so the aim is
// written with two zeros before its 0.5.
typedef RecordingPlayerAiCommandRecord::Call Call;

// A character with its records, equipment data and equipment assembly.
class PlayerBody : public ChrInputTestSupport::InputCharacter {
public:
    // The base gets raw pointers to members of this class, so the body owns both objects and the
    // base only borrows them.
    PlayerBody() {
        m_appearance = &assembly;
        SetEquipData(&equipment);
    }
    // Members are destroyed before the base class, so the borrowed pointers are cleared here;
    // otherwise the base destructor would run with pointers to dead objects.
    ~PlayerBody() override {
        m_appearance = nullptr;
        SetEquipData(nullptr);
    }
    // Leaves the character alive but with neither equipment data nor assembly, for the fallback
    // answers. The destructor may clear the pointers a second time without effect.
    void WithoutEquipment() {
        m_appearance = nullptr;
        SetEquipData(nullptr);
    }
    ChrAsmTestCtrl assembly;
    // Built on the equipment set of the assembly, so the assembly must stay declared above it.
    // There are two equipment data objects: this one, handed to the character, and the assembly's
    // own.
    EquipData equipment{&assembly.GetEquipSet()};
};

class PlayerAiTest : public ::testing::Test {
protected:
    // The AI has neither a heap nor an owner, and the character is set directly. The orders record
    // is declared before the AI, so it exists first and is destroyed after it.
    PlayerAiTest() : ai(nullptr, nullptr, &orders) {
        ai.character = &body;
    }
    ChrStatusRecord& Status() { return body.status; }
    // Writes the whole state word of a slot: active, or 0 for neither active nor resolved.
    void SetSlot(zk_int32 slot, bool active) { body.motion.nodeStates[slot] = active ? kNodeStateActive : 0; }

    PlayerBody body;
    RecordingPlayerAiCommandRecord orders;
    PlayerAi ai;
};

// RequestAction splits by id. For 0 to 9 and 62 it raises request flag bit 0 and stores the id;
// any other id, negative ones included, becomes request 1 with (0, 0).
TEST_F(PlayerAiTest, ActionsUpToNineAnd62AreTheAisOwnRequestsAndAnyOtherPostsRequestOne) {
    struct Case {
        zk_int32 id;
        bool aiRequest;
    };
    for (const Case& c :
         {Case{0, true}, Case{9, true}, Case{62, true}, Case{10, false}, Case{61, false}, Case{-1, false}}) {
        // Also puts requestedAction back to -1, which the cases after id 62 rely on.
        ai.ClearRequests();
        ai.PostRequest1(7, 8);  // an earlier request 1 is replaced by (0, 0)
        ai.RequestAction(c.id);
        EXPECT_EQ((ai.requestFlags & 1u) != 0, c.aiRequest) << c.id;
        EXPECT_EQ(ai.requestedAction, c.aiRequest ? c.id : -1) << c.id;
        // Request 1 is pending in every case because of the post above, so only its values tell
        // the paths apart: id 9 leaves (7, 8), id 10 replaces them with (0, 0).
        const PlayerAi::Request& request = ai.GetRequest(1);
        EXPECT_TRUE(request.pending) << c.id;
        EXPECT_EQ(request.a, c.aiRequest ? 7 : 0) << c.id;
        EXPECT_EQ(request.b, c.aiRequest ? 8 : 0) << c.id;
    }
}

// CanAct takes a hand a and a mode b. Either hold byte blocks it at once; then the hand and the
// hold style select one block counter, and b decides between the counter for 0 and the one for
// other values. The combo block comes on top, except for b 1.
TEST_F(PlayerAiTest, CanActReadsTheHandsBlockCounterAndOnlyBOtherThanOneTheComboBlock) {
    struct Case {
        const char* name;
        zk_uint8 holdByte, networkHoldByte;
        // raisedCounter is the index of one block counter to raise, or -1 for none. Counter 1 has
        // its own column because the combo block needs it together with flag 0x80.
        zk_int32 style, raisedCounter, counter1;
        zk_uint32 controlFlags;
        zk_int32 a, b;
        bool expected;
    };
    // The current hand (handByte) is 1.
    const Case cases[] = {
        {"free", 0, 0, 1, -1, 0, 0, 1, 0, true},
        {"held", 1, 0, 1, -1, 0, 0, 1, 0, false},
        {"network-held", 0, 1, 1, -1, 0, 0, 1, 1, false},
        {"b 0, same hand: 38", 0, 0, 4, 38, 0, 0, 1, 0, false},
        {"b 1, same hand: 39", 0, 0, 4, 39, 0, 0, 1, 1, false},
        {"b 2, same hand: 39", 0, 0, 4, 39, 0, 0, 1, 2, false},
        {"b 0, other hand dual: 40", 0, 0, 5, 40, 0, 0, 0, 0, false},
        {"b 0, other hand dual ignores 38", 0, 0, 6, 38, 0, 0, 0, 0, true},
        {"b 1, other hand dual: 41", 0, 0, 4, 41, 0, 0, 0, 1, false},
        {"b 0, other hand single style: 38", 0, 0, 1, 38, 0, 0, 0, 0, false},
        {"combo block, b 0", 0, 0, 1, -1, 1, 0x80, 1, 0, false},
        {"combo block, b 2", 0, 0, 1, -1, 1, 0x80, 1, 2, false},
        {"combo block skipped for b 1", 0, 0, 1, -1, 1, 0x80, 1, 1, true},
        {"counter 1 without the flag", 0, 0, 1, -1, 1, 0x7F, 1, 0, true},
        {"the flag without counter 1", 0, 0, 1, -1, 0, 0x80, 1, 0, true},
    };
    for (const Case& c : cases) {
        // A fresh record for each case; a counter raised by one row would otherwise block the rows
        // after it.
        Status() = ChrStatusRecord();
        Status().handByte = 1;
        Status().holdByte = c.holdByte;
        Status().networkHoldByte = c.networkHoldByte;
        // Styles 4, 5 and 6 count as dual and give the other hand counters of its own, 40 and 41.
        // In style 1 the other hand shares 38, as that row shows.
        body.equipment.SetHoldStyle(c.style);
        if (c.raisedCounter >= 0) Status().requestCounters[c.raisedCounter] = 1;
        Status().requestCounters[1] = c.counter1;
        Status().controlFlags = c.controlFlags;
        EXPECT_EQ(ai.CanAct(c.a, c.b), c.expected) << c.name;
        // CanActOneHand has to agree with CanAct for b 0, so the rows with that value check both.
        if (c.b == 0) EXPECT_EQ(ai.CanActOneHand(c.a), c.expected) << c.name;
    }
    // Every block counter raised: false whatever b.
    Status() = ChrStatusRecord();
    // The value 2 shows that a counter blocks whenever it is raised, not only at exactly 1.
    for (zk_int32 n : {38, 39, 40, 41}) Status().requestCounters[n] = 2;
    for (zk_int32 b : {0, 1, 2, -1}) EXPECT_FALSE(ai.CanAct(0, b)) << b;
    // Without equipment the style is 0, so the current hand's counters apply to either hand.
    Status() = ChrStatusRecord();
    Status().requestCounters[38] = 1;
    body.WithoutEquipment();
    EXPECT_FALSE(ai.CanAct(0, 0));
    // With no character the answer is false, and no record is read through the null pointer.
    ai.character = nullptr;
    EXPECT_FALSE(ai.CanAct(0, 1));
}

// CanActNow needs an active movement or ladder idle slot, no active attack slot and counter 50
// down. Counter 20 blocks as well, unless 28 or 29 is raised with it.
TEST_F(PlayerAiTest, CanActNowNeedsMovementOrLadderIdleWithoutAttackAndTheCounters) {
    struct Case {
        const char* name;
        bool basic, ladderIdle, attack;
        zk_int32 c50, c20, c28, c29;
        bool expected;
    };
    const Case cases[] = {
        {"moving", true, false, false, 0, 0, 0, 0, true},
        {"ladder idle", false, true, false, 0, 0, 0, 0, true},
        {"neither", false, false, false, 0, 0, 0, 0, false},
        {"attacking", true, false, true, 0, 0, 0, 0, false},
        {"counter 50", true, false, false, 1, 0, 0, 0, false},
        {"counter 20", true, false, false, 0, 1, 0, 0, false},
        {"counter 20 with 28", true, false, false, 0, 1, 1, 0, true},
        {"counter 20 with 29", true, false, false, 0, 1, 0, 1, true},
    };
    for (const Case& c : cases) {
        // Both records are replaced for each case, since the slots and the counters each take part
        // in the answer.
        Status() = ChrStatusRecord();
        body.motion = ChrMotionStateRecord();
        SetSlot(kNodeSlotBasicMovement, c.basic);
        SetSlot(kNodeSlotLadderIdle, c.ladderIdle);
        SetSlot(kNodeSlotAttack, c.attack);
        Status().requestCounters[50] = c.c50;
        Status().requestCounters[20] = c.c20;
        Status().requestCounters[28] = c.c28;
        Status().requestCounters[29] = c.c29;
        EXPECT_EQ(ai.CanActNow(), c.expected) << c.name;
    }
    // A resolved but inactive slot is not active.
    body.motion = ChrMotionStateRecord();
    Status() = ChrStatusRecord();
    // The slot word is not zero here, so a test for any set bit would wrongly accept it; the
    // active state itself is what counts.
    body.motion.nodeStates[kNodeSlotBasicMovement] = kNodeStateResolved;
    EXPECT_FALSE(ai.CanActNow());
    ai.character = nullptr;
    EXPECT_FALSE(ai.CanActNow());
}

// The weapon rows come from the character manager's WeaponParam table.
class PlayerAiWeaponTest : public EntityHandleTestSupport::HandleWorldTest {
protected:
    // Same wiring as in the plain AI fixture, on a base that also provides the character manager
    // the weapon table goes into.
    PlayerAiWeaponTest() : ai(nullptr, nullptr, &orders) { ai.character = &body; }
    void TearDown() override {
        // The installer works on the manager of the base fixture, so it must be gone before the
        // base tears that down.
        tables.reset();
        HandleWorldTest::TearDown();
    }

    PlayerBody body;
    RecordingPlayerAiCommandRecord orders;
    PlayerAi ai;
    std::unique_ptr<ChrParamTableTestSupport::ChrParamTableInstaller> tables;
};

// The class comes from the flag bytes first and only then from the category byte. The row "flag 0"
// has category 25, which alone would give class 3, but the flag makes it 4. A hand is special when
// a flag is set or when it holds no weapon.
TEST_F(PlayerAiWeaponTest, WeaponClassAndSpecialWeaponFollowTheFlagBytesThenTheCategory) {
    struct Case {
        const char* name;
        bool hasWeapon;
        // Used directly as the byte offset in the weapon row. The category is the byte at offset
        // 54.
        zk_int32 flagIndex;  // 0-3, 83, or -1 for none
        zk_uint8 category;
        zk_int32 weaponClass;
        bool special;
    };
    const Case cases[] = {
        {"no weapon", false, -1, 0, 0, true},    {"flag 0", true, 0, 25, 4, true},
        {"flag 3", true, 3, 0, 4, true},         {"flag 2", true, 2, 0, 5, true},
        {"flag 1", true, 1, 0, 6, true},         {"flag 83", true, 83, 0, 6, true},
        {"category 0", true, -1, 0, 0, false},   {"category 23", true, -1, 23, 3, false},
        {"category 25", true, -1, 25, 3, false}, {"category 26", true, -1, 26, 2, false},
        {"category 28", true, -1, 28, 2, false}, {"category 22", true, -1, 22, 1, false},
        {"category 29", true, -1, 29, 1, false},
    };
    // Row 1 is the case's weapon, row 2 a plain weapon of category 7 in the other hand; a hand
    // without a weapon holds the bare hand, which has no row here.
    constexpr zk_int32 kWeapon = 1;
    // The plain weapon has no flag set, so reading the wrong hand would give false for special in
    // the flag rows.
    constexpr zk_int32 kPlain = 2;
    for (const Case& c : cases) {
        // Every case writes its own table, because the row with id 1 changes from case to case.
        // The installer is dropped at the end of the pass, before the next one is made.
        tables = std::make_unique<ChrParamTableTestSupport::ChrParamTableInstaller>(characters);
        ZKTest::ChrParamRow weapon(kWeapon, GetChrParamRequiredRowSize(ChrParamSlot::WeaponParam));
        if (c.flagIndex >= 0) weapon.U8(static_cast<zk_uint32>(c.flagIndex), 1);
        weapon.U8(54, c.category);
        ZKTest::ChrParamRow plain(kPlain, GetChrParamRequiredRowSize(ChrParamSlot::WeaponParam));
        plain.U8(54, 7);
        ASSERT_TRUE(tables->Install(ChrParamSlot::WeaponParam, ZKTest::WriteChrParamTable({weapon, plain})));
        // Each weapon is tried in both hands with the plain one opposite, so an answer that
        // ignored the argument would fail in one of the two passes.
        for (zk_int32 a : {0, 1}) {
            EquipData& equipment = body.equipment;
            equipment.SetWeapon(a, 0, c.hasWeapon ? kWeapon : 0);
            equipment.SetWeapon(1 - a, 0, kPlain);
            EXPECT_EQ(ai.GetWeaponClass(a), c.weaponClass) << c.name << " a " << a;
            EXPECT_EQ(ai.HandHasSpecialWeapon(a), c.special) << c.name << " a " << a;
        }
        tables.reset();
    }
    body.WithoutEquipment();
    // No equipment at all differs from an empty hand: the class is -1 and not 0, and the hand is
    // not special.
    EXPECT_EQ(ai.GetWeaponClass(0), -1);
    EXPECT_FALSE(ai.HandHasSpecialWeapon(1));
}

// Collects the small queries of the AI, each with its edges: values just outside a range, an empty
// slot, a character without equipment and no character.
TEST_F(PlayerAiTest, AssemblyStateSlotWordsItemsGestureStateTwoAndQuestionFifteen) {
    struct Case {
        zk_int32 state;
        zk_int32 a;
        bool flag;
        bool expected;
    };
    const Case cases[] = {
        {2, 0, true, true},  {2, 1, true, false},  {5, 0, false, false},
        {3, 1, true, true},  {6, 0, true, false},  {1, 7, false, true},
        {4, 0, true, false}, {0, 0, false, false}, {7, 0, false, false},
    };
    for (const Case& c : cases) {
        // The style goes into the assembly's own equipment data, which is what StateMatches reads;
        // setting it on the body's other equipment object would not reach the query.
        body.assembly.GetEquipData().SetHoldStyle(c.state);
        EXPECT_EQ(ai.StateMatches(c.a, c.flag), c.expected) << c.state << " " << c.a << " " << c.flag;
    }

    // The slot words are the set's mirrored parameter ids.
    body.assembly.GetEquipSet().SetSlotItemById(4, 77, 1);
    EXPECT_EQ(ai.GetSlotWord(4), 77);
    EXPECT_EQ(ai.GetSlotWord(5), -1);
    EXPECT_EQ(ai.GetSlotWord(-1), 0);
    EXPECT_EQ(ai.GetSlotWord(52), 0);

    // HasItemInSlot counts from slot 20, so argument 0 is slot 20 and argument 31 is slot 51, the
    // last one.
    body.assembly.GetEquipSet().SetSlotItemById(20, 5, 1);
    body.assembly.GetEquipSet().SetSlotItemById(51, 1234, 1);
    EXPECT_TRUE(ai.HasItemInSlot(0));
    EXPECT_TRUE(ai.HasItemInSlot(31));
    // Argument 1 is an empty slot, 32 lands just past the end, and -20 and -21 fall on slot 0 and
    // below it. INT_MAX is there because adding 20 to it would overflow, so the range has to be
    // checked without that sum.
    for (zk_int32 a : {1, 32, -20, -21, INT_MAX, INT_MIN}) EXPECT_FALSE(ai.HasItemInSlot(a)) << a;

    EXPECT_FALSE(ai.IsGestureActive());
    SetSlot(kNodeSlotGesture, true);
    EXPECT_TRUE(ai.IsGestureActive());

    Status().playerSyncState = 2;
    EXPECT_TRUE(ai.IsInStateTwo());
    // Only the exact value 2 counts; a later state such as 3 does not.
    Status().playerSyncState = 3;
    EXPECT_FALSE(ai.IsInStateTwo());

    // Question 15 is the state test of type 15, which needs records this character lacks.
    Status().requestCounters[ChrAiStateTests::kCounterKind15] = 1;
    EXPECT_FALSE(ai.QueryAiValue15());

    body.WithoutEquipment();
    EXPECT_FALSE(ai.StateMatches(0, false)) << "state 0 without an assembly";
    // Without an assembly the word is 0, as for an index out of range, and not the -1 of an empty
    // slot.
    EXPECT_EQ(ai.GetSlotWord(4), 0);
    EXPECT_FALSE(ai.HasItemInSlot(0));
    ai.character = nullptr;
    EXPECT_FALSE(ai.IsGestureActive());
    EXPECT_FALSE(ai.IsInStateTwo());
}

// WriteOrders turns pending requests into calls on the command record and flag bits into button
// states. It consumes nothing, so every further call sends the same requests again until
// ClearRequests.
TEST_F(PlayerAiTest, WriteOrdersPassesTheRequestsInOrderAndTheFlagBitsAndLeavesThemPending) {
    ai.PostHandRequest(1, 9);
    // Only hands 0 and 1 have a place for a request, so this one is dropped and the log below
    // holds a single entry.
    ai.PostHandRequest(2, 5);  // no hand 2
    ai.WriteOrders();
    EXPECT_EQ(orders.calls, (std::vector<Call>{{"SetByteValue", 1, 9}}));

    // Clears only the log. The request of hand 1 is still pending, which is why its value 9 turns
    // up again in the expected calls.
    orders.calls.clear();
    ai.RequestAction(4);
    ai.PostRequest1(1, 2);
    ai.PostRequest2(3, 4);
    ai.PostRequest3(5, true);
    ai.PostRequest4(6);
    ai.PostRequest5(7);
    ai.PostHandRequest(0, 8);
    ai.aimValue = 0.5f;
    // The bits are added with |= because RequestAction has already raised bit 0; a plain
    // assignment would drop action 4.
    ai.requestFlags |= (1u << 3) | (1u << 5) | (1u << 17) | (1u << 18) | (1u << 22) | (1u << 24) | (1u << 25);
    ai.flagBytes[1] = 0x01;
    ai.flagBytes[2] = 0x20;
    // The three vectors have different components, so the direction checks below can tell where
    // each one went: the move vector to direction 0, pointB to 1 and pointC to 5.
    ai.moveVector = {1.0f, 2.0f, 3.0f, 1.0f};
    ai.pointB = {4.0f, 5.0f, 6.0f, 0.0f};
    ai.pointC = {7.0f, 8.0f, 9.0f, 0.0f};
    ai.WriteOrders();
    const std::vector<Call> expected = {
        {"SetActionCategory", 4}, {"Attack", 1, 2},          {"Cast", 3, 4},
        {"UseItem", 6},           {"SetCommandValue", 7},    {"SetByteValue", 0, 8},
        {"SetByteValue", 1, 9},   {"PressSide", 5, 1},       {"SetPairValue", 1, 0, 0, 0.5f},
    };
    // The order is compared too, and it is not the order of posting: request 3, the side press,
    // goes out after the values of both hands, and the aim comes last.
    EXPECT_EQ(orders.calls, expected);
    // Buttons 0 (bit 23) and 10 (bit 7) stay released; button 7 is the inverse of bit 18.
    const bool buttons[PlayerAiCommandRecord::kButtonTypeCount] = {false, true,  true, true, false, false,
                                                                   true,  false, true, true, false};
    for (zk_int32 n = 0; n < PlayerAiCommandRecord::kButtonTypeCount; ++n)
        EXPECT_EQ(orders.buttons[n], buttons[n]) << n;
    EXPECT_EQ(orders.GetDirection(0).y, 2.0f);
    EXPECT_EQ(orders.GetDirection(1).z, 6.0f);
    EXPECT_EQ(orders.GetDirection(5).x, 7.0f);
    // What the real record made of them: category 4 (0:0), then 1 from button 1, the byte values, the side press of a
    // hand other than 0 (2:2), the guard hold of button 9 and the aim's turn request (1:14).
    EXPECT_EQ(orders.GetActionCategory(), 1);
    EXPECT_TRUE(orders.TestBit(0, 0));
    EXPECT_EQ(orders.GetByteValue(0), 8);
    EXPECT_EQ(orders.GetByteValue(1), 9);
    EXPECT_TRUE(orders.TestBit(2, 2));
    EXPECT_TRUE(orders.IsGuardHeld());
    EXPECT_TRUE(orders.TestBit(1, 14));
    EXPECT_EQ(orders.GetPairValue(), 0.5f);
    EXPECT_TRUE(ai.GetRequest(1).pending) << "writing only reads the requests";

    // Without bit 17 buttons 6 and 7 are not touched; without bit 24 no aim; bit 1 alone presses
    // button 1; after ClearRequests nothing is posted.
    orders.calls.clear();
    // Preset to pressed, the opposite of what the last write left, so that a write to button 7
    // could be noticed. Button 6 is still pressed from that write.
    orders.buttons[7] = true;
    ai.ClearRequests();
    // This time a plain assignment, so that bits 17 and 24 are gone and bit 1 is the only one
    // left.
    ai.requestFlags = 1u << 1;
    ai.flagBytes[1] = 0;
    ai.WriteOrders();
    EXPECT_TRUE(orders.calls.empty());
    EXPECT_TRUE(orders.buttons[1]);
    EXPECT_TRUE(orders.buttons[6]);
    EXPECT_TRUE(orders.buttons[7]);
    EXPECT_FALSE(orders.buttons[2]) << "the flag bytes are written every frame";

    // Action 62 selects the attack record's pending choice and starts its cooldown; without a
    // choice (-1) nothing goes out.
    orders.calls.clear();
    ai.ClearRequests();
    ai.RequestAction(PlayerAi::kActionAttackChoice);
    ai.WriteOrders();
    EXPECT_TRUE(orders.calls.empty());
    // No choice means no cooldown either; a cooldown started here would hold back an attack that
    // never went out.
    EXPECT_FALSE(ai.attackRecord.IsStarted());
    // Now the attack record yields choice 0, which goes out as UseItem 0. Action 62 was not
    // consumed by the write above, so it need not be requested again.
    ai.attackStepCounter = 1;  // no status row: choice 0
    ai.WriteOrders();
    EXPECT_EQ(orders.calls, (std::vector<Call>{{"UseItem", 0}}));
    EXPECT_TRUE(ai.attackRecord.IsStarted());
    EXPECT_EQ(ai.attackRecord.GetCooldown(), ChrAiAttackRecord::kCooldownSeconds);

    // A negative action id is not an action: the record keeps its category and bit 0:0 clear.
    orders.Reset();
    ai.requestFlags = 1u;
    // Bit 0 says that an action is pending while the id says none, a pair that RequestAction does
    // not produce for -1.
    ai.requestedAction = -1;
    ai.WriteOrders();
    EXPECT_FALSE(orders.TestBit(0, 0));
}

// Adds a map object with a reaction component and makes it the current target of the AI's search,
// so that a use can begin from it.
class PlayerAiMapObjectTest : public PlayerAiTest {
protected:
    // Runs once before the first test of this suite rather than before each one.
    static void SetUpTestSuite() { RegisterTitleWorldModule(); }
    void SetUp() override {
        object.AddComponent(&reaction);
        ai.searchCtrl->currentTarget.Set(&target);
        reaction.GetData().reactionType = 1;  // kind 4: nothing blocks it
    }
    // The component is declared after the object and so is destroyed first; detaching it here
    // keeps the object from holding a pointer to a dead component.
    void TearDown() override { object.RemoveComponent(&reaction, false); }

    GameEntity object;
    MapObjReactionComponent reaction;
    ZKTest::FakeMapTarget target{&object};
};

// Follows one use from its start to the wait for its end motion. While the object is in use it
// goes out as target and as the object to check; after the end only the check goes out, with an
// empty handle.
TEST_F(PlayerAiMapObjectTest, TheObjectInUseGoesOutWithItsEntityAndAWaitingMotionKeepsItGoing) {
    ai.WriteOrders();
    EXPECT_TRUE(orders.calls.empty()) << "no use, nothing to pass";

    ChrAiMapObjectCtrl& mapObjects = ai.mapObjectCtrl;
    // Begin takes its object from the search target that SetUp stored, as the next check confirms.
    mapObjects.Begin(ChrAiMapObjectCtrl::kSourceSearchTarget);
    ASSERT_EQ(mapObjects.GetTarget(), &target);
    mapObjects.SetMode(0);
    // Both status flags are raised at once, so the mode decides which button is pressed: mode 0
    // presses button 4 and mode 1 presses button 5.
    Status().SetStatusFlag(ChrStatusFlag::LadderAboveTaken, true);
    Status().SetStatusFlag(ChrStatusFlag::LadderBelowTaken, true);
    ai.WriteOrders();
    const zk_uint32 word = GameEntityHandle::FromEntity(&object).GetWord();
    // SetTarget has to come before CheckTarget, because the check compares its handle with the
    // target stored last.
    EXPECT_EQ(orders.calls, (std::vector<Call>{{"SetTarget", mapObjects.GetAction(), 0, word},
                                               {"CheckTarget", 0, 0, word}}));
    EXPECT_EQ(orders.GetTargetCommand().target.GetWord(), word);
    // Written as a condition because a handle word of 0 means no entity, and such a handle does
    // not count as the target even when both sides are equal.
    EXPECT_EQ(orders.TestBit(2, 19), word != 0) << "the object waited for is the target";
    EXPECT_TRUE(orders.buttons[4]);
    EXPECT_FALSE(orders.buttons[5]) << "the second kind test wants mode 1";

    // An ended use has no object, but its end motion still waits.
    orders.calls.clear();
    // The mode is set before the end, so the ended use still knows which motion it waits for:
    // button 5 is pressed and button 4 is released by the same write.
    mapObjects.SetMode(1);
    mapObjects.End(true);
    ai.WriteOrders();
    EXPECT_EQ(orders.calls, (std::vector<Call>{{"CheckTarget", 0, 0, 0}}));
    // The bit was not cleared by a Reset; the check with the empty handle took it down itself.
    EXPECT_FALSE(orders.TestBit(2, 19)) << "no object is never the target";
    EXPECT_FALSE(orders.buttons[4]);
    EXPECT_TRUE(orders.buttons[5]);
}

// Requests for lock, control flag and movement are pending here, and writing the orders must not
// carry them into the character's own records. Both records are compared with their values from
// before the write.
TEST_F(PlayerAiTest, TheOrdersLeaveTheCharactersLockControlAndMoveAlone) {
    ai.SetLockRequest(true);
    ai.SetControlFlag0Request(false);
    ai.requestFlags |= 1u << 15;
    ai.moveVector = {1.0f, 0.0f, 0.0f, 0.0f};
    // A recognisable value, so that both clearing it and adding bits to it would be noticed.
    body.target.requestFlags = 0x100;
    ai.WriteOrders();
    EXPECT_EQ(body.target.requestFlags, 0x100u);
    EXPECT_EQ(ai.lockOn, 0);
    EXPECT_EQ(body.GetControlRecord()->flags, 0u);
    EXPECT_EQ(body.GetControlRecord()->changeMask, 0u);
}

// Reset of the AI reaches through to the command record exactly once. Bits and directions go back
// to their defaults, while stored values stay because their bits say whether they count.
TEST_F(PlayerAiTest, ResetAlsoClearsTheCommandRecordAndTheAiKeepsNoThinkTimers) {
    orders.PressButton(2, true);
    orders.SetDirection(0, {1.0f, 1.0f, 1.0f, 1.0f});
    // Direction 5 has a default that is not zero, so after the reset x must be 0 and z must be 1;
    // clearing it to all zeros would fail.
    orders.SetDirection(5, {1.0f, 1.0f, 1.0f, 1.0f});
    orders.SetByteValue(0, 3);
    ai.Reset();
    EXPECT_EQ(orders.resets, 1);
    EXPECT_FALSE(orders.TestBit(1, 0));
    EXPECT_FALSE(orders.TestBit(2, 11));
    EXPECT_EQ(orders.GetDirection(0).x, 0.0f);
    EXPECT_EQ(orders.GetDirection(5).x, 0.0f);
    EXPECT_EQ(orders.GetDirection(5).z, 1.0f);
    EXPECT_EQ(orders.GetByteValue(0), 3) << "values are read only with their bits and stay";

    ai.cooldown = 1.0f;
    // Half a second passes and the cooldown stays at 1.0: for this AI the timer update does not
    // count it down.
    ai.UpdateRepeatTimers(0.5f);
    EXPECT_EQ(ai.cooldown, 1.0f);
    // An AI without heap, character or orders record; the two calls pass when they return without
    // touching any of these.
    PlayerAi alone(nullptr, nullptr, nullptr);
    alone.Reset();  // no orders record: nothing to write
    alone.FillCommand();
}

// Covers the ownership of the two script hosts: they come from the given heap, are replaced as a
// pair and are freed with the AI, and a half-finished creation leaves nothing behind.
TEST_F(PlayerAiTest, TheAiMakesTwoPlayerHostsOnItsHeapBindsTheSecondFirstAndFreesThem) {
    // Declared outside the inner scope so that it outlives the AI, which gives its hosts back to
    // this heap when it is destroyed. The live count is then read after the destructor has run.
    ChrInputTestSupport::CountingAllocator heap;
    {
        PlayerAi player(&heap, nullptr, &orders);
        player.character = &body;
        ASSERT_TRUE(player.CreateMachines());
        EXPECT_EQ(heap.live, 2);
        for (ChrOrvaneCtrl* host : {player.machine1, player.machine2}) {
            ASSERT_NE(dynamic_cast<PlayerOrvaneCtrl*>(host), nullptr);
            // The hosts must lie on 16-byte boundaries, so the allocation has to ask for that
            // alignment.
            EXPECT_EQ(reinterpret_cast<zk_uintptr>(host) % 16, 0u);
        }
        // Without script resources the second binding fails, so the first host is never bound.
        EXPECT_FALSE(player.LoadMachines());
        // The second host is bound to the AI although LoadMachines failed: the binding is set
        // before the scripts are loaded and is not taken back. The first host is not reached.
        EXPECT_EQ(static_cast<PlayerOrvaneCtrl*>(player.machine2)->GetBoundPlayerAi(), &player);
        EXPECT_EQ(static_cast<PlayerOrvaneCtrl*>(player.machine1)->GetBoundPlayerAi(), nullptr);
        // Made again, the old hosts go first.
        ASSERT_TRUE(player.CreateMachines());
        // Two and not four: the earlier pair was freed before or while the new one was made.
        // Pointers to the old hosts are invalid from here on.
        EXPECT_EQ(heap.live, 2);
    }
    EXPECT_EQ(heap.live, 0) << "the hosts go with the AI";

    // A heap that takes only one host: nothing is kept.
    heap.allowed = 1;
    PlayerAi starved(&heap, nullptr, &orders);
    EXPECT_FALSE(starved.CreateMachines());
    EXPECT_EQ(starved.machine1, nullptr);
    EXPECT_EQ(starved.machine2, nullptr);
    EXPECT_EQ(heap.live, 0);
    // With no hosts to bind the load reports failure instead of using the null pointers.
    EXPECT_FALSE(starved.LoadMachines());
}

}  // namespace PlayerAiTest
