// The game world's start-up registration: every class of the world's list is found by its narrow
// and its wide name under its base.
#include "Title/Source/Game/World/WorldModule.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClassRegistry.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "Title/Source/Game/Character/Core/CharacterModule.h"
#include "Title/Source/Physics/PXUserData.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"

namespace WorldModuleTest {

// Each listed class is looked up by name, and its base pointer is compared with the class found
// under the base's name, so both links and names are checked.
TEST(WorldModule, NamesTheWorldsClassesUnderTheirBases) {
    // All registrations come before the first look-up, since the table also names bases it does
    // not list as classes, such as FileResourceObject.
    ZKRF::RegisterReflectionModule();
    RegisterFrameworkResourceModule();
    RegisterTitlePhysicsModule();
    RegisterTitleWorldModule();
    // The repeated call checks that registering the world twice leaves the look-ups below intact.
    RegisterTitleWorldModule();
    RegisterTitleCharacterModule();
    // {class, base}; null: a root of the hierarchy.
    const std::pair<const char*, const char*> classes[] = {
        {"ModelTestScene", nullptr},
        {"GameEntity", nullptr},
        {"BulletObject", "GameEntity"},
        {"GameEntityComponent", nullptr},
        {"GameEntityCollideNotifyInterface", "GameEntityComponent"},
        {"GameEntityDamageInterface", "GameEntityComponent"},
        {"GameEntityHitNotifyInterface", "GameEntityComponent"},
        {"GameEntityPhantomEventNotifyInterface", "GameEntityComponent"},
        {"GameEntitySupportNotifyInterface", "GameEntityComponent"},
        {"ChrCollideNotifyComponent", "GameEntityCollideNotifyInterface"},
        {"PrefabOwnerComponent", "MapEntityComponent"},
        {"PrefabPartsComponent", "MapEntityComponent"},
        {"NaviGraphLocationComponent", "GameEntityComponent"},
        {"MapEntity", "GameEntity"},
        {"PXUserDataMapEntity", "PXUserDataGameEntity"},
        {"MapEntityComponent", "GameEntityComponent"},
        {"MapBackreadComponent", "MapEntityComponent"},
        {"MapPhysicsComponent", "MapEntityComponent"},
        {"MapObjPhysicsComponent", "MapPhysicsComponent"},
        {"MapHitPhysicsComponent", "MapPhysicsComponent"},
        {"MapModelComponent", "MapEntityComponent"},
        {"MapMdlAnimationComponent", "MapPoseModifierComponent"},
        {"MapPoseModifierComponent", "MapEntityComponent"},
        {"MapHitConnectComponent", "MapEntityComponent"},
        {"MapNvmInfoComponent", "MapEntityComponent"},
        {"MapPhantomComponent", "MapEntityComponent"},
        {"PXUserData", nullptr},
        {"PXUserDataGameEntity", "PXUserData"},
        {"PXBreakobjResourceObject", "FileResourceObject"},
        {"HkxPhysFileCap", "FileResourceObject"},
        {"CharacterCtrlBase", "GameEntity"},
    };
    for (const auto& [name, base] : classes) {
        SCOPED_TRACE(name);
        const ZKRF::ZKRuntimeClass* cls = ZKRF::FindRuntimeClassByName(name);
        // A missing class ends the test here, because cls is dereferenced below; the trace above
        // tells which name failed.
        ASSERT_NE(cls, nullptr);
        // Widening character by character is enough because the names are plain ASCII.
        const std::u16string wide(name, name + std::char_traits<char>::length(name));
        // The same pointer is expected, not just an equal name: both spellings must lead to one
        // class object.
        EXPECT_EQ(ZKRF::FindRuntimeClassByName(wide.c_str()), cls);
        EXPECT_EQ(cls->GetBaseClass(), base != nullptr ? ZKRF::FindRuntimeClassByName(base) : nullptr);
        // Without this check, a base that is not registered could pass unnoticed, as a null base
        // pointer would equal a null look-up result.
        if (base != nullptr) EXPECT_NE(cls->GetBaseClass(), nullptr);
    }
    // Ties the look-up by name to the C++ type itself, so the name cannot belong to some other
    // class object.
    EXPECT_EQ(ZKRF::FindRuntimeClassByName("GameEntity"), ZKRF::GetRuntimeClassOf<GameEntity>());
}

}  // namespace WorldModuleTest
