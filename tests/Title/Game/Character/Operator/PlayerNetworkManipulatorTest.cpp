// The player network manipulator: which events it takes (index, size, sender, floats, condition),
// what they store, how an update turns the received state into request bits and consumes the
// pending action and set, and the requests of the ghost replay.
#include "Title/Source/Game/Character/Operator/PlayerNetworkManipulator.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Fixtures/ChrParamWriter.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Game/Character/ChrNetworkTestSupport.h"
#include "Title/Game/Character/ChrParamTableTestSupport.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Source/Game/Character/Operator/PlayerRemoteOperator.h"
#include "Title/Source/Game/World/GameFrameRecord.h"
#include "Fixtures/ChrAsmTestCtrl.h"

namespace PlayerNetworkManipulatorTest {

using ChrNetworkTestSupport::NetCharacter;
using ChrNetworkTestSupport::NetWorld;

constexpr zk_int32 kOwnId = 7;
constexpr zk_float32 kPi = 3.14159265f;

// An event from the character's own peer unless another sender is given.
struct EventBuilder {
    std::vector<zk_uint8> bytes;
    EventBuilder(zk_uint8 index, zk_uint32 size) : bytes(size, 0) {
        Put(0, static_cast<zk_uint32>(kOwnId));
        bytes[4] = index;
    }
    EventBuilder& B(zk_uint32 at, zk_uint8 value) {
        bytes[at] = value;
        return *this;
    }
    EventBuilder& Put(zk_uint32 at, zk_uint32 word) {
        for (zk_uint32 i = 0; i < 4 && at + i < bytes.size(); ++i) bytes[at + i] = static_cast<zk_uint8>(word >> (8 * i));
        return *this;
    }
    EventBuilder& Float(zk_uint32 at, zk_float32 value) {
        zk_uint32 word = 0;
        std::memcpy(&word, &value, 4);
        return Put(at, word);
    }
    EventBuilder& Sender(zk_uint32 id) { return Put(0, id); }
};

// A network player with network id 7 whose equipment assembly is ready, driven by its remote
// operator.
class PlayerNetworkTest : public ::testing::Test {
protected:
    void SetUp() override {
        character.SetAppearance(&appearance);
        appearance.equipmentReady = true;
        world.AddOnlineId(&character, kOwnId);
        op = new PlayerRemoteOperator();
        ASSERT_TRUE(character.SetOperator(op));
        ASSERT_NE(M(), nullptr);
    }
    void TearDown() override { character.DropOperator(); }
    PlayerNetworkManipulator* M() const { return op->GetRemoteManipulator(); }
    void Send(const EventBuilder& event) {
        M()->ReceiveEvent(event.bytes.data(), static_cast<zk_uint32>(event.bytes.size()));
    }
    void Request(std::vector<zk_uint8> bytes) {
        bytes.resize(std::max<size_t>(bytes.size(), PlayerNetRequest::kSize), 0);
        M()->ApplyRequest(bytes.data(), static_cast<zk_uint32>(bytes.size()));
    }
    void Frame() {
        GameFrameRecord frame;
        frame.frameTime = 0.1f;
        M()->Update(frame);
    }
    // Every request bit of groups 0-2 that is set, as "k:n".
    std::vector<std::string> SetBits() const {
        std::vector<std::string> out;
        for (zk_int32 n = 0; n < 32; ++n) {
            if (M()->TestBit0(n)) out.push_back("0:" + std::to_string(n));
            if (M()->TestBit1(n)) out.push_back("1:" + std::to_string(n));
            if (M()->TestBit2(n)) out.push_back("2:" + std::to_string(n));
        }
        return out;
    }
    bool Untouched() const {
        return M()->GetPendingAction() == PlayerNetworkManipulator::kNoPendingAction && M()->GetPendingBits() == 0;
    }

