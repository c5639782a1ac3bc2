// A world in play whose characters may load models: a headless draw device is current (model
// data needs one), the character tables are installed and a model loader stands ready. A test
// extends SetUp after this one (LoadModel gives it a model) and undoes its own set-up before
// calling this TearDown, which finalises every character while the world and the device stand.
#pragma once

#include <memory>
#include <string>

#include "Fixtures/FlverModelLoader.h"
#include "Fixtures/GameInPlay.h"
#include "Fixtures/HeadlessDrawDevice.h"
#include "Platform/D3D9/D3D9Testing.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Game/Character/ChrParamTableTestSupport.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelData.h"

namespace ChrParamTableTestSupport {

class ModelWorldTest : public GameTestSupport::GameTest {
protected:
    void SetUp() override {
        plat::d3d9::testing::Reset();
        ZKTest::UseGraphicsAllocator(ZKKR::GetDefaultHeap());
        device = ZKTest::MakeDrawDevice(ZKKR::GetDefaultHeap(), ZKTest::SmallWindowedParams());
        ASSERT_NE(device, nullptr);
        ZKGR::SetCurrentDrawDevice(device);
        GameTest::SetUp();
        ZKTest::RegisterGameModules();
        ResetChrStandInControl();
        game = StartInPlay();
        ASSERT_NE(game, nullptr);
        characters = game->GetCharacterManager();
        ASSERT_NE(characters, nullptr);
        tables = std::make_unique<ChrParamTableInstaller>(characters);
        loader = std::make_unique<ZKTest::FlverModelLoader>();
    }
    void TearDown() override {
        if (characters != nullptr) {
            characters->FinalizeAll();
            characters->ClearLists();
        }
        tables.reset();
        loader.reset();
        ResetChrStandInControl();
        GameTest::TearDown();
        ZKGR::SetCurrentDrawDevice(nullptr);
        ZKTest::DropDrawDevice(device);
        ZKTest::UseGraphicsAllocator(nullptr);
    }
    // The rich test model under a name, loaded by the fixture's loader (null when it fails).
    AppFlverModelData* LoadModel(const std::string& name) { return loader->Load(ZKTest::MakeRichFlver(), name); }

    ZKGR::ZKDrawDevice* device = nullptr;
    GameManagerImp* game = nullptr;
    CharacterManager* characters = nullptr;
    std::unique_ptr<ChrParamTableInstaller> tables;
    std::unique_ptr<ZKTest::FlverModelLoader> loader;
};

}  // namespace ChrParamTableTestSupport
