// Game entities and their components: the component list, the update groups run serially and in
// parallel (on the calling thread and on workers, including more components than the task list
// holds), class tests and kind casts, the world matrix and target control queries, the collide
// reaction and the reference count.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Util/PODVector.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Title/Source/Graphics/Draw/MtTaskWorkerPool.h"
#include "Title/Source/Game/Character/Core/CharacterModule.h"
#include "Title/Source/Physics/PXUserData.h"
#include "Title/Source/Game/World/Bullet/BulletObject.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorCtrl.h"
#include "Title/Source/Game/Event/Point/EventPointBulletEmitter.h"
#include "Title/Game/Map/Location/MapGeneralLocationTestSupport.h"
#include "Title/Source/Game/Map/Location/MapGeneralLocation.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Sign/SignKeyGuideCtrl.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Fixtures/FakeTargets.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Source/Game/World/GameFrameRecord.h"
#include "Title/Source/Game/World/WorldModule.h"

namespace GameEntityTest {

// What the probes saw, in the order it happened (main thread only).
struct Journal {
    // Each line reads "name event", for example "a Update", so comparing the whole vector checks
    // what happened, how often and in which order. There is no lock, which is why components
    // stepped by workers count with atomics instead.
    std::vector<std::string> lines;
};

// A component that notes each call; a heap object, because entities free their components to the
// heap that owns them.
class Probe : public GameEntityComponent {
public:
    // The name is kept as a bare pointer, so it has to outlive the probe; the tests pass string
    // literals. Journal and groups may both be null.
    Probe(const char* name, zk_int32 group, Journal* journal, GameEntityUpdateGroups* groups = nullptr)
        : GameEntityComponent(group), name(name), journal(journal), groups(groups) {}
    // Destruction writes to the journal too, so the journal must still exist when the owning
    // entity frees its components. The entities are locals of each test and the journal belongs to
    // the fixture, which keeps that order.
    ~Probe() override { Note("destroyed"); }
    void Finalize() override { Note("Finalize"); }
    void OnAttached() override { Note("OnAttached"); }
    void OnDetach() override { Note("OnDetach"); }
    void Update(const GameFrameRecord* frame) override {
        Note("Update");
        seenFrame = frame;
        // -2 means the probe was given no table to ask, while the initial -3 means it was never
        // stepped. Neither can be mistaken for -1, the group the table reports outside a run.
        seenGroup = groups != nullptr ? groups->GetCurrentGroup() : -2;
        // Leaves the group from inside the probe's own step, while the run is still walking that
        // group.
        if (stopOnUpdate) SetUpdateGroup(-1);
    }
    void Note(const char* what) {
        if (journal != nullptr) journal->lines.push_back(std::string(name) + " " + what);
    }

    const char* name;
    Journal* journal;
    GameEntityUpdateGroups* groups;
    const GameFrameRecord* seenFrame = nullptr;
    zk_int32 seenGroup = -3;
    bool stopOnUpdate = false;
};

// Counts its updates from any thread.
class Counting : public GameEntityComponent {
public:
    // The expected frame is compared by address, so the caller passes the same object here and to
    // the run.
    Counting(zk_int32 group, const GameFrameRecord* expected) : GameEntityComponent(group), expected(expected) {}
    void Update(const GameFrameRecord* frame) override {
        ++updates;
        if (frame != expected) ++wrongArgument;
    }
    const GameFrameRecord* expected;
    // Atomic because a worker may do the increment while the test later reads the total from the
    // main thread.
    std::atomic<zk_int32> updates{0};
    std::atomic<zk_int32> wrongArgument{0};
};

// The class tests need an object that derives from the collide interface; the empty body only
// makes the class concrete.
class CollideProbe : public GameEntityCollideNotifyInterface {
public:
    void OnCollide(GameEntity*, GameEntity*, const Vector4*, const Vector4*, const Vector4*, const Vector4*,
                   zk_int32) override {}
};
class DamageProbe : public GameEntityDamageInterface {};

// Builds the object on the default heap and forwards the arguments. Once it is added to an entity,
// that entity frees it; a component taken out with a false delete flag goes back to the test,
// which has to call DeleteObject with the same heap.
template <class T, class... A>
T* NewOnHeap(A&&... args) {
    return new (ZKKR::GetDefaultHeap()) T(static_cast<A&&>(args)...);
}

class EntityFixture : public ::testing::Test {
protected:
    // gtest calls this once before the first test of the suite, so the registrations are in place
    // before a test asks for a runtime class or a kind cast.
    static void SetUpTestSuite() {
        RegisterTitlePhysicsModule();
        RegisterTitleWorldModule();
        RegisterTitleCharacterModule();
    }
    Probe* MakeProbe(const char* name, zk_int32 group) { return NewOnHeap<Probe>(name, group, &journal, &groups); }

