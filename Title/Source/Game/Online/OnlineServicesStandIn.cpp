#include "Title/Source/Game/Online/OnlineServicesStandIn.h"

#include "Title/Source/Game/Online/NetGameLinkStandIn.h"

#include <algorithm>
#include <cmath>

#include "Title/Source/Game/World/Hit/AttackHitManager.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Operator/ChrNetworkDataCtrl.h"
#include "Title/Source/Game/Character/Core/ChrType.h"
#include "Title/Source/Game/Online/NetLocalPlayerDeath.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace OnlineServicesStandIn {
OnlineServicesStandInAnswers*& Answers() {
    static OnlineServicesStandInAnswers* answers = nullptr;
    return answers;
}
}  // namespace OnlineServicesStandIn

void SetOnlineServicesStandInAnswers(OnlineServicesStandInAnswers* answers) {
    OnlineServicesStandIn::Answers() = answers;
}

bool NetSummonManager::IsBusy() const {
    const OnlineServicesStandInAnswers* answers = OnlineServicesStandIn::Answers();
    return answers != nullptr && answers->IsSummonBusy();
}
bool NetSummonManager::IsStateSet(zk_int32 argument) const {
    (void)argument;
    const OnlineServicesStandInAnswers* answers = OnlineServicesStandIn::Answers();
    return answers != nullptr && answers->IsSummonStateSet();
}

bool NetBasicManagerGame::HasPendingWork() const {
    const OnlineServicesStandInAnswers* answers = OnlineServicesStandIn::Answers();
    return answers != nullptr && answers->HasPendingWork();
}
bool NetBasicManagerGame::HasPendingCondition() const {
    const OnlineServicesStandInAnswers* answers = OnlineServicesStandIn::Answers();
    return answers != nullptr && answers->HasPendingCondition();
}
bool NetBasicManagerGame::HasPendingJoin() const {
    const OnlineServicesStandInAnswers* answers = OnlineServicesStandIn::Answers();
    return answers != nullptr && answers->HasPendingJoin();
}

void NetDamageSync::OnDamage(GameEntity* attacker, GameEntity* target, const HitDamageResult& result) {
    if (OnlineServicesStandInAnswers* answers = OnlineServicesStandIn::Answers())
        answers->RecordDamage(Notice{attacker, target, result.kind});
}

NetDamageSync* GetNetDamageSync() {
    static NetDamageSync sync;
    GameWorld* game = GetGameWorld();
    return game && game->GetNetBasicManager() ? &sync : nullptr;
}

void BulletNetSync::SetUp() {
    if (OnlineServicesStandInAnswers* answers = OnlineServicesStandIn::Answers()) answers->RecordBulletSyncSetUp();
}
void BulletNetSync::Stop() {
    if (OnlineServicesStandInAnswers* answers = OnlineServicesStandIn::Answers()) answers->RecordBulletSyncStop();
}
void BulletNetSync::Step(zk_float32) {
    if (OnlineServicesStandInAnswers* answers = OnlineServicesStandIn::Answers()) answers->RecordBulletSyncStep();
}



// ---- Multiplayer

bool NetPlayerManager::GetPlayerIndex(const CharacterCtrl* character, zk_uint16* index) const {
    for (const Player& player : players) {
        if (player.character != character) continue;
        *index = player.index;
        return true;
    }
    return false;
}

CharacterCtrl* NetPlayerManager::FindCharacterById(zk_int32 index) const {
    for (const Player& player : players)
        if (player.index == index) return player.character;
    return nullptr;
}

NetRegistryStandIn* NetGetRegistryStandIn() { return dynamic_cast<NetRegistryStandIn*>(GetNetManagerRegistry()); }

NetMultiplayManager* NetGetMultiplayManager() {
    const NetRegistryStandIn* registry = NetGetRegistryStandIn();
    return registry != nullptr ? registry->multiplay : nullptr;
}

NetReference* NetGetReference() {
    const NetRegistryStandIn* registry = NetGetRegistryStandIn();
    return registry != nullptr ? registry->reference : nullptr;
}

bool NetReference::MeasureToCharacter(const CharacterCtrl* character, zk_float32* distance) const {
    if (!hasPoint || !character || !distance) return false;
    const Vector4& at = character->GetWorldMatrix().row[3];
    const zk_float32 dx = at.x - point.x;
    const zk_float32 dy = at.y - point.y;
    const zk_float32 dz = at.z - point.z;
    *distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    return true;
}

bool NetGetGameManagerFlag() {
    const NetRegistryStandIn* registry = NetGetRegistryStandIn();
    return registry != nullptr && registry->guestInOtherWorld;
}

bool NetIsMultiplayCtrlBusy() {
    const NetRegistryStandIn* registry = NetGetRegistryStandIn();
    return registry != nullptr && registry->multiplayCtrlState == 3;
}

