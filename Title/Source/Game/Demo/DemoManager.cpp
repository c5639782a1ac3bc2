#include "Title/Source/Game/Demo/DemoManager.h"

#include <cstring>
#include <string>

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Util/ZKSpanReader.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Framework/Source/Resource/ParamFileResourceObject.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Demo/DemoExtraResource.h"
#include "Title/Source/Game/Demo/DemoPacketCtrl.h"
#include "Title/Source/Game/Demo/DemoResource.h"
#include "Title/Source/Game/Demo/DemoTimeLinePlayer.h"
#include "Title/Source/Game/Demo/DemoVoiceQueue.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Game/Services/DemoSoundHandle.h"
#include "Title/Source/Game/Sound/SoundManager.h"
#include "Title/Source/Game/World/AppLog.h"
#include "Title/Source/Game/World/Data/GameDataPath.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"
#include "Title/Source/Graphics/Draw/GraphicsServices.h"
#include "Title/Source/Graphics/Draw/RaveloDrawScene.h"
#include "Title/Source/Graphics/Filter/AppBlackOutFilter.h"

namespace DemoManagerDetail {

// The state after each state, and whether it runs in the same frame.
struct Step {
    DemoState next;
    bool sameFrame;
};
constexpr Step kAdvance[15] = {
    {DemoState::LoadScene, true},     {DemoState::EnterDemo, false},   {DemoState::WaitScene, true},
    {DemoState::LoadExtra, false},    {DemoState::WaitExtra, true},    {DemoState::CheckStart, false},
    {DemoState::WaitMap, false},      {DemoState::Prepare, true},      {DemoState::WaitPreload, false},
    {DemoState::Play, false},         {DemoState::Unload, false},      {DemoState::LeaveDemo, false},
    {DemoState::WaitMapAfter, false}, {DemoState::End, false},         {DemoState::Idle, true},
};

bool IsWaitingState(DemoState state) {
    switch (state) {
        case DemoState::Idle:
        case DemoState::LoadScene:
        case DemoState::Prepare:
        case DemoState::WaitPreload:
        case DemoState::Play:
            return false;
        default:
            return true;
    }
}

template <class T>
void Destroy(T*& object, ZKKR::ZKAllocator* allocator) {
    ZKKR::DeleteObject(object, allocator);
    object = nullptr;
}

}  // namespace DemoManagerDetail

DemoParamRow DemoParamRow::Read(const void* bytes) {
    ZKUT::ZKSpanReader reader(bytes, kSize);
    DemoParamRow row;
    row.drawGroup = reader.ReadU8();
    row.generatorSetting = reader.ReadU8();
    row.drawGroup2 = reader.ReadU8();
    row.playbackOption = reader.ReadU8();
    for (zk_uint8& value : row.filterBytes) value = reader.ReadU8();
    row.filterSet = reader.ReadU8();
    row.filterValue = reader.ReadF32LE();
    for (zk_uint8& value : row.filterBytes2) value = reader.ReadU8();
    reader.Skip(1);
    for (zk_float32& value : row.filterFloats) value = reader.ReadF32LE();
    for (zk_uint16& id : row.lightIds) id = reader.ReadU16LE();
    for (zk_uint16& id : row.blockGroupIds) id = reader.ReadU16LE();
    row.viewScaleDivisor = reader.ReadF32LE();
    return row;
}

DemoManager::DemoManager(ZKKR::ZKAllocator* allocator, AppResourceManager* resources)
    : m_allocator(allocator), m_resources(resources) {}

DemoManager::~DemoManager() {
    Finalize();
    m_demoParam.Release();
}

