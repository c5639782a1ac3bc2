/*
 * Exercises the sign sets and their records against fakes of the game world, the slot host and the
 * allocator, so each outcome follows from values a test sets itself. The fixture puts the player
 * on the origin of one loaded area, and tests create signs there, call Update or another set
 * operation, then inspect the records and what the fakes logged. Records can move when a set
 * compacts, so tests that look again after a removal or an adoption go by handle and not by
 * pointer. Slots appear during Update, which is why slot checks follow at least one frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "Title/Source/Game/Sign/SignSet.h"
#include "tests/Title/Game/Sign/SignSetTestSupport.h"

using namespace SignSetTesting;

namespace {


// The set is built by New from a given allocator, so it has to go back through SignSet::Delete and
// not through plain delete. unique_ptr skips the deleter for a null pointer, so a failed New needs
// no special case here.
struct SetDeleter {
    void operator()(SignSet* set) const { SignSet::Delete(set); }
};
using SetPtr = std::unique_ptr<SignSet, SetDeleter>;

// The allocator, world and host are fixture members while the sets are locals of the test bodies.
// A set is therefore destroyed before the fakes it points to, and its memory returns to an
// allocator that still exists.
class SignSetTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Area index 2 carries map id 1000 and starts at x = 100. A sign created at local x = 0
        // thus stands at world x = 100, exactly where the player is put below.
        world.AddArea(2, 1000, Vector4{100.0f, 0.0f, 0.0f, 0.0f});
        // The keys are offsets into the network parameter block and the values are display
        // distances. GetDisplayDistance is expected to give 30 for types 1 to 6, 20 for types 7
        // and 8, and 10 for type 9.
        world.paramFloats = {{52, 30.0f}, {132, 20.0f}, {200, 10.0f}};
        world.player = Vector4{100.0f, 0.0f, 0.0f, 1.0f};
    }
    // Ownership picks the serial range as well as the capacity. When the allocator refuses, New
    // gives null, Initialize is skipped and the caller gets an empty pointer to test.
    SetPtr MakeSet(SignSet::RecordKind kind, bool own) {
        SetPtr set(SignSet::New(kind, own, &allocator, own ? SignSet::kOwnFirstSerial : SignSet::kOthersFirstSerial,
                                own ? SignSet::kOwnLastSerial : SignSet::kOthersLastSerial, &world, &host));
        if (set) set->Initialize();
        return set;
    }
    // A server blood message (origin 2) at the area's origin with the lifetime and the floor index.
    SignParam* AddServer(SignSet& set, zk_uint32 lifetime = 0, zk_uint32 floor = 5) {
        return set.Create(kSignTypeMessage, PlaceAt(1000, 0.0f, 0.0f, 0.0f), kSignOriginServer, 0, lifetime, 0, floor);
    }

    FailingSignAllocator allocator;
    FakeSignWorld world;
    FakeSignSetHost host;
};

TEST(SignTables, KindsMapToClassAndTypeAndTypesToCategories) {
    struct Row {
        zk_uint32 kind, cls, type;
    };
    // Kinds 9, 14 and 15 share type 5 but belong to classes 4, 7 and 5, so a class cannot be
    // worked out from a type. Kinds 0, 5, 19, 20 and 255 give class 8 with type 0.
    for (const Row& row : {Row{0, 8, 0}, Row{1, 1, 1}, Row{4, 2, 4}, Row{5, 8, 0}, Row{9, 4, 5}, Row{13, 6, 6},
                           Row{14, 7, 5}, Row{15, 5, 5}, Row{19, 8, 0}, Row{20, 8, 0}, Row{255, 8, 0}}) {
        EXPECT_EQ(SignKindClass(row.kind), row.cls) << row.kind;
        EXPECT_EQ(SignKindType(row.kind), row.type) << row.kind;
    }
    // The position in the array is the type: type 0 has no category (-1), types 1 to 6 and 12 to
    // 13 fall in category 0, types 7 and 8 in 1, and types 9 to 11 in 2.
    const zk_int32 categories[] = {-1, 0, 0, 0, 0, 0, 0, 1, 1, 2, 2, 2, 0, 0};
    for (zk_uint32 type = 0; type < 14; ++type) EXPECT_EQ(SignCategory(type), categories[type]) << type;
}

TEST_F(SignSetTest, EachSetHasItsCapacityAndAFailedAllocationGivesNoSet) {
    struct Row {
        SignSet::RecordKind kind;
        bool own;
        zk_uint32 capacity;
    };
    for (const Row& row : {Row{SignSet::kBloodMessages, true, 10}, Row{SignSet::kBloodMessages, false, 100},
                           Row{SignSet::kBloodstains, true, 1}, Row{SignSet::kBloodstains, false, 100},
                           Row{SignSet::kSummonSigns, true, 3}, Row{SignSet::kSummonSigns, false, 20}}) {
        SetPtr set = MakeSet(row.kind, row.own);
        ASSERT_TRUE(set);
        EXPECT_EQ(set->GetCapacity(), row.capacity);
        // The loop ends because a full set answers null. If Create evicted a sign or grew the
        // array instead, this would never finish.
        zk_uint32 made = 0;
        while (set->Create(1, PlaceAt(1000, 0, 0, 0), kSignOriginServer, 0, 0, 0, 5) != nullptr) ++made;
        EXPECT_EQ(made, row.capacity);
    }
    // The set object, then its record array.
    for (zk_int32 failAt : {1, 2}) {
        // The sets made above already advanced the counter, so it goes back to 0 to make failAt 1
        // and 2 mean the first and second allocation of the next New.
        allocator.count = 0;
        allocator.failAt = failAt;
        EXPECT_FALSE(MakeSet(SignSet::kBloodMessages, true)) << failAt;
    }
    allocator.failAt = 0;
    // With failAt 2 the set object was allocated before its record array failed, so a live count
    // of 0 proves that the half-built set was given back, along with the sets of the first loop.
    EXPECT_EQ(allocator.live, 0);
}

TEST_F(SignSetTest, AFullOwnSetRefusesUntilASignIsRemovedAndCompactsDeadRecords) {
    SetPtr set = MakeSet(SignSet::kBloodMessages, true);
    std::vector<SignParam*> made;
    for (int i = 0; i < 10; ++i)
        made.push_back(set->Create(kSignTypeOwnMessage, PlaceAt(1000, 1.0f * i, 0, 0), kSignOriginOwn, 3, 0, 0, 255));
    EXPECT_EQ(set->Create(kSignTypeOwnMessage, PlaceAt(1000, 0, 0, 0), kSignOriginOwn, 3, 0, 0, 255), nullptr);
    // The handles are saved now because the later Create compacts the array, after which the
    // pointers in made may refer to other records.
    const SignHandle third = made[2]->handle;
    const SignHandle fifth = made[4]->handle;
    set->Remove(made[2]);
    set->Remove(made[2]);  // counted once
    EXPECT_EQ(set->GetLiveCount(), 9u);
    // Removal marks the record dead but leaves it in place, so GetCount still says 10 while
    // GetLiveCount says 9. The gap is closed when the next Create needs the room.
    EXPECT_EQ(set->GetCount(), 10u);
    EXPECT_EQ(set->Find(third), nullptr);
    SignParam* eleventh = set->Create(kSignTypeOwnMessage, PlaceAt(1000, 0, 0, 0), kSignOriginOwn, 3, 0, 0, 255);
    ASSERT_NE(eleventh, nullptr);
    EXPECT_EQ(set->GetCount(), 10u);
    EXPECT_EQ(set->GetLiveCount(), 10u);
    // Compaction kept the live records in order.
    ASSERT_NE(set->Find(fifth), nullptr);
    EXPECT_EQ(set->Find(fifth)->x, 4.0f);
    // The record with x = 2 is gone, so the one with x = 3 moved down from index 3 to index 2.
    EXPECT_EQ(set->GetAt(2)->x, 3.0f);
    // Own handles: origin 1, serials from the own range, the type.
    EXPECT_EQ(SignHandleBits::OriginOf(eleventh->handle), kSignOriginOwn);
    // Ten signs took the serials first + 0 to first + 9. The refused Create used none, so the next
    // accepted sign gets first + 10.
    EXPECT_EQ(SignHandleBits::SerialOf(eleventh->handle), SignSet::kOwnFirstSerial + 10);
    EXPECT_EQ(SignHandleBits::TypeOf(eleventh->handle), kSignTypeOwnMessage);
}

TEST_F(SignSetTest, TheSerialWrapsToTheFirstOfItsRange) {
    // A range of just two serials, last - 1 and last, reaches the wrap after two signs instead of
    // running through the whole own range.
    TSignSet<BloodMessageParam> set(&allocator, 10, SignSet::kOwnLastSerial - 1, SignSet::kOwnLastSerial, &world,
                                    &host);
    set.Initialize();
    const SignParam* a = set.Create(7, PlaceAt(1000, 0, 0, 0), kSignOriginOwn, 3, 0, 0, 255);
    const SignParam* b = set.Create(7, PlaceAt(1000, 0, 0, 0), kSignOriginOwn, 3, 0, 0, 255);
    EXPECT_EQ(SignHandleBits::SerialOf(a->handle), SignSet::kOwnLastSerial - 1);
    EXPECT_EQ(SignHandleBits::SerialOf(b->handle), SignSet::kOwnLastSerial);
    EXPECT_EQ(set.GetNextSerial(), SignSet::kOwnLastSerial - 1);
    // This spells out the handle layout: the origin starts at bit 30, the serial at bit 4, and the
    // type fills the low four bits.
    EXPECT_EQ(b->handle, (1u << 30) | (SignSet::kOwnLastSerial << 4) | 7u);
}

TEST_F(SignSetTest, ATwoSecondLifetimeAtThreeTenthsASecondExpiresOnTheSeventhFrame) {
    SetPtr set = MakeSet(SignSet::kBloodMessages, false);
    SignParam* sign = AddServer(*set, 2);
    const SignHandle handle = sign->handle;
    // Six frames of 0.3 s add up to 1.8 s, still under the 2 s lifetime. The seventh brings it to
    // 2.1 s and the sign dies within that Update.
    for (int frame = 1; frame <= 6; ++frame) {
        set->Update(0.3f);
        ASSERT_NE(set->Find(handle), nullptr) << frame;
    }
    EXPECT_TRUE(host.held.size() == 1);
    set->Update(0.3f);
    EXPECT_EQ(set->Find(handle), nullptr);
    EXPECT_EQ(set->GetLiveCount(), 0u);
    EXPECT_TRUE(host.held.empty());  // its active slot went with it
    // Without a local player nothing ticks.
    SignParam* other = AddServer(*set, 1);
    world.hasPlayer = false;
    for (int frame = 0; frame < 10; ++frame) set->Update(0.3f);
    EXPECT_TRUE(other->IsAlive());
}

TEST_F(SignSetTest, MakeRoomEvictsTheShortestLifetimesAndAnswersHowManyFit) {
    SetPtr set = MakeSet(SignSet::kBloodMessages, false);
    for (int i = 0; i < 98; ++i) {
        // Just two of the 98 signs have a time limit. The 7 s one is created before the 3 s one,
        // so creation order and lifetime order differ.
        const zk_uint32 lifetime = i == 10 ? 7 : i == 40 ? 3 : 0;
        AddServer(*set, lifetime);
    }
    const SignHandle seven = set->GetAt(10)->handle;
    const SignHandle three = set->GetAt(40)->handle;
    // 98 live plus 2 wanted is exactly the capacity of 100, so nothing is evicted even though
    // eviction is allowed.
    EXPECT_EQ(set->MakeRoom(2, true), 2u);
    EXPECT_EQ(set->GetLiveCount(), 98u);
    // Three over: the 3 s sign goes, then the 7 s one, then nothing can go: 96 live leave room for 4.
    EXPECT_EQ(set->MakeRoom(5, true), 4u);
    EXPECT_EQ(set->Find(three), nullptr);
    EXPECT_EQ(set->Find(seven), nullptr);
    EXPECT_EQ(set->GetLiveCount(), 96u);
    // Nothing evictable: only what is free fits, with or without eviction.
    EXPECT_EQ(set->MakeRoom(5, true), 4u);
    EXPECT_EQ(set->MakeRoom(5, false), 4u);
    // The two evicted records were still in the array as dead entries; the count of 96 shows that
    // MakeRoom squeezed them out.
    EXPECT_EQ(set->GetCount(), 96u);  // compacted
    for (int i = 0; i < 4; ++i) AddServer(*set);
    // The four signs just added fill the set to 100, so with eviction off no further sign fits.
    EXPECT_EQ(set->MakeRoom(3, false), 0u);
}

TEST_F(SignSetTest, ThePlacementWordKeepsTheYawAsATruncatedSignedByteAndTheAreaIndex) {
    SetPtr set = MakeSet(SignSet::kBloodMessages, false);
    world.AddArea(45, 2000);
    struct Row {
        zk_float32 yaw;
        zk_int32 byte;
    };
    // The byte is yaw / pi * 127 with the fraction cut toward zero: a quarter turn gives 63.5 and
    // is kept as 63, its negative as -63, and -0.01 gives about -0.4 and becomes 0. A yaw that is
    // not a number has to become 0 as well.
    for (const Row& row : {Row{0.0f, 0}, Row{kPi / 2, 63}, Row{-kPi / 2, -63}, Row{-0.01f, 0}, Row{kPi * 0.999f, 126},
                           Row{NAN, 0}}) {
        SignParam* sign = set->Create(8, PlaceAt(2000, 0, 0, 0, row.yaw), kSignOriginServer, 0, 0, 0, 5);
        ASSERT_NE(sign, nullptr);
        // The cast to a signed byte matters: masking alone would read -63 as 193.
        EXPECT_EQ(static_cast<zk_int8>(sign->placement & 0xFF), row.byte) << row.yaw;
        // The area is kept as its index in six bits above the yaw byte, so it can be 63 at most.
        // The map id 2000 would not fit there.
        EXPECT_EQ((sign->placement >> 8) & 0x3F, 45u);
        // Reading the yaw back gives the truncated step and not the input: a quarter turn returns
        // as 63/127 of pi, about 1.558 instead of 1.571.
        EXPECT_FLOAT_EQ(sign->GetYaw(), row.byte / 127.0f * kPi);
    }
    // Group, lifetime (cut to 2047), priority and the alive bit.
    SignParam* sign = set->Create(8, PlaceAt(2000, 0, 0, 0), kSignOriginGame, 2, 5000, 9, 5);
    EXPECT_EQ(sign->GetGroup(), 9u);
    EXPECT_EQ(sign->GetLifetime(), 2047u);
    EXPECT_EQ(sign->GetPriority(), 2u);
    EXPECT_TRUE(sign->IsAlive());
    // 255 is the slot value of a sign that holds none; a new sign starts this way until an Update
    // gives it one.
    EXPECT_EQ(sign->GetSlot(), 255u);
    EXPECT_TRUE(sign->IsDirty() && sign->IsVisible() && sign->IsTouchable());
}

TEST_F(SignSetTest, DisplayDistancesComeFromTheParameterBlockByType) {
    const zk_float32 expected[] = {0.0f, 30.0f, 30.0f, 30.0f, 30.0f, 30.0f, 30.0f, 20.0f, 20.0f, 10.0f, 999.0f, 0.0f, 0.0f};
    for (zk_uint32 type = 0; type < 13; ++type)
        EXPECT_EQ(SignParam::GetDisplayDistance(&world, type), expected[type]) << type;
    world.hasParams = false;
    EXPECT_EQ(SignParam::GetDisplayDistance(&world, 1), 0.0f);
    // Type 10 keeps its 999 without a parameter block, so that distance is a constant and not read
    // from the block. Types that do read it drop to 0.
    EXPECT_EQ(SignParam::GetDisplayDistance(&world, 10), 999.0f);
    EXPECT_EQ(SignParam::GetDisplayDistance(nullptr, 8), 0.0f);
}

TEST_F(SignSetTest, PlacementsBecomePointsAndAreaRelativePositions) {
    const NetSvrSignPlacement at = PlaceAt(1000, 101.0f, 2.0f, 3.0f);
    const Vector4 point = SignPlacementVector(at);
    EXPECT_EQ(point.x, 101.0f);
    EXPECT_EQ(point.w, 1.0f);
    const Vector4 local = SignPlacementToLocal(&world, at);
    // The area's origin is subtracted: 101 - 100 gives 1 in x, while z stays 3 because the origin
    // has 0 there.
    EXPECT_EQ(local.x, 1.0f);
    EXPECT_EQ(local.z, 3.0f);
    // No such area, no map manager or no world: the zero vector.
    for (const SignWorld* without : {static_cast<const SignWorld*>(nullptr), static_cast<const SignWorld*>(&world)}) {
        const NetSvrSignPlacement elsewhere = PlaceAt(4242, 1.0f, 1.0f, 1.0f);
        const Vector4 zero = SignPlacementToLocal(without, elsewhere);
        EXPECT_EQ(zero.x + zero.y + zero.z + zero.w, 0.0f);
    }
    world.hasMapManager = false;
    EXPECT_EQ(SignPlacementToLocal(&world, at).x, 0.0f);
}

TEST_F(SignSetTest, TheDisplayRangeNeedsAFloorAShownCollisionAndALoadedArea) {
    SetPtr set = MakeSet(SignSet::kBloodMessages, false);
    SignParam* server = set->Create(8, PlaceAt(1000, 0, 0, 0), kSignOriginServer, 0, 0, 0, 5);
    SignParam* developer = set->Create(8, PlaceAt(1000, 0, 0, 0), kSignOriginGame, 2, 0, 0, 5);
    const Vector4 near{110.0f, 0.0f, 0.0f, 1.0f};  // 10 from the signs in world space
    // 25 away from the signs, beyond the 20 allowed for type 8, while the near point is inside it.
    const Vector4 far{125.0f, 0.0f, 0.0f, 1.0f};
    EXPECT_TRUE(server->IsInDisplayRange(&world, near));
    EXPECT_FALSE(server->IsInDisplayRange(&world, far));
    // A hidden floor collision keeps server signs out; the map's own messages skip that test.
    world.areas[2].floors[5] = false;
    EXPECT_FALSE(server->IsInDisplayRange(&world, near));
    EXPECT_TRUE(developer->IsInDisplayRange(&world, near));
    // A collision that no longer exists skips the test too.
    world.areas[2].floors.clear();
    EXPECT_TRUE(server->IsInDisplayRange(&world, near));
    // Unresolved or unresolvable floors are out, for the map's messages as well.
    for (zk_uint32 floor : {255u, 254u}) {
        // The floor index occupies bits 12 to 19 of the state word, so the old value is masked out
        // before the new one goes in. 255 means not resolved yet and 254 means given up.
        developer->state = (developer->state & ~(0xFFu << 12)) | (floor << 12);
        EXPECT_FALSE(developer->IsInDisplayRange(&world, near)) << floor;
    }
    // A stale area index (the area went) is out of range.
    world.areas.erase(2);
    EXPECT_FALSE(server->IsInDisplayRange(&world, near));
    // The area comes back under the same index, so the next check can fail for no other reason
    // than the missing map manager.
    world.AddArea(2, 1000, Vector4{100.0f, 0.0f, 0.0f, 0.0f});
    world.hasMapManager = false;
    EXPECT_FALSE(server->IsInDisplayRange(&world, near));
}

TEST_F(SignSetTest, TheFloorIsResolvedByARayDownOnceTheAreaIsReady) {
    SetPtr set = MakeSet(SignSet::kBloodMessages, false);
    // Area first flag set at creation: bit 20 is set, so the second flag decides.
    SignParam* sign = set->Create(8, PlaceAt(1000, 1.0f, 2.0f, 3.0f), kSignOriginServer, 0, 0, 0, 255);
    // With the second flag off, the sign must wait: no ray is cast and the floor stays at 255,
    // ready for a later try.
    world.areas[2].ready[1] = false;
    sign->ResolveFloor(&world);
    EXPECT_TRUE(world.rays.empty());
    EXPECT_EQ(sign->GetFloorIndex(), 255u);
    world.areas[2].ready[1] = true;
    SignRayHit hit;
    hit.areaIndex = 2;
    // The floor index sits above bit 10 of the entity handle, so this hit must resolve to floor
    // 37.
    hit.entityHandle = (37u << 10) | (2u << 4) | 7u;
    world.rayAnswers = {{true, hit}};
    sign->ResolveFloor(&world);
    ASSERT_EQ(world.rays.size(), 1u);
    EXPECT_EQ(world.rays[0].filter, 32u);
    // Area origin 100 plus local x = 1. The ray starts 0.5 above the sign's height of 2 and ends
    // 2.5 below it, at -0.5.
    EXPECT_FLOAT_EQ(world.rays[0].from.x, 101.0f);
    EXPECT_FLOAT_EQ(world.rays[0].from.y, 2.5f);
    EXPECT_FLOAT_EQ(world.rays[0].to.y, -0.5f);
    EXPECT_EQ(sign->GetFloorIndex(), 37u);
    sign->ResolveFloor(&world);  // resolved: no second ray
    EXPECT_EQ(world.rays.size(), 1u);

    // A hit in another area does not count; tried because of the second flag, the floor is given up.
    SignParam* other = set->Create(8, PlaceAt(1000, 0, 0, 0), kSignOriginServer, 0, 0, 0, 255);
    hit.areaIndex = 3;
    // Answers are matched to casts by number, so this one is appended to serve the second ray;
    // replacing the list would shift the pairing.
    world.rayAnswers.push_back({true, hit});
    other->ResolveFloor(&world);
    EXPECT_EQ(other->GetFloorIndex(), 254u);

    // Just become ready (first flag newly set) with no hit: tried again later.
    world.areas[2].ready[0] = false;
    // The first flag is recorded at creation, so it has to be off before this Create and on
    // afterwards to look newly set.
    SignParam* late = set->Create(8, PlaceAt(1000, 0, 0, 0), kSignOriginServer, 0, 0, 0, 255);
    world.areas[2].ready[0] = true;
    world.areas[2].ready[1] = false;
    late->ResolveFloor(&world);
    // The third cast has no scripted answer and therefore misses. The count proves that a ray was
    // really tried, although the floor stays unresolved.
    EXPECT_EQ(world.rays.size(), 3u);
    EXPECT_EQ(late->GetFloorIndex(), 255u);

    // Without a hit query the floor can never be found.
    world.hasHitQuery = false;
    late->ResolveFloor(&world);
    // 254 is final, unlike the miss above, which left 255 so that the sign could try again.
    EXPECT_EQ(late->GetFloorIndex(), 254u);
}

TEST_F(SignSetTest, VisibleSignsHoldAnActiveSlotAndLoseItOutOfRangeOrDisabled) {
    SetPtr set = MakeSet(SignSet::kBloodMessages, false);
    SignParam* sign = AddServer(*set);
    EXPECT_EQ(sign->GetInteractState(&host), 1);  // visible, no slot yet
    set->Update(0.016f);
    ASSERT_EQ(sign->GetSlot(), 0u);
    // The host hands out the lowest free slot, here 0, and remembers which handle owns it.
    EXPECT_EQ(host.held[0], sign->handle);
    // The 3 is the host's own answer passed through, since the sign now holds a slot. Before the
    // Update it was 1, and out of range it becomes 0.
    EXPECT_EQ(sign->GetInteractState(&host), 3);
    sign->SetTouchable(&host, false);
    EXPECT_EQ(host.touchables.back(), (std::pair<zk_uint32, bool>{0, false}));
    // The player is now 100 away from the sign, far outside its range of 20, so the next Update
    // has to hand the slot back.
    world.player = Vector4{200.0f, 0.0f, 0.0f, 1.0f};
    set->Update(0.016f);
    EXPECT_FALSE(sign->HasSlot());
    EXPECT_EQ(host.released.back(), (std::pair<zk_uint32, zk_uint32>{0, sign->handle}));
    EXPECT_EQ(sign->GetInteractState(&host), 0);
    world.player = Vector4{100.0f, 0.0f, 0.0f, 1.0f};
    set->Update(0.016f);
    EXPECT_TRUE(sign->HasSlot());
    EXPECT_FALSE(sign->SetShown(1, false));
    // SetShown leaves the slot alone and marks the sign dirty; the Update that follows does the
    // release.
    EXPECT_TRUE(sign->IsDirty());
    EXPECT_TRUE(sign->SetShown(2, true) == false);  // no such switch
    set->Update(0.016f);
    EXPECT_FALSE(sign->HasSlot());
    // With no slot free the sign stays visible without one.
    sign->SetShown(1, true);
    host.slots = 0;
    set->Update(0.016f);
    EXPECT_FALSE(sign->HasSlot());
    EXPECT_TRUE(sign->IsVisible());
}

TEST_F(SignSetTest, AdoptionMovesARecordWithItsHandleAndSlot) {
    SetPtr own = MakeSet(SignSet::kSummonSigns, true);
    SetPtr others = MakeSet(SignSet::kSummonSigns, false);
    auto* sign = static_cast<SummonSignParam*>(others->Create(1, PlaceAt(1000, 0, 0, 0), kSignOriginServer, 1, 0, 0, 5));
    // These fields belong to the summon record type, so finding them in the other set shows that
    // the whole record was copied and not just its common part.
    sign->thirdValue = 9;
    sign->SetName(u"Solaire");
    others->Update(0.1f);
    // Handle and slot are read before Adopt, since the source record is dead afterwards and its
    // contents should not be relied on.
    const SignHandle handle = sign->handle;
    const zk_uint32 slot = sign->GetSlot();
    ASSERT_TRUE(own->Adopt(others.get(), sign));
    EXPECT_EQ(others->Find(handle), nullptr);
    EXPECT_EQ(others->GetLiveCount(), 0u);
    auto* moved = static_cast<SummonSignParam*>(own->Find(handle));
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->GetSlot(), slot);
    EXPECT_EQ(moved->thirdValue, 9);
    EXPECT_EQ(moved->name[0], u'S');
    EXPECT_EQ(own->GetLiveCount(), 1u);
    // The host saw no release: the slot went over with the record, so there is no moment in which
    // another sign could take it.
    EXPECT_TRUE(host.released.empty());
    // A full own set refuses.
    own->Create(1, PlaceAt(1000, 0, 0, 0), kSignOriginOwn, 3, 0, 0, 5);
    own->Create(1, PlaceAt(1000, 0, 0, 0), kSignOriginOwn, 3, 0, 0, 5);
    SignParam* next = others->Create(1, PlaceAt(1000, 0, 0, 0), kSignOriginServer, 1, 0, 0, 5);
    EXPECT_FALSE(own->Adopt(others.get(), next));
    // A refused adoption must leave the source record alive, or the sign would be lost from both
    // sets.
    EXPECT_TRUE(next->IsAlive());
}

TEST_F(SignSetTest, CollectionsAppendTheLiveRecordsOfAnOriginAreaAndGroup) {
    SetPtr set = MakeSet(SignSet::kBloodMessages, false);
    world.AddArea(4, 2000);
    set->Create(8, PlaceAt(1000, 0, 0, 0), kSignOriginGame, 2, 0, 1, 255);
    SignParam* b = set->Create(8, PlaceAt(1000, 0, 0, 0), kSignOriginGame, 2, 0, 2, 255);
    set->Create(8, PlaceAt(2000, 0, 0, 0), kSignOriginGame, 2, 0, 2, 255);
    SignParam* d = set->Create(8, PlaceAt(1000, 0, 0, 0), kSignOriginServer, 0, 0, 2, 255);
    // The list starts with a null entry to show that collecting appends to the caller's list and
    // does not clear it first.
    std::vector<SignParam*> out{nullptr};
    set->CollectByOriginAreaGroup(kSignOriginGame, 2, 2, &out);
    EXPECT_EQ(out, (std::vector<SignParam*>{nullptr, b}));
    out.clear();
    set->CollectByOriginArea(kSignOriginGame, 2, &out);
    // Both group 1 and group 2 count here, but the sign in map 2000 belongs to area 4 and stays
    // out.
    EXPECT_EQ(out.size(), 2u);
    set->Remove(d);
    out.clear();
    set->CollectByOrigin(kSignOriginServer, &out);
    EXPECT_TRUE(out.empty());
}

TEST_F(SignSetTest, ResetAndClearReleaseEverySlotAndRestartTheSerials) {
    SetPtr set = MakeSet(SignSet::kBloodMessages, false);
    AddServer(*set);
    AddServer(*set);
    // Signs get their slots during Update, so without this frame Reset would have nothing to
    // release.
    set->Update(0.5f);
    EXPECT_EQ(host.held.size(), 2u);
    set->Reset();
    EXPECT_TRUE(host.held.empty());
    EXPECT_EQ(set->GetCount(), 0u);
    EXPECT_EQ(set->GetLiveCount(), 0u);
    // The first two signs took serials 0 and 1, so without the restart this one would get 2.
    EXPECT_EQ(SignHandleBits::SerialOf(AddServer(*set)->handle), 0u);
}

}  // namespace
