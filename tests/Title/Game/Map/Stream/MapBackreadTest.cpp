// The derived back-read components: the piece and object state machines with the frame budgets,
// hold and withdrawal, their loaders' want counts and settled answers; the collision part's level
// number from its name, the loader it takes as its base and the wants it holds on each shape
// loader.
#include "Title/Source/Game/Map/Stream/MapBackreadParts.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Fixtures/GameInPlay.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "Title/Source/Graphics/AppModel/AppModelModule.h"
#include "Fixtures/HavokPackfileWriter.h"
#include "Fixtures/MsbWriter.h"
#include "Title/Source/Game/Map/Area/MapAreaCtrl.h"
#include "Title/Source/Game/Map/Hit/MapAreaHitLoader.h"
#include "Title/Source/Game/Map/Area/MapAreaObjectBuilder.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelData.h"
#include "Title/Source/Game/Map/Area/MapAreaSceneryBuilder.h"
#include "Title/Source/Game/Map/Stream/MapBackreadHit.h"
#include "Title/Source/Game/Map/Stream/MapBackreadObj.h"
#include "Title/Source/Game/Map/Stream/MapBackreadProxy.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/Hit/MapHitPhysicsComponent.h"
#include "Title/Source/Game/Map/Area/MsbData.h"
#include "Title/Source/Physics/Data/HavokPhysicsData.h"
#include "Title/Source/Physics/Data/HkxPhysFileCap.h"
#include "Title/Source/Game/World/GameFrameRecord.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"

