// The map's item packs: ids and their serials, the four pools and their eviction, the effect each
// kind shows, falling onto map hits and over drops, picking up, reach, and the contents and
// placement bytes read from outside.
#include "Title/Source/Game/Map/ItemPack/MapItemPack.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <vector>

namespace MapItemPackTest {

// Stands in for the game around the pack system. Calls are recorded in vectors, and the answers
// come from public fields that a test changes between steps, so a test can switch, for example,
// from contents that fit to contents that do not.
class FakeServices : public MapItemPackServices {
public:
    zk_uint32 GetLocalOnlineId() const override { return onlineId; }
    // A negative id is recorded like any other but leaves the effect not live and returns false. A
    // pack without an effect therefore shows up in the list as -1, and the system can see that it
    // has none running.
    bool StartEffect(MapItemPackEffect& effect, zk_int32 effectId, const Matrix44& matrix) override {
        (void)matrix;
        started.push_back(effectId);
        effect.effectId = effectId;
        effect.live = effectId >= 0;
        return effect.live;
    }
    bool IsEffectAlive(MapItemPackEffect& effect) override { return effect.live; }
    void PlaceEffect(MapItemPackEffect& effect, const Matrix44& matrix) override {
        (void)effect;
        (void)matrix;
    }
    // Only live effects are recorded as stopped, so stopping a pack that never had an effect adds
    // nothing. The effect is then reset, which keeps a second stop from being counted.
    void StopEffect(MapItemPackEffect& effect, bool immediate, zk_float32 fadeSeconds) override {
        (void)fadeSeconds;
        if (effect.live) stopped.push_back({effect.effectId, immediate});
        effect = MapItemPackEffect();
    }
    // With no ray function set, every cast misses, and a pack finds no ground. The layer is
    // recorded either way, so a test can check which rays were cast.
    MapItemPackRayHit CastRay(zk_uint32 layer, const Vector4& from, const Vector4& to) override {
        rays.push_back(layer);
        return ray ? ray(layer, from, to) : MapItemPackRayHit();
    }
    zk_float32 GetFallLimit() const override { return fallLimit; }
    void PlaySound(zk_int32 soundId, const Vector4& position) override {
        (void)position;
        sounds.push_back(soundId);
    }
    bool ContentsFit(const MapItemPackRecord& contents) override {
        (void)contents;
        return fits;
    }
    bool AddContents(const MapItemPackRecord& contents) override {
        added.push_back(contents);
        return true;
    }
    // Only item 77 has an effect class, the one set in the field. Every other item reads -1, so
    // dropped packs need item 77 to show an effect by class.
    zk_int32 GetItemEffectClass(zk_uint32 itemId) const override { return itemId == 77 ? effectClass : -1; }
    // Without a player the output is left as it was, so the caller must go by the return value.
    bool GetPlayerPosition(Vector4* out) const override {
        if (!hasPlayer) return false;
        *out = player;
        return true;
    }
    bool HasKeyGuide(zk_uint32 guideId) const override { return guideId != 0 && guides.count(guideId) != 0; }
    // The counter goes up before use, so the first id is 1 and 0 stays free to mean no prompt. Ids
    // are not reused, so a prompt that is made again can be told from the old one.
    zk_uint32 AddKeyGuide(zk_int32 type, GameEntity* entity) override {
        guides[++lastGuide] = {type, entity};
        return lastGuide;
    }
    void RemoveKeyGuide(zk_uint32 guideId) override { guides.erase(guideId); }

    zk_uint32 onlineId = 0x1234;
    std::vector<zk_int32> started;
    struct Stop {
        zk_int32 effectId;
        bool immediate;
    };
    std::vector<Stop> stopped;
    std::vector<zk_uint32> rays;
    std::function<MapItemPackRayHit(zk_uint32, const Vector4&, const Vector4&)> ray;
    zk_float32 fallLimit = 3.0f;
    std::vector<zk_int32> sounds;
    bool fits = true;
    std::vector<MapItemPackRecord> added;
    zk_int32 effectClass = 0;
    bool hasPlayer = true;
    Vector4 player{0.0f, 0.0f, 0.0f, 1.0f};
    struct Guide {
        zk_int32 type;
        GameEntity* entity;
    };
    std::map<zk_uint32, Guide> guides;
    zk_uint32 lastGuide = 0;
};

// Keeps each kind of call in its own list, in order, so that tests can check both which packs were
// reported and that none was reported twice.
class RecordingListener : public MapItemPackListener {
public:
    void OnPickedUp(const MapItemPackId& id, bool picked) override { picks.push_back({id, picked}); }
    void OnRemoved(const MapItemPackId& id) override { removed.push_back(id); }
    void OnLost(const MapItemPackId& id) override { lost.push_back(id); }
    void OnLanded(const MapItemPackId& id) override { landed.push_back(id); }
    // The total over all four lists, for checking in one step that something happened silently.
    zk_size_t Calls() const { return picks.size() + removed.size() + lost.size() + landed.size(); }

