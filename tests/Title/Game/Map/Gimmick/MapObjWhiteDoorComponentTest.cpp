/*
 * Drives a white door gate component through streaming, per-frame passing, guide prompts, effects
 * and online packets, and checks what it asked of a recording services fake. Each test fills a
 * row, wraps a component in a gate holder, sets the fake's inputs (flags, state, multiplay code,
 * holder) and then streams the gate in or updates it. The mode computed from those inputs decides
 * which guides, effect slot, save and packet follow. The fake's records pile up over a test, so a
 * test clears a record before it checks only what came next. The last tests cover the area's gate
 * list and the reading of a row from bytes.
 */
#include "Title/Source/Game/Map/Gimmick/MapObjWhiteDoorComponent.h"

#include <cfloat>
#include <cstring>

#include <gtest/gtest.h>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Map/Gimmick/MapAreaGimmickLists.h"
#include "tests/Title/Game/Map/Gimmick/MapObjDoorServicesFake.h"

namespace {

// Flag 600 is the gate flag that tests insert to mark a gate as done. The two effect ids differ
// (800 and 801) so that a check can tell which one the gate chose, and the guide ids differ for
// the same reason.
MapObjWhiteDoorRow Row(zk_uint8 type, zk_float32 passTime = 1.0f) {
    MapObjWhiteDoorRow row;
    row.gateType = type;
    row.passTime = passTime;
    row.effectId = 800;
    row.passedEffectId = 801;
    row.guide1Id = 9001;
    row.guide2Id = 9002;
    row.gateFlagId = 600;
    row.guideDisableFlagId = 0;
    return row;
}

// A gate on a map object of its own (set up by Start); the object owns it once placed.
class Gate {
public:
    // The component receives the row by address. Tests declare the row before the gate, so the row
    // is destroyed after it.
    explicit Gate(const MapObjWhiteDoorRow& row)
        : component(new (ZKKR::GetDefaultHeap()) MapObjWhiteDoorComponent(&row)) {}
    // Some tests never call SetUp and use the component bare. Then no object owns it, and it has
    // to go back here to the heap it was allocated from.
    ~Gate() {
        if (!placed) ZKKR::DeleteObject(component, ZKKR::GetDefaultHeap());
    }
    MapObjWhiteDoorComponent* operator->() const { return component; }
    bool SetUp(MapAreaCtrl* area = nullptr) {
        // Set before the call, so the destructor leaves the component to the object even when
        // SetUp returns false. Deleting it here as well would free it twice.
        placed = true;
        return object.SetUp(component, area);
    }

    GimmickTestObject object;
    MapObjWhiteDoorComponent* component;
    bool placed = false;
};

// Gates are locals of a test body and are destroyed before these fixture members, so a gate being
// torn down can still reach the services and the player.
class WhiteDoorTest : public ::testing::Test {
protected:
    void SetUp() override {
        services.localPlayer = &player;
        services.nodes = {21, 22};
        // The z of -3 keeps the player off the gate's plane, which lets the passage test tell a
        // projected point from the player's own position.
        services.positions[&player] = {0.0f, 1.0f, -3.0f, 1.0f};
        services.operatorMode = {&player};
    }
    // Sets the gate up and streams it in with the state-act state.
    void Start(Gate& gate, zk_uint8 state = 10, MapAreaCtrl* area = nullptr) {
        // The state has to be in place before the stream-in, because the activation already
        // computes the mode: a type 1 gate with its flag clear starts in mode 2 for state 10 and
        // in mode 3 for state 100.
        services.state = state;
        // A failed ASSERT in a helper returns from the helper only. The calling test goes on, so
        // tests that depend on the start assert the mode themselves.
        ASSERT_TRUE(gate.SetUp(area));
        gate->OnBackreadActivate(nullptr, 0, 1);
    }
    // Counts only changes whose mask is exactly the gate bit; a change that combined it with other
    // bits would not be counted.
    zk_int32 NodeBitChanges(bool on) const {
        zk_int32 n = 0;
        for (const auto& change : services.nodeChanges)
            if (change.bits == MapObjWhiteDoorComponent::kNodeGate && change.on == on) ++n;
        return n;
    }
    // Passes time with the player holding the gate.
    void Hold(Gate& gate, zk_float32 seconds) {
        // The owner stays set after the call, so a later direct UpdatePass still sees a holder
        // until a test sets it to null.
        services.owner = &player;
        gate->UpdatePass(seconds);
    }

