// What the operator, network data and network manipulator tests share: a character that carries
// its records, a physics control with a proxy and a calculator on an allocator of the test's
// choosing; an operator whose one manipulator serves every control mode; and one machine's online
// layer (a session, a ghost recording, synchronisation objects, players and online ids) installed
// while it lives.
#pragma once

#include <cmath>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Physics/Cloth/PXClothWorld.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Operator/CharacterOperator.h"
#include "Title/Source/Game/Character/Core/Player/ChrGameParamCalculator.h"
#include "Title/Source/Game/Character/Operator/ChrManipulator.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Network/Session/support/NetSessionManagerFake.h"
#include "Title/Source/Network/Session/NetSyncDataManager.h"
#include "Title/Network/Session/support/NetPlayerTableTestSupport.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorCtrl.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Game/Character/Network/ChrEquipPacketReceiver.h"
#include "Title/Source/Game/Character/Network/ChrLockOnPacketReceiver.h"
#include "Title/Source/Game/Character/Network/ChrMotionPacketReceiver.h"
#include "Title/Source/Game/World/Data/GameDataStandIns.h"
#include "Title/Game/Ghost/GhostRecordingTestSupport.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Title/Game/Character/ChrPhysicalProxyTestAccess.h"
#include "Fixtures/SpEffectStandInControl.h"
#include "Title/Source/Game/World/Manager/GameObjectCreation.h"
#include "Title/Network/Session/support/NetEnemyManagerFake.h"

namespace ChrNetworkTestSupport {

// An operator whose manipulator (made on the character's allocator at initialisation) is both its
// AI and its network manipulator, so every control mode keeps it.
template <class M = ChrManipulator>
class OwnOperator : public CharacterOperator {
public:
    using CharacterOperator::CharacterOperator;
    ~OwnOperator() override { OwnOperator::ReleaseManipulators(); }
    bool Initialize(zk_uint8* result) override {
        if (!m_own && GetOwner()) {
            ZKKR::ZKAllocator* allocator = GetOwner()->GetAllocator();
            m_own = NewGameObject<M>(allocator, "TestManipulator", allocator);
            if (!m_own || !m_own->Attach(GetOwner())) return false;
            SetManipulator(m_own);
        }
        return CharacterOperator::Initialize(result);
    }
    void ReleaseManipulators() override {
        m_own = nullptr;
        CharacterOperator::ReleaseManipulators();
    }
    ChrManipulator* GetAiManipulator() const override { return m_own; }
    ChrManipulator* GetNetworkManipulator() const override { return m_own; }
    M* Own() const { return m_own; }

private:
    M* m_own = nullptr;
};

// A character whose records, physics control, proxy and calculator live in it; the operator is
// the test's (owned by the character from SetOperator on). Facing +Z at the origin, 100 hit points
// of 1000.
class NetCharacter : public CharacterCtrl {
public:
    explicit NetCharacter(zk_int8 type, ZKKR::ZKAllocator* allocator = ZKKR::GetDefaultHeap(),
                          zk_uint32 slot = 7)
        : CharacterCtrl(allocator, slot, 1) {
        SetChrType(type);
        m_statusRecord = &status;
        m_motionStateRecord = &motion;
        m_targetRecord = &target;
        m_attributeRecord = &attribute;
        physics.PlaceProxy(&proxy);
        // Standing on ground unless a test lifts it.
        ChrPhysicalProxyTestAccess::SetGroundFound(proxy, true);
        ChrPhysicalProxyTestAccess::SetGrounded(proxy, true);
        m_physicsCtrl = &physics;
        m_gameParamCalculator = &calculator;
        ChrGaugeRecord* gauge = GetGaugeRecord();
        gauge->minHitPoints = ChrGaugeRecord::kMinimumHitPoints;
        gauge->maxHitPoints = 1000;
        gauge->baseMaxHitPoints = 1000;
        gauge->hitPoints = 100;
    }
    ~NetCharacter() override {
        DropOperator();
        m_statusRecord = nullptr;
        m_motionStateRecord = nullptr;
        m_targetRecord = nullptr;
        m_attributeRecord = nullptr;
        m_physicsCtrl = nullptr;
        m_gameParamCalculator = nullptr;
        m_equipData = nullptr;
        m_appearance = nullptr;
        m_actionCtrl = nullptr;
    }

    // Takes the operator (made with new), sets itself as its owner and initialises it.
    bool SetOperator(CharacterOperator* op) {
        DropOperator();
        m_operator = op;
        op->SetOwner(this);
        zk_uint8 result = 0;
        return op->Initialize(&result);
    }
    void DropOperator() {
        if (!m_operator) return;
        m_operator->ReleaseManipulators();
        delete m_operator;
        m_operator = nullptr;
    }
    // Position and a horizontal facing of the yaw (radians, 0 is +Z).
    void Place(const Vector4& position, zk_float32 yaw = 0.0f) {
        Matrix44 m = Matrix44::Identity();
        m.row[0] = {std::cos(yaw), 0.0f, -std::sin(yaw), 0.0f};
        m.row[2] = {std::sin(yaw), 0.0f, std::cos(yaw), 0.0f};
        m.row[3] = {position.x, position.y, position.z, 1.0f};
        SetWorldMatrix(m);
    }
    // A generated character's packed origin (block slot, generator index from bit 22), which its
    // peers know it by.
    void SetPlacement(zk_int32 placement) {
        m_placementReference = placement;
        generatorOrigin = placement;
    }
    void SetAppearance(ChrAsmCtrl* appearance) { m_appearance = appearance; }
    // Not owned; null detaches it.
    void SetActionCtrl(CharacterActionCtrl* action) { m_actionCtrl = action; }

