// The collision shape loaders: which file each detail requests, the state walk from wanted to
// attached and back, the shortcuts of a wish withdrawn early, a failed file (and a later wish after it), the detach order of
// the two bodies, and the parts sharing one loader (each attached while it wants the shape, and
// neither side reaching the other once it has gone). Files are finished by hand in place of the
// loading service.
#include "Title/Source/Game/Map/Hit/MapAreaHitLoader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Fixtures/HavokPackfileWriter.h"
#include "Fixtures/MsbWriter.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "Title/Source/Game/Map/Area/MapAreaCtrl.h"
#include "Title/Source/Game/Map/Area/MapAreaRecord.h"
#include "Title/Source/Game/Map/Hit/MapHitBrightnessComponent.h"
#include "Title/Source/Game/Map/Hit/MapHitMaterialSlotComponent.h"
#include "Title/Source/Game/Map/Entity/MapEntityComponent.h"
#include "Title/Source/Game/Map/Stream/MapBackreadHit.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/Hit/MapHitPhysicsComponent.h"
#include "Title/Source/Physics/Data/HavokPhysicsData.h"
#include "Title/Source/Physics/Data/HkxPhysFileCap.h"
#include "Title/Source/Physics/PXUserData.h"
#include "Title/Source/Graphics/AppModel/AppModelModule.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"

namespace MapAreaHitLoaderTest {

using Loader = MapAreaHitLoader;

class HitLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        static const bool registered = [] {
            ZKRF::RegisterReflectionModule();
            RegisterFrameworkResourceModule();
            RegisterTitlePhysicsModule();
            RegisterTitleAppModelModule();
            return true;
        }();
        (void)registered;
        area.mapId = 0x0C010000;  // m12_01_00_00
    }
    void TearDown() override {
        parts.clear();
        manager.ReleaseAll();
    }

    // A layout whose models are the names given, in order.
    void LoadModels(const std::vector<std::u16string>& names) {
        ZKTest::MsbLayoutSpec plan;
        for (const std::u16string& name : names) plan.models.push_back(ZKTest::MsbModel(name, 3, 0));
        const ZKTest::MsbImage image = ZKTest::WriteMsb(plan);
        ASSERT_EQ(layout.Load(image.bytes.data(), static_cast<zk_uint32>(image.bytes.size())), kMsbLoaded);
    }
    void SetUpLoader(Loader* loader, zk_int32 model, bool low) {
        ASSERT_TRUE(loader->Setup(ZKKR::GetDefaultHeap(), &area, &manager, model, low, layout.GetModel(model)));
    }
    HkxPhysFileCap* Find(const std::u16string& path) {
        return static_cast<HkxPhysFileCap*>(manager.Find(path.c_str(), ZKRF::GetRuntimeClassOf<HkxPhysFileCap>()));
    }
    // Finishes the loader's file as the loading service would: read and loaded, or failed.
    void Finish(Loader* loader, bool ok) {
        auto* file = static_cast<HkxPhysFileCap*>(loader->GetFile());
        ASSERT_NE(file, nullptr);
        if (ok) ASSERT_TRUE(file->OnFileRead(packfile.data(), static_cast<zk_uint32>(packfile.size())));
        file->SetLoadState(ok ? kResourceLoadLoaded : kResourceLoadFailed);
    }
    // The states after each of n updates.
    std::vector<int> Run(Loader* loader, int n) {
        std::vector<int> states;
        for (int i = 0; i < n; ++i) {
            loader->Update();
            states.push_back(loader->GetState());
        }
        return states;
    }
    // Wanted (by the part, or by no part) and updated until its file is requested (state 3).
    void Request(Loader* loader, MapHitBackreadComponent* part = nullptr) {
        loader->AddWant(part);
        EXPECT_EQ(Run(loader, 3), (std::vector<int>{1, 2, 3}));
    }
    // A collision entity with its back-read component (on the loaders given) and its physics.
    MapHitBackreadComponent* MakePart(Loader* low = nullptr, Loader* high = nullptr) {
        parts.push_back(std::make_unique<MapEntity>(nullptr, MapEntity::kKindCollision));
        MapEntity* entity = parts.back().get();
        auto* backread = new (ZKKR::GetDefaultHeap()) MapHitBackreadComponent(nullptr, low, high);
        auto* physics = new (ZKKR::GetDefaultHeap()) MapHitPhysicsComponent(ZKKR::GetDefaultHeap());
        entity->AddComponent(backread);
        entity->AddComponent(physics);
        GameEntityComponent* components[] = {backread, physics};
        EXPECT_TRUE(entity->SetComponents(components, 2));
        return backread;
    }

    MapAreaCtrl area;
    MsbData layout{ZKKR::GetDefaultHeap()};
    AppResourceManager manager{ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap()};
    std::vector<std::unique_ptr<MapEntity>> parts;
    std::vector<zk_uint8> packfile = ZKTest::MakeTwoSystemPhysicsPackfile();
};