    MapObjDoorServicesFake services;
    CharacterCtrl player{nullptr, 3, 1};
};

// Type 1 shows how the inputs combine. With code 0 a set flag gives mode 0, while a clear flag
// gives 2 in state 10 and 3 in state 100. With code 1 and the flag set, state 10 gives 5. The rows
// with code 2 or 3 give 4, flag set or not. Type 9 stands for an unknown type and falls to mode 0.
TEST_F(WhiteDoorTest, ComputeModeFollowsTheGateTypeTheFlagAndTheMultiplayCode) {
    const struct {
        zk_uint8 type;
        zk_int32 code;
        bool flag;
        zk_uint8 state;
        zk_int8 mode;
    } cases[] = {
        {0, 0, false, 10, 0},  {0, 1, false, 10, 4},   {1, 0, true, 10, 0},   {1, 0, false, 10, 2},
        {1, 0, false, 100, 3}, {1, 2, false, 10, 4},   {1, 3, true, 100, 4},  {1, 1, true, 10, 5},
        {1, 1, false, 100, 3}, {2, 1, true, 10, 4},    {2, 0, true, 10, 0},   {2, 0, false, 10, 4},
        {3, 2, false, 10, 4},  {3, 3, false, 10, 4},   {3, 1, false, 10, 5},  {3, 0, true, 10, 0},
        {4, 2, false, 10, 6},  {4, 1, false, 10, 0},   {4, 0, false, 10, 0},  {5, 0, false, 10, 1},
        {5, 3, true, 10, 0},   {9, 2, false, 10, 0},
    };
    for (const auto& c : cases) {
        MapObjWhiteDoorRow row = Row(c.type);
        Gate gate(row);
        services.multiplayCode = c.code;
        // The services outlive each case, so a flag left by the previous row would change the next
        // result.
        services.flags.clear();
        if (c.flag) services.flags.insert(600);
        services.state = c.state;
        // The gate is activated without SetUp: computing the mode needs no map object, and the
        // holder's destructor deletes the component.
        gate->OnBackreadActivate(nullptr, 0, 1);
        EXPECT_EQ(gate->GetMode(), c.mode) << int(c.type) << " code " << c.code << " flag " << c.flag;
    }
}

TEST_F(WhiteDoorTest, AGateOfType5WithItsFlagSetShowsNothingAndClearsItsNodeBit) {
    const MapObjWhiteDoorRow row = Row(5);
    Gate gate(row);
    Start(gate);
    ASSERT_EQ(gate->GetMode(), 1);
    // The mode change shows both guides, and the refresh after the stream-in sets them up again.
    ASSERT_EQ(services.shownGuides.size(), 4u);
    EXPECT_EQ(services.shownGuides[0].request.actionId, 24);
    EXPECT_EQ(services.shownGuides[1].request.actionId, 37);
    EXPECT_EQ(services.shownGuides[0].request.rowId, 9001);
    EXPECT_EQ(services.shownGuides[1].request.rowId, 9002);
    EXPECT_EQ(services.createdSfx.size(), 1u) << "one effect, though the stream-in and the refresh both start it";
    EXPECT_TRUE(gate->IsNodeBitApplied());

    // Setting the flag while the gate is live moves it from mode 1 to 0 at the next update. That
    // one update must undo everything the stream-in began: both guides, the effect in slot 11200
    // and the node bit.
    services.flags.insert(600);
    services.shownGuides.clear();
    gate->UpdatePass(0.1f);
    EXPECT_EQ(gate->GetMode(), 0);
    EXPECT_EQ(services.hiddenGuides.size(), 2u);
    EXPECT_EQ(services.endedSfx, std::vector<zk_int32>{11200});
    EXPECT_EQ(gate->GetEffectSlot(), 0);
    EXPECT_FALSE(gate->IsNodeBitApplied());
    EXPECT_EQ(NodeBitChanges(false), 1);
    EXPECT_TRUE(services.shownGuides.empty());

    // Streamed in again with the flag set: no guide, no effect, no node bit.
    Gate fresh(row);
    // The first gate is still alive and its effect is on record, so the list is emptied to leave
    // only what the fresh gate creates.
    services.createdSfx.clear();
    Start(fresh);
    EXPECT_EQ(fresh->GetMode(), 0);
    EXPECT_TRUE(services.shownGuides.empty());
    EXPECT_TRUE(services.createdSfx.empty());
    EXPECT_FALSE(fresh->IsNodeBitApplied());
}

// Modes 1, 2 and 5 give a low byte of 0x01, and mode 3 adds bits 1 and 2 for 0x07. Mode 6 clears
// the low byte and sets bit 0 of the second one instead: 0xFC becomes 0xFD. The third byte is 0x0F
// in each case.
TEST_F(WhiteDoorTest, GuideFlagsCarryTheModeBitsAndMode6TheSecondByteFlag) {
    const struct {
        zk_uint8 type;
        zk_int32 code;
        zk_uint8 state;
        zk_int8 mode;
        zk_uint8 low;
        zk_uint8 high;
    } cases[] = {{5, 0, 10, 1, 0x01, 0xFC}, {1, 0, 10, 2, 0x01, 0xFC}, {1, 0, 100, 3, 0x07, 0xFC},
                 {1, 1, 10, 2, 0x01, 0xFC}, {3, 1, 10, 5, 0x01, 0xFC}, {4, 2, 10, 6, 0x00, 0xFD}};
    for (const auto& c : cases) {
        const MapObjWhiteDoorRow row = Row(c.type);
        Gate gate(row);
        // Entry 0 must be guide 1 of the gate started in this pass, not one left by the previous
        // case.
        services.shownGuides.clear();
        services.multiplayCode = c.code;
        Start(gate, c.state);
        ASSERT_EQ(gate->GetMode(), c.mode);
        ASSERT_FALSE(services.shownGuides.empty());
        const EventKeyGuideRequest& guide1 = services.shownGuides[0].request;
        EXPECT_EQ(guide1.actionId, 24);
        EXPECT_EQ(guide1.options.bytes[0], c.low) << int(c.mode);
        EXPECT_EQ(guide1.options.bytes[1], c.high) << int(c.mode);
        EXPECT_EQ(guide1.options.bytes[2], 0x0F);
        EXPECT_EQ(services.shownGuides[0].guide, gate->GetGuide(0));
        gate->Finalize();
    }
}

TEST_F(WhiteDoorTest, TheEffectUsesSlot11201InMode4AndAfterTheLocalPlayerPassed) {
    const MapObjWhiteDoorRow row = Row(0);
    Gate gate(row);
    services.multiplayCode = 1;
    Start(gate);
    ASSERT_EQ(gate->GetMode(), 4);
    ASSERT_EQ(services.createdSfx.size(), 1u);
    EXPECT_EQ(services.createdSfx[0].slot, 11201);
    EXPECT_EQ(services.createdSfx[0].effectId, 801);
    EXPECT_TRUE(services.shownGuides.empty()) << "mode 4 shows no guide";

    const MapObjWhiteDoorRow boss = Row(1);
    Gate other(boss);
    // The first gate is not updated again, so going back to code 0 affects only the new gate,
    // which starts in mode 2 with the row's first effect.
    services.multiplayCode = 0;
    services.createdSfx.clear();
    Start(other);
    ASSERT_EQ(other->GetMode(), 2);
    EXPECT_EQ(services.createdSfx[0].slot, 11200);
    EXPECT_EQ(services.createdSfx[0].effectId, 800);
    // A change from 2 to 3 keeps the effect and shows guide 1 again.
    services.createdSfx.clear();
    services.state = 100;
    // A step of zero seconds still re-evaluates the mode, so the change is seen without any pass
    // time being added.
    other->UpdatePass(0.0f);
    EXPECT_EQ(other->GetMode(), 3);
    EXPECT_TRUE(services.createdSfx.empty());
    EXPECT_TRUE(services.endedSfx.empty());

    // No positive effect id: nothing starts.
    MapObjWhiteDoorRow none = Row(5);
    // passedEffectId is still 801, so an empty list also shows that mode 1 does not fall back to
    // the second effect.
    none.effectId = 0;
    Gate dark(none);
    services.createdSfx.clear();
    Start(dark);
    EXPECT_TRUE(services.createdSfx.empty());
}

// The comparison is strict. Two steps of 0.5 add up to exactly 1.0, with no rounding in binary
// floats, and do not complete; the next 0.25 makes 1.25 and does.
TEST_F(WhiteDoorTest, APassTimeEqualToTheRowsDoesNotCountAndMode1PassesOnTimeAlone) {
    const MapObjWhiteDoorRow row = Row(5, 1.0f);
    Gate gate(row);
    // Holding the gate keeps IsPassable false throughout, so the later completion shows that mode
    // 1 does not consult it.
    services.gateHold = true;
    Start(gate);
    Hold(gate, 0.5f);
    Hold(gate, 0.5f);
    EXPECT_FLOAT_EQ(gate->GetPassTime(), 1.0f);
    EXPECT_TRUE(services.saves.empty());
    EXPECT_FALSE(gate->IsPassable());

    // Past the row's time the passage completes in mode 1, gate hold or not.
    Hold(gate, 0.25f);
    EXPECT_EQ(services.saves, std::vector<zk_int32>{20});
    EXPECT_EQ(services.flagWrites, (std::vector<std::pair<zk_int32, bool>>{{600, true}}));
    EXPECT_TRUE(gate->IsLocalPassed());
    EXPECT_TRUE(gate->GetPasser().IsSet());
    // Effect 195 and event sound (4, 147) at the contact point, projected onto the gate's plane.
    ASSERT_EQ(services.effects.size(), 1u);
    EXPECT_EQ(services.effects[0].id, 195);
    // The player stands at (0, 1, -3): the point keeps its height of 1 while its z moves from -3
    // to 0.
    EXPECT_FLOAT_EQ(services.effects[0].at.z, 0.0f);
    EXPECT_FLOAT_EQ(services.effects[0].at.y, 1.0f);
    ASSERT_EQ(services.sounds.size(), 1u);
    EXPECT_EQ(services.sounds[0].kind, 4);
    EXPECT_EQ(services.sounds[0].id, 147);
    // Once only while the passer is held.
    Hold(gate, 0.25f);
    EXPECT_EQ(services.saves.size(), 1u);
    // Without a holder the time falls back to 0.
    services.owner = nullptr;
    gate->UpdatePass(0.1f);
    EXPECT_FLOAT_EQ(gate->GetPassTime(), 0.0f);
}

TEST_F(WhiteDoorTest, AHeldGateOrAMissingGeneratorManagerLetsNobodyPassInMode2) {
    const MapObjWhiteDoorRow row = Row(1, 0.5f);
    // Each pass isolates one cause. The first has a generator manager that holds the gate, the
    // second has no hold but no manager either. The 2 seconds held are well past the row's 0.5, so
    // time is not what stops the player.
    for (const bool missingManager : {false, true}) {
        Gate gate(row);
        services.saves.clear();
        services.generatorManager = !missingManager;
        services.gateHold = !missingManager;
        Start(gate);
        ASSERT_EQ(gate->GetMode(), 2);
        Hold(gate, 1.0f);
        Hold(gate, 1.0f);
        EXPECT_FALSE(gate->IsPassable());
        EXPECT_TRUE(services.saves.empty());
        EXPECT_FALSE(gate->GetPasser().IsSet());
        gate->Finalize();
    }
    // Mode 0 is passable as soon as the generators allow it.
    services.generatorManager = true;
    services.gateHold = false;
    // The flag is set only after the loop, since it would have put the looped gates in mode 0
    // instead of 2.
    services.flags.insert(600);
    Gate open(row);
    Start(open);
    ASSERT_EQ(open->GetMode(), 0);
    EXPECT_TRUE(open->IsPassable());
}

// The row's code picks the path: type 1 with code 0 is mode 2 and sends 71, type 3 with code 1 is
// mode 5 and sends 72. A guest in mode 2 sends 73 and gets a result only with actor mode 12; with
// actor mode 3 it sends nothing. All four cases still save with 100, where mode 1 saves with 20.
TEST_F(WhiteDoorTest, PassagesInModes2And5SaveAndSendTheirPacketsAndTheGuestSends73) {
    const struct {
        zk_uint8 type;
        zk_int32 code;
        bool guest;
        zk_int32 actorMode;
        zk_uint8 packet;
        zk_int32 notice;
    } cases[] = {{1, 0, false, 0, 71, 2}, {3, 1, false, 0, 72, 3}, {1, 0, true, 12, 73, 0}, {1, 0, true, 3, 0, 0}};
    for (const auto& c : cases) {
        const MapObjWhiteDoorRow row = Row(c.type, 0.5f);
        Gate gate(row);
        services.onlineSetUp = true;
        services.gameManagerFlag = c.guest;
        services.multiplayCode = c.code;
        services.modes[&player] = c.actorMode;
        services.saves.clear();
        services.packets.clear();
        services.results.clear();
        services.passedNotices.clear();
        // Only the packet 71 case writes the boss gate handle. Without this reset the cases after
        // it would still see 0x1234.
        services.bossGate = 0;
        Start(gate);
        Hold(gate, 0.3f);
        // 0.3 is short of the row's 0.5 and 0.6 is past it, so the passage completes in this
        // second step and saves once.
        Hold(gate, 0.3f);
        EXPECT_EQ(services.saves, std::vector<zk_int32>{100}) << int(c.packet);
        if (c.packet == 0) {
            EXPECT_TRUE(services.packets.empty());
        } else {
            ASSERT_EQ(services.packets.size(), 1u);
            EXPECT_EQ(services.packets[0].type, c.packet);
            EXPECT_EQ(services.packets[0].handle, 0x1234u);
        }
        // A notice of 0 in the table means that the notices are not checked, whereas a packet of 0
        // means that none may be sent.
        if (c.notice != 0) {
            EXPECT_EQ(services.passedNotices, std::vector<zk_int32>{c.notice});
        }
        EXPECT_EQ(services.bossGate, c.packet == 71 ? 0x1234u : 0u);
        EXPECT_EQ(services.results.size(), c.packet == 73 ? 1u : 0u);
        gate->Finalize();
    }
}

TEST_F(WhiteDoorTest, ThePasserIsClearedWhenItLeavesItsPassageAction) {
    const MapObjWhiteDoorRow row = Row(1, 0.5f);
    Gate gate(row);
    // While the player is listed here the gate keeps it as passer, so the second Hold neither
    // clears it nor saves again, even though its time is past the limit.
    services.inPassage = {&player};
    Start(gate);
    Hold(gate, 1.0f);
    ASSERT_TRUE(gate->GetPasser().IsSet());
    Hold(gate, 1.0f);
    EXPECT_TRUE(gate->GetPasser().IsSet());
    EXPECT_EQ(services.saves.size(), 1u);
    services.inPassage.clear();
    Hold(gate, 1.0f);
    EXPECT_FALSE(gate->GetPasser().IsSet());
}

// The last argument of the deactivation decides: 0 leaves the gate as it is, 1 ends everything.
// Only guide 1 is expected among the hidden ones, because mode 2 does not show the second guide.
TEST_F(WhiteDoorTest, StreamingOutEndsThePassageTheGuidesAndTheEffect) {
    const MapObjWhiteDoorRow row = Row(1);
    Gate gate(row);
    Start(gate);
    ASSERT_EQ(gate->GetMode(), 2);
    EXPECT_TRUE(gate->IsInTaskSlot());
    // 0.4 stays under the row's 1.0, so the passage is still under way when the gate streams out.
    Hold(gate, 0.4f);
    services.hiddenGuides.clear();
    gate->OnBackreadDeactivate(nullptr, 0, 0);
    EXPECT_FLOAT_EQ(gate->GetPassTime(), 0.4f) << "a level refresh changes nothing";
    gate->OnBackreadDeactivate(nullptr, 0, 1);
    EXPECT_FLOAT_EQ(gate->GetPassTime(), 0.0f);
    EXPECT_EQ(services.hiddenGuides, std::vector<EventKeyGuideCtrl*>{gate->GetGuide(0)});
    EXPECT_EQ(services.endedSfx, std::vector<zk_int32>{11200});
    EXPECT_FALSE(gate->IsInTaskSlot());
}

// The count is taken once per gate, not once per update: two updates in state 100 leave it at 1.
// Leaving the state gives it back, entering again takes it anew, and Finalize returns one that is
// still held.
TEST_F(WhiteDoorTest, State100HoldsOnePassCountUntilTheStateOrTheTeardownReleasesIt) {
    const MapObjWhiteDoorRow row = Row(1);
    Gate gate(row);
    Start(gate, 100);
    gate->UpdatePass(0.1f);
    gate->UpdatePass(0.1f);
    EXPECT_EQ(services.passCount, 1);
    services.state = 10;
    gate->UpdatePass(0.1f);
    EXPECT_EQ(services.passCount, 0);
    services.state = 100;
    gate->UpdatePass(0.1f);
    EXPECT_EQ(services.passCount, 1);
    gate->Finalize();
    EXPECT_EQ(services.passCount, 0);
    EXPECT_EQ(gate->GetGuide(0), nullptr);
}

TEST_F(WhiteDoorTest, GuidesAreDisabledByTheDisableFlagTheScriptBlockOrAGuestInABossFight) {
    MapObjWhiteDoorRow row = Row(1);
    row.guideDisableFlagId = 610;
    Gate gate(row);
    Start(gate);
    // Reads the value most recently sent to a guide, so it may be called only after an update has
    // recorded one; back() on an empty list is undefined.
    const auto last = [&] { return services.disabledGuides.back().second; };
    gate->UpdatePass(0.1f);
    EXPECT_TRUE(last()) << "the disable flag is not set";
    // The recorded value is true while flag 610 is clear and false once it is set. The flag stays
    // set for the rest of the test, so each later true comes from the script block or the guest
    // rule.
    services.flags.insert(610);
    gate->UpdatePass(0.1f);
    EXPECT_FALSE(last());
    gate->SetGuideBlocked(true);
    gate->UpdatePass(0.1f);
    EXPECT_TRUE(last());
    gate->SetGuideBlocked(false);
    // A guest at a gate in state 100 outside a battle: disabled whatever the flag says.
    services.onlineSetUp = true;
    services.gameManagerFlag = true;
    services.state = 100;
    gate->UpdatePass(0.1f);
    EXPECT_TRUE(last());
    services.bossBattleFlag = true;
    gate->UpdatePass(0.1f);
    EXPECT_FALSE(last());
}

// The y values follow from bounds of 0 to 3: the box runs from -0.5 to 3.1, which is 3.6 high, so
// the half extent is 1.8 and the centre 1.3. The model is 4 wide in x and 1 deep in z, so only z
// is widened: 0.5 + 2.0 = 2.5 by default, or 0.5 + 0.75 = 1.25 when the game is online and a pass
// width is present.
TEST_F(WhiteDoorTest, ThePassBoxWidensByTheOnlinePassWidthAlongTheThinAxis) {
    const MapObjWhiteDoorRow row = Row(0);
    Gate gate(row);
    MapObjPassBox box;
    gate->GetPassBox(&box);
    // A negative half extent makes the containment test fail for every point, even the origin.
    EXPECT_EQ(box.halfExtents.x, -FLT_MAX) << "without model bounds the box is empty";
    EXPECT_FALSE(box.Contains({0, 0, 0, 1}));

    services.hasBounds = true;
    services.boundsMin = {-2.0f, 0.0f, -0.5f, 1.0f};
    services.boundsMax = {2.0f, 3.0f, 0.5f, 1.0f};
    services.objectMatrix.row[3] = {10.0f, 0.0f, 0.0f, 1.0f};
    const struct {
        bool online;
        bool block;
        zk_float32 expected;
    } cases[] = {{false, true, 2.0f}, {true, false, 2.0f}, {true, true, 0.75f}};
    for (const auto& c : cases) {
        services.onlineSetUp = c.online;
        services.hasPassWidth = c.block;
        services.passWidth = 0.75f;
        gate->GetPassBox(&box);
        EXPECT_FLOAT_EQ(box.halfExtents.x, 2.0f);
        EXPECT_FLOAT_EQ(box.halfExtents.z, 0.5f + c.expected);
        // 0.1 above the top and 0.5 below the bottom.
        EXPECT_FLOAT_EQ(box.halfExtents.y, 1.8f);
        EXPECT_FLOAT_EQ(box.orientation.row[3].y, 1.3f);
        EXPECT_FLOAT_EQ(box.orientation.row[3].x, 10.0f);
    }
    // The local player inside the box is a contact of gate types 0 to 4, not of type 5.
    services.positions[&player] = {10.0f, -0.4f, 1.2f, 1.0f};
    gate->Update(nullptr);
    EXPECT_EQ(services.contacts, 1);
    const MapObjWhiteDoorRow quiet = Row(5);
    Gate unwatched(quiet);
    unwatched->Update(nullptr);
    // The contact count is a running total, so staying at 1 means that the type 5 gate added none.
    EXPECT_EQ(services.contacts, 1);
    // Only the height changes: -0.6 lies below the bottom at -0.5, so the same gate reports no new
    // contact.
    services.positions[&player] = {10.0f, -0.6f, 1.2f, 1.0f};
    gate->Update(nullptr);
    EXPECT_EQ(services.contacts, 1);
}

TEST_F(WhiteDoorTest, BeginPassTakesTheGateForOneCharacterWithSoundAndEffect193) {
    const MapObjWhiteDoorRow row = Row(1);
    Gate gate(row);
    CharacterCtrl other{nullptr, 3, 1};
    // BeginPass needs a point on the character. With this entry, the first refusal of the second
    // character can only come from the gate being taken.
    services.positions[&other] = {1.0f, 0.0f, 2.0f, 1.0f};
    EXPECT_TRUE(gate->BeginPass(&player));
    EXPECT_FALSE(gate->BeginPass(&other));
    ASSERT_EQ(services.sounds.size(), 1u);
    EXPECT_EQ(services.sounds[0].id, 193);
    EXPECT_EQ(services.effects[0].id, 193);
    EXPECT_TRUE(gate->EndPass(&player));
    EXPECT_TRUE(gate->BeginPass(&other));
    // Without an effect system, or a character without dummy polygon 20, nothing is taken.
    gate->EndPass(&other);
    services.effectSystem = false;
    EXPECT_FALSE(gate->BeginPass(&player));
    services.effectSystem = true;
    // This character has no entry among the positions, which is how the fake expresses a missing
    // dummy polygon.
    CharacterCtrl faceless{nullptr, 3, 1};
    EXPECT_FALSE(gate->BeginPass(&faceless));
}

TEST_F(WhiteDoorTest, TheAreaListHoldsTheGateFromSetUpToTeardownAndRunsItsPassOnceTheAreaReachesStep12) {
    const MapObjWhiteDoorRow row = Row(5, 0.2f);
    MapAreaCtrl area;
    MapAreaWhiteDoorCtrl gates(&area);
    area.SetPart(MapAreaPart::WhiteDoorCtrl, &gates);
    Gate gate(row);
    Start(gate, 10, &area);
    EXPECT_TRUE(gates.Contains(gate.component));
    EXPECT_EQ(gates.GetCount(), 1);
    // The owner is set directly instead of through Hold, which would update the gate itself and
    // bypass the area list.
    services.owner = &player;
    // Until the area's map objects exist the gates wait, however long the player holds one.
    area.buildStep = MapAreaWhiteDoorCtrl::kFirstRunningStep - 1;
    // One step of 0.5 is past the row's 0.2, so a gate that ran here would already have saved.
    area.UpdateArea(0.5f);
    EXPECT_TRUE(services.saves.empty());
    area.buildStep = MapAreaWhiteDoorCtrl::kFirstRunningStep;
    area.UpdateArea(0.5f);
    EXPECT_EQ(services.saves, std::vector<zk_int32>{20});
    gate->Finalize();
    EXPECT_FALSE(gates.Contains(gate.component));
    EXPECT_EQ(gates.GetCount(), 0);
    area.buildStep = 0;
    // The list is a local destroyed before the area, so the area must let go of its pointer first.
    area.SetPart(MapAreaPart::WhiteDoorCtrl, nullptr);
}

TEST_F(WhiteDoorTest, AGateInAnAreaWithoutAListIsListedNowhereAndOutlivesAListThatGoesFirst) {
    const MapObjWhiteDoorRow row = Row(5);
    MapAreaCtrl area;
    Gate loose(row);
    // Joining happens during SetUp. This gate is set up before the area has a list, and installing
    // one afterwards does not pick it up.
    Start(loose, 10, &area);
    // Allocated on the heap so that the list can be destroyed while a gate is still in it.
    auto* gates = new (ZKKR::GetDefaultHeap()) MapAreaWhiteDoorCtrl(&area);
    area.SetPart(MapAreaPart::WhiteDoorCtrl, gates);
    EXPECT_EQ(gates->GetCount(), 0);
    Gate gate(row);
    Start(gate, 10, &area);
    ASSERT_TRUE(gates->Contains(gate.component));
    // The area drops the list before it is deleted, so it never holds a pointer to freed memory.
    area.SetPart(MapAreaPart::WhiteDoorCtrl, nullptr);
    ZKKR::DeleteObject(gates, ZKKR::GetDefaultHeap());
    EXPECT_EQ(gate.component->nextGate, nullptr);
    // The teardown finds no list to leave.
    gate->Finalize();
}

TEST_F(WhiteDoorTest, TheRowReadsEachFieldItsBytesHold) {
    zk_uint8 bytes[32] = {};
    bytes[0] = 5;
    const zk_float32 time = 1.5f;
    zk_uint32 bits;
    // Copies the float's bit pattern into an integer without breaking the aliasing rules; the
    // store then fixes the byte order whatever the host uses.
    std::memcpy(&bits, &time, 4);
    ZKUT::StoreLittleEndian32(bytes + 4, bits);
    ZKUT::StoreLittleEndian32(bytes + 24, 600);
    // All bits set must come back as -1, which shows that the field is read as signed.
    ZKUT::StoreLittleEndian32(bytes + 28, 0xFFFFFFFFu);
    const MapObjWhiteDoorRow full = MapObjWhiteDoorRow::FromBytes(bytes, sizeof(bytes));
    EXPECT_EQ(full.gateType, 5);
    EXPECT_FLOAT_EQ(full.passTime, 1.5f);
    EXPECT_EQ(full.gateFlagId, 600);
    EXPECT_EQ(full.guideDisableFlagId, -1);
    // The gate flag takes bytes 24 to 27, so a length of 26 cuts it in half. 600 is 0x0258 and its
    // two non-zero bytes lie inside the cut, yet the field reads 0: a partly present field is
    // dropped whole.
    const MapObjWhiteDoorRow cut = MapObjWhiteDoorRow::FromBytes(bytes, 26);
    EXPECT_EQ(cut.gateFlagId, 0) << "a field past the row's end reads 0";
    // A null pointer gives a zero gate type even with a full length passed in.
    EXPECT_EQ(MapObjWhiteDoorRow::FromBytes(nullptr, 32).gateType, 0);
}

}  // namespace
