// The AI scripts' environment queries: the answers without a target, the target's distances and
// angles, the home, the candidates, the watched locations, the location look-ups and the target
// kind and state answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <memory>
#include <vector>

#include "Fixtures/ChrAiTestCharacter.h"
#include "Fixtures/FakeTargets.h"
#include "Orvane/Source/Interface/OrvaneValue.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Game/Character/ChrPhysicalProxyTestAccess.h"
#include "Title/Game/Character/Script/OrvaneQueryTestSupport.h"
#include "Title/Source/Game/Ai/AiManager.h"
#include "Title/Source/Game/Character/Ai/ChrAi.h"
#include "Fixtures/ChrAiTestGeneratorEntry.h"
#include "Title/Source/Game/Character/Ai/ChrAiGeneratorLink.h"
#include "Title/Source/Game/Character/Ai/ChrAiSenseCtrl.h"
#include "Title/Source/Game/Character/Ai/ChrAiStandIns.h"
#include "Title/Source/Game/Character/Ai/SearchOrvaneCtrl.h"
#include "Title/Source/Game/Character/Operator/CharacterLockTargetCtrl.h"
#include "Title/Source/Game/Character/Physics/ChrPhysicalProxy.h"
#include "Title/Source/Game/Character/Physics/ChrPhysicsCtrl.h"
#include "Title/Source/Game/Character/Status/ChrAttributeRecord.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Map/Location/MapGeneralLocation.h"
#include "Title/Game/Map/Location/MapGeneralLocationTestSupport.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"