bool DemoManager::Initialize() {
    Finalize();
    ZKKR::ZKAllocator* on = m_allocator;
    m_sceneResource = new (on) DemoResource(on, m_resources);
    m_extraResource = new (on) DemoExtraResource(m_resources);
    m_packetCtrl = new (on) DemoPacketCtrl();
    m_voiceQueue = new (on) DemoVoiceQueue(on);
    m_streamSlot = new (on) DemoSoundHandle();
    m_player = new (on) DemoTimeLinePlayer(on);
    if (CountSubObjects() == kSubObjectCount) {
        m_packetCtrl->Register();
        return true;
    }
    using DemoManagerDetail::Destroy;
    Destroy(m_player, on);
    Destroy(m_streamSlot, on);
    Destroy(m_voiceQueue, on);
    Destroy(m_packetCtrl, on);
    Destroy(m_extraResource, on);
    Destroy(m_sceneResource, on);
    return false;
}

zk_int32 DemoManager::CountSubObjects() const {
    return (m_sceneResource != nullptr) + (m_extraResource != nullptr) + (m_packetCtrl != nullptr) +
           (m_voiceQueue != nullptr) + (m_streamSlot != nullptr) + (m_player != nullptr);
}

void DemoManager::Finalize() {
    using DemoManagerDetail::Destroy;
    if (m_player != nullptr) {
        m_player->Stop();
        m_player->Unload();
        Destroy(m_player, m_allocator);
    }
    if (m_streamSlot != nullptr) {
        m_streamSlot->Stop();
        Destroy(m_streamSlot, m_allocator);
    }
    if (m_voiceQueue != nullptr) {
        m_voiceQueue->Clear();
        Destroy(m_voiceQueue, m_allocator);
    }
    if (m_packetCtrl != nullptr) {
        m_packetCtrl->Unregister();
        Destroy(m_packetCtrl, m_allocator);
    }
    if (m_extraResource != nullptr) {
        m_extraResource->Release();
        m_extraResource->ClearScene();
        Destroy(m_extraResource, m_allocator);
    }
    if (m_sceneResource != nullptr) {
        m_sceneResource->Unload();
        Destroy(m_sceneResource, m_allocator);
    }
    m_waitTime = 0.0f;
    LowerSessionCounter();
}

void DemoManager::Reset() {
    LeaveOperation(4);
    LeaveOperation(3);
    LowerSessionCounter();
    Finalize();
    Initialize();
}

void DemoManager::LowerSessionCounter() {
    NetOnlineManager* online = NetGetOnlineManager();
    if (online != nullptr && m_sessionNotified) {
        online->LowerCutSceneCounter();
        m_sessionNotified = 0;
    }
}

void DemoManager::LoadDemoParam() {
    AppResourceManager* resources = m_resources;
    if (resources == nullptr) {
        GameWorld* game = GetGameWorld();
        resources = game != nullptr ? game->GetResourceManager() : nullptr;
    }
    if (resources == nullptr) return;
    m_demoParam.Hold(
        resources->GetParamFileResourceObject(GameDataPath::DemoParam(), GetHeapAllocator(kParamHeapId), 0));
}

void DemoManager::ReleaseDemoParam() { m_demoParam.Release(); }

bool DemoManager::FindDemoParamRow(zk_int32 sceneNumber, DemoParamRow& out) const {
    if (sceneNumber < 0) return false;
    const void* row = m_demoParam.FindRow(static_cast<zk_uint32>(sceneNumber));
    if (row == nullptr) return false;
    out = DemoParamRow::Read(row);
    return true;
}

void DemoManager::RequestDemo(zk_int32 sceneNumber, bool fadeInAtEnd, bool fadeOutAtStart) {
    if (m_state != DemoState::Idle) return;
    GameWorld* game = GetGameWorld();
    if (const MapManager* map = game != nullptr ? game->GetMapManager() : nullptr) m_mapId = map->GetCurrentMapId();
    m_sceneNumber = sceneNumber;
    m_skipRequested = 0;
    m_preloadTime = 0.0f;
    m_fadeInAtEnd = fadeInAtEnd ? 1 : 0;
    m_fadeOutAtStart = fadeOutAtStart ? 1 : 0;
    // No menu or window of the front end stays up over a cut-scene.
    if (FeManager* fe = game != nullptr ? game->GetFeManager() : nullptr) {
        fe->CloseAllMenus();
        fe->CloseAllWindows();
    }
    NetOnlineManager* online = NetGetOnlineManager();
    if (online != nullptr && !m_sessionNotified) {
        online->RaiseCutSceneCounter();
        m_sessionNotified = 1;
    }
    m_state = DemoState::LoadScene;
}

