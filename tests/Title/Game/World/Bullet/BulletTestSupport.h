// What the bullet tests share: a game manager in play over the recording stand-ins, with the
// bullet and damage tables handed over through resource managers as the game loads them, the
// stand-ins' answers reset, rows built at the offsets the bullet code reads, and characters made
// and registered as the character manager would.
#pragma once

#include <deque>
#include <memory>
#include <vector>

#include "Fixtures/BulletParamWriter.h"
#include "Fixtures/DamageParamWriter.h"
#include "Fixtures/GameInPlay.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Game/Character/ChrParamTableTestSupport.h"
#include "Title/Source/Game/Character/Operator/ChrKindOperatorStandIns.h"
#include "Title/Source/Game/Character/Operator/PlayerAiOperator.h"
#include "Title/Source/Game/Character/Operator/PlayerOperator.h"
#include "Title/Source/Game/Character/Operator/PlayerRemoteOperator.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Game/Map/Wind/MapWindManager.h"
#include "Title/Source/Physics/Cloth/PXClothWorld.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/CharacterModule.h"
#include "Title/Source/Game/Character/Core/ChrType.h"
#include "Title/Source/Game/Character/Core/ChrStandInSupport.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Physics/PXUserData.h"
#include "Title/Source/Game/World/Bullet/BulletCreateInfo.h"
#include "Title/Source/Game/World/Bullet/BulletEmitter.h"
#include "Title/Source/Game/World/Bullet/BulletManager.h"
#include "Title/Source/Game/World/Bullet/BulletObject.h"
#include "Title/StandIns/BulletStandInControl.h"
#include "Title/StandIns/SfxEffectTestSupport.h"
#include "Title/StandIns/SfxStandInControl.h"
#include "Title/Source/Game/World/Hit/AttackHitManager.h"
#include "Title/Source/Game/World/Hit/DamageParamContainer.h"
#include "Title/Source/Game/World/WorldModule.h"
#include "Title/Source/Game/Sfx/RaveloSfxSystem.h"
#include "Fixtures/ChrStandInControl.h"
#include "Title/Source/Game/World/Manager/GameCallLog.h"
#include "Title/Source/Game/World/Manager/GameObjectCreation.h"
#include "Title/Source/Game/Target/TargetManager.h"

namespace BulletTestSupport {

using ZKTest::ChrParamRow;

inline ChrParamRow BulletRow(zk_uint32 id) {
    return ChrParamRow(id, ZKTest::kBulletParamRowSize);
}
inline ChrParamRow DamageRow(zk_uint32 id) {
    return ChrParamRow(id, ZKTest::kDamageParamRowSize);
}

class BulletWorldTest : public GameTestSupport::GameTest {
protected:
    static constexpr zk_int32 kEnemyParamId = 4000;

    void SetUp() override {
        GameTest::SetUp();
        GameCallLog::SetEnabled(false);
        ResetBulletStandInControl();
        ResetSfxStandInControl();
        ResetChrStandInControl();
        ZKTest::RegisterGameModules();
        game = StartInPlay();
        ASSERT_NE(game, nullptr);
        bullets = game->GetBulletManager();
        emitters = game->GetBulletEmitterManager();
        hits = game->GetAttackHitManager();
        characters = game->GetCharacterManager();
        effects = game->GetSfxSystem();
        ASSERT_TRUE(bullets && emitters && hits && characters && effects && game->GetTargetManager());
        bulletTables.Attach(bullets);
        damageTables.Attach(hits);
    }
    void TearDown() override {
        if (emitters) emitters->Clear();
        if (bullets) bullets->Clear();
        // The manager holds the spawned characters: giving up their registration destroys them.
        for (CharacterCtrl* character : m_spawned) characters->UnregisterCharacter(character);
        m_spawned.clear();
        m_chrTables.reset();
        for (const auto& character : m_characters) characters->UnregisterCharacter(character.get());
        m_characters.clear();
        bulletTables.Shutdown();
        damageTables.Shutdown();
        GameTest::TearDown();
        ResetBulletStandInControl();
        ResetChrStandInControl();
    }

    void Bullets(const std::vector<ChrParamRow>& rows) {
        ASSERT_TRUE(bulletTables.Deliver(BulletManager::kBulletParam, rows));
    }
    void Damages(const std::vector<ChrParamRow>& rows) {
        ASSERT_TRUE(damageTables.Deliver(DamageParamContainer::kPlayerDamageParam, rows));
    }

