#include "Title/Source/Game/World/Hit/HitStandIns.h"

#include "Title/Source/Game/World/GameManager.h"
#include "Title/Source/Game/World/Hit/AttackHitManager.h"
#include "Title/Source/Game/World/Hit/HitReactions.h"
#include "Title/Source/App/Online/OnlineServicesStandIn.h"
#include "Title/Source/Game/Event/EventStandIn.h"

namespace HitStandIns {
Sound::SoundManager* g_soundManager = nullptr;
}  // namespace HitStandIns

namespace Sound {

zk_uint32 SoundManager::PlaySoundAt(const SoundIdRecord& sound, const Vector4& position, zk_int32 owner) {
    (void)owner;
    played.push_back(Played{sound, std::string(), position});
    return m_nextHandle++;
}

zk_uint32 SoundManager::PlaySoundByName(const char* name, const Vector4& position) {
    played.push_back(Played{SoundIdRecord(), name ? std::string(name) : std::string(), position});
    return m_nextHandle++;
}

void SoundManager::PlaySound(zk_int32 soundId, const Vector4& position) {
    SoundIdRecord sound;
    sound.id = soundId;
    played.push_back(Played{sound, std::string(), position});
}

SoundManager* GetSoundManager() {
    return HitStandIns::g_soundManager;
}
void SetSoundManager(SoundManager* manager) {
    HitStandIns::g_soundManager = manager;
}

}  // namespace Sound

void MapPointWind::Release() {
    if (--referenceCount <= 0) delete this;
}

MapWindSystem::~MapWindSystem() {
    for (MapPointWind* wind : winds) wind->Release();
}

MapPointWind* MapWindSystem::CreatePointWind() {
    MapPointWind* wind = new MapPointWind();
    winds.push_back(wind);
    wind->AddReference();
    return wind;
}

void EventDamageListener::OnDamage(GameEntityHandle attacker, GameEntityHandle target,
                                   const HitDamageInfo& info, const HitDamageResult& result) {
    notices.push_back(Notice{attacker, target, result.kind, info.record.hitId});
}

EventDamageListener* GetEventDamageListener() {
    GameManager* game = GetGameManager();
    return game && game->GetEventManager() ? &GetHitStandInLog().eventListener : nullptr;
}

void NetDamageSync::OnDamage(GameEntity* attacker, GameEntity* target, const HitDamageResult& result) {
    notices.push_back(Notice{attacker, target, result.kind});
}

NetDamageSync* GetNetDamageSync() {
    GameManager* game = GetGameManager();
    return game && game->GetNetBasicManager() ? &GetHitStandInLog().netSync : nullptr;
}

HitStandInLog& GetHitStandInLog() {
    static HitStandInLog log;
    return log;
}

void ResetHitStandInLog() {
    GetHitStandInLog() = HitStandInLog();
}

HitReactionSet HitReactionSet::Build(zk_int32 strikingDamageParamId, zk_int32 struckDamageParamId) {
    GetHitStandInLog().builtSets.push_back(
        HitStandInLog::BuiltSet{strikingDamageParamId, struckDamageParamId});
    return HitReactionSet();
}