namespace MapBackreadTest {

// Records every notice as "a<level>/<streaming>" or "d<level>/<streaming>".
class Listener : public MapBackreadEventListener {
public:
    // Activations and deactivations go into the same list in the order they arrive, so one
    // comparison checks number, order, level and streaming flag together.
    void OnBackreadActivate(MapBackreadComponent*, zk_int32 level, zk_uint8 streaming) override {
        calls.push_back("a" + std::to_string(level) + "/" + std::to_string(streaming));
    }
    void OnBackreadDeactivate(MapBackreadComponent*, zk_int32 level, zk_uint8 streaming) override {
        calls.push_back("d" + std::to_string(level) + "/" + std::to_string(streaming));
    }
    std::vector<std::string> calls;
};

class MapBackreadTest : public ::testing::Test {
protected:
    // The budgets are static and shared by all back-read components. Without a reset here a test
    // would start with whatever units the one before it left over.
    void SetUp() override {
        ZKTest::RegisterGameModules();
        MapBackreadComponent::ResetBackreadBudgets();
    }
    void TearDown() override { MapBackreadComponent::ResetBackreadBudgets(); }
    GameFrameRecord frame;
};

// The loader's state word packs two things: the state in the low five bits and the number of wants
// from bit 5 up. A word equal to this constant therefore means ready with no wants at all.
constexpr zk_uint16 kPieceReady = MapAreaSceneryLoader::kStateReady;

TEST_F(MapBackreadTest, PiecesFinishTenLoadsAFrameAndHoldOneWantEachOnTheirLoader) {
    MapAreaSceneryLoader loader;
    // The state is written straight into the word, so the loader counts as ready from the first
    // update and only the budget can hold a piece back.
    loader.stateWord = kPieceReady;
    AppFlverModelData model(nullptr);
    loader.modelData = &model;
    std::vector<std::unique_ptr<MapPartsBackreadComponent>> pieces;
    // Sized once and never grown, because the components keep the addresses of its elements.
    std::vector<Listener> listeners(11);
    for (Listener& listener : listeners) {
        pieces.push_back(std::make_unique<MapPartsBackreadComponent>(&loader));
        pieces.back()->AddListener(&listener);
        pieces.back()->SetWantedLevel(2);
        pieces.back()->Update(&frame);  // 0 -> 1, want taken
    }
    // Eleven wants make the word 11 << 5 = 352 plus the state, and the shift strips the state off
    // again.
    EXPECT_EQ(loader.stateWord >> 5, 11);
    // This second round falls in the same frame. Each step from 1 to 3 costs one load unit, so the
    // first ten pieces use up the ten units and the eleventh stays at 1, with its want held and no
    // notice sent. The first round cost nothing, or fewer than ten would finish here.
    for (auto& piece : pieces) piece->Update(&frame);
    for (zk_size_t i = 0; i < 10; ++i) EXPECT_EQ(pieces[i]->GetLoadState(), 3) << i;
    EXPECT_EQ(pieces[10]->GetLoadState(), 1);
    EXPECT_TRUE(listeners[10].calls.empty());
    EXPECT_FALSE(pieces[10]->IsSettled());
    // Stands for the start of the next frame: the waiting piece needs no new request, just a fresh
    // unit and another update.
    MapBackreadComponent::ResetBackreadBudgets();
    pieces[10]->Update(&frame);
    EXPECT_EQ(pieces[10]->GetLoadState(), 3);
    EXPECT_EQ(listeners[10].calls, (std::vector<std::string>{"a0/1"}));
    EXPECT_TRUE(pieces[10]->IsSettled());
    EXPECT_EQ(pieces[10]->GetModelResource(0), &model);
    // A piece has the single level 0, so asking for level 1 gives null even when it is loaded.
    EXPECT_EQ(pieces[10]->GetModelResource(1), nullptr);

    // Withdrawn: level 0 goes (one unload unit), then the want is dropped.
    pieces[0]->SetWantedLevel(1);
    pieces[0]->Update(&frame);
    EXPECT_EQ(pieces[0]->GetLoadState(), 2);
    EXPECT_EQ(listeners[0].calls, (std::vector<std::string>{"a0/1", "d0/1"}));
    pieces[0]->Update(&frame);
    EXPECT_EQ(pieces[0]->GetLoadState(), 0);
    EXPECT_FALSE(pieces[0]->HoldsReference());
    EXPECT_TRUE(pieces[0]->IsSettled());
    EXPECT_EQ(loader.stateWord >> 5, 10);
    // Destruction lets go of the wants still held.
    pieces.clear();
    // The ten destructors each drop one want, which leaves the bare state with a count of zero.
    EXPECT_EQ(loader.stateWord, kPieceReady);
    loader.modelData = nullptr;  // the loader owns its model data; this one is the test's
}

TEST_F(MapBackreadTest, HoldKeepsALoadedPieceLoadedAndItsBitZeroKeepsAnUnloadedOneUnloaded) {
    MapAreaSceneryLoader loader;
    loader.stateWord = kPieceReady;
    MapPartsBackreadComponent loaded(&loader);
    loaded.SetWantedLevel(3);
    // Two updates are needed to load: the first takes the want (0 to 1), the second finds the
    // loader ready and finishes (1 to 3).
    loaded.Update(&frame);
    loaded.Update(&frame);
    ASSERT_EQ(loaded.GetLoadState(), 3);
    // Bit one of the hold blocks the way down. The withdrawal is remembered all the same, so once
    // the hold is cleared the next update starts unloading without another SetWantedLevel.
    loaded.hold = 2;
    loaded.SetWantedLevel(1);
    loaded.Update(&frame);
    EXPECT_EQ(loaded.GetLoadState(), 3);
    loaded.hold = 0;
    loaded.Update(&frame);
    EXPECT_EQ(loaded.GetLoadState(), 2);

    MapPartsBackreadComponent held(&loader);
    held.hold = 1;
    held.SetWantedLevel(2);
    // Several updates show that bit zero stops the very first step, 0 to 1, and does not just
    // delay it. No want reaches the loader.
    for (int i = 0; i < 3; ++i) held.Update(&frame);
    EXPECT_EQ(held.GetLoadState(), 0);
    EXPECT_FALSE(held.HoldsReference());
    // Withdrawn while still loading: back to 0 without a notice.
    MapAreaSceneryLoader slow;
    // This loader's state word stays 0, so the piece can get no further than state 1.
    MapPartsBackreadComponent waiting(&slow);
    Listener listener;
    waiting.AddListener(&listener);
    waiting.SetWantedLevel(2);
    waiting.Update(&frame);
    waiting.Update(&frame);
    EXPECT_EQ(waiting.GetLoadState(), 1);
    EXPECT_FALSE(waiting.IsReady(0));
    waiting.SetWantedLevel(1);
    // The step goes straight from 1 to 0 and skips the unloading state 2: level 0 was never
    // announced, so there is nothing to take back from the listeners.
    waiting.Update(&frame);
    EXPECT_EQ(waiting.GetLoadState(), 0);
    // A zero word proves both that the want is gone and that the loader's state was left alone.
    EXPECT_EQ(slow.stateWord, 0);
    EXPECT_TRUE(listener.calls.empty());
}

TEST_F(MapBackreadTest, ObjectsWaitForTheirLoaderAndTheBudgetAndUseTheModelOfTheAppliedVariant) {
    MapAreaObjectLoader loader;
    loader.flags = 0x40000;  // the loader's own bits stay
    AppFlverModelData models[3] = {AppFlverModelData(nullptr), AppFlverModelData(nullptr), AppFlverModelData(nullptr)};
    loader.models[0] = &models[0];
    loader.models[1] = &models[1];
    MapObjBackreadComponent object(nullptr, &loader);
    Listener listener;
    object.AddListener(&listener);
    object.SetWantedLevel(2);
    object.Update(&frame);
    EXPECT_EQ(object.GetLoadState(), 1);
    // An object loader counts its wants in the low bits of its flags, so one want turns 0x40000
    // into 0x40001. Dropping it must bring back exactly 0x40000, as checked at the end of the
    // test.
    EXPECT_EQ(loader.flags, 0x40001u);
    object.Update(&frame);
    EXPECT_EQ(object.GetLoadState(), 1);  // loader not ready
    loader.state = MapAreaObjectLoader::kStateReady;
    loader.mode = 2;
    object.Update(&frame);
    EXPECT_EQ(object.GetLoadState(), 1);  // mode 2 is never ready
    loader.mode = 1;
    // Takes all ten units directly, as ten other components finishing in this frame would. Pieces
    // and objects draw on the same load budget.
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(MapBackreadComponent::TryTakeLoadBudget());
    object.Update(&frame);
    EXPECT_EQ(object.GetLoadState(), 1);  // budget used up this frame
    MapBackreadComponent::ResetBackreadBudgets();
    object.Update(&frame);
    EXPECT_EQ(object.GetLoadState(), 3);
    EXPECT_TRUE(object.IsSettled());
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"a0/1"}));
    // Index -1 asks for the level in use instead of a fixed one. Here that is level 0 with variant
    // 0, hence the first model.
    EXPECT_EQ(object.GetModelResource(-1), &models[0]);
    // Only the address matters: the component hands the loader's pointer on, and nothing reads the
    // integer.
    int timeAct = 0;
    loader.timeActContent = &timeAct;
    const MapBackreadComponent& base = object;
    EXPECT_EQ(base.GetAnimationData(0), &timeAct);
    EXPECT_EQ(base.GetAnimationData(1), nullptr);
    // The level's bodies and animations are those of the applied variant's model.
    HavokPhysicsData physics(ZKKR::GetDefaultHeap());
    loader.physics[0] = &physics;
    EXPECT_EQ(base.GetHitResource(0), static_cast<const PXModelPhysicsSource*>(&physics));
    EXPECT_EQ(base.GetHitResource(1), nullptr);
    EXPECT_EQ(base.GetAnimationResource(-1), models[0].GetAnimations());
    EXPECT_EQ(base.GetAnimationResource(1), nullptr);
    EXPECT_TRUE(object.HasLevel(1));
    EXPECT_FALSE(object.HasLevel(2));
    EXPECT_FALSE(object.HasLevel(3));
    // A variant change refreshes the loaded level and picks the variant's model.
    object.SetWantedVariant(1);
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"a0/1", "d0/0", "a0/0"}));
    EXPECT_EQ(object.GetModelResource(0), &models[1]);
    // Physics was set for variant 0 alone, so after the change there is none to return.
    EXPECT_EQ(base.GetHitResource(0), nullptr);
    loader.physics[0] = nullptr;
    object.SetWantedLevel(1);
    // Unloading takes two updates as well: 3 to 2, then 2 to 0, where the want is dropped.
    object.Update(&frame);
    object.Update(&frame);
    EXPECT_EQ(object.GetLoadState(), 0);
    EXPECT_EQ(loader.flags, 0x40000u);
    EXPECT_FALSE(object.IsCounted());
}

