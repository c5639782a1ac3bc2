/*
 * Drives the message, summon sign and bloodstain controllers through their manager, against a
 * scripted world and host. Tests create signs through a controller, use them by handle through the
 * manager, and read back which windows the world was asked for and which uses the host heard end.
 * Several changes are noticed only in the manager's Update, so the usual order is to change the
 * world, update, then check. The host's end callback leads back into the manager's EndUse, which
 * clears the sign in use. After each test Finalize must have returned every block to the counting
 * allocator.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Title/Source/Game/Sign/BloodMessageSetCtrl.h"
#include "Title/Source/Game/Sign/BloodstainSetCtrl.h"
#include "Title/Source/Game/Sign/SignSet.h"
#include "Title/Source/Game/Sign/SignSetCtrlManager.h"
#include "Title/Source/Game/Sign/SummonSignSetCtrl.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "tests/Title/Game/Sign/SignSetTestSupport.h"

using namespace SignSetTesting;

namespace {


class SignSetCtrlTest : public ::testing::Test {
protected:
    // Prepares a world in which both placement probes would succeed, then initialises the manager.
    // The three controller pointers belong to the manager and are good only until its Finalize.
    void SetUp() override {
        // The origin at x 100 keeps world and area-relative positions apart: the standing place at
        // x 104 must come out as x 4, so a missing conversion shows up in the tests.
        world.AddArea(2, 1000, Vector4{100.0f, 0.0f, 0.0f, 0.0f});
        world.AddArea(3, 2000);
        world.paramFloats = {{52, 30.0f}, {132, 20.0f}, {200, 10.0f}};
        // The value at 160 is the lifetime given to server messages and the one at 224 the
        // lifetime of server bloodstains.
        world.paramInts = {{160, 60}, {224, 90}};
        world.player = Vector4{100.0f, 0.0f, 0.0f, 1.0f};
        world.standing.flags = 0xFF;
        world.standing.mapId = 1000;
        world.standing.position = Vector4{104.0f, 1.0f, 2.0f, 1.0f};
        // The probes report this handle differently: the summon probe returns it whole, the
        // message probe shifted right by 10, which leaves 12.
        world.standing.floorHandle = (12u << 10) | (2u << 4) | 7u;
        // Completes the loop for an ended use: the host hears the end and hands the sign's type
        // back to the manager. Without it the controllers' sign in use would not be cleared.
        host.onEnd = [this](zk_uint32 handle) { manager.EndUse(SignHandleBits::TypeOf(handle)); };
        ASSERT_TRUE(manager.Initialize());
        messages = manager.GetBloodMessageSetCtrl();
        summons = manager.GetSummonSignSetCtrl();
        stains = manager.GetBloodstainSetCtrl();
    }
    void TearDown() override {
        // The leak check means something only after Finalize, because the parts are still held
        // until then.
        manager.Finalize();
        EXPECT_EQ(allocator.live, 0);
    }

    // The manager is built from the addresses of the three objects above it, so they must be
    // declared first and are destroyed after it.
    FailingSignAllocator allocator;
    FakeSignWorld world;
    FakeSignSetHost host;
    SignSetCtrlManager manager{&allocator, &world, &host};
    BloodMessageSetCtrl* messages = nullptr;
    SummonSignSetCtrl* summons = nullptr;
    BloodstainSetCtrl* stains = nullptr;
    const zk_uint8 identity[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
};

// The allocation count is compared as well as the results: a refused Initialize must return before
// it allocates anything.
TEST_F(SignSetCtrlTest, ASecondInitializeIsRefusedAndCreatesNothing) {
    const zk_int32 before = allocator.count;
    EXPECT_FALSE(messages->Initialize());
    EXPECT_FALSE(stains->Initialize());
    EXPECT_FALSE(manager.Initialize());
    EXPECT_EQ(allocator.count, before);
    EXPECT_EQ(messages->GetOwnSet()->GetCapacity(), 10u);
    EXPECT_EQ(messages->GetOthersSet()->GetCapacity(), 100u);
    // Sets 0 and 1 already exist and there is no set 2, so the call is refused.
    EXPECT_EQ(messages->CreateSet(2, &allocator, 0, 1), nullptr);
    // The sets number their signs from their own ranges.
    zk_uint32 own = 0, other = 0;
    messages->CreateOwnMessage(&own, PlaceAt(1000, 0, 0, 0), PlayerMessageContent{}, 0);
    messages->CreateServerMessage(&other, PlaceAt(1000, 0, 0, 0), 1, 2, PlayerMessageContent{});
    EXPECT_EQ(SignHandleBits::SerialOf(own), SignSet::kOwnFirstSerial);
    EXPECT_EQ(SignHandleBits::SerialOf(other), 0u);
}

// Each controller costs five allocations, namely itself, its two sets and their two record arrays,
// and the bloodstain ring adds one more. The fixed 16 has to change together with the loop bound
// when a part is added.
TEST_F(SignSetCtrlTest, AnyAllocationThatFailsLeavesNothingBehind) {
    // Controllers, sets, record arrays and the bloodstain ring, in creation order: 3 * 5 + 1.
    EXPECT_EQ(allocator.count, 16);
    for (zk_int32 failAt = 1; failAt <= 16; ++failAt) {
        FailingSignAllocator failing;
        failing.failAt = failAt;
        SignSetCtrlManager other(&failing, &world, &host);
        EXPECT_FALSE(other.Initialize()) << failAt;
        EXPECT_EQ(other.GetBloodMessageSetCtrl(), nullptr);
        // Read while the failed manager still exists, so the clean-up has to happen inside
        // Initialize and not in the destructor.
        EXPECT_EQ(failing.live, 0) << failAt;
    }
}

TEST_F(SignSetCtrlTest, ABloodstainControllerWithoutItsHistoryRingFailsToInitialize) {
    FailingSignAllocator failing;
    // The controller is a local object here and costs no allocation, so four blocks come before
    // the ring instead of five.
    failing.failAt = 5;  // the two sets and their arrays first, then the ring
    BloodstainSetCtrl ctrl(&failing, &world, &host);
    EXPECT_FALSE(ctrl.Initialize());
    EXPECT_FALSE(ctrl.IsInitialized());
    EXPECT_EQ(ctrl.GetOwnSet(), nullptr);
    EXPECT_EQ(failing.live, 0);
    NetSvrSignPlacement out;
    ctrl.GetDeathPlacement(&out);  // no ring, no saved place: none
    EXPECT_EQ(out.mapId, -1);
}

// RemoveSign ends the use at once, without waiting for an Update: the host hears reason 3, the
// window is closed and no sign is in use afterwards. Removing a message that is not in use does
// none of this.
TEST_F(SignSetCtrlTest, RemovingTheMessageInUseEndsItsUseEvenWithTheWindowOpen) {
    zk_uint32 handle = 0;
    BloodMessageParam* record = messages->CreateServerMessage(&handle, PlaceAt(1000, 0, 0, 0), 11, 22, {});
    ASSERT_TRUE(manager.UseSign(handle));
    EXPECT_EQ(world.windows.back(), "message built 11 22");
    EXPECT_EQ(messages->GetSignInUse(), handle);
    messages->RemoveSign(record);
    EXPECT_EQ(host.ended, (std::vector<std::pair<zk_uint32, zk_int32>>{{handle, 3}}));
    EXPECT_EQ(world.windows.back(), "close message");
    EXPECT_EQ(messages->GetSignInUse(), 0u);
    EXPECT_EQ(messages->FindSign(handle), nullptr);
    // Another message's removal ends nothing.
    zk_uint32 other = 0;
    messages->RemoveSign(messages->CreateServerMessage(&other, PlaceAt(1000, 0, 0, 0), 0, 0, {}));
    EXPECT_EQ(host.ended.size(), 1u);
}

// A developer message finds its text in two steps, from map 1000 and id 500 to index 4, and from
// there to the text. Id 501 has no index, so its template is -1 and the window shows question
// marks. An own message needs an entry in the player's history instead.
TEST_F(SignSetCtrlTest, UsingAMessageOpensTheWindowOfItsOrigin) {
    zk_uint32 developer = 0, missing = 0, own = 0, lost = 0;
    world.messageIndices[{1000, 500}] = 4;
    world.messageTexts[{1000, 4}] = u"Try jumping";
    messages->CreateDeveloperMessage(&developer, PlaceAt(1000, 0, 0, 0), 3, 500);
    BloodMessageParam* none = messages->CreateDeveloperMessage(&missing, PlaceAt(1000, 0, 0, 0), 3, 501);
    EXPECT_EQ(none->content.template1, -1);
    EXPECT_EQ(none->GetPriority(), 2u);
    EXPECT_EQ(SignHandleBits::OriginOf(missing), kSignOriginGame);
    messages->CreateOwnMessage(&own, PlaceAt(1000, 0, 0, 0), PlayerMessageContent{}, 5);
    messages->CreateOwnMessage(&lost, PlaceAt(1000, 0, 0, 0), PlayerMessageContent{}, 6);
    // The first entry belongs to another handle, so the lookup has to search by handle and cannot
    // just take the first. The 77 found here and the 5 given at creation both appear in the
    // window.
    world.ownMessages = {{12345, 1}, {own, 77}};

    EXPECT_TRUE(manager.UseSign(developer));
    EXPECT_EQ(world.windows.back(), "plain Try jumping");
    EXPECT_TRUE(manager.UseSign(missing));
    EXPECT_EQ(world.windows.back(), "plain ???");
    EXPECT_TRUE(manager.UseSign(own));
    EXPECT_EQ(world.windows.back(), "own message built 77 5");
    const zk_size_t shown = world.windows.size();
    EXPECT_FALSE(manager.UseSign(lost));  // no history entry
    // From here on each refusal has a single new cause: not online, a handle without a sign, and
    // no front end.
    world.online = false;
    EXPECT_FALSE(manager.UseSign(own));
    EXPECT_FALSE(manager.UseSign(0x12345678));
    world.hasFrontEnd = false;
    EXPECT_FALSE(manager.UseSign(developer));
    EXPECT_EQ(world.windows.size(), shown);
    // A refused use leaves the earlier one alone, so the last message opened successfully is still
    // the one in use.
    EXPECT_EQ(messages->GetSignInUse(), own);
}

// The controller watches the window in Update. The first update finds it open and does nothing;
// once the mode is 0 the next one ends the use, without asking for a window to be closed that is
// already gone.
TEST_F(SignSetCtrlTest, ClosingTheMessageWindowEndsTheUseOnTheNextFrame) {
    zk_uint32 handle = 0;
    messages->CreateServerMessage(&handle, PlaceAt(1000, 0, 0, 0), 0, 0, {});
    manager.UseSign(handle);
    manager.Update(0.016f);
    EXPECT_TRUE(host.ended.empty());
    world.messageMode = 0;  // the player closed it
    manager.Update(0.016f);
    EXPECT_EQ(host.ended, (std::vector<std::pair<zk_uint32, zk_int32>>{{handle, 3}}));
    EXPECT_EQ(messages->GetSignInUse(), 0u);
    EXPECT_EQ(world.windows.back(), "message built 0 0");  // nothing to close
}

// The handle pointer may be null when the caller does not need the handle.
TEST_F(SignSetCtrlTest, ServerMessagesAndBloodstainsTakeTheirLifetimesFromTheParameterBlock) {
    BloodMessageParam* message = messages->CreateServerMessage(nullptr, PlaceAt(1000, 0, 0, 0), 0, 0, {});
    BloodstainParam* stain = stains->CreateServerBloodstain(nullptr, PlaceAt(1000, 0, 0, 0), 3);
    EXPECT_EQ(message->GetLifetime(), 60u);
    EXPECT_EQ(stain->GetLifetime(), 90u);
    world.hasParams = false;
    // The lifetime is read when the sign is created, and a missing parameter block gives 0.
    EXPECT_EQ(messages->CreateServerMessage(nullptr, PlaceAt(1000, 0, 0, 0), 0, 0, {})->GetLifetime(), 0u);
}

// Three of the four bloodstains must be left out: the server one in the same area, the hidden one
// in area 3 and the player's own.
TEST_F(SignSetCtrlTest, CollectHiddenBloodstainsInAreaKeepsOnlyTheHiddenKind) {
    zk_uint32 hidden = 0, server = 0, hiddenElsewhere = 0;
    stains->CreateServerBloodstain(&server, PlaceAt(1000, 0, 0, 0), 1);
    BloodstainParam* h = stains->CreateHiddenBloodstain(&hidden, PlaceAt(1000, 0, 0, 0), 2);
    stains->CreateHiddenBloodstain(&hiddenElsewhere, PlaceAt(2000, 0, 0, 0), 3);
    stains->CreateOwnBloodstain(nullptr, PlaceAt(1000, 0, 0, 0));
    EXPECT_FALSE(h->IsTouchable());
    EXPECT_FALSE(h->IsInRange());
    std::vector<BloodstainParam*> out;
    stains->CollectHiddenBloodstainsInArea(&out, 2);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0]->handle, hidden);
    EXPECT_EQ(stains->GetValue(out[0]), 2u);
    std::vector<BloodstainParam*> all;
    stains->CollectServerSigns(&all);
    // Hidden bloodstains count as server signs here: the server one and both hidden ones are
    // collected, the own one is not.
    EXPECT_EQ(all.size(), 3u);
    // Hidden bloodstains never come into range (display distance 0).
    manager.Update(0.1f);
    EXPECT_FALSE(h->IsVisible());
}

// The counts are added to and never reset. Cell 40 goes from 5 to 7 through two messages, cell 41
// is created with 1, and cell 99 stays as it was because no sign lies there.
TEST_F(SignSetCtrlTest, CountServerSignsByCellAddsToTheCountsPassedIn) {
    NetSvrSignPlacement a = PlaceAt(1000, 0, 0, 0);
    a.cellId = 40;
    NetSvrSignPlacement b = a;
    b.cellId = 41;
    messages->CreateServerMessage(nullptr, a, 0, 0, {});
    messages->CreateServerMessage(nullptr, a, 0, 0, {});
    messages->CreateServerMessage(nullptr, b, 0, 0, {});
    messages->CreateOwnMessage(nullptr, a, {}, 0);                  // not from the server
    messages->CreateServerMessage(nullptr, PlaceAt(2000, 0, 0, 0), 0, 0, {});  // another area
    SignCellCounts counts{{40, 5}, {99, 1}};
    messages->CountServerSignsByCell(1000, &counts);
    EXPECT_EQ(counts, (SignCellCounts{{40, 7}, {41, 1}, {99, 1}}));
    // An unknown map leaves the table as it is and adds no empty cells.
    messages->CountServerSignsByCell(4242, &counts);  // no such area
    EXPECT_EQ(counts.size(), 3u);
    stains->CreateServerBloodstain(nullptr, a, 0);
    stains->CountServerSignsByCell(1000, &counts);
    // The bloodstain controller adds to the same table, so one table can gather the counts of
    // several controllers: 7 + 1 = 8.
    EXPECT_EQ(counts[40], 8);
}

TEST_F(SignSetCtrlTest, ThePlaceProbeKeepsItsLastGoodPlacement) {
    NetSvrSignPlacement out;
    zk_uint32 floor = 0;
    // The summon probe needs all bits of 0xE9, and 0xE8 lacks the lowest. No place has been taken
    // before, so there is none to fall back on.
    world.standing.flags = 0xE8;  // one flag short
    manager.Update(0.016f);
    EXPECT_FALSE(summons->GetPlacePlacement(&out, &floor));
    world.standing.flags = 0xE9;
    world.standing.yaw = kPi / 2;
    manager.Update(0.016f);
    ASSERT_TRUE(summons->GetPlacePlacement(&out, &floor));
    EXPECT_EQ(out.mapId, 1000);
    EXPECT_FLOAT_EQ(out.x, 4.0f);  // relative to the area's origin
    EXPECT_FLOAT_EQ(out.yaw, kPi / 2);
    EXPECT_EQ(out.cellId, world.GetCellId(1000, Vector4{4.0f, 1.0f, 2.0f, 1.0f}));
    EXPECT_EQ(floor, world.standing.floorHandle);
    EXPECT_TRUE(world.refreshes.back());  // the read refreshes the record first
    // Onto ground without the flags: the probe keeps the place it had.
    world.standing.flags = 0x09;
    world.standing.position = Vector4{150.0f, 0.0f, 0.0f, 1.0f};
    manager.Update(0.016f);
    ASSERT_TRUE(summons->GetPlacePlacement(&out, &floor));
    EXPECT_FLOAT_EQ(out.x, 4.0f);
    // The blood-message probe needs 0xC9 only, but takes no place inside an exclusion area.
    world.standing.flags = 0xC9;
    host.exclusionCentres = {world.standing.position};
    manager.Update(0.016f);
    ASSERT_TRUE(messages->GetWritePlacement(&out, &floor));
    EXPECT_FLOAT_EQ(out.x, 4.0f);
    host.exclusionCentres.clear();
    manager.Update(0.016f);
    ASSERT_TRUE(messages->GetWritePlacement(&out, &floor));
    // With the exclusion gone the same standing place is accepted: 150 - 100 = 50.
    EXPECT_FLOAT_EQ(out.x, 50.0f);
    EXPECT_EQ(floor, world.standing.floorHandle >> 10);
    // A reset also forgets the remembered places, so both probes answer false until a later update
    // finds a good one.
    manager.ResetAll();
    EXPECT_FALSE(messages->GetWritePlacement(&out, &floor));
    EXPECT_FALSE(summons->GetPlacePlacement(&out, &floor));
}

// The third argument of a developer message is its block group. Only the message matching both
// area 2 and group 4 goes; the same area with group 5, the same group in area 3 and the server's
// message all stay.
TEST_F(SignSetCtrlTest, LeavingABlockRemovesTheMapsOwnSignsOfThatAreaAndGroup) {
    zk_uint32 keep = 0, gone = 0, otherGroup = 0, server = 0;
    messages->CreateDeveloperMessage(&gone, PlaceAt(1000, 0, 0, 0), 4, 1);
    messages->CreateDeveloperMessage(&otherGroup, PlaceAt(1000, 0, 0, 0), 5, 1);
    messages->CreateDeveloperMessage(&keep, PlaceAt(2000, 0, 0, 0), 4, 1);
    messages->CreateServerMessage(&server, PlaceAt(1000, 0, 0, 0), 0, 0, {});
    manager.OnBlockEnter(2, 4);
    // Entering the block neither adds nor removes signs here, so the drop to three comes from the
    // leave alone.
    EXPECT_EQ(messages->CountSigns(), 4u);
    manager.OnBlockLeave(2, 4);
    EXPECT_EQ(messages->FindSign(gone), nullptr);
    EXPECT_NE(messages->FindSign(otherGroup), nullptr);
    EXPECT_NE(messages->FindSign(keep), nullptr);
    EXPECT_NE(messages->FindSign(server), nullptr);
    EXPECT_EQ(messages->CountSigns(), 3u);
}

// The type sits in the low four bits of the handle and decides which controller gets the call.
// Clearing those bits gives type 0, for which finding and using both fail.
TEST_F(SignSetCtrlTest, TheManagerPassesCallsToTheControllerOfTheType) {
    zk_uint32 message = 0, sign = 0, stain = 0;
    messages->CreateServerMessage(&message, PlaceAt(1000, 0, 0, 0), 0, 0, {});
    summons->CreateServerSign(&sign, 1, PlaceAt(1000, 0, 0, 0), 0, 0, identity, 0, 5, u"Siegmeyer");
    stains->CreateServerBloodstain(&stain, PlaceAt(1000, 0, 0, 0), 0);
    EXPECT_EQ(manager.FindSign(message), messages->FindSign(message));
    EXPECT_EQ(manager.FindSign(sign), summons->FindSign(sign));
    EXPECT_EQ(manager.FindSign(stain), stains->FindSign(stain));
    EXPECT_EQ(manager.FindSign(message & ~0xFu), nullptr);  // type 0 has no owner
    EXPECT_FALSE(manager.UseSign(message & ~0xFu));
    EXPECT_EQ(manager.GetOwner(6), summons);
    EXPECT_EQ(manager.GetOwner(12), nullptr);
    manager.ResetAll();
    EXPECT_EQ(messages->CountSigns() + summons->CountSigns() + stains->CountSigns(), 0u);
}

// The kind given at creation is kept in the record, while the handle carries a type derived from
// it: own kind 13 becomes type 6 and server kind 14 becomes type 5.
TEST_F(SignSetCtrlTest, SummonSignsFromKindsPlayersAndGenerators) {
    zk_uint32 none = 7, own = 0, server = 0;
    EXPECT_EQ(summons->CreateOwnSign(&none, 5, PlaceAt(1000, 0, 0, 0), identity, 5), nullptr);
    // The handle was set to 7 beforehand to show that a refused creation writes 0 and does not
    // leave the old value.
    EXPECT_EQ(none, 0u);
    SummonSignParam* mine = summons->CreateOwnSign(&own, 13, PlaceAt(1000, 0, 0, 0), identity, 5);
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(SignHandleBits::TypeOf(own), 6u);
    EXPECT_EQ(summons->GetKind(mine), 13u);
    EXPECT_EQ(FakeSignWorld::Narrow(mine->name), "Ashen");
    SummonSignParam* theirs = summons->CreateServerSign(&server, 14, PlaceAt(1000, 0, 0, 0), 8, 9, identity, 4, 6,
                                                        u"A name far longer than thirty-one characters");
    EXPECT_EQ(SignHandleBits::TypeOf(server), 5u);
    EXPECT_EQ(theirs->GetPriority(), 1u);
    EXPECT_EQ(summons->GetFloorIndex(theirs), 6);
    // The name is cut to 31 characters and still ends properly, since it is read back here as a
    // terminated string.
    EXPECT_EQ(std::u16string(theirs->name).size(), 31u);
    zk_uint8 read[16] = {};
    summons->GetPlayerIdentity(read, theirs);
    // The last of the 16 bytes is checked, which a copy that stops early would miss.
    EXPECT_EQ(read[15], 16);
    EXPECT_EQ(summons->GetThirdValue(theirs), 4u);

    // Generator entries: parameter kinds 1 and 3 give signs of kinds 1 and 2; 0 and 2 give none.
    const zk_uint32 entry = GameEntityHandle::MakeGenerated(7, 300).GetWord();
    // The entry's position is in world space, so x 110 becomes x 10 in the area whose origin is at
    // 100. Parameter kind 3 gives a sign of kind 2.
    world.generators[entry] = SignGeneratorEntry{1000, Vector4{110.0f, 0.0f, 5.0f, 1.0f}, 0.0f, 3};
    for (zk_int32 kind : {0, 2}) {
        world.generators[entry + 1].parameterKind = kind;
        world.generators[entry + 1].mapId = 1000;
        EXPECT_EQ(summons->CreateCharacterSign(nullptr, entry + 1), nullptr) << kind;
    }
    zk_uint32 character = 0;
    SummonSignParam* npc = summons->CreateCharacterSign(&character, entry);
    ASSERT_NE(npc, nullptr);
    EXPECT_EQ(SignHandleBits::OriginOf(character), kSignOriginGame);
    EXPECT_EQ(SignHandleBits::TypeOf(character), 2u);
    EXPECT_EQ(summons->GetKind(npc), 2u);
    EXPECT_EQ(summons->GetFirstValue(npc), 0u);  // hidden for the map's own signs
    // The sign remembers the word of the entry it was made from, which is how its character can be
    // looked up when it is used.
    zk_uint32 back = 0;
    summons->GetGeneratorEntry(&back, npc);
    EXPECT_EQ(back, entry);
    EXPECT_FLOAT_EQ(npc->x, 10.0f);
    std::vector<SummonSignParam*> found;
    summons->CollectCharacterSignsInArea(1000, &found);
    EXPECT_EQ(found, (std::vector<SummonSignParam*>{npc}));
    summons->SetKind(npc, 1);
    EXPECT_EQ(summons->GetKind(npc), 1u);

    // Its use names the generator's character, or says it has no name.
    world.generatorCharacters[entry] = 5020;
    world.characterRows[5020] = 5020;
    EXPECT_EQ(summons->GetSpecialCharacterId(npc), 5020);
    EXPECT_TRUE(manager.UseSign(character));
    EXPECT_EQ(world.windows.back(), "summon " + std::to_string(character) + " ???????? 1");
    world.characterNames[5020] = u"Lautrec";
    EXPECT_TRUE(manager.UseSign(character));
    EXPECT_EQ(world.windows.back(), "summon " + std::to_string(character) + " Lautrec 1");
    world.characterRows.erase(5020);
    EXPECT_FALSE(manager.UseSign(character));
    EXPECT_EQ(summons->GetSpecialCharacterId(npc), 0);
    EXPECT_TRUE(manager.UseSign(server));
    // Only the beginning is compared: 7 characters for the word and its space, then the digits of
    // the handle, then 2 for the space and the star.
    EXPECT_EQ(world.windows.back().substr(0, 7 + std::to_string(server).size() + 2),
              "summon " + std::to_string(server) + " *");
    EXPECT_TRUE(manager.UseSign(own));
    EXPECT_EQ(world.windows.back(), "own sign Ashen 13");
}

// Update notices that the sign in use was disabled, closes the window and ends the use. The update
// before Disable shows that nothing ends while the sign stays enabled.
TEST_F(SignSetCtrlTest, ADisabledSummonSignInUseClosesItsWindowAndEndsTheUse) {
    zk_uint32 handle = 0;
    SummonSignParam* sign = summons->CreateServerSign(&handle, 1, PlaceAt(1000, 0, 0, 0), 0, 0, identity, 0, 5, u"X");
    ASSERT_TRUE(manager.UseSign(handle));
    manager.Update(0.016f);
    EXPECT_TRUE(host.ended.empty());
    summons->Disable(sign);
    EXPECT_TRUE(summons->IsDisabled(sign));
    manager.Update(0.016f);
    EXPECT_EQ(world.windows.back(), "close summon");
    EXPECT_EQ(host.ended, (std::vector<std::pair<zk_uint32, zk_int32>>{{handle, 3}}));
    EXPECT_EQ(summons->GetSignInUse(), 0u);
}

// The sign keeps its handle when it changes sets, so code holding the handle still finds it. The
// record now lies in the own set and the others' set is empty.
TEST_F(SignSetCtrlTest, AdoptingASignMovesItIntoTheOwnSetUntouchable) {
    zk_uint32 handle = 0;
    summons->CreateServerSign(&handle, 1, PlaceAt(1000, 0, 0, 0), 0, 0, identity, 0, 5, u"X");
    // Adding 16 leaves the four type bits alone and changes the bits above them, so the call
    // reaches the right type but finds no sign.
    EXPECT_FALSE(summons->AdoptSign(handle + 16));
    ASSERT_TRUE(summons->AdoptSign(handle));
    SummonSignParam* moved = summons->FindSign(handle);
    ASSERT_NE(moved, nullptr);
    EXPECT_TRUE(summons->GetOwnSet()->Holds(moved));
    EXPECT_FALSE(moved->IsTouchable());
    EXPECT_EQ(summons->GetOthersSet()->GetLiveCount(), 0u);
}

// Update passes the world's answer on to the server bloodstains already there, and one created
// while activity is not allowed starts untouchable. The own bloodstain ignores the answer, and a
// hidden one stays untouchable even when activity is allowed again.
TEST_F(SignSetCtrlTest, ServerBloodstainsFollowTheStateChartsTouchableAnswer) {
    BloodstainParam* server = stains->CreateServerBloodstain(nullptr, PlaceAt(1000, 0, 0, 0), 0);
    BloodstainParam* hidden = stains->CreateHiddenBloodstain(nullptr, PlaceAt(1000, 0, 0, 0), 0);
    BloodstainParam* own = stains->CreateOwnBloodstain(nullptr, PlaceAt(1000, 0, 0, 0));
    EXPECT_TRUE(server->IsTouchable());
    world.activityAllowed = false;
    manager.Update(0.016f);
    EXPECT_FALSE(server->IsTouchable());
    EXPECT_TRUE(own->IsTouchable());
    EXPECT_FALSE(stains->CreateServerBloodstain(nullptr, PlaceAt(1000, 0, 0, 0), 0)->IsTouchable());
    world.activityAllowed = true;
    manager.Update(0.016f);
    EXPECT_TRUE(server->IsTouchable());
    EXPECT_FALSE(hidden->IsTouchable());
}

// Using the own bloodstain retrieves it inside UseSign and only requests the end. The host hears
// of it in the next Update, which also clears the request.
TEST_F(SignSetCtrlTest, UsingTheOwnBloodstainRetrievesItAndEndsTheUseAtOnce) {
    zk_uint32 own = 0, server = 0;
    stains->CreateOwnBloodstain(&own, PlaceAt(1000, 0, 0, 0));
    stains->CreateServerBloodstain(&server, PlaceAt(1000, 0, 0, 0), 0);
    EXPECT_EQ(stains->CreateOwnBloodstain(nullptr, PlaceAt(1000, 0, 0, 0)), nullptr);  // room for one
    ASSERT_TRUE(manager.UseSign(own));
    EXPECT_EQ(world.retrieved, (std::vector<zk_uint32>{own}));
    EXPECT_TRUE(stains->IsEndRequested());
    manager.Update(0.016f);
    EXPECT_EQ(host.ended, (std::vector<std::pair<zk_uint32, zk_int32>>{{own, 3}}));
    EXPECT_FALSE(stains->IsEndRequested());
    // A server bloodstain is in use until someone asks the use to end.
    ASSERT_TRUE(manager.UseSign(server));
    manager.Update(0.016f);
    // The count is still 1 from the own bloodstain, so the update has not ended the server one by
    // itself.
    EXPECT_EQ(host.ended.size(), 1u);
    stains->RequestEnd();
    manager.Update(0.016f);
    EXPECT_EQ(host.ended.back(), (std::pair<zk_uint32, zk_int32>{server, 3}));
}

// The positions run from x 100 to 107 and the ring keeps the last six, x 2 to 7 in the area, so
// the oldest is 2. The ray goes from y 1 up to 4; a hit at half its length gives 1 + 3 * 0.5 =
// 2.5.
TEST_F(SignSetCtrlTest, TheDeathPlacementComesFromTheOldestStandingPlaceLifted) {
    NetSvrSignPlacement out;
    world.standing.flags = 0xC9;
    world.standing.yaw = -kPi;
    for (int i = 0; i < 8; ++i) {
        world.standing.position = Vector4{100.0f + i, 1.0f, 2.0f, 1.0f};
        manager.Update(0.016f);
    }
    ASSERT_EQ(stains->GetHistory()->count, 6u);
    // Eight places in a ring of six: the oldest left is the third, at x 2 in the area.
    SignRayHit hit;
    hit.fraction = 0.5f;
    // Cleared after the updates, so that the single ray counted below is the one cast by
    // GetDeathPlacement.
    world.rays.clear();
    world.rayAnswers = {{true, hit}};
    stains->GetDeathPlacement(&out);
    EXPECT_EQ(out.mapId, 1000);
    EXPECT_FLOAT_EQ(out.x, 2.0f);
    EXPECT_FLOAT_EQ(out.y, 2.5f);  // risen by 3.0 * 0.5
    // Turns of pi and -pi are the same direction, so only the size of the angle is compared.
    EXPECT_NEAR(std::fabs(out.yaw), kPi, 1e-3f);
    ASSERT_EQ(world.rays.size(), 1u);
    EXPECT_EQ(world.rays[0].filter, 53u);
    EXPECT_FLOAT_EQ(world.rays[0].to.y, 4.0f);
    // With the game's flag 6 the saved place is used instead.
    world.flag6 = true;
    world.hasSaved = true;
    world.savedMap = 2000;
    world.savedPosition = Vector4{7.0f, 8.0f, 9.0f, 1.0f};
    stains->GetDeathPlacement(&out);
    EXPECT_EQ(out.mapId, 2000);
    EXPECT_FLOAT_EQ(out.z, 9.0f);
    world.areas.erase(3);  // its area is not loaded
    stains->GetDeathPlacement(&out);
    // The failed lookup writes -1 and does not leave the 2000 from the call before.
    EXPECT_EQ(out.mapId, -1);
    world.hasPlayerData = false;
    world.flag6 = false;
    // The history still holds six places, yet without the player's data there is again no
    // placement.
    stains->GetDeathPlacement(&out);
    EXPECT_EQ(out.mapId, -1);
}

}  // namespace
