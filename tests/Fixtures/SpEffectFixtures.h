// What the special-effect tests, fuzz targets and benchmarks build their worlds from: a character
// given recording parts, with its special-effect owner attached and its component set up (which
// creates the controller on the character's heap), and the definition files installed as a
// regulation binder and loaded into a store through a resource manager of their own.
#pragma once

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/RegulationBinderWriter.h"
#include "Framework/Source/Resource/AppResourceManager.h"
#include "Framework/Source/Resource/BinderMemoryReader.h"
#include "Framework/Source/Resource/RegulationBinderHooks.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Operator/CharacterLockTargetCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/ChrType.h"
#include "Title/Source/Game/Character/Status/ChrAttributeRecord.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectCtrl.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectScriptStore.h"
#include "Title/Source/Game/Character/Core/ChrRequestRecord.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Network/Session/support/NetPlayerTableTestSupport.h"
#include "Title/Network/Session/support/NetSummonManagerTestSupport.h"
#include "Title/Source/Game/Online/NetGameLinkStandIn.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Title/Source/Game/Regulation/WordCheckerHolder.h"
#include "Title/Source/Game/Ai/AiManager.h"
#include "Title/Source/Game/Camera/CameraManager.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/Sfx/RaveloSfxSystem.h"
#include "Title/Source/Game/Demo/DemoManager.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorManager.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/Map/Wind/MapWindManager.h"
#include "Title/Source/Game/Sign/SignManager.h"
#include "Title/Source/Game/Sign/SignManager.h"
#include "Title/Source/Game/World/Data/GameDataStandIns.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/Character/Model/Effect/CharacterSfxSlotCtrl.h"
#include "Fixtures/SfxSlotTestSystem.h"
#include "Title/Source/Game/Character/Status/ChrSpEffectCtrl.h"
#include "Fixtures/RecordingFullBodySfxCtrl.h"
#include "tests/Fixtures/ChrSpEffectCtrlFake.h"
#include "Title/Source/Game/Character/Status/ChrStatusAbnormalities.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Fixtures/ChrAsmTestCtrl.h"
#include "Fixtures/FakeNetLayer.h"
#include "Title/Source/Network/Server/NetSvrManager.h"
#include "Title/Source/Network/Session/NetP2pPacketObjects.h"
#include "Title/Network/Session/support/NetSessionManagerFake.h"
#include "Fixtures/NetParamRowHolder.h"
#include "Title/Network/Session/support/NetEnemyManagerFake.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectNetCtrl.h"

namespace ZKTest {

// The records and components a character's effects reach, owned by the character.
struct SpEffectParts {
    ChrAttributeRecord state;
    ChrStatusRecord status;
    TestCharacterSfxSlotCtrl sfx;
    RecordingFullBodySfxCtrl fullBody;
    ChrAsmTestCtrl appearance;
    ChrStatusAbnormalities abnormalities{ZKKR::GetDefaultHeap()};
    ChrRequestRecord requests[2];
    CharacterLockTargetCtrl lockTarget{ZKKR::GetDefaultHeap()};
};

// Appends an entry naming the entity's target to the lock-on list, as a search would; the entity's
// target must be registered with the game's target manager. False when no entry was had.
inline bool AppendLockTargetEntry(CharacterLockTargetCtrl& lock, const GameEntity* entity) {
    GameWorld* game = GetGameWorld();
    LockTargetEntry* entry = lock.AcquireEntry();
    if (game == nullptr || game->GetTargetManager() == nullptr || entry == nullptr) return false;
    entry->target = game->GetTargetManager()->MakeHandle(GetEntityTargetCtrl(entity));
    lock.AppendEntry(entry);
    return true;
}

// A character of the type (1: the local player; 14: a plain enemy) on the default heap. The
// program stops when the component cannot make its controller (no memory).
template <class Base>
class SpEffectCharacter : public Base {
public:
    SpEffectCharacter(zk_uint32 slot, zk_uint32 serial, zk_int8 type)
        : Base(ZKKR::GetDefaultHeap(), slot, serial) {
        this->SetChrType(type);
        this->m_attributeRecord = &parts.state;
        this->m_statusRecord = &parts.status;
        this->m_sfxSlotCtrl = &parts.sfx;
        this->m_fullBodySfxCtrl = &parts.fullBody;
        this->m_appearance = &parts.appearance;
        this->m_requestRecords[0] = &parts.requests[0];
        this->m_requestRecords[1] = &parts.requests[1];
        this->m_lockTargetCtrl = &parts.lockTarget;
        this->m_statusAbnormalities = &parts.abnormalities;
        this->m_spEffectOwner.Attach(this, &parts.abnormalities);
        component = std::make_unique<ChrSpEffectCtrlFake>(&this->m_spEffectOwner);
        this->m_spEffectCtrl = component.get();
        if (!component->Init(nullptr) || component->GetEngine() == nullptr) std::abort();
    }
    ~SpEffectCharacter() override {
        // The controller goes first: its groups release their slots' visual effects.
        component.reset();
        this->m_spEffectCtrl = nullptr;
        this->m_spEffectOwner.Detach();
        this->m_attributeRecord = nullptr;
        this->m_statusRecord = nullptr;
        this->m_sfxSlotCtrl = nullptr;
        this->m_fullBodySfxCtrl = nullptr;
        this->m_appearance = nullptr;
        this->m_requestRecords[0] = this->m_requestRecords[1] = nullptr;
        this->m_lockTargetCtrl = nullptr;
        this->m_statusAbnormalities = nullptr;
    }

