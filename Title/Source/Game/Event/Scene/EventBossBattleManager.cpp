/*
 * Drives a boss battle through its states: BeginBattle fills the groups from the battle's row and
 * starts the fight, during which Update refreshes the phantom count, the health sums and the
 * gauges. DeclareVictory then leads through a delay and the hand-out to EndBattle. These steps
 * share the row pointer, the battle id and the groups, which Reset wipes, so whatever reads them
 * has to run before it. Whoever is not a guest counts the phantoms and reports the victory; a
 * guest takes the count from OnPhantomCount. World services are looked up at the point of use and
 * skipped when absent.
 */
#include "Title/Source/Game/Event/Scene/EventBossBattleManager.h"

#include <cstring>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/ChrBossBattleStandIns.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/SpEffect/ChrGameRules.h"
#include "Title/Source/Game/Character/Status/ChrTargetRecord.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorChrRecord.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorCtrl.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorDeadCounter.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorManager.h"
#include "Title/Source/Game/Event/Scene/EventCameraManager.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Event/Result/EventPacketCtrls.h"
#include "Title/Source/Game/Event/Result/EventResultManager.h"
#include "Title/Source/Game/Event/EventServices.h"
#include "Title/Source/Game/Event/Talk/EventWindowManager.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Game/Online/NetGameLinkStandIn.h"
#include "Title/Source/Game/World/Bullet/BulletCreateInfo.h"
#include "Title/Source/Game/World/Bullet/BulletManager.h"
#include "Framework/Source/Resource/ParamTable.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Network/Session/NetSummonManager.h"

namespace EventBossBattleManagerDetail {

// A starting capacity, not a limit: a seventeenth id makes the vector grow.
constexpr zk_size_t kReservedGeneratorIds = 16;

// Like the three accessors below, yields null when there is no game world, so callers test only
// the returned pointer.
EnemyGeneratorManager* Generators() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetEnemyGeneratorManager() : nullptr;
}

EventManager* Events() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetEventManager() : nullptr;
}

FeManager* FrontEnd() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetFeManager() : nullptr;
}

CharacterCtrl* LocalPlayer() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetLocalPlayerCharacter() : nullptr;
}

// The character manager's boss-battle mark and phantom count (nothing without the manager).
void MarkCharacters(bool on, zk_int32 count) {
    GameWorld* game = GetGameWorld();
    CharacterManager* characters = game != nullptr ? game->GetCharacterManager() : nullptr;
    if (characters == nullptr) return;
    characters->SetBossBattleMark(on);
    characters->SetBossBattlePhantomCount(count);
}

// Unlike MarkCharacters(false, 0), leaves the phantom count in the character manager as it is; in
// EndBattle the count goes to 0 a little later, through Reset.
void ClearCharactersMark() {
    GameWorld* game = GetGameWorld();
    if (CharacterManager* characters = game != nullptr ? game->GetCharacterManager() : nullptr)
        characters->SetBossBattleMark(false);
}

// The cast keeps the bit pattern, so stored bytes FF FF FF FF read as -1. No range check happens
// here: FindRow has already made sure that the row holds 68 bytes, which covers the last field at
// 64 to 67.
zk_int32 ReadInt(const void* row, zk_size_t offset) {
    return static_cast<zk_int32>(ZKUT::LoadLittleEndian32(static_cast<const zk_uint8*>(row) + offset));
}