TEST_F(MapBackreadTest, AnObjectCountsItsTimeInStateOnlyWhileItIsNotWhereItIsWanted) {
    MapAreaObjectLoader loader;
    MapObjBackreadComponent object(nullptr, &loader);
    frame.frameTime = 0.5f;
    object.Update(&frame);  // idle, nothing wanted: 0 < 3
    EXPECT_FLOAT_EQ(object.GetTimeInState(), 0.5f);
    object.SetWantedLevel(2);
    object.Update(&frame);  // 0 -> 1: restarts, and 3 < 6 counts
    EXPECT_FLOAT_EQ(object.GetTimeInState(), 0.5f);
    // The loader is not ready, so the object stays in state 1 and the second half second adds up:
    // 0.5 + 0.5 = 1.0.
    object.Update(&frame);
    EXPECT_FLOAT_EQ(object.GetTimeInState(), 1.0f);
}

// An owner whose second operation its proxy runs.
struct ProxyOwner {
    // A missing frame is recorded as -1, which no real frame time can be mistaken for.
    void Second(const GameFrameRecord* frame) { times.push_back(frame != nullptr ? frame->frameTime : -1.0f); }
    std::vector<zk_float32> times;
};

TEST_F(MapBackreadTest, AProxyRunsItsOwnersOperationInItsOwnTaskSlot) {
    ProxyOwner owner;
    MapProxyComponent<ProxyOwner> proxy(11, &owner, &ProxyOwner::Second);
    EXPECT_EQ(proxy.GetUpdateGroup(), 11);
    EXPECT_EQ(proxy.GetTarget(), &owner);
    frame.frameTime = 0.25f;
    proxy.Update(&frame);
    EXPECT_EQ(owner.times, (std::vector<zk_float32>{0.25f}));
    MapProxyComponent<ProxyOwner> empty(5, nullptr, nullptr);
    // With neither owner nor operation an update must do nothing. The check is simply that the
    // call returns.
    empty.Update(&frame);
}