    SpEffectCtrl* Ctrl() const { return component->GetEngine(); }
    SpEffectOwner* Owner() { return &this->m_spEffectOwner; }
    // A generated character's packed origin (block slot, generator index from bit 22).
    void SetPlacement(zk_int32 reference) {
        this->m_placementReference = reference;
        this->generatorOrigin = reference;
    }
    void SetVitalsMaximum(zk_int32 maximum) { this->m_vitalEffectiveMaximum = maximum; }
    void SetPosition(const Vector4& position) { this->m_worldMatrix.row[3] = position; }

    SpEffectParts parts;
    std::unique_ptr<ChrSpEffectCtrlFake> component;
};

// Registers a character its caller owns with the character manager (player-bodied characters of
// roles 0 to 2 in the first free player entry): the caller's reference keeps the manager's release
// from freeing it. Before the caller lets its characters go, the manager's lists are emptied
// (CharacterManager::ClearLists). False when the manager refuses it (a full player table, a taken
// slot).
inline bool RegisterSpEffectCharacter(CharacterManager* characters, CharacterCtrl* character) {
    character->AddReference();
    const zk_int8 type = character->GetChrType();
    const bool player = ChrType::IsPlayerClass(type) && ChrType::GetRole(type) <= kChrTypeRoleGhost;
    return player ? characters->RegisterPlayerSlot(character, characters->FindFreePlayerSlot())
                  : characters->RegisterCharacter(character);
}

// The files (by name) as the regulation binder, loaded into the store. Installing again replaces
// every file; the destructor unloads the store and lets the files go. The resources live on the
// game's "Regulation" heap: the installer goes before the game's heaps do.
class SpEffectFileInstaller {
public:
    explicit SpEffectFileInstaller(SpEffectScriptStore* store) : m_store(store) {}
    ~SpEffectFileInstaller() { Release(); }
    SpEffectFileInstaller(const SpEffectFileInstaller&) = delete;
    SpEffectFileInstaller& operator=(const SpEffectFileInstaller&) = delete;

    // False when the binder image does not open.
    bool Install(const std::vector<RegulationFile>& files) {
        Release();
        m_image = WriteRegulationBinder(files).bytes;
        m_binder = std::make_unique<BinderMemoryReader>(nullptr);
        if (!m_binder->Open(m_image.data(), static_cast<zk_uint32>(m_image.size()))) return false;
        RegulationBinderHooks::SetRegulationBinder(m_binder.get());
        m_resources =
            std::make_unique<AppResourceManagerBase>(ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap());
        m_store->SetResourceManager(m_resources.get());
        m_store->Load();
        return true;
    }
    void Release() {
        if (m_store != nullptr) {
            m_store->Unload();
            m_store->SetResourceManager(nullptr);
        }
        m_resources.reset();
        if (m_binder) RegulationBinderHooks::SetRegulationBinder(nullptr);
        m_binder.reset();
    }

private:
    SpEffectScriptStore* m_store;
    Bytes m_image;
    std::unique_ptr<BinderMemoryReader> m_binder;
    std::unique_ptr<AppResourceManagerBase> m_resources;
};

// A multiplayer session as the special effects see it: the game's online manager with an active
// connection and a registry (a recording session in which this machine is a guest, the packet
// registry, players, summons, enemies, server) with a multiplay flow running.
struct SpEffectOnline {
    // The row byte the event-item window's threshold is read from.
    static constexpr zk_size_t kEventItemThresholdOffset = 92;