bool DemoManager::IsOperationHeld(zk_int32 op) const {
    switch (op) {
        case 1: return m_charactersHeld != 0;
        case 2: return m_physicsHeld != 0;
        case 3: return m_worldSwitched != 0;
        case 4: return m_worldFrozen != 0;
        case 5: return m_mapOverridesSet != 0;
        default: return false;
    }
}

bool DemoManager::Advance() {
    const zk_int32 index = static_cast<zk_int32>(m_state);
    if (index < 0 || index > static_cast<zk_int32>(DemoState::End)) {
        m_state = DemoState::Idle;
        return false;
    }
    const DemoManagerDetail::Step& step = DemoManagerDetail::kAdvance[index];
    m_state = step.next;
    return step.sameFrame;
}

bool DemoManager::Abort() {
    m_state = DemoState::End;
    return false;
}

void DemoManager::Update(zk_float32 frameTime) {
    if (GetGameWorld() == nullptr) return;
    while (m_state != DemoState::Idle && RunState(frameTime)) {
    }
    Tail(frameTime);
}

bool DemoManager::RunState(zk_float32 frameTime) {
    switch (m_state) {
        case DemoState::Idle: return false;
        case DemoState::LoadScene: return StateLoadScene();
        case DemoState::EnterDemo: return StateEnterDemo();
        case DemoState::WaitScene: return StateWaitScene();
        case DemoState::LoadExtra: return StateLoadExtra();
        case DemoState::WaitExtra: return StateWaitExtra();
        case DemoState::CheckStart: return StateCheckStart();
        case DemoState::WaitMap: return StateWaitMap();
        case DemoState::Prepare: return StatePrepare();
        case DemoState::WaitPreload: return StateWaitPreload(frameTime);
        case DemoState::Play: return StatePlay();
        case DemoState::Unload: return StateUnload();
        case DemoState::LeaveDemo: return StateLeaveDemo();
        case DemoState::WaitMapAfter: return StateWaitMapAfter();
        case DemoState::End: return StateEnd();
    }
    return false;
}

void DemoManager::SetScenePasses(bool on) {
    GraphicsServices* graphics = GetGraphicsServices();
    RaveloDrawSystem* draw = graphics != nullptr ? graphics->GetFrameworkDrawSystem() : nullptr;
    if (draw == nullptr) return;
    const zk_uint8 value = on ? 1 : 0;
    draw->sceneMaskFull = value;
    draw->sceneMaskKeep04 = value;
    draw->sceneMaskKeep02 = value;
}

bool DemoManager::IsSkipInputHeld() const { return DemoPacketCtrl::IsSkipInput(); }

void DemoManager::CutToBlack() { StartFadeToOne(0.0f, 0); }

bool DemoManager::IsMapNotReady() {
    GameWorld* game = GetGameWorld();
    const MapManager* map = game != nullptr ? game->GetMapManager() : nullptr;
    return map != nullptr && !map->AreAllAreasReady();
}

bool DemoManager::StateLoadScene() {
    m_worldSwitched = m_worldFrozen = m_mapOverridesSet = m_drawGroupsChanged = 0;
    if (m_sceneResource != nullptr) m_sceneResource->Load(m_sceneNumber);
    if (m_fadeOutAtStart) StartFadeToOne(kFadeSeconds, 1);
    m_frameCounter = 0;
    return Advance();
}