zk_float32 ReadFloat(const void* row, zk_size_t offset) {
    const zk_uint32 bits = ZKUT::LoadLittleEndian32(static_cast<const zk_uint8*>(row) + offset);
    zk_float32 value = 0.0f;
    // Copying the bits gives the float without reading an integer object through a float pointer,
    // which the language's aliasing rules forbid.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

zk_uint8 ReadByte(const void* row, zk_size_t offset) { return static_cast<const zk_uint8*>(row)[offset]; }

// The battle's row, only when it owns every byte the manager reads: a short row must not borrow
// the bytes of what follows it in the table.
const void* FindRow(zk_int32 battleId) {
    const EventManager* events = Events();
    if (events == nullptr) return nullptr;
    const void* row = events->FindBossBattleRow(battleId);
    return row != nullptr && events->GetBossBattleTable().GetRowBytes(row) >= EventBossBattleManager::kRowSize ? row
                                                                                                              : nullptr;
}

// The local player's status value for the battle, with the mark that hands it on.
void SetPlayerStatus(zk_int32 value) {
    CharacterCtrl* player = LocalPlayer();
    ChrTargetRecord* target = player != nullptr ? player->GetTargetRecord() : nullptr;
    if (target == nullptr) return;
    target->stanceValue = value;
    // The value alone is not enough: this bit marks it as a pending request. It is or-ed in so
    // that other requests already set in the record survive.
    target->requestFlags |= ChrTargetRecord::kRequestStanceValue;
}

void ReleaseCameraParam() {
    EventManager* events = Events();
    if (EventCameraManager* camera = events != nullptr ? events->GetCameraManager() : nullptr)
        camera->ReleaseCameraParam();
}

// The number of session members the online part reports: 0 offline or without a session.
zk_int32 CountSessionMembers() {
    GameWorld* game = GetGameWorld();
    NetBasicManager* net = game != nullptr && NetIsOnlineSetUp() ? game->GetNetBasicManager() : nullptr;
    return net != nullptr && NetAnyRemoteConnected() ? net->GetRemotePlayerCount() : 0;
}

EventPacketBossBattleCtrl* Packets() {
    EventManager* events = Events();
    return events != nullptr ? events->GetPacketBossBattleCtrl() : nullptr;
}

// Takes the battle as arguments instead of reading the manager's members, because OnVictoryReport
// calls it for a battle that need not be running here. A null row, as FindRow gives for an unknown
// battle, makes it do nothing.
void RunVictoryStep(zk_int32 mapIndex, zk_int32 battleId, const void* row) {
    GameWorld* game = GetGameWorld();
    MapManager* maps = game != nullptr ? game->GetMapManager() : nullptr;
    if (maps != nullptr && row != nullptr)
        maps->RunBossVictoryStep(mapIndex, battleId, ReadFloat(row, EventBossBattleManager::kRowAreaValue));
}

// The bullet of a victory: identity orientation at the position. Every member hands out its own
// victory, so the bullet is not announced to the others.
void LaunchBullet(GameEntity* owner, zk_int32 bulletId, const Vector4& position, zk_int32 launchKind) {
    GameWorld* game = GetGameWorld();
    BulletManager* bullets = game != nullptr ? game->GetBulletManager() : nullptr;
    // Bullet id 0 in a row means that the victory fires no bullet.
    if (bullets == nullptr || bulletId == 0) return;
    BulletCreateInfo info;
    info.Init(bulletId, 0, nullptr);
    // Row 3 holds the translation; w is set to 1 whatever the caller's vector carries there.
    info.startTransform.row[3] = {position.x, position.y, position.z, 1.0f};
    info.owner = owner;
    info.systemGroup = launchKind;
    bullets->CreateBullet(info, 0);
}

}  // namespace EventBossBattleManagerDetail

EventBossBattleManager::EventBossBattleManager() { m_generatorIds.reserve(EventBossBattleManagerDetail::kReservedGeneratorIds); }

void EventBossBattleManager::Start() {
    // A guest's count comes from OnPhantomCount and is not recounted by RefreshPhantomCount, so
    // clearing it here would lose a value received before the start.
    if (!IsEventGuest()) m_phantomCount = 0;
    SetState(kIdle);
    m_generatorIds.reserve(EventBossBattleManagerDetail::kReservedGeneratorIds);
    SetActive(true);
}

void EventBossBattleManager::Stop() {
    SetActive(false);
    // Ids still waiting are dropped here without being counted, unlike in EndBattle, which passes
    // them to the dead counter first.
    m_generatorIds.clear();
    SetState(kIdle);
    CloseAllGauges();
    m_markedMapIndex = -1;
    Reset();
}