    // A create info of the row, starting at the position and flying along +z.
    static BulletCreateInfo Info(zk_int32 bulletId, zk_int32 damageId = 0, Vector4 position = {0, 0, 0, 1}) {
        BulletCreateInfo info;
        info.bulletParamId = bulletId;
        info.damageParamId = damageId;
        info.startTransform.row[3] = position;
        return info;
    }
    // frames bullet-manager updates of dt.
    void Step(zk_float32 dt, zk_int32 frames = 1) {
        for (zk_int32 i = 0; i < frames; ++i) bullets->Update(dt);
    }
    // Effects of the id the effect system made whose roots are still there (its use count).
    zk_int32 EffectsOf(zk_int32 effectId) const {
        zk_int32 uses = 0;
        zk_uint8 idle = 0;
        return effects != nullptr && effects->GetEffectUse(effectId, &uses, &idle) ? uses : 0;
    }
    // The newest live effect of the id, or null.
    FFX::FXEffectInstance* LastEffectOf(zk_int32 effectId) const {
        return SfxEffectTestSupport::LastLiveEffectOf(effects, effectId);
    }

    // A character of the type registered in the next slot (no components, no set-up).
    CharacterCtrlBase* AddCharacter(zk_int8 type = 14) {
        const zk_uint32 slot = static_cast<zk_uint32>(m_characters.size());
        m_characters.push_back(
            std::make_unique<CharacterCtrl>(GetGlobalHeapAllocator(), 40 + slot, characters->GetNextSerial()));
        CharacterCtrlBase* character = m_characters.back().get();
        character->SetChrType(type);
        // The fixture owns these: its own reference keeps the manager's release from destroying them.
        character->AddReference();
        // Player-bodied types take a player slot.
        const bool player = ChrType::IsPlayerClass(type) && ChrType::GetRole(type) <= kChrTypeRoleGhost;
        EXPECT_TRUE(player ? characters->RegisterPlayerSlot(character, characters->FindFreePlayerSlot())
                           : characters->RegisterCharacter(character));
        return character;
    }
    // A full character built from an enemy row and registered, at the position; its operator's
    // first mode flag (set: it is driven from this machine).
    CharacterCtrl* SpawnCharacter(Vector4 position, zk_uint8 operatorFlags) {
        if (!m_enemyRowLoaded) {
            m_enemyImage = ZKTest::WriteChrParamTable({ChrParamRow(kEnemyParamId, ZKTest::kChrMainRowSize)});
            m_chrTables = std::make_unique<ChrParamTableTestSupport::ChrParamTableInstaller>(characters);
            EXPECT_TRUE(m_chrTables->Install(ChrParamSlot::EnemyParam, m_enemyImage));
            m_enemyRowLoaded = true;
        }
        ZKKR::ZKAllocator* heap = GetGlobalHeapAllocator();
        const zk_uint32 slot = static_cast<zk_uint32>(m_spawned.size());
        CharacterCtrl* character =
            NewGameObject<CharacterCtrl>(heap, "TestCharacter", heap, slot, characters->GetNextSerial());
        ChrInitInfo info;
        info.type = 14;
        info.paramId = kEnemyParamId;
        info.position = position;
        // Driven here in control mode 1, by the other machine in mode 0.
        info.characterOperator = NewGameObject<PlayerAiOperator>(heap, "PlayerAiOperator");
        EXPECT_TRUE(character->Initialize(info));
        EXPECT_TRUE(characters->RegisterCharacter(character));
        if (character->GetOperator())
            character->GetOperator()->SetControlMode((operatorFlags & 1u) != 0 ? 1 : 0);
        m_spawned.push_back(character);
        return character;
    }

    GameManagerImp* game = nullptr;
    BulletManager* bullets = nullptr;
    BulletEmitterManager* emitters = nullptr;
    AttackHitManager* hits = nullptr;
    CharacterManager* characters = nullptr;
    RaveloSfxSystem* effects = nullptr;
    ZKTest::BulletTableLoader bulletTables;
    ZKTest::DamageTableLoader damageTables;

private:
    std::vector<std::unique_ptr<CharacterCtrlBase>> m_characters;
    std::vector<CharacterCtrl*> m_spawned;
    ZKTest::Bytes m_enemyImage;
    bool m_enemyRowLoaded = false;
    std::unique_ptr<ChrParamTableTestSupport::ChrParamTableInstaller> m_chrTables;
};

}  // namespace BulletTestSupport