// Collision parts over real shape loaders (never loaded here: only the wants and the names).
class HitBackreadTest : public MapBackreadTest {
protected:
    void SetUp() override {
        MapBackreadTest::SetUp();
        // SetUp runs before every test, but a function-local static is initialised once per
        // process, so these modules are registered a single time however many tests use the
        // fixture.
        static const bool registered = [] {
            ZKRF::RegisterReflectionModule();
            RegisterFrameworkResourceModule();
            RegisterTitleAppModelModule();
            return true;
        }();
        (void)registered;
    }
    // A collision entity named so, with its back-read component over the two loaders and the
    // collision physics they attach to.
    MapHitBackreadComponent* MakeHit(const std::u16string& name) {
        ZKTest::MsbLayoutSpec plan;
        plan.parts.push_back(ZKTest::MsbPart(name, 3, 0, 0));
        plan.models.push_back(ZKTest::MsbModel(u"h0100B0", 3, 0));
        image = ZKTest::WriteMsb(plan);
        // The old entity must go before the layout and the loaders are replaced, since its
        // back-read component still has wants to drop on those loaders.
        entity.reset();
        layout = std::make_unique<MsbData>(ZKKR::GetDefaultHeap());
        EXPECT_EQ(layout->Load(image.bytes.data(), static_cast<zk_uint32>(image.bytes.size())), kMsbLoaded);
        low = std::make_unique<MapAreaHitLoader>();
        high = std::make_unique<MapAreaHitLoader>();
        area.mapId = 0x0C010000;  // m12_01_00_00
        EXPECT_TRUE(low->Setup(ZKKR::GetDefaultHeap(), &area, &manager, 0, true, layout->GetModel(0)));
        // The two loaders differ only in the flag before the model: true makes the low one, false
        // the high one.
        EXPECT_TRUE(high->Setup(ZKKR::GetDefaultHeap(), &area, &manager, 0, false, layout->GetModel(0)));
        entity = std::make_unique<MapEntity>(nullptr, MapEntity::kKindCollision);
        auto* backread = new (ZKKR::GetDefaultHeap()) MapHitBackreadComponent(nullptr, low.get(), high.get());
        auto* physics = new (ZKKR::GetDefaultHeap()) MapHitPhysicsComponent(ZKKR::GetDefaultHeap());
        entity->AddComponent(backread);
        entity->AddComponent(physics);
        EXPECT_TRUE(entity->Initialize(nullptr, layout->GetPart(0), MsbModelEntry()));
        GameEntityComponent* components[] = {backread, physics};
        EXPECT_TRUE(entity->SetComponents(components, 2));
        // Comes last, when the entity already has its part, and with it the name, and both
        // components are in place.
        EXPECT_TRUE(backread->Initialize());
        return backread;
    }
    // Users go before what they use: the entity drops its wants on the loaders, the loaders let go
    // of their files, and only then does the manager release everything.
    void TearDown() override {
        entity.reset();
        low.reset();
        high.reset();
        manager.ReleaseAll();
        MapBackreadTest::TearDown();
    }
    // Steps the loader until its shape is in place, its file loaded as the loading service would.
    void BringIn(MapAreaHitLoader* loader) {
        // The limit of twelve steps turns a loader that never attaches into a failed assertion
        // instead of an endless loop.
        for (int i = 0; i < 12 && !loader->IsAttached(); ++i) {
            loader->Update();
            auto* file = static_cast<HkxPhysFileCap*>(loader->GetFile());
            // The bytes are handed over once, while the loader waits for a file that is not yet
            // loaded. Later passes just step the loader on.
            if (loader->GetState() == MapAreaHitLoader::kStateWait && file != nullptr &&
                file->GetLoadState() != kResourceLoadLoaded) {
                ASSERT_TRUE(file->OnFileRead(packfile.data(), static_cast<zk_uint32>(packfile.size())));
                file->SetLoadState(kResourceLoadLoaded);
            }
        }
        // A failed ASSERT leaves only this helper, so the calling test carries on with its own
        // checks.
        ASSERT_TRUE(loader->IsAttached());
    }
    MapAreaCtrl area;
    AppResourceManager manager{ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap()};
    std::vector<zk_uint8> packfile = ZKTest::MakeTwoSystemPhysicsPackfile();
    ZKTest::MsbImage image;
    std::unique_ptr<MsbData> layout;
    std::unique_ptr<MapAreaHitLoader> low, high;
    std::unique_ptr<MapEntity> entity;
};