// Leaves the state, the phantom count and the generator ids alone as well as the open-gauge flags
// and the marked map. BeginBattle relies on this when it fails: the phantom count stays valid for
// the next attempt. EndBattle and Stop set the state themselves.
void EventBossBattleManager::Reset() {
    m_mapIndex = -1;
    m_battleId = 0;
    m_row = nullptr;
    m_lastKilled = GameEntityHandle();
    m_victoryReporter = 0;
    for (Group& group : m_groups) group = Group();
    EventBossBattleManagerDetail::MarkCharacters(false, 0);
}

// ---- Beginning and ending

void EventBossBattleManager::CollectGroupCharacters(zk_int32 mapIndex, zk_uint8 groupId,
                                                    std::vector<CharacterCtrlBase*>& out) const {
    GameWorld* game = GetGameWorld();
    const EnemyGeneratorManager* generators = game != nullptr ? game->GetEnemyGeneratorManager() : nullptr;
    if (generators == nullptr || game->GetCharacterManager() == nullptr) return;
    std::vector<EnemyGeneratorCtrl*> found;
    generators->CollectGroup(&found, mapIndex, groupId);
    for (const EnemyGeneratorCtrl* generator : found) {
        // A generator that holds no character at this moment adds nothing. Groups are filled only
        // in BeginBattle, so a character appearing later does not join the running battle.
        const EnemyGeneratorChrRecord* record = generator != nullptr ? generator->GetRecord() : nullptr;
        if (CharacterCtrlBase* character = record != nullptr ? record->GetCharacter() : nullptr)
            out.push_back(character);
    }
}

bool EventBossBattleManager::BeginBattle(zk_int32 mapIndex, zk_int32 battleId) {
    using namespace EventBossBattleManagerDetail;
    // A call during a battle takes the same path as a missing row and resets the running battle.
    // The state remains fighting then, so AbortBattle or a declared victory can still release the
    // gauges and the marked map.
    const void* row = m_battleId == 0 ? FindRow(battleId) : nullptr;
    if (row == nullptr) {
        Reset();
        return false;
    }
    bool anyMembers = false;
    for (zk_int32 g = 0; g < kGroupCount; ++g) {
        Group& group = m_groups[g];
        // Besides dropping old members, this sets their recorded phantom counts to 0, the base
        // from which Rescale below scales newly gathered characters.
        group = Group();
        // The three group ids are the single bytes 40 to 42, one per group; byte 43 already
        // belongs to the reward. An id of 0 means an unused group, which keeps gauge kind none.
        const zk_uint8 groupId = ReadByte(row, kRowGroupIds + g);
        if (groupId == 0) continue;
        std::vector<CharacterCtrlBase*> characters;
        CollectGroupCharacters(mapIndex, groupId, characters);
        // The battle parameters keep a group within 20 characters; any beyond are left out.
        for (CharacterCtrlBase* character : characters) {
            if (group.memberCount >= kGroupCapacity) break;
            group.members[group.memberCount].Assign(character);
            group.totalMaxHealth += character->GetVitalLimit();
            group.totalHealth += character->GetVitalValue();
            if (character->IsVitalAboveZero()) ++group.livingCount;
            ++group.memberCount;
        }
        group.groupId = groupId;
        group.gaugeKind = ReadByte(row, kRowGaugeKinds + g);
        anyMembers = anyMembers || group.memberCount > 0;
    }
    // The gauges open with the maxima of the present phantom count.
    Rescale(m_phantomCount);
    // Tested over all groups together: one group with a character is enough, and an empty group
    // beside it does not stop the battle.
    if (!anyMembers) {
        Reset();
        return false;
    }
    // The id is set only after Rescale: with it still 0, Rescale adjusts health but opens no
    // gauge, and the loop below opens each one once. The row must be set before that loop, because
    // OpenGauge reads the name ids from it.
    m_mapIndex = mapIndex;
    m_battleId = battleId;
    m_row = row;
    for (zk_int32 g = 0; g < kGroupCount; ++g) OpenGauge(g);
    EventManager* events = Events();
    if (EventCameraManager* camera = events != nullptr ? events->GetCameraManager() : nullptr)
        camera->SetCameraParam(ReadInt(row, kRowCameraParamId), kCameraBlendSeconds, kCameraBlendSeconds);
    SetPlayerStatus(ReadInt(row, kRowPlayerStatus));
    if (EnemyGeneratorManager* generators = EventBossBattleManagerDetail::Generators())
        generators->MarkInBattle(mapIndex);
    // Remembered apart from m_mapIndex, which Reset sets to -1, so that EndBattle can still count
    // deaths and unmark the generators for this map.
    m_markedMapIndex = mapIndex;
    SetState(kFighting);
    return true;
}