    // Entities keep using this table until they are destroyed. They are locals of the test bodies,
    // so they are gone before the fixture releases it.
    GameEntityUpdateGroups groups{nullptr};
    Journal journal;
    // Its contents are never filled in here; the tests only check that its address reaches the
    // components.
    GameFrameRecord frame;
};

TEST_F(EntityFixture, ComponentsOfAGroupRunOldestFirstSeriallyAndInParallelOnTheCallingThread) {
    GameEntity entity(&groups);
    Probe* a = MakeProbe("a", 3);
    Probe* b = MakeProbe("b", 3);
    Probe* c = MakeProbe("c", 3);
    GameEntityComponent* list[] = {a, b, c};
    // Attaching follows the array order, and the entity's own list keeps that order: a is the head
    // and b comes next.
    entity.AddComponents(list, 3);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"a OnAttached", "b OnAttached", "c OnAttached"}));
    EXPECT_EQ(entity.GetFirstComponent(), a);
    EXPECT_EQ(a->GetNext(), b);

    // Both ways of running must give the same order. The range is a first group and a count, so 0
    // and 5 cover groups 0 to 4, which includes group 3. With a null pool the parallel run stays
    // on this thread, and so the journal can be used.
    for (bool parallel : {false, true}) {
        SCOPED_TRACE(parallel ? "parallel" : "serial");
        journal.lines.clear();
        if (parallel)
            groups.RunParallel(nullptr, &frame, 0, 5, 4);
        else
            groups.RunSerial(&frame, 0, 5);
        EXPECT_EQ(journal.lines, (std::vector<std::string>{"a Update", "b Update", "c Update"}));
        for (Probe* p : {a, b, c}) {
            EXPECT_EQ(p->seenFrame, &frame);
            EXPECT_EQ(p->seenGroup, 3);
        }
        // The current group is meaningful only during a run; afterwards it is back at -1.
        EXPECT_EQ(groups.GetCurrentGroup(), -1);
    }
}

// Reads how much of the temporary heap is in use while it steps.
class TempHeapReader : public GameEntityComponent {
public:
    // The task list exists only during the run, so its size has to be read from within a step.
    explicit TempHeapReader(zk_int32 group) : GameEntityComponent(group) {}
    void Update(const GameFrameRecord*) override { seenUsed = AppMemoryManager::GetHeap(kAppHeapTemp)->GetUsedSize(); }
    zk_uint32 seenUsed = 0;
};

TEST_F(EntityFixture, AParallelRunHoldsItsTaskListOnTheTemporaryHeapOnlyWhileItRuns) {
    AppMemoryManager memory;
    // The temporary heap has to exist before the run can take its list from it.
    ASSERT_TRUE(memory.CreateHeaps(AppHeapSizeRecord::Game()));
    HeapMemory* temporary = AppMemoryManager::GetHeap(kAppHeapTemp);
    ASSERT_NE(temporary, nullptr);
    {
        GameEntity entity(&groups);
        TempHeapReader* reader = NewOnHeap<TempHeapReader>(9);
        entity.AddComponent(reader);
        // Read after the component was added, so that allocation cannot blur the difference
        // measured below.
        const zk_uint32 before = temporary->GetUsedSize();
        groups.RunParallel(nullptr, &frame, 9, 1, 4);
        // A lower bound rather than an exact size, which leaves room for what the heap itself adds
        // to a block.
        EXPECT_GE(reader->seenUsed, before + GameEntityUpdateGroups::kTaskListBytes);
        // This one is exact: a single byte left behind by the run would show.
        EXPECT_EQ(temporary->GetUsedSize(), before);
    }
    memory.ReleaseHeaps();
}