bool DemoManager::StateEnterDemo() {
    if (m_fadeOutAtStart && IsFading()) return false;
    if (m_frameCounter == 0) {
        SetScenePasses(false);
        ++m_frameCounter;
        return false;
    }
    if (m_frameCounter < 4) {
        ++m_frameCounter;
        return false;
    }
    for (zk_int32 op : {2, 1, 3, 4, 5}) EnterOperation(op);
    ++m_frameCounter;
    return Advance();
}

bool DemoManager::StateWaitScene() {
    if (m_sceneResource == nullptr) return Abort();
    if (m_sceneResource->IsLoading()) return false;
    // A scene that is missing or does not read hands the world straight back; the caller (an
    // event script) goes on as if it had played.
    if (!m_sceneResource->IsReady()) return AbortWithLine("its scene binder did not load");
    const bool ready = SetUpTimeline();
    if (m_voiceQueue != nullptr)
        m_voiceQueue->SetMap(static_cast<zk_uint8>((m_mapId >> 24) & 0xFF), static_cast<zk_uint8>((m_mapId >> 16) & 0xFF));
    return ready ? Advance() : AbortWithLine("its timeline did not read");
}

bool DemoManager::AbortWithLine(const char* why) {
    const std::string line = "cut scene " + std::to_string(m_sceneNumber) + " not played: " + why;
    AppLog::Line(line.c_str());
    return Abort();
}

bool DemoManager::SetUpTimeline() {
    if (m_player == nullptr) return false;
    DemoParamRow row;
    // A scene without a row plays at the plain view scale and with the filter's values zero.
    if (!FindDemoParamRow(m_sceneNumber, row)) row = DemoParamRow();
    if (!m_player->Load(m_sceneResource, m_extraResource, m_voiceQueue, m_streamSlot, m_mapId, 1, row.playbackOption,
                        row.viewScaleDivisor))
        return false;
    if (m_extraResource != nullptr) m_extraResource->SetScene(m_sceneNumber, m_player->GetCutCount());
    GraphicsServices* graphics = GetGraphicsServices();
    RaveloDrawSystem* draw = graphics != nullptr ? graphics->GetFrameworkDrawSystem() : nullptr;
    RaveloDrawScene* scene = draw != nullptr ? draw->GetDrawingState() : nullptr;
    if (AppBlackOutFilter* blackOut = scene != nullptr ? scene->GetBlackOutFilter() : nullptr)
        blackOut->SetTints(row.filterBytes[0], row.filterBytes[1], row.filterBytes[2], row.filterValue,
                           row.filterBytes2[0], row.filterBytes2[1], row.filterBytes2[2], row.filterFloats[0],
                           row.filterFloats[1], row.filterFloats[2], row.filterFloats[3]);
    return true;
}

bool DemoManager::StateLoadExtra() {
    GameWorld* game = GetGameWorld();
    const MapManager* map = game != nullptr ? game->GetMapManager() : nullptr;
    if (map == nullptr || !map->AreAllAreasReady()) return false;
    const Sound::SoundManager* sound = Sound::GetSoundManager();
    if (sound != nullptr && sound->IsBankReleasePending()) return false;
    if (m_extraResource != nullptr) {
        m_extraResource->SetScene(m_sceneNumber, m_extraResource->GetCutCount());
        m_extraResource->Load();
    }
    return Advance();
}

bool DemoManager::StateWaitExtra() {
    if (m_extraResource == nullptr) return Abort();
    if (m_extraResource->IsLoading()) return false;
    if (m_extraResource->IsReady()) return Advance();
    return AbortWithLine("its parameter files did not load");
}

bool DemoManager::StateCheckStart() {
    GameWorld* game = GetGameWorld();
    const CharacterCtrlBase* player = game != nullptr ? game->GetLocalPlayerCharacter() : nullptr;
    const NetOnlineManager* online = NetGetOnlineManager();
    const bool blocked = (player != nullptr && !player->IsReadyForEvents()) ||
                         (online != nullptr && online->startBlocked);
    return blocked ? Abort() : Advance();
}

bool DemoManager::StateWaitMap() {
    if (IsMapNotReady()) return false;
    return Advance();
}