void EventBossBattleManager::AbortBattle() {
    // Once a victory is declared the state is no longer fighting, so a late abort is ignored and
    // the hand-out goes on.
    if (m_state != kFighting) return;
    CloseAllGauges();
    EndBattle(false);
}

void EventBossBattleManager::CountGenerators() {
    GameWorld* game = GetGameWorld();
    EnemyGeneratorManager* generators = game != nullptr ? game->GetEnemyGeneratorManager() : nullptr;
    EnemyGeneratorDeadCounter* counter = generators != nullptr ? generators->GetDeadCounter() : nullptr;
    // Ids are not made unique on entry, so one added twice is incremented twice. The list is
    // emptied even without a counter, which keeps old ids out of the next battle.
    if (counter != nullptr)
        for (zk_uint16 id : m_generatorIds) counter->Increment(m_markedMapIndex, id);
    m_generatorIds.clear();
}

// The order matters: the generator counts need m_markedMapIndex, and the report and the victory
// step need the id, map and row, so all of them come before the lines that clear those members.
// Gauges are not closed here; callers do that beforehand.
void EventBossBattleManager::EndBattle(bool victory) {
    using namespace EventBossBattleManagerDetail;
    ReleaseCameraParam();
    SetPlayerStatus(-1);
    CountGenerators();
    // The id is 0 when a second start has reset the battle, and then there is nothing to report. A
    // guest sends nothing and does not run the step here; OnVictoryReport runs it when a report
    // arrives.
    if (victory && m_battleId != 0 && !IsEventGuest()) {
        if (EventPacketBossBattleCtrl* packets = Packets()) packets->SendVictoryReport(m_battleId, m_mapIndex);
        RunVictoryStep(m_mapIndex, m_battleId, m_row);
    }
    EventBossBattleManagerDetail::ClearCharactersMark();
    if (victory) {
        GameWorld* game = GetGameWorld();
        // Used only as a test that the online part is present; the summon manager itself comes
        // from a free function.
        NetBasicManager* net = game != nullptr && NetIsOnlineSetUp() ? game->GetNetBasicManager() : nullptr;
        // The summoned players' work in this world is done.
        if (NetSummonManager* summons = net != nullptr ? NetGetSummonManager() : nullptr) summons->NotifyMultiplayEnd();
    }
    if (EnemyGeneratorManager* generators = EventBossBattleManagerDetail::Generators())
        generators->UnmarkInBattle(m_markedMapIndex);
    m_markedMapIndex = -1;
    Reset();
    // Since RefreshPhantomCount reacts only to a rise, a count kept from this battle would hide a
    // smaller session in the next one.
    m_phantomCount = 0;
    SetState(kIdle);
}

// ---- Gauges

void EventBossBattleManager::OpenGauge(zk_int32 g) {
    using namespace EventBossBattleManagerDetail;
    FeManager* frontEnd = FrontEnd();
    const Group& group = m_groups[g];
    if (frontEnd == nullptr || m_row == nullptr) return;
    // Name ids are four bytes apart: group 2 reads at 44 + 4 * 2 = 52, and the last one ends right
    // before the delay at 56.
    const zk_int32 nameId = ReadInt(m_row, kRowGaugeNameIds + 4 * static_cast<zk_size_t>(g));
    if (group.gaugeKind == kGaugeHealth)
        frontEnd->ShowBossGauge(g, nameId, group.totalMaxHealth, kGaugeHealth);
    else if (group.gaugeKind == kGaugeCount)
        frontEnd->ShowBossGauge(g, nameId, group.memberCount, kGaugeCount);
    else
        return;
    m_gaugeOpen[g] = true;
}

