// What the attack-hit tests share: a game with its play managers over the recording stand-ins
// (no physics world: volumes collect only the contacts a test hands them), damage tables through
// the loader, and targets of each kind (characters, map hits, map entities) that carry a physics
// body whose user data names them, so a test touches a hit's volume with them as the physics step
// would.
#pragma once

#include <memory>
#include <new>
#include <vector>

#include "Fixtures/DamageParamWriter.h"
#include "Fixtures/RumbleParamWriter.h"
#include "Framework/Source/Resource/ParamFileResourceObject.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Game/World/Entity/EntityHandleTestSupport.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/Character/Core/CharacterModule.h"
#include "Title/Source/Game/Character/Core/ChrType.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Physics/Body/PXBulletBase.h"
#include "Title/Source/Physics/Body/PXEntity.h"
#include "Title/Source/Physics/PXUserData.h"
#include "Title/Source/Game/World/Hit/AttackHitManager.h"
#include "Title/Source/Game/World/Hit/DamageParamContainer.h"
#include "Title/Source/Game/World/Manager/RumbleManager.h"
#include "Title/Source/Game/World/WorldModule.h"
#include "Title/StandIns/PlacedMapAreas.h"

namespace HitTestSupport {

// What a receiver saw of one damage.
struct Received {
    zk_uint32 hitId = 0;
    GameEntityHandle target;
    zk_uint8 primary = 0;
    Vector4 position;
};

// Hit receivers that record each damage and answer a scripted result.
struct ReceiverScript {
    zk_int32 resultKind = 1;
    zk_uint8 markFlag = 0;
    zk_uint8 noDeflection = 0;
    bool applies = true;
    std::vector<Received> received;
    std::vector<Received> applied;

    static Received Of(const HitDamageInfo* info) {
        return Received{info->record.hitId, info->target, info->primary, info->contact.position};
    }
    // Records the damage and answers the scripted result.
    void Receive(HitDamageResult* result, const HitDamageInfo* info) {
        received.push_back(Of(info));
        result->kind = resultKind;
        result->markFlag = markFlag;
        result->noDeflection = noDeflection;
    }
};

class HitCharacter : public CharacterCtrlBase {
public:
    HitCharacter(zk_uint32 slot, zk_uint32 serial) : CharacterCtrlBase(nullptr, slot, serial) {}
    void ReceiveHit(HitDamageResult* result, const HitDamageInfo* info) override {
        script.Receive(result, info);
    }
    bool ApplyHit(const HitDamageInfo* info, GameEntity* target, HitDamageResult* result) override {
        (void)target;
        (void)result;
        script.applied.push_back(ReceiverScript::Of(info));
        // A bullet's hit ends with the bullet, from inside its own dispatch.
        if (eraseOnApply != nullptr) eraseOnApply->Unregister(info->record.hitId, 0);
        return script.applies;
    }
    zk_int32 GetExternalIdA() const override { return idA; }
    zk_int32 GetExternalIdB() const override { return idB; }