    NetWorld world;
    NetCharacter character{2};
    ChrAsmTestCtrl appearance;
    PlayerRemoteOperator* op = nullptr;
};

TEST_F(PlayerNetworkTest, DropsMalformedForeignAndNonFiniteEvents) {
    const zk_float32 nan = std::numeric_limits<zk_float32>::quiet_NaN();
    const zk_float32 inf = std::numeric_limits<zk_float32>::infinity();
    struct Case {
        const char* what;
        EventBuilder event;
    };
    const Case cases[] = {
        {"index 36", EventBuilder(36, 8)},
        {"index 255", EventBuilder(255, 8)},
        {"an 8-byte event 0", EventBuilder(0, 8)},
        {"a 16-byte event 13", EventBuilder(13, 16)},
        {"a short header", EventBuilder(13, 5)},
        {"another character's peer", EventBuilder(13, 8).Sender(8)},
        {"no sender", EventBuilder(13, 8).Sender(0)},
        {"a NaN jump vector", EventBuilder(20, 20).Float(8, 1.0f).Float(12, nan)},
        {"an infinite jump vector", EventBuilder(20, 20).Float(16, -inf)},
        {"a NaN dodge length", EventBuilder(18, 12).Float(8, nan)},
        {"an infinite step length", EventBuilder(19, 12).Float(8, inf)},
    };
    for (const Case& c : cases) {
        Send(c.event);
        EXPECT_TRUE(Untouched()) << c.what;
    }
    M()->ReceiveEvent(nullptr, 8);
    EXPECT_TRUE(Untouched());
    Send(EventBuilder(20, 20).Float(8, 1.0f).Float(12, 6.0f).Float(16, -2.0f));
    EXPECT_EQ(M()->GetPendingAction(), 20) << "a finite jump is taken";

    // A character the online layer has no id for takes no event at all.
    world.refs.Clear();
    Send(EventBuilder(13, 8).Sender(0));
    EXPECT_EQ(M()->GetPendingBits(), 0u);
}

TEST_F(PlayerNetworkTest, EventsNeedTheCharacterFreeToActUnlessTheyAlwaysApply) {
    ChrStatusRecord& status = character.status;
    // Held by flag 89: the pair command (S) and a value byte (A) are dropped, a toggle (T) taken.
    status.SetStatusFlag(ChrStatusFlag::HeldByThrow, true);
    Send(EventBuilder(33, 16).Put(8, 5).Put(12, 6));
    Send(EventBuilder(6, 8).B(5, 9));
    EXPECT_TRUE(Untouched());
    Send(EventBuilder(2, 8));
    EXPECT_EQ(M()->GetPendingBits(), 1u << 2);
    status.SetStatusFlag(ChrStatusFlag::HeldByThrow, false);
    // Held by a throw: the same.
    status.throwHeld = 1;
    Send(EventBuilder(33, 16).Put(8, 5));
    EXPECT_EQ(M()->GetPairCommand()[0], 0);
    status.throwHeld = 0;
    // Down in the damage state (reaction kind 13) only A is refused; S is not.
    character.motion.nodeStates[kNodeSlotDamage] = kNodeStateActive;
    status.reactionByte = 13;
    Send(EventBuilder(6, 8).B(5, 9));
    EXPECT_EQ(M()->GetValueByte(0), 0);
    Send(EventBuilder(33, 16).Put(8, 5).Put(12, 6));
    EXPECT_EQ(M()->GetPairCommand()[1], 6);
    status.reactionByte = 12;
    Send(EventBuilder(6, 8).B(5, 9));
    EXPECT_EQ(M()->GetValueByte(0), 9);
    EXPECT_EQ(M()->NetworkQueryA(), 9);
}

TEST_F(PlayerNetworkTest, Event13OnlySetsPendingBit9WhichSetsBit0_5) {
    Send(EventBuilder(13, 8));
    EXPECT_EQ(M()->GetPendingBits(), 1u << 9);
    EXPECT_EQ(M()->GetPendingAction(), PlayerNetworkManipulator::kNoPendingAction);
    Frame();
    EXPECT_EQ(SetBits(), std::vector<std::string>{"0:5"});
    EXPECT_TRUE(Untouched());
    Frame();
    EXPECT_TRUE(SetBits().empty());
}

TEST_F(PlayerNetworkTest, ASecondEvent9BeforeTheUpdateOverwritesTheHandEntryAndSetsItsBitOnce) {
    // b5: hand selector 0 (so hand 1), fixed-weapon and hold-2 flag 1, kind 5; b6: style 3,
    // sub-type 4; b7: hand mode 2.
    const zk_uint8 b5 = (5 << 2) | (1 << 1);
    const zk_uint8 b6 = (3 << 5) | 4;
    Send(EventBuilder(9, 12).B(5, b5).B(6, b6).B(7, 2).Put(8, 1001));
    Send(EventBuilder(9, 12).B(5, b5).B(6, b6).B(7, 2).Put(8, 2002));
    EXPECT_EQ(M()->GetPendingAction(), 9);
    const PlayerNetAttackCommand entry = M()->GetAttackCommand(1);
    EXPECT_EQ(entry.hand, 1);
    EXPECT_EQ(entry.button, 1);
    EXPECT_EQ(entry.kind, 5);
    EXPECT_EQ(entry.style, 3);
    EXPECT_EQ(entry.subType, 4);
    EXPECT_EQ(entry.fixedWeapon, 1);
    EXPECT_EQ(entry.motionId, 2002);
    EXPECT_EQ(M()->GetAttackCommand(0).motionId, 0);
    EXPECT_EQ(M()->GetAttackCommand(257).motionId, 2002) << "the hand is taken as a signed byte";
    EXPECT_EQ(M()->GetHandMode(), 2);
    Frame();
    EXPECT_EQ(SetBits(), std::vector<std::string>{"0:9"});
    Frame();
    EXPECT_TRUE(SetBits().empty());
    // The held second press becomes an attack once an animation drives the character.
    character.motion.attackActiveWord = 1;
    Frame();
    EXPECT_EQ(SetBits(), std::vector<std::string>{"0:9"});
    Frame();
    EXPECT_TRUE(SetBits().empty()) << "the hold-2 flag was cleared";
}

TEST_F(PlayerNetworkTest, AHoldOnTheLadderEndsAfterOneMoreFrameWithoutIt) {
    Send(EventBuilder(1, 8).B(5, 1));
    EXPECT_TRUE(M()->IsHolding());
    EXPECT_EQ(M()->GetTargetCommand().kind, -1);
    zk_uint8& ladder = character.motion.nodeStates[kNodeSlotLadder];
    zk_uint8& moveEnd = character.motion.nodeStates[kNodeSlotLadderMoveEnd];
    struct Step {
        zk_uint8 ladder;
        zk_uint8 moveEnd;
        bool bit20;
        bool kindBit;  // 3:22, for kind byte 1
        bool holding;
    };
    const Step steps[] = {{kNodeStateActive, 0, true, true, true},
                          {kNodeStateActive, 0, true, true, true},
                          {kNodeStateActive, kNodeStateActive, true, false, true},
                          {0, 0, true, false, false},
                          {0, 0, false, false, false}};
    for (const Step& s : steps) {
        ladder = s.ladder;
        moveEnd = s.moveEnd;
        Frame();
        EXPECT_EQ(M()->TestBit3(20), s.bit20);
        EXPECT_EQ(M()->TestBit3(22), s.kindBit);
        EXPECT_FALSE(M()->TestBit3(21) || M()->TestBit3(23));
        EXPECT_EQ(M()->IsHolding(), s.holding);
    }
}

TEST_F(PlayerNetworkTest, ThePendingStateWaitsForTheAssemblyAndIsConsumedByEachReadyUpdate) {
    appearance.equipmentReady = false;
    Send(EventBuilder(23, 8).B(6, 0x34).B(7, 0x12));
    Send(EventBuilder(29, 8));
    Frame();
    EXPECT_TRUE(SetBits().empty());
    EXPECT_FALSE(M()->TestBit3(16));
    EXPECT_EQ(M()->GetPendingAction(), 23);
    EXPECT_EQ(M()->GetPendingBits(), 1u << 15);
    appearance.equipmentReady = true;
    Frame();
    EXPECT_EQ(SetBits(), std::vector<std::string>{"2:0"});
    EXPECT_EQ(M()->GetNetworkIndex(), 0x1234) << "the gesture the action services read";
    EXPECT_TRUE(Untouched());
    // The toggle is state, not a pending bit: it stays until event 30.
    Frame();
    EXPECT_TRUE(M()->TestBit3(16));
    Send(EventBuilder(30, 8));
    Frame();
    EXPECT_FALSE(M()->TestBit3(16));
    character.SetAppearance(nullptr);
    Send(EventBuilder(21, 12).Put(8, PlayerNetworkManipulator::kFlaggedItem));
    Frame();
    EXPECT_EQ(M()->GetPendingAction(), 21) << "no assembly: not ready";
}

TEST_F(PlayerNetworkTest, CommandsDecodeTheirFieldsAndAnglesAreFractionsOfPi) {
    Send(EventBuilder(26, 16).B(6, 0x00).B(7, 0x40).Put(8, 0xFFFFFFE3u).Put(12, 77));
    const PlayerNetMotionCommand& motion = M()->GetMotionCommand();
    EXPECT_EQ(motion.value, 77);
    EXPECT_FLOAT_EQ(motion.angle, 16384.0f / 32767.0f * kPi);
    EXPECT_EQ(motion.bits, 3);
    // Turn: both angles of word 8, and b6 bit 1 clear writes hand 1's guard entry.
    Send(EventBuilder(28, 20).B(5, (2 << 5) | (1 << 4) | 9).B(6, 0).Put(8, 0x80017FFFu).Put(12, 55).Put(16, -4));
    const PlayerNetTurnCommand& turn = M()->GetTurnCommand();
    EXPECT_FLOAT_EQ(turn.angles[0], kPi);
    EXPECT_FLOAT_EQ(turn.angles[1], -kPi);
    EXPECT_EQ(turn.value, -4);
    EXPECT_EQ(turn.value4, 9);
    EXPECT_EQ(turn.word, 55);
    EXPECT_EQ(turn.flags[0], 1);
    EXPECT_EQ(turn.flags[2], 1);
    EXPECT_EQ(M()->GetAttackCommand(1).subType, 13);
    EXPECT_EQ(M()->GetAttackCommand(1).style, 2);
    // Target: character word 8, signed kind at 12, signed value at 14, extra at 15.
    Send(EventBuilder(4, 16).Put(8, 0x1232).B(12, 0xFE).B(13, 0xFF).B(14, 0xFF).B(15, 0x80));
    ChrTargetInfo info;
    M()->GetTargetInfo(&info);
    EXPECT_EQ(info.value, -2);
    EXPECT_EQ(info.target.GetWord(), 0x1232u);
    EXPECT_EQ(info.words[0], -1);
    EXPECT_EQ(info.words[1], 0x80);
    // A cast without a spell row fails with its fixed id.
    Send(EventBuilder(14, 12).B(5, 1 | (1 << 2)).Put(8, 4000));
    const PlayerNetCastCommand& cast = M()->GetCastCommand();
    EXPECT_EQ(cast.spellId, PlayerNetworkManipulator::kFailedCastId);
    EXPECT_EQ(cast.castKind, 1);
    EXPECT_EQ(cast.active, 0);
    EXPECT_EQ(cast.hand, 0);
    EXPECT_EQ(M()->GetAttackCommand(0).subType, 12);
    EXPECT_EQ(M()->GetAttackCommand(0).button, 2);
    // An item: the flagged one raises 2:6 every frame until event 22.
    Send(EventBuilder(21, 12).B(5, 2).Put(8, PlayerNetworkManipulator::kFlaggedItem));
    EXPECT_EQ(M()->GetItemCommand().flags[1], 1);
    Frame();
    EXPECT_TRUE(M()->TestBit2(6));
    EXPECT_TRUE(M()->TestBit3(11));
    Send(EventBuilder(22, 8));
    Frame();
    EXPECT_FALSE(M()->TestBit2(6));
}

TEST_F(PlayerNetworkTest, RequestsSetTheSameStateWithoutAPacket) {
    // Type 2: hand 1's entry with the word at 4, bytes 12-14; its one-shot sets 0:9 and the other
    // hand's button becomes 3 once the pending action has gone.
    Request({2, 0, 0, 0, 0x21, 0, 0, 0, 0, 0, 0, 0, 4, 5, 6});
    EXPECT_EQ(M()->GetPendingAction(), 11);
    PlayerNetAttackCommand entry = M()->GetAttackCommand(1);
    EXPECT_EQ(entry.motionId, 0x21);
    EXPECT_EQ(entry.kind, 4);
    EXPECT_EQ(entry.style, 5);
    EXPECT_EQ(entry.subType, 6);
    EXPECT_EQ(entry.ammunition, nullptr);
    Frame();
    EXPECT_EQ(SetBits(), std::vector<std::string>{"0:9"});
    Frame();
    EXPECT_EQ(SetBits(), std::vector<std::string>{"0:9"});
    EXPECT_EQ(M()->GetAttackCommand(1).button, 3);
    // Type 5: pending bit 10 and action 16.
    Request({5, 0, 0, 0, 9, 0, 0, 0, 2});
    EXPECT_EQ(M()->GetPendingAction(), 16);
    EXPECT_EQ(M()->GetPendingBits(), 1u << 10);
    EXPECT_EQ(M()->GetAttackCommand(0).style, 2);
    // Type 9: the target with kind = the word at 8 (which takes in the 16-bit at 10), extra = the
    // 16-bit at 10, value 2.
    Request({9, 0, 0, 0, 0x42, 0, 0, 0, 3, 0, 0x10, 0x00});
    ChrTargetInfo info;
    M()->GetTargetInfo(&info);
    EXPECT_EQ(info.target.GetWord(), 0x42u);
    EXPECT_EQ(info.value, 0x100003);
    EXPECT_EQ(info.words[0], 2);
    EXPECT_EQ(info.words[1], 0x10);
    // Type 11: the partner.
    Request({11, 0, 0, 0, 0x52, 0, 0, 0, 7, 8});
    ChrLinkedHandle partner;
    M()->GetLinkedHandle(&partner);
    EXPECT_EQ(partner.handle.GetWord(), 0x52u);
    EXPECT_EQ(partner.bytes[1], 8);
    EXPECT_EQ(M()->GetPendingBits(), (1u << 10) | (1u << 4));
    // A short request or an unknown type changes nothing.
    const zk_uint8 shortRequest[15] = {10, 0, 0, 0, 9};
    M()->ApplyRequest(shortRequest, sizeof shortRequest);
    Request({12, 0, 0, 0, 9});
    Request({0, 0, 0, 0, 9});
    EXPECT_EQ(M()->GetValueByte(0), 0);
    EXPECT_EQ(M()->GetPendingAction(), 5);
}

}  // namespace PlayerNetworkManipulatorTest