void EventBossBattleManager::CloseGauge(zk_int32 g) {
    FeManager* frontEnd = EventBossBattleManagerDetail::FrontEnd();
    // Without a front end the flag stays set, so a later call can still close the gauge.
    if (frontEnd == nullptr || !m_gaugeOpen[g]) return;
    frontEnd->CloseBossGauge(g);
    m_gaugeOpen[g] = false;
}

void EventBossBattleManager::CloseAllGauges() {
    for (zk_int32 g = 0; g < kGroupCount; ++g) CloseGauge(g);
}

void EventBossBattleManager::SetGroupGauge(zk_int32 group, zk_int32 kind) {
    if (group < 0 || group >= kGroupCount || m_battleId == 0 || EventBossBattleManagerDetail::FrontEnd() == nullptr)
        return;
    const zk_uint8 next = static_cast<zk_uint8>(kind);
    // Asking for the kind already in place does nothing, which spares the gauge a close and
    // reopen. Changing to a kind other than health or count closes the gauge and leaves it closed,
    // as OpenGauge returns early.
    if (m_groups[group].gaugeKind == next) return;
    CloseGauge(group);
    m_groups[group].gaugeKind = next;
    OpenGauge(group);
}

// ---- Phantoms

void EventBossBattleManager::RecomputeTotals(Group& group) const {
    group.totalMaxHealth = 0;
    for (zk_int32 i = 0; i < group.memberCount; ++i)
        if (const CharacterCtrlBase* character = group.members[i].GetCharacter())
            group.totalMaxHealth += character->GetVitalLimit();
    RecomputeCurrent(group);
}

void EventBossBattleManager::RecomputeCurrent(Group& group) const {
    group.totalHealth = 0;
    group.livingCount = 0;
    for (zk_int32 i = 0; i < group.memberCount; ++i) {
        const CharacterCtrlBase* character = group.members[i].GetCharacter();
        if (character == nullptr) continue;
        const zk_int32 health = character->GetVitalValue();
        // Clamping each member keeps one with negative health from eating into the others: 300 and
        // -50 give 300, not 250.
        group.totalHealth += health > 0 ? health : 0;
        if (character->IsVitalAboveZero()) ++group.livingCount;
    }
}

// Callers keep the count within 0 to 255, because it is stored in a byte per member.
void EventBossBattleManager::Rescale(zk_int32 count) {
    for (zk_int32 g = 0; g < kGroupCount; ++g) {
        Group& group = m_groups[g];
        bool scaled = false;
        for (zk_int32 i = 0; i < group.memberCount; ++i) {
            CharacterCtrlBase* character = group.members[i].GetCharacter();
            // The count is recorded per member so that health is never scaled twice for the same
            // number. A new member stands at 0: Rescale(2) scales it from 0 to 2 and notes 2, and
            // a second Rescale(2) skips it.
            if (character == nullptr || group.memberPhantomCounts[i] == count) continue;
            ScaleHealthToPhantomCount(character, group.memberPhantomCounts[i], count);
            group.memberPhantomCounts[i] = static_cast<zk_uint8>(count);
            scaled = true;
        }
        if (!scaled) continue;
        RecomputeTotals(group);
        if (m_battleId != 0) {
            // The maximum is handed over only when a gauge is shown, while the frame update sends
            // just the current value, so a new maximum needs the gauge reopened.
            CloseGauge(g);
            OpenGauge(g);
        }
    }
}

void EventBossBattleManager::RefreshPhantomCount() {
    if (!IsEventGuest()) {
        zk_int32 count = EventBossBattleManagerDetail::CountSessionMembers();
        if (count > 255) count = 255;
        // The count only rises during a battle: with 2 stored, a member leaving gives 1, which
        // changes nothing, and health stays scaled for 2. Peers are sent a packet only on a rise,
        // not every frame.
        if (count > m_phantomCount) {
            if (m_state == kFighting) Rescale(count);
            m_phantomCount = static_cast<zk_uint8>(count);
            if (EventPacketBossBattleCtrl* packets = EventBossBattleManagerDetail::Packets())
                packets->SendPhantomCount(m_phantomCount);
        }
    }
    EventBossBattleManagerDetail::MarkCharacters(true, m_phantomCount);
}

