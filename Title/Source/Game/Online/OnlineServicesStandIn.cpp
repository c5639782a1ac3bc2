/*
 * Answers the online layer's questions from replaceable state instead of a network. Pending-work
 * queries and bullet synchronisation calls go to the installed answers object, the multiplay and
 * reference lookups go through the published registry, and the online manager, parameter words,
 * flag and death reports live in process-wide variables here. The setters write the same storage
 * the getters read, so a value stays in force for later callers until it is set again.
 */
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"

#include "Title/Source/Game/Online/NetGameLinkStandIn.h"

#include <algorithm>
#include <cmath>

#include "Title/Source/Game/World/Hit/AttackHitManager.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Operator/ChrNetworkDataCtrl.h"
#include "Title/Source/Game/Character/Core/ChrType.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Network/Session/NetMultiplayCtrl.h"

namespace OnlineServicesStandIn {
// Returns the pointer slot by reference, so the setter and the queries below work on one shared
// pointer that starts as null.
OnlineServicesStandInAnswers*& Answers() {
    static OnlineServicesStandInAnswers* answers = nullptr;
    return answers;
}
}  // namespace OnlineServicesStandIn

// Only the pointer is kept. Install null before the answers object is destroyed, because each
// query and bullet hook calls through it.
void SetOnlineServicesStandInAnswers(OnlineServicesStandInAnswers* answers) {
    OnlineServicesStandIn::Answers() = answers;
}


bool NetBasicManagerGame::HasPendingWork() const {
    const OnlineServicesStandInAnswers* answers = OnlineServicesStandIn::Answers();
    return answers != nullptr && answers->HasPendingWork();
}
bool NetBasicManagerGame::HasPendingCondition() const {
    const OnlineServicesStandInAnswers* answers = OnlineServicesStandIn::Answers();
    return answers != nullptr && answers->HasPendingCondition();
}
// Unlike the two queries above, this can be true with no answers installed, because a join
// awaiting the world counts as well.
bool NetBasicManagerGame::HasPendingJoin() const {
    const OnlineServicesStandInAnswers* answers = OnlineServicesStandIn::Answers();
    return (answers != nullptr && answers->HasPendingJoin()) || IsJoinAwaitingWorld();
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
    // Row 3 of the world matrix holds the translation, so this is the character's position. The w
    // component is left out: offsets of 3, 4 and 0 give a distance of 5.
    const Vector4& at = character->GetWorldMatrix().row[3];
    const zk_float32 dx = at.x - point.x;
    const zk_float32 dy = at.y - point.y;
    const zk_float32 dz = at.z - point.z;
    *distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    return true;
}

// Reads no member of this object; the answer comes from the session query.
bool NetMultiplayManager::IsGameActive() const { return NetIsMultiplayGameActive(); }

void NetMultiplayManager::RequestEndGame() { NetRequestEndMultiplayGame(); }

namespace OnlineServicesStandInCharacterDetail {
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

namespace NetDeaths {
void RecordNotice(const ChrDeathNotice&) {}
// Leaves the request unwritten, so callers must not read it after the false result.
bool PollNetworkDeath(CharacterCtrl*, DeathRequest*) {
    return false;
}
void NotifyPreviewCharacterDeath(CharacterCtrl*) {
    GameCallLog::Add("NetDeaths", "PreviewDeath");
}
}  // namespace NetDeaths

namespace OnlineServicesStandInParamDetail {
zk_int32 g_words[256] = {};
}  // namespace OnlineServicesStandInParamDetail

zk_int32 NetGetOnlineParamWord(zk_int32 index) {
    // The index is signed, so both bounds are tested: -1 and 256 give 0, while 255 reads the last
    // word.
    return index >= 0 && index < 256 ? OnlineServicesStandInParamDetail::g_words[index] : 0;
}

void NetSetOnlineParamWord(zk_int32 index, zk_int32 value) {
    if (index >= 0 && index < 256) OnlineServicesStandInParamDetail::g_words[index] = value;
}

namespace OnlineServicesStandInParamDetail {
bool g_flag = false;
}  // namespace OnlineServicesStandInParamDetail

bool NetGetOnlineParamFlag() { return OnlineServicesStandInParamDetail::g_flag; }

void NetSetOnlineParamFlag(bool on) { OnlineServicesStandInParamDetail::g_flag = on; }

namespace OnlineServicesStandInListenerDetail {
NetDeathReports g_deathReports;
}  // namespace OnlineServicesStandInListenerDetail

// Returns the live record, so callers both set the words and append reports through this
// reference, and entries stay until someone clears them.
NetDeathReports& NetGetDeathReports() { return OnlineServicesStandInListenerDetail::g_deathReports; }