TEST_F(EntityFixture, WithoutRoomForItsTaskListAParallelRunStepsEveryComponentOnTheCaller) {
    AppMemoryManager memory;
    ASSERT_TRUE(memory.CreateHeaps(AppHeapSizeRecord::Game()));
    ZKKR::ZKAllocator* temporary = GetTempHeapAllocator();
    ASSERT_NE(temporary, nullptr);
    std::vector<void*> filler;
    // Takes the largest free block again and again until the heap reports none.
    for (zk_uint32 largest = temporary->GetMaxFreeBlockSize(); largest > 0;
         largest = temporary->GetMaxFreeBlockSize()) {
        void* block = temporary->Allocate(largest);
        // If the heap refuses the size it has just reported, that size would stay the largest and
        // the loop would never end.
        if (!block) break;
        filler.push_back(block);
    }
    // Picks up the small pieces the first loop could not get, so not even 16 bytes remain for the
    // run.
    for (void* block = temporary->Allocate(16); block; block = temporary->Allocate(16))
        filler.push_back(block);
    {
        GameEntity entity(&groups);
        Probe* a = MakeProbe("a", 9);
        Probe* b = MakeProbe("b", 9);
        entity.AddComponent(a);
        entity.AddComponent(b);
        // Drops the OnAttached lines, so that only the run's own steps are compared.
        journal.lines.clear();
        // The list cannot be allocated now, yet both components must still be stepped, in list
        // order, with the right frame.
        groups.RunParallel(nullptr, &frame, 9, 1, 4);
        EXPECT_EQ(journal.lines, (std::vector<std::string>{"a Update", "b Update"}));
        EXPECT_EQ(a->seenFrame, &frame);
        EXPECT_EQ(groups.GetCurrentGroup(), -1);
    }
    // The filler goes back before the heaps themselves are released.
    for (void* block : filler) temporary->Free(block);
    memory.ReleaseHeaps();
}

TEST_F(EntityFixture, OnlyAttachedComponentsWithAGroupAndATableAreStepped) {
    // Three cases side by side: idle has an owner with a table but group -1, moving has both a
    // table and a group, and orphan has group 5 but its owner has no table. Only moving is
    // registered.
    GameEntity entity(&groups);
    GameEntity tableless(nullptr);
    Probe* idle = MakeProbe("idle", -1);
    Probe* moving = MakeProbe("moving", 2);
    Probe* orphan = MakeProbe("orphan", 5);
    entity.AddComponent(idle);
    entity.AddComponent(moving);
    tableless.AddComponent(orphan);
    EXPECT_FALSE(idle->IsInUpdateGroup());
    EXPECT_FALSE(orphan->IsInUpdateGroup());

    journal.lines.clear();
    groups.RunSerial(&frame, 0, GameEntityUpdateGroups::kGroupCount);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"moving Update"}));

    // The same group changes nothing; another moves the component at once.
    EXPECT_EQ(moving->SetUpdateGroup(2), 0);
    // The count is still 1, so setting the group it already has did not register the component
    // twice.
    EXPECT_EQ(groups.CountRegistered(2), 1);
    EXPECT_EQ(moving->SetUpdateGroup(5), 0);
    EXPECT_EQ(idle->SetUpdateGroup(5), 0);
    EXPECT_EQ(groups.CountRegistered(2), 0);
    EXPECT_EQ(groups.CountRegistered(5), 2);
    journal.lines.clear();
    // Group 2 alone is run, and it has been empty since moving left it.
    groups.RunSerial(&frame, 2, 1);
    EXPECT_TRUE(journal.lines.empty());
    groups.RunSerial(&frame, 5, 1);
    // The order is that of joining the group: moving entered group 5 before idle did, although
    // idle is first in the entity's component list.
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"moving Update", "idle Update"}));

    // A detached component keeps its number but joins nothing.
    entity.RemoveComponent(moving, false);
    // The call still answers 0, but without an owner there is no table to register with, so group
    // 7 stays empty.
    EXPECT_EQ(moving->SetUpdateGroup(7), 0);
    EXPECT_EQ(groups.CountRegistered(7), 0);
    // Removed without deletion, so the entity will no longer free it and the test must.
    ZKKR::DeleteObject(moving, ZKKR::GetDefaultHeap());
}