void EventBossBattleManager::OnPhantomCount(zk_int32 count) {
    if (count < 0) count = 0;
    if (count > 255) count = 255;
    // A smaller count is stored without touching health. Outside a fight the number is just kept,
    // and BeginBattle scales the gathered characters with it.
    if (count > m_phantomCount && m_state == kFighting) Rescale(count);
    m_phantomCount = static_cast<zk_uint8>(count);
}

// ---- Notifications

void EventBossBattleManager::OnCharacterKilled(CharacterCtrlBase* victim, CharacterCtrlBase* killer) {
    (void)killer;
    // Each kill reported during a battle replaces the one before, so the handle names the latest
    // victim. GiveReward uses it to place the bullet.
    if (m_battleId != 0) m_lastKilled = GameEntityHandle::FromCharacter(victim);
}

void EventBossBattleManager::OnVictoryReport(zk_int32 battleId, zk_int32 mapIndex) {
    EventBossBattleManagerDetail::RunVictoryStep(mapIndex, battleId, EventBossBattleManagerDetail::FindRow(battleId));
}

zk_uint8 EventBossBattleManager::GetResultByte() const {
    return m_row != nullptr ? EventBossBattleManagerDetail::ReadByte(m_row, kRowResultByte) : 0;
}

zk_uint8 EventBossBattleManager::GetBossLiveByte(zk_int32 slot) const {
    const Group* group = GetGroup(slot);
    return group != nullptr ? group->livingCount : 0;
}

// The sum is that of the last recount. Recounting stops when the fight does, so after a declared
// victory this keeps its last fighting value until Reset.
zk_int32 EventBossBattleManager::GetBossHp(zk_int32 slot) const {
    const Group* group = GetGroup(slot);
    return group != nullptr ? group->totalHealth : 0;
}

zk_int32 EventBossBattleManager::GetBossMaxHp(zk_int32 slot) const {
    const Group* group = GetGroup(slot);
    return group != nullptr ? group->totalMaxHealth : 0;
}

// ---- The frame

void EventBossBattleManager::UpdateGroups() {
    FeManager* frontEnd = EventBossBattleManagerDetail::FrontEnd();
    for (zk_int32 g = 0; g < kGroupCount; ++g) {
        Group& group = m_groups[g];
        // The maximum stays as gathered or rescaled: a member that goes still counts in it, so
        // the share of health left reads against the whole group.
        RecomputeCurrent(group);
        if (frontEnd == nullptr) continue;
        if (group.gaugeKind == kGaugeHealth) frontEnd->SetBossGaugeValue(g, group.totalHealth);
        if (group.gaugeKind == kGaugeCount) frontEnd->SetBossGaugeValue(g, group.livingCount);
    }
}

void EventBossBattleManager::Update(zk_float32 frameTime) {
    using namespace EventBossBattleManagerDetail;
    if (!IsActive() || FrontEnd() == nullptr) return;
    // Time runs before the readiness test below, so the victory delay keeps counting while the
    // local player is not ready. Without a front end the clock stands still.
    m_stateTime += frameTime;
    // A fight goes on without a ready local player; the victory steps wait for one, since they
    // reward that player.
    if (m_state != kFighting) {
        const CharacterCtrl* player = LocalPlayer();
        if (player == nullptr || !player->IsReadyForEvents()) return;
    }
    switch (m_state) {
        case kFighting:
            RefreshPhantomCount();
            UpdateGroups();
            break;
        case kWon:
            // A victory declared while no battle runs has nothing to hand out; one whose battle a
            // second start reset still ends it.
            if (m_row == nullptr) {
                if (m_markedMapIndex == -1) {
                    SetState(kIdle);
                } else {
                    CloseAllGauges();
                    EndBattle(false);
                }
                break;
            }
            // SetState zeroed the clock at the declaration. With a delay of 2.0 and frames of 0.5,
            // the first three updates stop here at 0.5, 1.0 and 1.5, and the fourth passes.
            if (m_stateTime < ReadFloat(m_row, kRowVictoryDelay)) break;
            CloseAllGauges();
            if (EventManager* events = Events()) {
                if (EventResultManager* results = events->GetResultManager()) {
                    EventResultBase::RESULT_INFO result;
                    result.type = kVictoryResultType;
                    results->AddResult(result);
                }
            }
            // The hand-out begins with the next Update at the earliest, and HandOutVictory then
            // waits until the queued result is gone.
            SetState(kHandingOut);
            break;
        case kHandingOut:
            HandOutVictory();
            break;
        default:
            break;
    }
}

