// What the camera tests share: a game in play whose camera manager holds the camera tables a test
// delivers (by table index), and a damage-test character placed in the world.
#pragma once

#include <memory>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Fixtures/ChrDamageTestCharacter.h"
#include "Fixtures/ParamTableWriter.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "Framework/Source/Resource/ParamFileResourceObject.h"
#include "Title/Game/World/Entity/EntityHandleTestSupport.h"
#include "Title/Source/Game/Camera/CameraManager.h"
#include "Title/Source/Game/Character/Status/ChrAttributeRecord.h"
#include "Title/Source/Game/World/Data/GameDataPath.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"
#include "Title/Source/Graphics/Camera/ViewParam.h"

namespace CameraTableTestSupport {

class CameraTableTest : public EntityHandleTestSupport::HandleWorldTest {
protected:
    void SetUp() override {
        HandleWorldTest::SetUp();
        cameras = game->GetCameraManager();
        ASSERT_NE(cameras, nullptr);
        SetDrawScreenSize(1280, 720);
        character = ZKTest::MakeDamageTestCharacter(characters, 50, 14, false);
        character->attributes.heightReference = 1.8f;
        Place(0.0f, {10.0f, 0.0f, 20.0f});
        ZKRF::RegisterReflectionModule();
        RegisterFrameworkResourceModule();
        resources = std::make_unique<AppResourceManager>(ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap());
        cameras->LoadParams(resources.get());
    }
    void TearDown() override {
        if (cameras) cameras->ReleaseParams();
        resources.reset();
        characters->ClearLists();
        delete character;
        HandleWorldTest::TearDown();
    }
    // The table of the index now holds these rows.
    void Deliver(zk_int32 index, std::vector<ZKTest::ParamTableRow> rows) {
        ZKTest::ParamTableDescription description;
        description.rows = std::move(rows);
        description.namedRows = true;
        tables.push_back(ZKTest::WriteParamTable(description).bytes);
        ZKTX::ZKWString path;
        GameDataPath::CameraParam(index, path);
        ParamFileResourceObject* held = resources->GetParamFileResourceObject(path.c_str(), nullptr, 0);
        ASSERT_NE(held, nullptr);
        ASSERT_TRUE(held->OnFileRead(tables.back().data(), static_cast<zk_uint32>(tables.back().size())));
        held->SetLoadState(kResourceLoadLoaded);
    }
    void Place(zk_float32 yaw, const Vector4& at) {
        Matrix44 world;
        Matrix44::FromPositionYaw(&world, &at, yaw);
        character->SetWorldMatrix(world);
    }

    // Made in SetUp and gone before the game's heaps, which hold its tables.
    std::unique_ptr<AppResourceManager> resources;
    CameraManager* cameras = nullptr;
    ZKTest::DamageTestCharacter* character = nullptr;
    std::vector<ZKTest::Bytes> tables;
};

}  // namespace CameraTableTestSupport