bool DemoManager::StatePrepare() {
    if (m_player != nullptr) {
        DemoRequirementCursor cursor;
        DemoRequirement entries[kRequirementBatch];
        for (;;) {
            const zk_int32 count = m_player->CollectRequirements(cursor, entries, kRequirementBatch);
            if (count <= 0) break;
            for (zk_int32 i = 0; i < count; ++i) {
                const DemoRequirement& entry = entries[i];
                if (entry.kind == DemoRequirement::kVoice && m_voiceQueue != nullptr) {
                    const zk_uint32 key = static_cast<zk_uint32>(entry.cutIndex) * 10000u + static_cast<zk_uint32>(entry.extra);
                    m_voiceQueue->Insert(key, static_cast<zk_uint16>(entry.extra2), static_cast<zk_uint16>(entry.value));
                } else if (entry.kind == DemoRequirement::kStreamSound && m_streamSlot != nullptr) {
                    m_streamSlot->Prepare(entry.value);
                }
            }
        }
    }
    if (m_voiceQueue != nullptr) m_voiceQueue->PreloadFirst();
    const bool sameFrame = Advance();
    SetScenePasses(true);
    return sameFrame;
}

bool DemoManager::IsPreloaded() const {
    if (m_player != nullptr) {
        GameWorld* game = GetGameWorld();
        const CharacterManager* characters = game != nullptr ? game->GetCharacterManager() : nullptr;
        DemoRequirementCursor cursor;
        DemoRequirement entries[kRequirementBatch];
        for (;;) {
            const zk_int32 count = m_player->CollectRequirements(cursor, entries, kRequirementBatch);
            if (count <= 0) break;
            for (zk_int32 i = 0; i < count; ++i) {
                const DemoRequirement& entry = entries[i];
                if (entry.kind != DemoRequirement::kCharacter || entry.value == kPlayerCharacter) continue;
                if (characters == nullptr || !characters->IsCharacterReady(entry.value)) return false;
            }
        }
    }
    if (m_voiceQueue != nullptr && !m_voiceQueue->AllLoaded()) return false;
    if (m_streamSlot != nullptr && !m_streamSlot->IsReady()) return false;
    return true;
}

bool DemoManager::StateWaitPreload(zk_float32 frameTime) {
    if (!IsPreloaded()) {
        m_preloadTime += frameTime;
        if (m_preloadTime <= kPreloadLimitSeconds) return false;
    }
    if (m_player != nullptr) m_player->Start(0);
    ++m_scenesPlayed;
    return Advance();
}

bool DemoManager::StatePlay() {
    if (DemoPacketCtrl::IsFollower()) {
        if (m_packetCtrl != nullptr && m_packetCtrl->IsSkipReceived()) {
            m_skipRequested = 1;
            m_packetCtrl->ClearReceived();
            CutToBlack();
        }
    } else if (!m_skipRequested && IsSkipInputHeld()) {
        m_skipRequested = 1;
        if (DemoPacketCtrl::ArePeersPresent() && m_packetCtrl != nullptr) m_packetCtrl->Send(DemoPacketCtrl::kSkip);
        CutToBlack();
    }
    if (DemoPacketCtrl::IsFollower() && m_packetCtrl != nullptr && m_packetCtrl->IsEndedReceived())
        m_packetCtrl->ClearReceived();
    if (m_voiceQueue != nullptr) m_voiceQueue->Refill();
    if (!m_skipRequested && m_player != nullptr && m_player->IsPlaying()) return false;
    if (m_player != nullptr) m_player->Stop();
    return Advance();
}