TEST_F(EntityFixture, AComponentThatStopsItsOwnUpdateEndsTheRunCleanly) {
    GameEntity entity(&groups);
    Probe* a = MakeProbe("a", 1);
    Probe* b = MakeProbe("b", 1);
    Probe* c = MakeProbe("c", 1);
    // b drops out during its own step. The run must still reach c, so it cannot depend on b's
    // place in the group once b has been stepped.
    b->stopOnUpdate = true;
    entity.AddComponent(a);
    entity.AddComponent(b);
    entity.AddComponent(c);
    journal.lines.clear();
    groups.RunSerial(&frame, 1, 1);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"a Update", "b Update", "c Update"}));
    // Three joined and b left, which leaves a and c.
    EXPECT_EQ(groups.CountRegistered(1), 2);
}

TEST_F(EntityFixture, RemovingDetachesOnlyOwnComponentsAndDeletesOnRequest) {
    GameEntity first(&groups);
    GameEntity second(&groups);
    Probe* mine = MakeProbe("mine", 4);
    Probe* kept = MakeProbe("kept", 4);
    Probe* theirs = MakeProbe("theirs", 4);
    first.AddComponent(mine);
    first.AddComponent(kept);
    second.AddComponent(theirs);
    journal.lines.clear();

    // The component belongs to the other entity. It still gets its OnDetach call, but nothing else
    // happens: despite the delete flag it is not freed, and it keeps its owner, its list place and
    // its group.
    first.RemoveComponent(theirs, true);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"theirs OnDetach"}));
    EXPECT_EQ(theirs->GetOwner(), &second);
    EXPECT_EQ(second.GetFirstComponent(), theirs);
    EXPECT_EQ(first.GetFirstComponent(), mine);
    // All of mine, kept and theirs are still registered.
    EXPECT_EQ(groups.CountRegistered(4), 3);

    journal.lines.clear();
    // For an own component the removal clears the owner and the next link and takes it out of its
    // update group, but the object lives on because the flag is false.
    first.RemoveComponent(mine, false);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"mine OnDetach"}));
    EXPECT_EQ(mine->GetOwner(), nullptr);
    EXPECT_EQ(mine->GetNext(), nullptr);
    EXPECT_FALSE(mine->IsInUpdateGroup());
    EXPECT_EQ(first.GetFirstComponent(), kept);

    journal.lines.clear();
    first.RemoveComponent(kept, true);
    // With the flag set, OnDetach comes first and destruction follows directly; Finalize is not
    // called on this path.
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"kept OnDetach", "kept destroyed"}));
    EXPECT_EQ(first.GetFirstComponent(), nullptr);
    // Only theirs is left in group 4.
    EXPECT_EQ(groups.CountRegistered(4), 1);

    // Null and empty input is ignored: a null component, a null array even with a count of 3, and
    // a valid array with a count of 0. Had mine been added by the last call, it would show up as
    // the first component.
    first.RemoveComponent(nullptr, true);
    first.AddComponents(nullptr, 3);
    GameEntityComponent* none[] = {mine};
    first.AddComponents(none, 0);
    EXPECT_EQ(first.GetFirstComponent(), nullptr);
    ZKKR::DeleteObject(mine, ZKKR::GetDefaultHeap());
}