CharacterCtrl* NetFindMultiplayCharacter(zk_uint16 key) {
    NetRegistryStandIn* registry = NetGetRegistryStandIn();
    if (registry == nullptr) return nullptr;
    for (const NetMultiplayCharacter& entry : registry->characters) {
        if (entry.key != key) continue;
        CharacterCtrlBase* character = entry.handle.GetCharacter();
        return character != nullptr ? CharacterCtrl::CastFrom(character) : nullptr;
    }
    return nullptr;
}

namespace OnlineServicesStandInCharacterDetail {

constexpr double kPi = 3.14159265358979323846;

}  // namespace OnlineServicesStandInCharacterDetail

NetSyncObject* NetSyncManager::FindPlayerObject(zk_uint16 playerIndex) {
    auto it = players.find(playerIndex);
    return it != players.end() ? &it->second : nullptr;
}

namespace OnlineServicesStandInCharacterDetail {
const NetEnemyManager::Entry* FindSynchronised(const std::vector<NetEnemyManager::Entry>& entries, zk_uint16 id) {
    for (const NetEnemyManager::Entry& entry : entries)
        if (entry.id == id && (entry.flags & 1u) != 0) return &entry;
    return nullptr;
}
}  // namespace OnlineServicesStandInCharacterDetail

bool NetEnemyManager::IsOwnedHere(zk_uint16 id) const {
    const Entry* entry = OnlineServicesStandInCharacterDetail::FindSynchronised(entries, id);
    return entry == nullptr || entry->ownedHere;
}

bool NetEnemyManager::IsHandedOverHere(zk_uint16 id) const {
    const Entry* entry = OnlineServicesStandInCharacterDetail::FindSynchronised(entries, id);
    return entry == nullptr || (entry->ownedHere && (entry->flags & 4u) != 0);
}

NetSyncManager* NetGetSyncManager() {
    const NetRegistryStandIn* registry = NetGetRegistryStandIn();
    return registry != nullptr ? registry->syncManager : nullptr;
}

zk_int32 NetCharacterToId(const CharacterCtrl* character) {
    const NetRegistryStandIn* registry = NetGetRegistryStandIn();
    if (registry == nullptr || character == nullptr) return 0;
    for (const NetOnlineEntry& entry : registry->onlineIds)
        if (entry.entity == character) return entry.id;
    return 0;
}

GameEntity* NetGetCharacterByOnlineId(zk_int32 id) {
    const NetRegistryStandIn* registry = NetGetRegistryStandIn();
    if (registry == nullptr) return nullptr;
    for (const NetOnlineEntry& entry : registry->onlineIds)
        if (entry.id == id) return entry.entity;
    return nullptr;
}

zk_float32 NetDequantizeYaw16(const zk_uint16 (&packed)[4]) {
    return static_cast<zk_float32>(static_cast<zk_int16>(packed[3]) *
                                   (OnlineServicesStandInCharacterDetail::kPi / 32767.0));
}

// ---- Sessions

namespace OnlineServicesStandInCharacterDetail {

NetOnlineManager*& InstalledOnlineManager() {
    static NetOnlineManager* manager = nullptr;
    return manager;
}

}  // namespace OnlineServicesStandInCharacterDetail

NetOnlineManager* NetGetOnlineManager() {
    return OnlineServicesStandInCharacterDetail::InstalledOnlineManager();
}

void NetSetOnlineManager(NetOnlineManager* manager) {
    OnlineServicesStandInCharacterDetail::InstalledOnlineManager() = manager;
}

bool NetPlayerManager::IsDrivenByMember(const GameEntity* entity, const ZKJT::JTPlayerDataHandle& member) const {
    for (const auto& entry : driven)
        if (entry.second == entity && entry.first == member) return entity != nullptr;
    return false;
}

bool NetPlayerManager::IsDrivenByOtherThan(const GameEntity* entity, const ZKJT::JTPlayerDataHandle& member) const {
    for (const auto& entry : driven)
        if (entry.second == entity && entry.first.IsValid() && !(entry.first == member)) return entity != nullptr;
    return false;
}

CharacterCtrl* NetPlayerManager::GetCharacterOfHandle(const ZKJT::JTPlayerDataHandle& member) const {
    for (const auto& entry : driven) {
        if (!(entry.first == member)) continue;
        CharacterCtrl* character = CharacterCtrl::CastFrom(const_cast<GameEntity*>(entry.second));
        if (character != nullptr && ChrType::IsPlayerClass(character->GetChrType())) return character;
    }
    return nullptr;
}

void NetPlayerManager::ApplyPlayerBlock(const zk_uint8* block, zk_size_t size) {
    if (block == nullptr && size != 0) return;
    appliedBlocks.emplace_back(block, block + size);
}