    NetRegistryStandIn registry;
    NetSessionTestSupport::NetSessionManagerFake session;
    NetP2pPacketRegistry packets;
    NetPlayerManager players;
    // The summon manager (a guest flow in phase group 1 keeps online play from idling; it holds
    // the special-effect packets for players not there yet).
    NetSummonManager summonManager{nullptr, nullptr};
    NetSummonTestSupport::StubJoin* busyJoin = nullptr;
    NetSessionTestSupport::NetEnemyManagerFake enemies;
    ZKTest::InitializedNetSvrManager server;
    ZKTest::NetParamRowHolder params;

    void Start(GameWorld* game) {
        NetSetStandInMultiplay(true);
        session.hostPeer = NetSessionTestSupport::NetTestMember(2);
        registry.sessionManager = &session;
        SpEffectNet::EnemyPendingGroup().Clear();
        registry.packets = &packets;
        registry.players = &players;
        registry.summons = &summonManager;
        registry.enemies = &enemies;
        registry.server = &server;
        if (busyJoin == nullptr) busyJoin = NetSummonTestSupport::AddJoin(summonManager, new NetSummonTestSupport::StubJoin());
        SetMultiplayIdle(false);
        SetNetManagerRegistry(&registry);
        packets.Initialize();
    }
    // NetIsMultiplayIdle's answer: the guest flow's phase group 0, else 1.
    void SetMultiplayIdle(bool idle) { busyJoin->phaseGroup = idle ? 0 : 1; }
    void Stop(GameWorld* game) {
        packets.Finalize();
        registry.params = nullptr;
        params.Release();
        NetSetStandInMultiplay(false);
        if (GetNetManagerRegistry() == &registry) SetNetManagerRegistry(nullptr);
    }
    // The current network row holds the event-item window's threshold.
    void SetEventItemThreshold(zk_uint16 threshold) {
        Bytes row(NetParamContainer::kPenaltyBlockOffset + NetParamContainer::kPenaltyBlockSize, 0);
        row[kEventItemThresholdOffset] = static_cast<zk_uint8>(threshold);
        row[kEventItemThresholdOffset + 1] = static_cast<zk_uint8>(threshold >> 8);
        params.SetNetworkRow(row);
        registry.params = params.Get();
    }
    // A sent special-effect packet: operation, target kind, target id, effect id, serial, key and
    // whether it asked the host to relay it.
    struct SentEffect {
        zk_int32 operation, kind, id, effectId;
        zk_uint32 serial;
        zk_float32 key;
        zk_int32 relay;
    };
    std::vector<SentEffect> TakeSentEffects() {
        std::vector<SentEffect> out;
        for (const NetSessionTestSupport::NetSessionManagerFake::SentPacket& packet : session.sent) {
            if (packet.type != 48 || packet.body.size() != 20) continue;
            const zk_uint8* b = packet.body.data();
            auto word = [b](int at) {
                return zk_uint32(b[at]) | zk_uint32(b[at + 1]) << 8 | zk_uint32(b[at + 2]) << 16 | zk_uint32(b[at + 3]) << 24;
            };
            const zk_uint32 control = word(0);
            zk_float32 key;
            const zk_uint32 keyBits = word(16);
            std::memcpy(&key, &keyBits, sizeof key);
            out.push_back({static_cast<zk_int32>((control >> 2) & 3u), static_cast<zk_int32>(control & 3u),
                           static_cast<zk_int32>(word(4)), static_cast<zk_int32>(word(8)), word(12), key,
                           (control & 0x80000000u) != 0 ? 1 : 0});
        }
        session.sent.clear();
        return out;
    }
};

}  // namespace ZKTest