TEST_F(EntityFixture, TheDestructorFreesComponentsWithoutDetachOrFinalize) {
    {
        GameEntity entity(&groups);
        entity.AddComponent(MakeProbe("a", 6));
        entity.AddComponent(MakeProbe("b", -1));
        journal.lines.clear();
    }
    // The components go in list order. A component that must release something when its entity
    // dies has to do it in its destructor, since neither OnDetach nor Finalize is called here.
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"a destroyed", "b destroyed"}));
    // Destruction also takes the component out of its group, so the table keeps no pointer to
    // freed memory.
    EXPECT_EQ(groups.CountRegistered(6), 0);
}

TEST_F(EntityFixture, ParallelGroupsRunEveryComponentOnceOnWorkersEvenBeyondTheTaskList) {
    // The list's 64 KiB hold about a thousand tasks: 3000 overflow it.
    const zk_int32 count = 3000;
    GameEntity entity(&groups);
    std::vector<Counting*> components;
    for (zk_int32 i = 0; i < count; ++i) {
        components.push_back(NewOnHeap<Counting>(9, &frame));
        entity.AddComponent(components.back());
    }
    MtTaskWorkerPool pool(ZKKR::GetDefaultHeap());
    MtTaskWorkerSettings settings;
    settings.workerCount = 4;
    settings.stackSize = 0x20000;
    settings.callerTakesPart = true;
    ASSERT_TRUE(pool.Configure(settings));
    // The cast gives both list elements the same type; a bare nullptr next to &pool would stop the
    // loop's list type from being deduced.
    for (MtTaskWorkerPool* used : {&pool, static_cast<MtTaskWorkerPool*>(nullptr)}) {
        SCOPED_TRACE(used != nullptr ? "pool" : "calling thread");
        // Both passes use the same components, so the step counts start again from 0. The
        // wrong-argument counts are left to add up, as they must be 0 after either pass.
        for (Counting* c : components) c->updates = 0;
        groups.RunParallel(used, &frame, 9, 1, 0x7FFFFFFF);
        zk_int32 wrong = 0;
        zk_int32 notOnce = 0;
        for (Counting* c : components) {
            wrong += c->wrongArgument;
            // Catches a component that was skipped (0) as well as one that was stepped twice (2).
            // Summing first gives one failure message instead of up to 3000.
            notOnce += c->updates != 1;
        }
        EXPECT_EQ(notOnce, 0);
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(groups.GetCurrentGroup(), -1);
    }
    // The workers are stopped before the entity frees the components at the end of the test.
    pool.Stop();
}

TEST_F(EntityFixture, ClassTestsWalkBaseLinksAndFindComponentsInListOrder) {
    GameEntity entity(&groups);
    Probe* plain = MakeProbe("plain", -1);
    CollideProbe* collideA = NewOnHeap<CollideProbe>();
    DamageProbe* damage = NewOnHeap<DamageProbe>();
    CollideProbe* collideB = NewOnHeap<CollideProbe>();
    ChrCollideReactionCtrl reaction(nullptr);
    ChrCollideNotifyComponent* notify = NewOnHeap<ChrCollideNotifyComponent>(&reaction);
    // The order of this list decides the answers below, since a search returns the first match.
    for (GameEntityComponent* c : std::vector<GameEntityComponent*>{plain, collideA, damage, collideB, notify})
        entity.AddComponent(c);

    // The probes answer their nearest registered class.
    EXPECT_EQ(entity.FindComponent<GameEntityComponent>(), plain);
    // collideB and notify match this class as well; collideA wins because it was added first.
    EXPECT_EQ(entity.FindComponent<GameEntityCollideNotifyInterface>(), collideA);
    EXPECT_EQ(entity.FindComponent<GameEntityDamageInterface>(), damage);
    EXPECT_EQ(entity.FindComponent<ChrCollideNotifyComponent>(), notify);
    EXPECT_EQ(entity.FindComponent<GameEntityHitNotifyInterface>(), nullptr);
    EXPECT_EQ(entity.FindComponent<GameEntityPhantomEventNotifyInterface>(), nullptr);
    EXPECT_EQ(entity.FindComponent<GameEntitySupportNotifyInterface>(), nullptr);

    ZKUT::PODVector<GameEntityComponent*> found(ZKKR::GetDefaultHeap());
    entity.CollectComponents(ZKRF::GetRuntimeClassOf<GameEntityCollideNotifyInterface>(), &found);
    // Collecting returns all matches in list order. notify counts because its class derives from
    // the collide interface, while plain and damage are left out.
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0], collideA);
    EXPECT_EQ(found[1], collideB);
    EXPECT_EQ(found[2], notify);
    // Room for at least 16 entries is made although only 3 were found.
    EXPECT_GE(found.capacity(), 16u);
}