bool NetPlayerManager::IsFlaggedMember(const GameEntity* character) const {
    return character != nullptr &&
           std::find(flaggedMembers.begin(), flaggedMembers.end(), character) != flaggedMembers.end();
}

GameEntity* NetIdToEntity(zk_int32 id) {
    return id != 0 ? NetGetCharacterByOnlineId(id) : nullptr;
}

zk_int32 NetEntityToId(const GameEntity* entity) {
    const NetRegistryStandIn* registry = NetGetRegistryStandIn();
    if (!registry || !entity) return 0;
    for (const NetOnlineEntry& entry : registry->onlineIds)
        if (entry.entity == entity) return entry.id;
    return 0;
}

CharacterCtrl* NetIdToCharacter(zk_int32 id) {
    return CharacterCtrl::CastFrom(NetIdToEntity(id));
}

// The one angle convention of every packet: the sync record's.
zk_float32 NetWrapAngle(zk_float32 angle) {
    constexpr zk_float32 kPi = 3.1415927f;
    constexpr zk_float32 kTwoPi = 2.0f * kPi;
    const zk_float32 r = std::fmod(std::fabs(angle), kTwoPi);
    if (angle >= 0.0f) return r >= kPi ? r - kTwoPi : r;
    return r >= kPi ? kTwoPi - r : -r;
}

zk_float32 NetPitchFromDirection(const Vector4& d) {
    return ChrSyncRecord::PitchOf(d.x, d.y, d.z);
}

zk_float32 NetYawFromDirection(const Vector4& d) {
    return ChrSyncRecord::YawOf(d.x, d.z);
}

namespace NetBossAdds {
bool IsGameOnline() {
    return false;
}
bool IsSessionActive() {
    return false;
}
bool ShouldForward() {
    return false;
}
bool IsLocalAllowed() {
    return true;
}
bool GetGameManagerNetworkFlag() {
    return NetGetGameManagerFlag();
}
void Forward(const Vector4&, const Vector4&) {}
}  // namespace NetBossAdds

namespace NetDeaths {
void RecordNotice(const ChrDeathNotice&) {}
// The local player's death reaches the online features (its bloodstain, the death notice);
// nothing else goes online yet.
void OnlineDeathCall(CharacterCtrl* character) {
    GameWorld* game = GetGameWorld();
    if (character != nullptr && game != nullptr && character == game->GetLocalPlayerCharacter())
        NetRecordLocalPlayerDeath();
}
bool PollNetworkDeath(CharacterCtrl*, DeathRequest*) {
    return false;
}
void NotifyPreviewCharacterDeath(CharacterCtrl*) {
    GameCallLog::Add("NetDeaths", "PreviewDeath");
}
}  // namespace NetDeaths

void NetRegisterNpcPhantomGenerator(GameEntity* generator) {
    if (NetRegistryStandIn* registry = NetGetRegistryStandIn()) registry->npcPhantomGenerators.push_back(generator);
}

namespace OnlineServicesStandInParamDetail {
zk_int32 g_words[256] = {};
}  // namespace OnlineServicesStandInParamDetail

zk_int32 NetGetOnlineParamWord(zk_int32 index) {
    return index >= 0 && index < 256 ? OnlineServicesStandInParamDetail::g_words[index] : 0;
}

void NetSetOnlineParamWord(zk_int32 index, zk_int32 value) {
    if (index >= 0 && index < 256) OnlineServicesStandInParamDetail::g_words[index] = value;
}

namespace OnlineServicesStandInParamDetail {
const NetParamRecordFlags* g_recordFlags = nullptr;
}  // namespace OnlineServicesStandInParamDetail

void NetSetParamRecordFlags(const NetParamRecordFlags* flags) { OnlineServicesStandInParamDetail::g_recordFlags = flags; }

const NetParamRecordFlags* NetGetParamRecordFlags() { return OnlineServicesStandInParamDetail::g_recordFlags; }

namespace OnlineServicesStandInParamDetail {
bool g_flag = false;
}  // namespace OnlineServicesStandInParamDetail

bool NetGetOnlineParamFlag() { return OnlineServicesStandInParamDetail::g_flag; }

void NetSetOnlineParamFlag(bool on) { OnlineServicesStandInParamDetail::g_flag = on; }

namespace OnlineServicesStandInListenerDetail {
NetDeathReports g_deathReports;
}  // namespace OnlineServicesStandInListenerDetail

NetSummonFlows* NetGetSummonFlows() {
    NetRegistryStandIn* registry = NetGetRegistryStandIn();
    return registry != nullptr && registry->summons != nullptr ? registry->summonFlows : nullptr;
}

NetDeathReports& NetGetDeathReports() { return OnlineServicesStandInListenerDetail::g_deathReports; }
