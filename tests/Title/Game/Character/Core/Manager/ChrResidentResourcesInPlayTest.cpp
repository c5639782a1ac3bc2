// The game in play asks for the resident character's type through the real resource table when its
// character tables load, and lets it go when they are released; its world keeps the character
// texture registry.
#include <gtest/gtest.h>

#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "Fixtures/GameInPlay.h"
#include "Framework/Source/Resource/TextureContainerResourceObject.h"
#include "Framework/Source/Resource/TimeActResourceObject.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterResourceList.h"
#include "Title/Source/Game/Character/Core/Manager/ChrResObjectTable.h"
#include "Title/Source/Game/Character/Core/Manager/ChrTextureManager.h"
#include "Title/Source/Graphics/AppModel/AppFlverResourceFactory.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelResourceObject.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"
#include "Title/Source/Graphics/Morpheme/MorphemeResource.h"

namespace ChrResidentResourcesInPlayTest {

TEST(ChrResidentResourcesInPlay, TheResidentTypeIsAskedForOnceWithTheTablesAndReleasedWithThem) {
    ZKKR::ZKManualClock clock;
    AppMemoryManager memory;
    GameManagerImp* game = ZKTest::StartGameInPlay(&clock, memory);
    ASSERT_NE(game, nullptr);
    for (int i = 0; i < 2000 && game->GetState() != kGameStateInGame; ++i) game->Step(GameFrameRecord{0.1f});
    ASSERT_EQ(game->GetState(), kGameStateInGame);
    CharacterManager* characters = game->GetCharacterManager();
    ASSERT_NE(characters, nullptr);
    ChrResObjectTable* table = characters->GetResourceList()->GetLoader();
    ASSERT_NE(table, nullptr);
    AppResourceManager* resources = game->GetResourceManager();
    ASSERT_NE(resources, nullptr);

    // Model, Morpheme and TimeAct kinds of type 1 (TimeAct type 100), one use each, loading; no
    // sound bank (a Morpheme type below 10 has none).
    const zk_int32 kinds[] = {kChrResModel, kChrResMorpheme, kChrResTimeAct}, types[] = {1, 1, 100};
    for (zk_int32 i = 0; i < 3; ++i) {
        const ChrResObjectBase* object = table->Find(kinds[i], types[i]);
        ASSERT_NE(object, nullptr) << i;
        EXPECT_EQ(object->useCount, 1) << i;
        EXPECT_EQ(object->loaded, 1) << i;
        EXPECT_EQ(table->GetCount(kinds[i]), 1u) << i;
    }
    EXPECT_EQ(table->GetCount(kChrResSound), 0u);
    auto registered = [&](const char16_t* name, const ZKRF::ZKRuntimeClass* cls) {
        return resources->Find(name, cls) != nullptr;
    };
    const ZKRF::ZKRuntimeClass* timeAct = ZKRF::GetRuntimeClassOf<TimeActResourceObject>();
    EXPECT_TRUE(registered(u"c0001", ZKRF::GetRuntimeClassOf<AppFlverModelResourceObject>()));
    EXPECT_TRUE(registered(u"chr:/model/chr/c0001.texbnd", ZKRF::GetRuntimeClassOf<TextureContainerResourceObject>()));
    EXPECT_TRUE(registered(u"chr:/morpheme4/chr/c0001.anibnd.dcx",
                           ZKRF::GetRuntimeClassOf<MorphemeBinderDataResourceObject>()));
    EXPECT_TRUE(registered(u"chr:/morpheme4/chr/c0001/c0001_c0001.extanibnd.dcx",
                           ZKRF::GetRuntimeClassOf<MorphemeAnimBinderDataResourceObject>()));
    EXPECT_TRUE(registered(u"chr:/TimeAct/chr/c000100_pl.tae", timeAct));

    // The tables' release lets the type go; the next table update unloads it.
    characters->ReleaseParams();
    for (zk_int32 i = 0; i < 3; ++i) EXPECT_EQ(table->Find(kinds[i], types[i]), nullptr) << i;
    EXPECT_FALSE(registered(u"chr:/TimeAct/chr/c000100_pl.tae", timeAct));
    EXPECT_FALSE(registered(u"c0001", ZKRF::GetRuntimeClassOf<AppFlverModelResourceObject>()));

    DestroyGameManager(GetGlobalHeapAllocator());
    memory.ReleaseHeaps();
    ZKKR::SetClock(nullptr);
    AppLog::SetEnabled(true);
}

// The world's map record makes the character texture registry at its start, where the model loader
// asks its texture factories, and takes it back at the world's end.
TEST(ChrResidentResourcesInPlay, TheWorldKeepsACharacterTextureRegistryInTheModelLoaderWhileItRuns) {
    AppFlverResourceFactory models(ZKKR::GetFallbackHeap());
    AppFlverResourceFactory::Install(&models);
    ZKKR::ZKManualClock clock;
    AppMemoryManager memory;
    GameManagerImp* game = ZKTest::StartGameInPlay(&clock, memory);
    ChrTextureManager* registry = GetChrTextureManager();
    bool listed = false;
    if (game != nullptr) {
        for (int i = 0; i < 2000 && game->GetState() != kGameStateInGame; ++i) game->Step(GameFrameRecord{0.1f});
        EXPECT_EQ(game->GetState(), kGameStateInGame);
        registry = GetChrTextureManager();
        for (MdlTextureFactory* factory = models.GetFirstTextureFactory(); factory != nullptr;
             factory = factory->GetNext())
            listed |= factory != nullptr && factory == registry;
        DestroyGameManager(GetGlobalHeapAllocator());
    }
    EXPECT_NE(registry, nullptr);
    EXPECT_TRUE(listed);
    // The world's end took it out of the loader and uninstalled it.
    EXPECT_EQ(GetChrTextureManager(), nullptr);
    EXPECT_EQ(models.GetFirstTextureFactory(), nullptr);
    AppFlverResourceFactory::Install(nullptr);
    memory.ReleaseHeaps();
    ZKKR::SetClock(nullptr);
    AppLog::SetEnabled(true);
}

}  // namespace ChrResidentResourcesInPlayTest