TEST_F(EntityFixture, KindCastsAnswerOnlyTheirOwnKind) {
    MapEntity map;
    EnemyGeneratorCtrl generator{EnemyGeneratorCtrl::CreateInfo()};
    SignKeyGuideEntity sign;
    MapItemPackEntity pack;
    BulletObject bullet(nullptr);
    EventPointBulletEmitter emitter;
    GameEntity plain;
    // Entity number k is the one that cast number k accepts, so the two arrays must keep the same
    // order. The last entity, plain, has no cast of its own and must be refused by all six.
    GameEntity* all[] = {&map, &generator, &sign, &pack, &bullet, &emitter, &plain};
    typedef GameEntity* (*Cast)(GameEntity*);
    // Each lambda converts its result back to GameEntity*, so that casts to different classes fit
    // one array and compare with the plain pointers.
    const Cast casts[] = {
        [](GameEntity* e) -> GameEntity* { return MapEntity::CastFrom(e); },
        [](GameEntity* e) -> GameEntity* { return EnemyGeneratorCtrl::CastFrom(e); },
        [](GameEntity* e) -> GameEntity* { return SignKeyGuideEntity::CastFrom(e); },
        [](GameEntity* e) -> GameEntity* { return MapItemPackEntity::CastFrom(e); },
        [](GameEntity* e) -> GameEntity* { return BulletObject::CastFrom(e); },
        [](GameEntity* e) -> GameEntity* { return EventPointBulletEmitter::CastFrom(e); },
    };
    for (size_t k = 0; k < std::size(casts); ++k) {
        EXPECT_EQ(casts[k](nullptr), nullptr);
        for (size_t e = 0; e < std::size(all); ++e)
            EXPECT_EQ(casts[k](all[e]), k == e ? all[e] : nullptr) << "cast " << k << " entity " << e;
    }
    // A map entity's bodies lead back to it.
    PXUserDataMapEntity userData(&map);
    EXPECT_EQ(userData.GetEntity(), &map);
}

