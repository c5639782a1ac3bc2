// The camera-noise and pad-rumble tables, with row 5 each, loaded through the game's resource
// manager, so that a controller's rumble requests get a slot whose record a test can read.
#pragma once

#include <vector>

#include <gtest/gtest.h>

#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Fixtures/RumbleParamWriter.h"
#include "Framework/Source/Resource/AppResourceManager.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "Framework/Source/Resource/ParamFileResourceObject.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"
#include "Title/Source/Game/World/Manager/RumbleManager.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"

namespace EventRumbleTestSupport {

// The tables' bytes go into `tables`, which must outlive the rumble manager's use of them.
inline void LoadRumbleTables(GameWorld* game, std::vector<ZKTest::Bytes>* tables) {
    RumbleManager* rumble = game->GetRumbleManager();
    AppResourceManager* gameResources = game->GetResourceManager();
    ASSERT_TRUE(rumble != nullptr && gameResources != nullptr);
    // The table's resource class must be known before the resource manager can type it.
    ZKRF::RegisterReflectionModule();
    RegisterFrameworkResourceModule();
    ASSERT_TRUE(rumble->Setup(gameResources));
    ZKTest::CameraNoiseRowData noise;
    noise.id = 5;
    ZKTest::PadRumbleRowData pad;
    pad.id = 5;
    const std::size_t first = tables->size();
    tables->push_back(ZKTest::WriteCameraNoiseParamTable({noise}));
    tables->push_back(ZKTest::WritePadRumbleParamTable({pad}));
    const zk_wchar* paths[] = {RumbleManager::kCameraNoisePath, RumbleManager::kPadRumblePath};
    for (std::size_t i = 0; i < 2; ++i) {
        ZKTest::Bytes& bytes = (*tables)[first + i];
        ParamFileResourceObject* table = gameResources->GetParamFileResourceObject(paths[i], nullptr, 0);
        ASSERT_NE(table, nullptr);
        ASSERT_TRUE(table->OnFileRead(bytes.data(), static_cast<zk_uint32>(bytes.size())));
        table->SetLoadState(kResourceLoadLoaded);
    }
}

}  // namespace EventRumbleTestSupport