TEST_F(HitLoaderTest, EachDetailRequestsItsFileFromItsMountWithTheShapeReadFlags) {
    LoadModels({u"h0000A0", u"h0110B1"});
    Loader high, low;
    SetUpLoader(&high, 1, false);
    SetUpLoader(&low, 1, true);
    EXPECT_EQ(high.GetModelPosition(), 1);
    EXPECT_FALSE(high.IsLowDetail());
    EXPECT_TRUE(low.IsLowDetail());
    EXPECT_EQ(low.GetIndexAndFlags(), (1 << 2) | Loader::kFlagLowDetail);
    Request(&high);
    Request(&low);
    const std::u16string highPath = u"hihkxbnd:/m12_01_00_00/h0110B1.hkx.dcx";
    const std::u16string lowPath = u"lohkxbnd:/m12_01_00_00/l0110B1.hkx.dcx";
    ASSERT_NE(Find(highPath), nullptr);
    ASSERT_NE(Find(lowPath), nullptr);
    EXPECT_EQ(high.GetFile(), Find(highPath));
    EXPECT_EQ(low.GetFile(), Find(lowPath));
    EXPECT_EQ(Find(highPath)->GetReadFlags(), 0x401u);
    EXPECT_EQ(Find(lowPath)->GetReadFlags(), 0x401u);
    Loader outside;
    EXPECT_FALSE(outside.Setup(nullptr, &area, &manager, Loader::kMaxModelPosition + 1, false, layout.GetModel(0)));
}

TEST_F(HitLoaderTest, AModelNameThatCannotStandInAPathRequestsNothingAndFailsUntilWithdrawn) {
    for (const std::u16string name : {u"h..\\x", u"h01:2", u"h0/../x", u"."}) {
        SCOPED_TRACE(std::string(name.begin(), name.end()));
        LoadModels({name});
        Loader loader;
        SetUpLoader(&loader, 0, false);
        Request(&loader);
        EXPECT_EQ(loader.GetFile(), nullptr);
        EXPECT_EQ(Run(&loader, 2), (std::vector<int>{10, 10}));
        EXPECT_TRUE(loader.IsFailed());
        loader.RemoveWant();
        EXPECT_EQ(Run(&loader, 1), (std::vector<int>{0}));
    }
}