TEST_F(EntityFixture, WorldMatrixAndTargetControlFollowTheEntityKind) {
    Matrix44 moved = Matrix44::Identity();
    moved.row[3] = {1.0f, 2.0f, 3.0f, 1.0f};
    MapEntity map;
    map.SetMatrix(moved);
    // A bullet without a motion stands at the origin.
    BulletObject bullet(nullptr);
    EnemyGeneratorCtrl generator{EnemyGeneratorCtrl::CreateInfo()};
    generator.SetPosition(Vector4{5.0f, 2.0f, 3.0f, 1.0f});
    // Made before the emitter, which is given a bare pointer to it, and therefore destroyed after
    // it.
    const auto bulletPoint = MapGeneralLocationTestSupport::LocationRow(1, 4).At(6.0f, 2.0f, 3.0f).Make();
    EventPointBulletEmitter emitter(bulletPoint.get());
    SignKeyGuideEntity sign;
    // Null and the sign have no position to give and yield the identity matrix, with x and y of 0;
    // the others yield the place set above, for example 6 and 2 for the emitter.
    const struct {
        const GameEntity* entity;
        zk_float32 x;
        zk_float32 y;
    } cases[] = {{nullptr, 0, 0}, {&sign, 0, 0},      {&map, 1, 2},
                 {&bullet, 0, 0}, {&generator, 5, 2}, {&emitter, 6, 2}};
    for (const auto& c : cases) {
        Matrix44 out;
        // Filled with nines so that the checks for 1 and 0 below fail if the function leaves the
        // matrix untouched.
        out.row[0] = {9.0f, 9.0f, 9.0f, 9.0f};
        EXPECT_EQ(GetEntityWorldMatrix(&out, c.entity), &out);
        EXPECT_EQ(out.row[0].x, 1.0f);
        EXPECT_EQ(out.row[0].y, 0.0f);
        EXPECT_EQ(out.row[3].x, c.x);
        EXPECT_EQ(out.row[3].y, c.y);
    }

    TargetGeneratorCtrl generatorTarget(&generator);
    ZKTest::FakeMapTarget mapTarget(&map);
    generator.target = &generatorTarget;
    EXPECT_EQ(GetEntityTargetCtrl(&generator), &generatorTarget);
    // Most bullets have no lock-on record.
    EXPECT_EQ(GetEntityTargetCtrl(&bullet), nullptr);
    EXPECT_EQ(GetEntityTargetCtrl(&map), nullptr);
    // A map entity's target is found through this component, so the same query that answered null
    // one line earlier now finds it. The entity frees the component but not mapTarget, which is a
    // local.
    map.AddComponent(NewOnHeap<MapTargetComponent>(&mapTarget));
    EXPECT_EQ(GetEntityTargetCtrl(&map), &mapTarget);
    EXPECT_EQ(GetEntityTargetCtrl(&sign), nullptr);
    EXPECT_EQ(GetEntityTargetCtrl(nullptr), nullptr);
    // The generator owns a counted target of its own making; this one is the test's.
    generator.target = nullptr;
}

TEST_F(EntityFixture, ACharactersMatrixAndTargetAreItsOwnAndItsFirstTarget) {
    CharacterCtrl character(nullptr, 3, 1);
    Matrix44 placed = Matrix44::Identity();
    placed.row[3] = {7.0f, 8.0f, 9.0f, 1.0f};
    character.SetWorldMatrix(placed);
    Matrix44 out;
    GetEntityWorldMatrix(&out, &character);
    EXPECT_EQ(out.row[3].x, 7.0f);
    EXPECT_EQ(out.row[3].z, 9.0f);
    // A character without targets answers null rather than a default.
    EXPECT_EQ(GetEntityTargetCtrl(&character), nullptr);
    TargetCharacterCtrl first(&character, 0), second(&character, 1);
    character.AddTarget(&first);
    character.AddTarget(&second);
    // The target added first is the answer; adding the second does not displace it.
    EXPECT_EQ(GetEntityTargetCtrl(&character), &first);
    EXPECT_EQ(CharacterCtrl::CastFrom(&character), &character);
    // The kind test also accepts a base class of the object's own class.
    EXPECT_TRUE(character.IsKindOf<CharacterCtrlBase>());
}

// Records what a character's touch tells the owner.
class TouchedEntity : public GameEntity {
public:
    // Stores a copy, so the record can be checked after the call that delivered it has returned.
    void OnCollideCharacter(const GameEntityCollideRecord* record) override { touches.push_back(*record); }
    std::vector<GameEntityCollideRecord> touches;
};