    struct Pick {
        MapItemPackId id;
        bool picked;
    };
    std::vector<Pick> picks;
    std::vector<MapItemPackId> removed;
    std::vector<MapItemPackId> lost;
    std::vector<MapItemPackId> landed;
};

// Records what would be shared with other machines. The guest flag decides whether a pick-up needs
// the host's consent, for every pack alike.
class RecordingAnnouncer : public MapItemPackAnnouncer {
public:
    void AnnounceCreated(const MapItemPackId& id, const MapItemPackPlacement& placement) override {
        created.push_back(id);
        placements.push_back(placement);
    }
    void AnnounceRemoved(const MapItemPackId& id) override { removed.push_back(id); }
    bool NeedsHostConsent(const MapItemPackId& id, const MapItemPackRecord& contents) override {
        (void)id;
        (void)contents;
        return guest;
    }
    void RequestPickUp(const MapItemPackId& id) override { requests.push_back(id); }
    void Flush() override { ++flushes; }

    bool guest = false;
    std::vector<MapItemPackId> created;
    std::vector<MapItemPackPlacement> placements;
    std::vector<MapItemPackId> removed;
    std::vector<MapItemPackId> requests;
    zk_int32 flushes = 0;
};

// The quantity must be set, because an entry with quantity 0 does not count as holding its item.
MapItemPackRecord Contents(std::initializer_list<zk_uint32> items) {
    MapItemPackRecord record;
    for (zk_uint32 item : items) {
        MapItemPackEntry entry;
        entry.itemId = item;
        entry.quantity = 1;
        record.Append(entry);
    }
    return record;
}

// Row 3 of the matrix is the position, so the pack stands at the given point with the request's
// default rotation.
MapItemPackRequest Request(zk_int32 kind, const MapItemPackRecord& contents, const Vector4& at = {0, 0, 0, 1}) {
    MapItemPackRequest request;
    request.kind = kind;
    request.contents = contents;
    request.matrix.row[3] = at;
    return request;
}

MapItemPackRayHit HitAt(const Vector4& point, zk_int32 mapHitType) {
    MapItemPackRayHit hit;
    hit.hit = true;
    hit.point = point;
    hit.mapHitType = mapHitType;
    return hit;
}

// The system is declared last and is therefore destroyed first, while the services and the
// listener it points to still exist. The services are set before Initialize.
class PackTest : public ::testing::Test {
protected:
    void SetUp() override {
        system.SetServices(&services);
        system.Initialize();
        system.AddListener(&listener);
    }
    MapItemPackId Make(zk_int32 kind, const MapItemPackRecord& contents = Contents({1}), const Vector4& at = {0, 0, 0, 1}) {
        return system.Create(Request(kind, contents, at));
    }
    // Gives -1 when the system does not know the pack, which keeps a missing pack apart from the
    // states of an existing one.
    zk_int32 StateOf(const MapItemPackId& id) {
        zk_int32 state = -1;
        system.GetState(id, &state);
        return state;
    }