void EventBossBattleManager::HandOutVictory() {
    EventManager* events = EventBossBattleManagerDetail::Events();
    const EventResultManager* results = events != nullptr ? events->GetResultManager() : nullptr;
    // Holds the battle in this state, asking again each Update, until the result has left the
    // queue. Without a result manager there is nothing to wait for.
    if (results != nullptr && results->IsResultQueued(kVictoryResultType)) return;
    const CharacterCtrl* player = EventBossBattleManagerDetail::LocalPlayer();
    // A missing player counts as mode 0. The mode class blocks everything in GiveReward, including
    // the flags and the value, but EndBattle still follows. It has to come last, as it clears the
    // row and the last victim.
    if (m_row != nullptr && CharacterManager::GetModeClass(player != nullptr ? player->GetMode() : 0) != kNoRewardModeClass)
        GiveReward();
    EndBattle(true);
}

// The bullet only follows a reward that was given; the window, the flags and the value only a
// host's (or a lone player's) victory.
void EventBossBattleManager::GiveReward() {
    using namespace EventBossBattleManagerDetail;
    CharacterCtrl* player = LocalPlayer();
    if (GiveBossReward(player, m_row)) {
        const zk_int32 bulletId = ReadInt(m_row, kRowBulletId);
        const GameEntityHandle victim = m_lastKilled;
        CharacterCtrlBase* killed = victim.GetCharacter();
        Vector4 position{0.0f, 0.0f, 0.0f, 1.0f};
        // The position is chosen in three steps: the victim's active character, which also owns
        // the bullet; else the character the handle still yields; else the local player. In the
        // last two cases the player is the owner.
        if (CharacterCtrlBase* active = victim.GetActiveCharacter()) {
            active->GetPosition(&position);
            const CharacterCtrl* character = CharacterCtrl::CastFrom(active);
            LaunchBullet(active, bulletId, position,
                         character != nullptr ? static_cast<zk_int32>(character->GetCollisionSystemGroup())
                                              : kPositionLaunchKind);
        } else if (killed != nullptr) {
            killed->GetPosition(&position);
            LaunchBullet(player, bulletId, position, kPositionLaunchKind);
        } else if (player != nullptr) {
            player->GetPosition(&position);
            LaunchBullet(player, bulletId, position, kPositionLaunchKind);
        }
    }
    if (IsEventGuest()) return;
    EventManager* events = Events();
    if (EventWindowManager* windows = events != nullptr ? events->GetWindowManager() : nullptr)
        windows->RequestBossDefeatWindow();
    SetEventFlag(static_cast<zk_uint32>(ReadInt(m_row, kRowFlagA)), true);
    SetEventFlag(static_cast<zk_uint32>(ReadInt(m_row, kRowFlagB)), true);
    const zk_int32 valueIndex = ReadInt(m_row, kRowValueIndex);
    // An index of 0 or below means the row names no value to raise.
    if (valueIndex > 0) {
        const zk_int32 bonfireId = ReadInt(m_row, kRowBonfireId);
        // With a bonfire id the value becomes that bonfire's rest level plus one, whatever it held
        // before: level 3 stores 4. Without one, or without the event manager, the value itself
        // goes up by one.
        const zk_int32 base = bonfireId != 0 && events != nullptr ? events->GetBonfireRestLevel(bonfireId)
                                                                  : GetEventValue(valueIndex);
        SetEventValue(valueIndex, base + 1);
    }
}