    ChrStatusRecord status;
    ChrMotionStateRecord motion;
    ChrTargetRecord target;
    ChrAttributeRecord attribute;
    ChrPhysicalProxy proxy{this};
    ChrPhysicsCtrl physics;
    ChrGameParamCalculator calculator{this};
};

// One machine's online layer, installed while it lives: its registry, a session that keeps what
// the character packet senders send, and a ghost recording.
struct NetWorld {
    NetWorld() {
        sync.Initialize(nullptr);
        registry.syncData = &sync;
        registry.players = &players;
        registry.enemies = &enemies;
        SetNetManagerRegistry(&registry);
        NetSessionTestSupport::InstallSessionManager(&session);
    }
    ~NetWorld() {
        NetSessionTestSupport::InstallSessionManager(nullptr);
        SetNetManagerRegistry(nullptr);
    }
    // The character's reference: minus a network id makes it a player of the table (a member of
    // its own), a positive one its entity id; a generator is found by a positive id as its enemy
    // id. Other entities get none.
    void AddOnlineId(GameEntity* entity, zk_int32 id) {
        if (GameEntityHandle::KindOf(entity) == kGameEntityHandleGenerator) {
            generators.Add(static_cast<EnemyGeneratorCtrl*>(entity), id);
            return;
        }
        CharacterCtrl* character = CharacterCtrl::CastFrom(entity);
        if (character == nullptr || id == 0) return;
        if (id < 0)
            NetPlayerTableTestSupport::SetActivePlayer(players, NetSessionTestSupport::NetTestMember(static_cast<zk_uint64>(1000 - id)),
                                                       character, static_cast<zk_int16>(-id));
        else
            refs.Add(character, id & 0x3FFF);
    }
    // The character is a player of the table with that network id, driven by the member
    // MemberOf(index), who is a ready member with a sync slot.
    void AddPlayer(CharacterCtrl* character, zk_uint16 index) {
        NetPlayerTableTestSupport::SetActivePlayer(players, MemberOf(index), character, static_cast<zk_int16>(index));
        session.members.push_back(MemberOf(index));
        sync.AddMember(MemberOf(index));
    }
    static ZKJT::JTPlayerDataHandle MemberOf(zk_uint16 index) { return NetSessionTestSupport::NetTestMember(2000u + index); }
    // The player's member sends its whole 20-byte record (a sync packet with every byte marked).
    void DeliverSync(zk_uint16 index, const std::vector<zk_uint8>& record) {
        sync.AddMember(MemberOf(index));
        std::vector<zk_uint8> body = {NetSyncDataManager::kPlayerObjectId, 0xFF, 0xFF, 0x0F};
        body.insert(body.end(), record.begin(), record.end());
        sync.OnReceivePacket(0, body.data(), static_cast<zk_uint16>(body.size()), MemberOf(index));
    }
    NetPlayerSyncObject* SyncOf(zk_uint16 index) { return sync.GetMemberObject(MemberOf(index)); }
    // The local player's sync object's bytes, and whether any was written.
    std::vector<zk_uint8> LocalSync() {
        zk_uint32 size = 0;
        const zk_uint8* data = sync.GetOwnObject()->GetData(size);
        return std::vector<zk_uint8>(data, data + size);
    }
    bool LocalSyncWritten() {
        for (zk_uint8 byte : LocalSync())
            if (byte != 0) return true;
        return false;
    }
    // The member drives the character: the local player for this machine's own handle, else the
    // member's entry of the table holds it.
    void SetDriver(CharacterCtrl* character, const ZKJT::JTPlayerDataHandle& member) {
        if (member == session.GetOwnHandle()) {
            localGame.local = character;
            return;
        }
        const NetPlayerEntry* entry = players.FindEntryByCharacter(character);
        NetPlayerTableTestSupport::SetActivePlayer(players, member, character,
                                                   entry != nullptr ? entry->networkId : static_cast<zk_int16>(0x100 + ++m_drivers));
    }
    // The packets of the type sent so far, as byte lists.
    std::vector<std::vector<zk_uint8>> Sent(zk_int32 type) const {
        std::vector<std::vector<zk_uint8>> out;
        for (const NetSessionTestSupport::NetSessionManagerFake::SentPacket& packet : session.sent)
            if (packet.type == type) out.push_back(packet.body);
        return out;
    }
    // The message ids (byte 4 of type 55, byte 1 of type 56) sent so far, then forgotten.
    std::vector<zk_int32> TakeIds(zk_int32 type) {
        std::vector<zk_int32> ids;
        const zk_uint32 at = type == ChrMotionPacketReceiver::kTypeEvent ? 4 : 1;
        for (const std::vector<zk_uint8>& bytes : Sent(type))
            if (bytes.size() > at) ids.push_back(bytes[at]);
        session.sent.clear();
        return ids;
    }

    NetPlayerManager players;
    NetPlayerTableTestSupport::NetTestCharacterRefs refs;
    NetPlayerTableTestSupport::NetTestGenerators generators;
    NetPlayerTableTestSupport::NetPlayerTableFakeGame localGame;
    NetSessionTestSupport::NetEnemyManagerFake enemies;
    NetRegistryStandIn registry;
    NetSessionTestSupport::NetSessionManagerFake session;
    NetSyncDataManager sync{&session, nullptr};
    GhostRecordingTestSupport::GhostRecording ghosts;

private:
    zk_int32 m_drivers = 0;
};

}  // namespace ChrNetworkTestSupport