// The level is read from the two digits after "h99_": "h99_1200" gives 12 and "h99_0000" gives 0.
// The other names, including the short "h99" and the empty one, give 100. Of these cases only
// level 12 takes the high loader as its base; level 0 is numbered too but keeps the low one.
TEST_F(HitBackreadTest, TheLevelNumberComesFromTheNameAndANumberedPartUsesItsHighRecordAlone) {
    const struct {
        const char16_t* name;
        zk_uint8 level;
        bool highIsBase;
    } cases[] = {{u"h99_1200", 12, true}, {u"h10_0000", 100, false}, {u"h99_0000", 0, false},
                 {u"h99", 100, false}, {u"", 100, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name)));
        MapHitBackreadComponent* hit = MakeHit(c.name);
        EXPECT_EQ(hit->GetLevelNumber(), c.level);
        EXPECT_EQ((hit->GetFlags() & 4) != 0, c.highIsBase);
        // Active asks for the high level only where there are two records.
        hit->SetWantedLevel(3);
        // Wanted level 3 means state 6, both shapes in, when there are two records. With the high
        // record as the only one, state 3 is already the top.
        EXPECT_EQ(hit->GetWantedState(), c.highIsBase ? 3 : 6);
        hit->Update(&frame);
        EXPECT_EQ(hit->GetLoadState(), 1);
        EXPECT_EQ((c.highIsBase ? high : low)->GetWantCount(), 1);
        EXPECT_EQ((c.highIsBase ? low : high)->GetWantCount(), 0);
        EXPECT_FALSE(hit->IsReady(0));
        EXPECT_EQ(hit->GetHitResource(-1), nullptr);
        // Withdrawn before the shape arrives: the want goes at once.
        hit->SetWantedLevel(1);
        hit->Update(&frame);
        EXPECT_EQ(hit->GetLoadState(), 0);
        EXPECT_EQ(low->GetWantCount() + high->GetWantCount(), 0);
        EXPECT_TRUE(hit->IsSettled());
    }
}

