// A game whose face generation manager is ready in full detail, with every binder it asks for
// served by the test: each model binder holds a simple model (unless its name is listed as
// failing), each FaceGen binder fails (the parts stay unmorphed).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "ClassLibrary/Graphics/GraphicsTestSupport.h"
#include "ClassLibrary/Graphics/ZKDrawDevice.h"
#include "Fixtures/FaceGenResourceWriters.h"
#include "Fixtures/FlverWriter.h"
#include "Fixtures/HeadlessDrawDevice.h"
#include "Framework/Resource/TextureTestSupport.h"
#include "Framework/Source/Resource/AppCharacterResources.h"
#include "Framework/Source/Resource/DrawSystem.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Source/Game/FaceGen/AppFgResource.h"
#include "Title/Source/Game/FaceGen/FaceGenManager.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Source/Graphics/AppModel/AppFlverResourceFactory.h"
#include "Title/Source/Graphics/AppModel/AppFlverShaderSystem.h"

namespace FaceGenServedFixture {

// SetUp puts the game, the device, the draw system and the model factory in place, then alternates
// the manager's Update with Serve until it is ready. As this happens before the test body, names
// that should fail during the start must be in failing before this SetUp runs; names added later
// affect just the binders served after that.
class FaceGenServedTest : public GameTestSupport::GameTest {
protected:
    void SetUp() override {
        GameTestSupport::GameTest::SetUp();
        game = Start(0xFFC01FF7);
        ASSERT_NE(game, nullptr);
        manager = game->GetFaceGenManager();
        ASSERT_NE(manager, nullptr);
        ZKTest::UseGraphicsAllocator(&graphicsHeap);
        device = ZKTest::MakeDrawDevice(&graphicsHeap, ZKTest::SmallWindowedParams());
        ASSERT_NE(device, nullptr);
        ZKGR::SetCurrentDrawDevice(device);
        SetDrawSystem(&draw);
        factory = std::make_unique<AppFlverResourceFactory>(nullptr, &shaders);
        AppFlverResourceFactory::Install(factory.get());
        // Begin comes after the device, draw system and factory are installed, because
        // ServeUntilReady already interprets model binders.
        manager->Begin();
        ServeUntilReady();
    }
    void TearDown() override {
        BeforeTearDown();
        // The game goes while the factory, draw system and device are still installed; these are
        // then taken down in the reverse of their order in SetUp.
        DestroyGameManager(GetGlobalHeapAllocator());
        AppFlverResourceFactory::Install(nullptr);
        factory.reset();
        SetDrawSystem(nullptr);
        ZKGR::SetCurrentDrawDevice(nullptr);
        ZKTest::DropDrawDevice(device);
        ZKTest::UseGraphicsAllocator(nullptr);
        GameTestSupport::GameTest::TearDown();
    }

    // Plays the part of the loader. A model that is unloaded or requested becomes loaded or
    // failed, and one in another state is left alone, so repeated calls do not interpret a binder
    // twice.
    void Serve() {
        for (zk_size_t i = 0; i < manager->GetModelCacheSize(); ++i) {
            AppFgResource* resource = manager->GetResidentModel(manager->GetModelCacheName(i));
            ASSERT_NE(resource, nullptr);
            AppFgResourceObject* object = resource->GetResourceObject();
            ASSERT_NE(object, nullptr);
            if (object->GetLoadState() == kResourceLoadRequested ||
                object->GetLoadState() == kResourceLoadNone) {
                const std::u16string name = resource->GetName();
                // Narrows each character by plain conversion, which suits ASCII resource names
                // alone.
                const std::string narrow(name.begin(), name.end());
                if (failing.count(name) != 0) {
                    object->SetLoadState(kResourceLoadFailed);
                } else {
                    const ZKTest::Bytes bytes = ZKTest::WriteFaceBinder(
                        {{narrow + ".flv", ZKTest::WriteFlver(ZKTest::MakeSimpleFlver())}});
                    EXPECT_TRUE(object->Interpret(bytes.data(), static_cast<zk_uint32>(bytes.size())))
                        << narrow;
                    // The state changes after Interpret, so a model marked as loaded already has
                    // its contents.
                    object->SetLoadState(kResourceLoadLoaded);
                }
            }
            // Balances the reference that came with GetResidentModel.
            resource->Unref();
        }
        for (zk_size_t i = 0; i < manager->GetFaceGenCacheSize(); ++i) {
            AppFgResource* resource = manager->GetResidentFaceGen(manager->GetFaceGenCacheName(i));
            ASSERT_NE(resource, nullptr);
            // Fails whatever is not loaded, whether or not it was requested.
            if (resource->GetResourceObject() != nullptr && !resource->GetResourceObject()->IsLoaded())
                resource->GetResourceObject()->SetLoadState(kResourceLoadFailed);
            resource->Unref();
        }
    }
    void ServeUntilReady() {
        // Update can ask for further binders once earlier ones are settled, hence several rounds.
        // The limit of 8 turns a manager that never gets ready into a failed assertion instead of
        // an endless loop.
        for (int i = 0; i < 8 && manager->GetState() != FaceGenManager::kStateReady; ++i) {
            manager->Update();
            Serve();
        }
        ASSERT_EQ(manager->GetState(), FaceGenManager::kStateReady);
    }
    // What lives on the game's heaps goes before the game.
    virtual void BeforeTearDown() {}
    GameManagerImp* game = nullptr;
    FaceGenManager* manager = nullptr;
    ZKTest::CountingAllocator graphicsHeap;
    TextureTestSupport::FakeDrawSystem draw;
    ZKGR::ZKDrawDevice* device = nullptr;
    AppFlverShaderSystem shaders;
    std::unique_ptr<AppFlverResourceFactory> factory;
    std::set<std::u16string> failing;
};

}  // namespace FaceGenServedFixture