namespace SearchOrvaneCtrlQueriesTest {

using OrvaneQueryTestSupport::Cells;
using OrvaneQueryTestSupport::F;
using OrvaneQueryTestSupport::FakeQuery;
using OrvaneQueryTestSupport::I;

// A character target standing where its character stands.
struct Placed {
    // The character is declared before its target because the target is constructed with its
    // address; on destruction the target goes first, so it does not outlive the character it
    // points to.
    ZKTest::ChrAiTestCharacter character;
    ZKTest::FakeCharacterTarget target{&character};
    void At(zk_float32 x, zk_float32 y, zk_float32 z) {
        character.Place(x, y, z);
        // The character and its target hold separate positions, so both are moved together here.
        // Moving one alone would let a query that measures from the character disagree with one
        // that measures from the target's point.
        target.PlaceAt({x, y, z, 1.0f});
    }
};

// A character whose physical proxy measured a velocity the test gives it, and its target.
struct Moving {
    struct Character : ZKTest::ChrAiTestCharacter {
        // The base's pointer is filled in the body, when both members are already constructed;
        // they are declared after the constructor, but member order puts them before its body.
        Character() : physics(this), proxy(this) {
            m_physicsCtrl = &physics;
            physics.PlaceProxy(&proxy);
        }
        // The physics controller is a member and is destroyed before the base destructor runs, so
        // the base's pointer to it is cleared first instead of being left dangling.
        ~Character() override { m_physicsCtrl = nullptr; }
        ChrPhysicsCtrl physics;
        ChrPhysicalProxy proxy;
    };
    // Sets the three things the approach distance depends on: the character's place, the target's
    // point and the velocity the proxy reports as measured. No simulation step runs, so the
    // velocity holds until the next call.
    void At(const Vector4& p, const Vector4& velocity) {
        character.Place(p.x, p.y, p.z);
        target.PlaceAt(p);
        ChrPhysicalProxyTestAccess::SetMeasuredVelocity(character.proxy, velocity);
    }
    Character character;
    ZKTest::FakeCharacterTarget target{&character};
};

// A general location of an id and category at a point on the z axis.
struct Location {
    std::unique_ptr<MapGeneralLocation> location;
    ZKTest::FakeLocationTarget target;
    // Reshape has to come first, since it creates the location whose position the target then
    // copies. The id and category are also written to the target by hand and must match the row,
    // because nothing links the two.
    Location(zk_int32 id, zk_uint8 category, zk_float32 z) {
        Reshape(MapGeneralLocationTestSupport::LocationRow(id).At(0.0f, 0.0f, z));
        target.PlaceAt(location->GetPosition());
        target.locationId = id;
        target.category = category;
    }
    // The location made anew from the row, the target following it.
    void Reshape(const MapGeneralLocationTestSupport::LocationRow& row) {
        // The new location is made and handed to the target before the move frees the old one, so
        // the target does not point at a destroyed entity in between. The target's own point, id
        // and category stay as they were; a row with another position would need PlaceAt as well.
        std::unique_ptr<MapGeneralLocation> made = row.Make();
        target.SetEntity(made.get());
        location = std::move(made);
    }
};

// A lock-on controller whose locked entry names the target a test gives it (none: no lock).
class FakeLock : public CharacterLockTargetCtrl {
public:
    FakeLock() : CharacterLockTargetCtrl(nullptr) {}
    // A lock exists exactly when a target is set, so the entry and the target cannot disagree:
    // both are null or neither is.
    LockTargetEntry* GetLockedEntry() const override { return locked != nullptr ? &entry : nullptr; }
    TargetCtrl* GetLockedTarget() const override { return locked; }
    TargetCtrl* locked = nullptr;
    // Mutable because the const getter above hands out a non-const pointer to it. Its contents
    // stay at their defaults; the tests steer the answer through the locked target alone.
    mutable LockTargetEntry entry;
};

// A character with a lock-on controller, and its target.
struct Watcher {
    struct Character : ZKTest::ChrAiTestCharacter {
        // The character borrows the lock controller, which belongs to the enclosing Watcher.
        explicit Character(CharacterLockTargetCtrl* lock) { m_lockTargetCtrl = lock; }
        // Drops the borrowed pointer before the base destructors run, so they do not meet a
        // controller the character does not own.
        ~Character() override { m_lockTargetCtrl = nullptr; }
    };
    // Declared ahead of the character so that it is constructed earlier and destroyed later than
    // the character that refers to it.
    FakeLock lock;
    Character character{&lock};
    ZKTest::FakeCharacterTarget target{&character};
};

// A search controller bound to an AI at the origin facing +z, in a world with a target table.
class QueriesTest : public GameTestSupport::GameTest {
protected:
    // Virtual so that a derived fixture can start the game with more managers; SetUp calls it once
    // the fixture is fully constructed, so the override is the one used.
    virtual zk_uint32 Flags() const { return kGameFlagCharacters | kGameFlagTargets; }
    void SetUp() override {
        GameTest::SetUp();
        // A fatal failure in the base set-up only leaves that function, so it has to be checked
        // here before the game is started on top of it.
        if (HasFatalFailure()) return;
        game = Start(Flags());
        ASSERT_NE(game, nullptr);
        // The play is created before the target manager is asked for; the assertion that follows
        // stops the test early, since Register hands that manager on without a check.
        game->CreatePlay(GameTestSupport::Frame(0.0f));
        ASSERT_NE(game->GetTargetManager(), nullptr);
        ai.character = &own;
        // The AI gets a pointer into the vector's bytes, and tests change the row after this point
        // expecting the next query to see it. The vector must therefore not be resized, which
        // could move the bytes.
        ai.comParam = row.data();
        ASSERT_TRUE(search.Initialize(&ai));
    }
    // Undoes the links from the outside in: shared facts, borrowed settings, the controller's
    // references, the table's entries, and last the game itself. Unregistering needs the target
    // manager, so it has to come before the base tear-down.
    void TearDown() override {
        ChrAiCharacterFacts::Clear();
        // Settings are locals of a test body and are gone by the time this runs, so the link's
        // pointer is dropped before anything else is stopped. The link may be null if the set-up
        // ended early.
        if (ai.generatorLink) ai.generatorLink->settings = nullptr;
        search.Stop();
        for (TargetRef& watch : search.watchTargets) watch.Set(nullptr);
        // If the set-up failed before a game existed, this list is empty and the null game pointer
        // is not touched.
        for (TargetCtrl* t : registered) ZKTest::UnregisterTarget(game->GetTargetManager(), t);
        GameTest::TearDown();
    }
    // The offset counts bytes, not floats, and four bytes are written from there. Copying avoids
    // any alignment demand on the byte buffer.
    void Put(zk_size_t offset, zk_float32 value) { std::memcpy(row.data() + offset, &value, sizeof value); }
    void Register(TargetCtrl* t) {
        ZKTest::RegisterTarget(game->GetTargetManager(), t);
        // Remembered so that the tear-down can take it out of the table. A target that lives in a
        // test body has to be removed from this list by the test itself.
        registered.push_back(t);
    }
    // The objects sit behind unique_ptr, so a growing vector moves the pointers and not the
    // objects; the returned reference and the registered address stay valid for later calls.
    Placed& NewCharacter(zk_float32 x, zk_float32 y, zk_float32 z) {
        placed.push_back(std::make_unique<Placed>());
        placed.back()->At(x, y, z);
        Register(&placed.back()->target);
        return *placed.back();
    }
    Location& NewLocation(zk_int32 id, zk_uint8 category, zk_float32 z) {
        locations.push_back(std::make_unique<Location>(id, category, z));
        Register(&locations.back()->target);
        return *locations.back();
    }
    // A registered target of a kind that lives as long as the fixture.
    template <class Kind>
    Kind& NewTarget() {
        auto made = std::make_unique<Kind>();
        // The reference is taken before ownership moves into the vector, as the local pointer is
        // null afterwards.
        Kind& kept = *made;
        others.push_back(std::move(made));
        Register(&kept);
        return kept;
    }
    // The current target: a character at the point.
    Placed& Target(zk_float32 x, zk_float32 y, zk_float32 z) {
        Placed& made = NewCharacter(x, y, z);
        // Sets the current target directly, without a search and without adding it to the
        // candidates, so queries on candidates are not affected by it.
        search.currentTarget.Set(&made.target);
        return made;
    }
    // Writes the entry directly, bypassing the scan. The candidate count is left alone, so a test
    // that depends on it sets it separately.
    void Candidate(zk_int32 i, TargetCtrl* t, zk_uint8 flags = SearchCandidate::kFlagRelation01) {
        search.candidates[i].target.Set(t);
        search.candidates[i].flags = flags;
    }
    // Checks that the controller claims the id before evaluating it, so an id that is answered but
    // not claimed fails here too. Unknown ids without an entry are also claimed and answer integer
    // 0.
    Orvane::OrvaneValue Ask(zk_int32 id, const Cells& arguments = {}) {
        FakeQuery query(id, arguments);
        EXPECT_TRUE(search.HandlesQuery(query)) << id;
        // A stale float shows a query that forgot to set its answer.
        Orvane::OrvaneValue result = Orvane::OrvaneValue::FromFloat(-5.0f);
        search.EvaluateQuery(result, query, nullptr);
        return result;
    }
    // The type is checked as well as the value, so an answer of float 0 does not pass for integer
    // 0.
    zk_int32 AskInt(zk_int32 id, const Cells& arguments = {}) {
        const Orvane::OrvaneValue value = Ask(id, arguments);
        EXPECT_TRUE(value.IsInt()) << id;
        return value.GetInt();
    }
    // The counterpart for float answers: a query that falls back to integer 0 for lack of a target
    // fails here even if 0 was the expected number.
    zk_float32 AskFloat(zk_int32 id, const Cells& arguments = {}) {
        const Orvane::OrvaneValue value = Ask(id, arguments);
        EXPECT_TRUE(value.IsFloat()) << id;
        return value.GetFloat();
    }