TEST_F(HitBackreadTest, AShapeThatFailsToLoadLeavesThePartSettledWithoutItAtEitherLevel) {
    // Steps the loader until its file is requested, then fails the file as the loading service
    // would.
    const auto fail = [](MapAreaHitLoader* loader) {
        for (int i = 0; i < 4 && loader->GetState() != MapAreaHitLoader::kStateWait; ++i) loader->Update();
        ASSERT_NE(loader->GetFile(), nullptr);
        loader->GetFile()->SetLoadState(kResourceLoadFailed);
        // The failure was set on the file; the loader notices it only in its next update.
        loader->Update();
        ASSERT_TRUE(loader->IsFailed());
    };
    MapHitBackreadComponent* hit = MakeHit(u"h0100B0");
    hit->SetWantedLevel(2);
    hit->Update(&frame);
    EXPECT_FALSE(hit->IsSettled());
    fail(low.get());
    hit->Update(&frame);
    EXPECT_EQ(hit->GetLoadState(), 1);
    EXPECT_FALSE(hit->IsReady(0));
    // Settled does not mean loaded. The part stays in state 1 and is not ready, but nothing is
    // left to wait for, so whoever waits on it is not blocked by a failed shape.
    EXPECT_TRUE(hit->IsSettled());
    EXPECT_TRUE(hit->IsBaseSettled());
    // Withdrawn, the failed file goes; wanted again, it is asked for afresh.
    hit->SetWantedLevel(1);
    hit->Update(&frame);
    // Once its last want is gone, the loader needs an update of its own to fall back to idle. From
    // there a new want starts a new request.
    low->Update();
    EXPECT_EQ(low->GetState(), MapAreaHitLoader::kStateIdle);
    hit->SetWantedLevel(3);
    hit->Update(&frame);
    EXPECT_FALSE(hit->IsSettled());
    BringIn(low.get());
    // The first update finishes the low shape (1 to 3), the second goes on to ask for the high one
    // (3 to 4).
    hit->Update(&frame);
    hit->Update(&frame);
    ASSERT_EQ(hit->GetLoadState(), 4);
    EXPECT_FALSE(hit->IsSettled());
    fail(high.get());
    hit->Update(&frame);
    EXPECT_EQ(hit->GetLoadState(), 4);
    EXPECT_TRUE(hit->IsSettled());
    // With the high shape failed, the part keeps answering with the low one.
    EXPECT_EQ(hit->GetHitResource(-1), low->GetShapeData());
}