namespace PlayerNetworkManipulatorTest {

// With the game's SpellParam table: a spell row whose eight 20-byte cast entries start at 20.
class PlayerNetworkCastTest : public GameTestSupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        game = StartInPlay();
        ASSERT_NE(game, nullptr);
        tables = std::make_unique<ChrParamTableTestSupport::ChrParamTableInstaller>(game->GetCharacterManager());
        ZKTest::ChrParamRow spell(4000, 200);
        spell.I32(4, 0);  // style 5 falls back to style 4's pair
        spell.I32(80 + 8, 5555).F32(80 + 12, 2.5f);   // style 3, second entry
        spell.I32(100 + 8, 7777).F32(100 + 12, 0.5f);  // style 4, first entry
        ASSERT_TRUE(tables->Install(ChrParamSlot::SpellParam, ZKTest::WriteChrParamTable({spell})));
        character.SetAppearance(&appearance);
        world.AddOnlineId(&character, kOwnId);
        op = new PlayerRemoteOperator();
        ASSERT_TRUE(character.SetOperator(op));
    }
    void TearDown() override {
        character.DropOperator();
        tables.reset();
        GameTest::TearDown();
    }
    PlayerNetworkManipulator* M() const { return op->GetRemoteManipulator(); }
    void Send(const EventBuilder& event) {
        M()->ReceiveEvent(event.bytes.data(), static_cast<zk_uint32>(event.bytes.size()));
    }

    GameManagerImp* game = nullptr;
    std::unique_ptr<ChrParamTableTestSupport::ChrParamTableInstaller> tables;
    NetWorld world;
    NetCharacter character{2};
    ChrAsmTestCtrl appearance;
    PlayerRemoteOperator* op = nullptr;
};

