#include "Title/Source/Game/Online/OnlineServicesStandIn.h"

#include "Title/Source/Game/Online/NetGameLinkStandIn.h"

#include <algorithm>
#include <cmath>

#include "Title/Source/Game/World/Hit/AttackHitManager.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Operator/ChrNetworkDataCtrl.h"
#include "Title/Source/Game/Character/Core/ChrType.h"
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


namespace OnlineServicesStandInCharacterDetail {

NetSessionStandInAnswers*& SessionAnswers() {
    static NetSessionStandInAnswers* answers = nullptr;
    return answers;
}

}  // namespace OnlineServicesStandInCharacterDetail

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

NetParamBlock* NetGetCurrentParam() {
    const NetRegistryStandIn* registry = NetGetRegistryStandIn();
    return registry != nullptr ? registry->currentParam : nullptr;
}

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

void SetNetSessionStandInAnswers(NetSessionStandInAnswers* answers) {
    OnlineServicesStandInCharacterDetail::SessionAnswers() = answers;
}

GameEntity* NetGetSessionMemberCharacter(zk_int32 memberId) {
    const NetSessionStandInAnswers* answers = OnlineServicesStandInCharacterDetail::SessionAnswers();
    return memberId == kNetSessionHostMemberId && answers != nullptr ? answers->GetHostMember() : nullptr;
}

bool NetIsFlaggedSessionMember(const GameEntity* character) {
    if (!character) return false;
    const NetSessionStandInAnswers* answers = OnlineServicesStandInCharacterDetail::SessionAnswers();
    return answers != nullptr && answers->IsFlaggedMember(character);
}

namespace OnlineServicesStandInCharacterDetail {

NetSessionManager*& Installed() {
    static NetSessionManager* session = nullptr;
    return session;
}

zk_uint32& StartCount() {
    static zk_uint32 count = 0;
    return count;
}

}  // namespace OnlineServicesStandInCharacterDetail

NetPacketReceiver::~NetPacketReceiver() = default;

bool NetSessionManager::RegisterReceiver(zk_uint8 type, zk_int32 mode, NetPacketReceiver* receiver) {
    if (!receiver || receivers.count(type) != 0) return false;
    if (std::find(refusedTypes.begin(), refusedTypes.end(), type) != refusedTypes.end()) return false;
    receivers[type] = receiver;
    registeredModes[type] = mode;
    return true;
}

void NetSessionManager::UnregisterReceiver(zk_uint8 type) {
    receivers.erase(type);
    unregistered.push_back(type);
}

bool NetSessionManager::SendPacket(zk_uint8 type, const void* body, zk_size_t size) {
    SentPacket packet;
    packet.type = type;
    const zk_uint8* bytes = static_cast<const zk_uint8*>(body);
    if (bytes) packet.body.assign(bytes, bytes + size);
    sent.push_back(packet);
    if (peer)
        if (NetPacketReceiver* receiver = peer->FindReceiver(type))
            receiver->OnReceivePacket(type, packet.body.data(), packet.body.size(), localPeer);
    return sendResult;
}

bool NetSessionManager::SendPacketToHost(zk_uint8 type, const void* body, zk_size_t size) {
    SentPacket packet;
    packet.type = type;
    packet.toHost = true;
    const zk_uint8* bytes = static_cast<const zk_uint8*>(body);
    if (bytes) packet.body.assign(bytes, bytes + size);
    sent.push_back(packet);
    NetSessionManager* host = peer != nullptr && peer->IsHost(peer->localPeer) ? peer : nullptr;
    if (host == nullptr && IsHost(localPeer)) host = this;
    if (host)
        if (NetPacketReceiver* receiver = host->FindReceiver(type))
            receiver->OnReceivePacket(type, packet.body.data(), packet.body.size(), localPeer);
    return sendResult;
}

bool NetSessionManager::SendPacketToPeer(zk_uint8 type, const void* body, zk_size_t size, NetPeerId recipient) {
    SentPacket packet;
    packet.type = type;
    packet.toPeer = recipient;
    const zk_uint8* bytes = static_cast<const zk_uint8*>(body);
    if (bytes) packet.body.assign(bytes, bytes + size);
    sent.push_back(packet);
    if (peer != nullptr && peer->localPeer == recipient)
        if (NetPacketReceiver* receiver = peer->FindReceiver(type))
            receiver->OnReceivePacket(type, packet.body.data(), packet.body.size(), localPeer);
    return sendResult;
}

NetPacketReceiver* NetSessionManager::FindReceiver(zk_uint8 type) const {
    const auto found = receivers.find(type);
    return found != receivers.end() ? found->second : nullptr;
}

bool NetSessionManager::IsMember(NetPeerId peer) const {
    if (peer == hostPeer || (this->peer != nullptr && peer == this->peer->localPeer)) return true;
    return std::find(members.begin(), members.end(), peer) != members.end();
}

bool NetSessionManager::IsDrivenByPeer(const GameEntity* entity, NetPeerId peer) const {
    for (const auto& entry : driven)
        if (entry.first == peer && entry.second == entity) return entity != nullptr;
    return false;
}

CharacterCtrl* NetSessionManager::FindPlayerOfPeer(NetPeerId peer) const {
    for (const auto& entry : driven) {
        if (entry.first != peer) continue;
        CharacterCtrl* character = CharacterCtrl::CastFrom(const_cast<GameEntity*>(entry.second));
        if (character != nullptr && ChrType::IsPlayerClass(character->GetChrType())) return character;
    }
    return nullptr;
}

void NetPlayerTable::ApplyPlayerBlock(const zk_uint8* block, zk_size_t size) {
    if (block == nullptr && size != 0) return;
    appliedBlocks.emplace_back(block, block + size);
}

// The session goes into the registry's slot 0; without a published registry a record of this
// stand-in's own is published to hold it (and taken away again with the session).
void NetSetSessionManager(NetSessionManager* session) {
    using namespace OnlineServicesStandInCharacterDetail;
    static NetRegistryStandIn own;
    if (session != nullptr && session != Installed()) ++StartCount();
    Installed() = session;
    NetManagerRegistry* registry = GetNetManagerRegistry();
    if (registry == nullptr && session != nullptr) {
        SetNetManagerRegistry(&own);
        registry = &own;
    }
    if (registry != nullptr) registry->sessionManager = session;
    if (session == nullptr && registry == &own) SetNetManagerRegistry(nullptr);
}

zk_uint32 NetGetSessionStartCount() {
    return OnlineServicesStandInCharacterDetail::StartCount();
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
void OnlineDeathCall(CharacterCtrl*) {}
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

const std::vector<NetSessionPlayer>* NetGetSessionPlayers() {
    const NetSessionManager* session = NetGetSessionManager();
    return session != nullptr ? session->playerList : nullptr;
}

bool NetIsSessionActive() {
    const NetSessionManager* session = NetGetSessionManager();
    return session != nullptr && session->inSession;
}

bool NetIsMemberConnected() {
    const NetSessionManager* session = NetGetSessionManager();
    return session != nullptr && !session->members.empty();
}

NetDeathReports& NetGetDeathReports() { return OnlineServicesStandInListenerDetail::g_deathReports; }