TEST_F(HitBackreadTest, HoldBitZeroKeepsAnUnloadedPartFromWantingAndDestructionDropsTheWants) {
    MapHitBackreadComponent* hit = MakeHit(u"h0100B0");
    hit->hold = 1;
    hit->SetWantedLevel(2);
    hit->Update(&frame);
    EXPECT_EQ(hit->GetLoadState(), 0);
    EXPECT_EQ(low->GetWantCount(), 0);
    // The wanted level set under the hold is still in force, so clearing the hold is enough for
    // the next update to take the want.
    hit->hold = 0;
    hit->Update(&frame);
    EXPECT_EQ(low->GetWantCount(), 1);
    EXPECT_FALSE(hit->IsSettled());
    // The part is still waiting in state 1 here, so its destructor has to return a want whose
    // shape never arrived. The component pointer is dead from here on.
    entity.reset();
    EXPECT_EQ(low->GetWantCount(), 0);
}

// The part walks through states 0, 1, 3, 4, 5, 3, 4, 6, 5, 3, 2, 0. State 4 holds the high want
// and waits for its shape, 5 has just let it go, and 6 has both shapes in. The low want is held
// all the way from 1.
TEST_F(HitBackreadTest, APartStreamsItsLowThenHighShapeAndBackHoldingOneWantOnEachLoader) {
    MapHitBackreadComponent* hit = MakeHit(u"h0100B0");
    Listener listener;
    hit->AddListener(&listener);
    hit->SetWantedLevel(2);
    hit->Update(&frame);
    ASSERT_EQ(low->GetWantCount(), 1);
    BringIn(low.get());
    hit->Update(&frame);
    EXPECT_EQ(hit->GetLoadState(), 3);
    EXPECT_TRUE(hit->IsReady(0));
    EXPECT_FALSE(hit->IsReady(1));
    EXPECT_EQ(hit->GetHitResource(0), low->GetShapeData());
    EXPECT_EQ(hit->GetHitResource(-1), low->GetShapeData());
    EXPECT_TRUE(hit->IsSettled());

    // Active, then visible again before the high shape arrives: its want goes at once.
    hit->SetWantedLevel(3);
    hit->Update(&frame);
    EXPECT_EQ(hit->GetLoadState(), 4);
    EXPECT_EQ(high->GetWantCount(), 1);
    hit->SetWantedLevel(2);
    // State 5 is passed through even though the high shape never came in; the next update returns
    // to 3, ready to climb again.
    hit->Update(&frame);
    EXPECT_EQ(hit->GetLoadState(), 5);
    EXPECT_EQ(high->GetWantCount(), 0);
    hit->Update(&frame);
    EXPECT_EQ(hit->GetLoadState(), 3);

    hit->SetWantedLevel(3);
    hit->Update(&frame);
    EXPECT_EQ(hit->GetLoadState(), 4);
    EXPECT_EQ(high->GetWantCount(), 1);
    BringIn(high.get());
    hit->Update(&frame);
    EXPECT_EQ(hit->GetLoadState(), 6);
    EXPECT_EQ(hit->GetHitResource(-1), high->GetShapeData());
    EXPECT_TRUE(hit->IsSettled());

    // Visible again: the high level goes, the low one stays; hold 2 then keeps the low level.
    hit->SetWantedLevel(2);
    hit->Update(&frame);
    EXPECT_EQ(hit->GetLoadState(), 5);
    EXPECT_EQ(high->GetWantCount(), 0);
    hit->Update(&frame);
    EXPECT_EQ(hit->GetLoadState(), 3);
    hit->hold = 2;
    hit->SetWantedLevel(1);
    hit->Update(&frame);
    EXPECT_EQ(hit->GetLoadState(), 3);
    hit->hold = 0;
    hit->Update(&frame);
    EXPECT_EQ(hit->GetLoadState(), 2);
    hit->Update(&frame);
    EXPECT_EQ(hit->GetLoadState(), 0);
    EXPECT_EQ(low->GetWantCount() + high->GetWantCount(), 0);
    // Four notices, properly nested. The first climb to state 4 left none, because the high level
    // was given up before it became active.
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"a0/1", "a1/1", "d1/1", "d0/1"}));
    // The listener is a local and dies before TearDown destroys the entity, so the component must
    // not keep its address.
    hit->RemoveListener(&listener);
}

}  // namespace MapBackreadTest