TEST_F(HitLoaderTest, AWantedShapeLoadsTakesItsDataAttachesOnceThePhysicsIsKnownAndGoesBackToIdle) {
    LoadModels({u"h0110B1"});
    Loader low;
    SetUpLoader(&low, 0, true);
    low.SetUnregisterOnRelease(true);
    Request(&low);
    EXPECT_EQ(Run(&low, 2), (std::vector<int>{3, 3}));
    Finish(&low, true);
    // Loaded, data taken; without a wanting part with its physics the shape waits in 6.
    EXPECT_EQ(Run(&low, 4), (std::vector<int>{4, 5, 6, 6}));
    auto* file = static_cast<HkxPhysFileCap*>(low.GetFile());
    EXPECT_EQ(low.GetShapeData(), file->GetPhysicsData());
    MapHitBackreadComponent* part = MakePart();
    low.AddWant(part);
    EXPECT_EQ(Run(&low, 2), (std::vector<int>{7, 7}));
    EXPECT_TRUE(low.IsAttached());
    EXPECT_TRUE(low.IsAttachedTo(part));
    // Without a physics world the component makes no body (its bodies are its own tests').
    EXPECT_FALSE(part->FindPhysics()->HasBody(true));

    // Withdrawn: detached and the data dropped in one update, the file released in the next.
    low.RemoveWant();
    low.RemoveWant(part);
    EXPECT_FALSE(low.IsAttachedTo(part));
    EXPECT_EQ(Run(&low, 1), (std::vector<int>{9}));
    EXPECT_EQ(low.GetShapeData(), nullptr);
    EXPECT_NE(low.GetFile(), nullptr);
    EXPECT_EQ(Run(&low, 1), (std::vector<int>{0}));
    EXPECT_EQ(low.GetFile(), nullptr);
    EXPECT_EQ(Find(u"lohkxbnd:/m12_01_00_00/l0110B1.hkx.dcx"), nullptr);
}

TEST_F(HitLoaderTest, WishesWithdrawnEarlyTakeTheShortWayBack) {
    LoadModels({u"h0110B1"});
    const std::u16string path = u"hihkxbnd:/m12_01_00_00/h0110B1.hkx.dcx";
    {
        // Wanted and withdrawn between two updates: 0, 1, 0 and no request.
        Loader loader;
        SetUpLoader(&loader, 0, false);
        EXPECT_EQ(Run(&loader, 1), (std::vector<int>{0}));
        loader.AddWant();
        EXPECT_EQ(Run(&loader, 1), (std::vector<int>{1}));
        loader.RemoveWant();
        EXPECT_EQ(Run(&loader, 1), (std::vector<int>{0}));
        EXPECT_EQ(Find(path), nullptr);
    }
    {
        // Withdrawn while waiting: waiting and release run in the same update.
        Loader loader;
        SetUpLoader(&loader, 0, false);
        loader.SetUnregisterOnRelease(true);
        Request(&loader);
        ASSERT_NE(Find(path), nullptr);
        loader.RemoveWant();
        EXPECT_EQ(Run(&loader, 1), (std::vector<int>{0}));
        EXPECT_EQ(loader.GetFile(), nullptr);
        EXPECT_EQ(Find(path), nullptr);
    }
    {
        // Withdrawn once loaded, and again while its data waits for the physics component.
        for (int loadedUpdates : {1, 3}) {
            Loader loader;
            SetUpLoader(&loader, 0, false);
            Request(&loader);
            Finish(&loader, true);
            Run(&loader, loadedUpdates);
            EXPECT_EQ(loader.GetState(), loadedUpdates == 1 ? 4 : 6);
            loader.RemoveWant();
            EXPECT_EQ(Run(&loader, 1), (std::vector<int>{0})) << loadedUpdates;
            EXPECT_EQ(loader.GetShapeData(), nullptr);
            EXPECT_EQ(loader.GetFile(), nullptr);
        }
    }
}

TEST_F(HitLoaderTest, AFileThatFailsToLoadEndsFailedAndALaterWishRequestsItAgain) {
    LoadModels({u"h0110B1"});
    Loader loader;
    SetUpLoader(&loader, 0, false);
    MapHitBackreadComponent* part = MakePart();
    Request(&loader, part);
    Finish(&loader, false);
    EXPECT_EQ(Run(&loader, 3), (std::vector<int>{10, 10, 10}));
    EXPECT_TRUE(loader.IsFailed());
    EXPECT_EQ(loader.GetShapeData(), nullptr);
    EXPECT_FALSE(loader.IsAttachedTo(part));
    loader.RemoveWant(part);
    EXPECT_EQ(Run(&loader, 1), (std::vector<int>{0}));
    EXPECT_EQ(loader.GetFile(), nullptr);
    // Wanted again, the file is asked for afresh and this time arrives.
    Request(&loader, part);
    ASSERT_NE(loader.GetFile(), nullptr);
    Finish(&loader, true);
    EXPECT_EQ(Run(&loader, 4), (std::vector<int>{4, 5, 6, 7}));
    EXPECT_TRUE(loader.IsAttachedTo(part));
    loader.RemoveWant(part);
}