    GameManagerImp* game = nullptr;
    // All zero, so every limit, range and mode in the row is 0 until a test writes one.
    std::vector<zk_uint8> row = std::vector<zk_uint8>(AiManager::kLogicComParamRowSize, 0);
    std::vector<TargetCtrl*> registered;
    std::vector<std::unique_ptr<Placed>> placed;
    std::vector<std::unique_ptr<Location>> locations;
    std::vector<std::unique_ptr<TargetCtrl>> others;
    // The character, the AI and the controller are declared in the order they depend on each
    // other. Destruction runs backwards, so the controller goes before the AI and the AI before
    // its character.
    ZKTest::ChrAiTestCharacter own;
    ChrAi ai{nullptr};
    SearchOrvaneCtrl search;
};

TEST_F(QueriesTest, WithoutATargetTargetQueriesAnswerIntegerZeroAndTheRestTheirNoTargetValues) {
    // Every query about the target, float ones included, answers integer 0 (arguments that would
    // pass every test).
    const Cells wide = {F(-1000.0f), F(1000.0f), F(1000.0f), F(1000.0f), I(1), I(1)};
    for (zk_int32 id : {7002, 7003, 7004, 7005, 7006, 7007, 7008, 7009, 7012, 7013, 7014, 7016, 7017, 7018, 7061,
                        7062, 7075, 7093, 7310})
        EXPECT_EQ(AskInt(id, wide), 0) << id;
    // This is the one target query left out of the list above: without a target it answers a large
    // distance, so a comparison such as "nearer than 10 m" fails by itself.
    EXPECT_FLOAT_EQ(AskFloat(7001), 9999.0f) << "a float, not integer 0";
    EXPECT_FLOAT_EQ(AskFloat(7094), FLT_MAX) << "no watched location";
    EXPECT_FLOAT_EQ(AskFloat(7094), 3.4028235e38f);
    EXPECT_EQ(AskInt(7300), 0);
    // Without a target, kind 4 is the one kind that holds. The kind test further down shows the
    // other side: with a character as the target, kind 4 answers 0.
    for (zk_int32 kind = 0; kind <= 8; ++kind) EXPECT_EQ(AskInt(7301, {I(kind)}), kind == 4 ? 1 : 0) << kind;
    EXPECT_EQ(AskInt(7060), 1) << "9999 beyond the row's far limit of 0";
    // Ids without an entry.
    for (zk_int32 id : {7000, 7019, 7023, 7059, 7063, 7076, 7088, 7096, 7102, 7111, 7121, 7203, 7307, 7311, 7322,
                        7799, 7802, 7999})
        EXPECT_EQ(AskInt(id, wide), 0) << id;
}

TEST_F(QueriesTest, ArgumentsOfAnotherTypeReadAsZeroAndNoQueryKeepsAReference) {
    const zk_wchar text[] = {'a', 0};
    // A counted string serves as the argument of the wrong type, because a reference kept or
    // dropped by mistake then shows up in its count.
    Orvane::OrvaneValue held = Orvane::OrvaneValue::FromString(
        Orvane::OrvaneValue::OrvaneSharedString::Create(nullptr, text, 1));
    ASSERT_TRUE(held.IsString());
    // Taken before any query, and includes the reference that the local value holds. The same
    // number has to come back at the end.
    const zk_int32 references = held.GetString()->GetRefCount();
    Placed& hostile = NewCharacter(0.0f, 0.0f, 5.0f);
    Candidate(0, &hostile.target, SearchCandidate::kFlagRelation01 | SearchCandidate::kFlagRelation1);
    // The current target stands at 4 m and the candidate at 5 m, so the ranges below can tell
    // which of the two a query measured.
    Target(0.0f, 0.0f, 4.0f);
    EXPECT_EQ(AskInt(7301, {held}), 1) << "kind 0: a character";
    EXPECT_EQ(AskInt(7020, {F(4.0f), F(6.0f), held}), 1) << "kind 0: the hostile candidate";
    EXPECT_EQ(AskInt(7070, {held, held}), 1) << "no location: 99999 > 0";
    EXPECT_EQ(AskInt(7018, {held, F(10.0f)}), 1) << "0 <= 4 <= 10";
    // A result that held a string lets it go.
    search.candidateCount = 1;
    FakeQuery query(7110, {});
    // Copying the string into the result adds a reference. Ask is not used here because it starts
    // from a float, which would have nothing to release.
    Orvane::OrvaneValue result = held;
    search.EvaluateQuery(result, query, nullptr);
    EXPECT_TRUE(result.IsInt());
    EXPECT_EQ(result.GetInt(), 1);
    // Covers both the arguments passed above and the overwritten result: a leaked reference would
    // leave the count higher, a double release lower.
    EXPECT_EQ(held.GetString()->GetRefCount(), references);
}

TEST_F(QueriesTest, TargetDistancesAndAnglesMeasureFromTheAiCharacter) {
    // Ahead, to the +x side and 2 m up, so that flat and spatial answers differ: the spatial
    // distance is sqrt(204) = 14.28 and the flat one sqrt(200) = 14.14.
    Placed& t = Target(10.0f, 2.0f, 10.0f);
    t.target.hp = 321;
    // Facing +z, the same way as the AI. The direction from the target back to the AI is (-10,
    // -10) on the ground, which is 135 degrees from that facing.
    t.target.direction = {0.0f, 0.0f, 1.0f, 0.0f};
    struct Case {
        zk_int32 id;
        Cells arguments;
        zk_float32 answer;
    };
    const Case cases[] = {
        {7001, {}, 14.2828569f},
        {7002, {}, 45.0f},                                   // the flat direction, height ignored
        {7005, {}, 135.0f},                                  // the target faces +z, the AI lies behind it aside
        {7006, {}, 14.1421356f},
        {7007, {}, 2.0f},
        {7009, {I(200)}, 14.2828569f},                       // no dummy polygon: the character's own place
        {7012, {I(200)}, 45.5618f},                          // its forward axis against the 3D vector
        {7016, {F(0.0f), F(0.0f), F(10.0f)}, 10.0f},         // the local point 10 m ahead
        {7017, {F(0.0f), F(0.0f), F(10.0f)}, 90.0f},         // the target straight to the +x side of it
        {7017, {F(20.0f), F(0.0f), F(0.0f)}, -45.0f},        // ahead and to the -x side of (20, 0, 0)
    };
    // The tolerance covers single-precision trigonometry and is still tight enough to tell 45 from
    // 45.56, the flat and spatial angles. It also shows that 7016 ignores height: from (0, 0, 10)
    // the spatial distance would be 10.2, not 10.
    for (const Case& c : cases) EXPECT_NEAR(AskFloat(c.id, c.arguments), c.answer, 1e-3f) << c.id;
    EXPECT_EQ(AskInt(7008), 321);
    EXPECT_EQ(AskInt(7300), 1);
    // The target is 45 degrees to one side, so exactly one of the two quarter ranges may hold it.
    // Adding the answers checks this without fixing which side counts as positive.
    EXPECT_EQ(AskInt(7003, {F(-90.0f), F(0.0f)}) + AskInt(7003, {F(0.0f), F(90.0f)}), 1) << "one side only";
    // Negative limits act like their positive values: the 45 degrees lie within 50. In the next
    // check the limit is 40 and the same target falls outside.
    EXPECT_EQ(AskInt(7004, {F(0.0f), F(-20.0f), F(0.0f), F(-50.0f), I(0), I(0)}), 1) << "absolute limits";
    EXPECT_EQ(AskInt(7004, {F(0.0f), F(20.0f), F(0.0f), F(40.0f), I(0), I(0)}), 0) << "45 degrees aside";
    // The last argument flips the answer, so the same limits that refused the target above now
    // accept it.
    EXPECT_EQ(AskInt(7004, {F(0.0f), F(20.0f), F(0.0f), F(40.0f), I(0), I(1)}), 1) << "inverted";
}

TEST_F(QueriesTest, TheBearingAroundTheTargetRunsFrom0To360WithoutWrappingRound) {
    // The place stays fixed and only the facing changes, so the bearing depends on the target's
    // direction alone. The slanted directions are the sine and cosine of 10 degrees.
    Placed& t = Target(0.0f, 0.0f, 10.0f);
    struct Case {
        Vector4 direction;  // the target's facing
        zk_float32 bearing;
    };
    // The AI stands 10 m toward -z from the target.
    const Case cases[] = {
        {{0.0f, 0.0f, -1.0f, 0.0f}, 0.0f},
        {{-1.0f, 0.0f, 0.0f, 0.0f}, 90.0f},
        {{0.0f, 0.0f, 1.0f, 0.0f}, 180.0f},
        {{1.0f, 0.0f, 0.0f, 0.0f}, 270.0f},
        {{0.1736482f, 0.0f, -0.9848078f, 0.0f}, 350.0f},
        {{-0.1736482f, 0.0f, -0.9848078f, 0.0f}, 10.0f},
    };
    for (const Case& c : cases) {
        t.target.direction = c.direction;
        // For the bearing 0 this range is -1 to 1, which a result of 360 would miss, so it also
        // shows that the straight-ahead case comes out at the low end.
        EXPECT_EQ(AskInt(7013, {F(c.bearing - 1.0f), F(c.bearing + 1.0f)}), 1) << c.bearing;
        EXPECT_EQ(AskInt(7013, {F(c.bearing + 1.0f), F(c.bearing + 3.0f)}), 0) << c.bearing;
        // Also asked at bearings 0, 350 and 10, where a range that wrapped through 360 would hold.
        // As a plain from-to comparison it cannot, because no number is both at least 350 and at
        // most 10.
        EXPECT_EQ(AskInt(7013, {F(350.0f), F(10.0f)}), 0) << c.bearing << ": from above to never holds";
    }
}

TEST_F(QueriesTest, TheHomeQueriesMeasureAgainstTheHomeRange) {
    ASSERT_NE(ai.generatorLink, nullptr);
    ai.generatorLink->SetHomePosition({0.0f, 0.0f, 30.0f, 1.0f}, false);
    // The AI stands at the origin, so its distance to the home is the 30 m set above.
    EXPECT_FLOAT_EQ(AskFloat(7010), 30.0f);
    EXPECT_EQ(AskInt(7011), 0) << "within the 60 m without settings";
    // The distance as a percentage of the range: 30 of 60 m gives 50. With the radius of 20 set
    // below, the same 30 m give 150.
    EXPECT_FLOAT_EQ(AskFloat(7015), 50.0f);
    ZKTest::ChrAiTestGeneratorSettings settings;
    settings.SetHomeRadius(20.0f);
    // The link keeps a pointer to this local's data, so later changes to the radius are seen
    // without setting it again. The fixture's tear-down clears the pointer once the test body has
    // returned.
    ai.generatorLink->settings = settings.Data();
    EXPECT_EQ(AskInt(7011), 1);
    EXPECT_FLOAT_EQ(AskFloat(7015), 150.0f);
    // A zero, tiny or negative radius cannot serve as a divisor, so the percentage is replaced by
    // a fixed 999; dividing 30 by 0.0001 would otherwise give 30 million percent.
    for (zk_float32 radius : {0.0f, 0.0001f, -3.0f}) {
        settings.SetHomeRadius(radius);
        EXPECT_FLOAT_EQ(AskFloat(7015), 999.0f) << radius;
    }
}

TEST_F(QueriesTest, CandidateQueriesLookAtEntriesPassingTheKindsFilter) {
    Placed& hostile = NewCharacter(0.0f, 0.0f, 5.0f);
    Placed& friendly = NewCharacter(0.0f, 0.0f, -12.0f);
    Candidate(0, &hostile.target, SearchCandidate::kFlagRelation01 | SearchCandidate::kFlagRelation1);
    // Entry 1 stays empty on purpose: a query that stopped at the first gap would miss this
    // candidate and fail the checks for kind 4.
    Candidate(2, &friendly.target, SearchCandidate::kFlagRelation01 | SearchCandidate::kFlagLight);
    // The count says how many entries are filled, not where they are. With entries 0 and 2 in use,
    // an index loop bounded by it would end before the second candidate.
    search.candidateCount = 2;
    // Kind 0 passes the hostile one (5 m ahead), kind 4 the other (12 m behind).
    EXPECT_EQ(AskInt(7020, {F(4.0f), F(6.0f)}), 1) << "two arguments: kind 0";
    EXPECT_EQ(AskInt(7020, {F(11.0f), F(13.0f)}), 0);
    EXPECT_EQ(AskInt(7020, {F(11.0f), F(13.0f), I(4)}), 1);
    EXPECT_EQ(AskInt(7020, {F(4.0f), F(6.0f), I(4)}), 0);
    // Distances and angles from the dummy polygon (none here: the character's own place and axes).
    EXPECT_EQ(AskInt(7021, {I(0), I(100), F(5.5f), I(1)}), 1) << "closer than 5.5";
    EXPECT_EQ(AskInt(7021, {I(0), I(100), F(5.5f), I(0)}), 0);
    EXPECT_EQ(AskInt(7021, {I(4), I(100), F(5.5f), I(0)}), 1);
    EXPECT_EQ(AskInt(7022, {I(0), I(100), F(10.0f), I(1)}), 1) << "straight ahead";
    // The angle to a candidate straight behind is 180, which is not under 170; with the last
    // argument 0 the same candidate passes, as the next check shows.
    EXPECT_EQ(AskInt(7022, {I(4), I(100), F(170.0f), I(1)}), 0) << "straight behind";
    EXPECT_EQ(AskInt(7022, {I(4), I(100), F(170.0f), I(0)}), 1);
    EXPECT_EQ(AskInt(7100, {I(0)}), 0);
    EXPECT_EQ(AskInt(7100, {I(4)}), 1) << "carries light";
    // Answers the stored count as it was set by hand above.
    EXPECT_EQ(AskInt(7110), 2);
    // Light reach needs the map's brightness manager: this game has no map manager.
    friendly.character.GetStatusRecord()->lightLevel = 2;
    EXPECT_EQ(AskInt(7101, {I(4)}), 0) << "no brightness manager";
}

// The same queries in a game whose play has its map manager, and with it the map's brightness
// manager.
class QueriesInMapTest : public QueriesTest {
protected:
    // Adds the map to the base fixture's flags instead of listing them again, so the characters
    // and the target table stay available.
    zk_uint32 Flags() const override { return QueriesTest::Flags() | kGameFlagMap; }
};

TEST_F(QueriesInMapTest, LightReachIsTheLitLevelsRadiusOfTheMapsBrightness) {
    // Checked first because without the map manager the light queries answer 0, and the negative
    // checks below would then pass for the wrong reason.
    ASSERT_NE(game->GetMapManager(), nullptr);
    Placed& hostile = NewCharacter(0.0f, 0.0f, 5.0f);
    Placed& friendly = NewCharacter(0.0f, 0.0f, -12.0f);
    Candidate(0, &hostile.target, SearchCandidate::kFlagRelation01 | SearchCandidate::kFlagRelation1);
    Candidate(2, &friendly.target, SearchCandidate::kFlagRelation01 | SearchCandidate::kFlagLight);
    search.candidateCount = 2;
    // Lit levels 1 to 3 reach 27 m.
    ChrStatusRecord& lit = *friendly.character.GetStatusRecord();
    lit.lightLevel = 2;
    // The candidate is 12 m away, well within the 27 m of level 2.
    EXPECT_EQ(AskInt(7101, {I(4)}), 1);
    EXPECT_EQ(AskInt(7101, {I(0)}), 0) << "the hostile one carries no light";
    lit.lightLevel = 4;
    EXPECT_EQ(AskInt(7101, {I(4)}), 0) << "level 4 has no radius";
    // One metre past the 27 m radius. The level goes back to one that has a radius, so the
    // distance alone decides the answer.
    friendly.At(0.0f, 0.0f, -28.0f);
    lit.lightLevel = 1;
    EXPECT_EQ(AskInt(7101, {I(4)}), 0) << "beyond 27 m";
}

TEST_F(QueriesTest, WatchedLocationsAndLocationLookUpsAnswerByDistance) {
    Location& near = NewLocation(40, 11, 6.0f);
    // Puts the location in a watch slot directly, without the look-up by watch id. Slot 0 stays
    // empty, so the query has to pass over it.
    search.watchTargets[1].Set(&near.target);
    EXPECT_FLOAT_EQ(AskFloat(7094), 6.0f);
    // Exactly on the point location, the strongest case for being inside it; the answer is still
    // 0, because a point has no volume.
    Target(0.0f, 0.0f, 6.0f);
    EXPECT_EQ(AskInt(7062), 0) << "a point location has no inside";
    Location& room = NewLocation(41, 11, 20.0f);
    // The sphere reaches from z = 4 to z = 36. The target at z = 6 is 14 m from its centre and so
    // inside, and the AI is 20 - 16 = 4 m from its surface.
    room.Reshape(MapGeneralLocationTestSupport::LocationRow(41).At(0.0f, 0.0f, 20.0f).Sphere(16.0f));
    search.watchTargets[2].Set(&room.target);
    EXPECT_EQ(AskInt(7062), 1) << "the target stands inside the sphere";
    EXPECT_FLOAT_EQ(AskFloat(7094), 4.0f) << "the nearer of the two";
    // With a radius of 10 the sphere begins at z = 10, so the target at z = 6 stands outside it
    // again.
    room.Reshape(MapGeneralLocationTestSupport::LocationRow(41).At(0.0f, 0.0f, 20.0f).Sphere(10.0f));
    NewLocation(50, 2, 8.0f);
    NewLocation(51, 5, 20.0f);
    // The query asks whether the location is farther than the given distance: it is 8 m away,
    // which is beyond 7 but not beyond 9.
    EXPECT_EQ(AskInt(7070, {I(50), F(7.0f)}), 1);
    EXPECT_EQ(AskInt(7070, {I(50), F(9.0f)}), 0);
    EXPECT_EQ(AskInt(7070, {I(52), F(99998.0f)}), 1) << "none found: 99999";
    // Equal is not farther: the comparison is strict, and the fallback distance of 99999 does not
    // exceed itself.
    EXPECT_EQ(AskInt(7070, {I(52), F(99999.0f)}), 0);
    EXPECT_EQ(AskInt(7072, {I(51), F(19.0f)}), 1);
    EXPECT_EQ(AskInt(7072, {I(51), F(21.0f)}), 0);
    // Measured from the current target at z = 6 to the location at z = 8, not from the AI, for
    // which 8 m would also exceed the 3 m of the next check.
    EXPECT_EQ(AskInt(7075, {I(50), F(1.0f)}), 1) << "2 m from the target";
    EXPECT_EQ(AskInt(7075, {I(50), F(3.0f)}), 0);
    // Link location ids from the generator's settings.
    ZKTest::ChrAiTestGeneratorSettings settings;
    // The two link lists are separate: slot 1 of the first names location 50, slot 1 of the second
    // location 51. The queries below take the slot number, not the location id.
    settings.SetLinkLocationId(1, 50);
    settings.SetLinkLocationId2(1, 51);
    ai.generatorLink->settings = settings.Data();
    EXPECT_EQ(AskInt(7092, {I(1)}), 1);
    // Slot 0 was given no id, so the query reports no link there.
    EXPECT_EQ(AskInt(7092, {I(0)}), 0);
    // The same 8 m as in the look-up by id, now reached through slot 1 of the first list.
    EXPECT_EQ(AskInt(7090, {I(1), F(9.0f)}), 0);
    EXPECT_EQ(AskInt(7090, {I(1), F(7.0f)}), 1);
    // The slot version of the distance from the target: 2 m is not beyond 3.
    EXPECT_EQ(AskInt(7093, {I(1), F(3.0f)}), 0);
    // Slot 1 of the second list leads to location 51 at 20 m, which is not beyond 21 but is beyond
    // 19.
    EXPECT_EQ(AskInt(7073, {I(1), F(21.0f)}), 0);
    EXPECT_EQ(AskInt(7073, {I(1), F(19.0f)}), 1);
}

TEST_F(QueriesTest, TheTargetKindTestNamesEachKindAndRelation) {
    ZKTest::FakeMapTarget& mapTarget = NewTarget<ZKTest::FakeMapTarget>();
    ZKTest::FakeLocationTarget& locationTarget = NewTarget<ZKTest::FakeLocationTarget>();
    Placed& character = NewCharacter(0.0f, 0.0f, 3.0f);
    struct Case {
        TargetCtrl* target;
        zk_int32 kind;
        bool answer;
    };
    // Pairs a match with a near miss for each sort of target: a map target fails kind 0, a
    // location target fails kind 2, and kind 8 accepts the character but not the map target.
    const Case cases[] = {
        {&character.target, 0, true}, {&character.target, 1, false}, {&mapTarget, 1, true},
        {&mapTarget, 0, false},       {&locationTarget, 3, true},    {&locationTarget, 2, false},
        {&character.target, 4, false}, {&character.target, 7, false}, {&character.target, 8, true},
        {&mapTarget, 8, false},
    };
    for (const Case& c : cases) {
        search.currentTarget.Set(c.target);
        EXPECT_EQ(AskInt(7301, {I(c.kind)}), c.answer ? 1 : 0) << c.kind;
    }
    search.currentTarget.Set(&character.target);
    ASSERT_NE(character.character.GetAttributeRecord(), nullptr);
    // Changes one byte of the same character that passed kind 8 in the table above, so the byte
    // alone turns the answer.
    character.character.GetAttributeRecord()->byteA = 1;
    EXPECT_EQ(AskInt(7301, {I(8)}), 0) << "team sub byte set";
}

TEST_F(QueriesTest, StateQueriesReadTheAiAndItsCharacter) {
    ChrStatusRecord* status = own.GetStatusRecord();
    ASSERT_NE(status, nullptr);
    // Flags are set and not cleared again, so they add up through the test and each check relies
    // on the ones before it.
    const auto setFlag = [status](ChrStatusFlag flag) { status->SetStatusFlag(flag, true); };
    EXPECT_EQ(AskInt(7200), 0);
    setFlag(ChrStatusFlag::TargetOnLadder);
    EXPECT_EQ(AskInt(7200), 1);
    setFlag(ChrStatusFlag::TargetAbove);
    // Being above is not enough on its own; the ladder flag set next completes the pair. For 7202
    // that flag is already set, so there only the below flag is lacking.
    EXPECT_EQ(AskInt(7201), 0) << "108 without 66";
    setFlag(ChrStatusFlag::LadderAttached);
    EXPECT_EQ(AskInt(7201), 1);
    EXPECT_EQ(AskInt(7202), 0);
    setFlag(ChrStatusFlag::TargetBelow);
    EXPECT_EQ(AskInt(7202), 1);

    ChrAiCharacterFacts facts;
    facts.stateFlagA = 1;
    // The facts are stored for one character at a time. Filing them under the AI's own character
    // answers 7074 but leaves 7061, which asks about the target, at 0.
    ChrAiCharacterFacts::Set(&own, facts);
    EXPECT_EQ(AskInt(7074), 1);
    Placed& t = Target(0.0f, 0.0f, 4.0f);
    EXPECT_EQ(AskInt(7061), 0);
    facts.stateFlagA = 0;
    facts.stateFlagB = 1;
    // Filed under the target's character this time, with the other flag set, so a query that read
    // the AI's own facts would not see this one.
    ChrAiCharacterFacts::Set(&t.character, facts);
    EXPECT_EQ(AskInt(7061), 1);

    search.searchIssued = 1;
    search.fixedMode = 1;
    search.keepCount = -1.0f;
    EXPECT_EQ(AskInt(7303), 1);
    EXPECT_EQ(AskInt(7305), 1);
    EXPECT_EQ(AskInt(7120), 1);
    EXPECT_EQ(AskInt(7800), 0);
    SearchOrvaneStandIns::SetEventAiTarget(&t.target);
    EXPECT_EQ(AskInt(7800), 1);
    // This setting lies outside the fixture and its tear-down does not reset it, so it is cleared
    // here before the target it names is destroyed.
    SearchOrvaneStandIns::SetEventAiTarget(nullptr);
    EXPECT_EQ(AskInt(7304, {I(0)}), 0) << "no lock-on controller watches";
    EXPECT_EQ(AskInt(7304, {I(9)}), 0);
}

TEST_F(QueriesTest, TheLockOnWatchLooksAtTheTargetTheCandidatesOrHostileCharactersAround) {
    ZKTest::FakeCharacterTarget& ownTarget = NewTarget<ZKTest::FakeCharacterTarget>();
    // The watcher counts as watching the AI when its locked target stands for the AI's character,
    // so this target is given that character as its entity.
    ownTarget.entity = &own;
    ZKTest::FakeCharacterTarget& elsewhere = NewTarget<ZKTest::FakeCharacterTarget>();
    Watcher watcher;
    // The watcher is a local of this test but enters the table and the fixture's list, which is
    // why it has to be taken out of both at the end.
    Register(&watcher.target);
    search.currentTarget.Set(&watcher.target);
    EXPECT_EQ(AskInt(7304, {I(0)}), 0) << "no lock";
    watcher.lock.locked = &elsewhere;
    EXPECT_EQ(AskInt(7304, {I(0)}), 0) << "locked on another";
    watcher.lock.locked = &ownTarget;
    EXPECT_EQ(AskInt(7304, {I(0)}), 1);
    // Mode 1 looks at the candidates alone: the watcher is locked on the AI and is the current
    // target, but it holds no candidate entry yet.
    EXPECT_EQ(AskInt(7304, {I(1)}), 0) << "not a candidate";
    // Mode 3 answers 0 even though the watcher is locked on the AI, so an unknown mode does not
    // fall back to mode 0.
    EXPECT_EQ(AskInt(7304, {I(3)}), 0);
    Candidate(3, &watcher.target);
    // With the current target gone and the watcher now a candidate, modes 0 and 1 swap their
    // answers, which shows that neither looks at the other's source.
    search.currentTarget.Set(nullptr);
    EXPECT_EQ(AskInt(7304, {I(0)}), 0) << "no current target";
    EXPECT_EQ(AskInt(7304, {I(1)}), 1);
    // Mode 2 asks the sensor for living characters the AI's team (0) holds hostile (relation 1).
    ChrAttributeRecord& attributes = *own.GetAttributeRecord();
    attributes.teamByte = 0;
    attributes.firstRemapFlag = attributes.secondRemapFlag = 0;
    // Removes the watcher from the candidates, so that mode 2 can find it through the sensor and
    // in no other way.
    search.candidates[3].target.Set(nullptr);
    struct Case {
        zk_uint8 teamType;
        bool alive;
        zk_int32 answer;
    };
    // The first row passes and each of the others changes one thing: a friendly team, a neutral
    // team, or a dead watcher.
    const Case cases[] = {{5, true, 1}, {0, true, 0}, {3, true, 0}, {5, false, 0}};
    for (const Case& c : cases) {
        watcher.target.teamType = c.teamType;
        watcher.target.alive = c.alive;
        EXPECT_EQ(AskInt(7304, {I(2)}), c.answer) << int(c.teamType) << " " << c.alive;
    }
    // Back to the values of the passing row, so that the changed lock is the one difference from
    // an answer of 1.
    watcher.target.teamType = 5;
    watcher.target.alive = true;
    watcher.lock.locked = &elsewhere;
    EXPECT_EQ(AskInt(7304, {I(2)}), 0) << "locked on another";
    // The watcher goes before the fixture's tear-down.
    search.candidates[3].target.Set(nullptr);
    ZKTest::UnregisterTarget(game->GetTargetManager(), &watcher.target);
    // Without this the fixture's tear-down would unregister an address whose object has already
    // left the stack. The element is known to be there, because Register added it above, so erase
    // does not get the end iterator.
    registered.erase(std::find(registered.begin(), registered.end(), &watcher.target));
}

TEST_F(QueriesTest, TheApproachDistanceFollowsTheRowsMode) {
    Target(0.0f, 0.0f, 8.0f);
    // Neither character moves: the approach distance is the plain distance in every mode.
    for (zk_uint8 mode : {0, 1, 2, 3, 4}) {
        // Byte 60 of the row selects how the approach distance leads the two sides. The AI reads
        // the row in place, so the change counts from the next call.
        row[60] = mode;
        EXPECT_NEAR(search.GetTargetApproachDistance(), 8.0f, 1e-4f) << int(mode);
        // The range query works on the approach distance, so it has to agree with the direct call
        // above in every mode.
        EXPECT_EQ(AskInt(7018, {F(7.9f), F(8.1f)}), 1) << int(mode);
        EXPECT_EQ(AskInt(7018, {F(8.1f), F(9.0f)}), 0) << int(mode);
    }
    ZKTest::FakeMapTarget& mapTarget = NewTarget<ZKTest::FakeMapTarget>();
    // A map target is not a character and so has no motion to lead; the row is still in mode 4
    // from the loop, and the plain 3 m come back.
    mapTarget.PlaceAt({0.0f, 0.0f, 3.0f, 1.0f});
    search.currentTarget.Set(&mapTarget);
    EXPECT_NEAR(search.GetTargetApproachDistance(), 3.0f, 1e-4f) << "not a character: its distance";
    search.currentTarget.Set(nullptr);
    EXPECT_FLOAT_EQ(search.GetTargetApproachDistance(), 9999.0f);
}

TEST_F(QueriesTest, TheApproachDistanceLeadsBothSidesByTheirProxiesMotion) {
    // The AI at the origin, the target 8 m ahead; the target's motion leads its point by k (mode
    // 1: 0.02, 2: 0.05, 3: 0.1), the AI's by 0.05; the nearer lead of the AI to the target's path
    // counts unless the AI's nearest point is the path's start.
    Moving self, other;
    // The AI borrows a character with a measured velocity for this test, because the fixture's own
    // has no proxy to give one.
    ai.character = &self.character;
    Register(&other.target);
    search.currentTarget.Set(&other.target);
    struct Case {
        zk_uint8 mode;
        // Read in mode 4, where the AI's random word chooses the mode: the 7 used below gives mode
        // 3, so that row expects the same distance as the first one.
        zk_uint32 randomWord;
        Vector4 ownVelocity, targetVelocity;
        zk_float32 answer;
    };
    const Case cases[] = {
        // Sideways and closing: the path's far end, from the AI led 1 m ahead.
        {3, 0, {0.0f, 0.0f, 20.0f, 0.0f}, {10.0f, 0.0f, -10.0f, 0.0f}, 6.0827625f},  // |(1, 0, 6)|
        {2, 0, {0.0f, 0.0f, 20.0f, 0.0f}, {10.0f, 0.0f, -10.0f, 0.0f}, 6.5192024f},  // |(0.5, 0, 6.5)|
        {1, 0, {0.0f, 0.0f, 20.0f, 0.0f}, {10.0f, 0.0f, -10.0f, 0.0f}, 6.8029405f},  // |(0.2, 0, 6.8)|
        {4, 7, {0.0f, 0.0f, 20.0f, 0.0f}, {10.0f, 0.0f, -10.0f, 0.0f}, 6.0827625f},  // the random word's mode 3
        // Moving straight aside: the nearest point is the path's start, so the led end from the AI.
        {3, 0, {0.0f, 0.0f, 20.0f, 0.0f}, {10.0f, 0.0f, 0.0f, 0.0f}, 8.0622577f},    // |(1, 0, 8)|
        // Moving away: the AI's own lead is nearer but ignored at the path's start.
        {3, 0, {0.0f, 0.0f, 20.0f, 0.0f}, {0.0f, 0.0f, 10.0f, 0.0f}, 9.0f},
        // Mode 0 leads neither side: the plain distance.
        {0, 0, {0.0f, 0.0f, 20.0f, 0.0f}, {10.0f, 0.0f, -10.0f, 0.0f}, 8.0f},
    };
    for (const Case& c : cases) {
        row[60] = c.mode;
        ai.randomWord = c.randomWord;
        // In the first row the AI's lead is 20 x 0.05 = 1 m and the target's 0.1 x (10, -10) = (1,
        // -1). The path runs from (0, 8) to (1, 7), and from the led point (0, 1) its end is (1,
        // 6) away, or 6.08 m.
        self.At({0.0f, 0.0f, 0.0f, 1.0f}, c.ownVelocity);
        other.At({0.0f, 0.0f, 8.0f, 1.0f}, c.targetVelocity);
        EXPECT_NEAR(search.GetTargetApproachDistance(), c.answer, 1e-4f) << int(c.mode) << " " << c.answer;
        // A band of one centimetre either side is narrower than the gaps between the modes, so the
        // query must use the same mode as the direct call.
        EXPECT_EQ(AskInt(7018, {F(c.answer - 0.01f), F(c.answer + 0.01f)}), 1) << int(c.mode) << " " << c.answer;
    }
    // Both go before the fixture's tear-down.
    search.currentTarget.Set(nullptr);
    // Both moving characters are locals, so the AI gets the fixture's character back before they
    // are destroyed; the tear-down stops the controller while the AI still refers to it.
    ai.character = &own;
    ZKTest::UnregisterTarget(game->GetTargetManager(), &other.target);
    registered.erase(std::find(registered.begin(), registered.end(), &other.target));
}

TEST_F(QueriesTest, SenseAndPerceptionQueriesAnswerFromTheSenseControllerAndTheRow) {
    ChrAiSenseCtrl& sense = ai.GetSenseCtrl();
    Put(ChrAiSenseCtrl::kRowWallStuckTime, 1.0f);
    EXPECT_EQ(AskInt(7086), 0);
    // Above the 1 second written to the row, so the answer turns from 0 to 1; the time is set
    // directly, without moving the character.
    sense.wallStuckTime = 1.5f;
    EXPECT_EQ(AskInt(7086), 1);
    EXPECT_EQ(AskInt(7087), 0);
    sense.pushedTime = 0.4f;
    EXPECT_EQ(AskInt(7087), 1) << "jammed";
    EXPECT_EQ(AskInt(7095), 0) << "no contact";
    EXPECT_EQ(AskInt(7081), 0) << "no contact, no target";
    // Perception of the current target: 2.5 m behind within a near range of 3.
    Put(SearchOrvaneCtrl::kRowNearRange, 3.0f);
    Target(0.0f, 0.0f, -2.5f);
    EXPECT_EQ(AskInt(7310, {I(0), I(7)}), 1);
    EXPECT_EQ(AskInt(7310, {I(1), I(7)}), 0) << "inverted";
    Put(SearchOrvaneCtrl::kRowNearRange, 2.0f);
    EXPECT_EQ(AskInt(7310, {I(0), I(7)}), 0) << "behind, beyond the near range";
    // The far limit is the row's float at byte 28.
    Put(28, 2.4f);
    EXPECT_EQ(AskInt(7060), 1);
    Put(28, 2.6f);
    EXPECT_EQ(AskInt(7060), 0);
}

}  // namespace SearchOrvaneCtrlQueriesTest