bool DemoManager::StateUnload() {
    GameWorld* game = GetGameWorld();
    MapManager* map = game != nullptr ? game->GetMapManager() : nullptr;
    if (m_player != nullptr && map != nullptr) {
        DemoRequirementCursor cursor;
        DemoRequirement entries[kRequirementBatch];
        for (;;) {
            const zk_int32 count = m_player->CollectRequirements(cursor, entries, kRequirementBatch);
            if (count <= 0) break;
            for (zk_int32 i = 0; i < count; ++i) {
                const DemoRequirement& entry = entries[i];
                if (entry.kind != DemoRequirement::kMapObject) continue;
                ZKTX::ZKWString name;
                name.format(u"o%02d_%04d_%04d", entry.value / 10000, entry.value % 10000, entry.extra);
                map->ShowMapObject(map->FindMapObjectByName(SceneBlockId(m_sceneNumber), name.c_str()), true);
            }
        }
    }
    FeManager* fe = game != nullptr ? game->GetFeManager() : nullptr;
    if (fe != nullptr && !fe->IsDemoTalkIdle()) fe->CloseDemoTalk();
    CutToBlack();
    if (m_skipRequested && DemoPacketCtrl::ArePeersPresent() && m_packetCtrl != nullptr)
        m_packetCtrl->Send(DemoPacketCtrl::kEnded);
    if (m_player != nullptr) m_player->Unload();
    if (m_extraResource != nullptr) m_extraResource->Release();
    m_frameCounter = 0;
    return Advance();
}

bool DemoManager::StateLeaveDemo() {
    if (m_frameCounter == 0) {
        SetScenePasses(false);
        ++m_frameCounter;
        return false;
    }
    if (m_frameCounter < 4) {
        ++m_frameCounter;
        return false;
    }
    LeaveOperation(5);
    ++m_frameCounter;
    return Advance();
}

bool DemoManager::StateWaitMapAfter() {
    if (IsMapNotReady()) return false;
    SetScenePasses(true);
    return Advance();
}

bool DemoManager::StateEnd() {
    if (m_sceneResource != nullptr) m_sceneResource->Unload();
    for (zk_int32 op : {4, 3, 2, 1}) LeaveOperation(op);
    // An abort from the loading states never reaches LeaveDemo: its map overrides go here.
    LeaveOperation(5);
    if (m_fadeInAtEnd) {
        StartFadeToZero(kFadeSeconds, 1);
    } else {
        CutToBlack();
    }
    if (m_voiceQueue != nullptr) m_voiceQueue->Clear();
    if (m_streamSlot != nullptr) m_streamSlot->Stop();
    m_mapId = -1;
    m_sceneNumber = 0;
    m_skipRequested = 0;
    LowerSessionCounter();
    return Advance();
}

void DemoManager::Tail(zk_float32 frameTime) {
    if (m_holdLevel) RaiseLevel();
    if (m_player != nullptr) m_player->Step(frameTime);
    const bool waiting = DemoManagerDetail::IsWaitingState(m_state);
    m_waitTime = waiting ? m_waitTime + frameTime : 0.0f;
    if (GameWorld* game = GetGameWorld()) game->SetLongWait(waiting && m_waitTime >= kLongWaitSeconds);
}

void DemoManager::UpdateSlotAttachments() {
    if (m_player != nullptr) m_player->UpdateSlotAttachments();
}

void DemoManager::MakeDrawGroupMask(zk_uint8 first, zk_uint8 second, zk_uint32 (&mask)[4]) {
    mask[0] = 1u;
    mask[1] = mask[2] = mask[3] = 0u;
    for (zk_uint8 group : {first, second})
        if (group < 128) mask[group / 32] |= 1u << (group % 32);
}

zk_int32 DemoManager::MakeLightId(zk_int32 mapId, zk_int32 value) {
    const zk_int32 area = (mapId >> 24) & 0xFF;
    const zk_int32 block = (mapId >> 16) & 0xFF;
    return (area * 100 + block) * 10000 + value;
}

zk_int32 DemoManager::SceneBlockId(zk_int32 sceneNumber) {
    return static_cast<zk_int32>((static_cast<zk_uint32>(sceneNumber / 10000) << 24) |
                                 (static_cast<zk_uint32>((sceneNumber / 100) % 100) << 16));
}