    FakeServices services;
    RecordingListener listener;
    MapItemPackSystem system;
};

TEST_F(PackTest, IdsTakeTheOnlineIdAndSerialKindAndTheSerialWrapsAfter32767Ids) {
    const MapItemPackId first = Make(1);
    ASSERT_FALSE(first.IsNull());
    EXPECT_EQ(first.owner, 0x1234u);
    EXPECT_EQ(first.word & 0xFFFFu, 1u);
    const MapItemPackId second = Make(2);
    // The serial lies above the low 16 bits and the kind within them. The serial is shared by all
    // kinds: the second pack has another kind and still takes the next number.
    EXPECT_EQ(second.word, (((first.GetSerial() + 1) % 32767) << 16) | 2u);
    // Serials run 0 to 32766: 32767 ids on, the serial is the first one's again.
    MapItemPackId last;
    // The loop makes 32766 ids; with the second pack that is 32767 after the first, one full
    // round. The pool of kind 1 holds only 256, but it gives up its oldest pack when full, so
    // creation goes on working.
    for (zk_int32 i = 2; i <= 32767; ++i) last = Make(1);
    EXPECT_EQ(last.GetSerial(), first.GetSerial());
    EXPECT_LT(last.GetSerial(), 32767u);
}

TEST_F(PackTest, PoolsHold256_256_32_32AndOnlyKindZeroRefusesWhenFull) {
    for (zk_int32 kind = 0; kind < 4; ++kind) {
        MapItemPackPool* pool = system.GetPool(kind);
        ASSERT_NE(pool, nullptr);
        const zk_int32 capacity = MapItemPackSystem::kPoolSizes[kind];
        EXPECT_EQ(pool->GetCapacity(), capacity);
        std::vector<MapItemPackId> ids;
        // Item 77 has an effect class, so packs of kind 2 get a live effect as well. With another
        // item their eviction would stop nothing, and the count of stops below would not rise.
        for (zk_int32 i = 0; i < capacity; ++i) ids.push_back(Make(kind, Contents({77})));
        const std::vector<MapItemPack*> before = pool->GetActive();
        const zk_size_t stopsBefore = services.stopped.size();
        const MapItemPackId extra = Make(kind, Contents({77}));
        // A full pool of kind 0 refuses the new pack and changes nothing: the same packs stay in
        // the same order, and no effect is stopped.
        if (kind == 0) {
            EXPECT_TRUE(extra.IsNull());
            EXPECT_EQ(pool->GetActive(), before);
            EXPECT_EQ(services.stopped.size(), stopsBefore);
        } else {
            // The oldest goes (its effect fading out), silently.
            EXPECT_FALSE(extra.IsNull()) << kind;
            EXPECT_FALSE(system.Exists(ids.front())) << kind;
            EXPECT_TRUE(system.Exists(ids[1])) << kind;
            EXPECT_TRUE(system.Exists(extra)) << kind;
            EXPECT_EQ(pool->GetActiveCount(), capacity);
            // Exactly one effect stops, that of the oldest pack, and it is not cut off at once.
            ASSERT_EQ(services.stopped.size(), stopsBefore + 1);
            EXPECT_FALSE(services.stopped.back().immediate);
        }
    }
    // Covers all four pools: neither a refusal nor an eviction calls the listener. An owner that
    // relies on these calls is not told that its pack was pushed out.
    EXPECT_EQ(listener.Calls(), 0u);
}

TEST_F(PackTest, CreationRefusesInvalidKindsAndEmptyPickablePacks) {
    EXPECT_TRUE(Make(-1).IsNull());
    EXPECT_TRUE(Make(4).IsNull());
    // A pack that can be picked up must hold something, so these three kinds give back the null id
    // for an empty record.
    for (zk_int32 kind : {0, 1, 2}) EXPECT_TRUE(Make(kind, MapItemPackRecord()).IsNull()) << kind;
    // A thrown pack may be empty.
    EXPECT_FALSE(Make(3, MapItemPackRecord()).IsNull());
    // Ids of an invalid kind, and the null id, are refused everywhere.
    MapItemPackId bad = MapItemPackId::Make(0x1234, 0, 0);
    // The low 16 bits are read as a signed kind, so 0xFFFF is -1 with serial 0. The lookups must
    // check the kind before using it to choose a pool.
    bad.word = 0xFFFF;  // kind -1
    EXPECT_FALSE(system.Exists(bad));
    EXPECT_FALSE(system.PickUp(bad));
    EXPECT_FALSE(system.PickUp(MapItemPackId::Null()));
    EXPECT_EQ(system.FindNearest(7, MapItemPackReach()), MapItemPackId::Null());
}

// Kind 0 chooses by its first item, while kind 1 shows 189 even for an item that gives 910 in kind
// 0. For kind 2 an expansion mark comes first and gives 223; without it the item's class decides.
// Kind 3 counts up from 833 by style, so style 6 gives 839 and style 7 has no effect.
TEST_F(PackTest, EachKindShowsItsEffect) {
    struct Case {
        zk_int32 kind;
        zk_uint32 firstItem;
        zk_uint8 mark;
        zk_uint8 style;
        zk_int32 effectClass;
        zk_int32 effect;
    };
    const Case cases[] = {
        {0, 62170000, 0, 0, 0, 910}, {0, 62190000, 0, 0, 0, 3658}, {0, 5, 0, 0, 0, 189},
        {1, 62170000, 0, 0, 0, 189}, {2, 77, 1, 0, 0, 223},        {2, 77, 0, 0, 0, 229},
        {2, 77, 0, 0, 4, 224},       {2, 77, 0, 0, 5, -1},         {2, 5, 0, 0, 0, -1},
        {3, 0, 0, 0, 0, 833},        {3, 0, 0, 6, 0, 839},         {3, 0, 0, 7, 0, -1},
    };
    for (const Case& c : cases) {
        MapItemPackRecord contents = c.kind == 3 ? MapItemPackRecord() : Contents({c.firstItem});
        contents.expansionMark = c.mark;
        contents.style = c.style;
        // The class is set for each case before the pack is made, because the effect is chosen
        // during creation.
        services.effectClass = c.effectClass;
        services.started.clear();
        const MapItemPackId id = Make(c.kind, contents);
        // Without an effect the pack still exists.
        ASSERT_FALSE(id.IsNull());
        // The system asks for an effect once even if the id is -1, so a pack without one still
        // leaves one entry to compare.
        ASSERT_EQ(services.started.size(), 1u);
        EXPECT_EQ(services.started[0], c.effect) << c.kind << " " << c.firstItem;
    }
    // The frame's restart tries again for packs without a live effect only (the dropped pack whose
    // item now reads class 0 gets one).
    services.started.clear();
    // The packs of all cases are still there, and three have no live effect: two of kind 2 and the
    // thrown one of style 7. The last case left the class at 0, so the pack with item 77 that had
    // class 5 now gets 229. The other two get -1 again.
    system.Update(0.0f);
    EXPECT_EQ(services.started, (std::vector<zk_int32>{229, -1, -1}));
}

TEST_F(PackTest, APackFallingOntoAMapHitOfType5IsLostOnce) {
    services.ray = [](zk_uint32 layer, const Vector4& from, const Vector4& to) {
        (void)from;
        return layer == MapItemPackSystem::kHitLayer ? HitAt(to, 5) : MapItemPackRayHit();
    };
    const MapItemPackId id = Make(0);
    // The first update only brings the pack to falling. The hit takes effect in the second, and
    // the third shows that a lost pack is not reported again.
    system.Update(0.1f);
    EXPECT_EQ(StateOf(id), MapItemPack::kFalling);
    system.Update(0.1f);
    system.Update(0.1f);
    ASSERT_EQ(listener.lost.size(), 1u);
    EXPECT_EQ(listener.lost[0], id);
    // A loss is reported twice over, once as lost and once as removed, so a listener that handles
    // both must expect the pair for one pack.
    EXPECT_EQ(listener.removed, std::vector<MapItemPackId>{id});
    EXPECT_TRUE(listener.landed.empty());
    EXPECT_FALSE(system.Exists(id));
    EXPECT_EQ(system.GetPool(0)->GetActiveCount(), 0);
    // Only thrown packs make sounds.
    EXPECT_TRUE(services.sounds.empty());
}

// Packs of kinds 0 to 2 start above a single hit, and its type decides the outcome. Types 20, 100
// and -1 let the pack rest, type 60 makes it disappear, and type 9 is passed through so that it
// keeps falling.
TEST_F(PackTest, HitsLandPassOrLoseByTheirMapHitType) {
    struct Case {
        zk_int32 kind;
        zk_uint32 hitLayer;
        zk_int32 type;
        zk_int32 state;
    };
    const Case cases[] = {
        {0, MapItemPackSystem::kLandLayer, 20, MapItemPack::kResting},
        {1, MapItemPackSystem::kHitLayer, 100, MapItemPack::kResting},
        {2, MapItemPackSystem::kHitLayer, -1, MapItemPack::kResting},
        {2, MapItemPackSystem::kHitLayer, 60, MapItemPack::kFree},
        {1, MapItemPackSystem::kHitLayer, 9, MapItemPack::kFalling},
    };
    const Vector4 ground{1.0f, -2.0f, 3.0f, 1.0f};
    for (const Case& c : cases) {
        // Only the layer of the case answers, which shows that a hit on either the land layer or
        // the hit layer can stop a pack.
        services.ray = [&](zk_uint32 layer, const Vector4&, const Vector4&) {
            return layer == c.hitLayer ? HitAt(ground, c.type) : MapItemPackRayHit();
        };
        const MapItemPackId id = Make(c.kind, Contents({1}), {1.0f, 5.0f, 3.0f, 1.0f});
        system.Update(0.1f);
        system.Update(0.1f);
        // Starts as kFree because a pack that is gone has no state to report. In the table kFree
        // thus means that the pack no longer exists.
        zk_int32 state = MapItemPack::kFree;
        system.GetState(id, &state);
        EXPECT_EQ(state, c.state) << c.kind << " " << c.type;
        Matrix44 matrix;
        if (c.state == MapItemPack::kResting) {
            ASSERT_TRUE(system.GetMatrix(id, &matrix));
            // The pack started at height 5 and now lies at the height of the hit, not where its
            // fall had brought it.
            EXPECT_EQ(matrix.row[3].y, -2.0f);
        }
        // Removes the packs that still rest or fall, so that the next case's ray works on its own
        // pack only.
        system.ClearAll();
    }
}

TEST_F(PackTest, AThrownPackOverADeepDropDisappearsAndOneOnGroundKeepsItsEffect) {
    services.fallLimit = 3.0f;
    MapItemPackRequest request = Request(3, MapItemPackRecord(), {0, 10, 0, 1});
    request.gravity = 4.0f;
    const MapItemPackId falling = system.Create(request);
    // No ray function is set yet, so there is no ground anywhere under the pack. Four seconds of
    // falling at gravity 4 are enough to lose it with a limit of 3.
    for (zk_int32 i = 0; i < 4; ++i) system.Update(1.0f);
    EXPECT_FALSE(system.Exists(falling));
    EXPECT_EQ(listener.lost, std::vector<MapItemPackId>{falling});
    EXPECT_EQ(services.sounds, std::vector<zk_int32>{MapItemPackSystemListener::kLostSound});
    // Thrown packs cast only the low ray, no landing-layer ray.
    for (zk_uint32 layer : services.rays) EXPECT_EQ(layer, MapItemPackSystem::kHitLayer);

    // From here every ray hits at its end point, so the same request now finds ground at once.
    services.ray = [](zk_uint32, const Vector4&, const Vector4& to) { return HitAt(to, -1); };
    // Forgets the stop of the lost pack, so the check that nothing was stopped speaks for the
    // resting pack alone.
    services.stopped.clear();
    const MapItemPackId resting = system.Create(request);
    // Far more updates than landing takes: the pack must stay at rest with its effect running, not
    // merely reach the ground.
    for (zk_int32 i = 0; i < 10; ++i) system.Update(1.0f);
    ASSERT_TRUE(system.Exists(resting));
    EXPECT_EQ(StateOf(resting), MapItemPack::kResting);
    const MapItemPackEffect* effect = nullptr;
    ASSERT_TRUE(system.GetEffect(resting, &effect));
    EXPECT_TRUE(effect->live);
    EXPECT_TRUE(services.stopped.empty());
    EXPECT_EQ(services.sounds.back(), MapItemPackSystemListener::kLandedSound);
}

TEST_F(PackTest, AThrownPackMovesForwardInItsFrameAndSlows) {
    MapItemPackRequest request = Request(3, MapItemPackRecord());
    // Facing +x: local z is world x.
    request.matrix = MapItemPackPlacement{MapItemPackRecord(), {0, 0, 0, 1}, 1.5707964f, -1}.GetMatrix();
    request.gravity = 0.0f;
    // No ray hits in this test, so the limit is raised to keep the pack from being lost over a
    // deep drop before its path is measured.
    services.fallLimit = 100.0f;
    const MapItemPackId id = system.Create(request);
    system.Update(1.0f);
    system.Update(1.0f);
    Matrix44 matrix;
    ASSERT_TRUE(system.GetMatrix(id, &matrix));
    // The first two updates together carry it 1.8 along world x, and the third adds 1.3, which
    // makes 3.1. Nothing moves it along world z, so the motion follows the pack's own facing.
    EXPECT_NEAR(matrix.row[3].x, 1.8f, 1e-4f);
    EXPECT_NEAR(matrix.row[3].z, 0.0f, 1e-4f);
    system.Update(1.0f);
    ASSERT_TRUE(system.GetMatrix(id, &matrix));
    EXPECT_NEAR(matrix.row[3].x, 1.8f + 1.3f, 1e-4f);
}

TEST_F(PackTest, APickUpThatDoesNotFitLeavesThePack) {
    const MapItemPackId id = Make(2, Contents({77}));
    services.fits = false;
    // The fit is checked before anything is added. On failure the listener still hears of the
    // attempt, with picked false, and the pack stays for another try.
    EXPECT_FALSE(system.PickUp(id));
    ASSERT_EQ(listener.picks.size(), 1u);
    EXPECT_FALSE(listener.picks[0].picked);
    EXPECT_TRUE(system.Exists(id));
    EXPECT_TRUE(services.added.empty());

    services.fits = true;
    EXPECT_TRUE(system.PickUp(id));
    ASSERT_EQ(listener.picks.size(), 2u);
    EXPECT_TRUE(listener.picks[1].picked);
    // The pack is gone for lookups as soon as the pick-up succeeds, without waiting for an update.
    EXPECT_FALSE(system.Exists(id));
    ASSERT_EQ(services.added.size(), 1u);
    EXPECT_EQ(services.added[0].entries[0].itemId, 77u);
}

TEST_F(PackTest, SharedPacksAreAnnouncedAndAGuestAsksTheHost) {
    RecordingAnnouncer announcer;
    system.SetAnnouncer(&announcer);
    const MapItemPackId shared = Make(2, Contents({77}), {1, 2, 3, 1});
    MapItemPackRecord expanded = Contents({77});
    // The mark makes this pack the player's own: it is of kind 2 like the shared one, but neither
    // its creation nor its removal is announced.
    expanded.expansionMark = 2;
    const MapItemPackId own = Make(2, expanded);
    Make(0);
    // Of the three packs only the unmarked one of kind 2 is announced. The marked one and the one
    // of kind 0 stay local.
    EXPECT_EQ(announcer.created, std::vector<MapItemPackId>{shared});
    EXPECT_EQ(announcer.placements[0].position.z, 3.0f);

    announcer.guest = true;
    // For a guest, true means that the request was sent, not that the items were received. The
    // pack stays in the system after the call.
    EXPECT_TRUE(system.PickUp(shared));
    EXPECT_EQ(announcer.requests, std::vector<MapItemPackId>{shared});
    EXPECT_TRUE(system.Exists(shared));
    services.fits = false;
    // The fit is checked before the host is asked, so the number of requests stays at 1.
    EXPECT_FALSE(system.PickUp(shared));
    EXPECT_EQ(announcer.requests.size(), 1u);

    system.Remove(shared, false);
    system.Remove(own, false);
    EXPECT_EQ(announcer.removed, std::vector<MapItemPackId>{shared});
    // One update gives one flush. No earlier step in this test runs an update, so the calls before
    // it only queue up.
    system.Update(0.0f);
    EXPECT_EQ(announcer.flushes, 1);
}

TEST_F(PackTest, AReceivedPackKeepsItsIdAndTheSerialStillAdvances) {
    const MapItemPackId before = Make(1);
    MapItemPackRequest request = Request(2, Contents({1}));
    // Owner 99, serial 5 and kind 2, given by the caller as for a pack made on another machine.
    // Create must return this id unchanged.
    request.id = MapItemPackId::Make(99, 5, 2);
    EXPECT_EQ(system.Create(request), request.id);
    const MapItemPackId after = Make(1);
    // The received pack uses up a serial although its id does not show it. If the first pack has
    // serial s, the next local one has s + 2, not s + 1.
    EXPECT_EQ(after.GetSerial(), (before.GetSerial() + 2) % 32767);
}

TEST_F(PackTest, FindNearestTakesTheClosestPackInReach) {
    const MapItemPackId far = Make(0, Contents({1}), {1.0f, 0.0f, 0.0f, 1.0f});
    const MapItemPackId near = Make(0, Contents({2}), {0.5f, 0.2f, 0.0f, 1.0f});
    const MapItemPackId outside = Make(0, Contents({3}), {1.3f, 0.0f, 0.0f, 1.0f});
    const MapItemPackReach reach = MapItemPackReach::AtPlayer({0, 0, 0, 1});
    // The near pack lies about 0.54 from the player and the far one 1.0, so the nearer wins
    // although it was made later.
    EXPECT_EQ(system.FindNearest(0, reach), near);
    EXPECT_TRUE(system.IsInReach(far, reach));
    // At 1.3 the pack is too far away, while the one at 1.0 on the same axis is within reach.
    EXPECT_FALSE(system.IsInReach(outside, reach));
    // Above the player's feet the capsule still reaches.
    EXPECT_TRUE(MapItemPackReach::AtPlayer({0, 0, 0, 1}).Contains({1.2f, 1.25f, 0.0f, 1.0f}));
    EXPECT_TRUE(system.FindNearest(1, reach).IsNull());
}

TEST_F(PackTest, HasItemSkipsOtherMachinesPacksAndEmptyEntries) {
    MapItemPackRecord foreign = Contents({10});
    // The bit marks contents that came from another machine. The entry itself is in order, so only
    // the bit can make the search skip it.
    foreign.flags = MapItemPackRecord::kForeignBit;
    Make(2, foreign);
    MapItemPackRecord empty = Contents({11});
    // The entry is there and counted but holds nothing, so item 11 does not count as present.
    empty.entries[0].quantity = 0;
    Make(2, empty);
    MapItemPackRecord beyond = Contents({12});
    // The second entry is written directly and not appended, so the record's count stays at 1. The
    // search must stop at the count and not look at this entry.
    beyond.entries[1].itemId = 13;
    beyond.entries[1].quantity = 1;
    Make(2, beyond);
    Make(2, Contents({14}));
    EXPECT_FALSE(system.HasItem(2, 10));
    EXPECT_FALSE(system.HasItem(2, 11));
    EXPECT_FALSE(system.HasItem(2, 13));
    EXPECT_TRUE(system.HasItem(2, 14));
    // Each kind is searched in its own pool: item 14 lies in a pack of kind 2 and is not found
    // under kind 1.
    EXPECT_FALSE(system.HasItem(1, 14));
}

TEST_F(PackTest, SetMatrixPutsAPackBackToFalling) {
    services.ray = [](zk_uint32, const Vector4&, const Vector4& to) { return HitAt(to, 100); };
    const MapItemPackId id = Make(1);
    system.Update(0.1f);
    system.Update(0.1f);
    EXPECT_EQ(StateOf(id), MapItemPack::kResting);
    Matrix44 moved = Matrix44::Identity();
    moved.row[3] = {4, 5, 6, 1};
    // Moving a resting pack sets it back to placed, the state before falling, so later updates
    // look for ground again at the new position.
    EXPECT_TRUE(system.SetMatrix(id, moved));
    EXPECT_EQ(StateOf(id), MapItemPack::kPlaced);
    system.ClearAll();
    EXPECT_FALSE(system.Exists(id));
    // Clearing cuts effects off at once, unlike eviction from a full pool, which lets them fade.
    EXPECT_TRUE(services.stopped.back().immediate);
}

// ---- Bytes from outside

TEST(PackBytesTest, ContentsAndPlacementRoundTripAtTheirOffsets) {
    // The second entry gets a quantity of 300, which does not fit in one byte, so both bytes of
    // that field are tested.
    MapItemPackPlacement placement;
    placement.contents = Contents({62170000, 5});
    placement.contents.entries[1].value = 2.5f;
    placement.contents.entries[1].quantity = 300;
    placement.contents.entries[1].lotByteA = 7;
    placement.contents.entries[1].lotByteB = 8;
    placement.contents.expansionMark = 3;
    placement.contents.style = 4;
    placement.position = {1.0f, 2.0f, 3.0f, 1.0f};
    placement.yaw = 0.75f;
    placement.extra = 42;
    zk_uint8 bytes[MapItemPackPlacement::kByteSize];
    placement.Write(bytes);
    zk_uint32 item = 0;
    // Entries are 16 bytes long, and the item id lies 4 bytes in, so the second entry's id is at
    // byte 20.
    std::memcpy(&item, bytes + 16 + 4, 4);
    EXPECT_EQ(item, 5u);
    // The low byte comes first: 300 is stored as 44 and then 1, and 44 + 256 = 300.
    EXPECT_EQ(bytes[16 + 12] | (bytes[16 + 13] << 8), 300);
    EXPECT_EQ(bytes[16 + 14], 7);
    // Eight entries of 16 bytes end at 128. The count, the mark and the style follow, one byte
    // each.
    EXPECT_EQ(bytes[128], 2);
    EXPECT_EQ(bytes[129], 3);
    EXPECT_EQ(bytes[130], 4);
    zk_float32 y = 0.0f;
    std::memcpy(&y, bytes + 136, 4);
    EXPECT_EQ(y, 2.0f);

    MapItemPackPlacement read;
    ASSERT_EQ(MapItemPackPlacement::Read(bytes, sizeof(bytes), &read), MapItemPackReadResult::kOk);
    EXPECT_EQ(read.contents.count, 2);
    EXPECT_EQ(read.contents.entries[1].quantity, 300);
    EXPECT_EQ(read.contents.entries[1].value, 2.5f);
    EXPECT_EQ(read.yaw, 0.75f);
    EXPECT_EQ(read.extra, 42);
    // A plain read does not mark the contents as foreign; only ReadReceived does, as the next test
    // shows.
    EXPECT_EQ(read.contents.flags & MapItemPackRecord::kForeignBit, 0);

    // The matrix's yaw comes back from its local z row.
    MapItemPackPlacement fromMatrix;
    // Goes from yaw to matrix and back, which needs a tolerance because of rounding. The position
    // is copied and compares exactly.
    fromMatrix.SetMatrix(read.GetMatrix());
    EXPECT_NEAR(fromMatrix.yaw, 0.75f, 1e-5f);
    EXPECT_EQ(fromMatrix.position.z, 3.0f);
}

TEST(PackBytesTest, OutsideBytesAreCheckedClampedAndMarked) {
    MapItemPackPlacement placement;
    placement.contents = Contents({1});
    zk_uint8 bytes[MapItemPackPlacement::kByteSize];
    placement.Write(bytes);

    // A count above eight reads as eight.
    bytes[128] = 200;
    MapItemPackPlacement read;
    // Reading received bytes clamps the count of 200 to the eight entries there are room for and
    // sets the foreign bit, so HasItem will pass over such a pack.
    ASSERT_EQ(MapItemPackPlacement::ReadReceived(bytes, sizeof(bytes), &read), MapItemPackReadResult::kOk);
    EXPECT_EQ(read.contents.count, 8);
    EXPECT_NE(read.contents.flags & MapItemPackRecord::kForeignBit, 0);

    MapItemPackPlacement untouched;
    // A value that is in none of the bytes. If any of the failing reads below wrote to its output,
    // the last check would see 5 replaced.
    untouched.extra = 5;
    EXPECT_EQ(MapItemPackPlacement::Read(bytes, sizeof(bytes) - 1, &untouched), MapItemPackReadResult::kTooShort);
    // The record ends at byte 132, where the position begins, so 131 is one byte short.
    EXPECT_EQ(MapItemPackRecord::Read(bytes, 131, &untouched.contents), MapItemPackReadResult::kTooShort);
    EXPECT_EQ(MapItemPackPlacement::Read(nullptr, sizeof(bytes), &untouched), MapItemPackReadResult::kTooShort);
    const zk_float32 nan = std::nanf("");
    // Makes the first float of the position not a number. The count of 200 is still in the bytes,
    // but that alone would only be clamped, so the refusal comes from the position.
    std::memcpy(bytes + 132, &nan, 4);
    EXPECT_EQ(MapItemPackPlacement::ReadReceived(bytes, sizeof(bytes), &untouched), MapItemPackReadResult::kBadPlacement);
    EXPECT_EQ(untouched.extra, 5);
}

TEST_F(PackTest, TheGuidePointsEachPickableKindAtTheNearestPackWithAPrompt) {
    MapItemPackGuide guide;
    const MapItemPackId near = Make(1, Contents({1}), {0.3f, 0, 0, 1});
    const MapItemPackId far = Make(1, Contents({2}), {1.0f, 0, 0, 1});
    // A thrown pack lies right at the player's feet and is closer than the others, yet it gets
    // neither an entity nor a prompt.
    Make(3, MapItemPackRecord(), {0, 0, 0, 1});
    guide.Update(system);
    EXPECT_EQ(guide.GetEntity(1)->packId, near);
    ASSERT_EQ(services.guides.size(), 1u);
    const zk_uint32 prompt = guide.GetGuideId(1);
    EXPECT_EQ(services.guides[prompt].type, 30);
    EXPECT_EQ(services.guides[prompt].entity, guide.GetEntity(1));
    EXPECT_TRUE(guide.GetEntity(3)->packId.IsNull());

    // A pack still in reach keeps the entity and its prompt; a lost prompt comes back.
    guide.Update(system);
    EXPECT_EQ(guide.GetGuideId(1), prompt);
    // Takes the prompts away behind the guide's back. The guide has to ask whether its prompt
    // still exists, since its stored id alone would look valid.
    services.guides.clear();
    guide.Update(system);
    // The replacement gets a new number because the fake does not reuse ids; equal ids would mean
    // that no prompt had been added.
    EXPECT_NE(guide.GetGuideId(1), prompt);
    EXPECT_EQ(services.guides.size(), 1u);

    // Its pack gone, the entity takes the next one under the same prompt.
    system.Remove(near, true);
    const zk_uint32 kept = guide.GetGuideId(1);
    guide.Update(system);
    EXPECT_EQ(guide.GetEntity(1)->packId, far);
    // The prompt is tied to the entity and not to the pack, so the entity can be pointed at
    // another pack while the prompt stays up.
    EXPECT_EQ(guide.GetGuideId(1), kept);
    // Nothing in reach: the prompt goes.
    services.player = {10, 0, 0, 1};
    guide.Update(system);
    EXPECT_EQ(guide.GetGuideId(1), 0u);
    EXPECT_TRUE(services.guides.empty());
    // The player's position is now exactly that of the remaining pack, so reach cannot be the
    // reason for the missing prompt: without a player the guide shows none.
    services.hasPlayer = false;
    services.player = {1, 0, 0, 1};
    guide.Update(system);
    EXPECT_TRUE(services.guides.empty());
}

TEST(PackGuideTest, EachSlotHoldsItsOwnEntityUntilPointedElsewhere) {
    MapItemPackGuide guide;
    for (zk_uint32 slot = 0; slot < 4; ++slot) {
        ASSERT_NE(guide.GetEntity(slot), nullptr);
        EXPECT_EQ(guide.GetEntity(slot)->slot, slot);
    }
    // There are four slots, 0 to 3; any slot past them gives null, which callers have to check.
    EXPECT_EQ(guide.GetEntity(4), nullptr);
    MapItemPackEntity other;
    guide.SetEntity(1, &other);
    EXPECT_EQ(guide.GetEntity(1), &other);
    // Null does not empty the slot but brings back the guide's own entity, so a caller that lends
    // its entity can withdraw it this way before destroying it.
    guide.SetEntity(1, nullptr);
    EXPECT_EQ(guide.GetEntity(1)->slot, 1u);
}

}  // namespace MapItemPackTest