TEST_F(HitLoaderTest, DetachingTheLowShapeAlsoRemovesTheHighOneAndNotTheOtherWayRound) {
    LoadModels({u"h0110B1"});
    for (bool lowGoes : {true, false}) {
        SCOPED_TRACE(lowGoes);
        Loader high, low;
        SetUpLoader(&high, 0, false);
        SetUpLoader(&low, 0, true);
        MapHitBackreadComponent* part = MakePart();
        for (Loader* loader : {&high, &low}) {
            Request(loader, part);
            Finish(loader, true);
            EXPECT_EQ(Run(loader, 4), (std::vector<int>{4, 5, 6, 7}));
        }
        ASSERT_TRUE(high.IsAttached() && low.IsAttached());
        // Which bodies the detach removes is the physics component's (MapHitPhysicsComponentTest,
        // which has a physics world); here the going loader lets its shape go, the other keeps it.
        Loader& going = lowGoes ? low : high;
        going.RemoveWant(part);
        Run(&going, 1);
        EXPECT_FALSE(going.IsAttached());
        EXPECT_EQ(going.GetShapeData(), nullptr);
        EXPECT_TRUE((lowGoes ? high : low).IsAttached());
        (lowGoes ? high : low).RemoveWant(part);
    }
}

TEST_F(HitLoaderTest, PartsSharingALoaderHoldTheShapeWhileTheyWantItAndNeitherReachesTheOtherOnceGone) {
    LoadModels({u"h0110B1"});
    auto loader = std::make_unique<Loader>();
    SetUpLoader(loader.get(), 0, true);
    MapHitBackreadComponent* first = MakePart();
    MapHitBackreadComponent* second = MakePart(loader.get(), nullptr);
    Request(loader.get(), first);
    Finish(loader.get(), true);
    EXPECT_EQ(Run(loader.get(), 4), (std::vector<int>{4, 5, 6, 7}));
    EXPECT_TRUE(loader->IsAttachedTo(first));
    // A part joining while the shape is in place gets it at once; one withdrawing loses only its own.
    second->SetWantedLevel(2);
    second->Update(nullptr);
    EXPECT_TRUE(loader->IsAttachedTo(second));
    EXPECT_EQ(loader->GetWantCount(), 2);
    loader->RemoveWant(first);
    EXPECT_FALSE(loader->IsAttachedTo(first));
    EXPECT_TRUE(loader->IsAttachedTo(second));
    EXPECT_EQ(Run(loader.get(), 1), (std::vector<int>{7}));

    // The second part's entity goes while it wants the shape: its wish goes with it.
    parts[1].reset();
    EXPECT_EQ(loader->GetPartCount(), 0);
    EXPECT_EQ(loader->GetWantCount(), 0);
    EXPECT_EQ(Run(loader.get(), 2), (std::vector<int>{9, 0}));

    // The loader goes while a part holds a wish on it: the part lets go of it without calling it.
    MapHitBackreadComponent* third = MakePart(loader.get(), nullptr);
    third->SetWantedLevel(2);
    third->Update(nullptr);
    EXPECT_EQ(loader->GetWantCount(), 1);
    loader.reset();
    EXPECT_EQ(third->GetLowLoader(), nullptr);
    EXPECT_EQ(third->GetFlags() & 0x1, 0);
    third->Update(nullptr);
    parts.back().reset();
}

}  // namespace MapAreaHitLoaderTest