TEST_F(PlayerNetworkCastTest, ACastTakesItsSpellEntryByStyleAndArgument) {
    // Hand 0, kind 1 (argument 4: the pair's second entry), active, style 3.
    Send(EventBuilder(14, 12).B(5, 1 | 4 | (3 << 3)).B(6, 7).Put(8, 4000));
    const PlayerNetCastCommand& cast = M()->GetCastCommand();
    EXPECT_NE(cast.spellRow, nullptr);
    EXPECT_EQ(cast.spellId, 5555);
    EXPECT_FLOAT_EQ(cast.value, 2.5f);
    EXPECT_EQ(cast.active, 1);
    EXPECT_EQ(cast.castKind, 0);
    EXPECT_EQ(M()->GetAttackCommand(0).kind, 7);
    EXPECT_EQ(M()->GetPendingAction(), 14);
    // Style 5 without the row's second word reads style 4's pair; kind 0 (argument 3) its first.
    Send(EventBuilder(14, 12).B(5, 2 | (5 << 3)).Put(8, 4000));
    EXPECT_EQ(cast.spellId, 7777);
    EXPECT_EQ(cast.active, 0) << "b5 bit 2 clear";
    EXPECT_EQ(cast.hand, 1);
    // A style without entries, or a spell without a row, is the failed cast.
    Send(EventBuilder(14, 12).B(5, 1 | 4 | (7 << 3)).Put(8, 4000));
    EXPECT_EQ(cast.spellId, PlayerNetworkManipulator::kFailedCastId);
    EXPECT_EQ(cast.spellRow, nullptr);
    // A request keeps the cast as it was when the entry is missing, and takes the entry when found.
    const zk_uint8 missing[PlayerNetRequest::kSize] = {3, 0, 0, 0, 0, 0, 0, 0, 0xA0, 0x0F, 0, 0, 9, 7, 0};
    M()->ApplyRequest(missing, sizeof missing);
    EXPECT_EQ(cast.spellId, PlayerNetworkManipulator::kFailedCastId);
    EXPECT_EQ(M()->GetPendingAction(), 14);
    // Type 4 (hand 1), style 3, byte 14 = 0: kind 1, argument 4, the pair's second entry.
    const zk_uint8 found[PlayerNetRequest::kSize] = {4, 0, 0, 0, 0, 0, 0, 0, 0xA0, 0x0F, 0, 0, 9, 3, 0};
    M()->ApplyRequest(found, sizeof found);
    EXPECT_EQ(cast.spellId, 5555);
    EXPECT_EQ(cast.active, 1);
    EXPECT_EQ(cast.hand, 1);
    EXPECT_EQ(M()->GetAttackCommand(1).button, 2);
}

}  // namespace PlayerNetworkManipulatorTest
