// The character's base object as the character manager builds it, and the type-traits table that
// the handles, the component set-up and the manager's names read; the start-up registrations of
// the character classes.
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"

#include <gtest/gtest.h>

#include <utility>

#include "ClassLibrary/Core/Reflection/ZKRuntimeClassRegistry.h"
#include "Fixtures/GameInPlay.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/ChrType.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"

namespace CharacterCtrlBaseTest {

TEST(CharacterCtrlBase, ConstructionSetsTheHandleWordAndDefaults) {
    ZKTest::RegisterGameModules();
    // Slot and serial are masked to 7 and 21 bits.
    CharacterCtrlBase character(nullptr, 0x83, 0x234567);
    EXPECT_EQ(character.GetHandleWord(), (0x034567u << 7) | 3u);
    EXPECT_EQ(character.GetParamId(), -1);
    EXPECT_EQ(character.GetParamKey(), 0xFFFFFFFFu);
    EXPECT_EQ(character.GetChrType(), 0);
    EXPECT_EQ(character.GetFlags(), 0);
    EXPECT_EQ(character.GetMainRow(), nullptr);
    EXPECT_EQ(character.GetCommonRow(), nullptr);
    EXPECT_EQ(character.GetMoveRow(), nullptr);
    EXPECT_EQ(character.GetUpdateGroups(), nullptr);  // no game manager
    EXPECT_TRUE(character.IsKindOf<GameEntity>());
    EXPECT_EQ(GameEntityHandle::KindOf(&character), 2u);

    // The base's tear-down steps only move the pre-destroyed flag.
    character.PreDestroy();
    EXPECT_TRUE(character.IsPreDestroyed());
    EXPECT_FALSE(character.IsDeleteRequested());
    character.Finalize();
    EXPECT_EQ(character.GetFlags(), 0);
}

TEST(CharacterCtrlBase, TeamMaskIsOneBitPerTeamAndNoneOutsideTheWord) {
    CharacterCtrlBase character(nullptr, 0, 1);
    for (const auto& [team, mask] : {std::pair{0, 1u}, {5, 0x20u}, {31, 0x80000000u}, {32, 0u}, {-1, 0u}}) {
        character.SetTeam(team);
        EXPECT_EQ(character.GetTeamMask(), mask) << team;
    }
}

TEST(ChrType, TheTableDecidesClassesAndBodyEffects) {
    EXPECT_EQ(ChrType::FromCharacter(nullptr), 0);
    for (zk_int32 type = 0; type < ChrType::kCount; ++type) {
        const ChrTypeTraits& row = ChrType::GetTraits(type);
        const zk_uint8 expectedClass = type == 0 ? 0 : type <= 8 ? 2 : type <= 15 ? 1 : 3;
        EXPECT_EQ(row.typeClass, expectedClass) << type;
        const bool noBodyEffects = type == 3 || type == 4 || type == 8 || type == 11 || type == 13;
        EXPECT_EQ(ChrType::HasBodyEffects(type), !noBodyEffects) << type;
        EXPECT_EQ(row.column4, type == 8 ? 1 : row.bodyEffects) << type;
        EXPECT_EQ(row.column3, type == 1 || type == 2 ? 1 : 0) << type;
    }
    // The roles the manager's names show.
    EXPECT_EQ(ChrType::GetRole(1), kChrTypeRoleLocalPlayer);
    EXPECT_EQ(ChrType::GetRole(5), kChrTypeRolePhantom);
    EXPECT_EQ(ChrType::GetRole(12), kChrTypeRolePhantom);
    EXPECT_EQ(ChrType::GetRole(3), kChrTypeRoleGhost);
    EXPECT_EQ(ChrType::GetRole(15), kChrTypeRoleBoss);
    EXPECT_EQ(ChrType::GetRole(16), kChrTypeRoleSpecial);
    // A type byte outside the table reads as no class rather than past its end.
    for (zk_int32 type : {-1, -128, 17, 127}) {
        EXPECT_EQ(ChrType::GetClass(type), kChrTypeClassNone) << type;
        EXPECT_FALSE(ChrType::IsActiveClass(type)) << type;
    }
}

// The start-up registrations: each class is found by its name and links to its base, and the
// name finds the class the character code asks for.
TEST(CharacterModule, NamesTheCharacterClassesUnderTheirBases) {
    ZKTest::RegisterGameModules();
    const std::pair<const char*, const char*> classes[] = {
        {"CharacterCtrlBase", "GameEntity"},
        {"CharacterCtrl", "CharacterCtrlBase"},
        {"PXUserDataCharacterCtrl", "PXUserDataGameEntity"},
        {"NaviGraphLocationComponent", "GameEntityComponent"},
        {"ChrNaviGraphLocationComponent", "NaviGraphLocationComponent"},
    };
    for (const auto& [name, base] : classes) {
        const ZKRF::ZKRuntimeClass* found = ZKRF::FindRuntimeClassByName(name);
        ASSERT_NE(found, nullptr) << name;
        EXPECT_EQ(found->GetBaseClass(), ZKRF::FindRuntimeClassByName(base)) << name;
        EXPECT_NE(found->GetBaseClass(), nullptr) << name;
    }
    EXPECT_EQ(ZKRF::FindRuntimeClassByName("CharacterCtrlBase"),
              ZKRF::GetRuntimeClassOf<CharacterCtrlBase>());
    EXPECT_EQ(ZKRF::FindRuntimeClassByName("CharacterCtrl"), ZKRF::GetRuntimeClassOf<CharacterCtrl>());
}

}  // namespace CharacterCtrlBaseTest