    ReceiverScript script;
    AttackHitManager* eraseOnApply = nullptr;
    zk_int32 idA = -1;
    zk_int32 idB = -1;
};

class HitMapEntity : public MapEntity {
public:
    void ReceiveHit(HitDamageResult* result, const HitDamageInfo* info) override {
        script.Receive(result, info);
    }
    ReceiverScript script;
};

// User data naming an entity.
class EntityUserData : public PXUserDataGameEntity {
public:
    explicit EntityUserData(GameEntity* entity) : m_entity(entity) {}
    GameEntity* GetEntity() const override { return m_entity; }

private:
    GameEntity* m_entity;
};

// A target's physics body with the user data that names its entity.
struct TargetBody {
    explicit TargetBody(GameEntity* entity) : userData(entity) {
        body.CreateSphere(0.5f);
        body.SetUserData(&userData);
        body.SetCategoryBits(0xFFFFFFFFu);
    }
    EntityUserData userData;
    PXRigidBody body;
};

class HitWorldTest : public GameTestSupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        ZKTest::RegisterGameModules();
        // Everything but the physics world.
        game = Start(0xFFC01FF7u & ~0x400000u);
        ASSERT_NE(game, nullptr);
        game->CreatePlay(GameTestSupport::Frame(0.0f));
        hits = game->GetAttackHitManager();
        ASSERT_NE(hits, nullptr);
        characters = game->GetCharacterManager();
        maps = game->GetMapManager();
        ASSERT_TRUE(characters && maps);
        area.buildStep = GameEntityHandle::kAreaLoadedState;
        area.entityTable = &entityTable;
        area.mapHitTable = &mapHitTable;
        ZKTest::SetMapAreaCtrl(maps, 0, &area);
        tables.Attach(hits);
    }
    void TearDown() override {
        hits->Clear();
        // The loader's resources live on the game's regulation heap and go before the game: the
        // rumble manager, which may hold two of them, is rebuilt empty first (on the global heap,
        // as the game made it).
        if (RumbleManager* rumble = game->GetRumbleManager()) {
            rumble->~RumbleManager();
            new (rumble) RumbleManager(GetGlobalHeapAllocator());
        }
        tables.Shutdown();
        for (auto& c : m_characters) characters->UnregisterCharacter(c.get());
        ZKTest::SetMapAreaCtrl(maps, 0, nullptr);
        m_bodies.clear();
        m_characters.clear();
        m_mapEntities.clear();
        GameTest::TearDown();
    }

    // Loads the rows into the damage table (player, enemy or system by the first id's range), the
    // control rows and the wind categories.
    void Tables(const std::vector<ZKTest::ChrParamRow>& damage,
                const std::vector<ZKTest::ChrParamRow>& control = {},
                const std::vector<ZKTest::ChrParamRow>& windCategories = {}) {
        ASSERT_TRUE(tables.Deliver(DamageParamContainer::kPlayerDamageParam, damage));
        if (!control.empty()) ASSERT_TRUE(tables.Deliver(DamageParamContainer::kDamageCtrlParam, control));
        if (!windCategories.empty())
            ASSERT_TRUE(tables.Deliver(DamageParamContainer::kDamageWindCateParam, windCategories));
    }
    static ZKTest::ChrParamRow DamageRow(zk_uint32 id) {
        // Every kind of target by default (byte 71), no control row.
        return ZKTest::ChrParamRow(id, ZKTest::kDamageParamRowSize).I32(0, 0).U8(71, 7);
    }
    static ZKTest::ChrParamRow ControlRow(zk_uint32 id) {
        return ZKTest::ChrParamRow(id, ZKTest::kDamageCtrlParamRowSize);
    }

    // The game's rumble manager set up on the loader's resources, with camera-noise and pad-rumble
    // rows of the ids.
    RumbleManager* Rumble(const std::vector<zk_uint32>& ids) {
        RumbleManager* rumble = game->GetRumbleManager();
        EXPECT_NE(rumble, nullptr);
        if (rumble == nullptr) return nullptr;
        EXPECT_TRUE(rumble->Setup(&tables.GetResources()));
        std::vector<ZKTest::CameraNoiseRowData> cameraRows;
        std::vector<ZKTest::PadRumbleRowData> padRows;
        for (zk_uint32 id : ids) {
            cameraRows.push_back(ZKTest::CameraNoiseRowData());
            cameraRows.back().id = id;
            padRows.push_back(ZKTest::PadRumbleRowData());
            padRows.back().id = id;
        }
        Deliver(RumbleManager::kCameraNoisePath, ZKTest::WriteCameraNoiseParamTable(cameraRows));
        Deliver(RumbleManager::kPadRumblePath, ZKTest::WritePadRumbleParamTable(padRows));
        return rumble;
    }
    void Deliver(const zk_wchar* path, ZKTest::Bytes image) {
        ParamFileResourceObject* table = tables.GetResources().GetParamFileResourceObject(path, nullptr, 0);
        ASSERT_NE(table, nullptr);
        ASSERT_TRUE(table->OnFileRead(image.data(), static_cast<zk_uint32>(image.size())));
        table->SetLoadState(kResourceLoadLoaded);
    }
    // The playing camera-noise slot of the handle, or null.
    static const RumbleCameraData* NoiseSlot(const RumbleManager* rumble, zk_uint32 handle) {
        if (handle == 0) return nullptr;
        const RumbleCameraData* slot =
            rumble->GetCameraSlot(static_cast<zk_int32>(handle & RumbleManager::kSlotMask));
        return slot != nullptr && slot->row != nullptr && slot->handle == handle ? slot : nullptr;
    }

    HitCharacter* AddCharacter(zk_int8 type = 0) {
        const zk_uint32 slot = static_cast<zk_uint32>(m_characters.size());
        m_characters.push_back(std::make_unique<HitCharacter>(slot, characters->GetNextSerial()));
        HitCharacter* character = m_characters.back().get();
        character->SetChrType(type);
        // The fixture owns its characters: its own reference keeps the manager's release at the
        // end from destroying them.
        character->AddReference();
        // Player-bodied types take a player slot.
        const bool player = ChrType::IsPlayerClass(type) && ChrType::GetRole(type) <= kChrTypeRoleGhost;
        EXPECT_TRUE(player ? characters->RegisterPlayerSlot(character, characters->FindFreePlayerSlot())
                           : characters->RegisterCharacter(character));
        m_bodies.push_back(std::make_unique<TargetBody>(character));
        return character;
    }
    // A map hit (part type 2) or a map entity (part type 1) in area 0.
    HitMapEntity* AddMapEntity(zk_uint8 partType) {
        m_mapEntities.push_back(std::make_unique<HitMapEntity>());
        HitMapEntity* entity = m_mapEntities.back().get();
        entity->SetPartType(partType);
        entity->SetAreaSlot(0);
        MapEntityTable& table = partType == 2 ? mapHitTable : entityTable;
        entity->SetIndex(static_cast<zk_int16>(table.entries.size()));
        table.entries.push_back(entity);
        m_bodies.push_back(std::make_unique<TargetBody>(entity));
        return entity;
    }
    PXRigidBody& BodyOf(const GameEntity* entity) {
        for (auto& b : m_bodies)
            if (b->userData.GetEntity() == entity) return b->body;
        ADD_FAILURE() << "no body";
        return m_bodies.front()->body;
    }

    // A request of the attacker with the damage row and interval; categories 0x1f as characters use.
    AttackHitRequest Request(GameEntity* attacker, zk_int32 damageParamId, zk_float32 interval = 0.0f) {
        AttackHitRequest request;
        request.desc.damageParamId = damageParamId;
        request.desc.owner = GameEntityHandle::FromEntity(attacker);
        request.desc.categoryBits = 0x1F;
        request.desc.rehitInterval = interval;
        request.desc.shape.radius = 0.5f;
        return request;
    }
    zk_uint32 Register(const AttackHitRequest& request, const Vector4& position = {0.0f, 0.0f, 0.0f, 1.0f}) {
        return hits->Register(request, position, Vector4{0.0f, 0.0f, 0.0f, 1.0f});
    }
    PXBulletBase* Volume(zk_uint32 hitId) {
        const AttackHitRecord* record = hits->FindHit(hitId);
        return record ? record->volume : nullptr;
    }
    // The target's body starts touching the volume at the position, with the normal.
    void Touch(zk_uint32 hitId, const GameEntity* target, const Vector4& position,
               const Vector4& normal = {0.0f, 1.0f, 0.0f, 0.0f}) {
        PXBulletBase* volume = Volume(hitId);
        ASSERT_NE(volume, nullptr);
        hkpRigidBody* body = BodyOf(target).GetRigidBody();
        volume->OnCollisionAdded(body);
        volume->OnContactPoint(body, nullptr, &position, &normal);
    }
    void Untouch(zk_uint32 hitId, const GameEntity* target) {
        if (PXBulletBase* volume = Volume(hitId)) volume->OnCollisionRemoved(BodyOf(target).GetRigidBody());
    }
    void Frame(zk_float32 dt) {
        hits->StepVolumes(dt);
        hits->Update(dt);
    }

    GameManagerImp* game = nullptr;
    AttackHitManager* hits = nullptr;
    CharacterManager* characters = nullptr;
    MapManager* maps = nullptr;
    MapAreaCtrl area;
    MapEntityTable entityTable;
    MapEntityTable mapHitTable;
    ZKTest::DamageTableLoader tables;

private:
    std::vector<std::unique_ptr<HitCharacter>> m_characters;
    std::vector<std::unique_ptr<HitMapEntity>> m_mapEntities;
    std::vector<std::unique_ptr<TargetBody>> m_bodies;
};

}  // namespace HitTestSupport