TEST_F(EntityFixture, TheCollideReactionTellsItsOwnerOnlyAboutAnotherCharacter) {
    TouchedEntity owner;
    TouchedEntity stranger;
    CharacterCtrl character(nullptr, 1, 1);
    MapEntity map;
    ChrCollideReactionCtrl reaction(nullptr);
    EXPECT_FALSE(reaction.IsAttached());
    // The reaction counts as attached once it has an owner, and the owner is the one it reports
    // to.
    EXPECT_TRUE(reaction.SetOwner(&owner));
    EXPECT_TRUE(reaction.IsAttached());
    // The path under test: OnCollide on this component goes to the reaction, which decides whether
    // to call OnCollideCharacter on the owner. The component lives on the heap because the owner
    // will free it.
    auto* notify = new (ZKKR::GetDefaultHeap()) ChrCollideNotifyComponent(&reaction);
    owner.AddComponent(notify);

    const Vector4 position{1.0f, 2.0f, 3.0f, 1.0f};
    const Vector4 normal{0.0f, 1.0f, 0.0f, 0.0f};
    const Vector4 zero{0.0f, 0.0f, 0.0f, 0.0f};
    // The owner may stand on either side of the pair, and the notice names the opposite side.
    // There is no notice when the owner is not in the pair, or when the other one is a map entity
    // or null.
    const struct {
        const char* name;
        GameEntity* a;
        GameEntity* b;
        GameEntity* expectedOther;  // null: no notice
    } cases[] = {
        {"owner is A", &owner, &character, &character},
        {"owner is B", &character, &owner, &character},
        {"owner is neither", &stranger, &character, nullptr},
        {"the other is a map entity", &owner, &map, nullptr},
        {"no other", &owner, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        owner.touches.clear();
        notify->OnCollide(c.a, c.b, &position, &normal, &zero, &zero, 0);
        if (c.expectedOther == nullptr) {
            EXPECT_TRUE(owner.touches.empty());
            continue;
        }
        ASSERT_EQ(owner.touches.size(), 1u);
        EXPECT_EQ(owner.touches[0].other, c.expectedOther);
        EXPECT_EQ(owner.touches[0].position.y, 2.0f);
    }
    // The stranger took part in a collision with the character but is not the reaction's owner, so
    // it was never told.
    EXPECT_TRUE(stranger.touches.empty());

    // The component stays on the owner and still points to the reaction. The same owner and
    // character pair that gave a notice in the first case must now give none.
    reaction.Reset();
    EXPECT_FALSE(reaction.IsAttached());
    EXPECT_EQ(reaction.GetOwner(), nullptr);
    owner.touches.clear();
    notify->OnCollide(&owner, &character, &position, &normal, &zero, &zero, 0);
    EXPECT_TRUE(owner.touches.empty());
}

TEST_F(EntityFixture, AReferenceHolderThatDropsTheLastOneFinalisesAndFreesTheObject) {
    struct Counted : GameEntity {
        // The journal belongs to the fixture, so it can still be read after the object has been
        // freed.
        explicit Counted(Journal* journal) : journal(journal) {}
        ~Counted() override { journal->lines.push_back("destroyed"); }
        void Finalize() override { journal->lines.push_back("Finalize"); }
        Journal* journal;
    };
    Counted* entity = NewOnHeap<Counted>(&journal);
    // A new object starts at 0, not 1, so it takes two AddReference calls to need two releases.
    EXPECT_EQ(entity->GetReferenceCount(), 0);
    entity->AddReference();
    entity->AddReference();
    // The count goes from 2 to 1: the answer is false and nothing is finalised yet.
    EXPECT_FALSE(GameObject::ReleaseReference(entity));
    EXPECT_TRUE(journal.lines.empty());
    // The count reaches 0: the answer is true, Finalize runs before the destructor, and the
    // pointer must not be used any more.
    EXPECT_TRUE(GameObject::ReleaseReference(entity));
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"Finalize", "destroyed"}));
    EXPECT_FALSE(GameObject::ReleaseReference(nullptr));
}

TEST_F(EntityFixture, ThePlaceholderEntityIsOneEmptyEntity) {
    GameEntity* placeholder = GetPlaceholderGameEntity();
    ASSERT_NE(placeholder, nullptr);
    // Repeated calls hand out the same shared object, so whatever one caller attached to it would
    // be seen by the others.
    EXPECT_EQ(placeholder, GetPlaceholderGameEntity());
    EXPECT_EQ(placeholder->GetFirstComponent(), nullptr);
    // Without a table a component added to it would not be stepped, whatever its group.
    EXPECT_EQ(placeholder->GetUpdateGroups(), nullptr);
}

}  // namespace GameEntityTest
