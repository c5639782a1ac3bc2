/*
 * Drives the registered AIs once per frame and owns what they share: script references, two
 * parameter tables, noises, groups and target coordination. Update purges scripts, ages the
 * noises, steps the coordination, lets the AIs think and then ages the group targets, in that
 * order. AIs and group members are linked through their own fields, so they must be unlinked
 * before they are destroyed. Groups move between a fixed pool and an active list, and an inUse
 * flag marks which pool records are taken.
 */
#include "Title/Source/Game/Ai/AiManager.h"

#include <cstring>
#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Framework/Source/Resource/AppResourceManager.h"
#include "Framework/Source/Resource/OrvaneResourceObject.h"
#include "Framework/Source/Resource/ParamFileResourceObject.h"
#include "Title/Source/Game/Ai/AiCoordination.h"
#include "Title/Source/Game/Ai/AiGroup.h"
#include "Title/Source/Game/Character/Ai/ChrAi.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/World/Bullet/BulletObject.h"
#include "Title/Source/Game/World/Data/GameDataPath.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/GameFrameRecord.h"
#include "Title/Source/Game/World/Hit/AttackHitManager.h"

// A cache entry is found by its position here, so the order matters as much as the ids. From
// position 17 on there are five runs of seven ids, at 17 + 7 * group + index: group 2, index 3 is
// row 2203 at position 34.
const zk_int32 AiManager::kSharedCacheIds[AiManager::kSharedCacheCount] = {
    1000, 1001, 1400, 1401, 1402, 1500, 1501, 1502, 1503, 1504, 1505, 1506, 1507,
    1600, 1700, 1701, 1702, 2000, 2001, 2002, 2003, 2004, 2005, 2006, 2100, 2101,
    2102, 2103, 2104, 2105, 2106, 2200, 2201, 2202, 2203, 2204, 2205, 2206, 2300,
    2301, 2302, 2303, 2304, 2305, 2306, 2400, 2401, 2402, 2403, 2404, 2405, 2406};

namespace AiManagerDetail {
// These two numbers pick both the file path and the entry of the tables array in LoadParams, so
// they must agree with that array's order.
constexpr zk_int32 kSharedParamIndex = 0;
constexpr zk_int32 kComParamIndex = 1;

// The first AI on the list whose character is the entity.
ChrAiBase* FindAiOf(ChrAiBase* list, const GameEntity* entity) {
    // Without this check a null entity would match an AI that has no character.
    if (entity == nullptr) return nullptr;
    for (ChrAiBase* ai = list; ai != nullptr; ai = ai->next)
        if (static_cast<const GameEntity*>(ai->GetCharacter()) == entity) return ai;
    return nullptr;
}

// The character behind a hit's source: the source itself, or a bullet's owner.
CharacterCtrl* AttackingCharacter(GameEntity* source) {
    if (CharacterCtrl* character = CharacterCtrl::CastFrom(source)) return character;
    if (const BulletObject* bullet = BulletObject::CastFrom(source))
        return CharacterCtrl::CastFrom(bullet->GetOwner().GetEntity());
    // Any other kind of source has no attacking character, so OnHit then tells only the victim's
    // AI.
    return nullptr;
}
// The damage row of the hit's damage id in the world's damage tables (checked to hold a whole
// row), or null.
const zk_uint8* DamageRowOf(zk_int32 damageId) {
    GameWorld* game = GetGameWorld();
    const AttackHitManager* hits = game != nullptr ? game->GetAttackHitManager() : nullptr;
    // The id is cast to unsigned below, where a negative one would turn into a huge row id.
    if (hits == nullptr || damageId < 0) return nullptr;
    return static_cast<const zk_uint8*>(hits->GetDamageParams().FindDamageParam(static_cast<zk_uint32>(damageId)));
}
}  // namespace AiManagerDetail

AiManager::AiManager(ZKKR::ZKAllocator* allocator, AppResourceManagerBase* resources, XorShiftRandom* random)
    : m_allocator(allocator),
      m_resources(resources),
      m_sharedParam("AiManager", "LogicOrvaneSharedParam", kSharedParamRowSize),
      m_comParam("AiManager", "LogicComParam", kLogicComParamRowSize),
      m_scripts(allocator) {
    // The allocator returns raw storage, so each group is constructed in place, and the destructor
    // has to destroy each one by hand before freeing the block.
    void* pool = m_allocator->AllocateAligned(sizeof(AiGroup) * kGroupCount, alignof(AiGroup));
    if (pool == nullptr) ZK_PANIC("out of memory.");
    m_groupPool = static_cast<AiGroup*>(pool);
    for (zk_int32 i = 0; i < kGroupCount; ++i) ::new (&m_groupPool[i]) AiGroup();
    void* block = m_allocator->AllocateAligned(sizeof(AiCoordination), alignof(AiCoordination));
    if (block == nullptr) ZK_PANIC("out of memory.");
    m_coordination = ::new (block) AiCoordination(random);
}

AiManager::~AiManager() {
    m_scripts.clear();
    m_sharedParam.Release();
    m_comParam.Release();
    // The coordination's destructor resets its records, which takes the remaining members out of
    // them while its storage still exists.
    m_coordination->~AiCoordination();
    m_allocator->Free(m_coordination);
    // Members that outlive the manager must not keep pointing into the freed pool.
    for (zk_int32 i = 0; i < kGroupCount; ++i) FreeGroup(m_groupPool[i]);
    for (zk_int32 i = 0; i < kGroupCount; ++i) m_groupPool[i].~AiGroup();
    m_allocator->Free(m_groupPool);
}

bool AiManager::Start() { return true; }

void AiManager::LoadParams() {
    // Without a resource manager both tables keep what they held.
    if (m_resources == nullptr) return;
    CheckedParamTable* tables[2] = {&m_sharedParam, &m_comParam};
    for (zk_int32 index : {AiManagerDetail::kSharedParamIndex, AiManagerDetail::kComParamIndex}) {
        ZKTX::ZKWString path;
        GameDataPath::LogicParam(index, path);
        tables[index]->Hold(
            m_resources->GetParamFileResourceObject(path.c_str(), GetHeapAllocator(kParamHeapId), 0));
    }
}

bool AiManager::CacheSharedValues() {
    zk_float32* cache = m_coordination->GetSharedCache();
    // This copies the values as they are now: rows absent at this moment are cached as 0, and a
    // table that changes later shows up only after another call.
    for (zk_int32 i = 0; i < kSharedCacheCount; ++i) cache[i] = GetSharedParamFloat(kSharedCacheIds[i]);
    return true;
}

ResourceLoadCount AiManager::GetTableCount() const {
    const ResourceLoadCount shared = CheckedParamTable::Count(&m_sharedParam, 1);
    const ResourceLoadCount com = CheckedParamTable::Count(&m_comParam, 1);
    ResourceLoadCount count;
    count.loaded = shared.loaded + com.loaded;
    count.asked = shared.asked + com.asked;
    return count;
}

void AiManager::ReleaseParams() {
    m_sharedParam.Release();
    m_comParam.Release();
}

void AiManager::FreeGroup(AiGroup& group) {
    for (AiGroupMember* member = group.members; member != nullptr;) {
        // The successor is read first because the member's link is cleared on the next line.
        AiGroupMember* following = member->next;
        member->next = nullptr;
        member->group = nullptr;
        member = following;
    }
    // Reset also clears the group's own list links, so a caller freeing groups must drop or
    // rebuild the active list itself, as ResetWorld does.
    group.Reset();
}

// Registered AIs, script references, parameter tables and the suspension count all survive this.
void AiManager::ResetWorld() {
    m_soundBoard.Clear();
    m_coordination->ResetAll();
    for (zk_int32 i = 0; i < kGroupCount; ++i) FreeGroup(m_groupPool[i]);
    m_groupList = nullptr;
}

void AiManager::Shutdown() {
    m_soundBoard.Clear();
    m_coordination->ResetAll();
}

void AiManager::Update(const GameFrameRecord& frame) {
    ++m_updateCount;
    // The purge runs even while suspended. Because entries are dropped only here, a script
    // released and referenced again between two updates keeps its entry and its resource. Erasing
    // returns the next iterator, so the loop advances itself only when an entry stays.
    for (auto it = m_scripts.begin(); it != m_scripts.end();) {
        if (it->second.count <= 0)
            it = m_scripts.erase(it);
        else
            ++it;
    }
    // While suspended, noises, coordination timers and group target times stand still as well as
    // the thinking.
    if (m_suspendCount > 0) return;
    const zk_float32 dt = frame.frameTime;
    m_soundBoard.Update(dt);
    // Stepped before the thinking loop, so this frame's roles are already given out when the AIs
    // think.
    m_coordination->Update(dt);
    for (ChrAiBase* ai = m_aiList; ai != nullptr;) {
        // An AI may leave the list while it thinks: take its successor first.
        ChrAiBase* following = ai->next;
        ai->Think(frame);
        ai = following;
    }
    for (AiGroup* group = m_groupList; group != nullptr; group = group->next) {
        if (group->target.GetTarget() == nullptr) continue;
        group->target.Refresh();
        group->targetTimeOut -= dt;
        // The test is strict, so a time of exactly 0 keeps the target for one more step. With
        // steps of 0.5 s, a 10 s target reaches 0 on step 20 and is dropped on step 21.
        if (group->targetTimeOut < 0.0f) group->target.Set(nullptr);
    }
}

bool AiManager::RegisterAi(ChrAiBase* ai) {
    if (ai == nullptr) return false;
    // Pushing a listed AI again would link it to itself and cut off the AIs behind it.
    for (const ChrAiBase* listed = m_aiList; listed != nullptr; listed = listed->next)
        if (listed == ai) return false;
    // An AI registered while Update is walking the list lands behind the walk and first thinks on
    // the next unsuspended update.
    ai->next = m_aiList;
    m_aiList = ai;
    return true;
}

bool AiManager::UnregisterAi(ChrAiBase* ai) {
    if (ai == nullptr) return false;
    // Holding the address of the link, not the node, removes the first AI without a special case
    // for m_aiList.
    for (ChrAiBase** link = &m_aiList; *link != nullptr; link = &(*link)->next) {
        if (*link != ai) continue;
        *link = ai->next;
        ai->next = nullptr;
        return true;
    }
    return false;
}

zk_int32 AiManager::GetAiCount() const {
    zk_int32 count = 0;
    for (const ChrAiBase* ai = m_aiList; ai != nullptr; ai = ai->next) ++count;
    return count;
}

void AiManager::OnBulletCreated(TargetBulletCtrl* bullet) {
    for (ChrAiBase* ai = m_aiList; ai != nullptr; ai = ai->next) ai->OnBulletCreated(bullet);
}

void AiManager::OnBulletRemoved(TargetBulletCtrl* bullet) {
    for (ChrAiBase* ai = m_aiList; ai != nullptr; ai = ai->next) ai->OnBulletRemoved(bullet);
}

void AiManager::OnHit(const AiDamageNotice& hit) {
    using namespace AiManagerDetail;
    CharacterCtrl* victim = CharacterCtrl::CastFrom(hit.target);
    // A hit on something other than a character, or one without a result, is heard by no AI, the
    // attacker's included.
    if (victim == nullptr || hit.result == nullptr) return;
    ChrAiHit heard;
    heard.source = hit.attacker;
    heard.victim = hit.target;
    // Without damage info the notice still goes out, with its damage fields left at their
    // defaults.
    if (hit.info != nullptr) {
        heard.damageId = hit.info->record.desc.damageParamId;
        heard.damageParamRow = DamageRowOf(heard.damageId);
        // The size is set only together with a row, so the two stay consistent.
        if (heard.damageParamRow != nullptr) heard.damageParamRowSize = DamageParamContainer::kDamageRowSize;
    }
    // The victim's AI hears the hit before the attacker's, and both get the same notice.
    if (ChrAiBase* ai = FindAiOf(m_aiList, victim)) ai->OnDamaged(heard);
    CharacterCtrl* attacker = AttackingCharacter(hit.attacker);
    if (attacker == nullptr) return;
    if (ChrAiBase* ai = FindAiOf(m_aiList, attacker)) ai->OnHitLanded(victim, heard);
}

void AiManager::SetSuspended(bool on) {
    if (on) {
        ++m_suspendCount;
        return;
    }
    // Calls nest: on, on, off leaves 1 and thinking stays stopped. The check keeps an unmatched
    // off from making the count negative, which IsSuspended would report as suspended because it
    // tests for any value but 0.
    if (m_suspendCount > 0) --m_suspendCount;
    for (ChrAiBase* ai = m_aiList; ai != nullptr; ai = ai->next) ai->Resume();
}

void AiManager::ResetAllAis() {
    for (ChrAiBase* ai = m_aiList; ai != nullptr; ai = ai->next) ai->Reset();
}

void AiManager::AddScriptRef(zk_int32 id) {
    auto found = m_scripts.find(id);
    // An entry whose count fell to 0 but has not been purged is revived here without a new
    // request.
    if (found != m_scripts.end()) {
        ++found->second.count;
        return;
    }
    // Indexing creates the entry. It is counted even if no resource manager is set, in which case
    // GetScript returns null for it.
    ScriptEntry& entry = m_scripts[id];
    entry.count = 1;
    if (m_resources == nullptr) return;
    ZKTX::ZKWString path;
    GameDataPath::AiScript(id, path);
    entry.resource.Assign(m_resources->GetOrvaneResourceObject(path.c_str(), nullptr, 0));
}

bool AiManager::ReleaseScriptRef(zk_int32 id) {
    auto found = m_scripts.find(id);
    if (found == m_scripts.end()) return false;
    // The entry is not erased here; Update does that, so the resource stays held until then.
    --found->second.count;
    return true;
}

bool AiManager::IsScriptReferenced(zk_int32 id) const {
    auto found = m_scripts.find(id);
    // An entry waiting for the purge counts as unreferenced, although GetScript can still return
    // its script.
    return found != m_scripts.end() && found->second.count > 0;
}

OrvaneResourceObject* AiManager::GetScript(zk_int32 id) const {
    auto found = m_scripts.find(id);
    ResourceObject* resource = found != m_scripts.end() ? found->second.resource.Get() : nullptr;
    if (resource == nullptr) return nullptr;
    // The reference is added for the caller, so the script outlives a purge of its registry entry.
    resource->AddReference();
    resource->RequestLoad();
    return static_cast<OrvaneResourceObject*>(resource);
}

const zk_uint8* AiManager::GetComParamRow(zk_int32 id) const {
    if (id < 0) return nullptr;
    return static_cast<const zk_uint8*>(m_comParam.FindRow(static_cast<zk_uint32>(id)));
}

AiSharedParamRow AiManager::GetSharedParamRow(zk_int32 id) const {
    AiSharedParamRow out;
    // A negative id returns the default result, a null row with status kMissing, just like an
    // absent row.
    if (id < 0) return out;
    out.row = m_sharedParam.FindRow(static_cast<zk_uint32>(id));
    out.status = out.row != nullptr ? AiSharedParamRow::kFound : AiSharedParamRow::kMissing;
    return out;
}

zk_float32 AiManager::GetSharedParamFloat(zk_int32 id) const {
    const AiSharedParamRow row = GetSharedParamRow(id);
    if (row.row == nullptr) return 0.0f;
    zk_float32 value = 0.0f;
    // The row is untyped bytes, so the float is copied out instead of read through a cast pointer.
    // The row size given to the table in the constructor covers exactly this one float.
    std::memcpy(&value, row.row, sizeof(value));
    return value;
}

zk_float32 AiManager::GetCachedSharedValue(zk_int32 index) const {
    return index >= 0 && index < kSharedCacheCount ? m_coordination->GetSharedCache()[index] : 0.0f;
}

AiGroup* AiManager::GetGroupRecord(zk_int32 index) const {
    return index >= 0 && index < kGroupCount ? &m_groupPool[index] : nullptr;
}

bool AiManager::JoinGroup(AiGroupMember* member) {
    // A member in a group leaves it first: appending it elsewhere would cut its old group's list.
    if (member == nullptr || member->group != nullptr) return false;
    // Open groups are searched first, so a pool record is taken only for an id that has no group
    // yet.
    for (AiGroup* group = m_groupList; group != nullptr; group = group->next) {
        if (group->id != member->groupId) continue;
        group->Append(member);
        return true;
    }
    for (zk_int32 i = 0; i < kGroupCount; ++i) {
        AiGroup& group = m_groupPool[i];
        if (group.inUse != 0) continue;
        // Reset clears both list links, so the new head has no previous group when it is pushed
        // below. It also clears inUse, which is why the flag is set afterwards.
        group.Reset();
        group.inUse = 1;
        group.id = member->groupId;
        group.Append(member);
        group.next = m_groupList;
        if (m_groupList != nullptr) m_groupList->previous = &group;
        m_groupList = &group;
        return true;
    }
    // Reached when no open group has the id and no pool record is free; the member is left
    // unchanged.
    return false;
}

bool AiManager::LeaveGroup(AiGroupMember* member) {
    if (member == nullptr) return false;
    bool removed = false;
    if (member->group != nullptr) {
        // The group it joined, even when its id has changed since.
        removed = member->group->Remove(member);
    } else {
        for (AiGroup* group = m_groupList; group != nullptr; group = group->next) {
            if (group->id != member->groupId) continue;
            removed = group->Remove(member);
            break;
        }
    }
    // Compact: empty groups go back to the pool.
    AiGroup* head = nullptr;
    AiGroup* last = nullptr;
    // Rebuilds the whole active list, keeping its order, even if nothing was removed. With A, an
    // empty B and C, B is reset and C is linked behind A, with A as its previous group.
    for (AiGroup* group = m_groupList; group != nullptr;) {
        // Taken before Reset or the relinking below overwrites the group's next link.
        AiGroup* following = group->next;
        if (group->members == nullptr) {
            // Clearing inUse is what returns the record to the pool, since JoinGroup looks for
            // that flag.
            group->Reset();
        } else {
            group->previous = last;
            group->next = nullptr;
            if (last != nullptr)
                last->next = group;
            else
                head = group;
            last = group;
        }
        group = following;
    }
    m_groupList = head;
    return removed;
}

void AiManager::AddSound(GameEntity* character, const Vector4& point, zk_int32 level, zk_float32 rangeFactor) {
    m_soundBoard.Post(character, point, level, rangeFactor);
}

const AiSoundEventBoard::Entry* AiManager::FindSound(const GameEntity* listener, const Vector4& position,
                                                     zk_float32 rangeScale, zk_int32 minLevel,
                                                     zk_uint32 teamMask) const {
    (void)teamMask;
    return m_soundBoard.FindLoudestHeard(listener, position, rangeScale, minLevel);
}

const AiSoundEventBoard::Entry* AiManager::FindNearestSound(const Vector4& point, zk_int32 minLevel) const {
    return m_soundBoard.FindLoudestAt(point, minLevel);
}

bool AiManager::AddCoordinationMember(AiCoordinationMember* member) { return m_coordination->AddMember(member); }

bool AiManager::RemoveCoordinationMember(AiCoordinationMember* member) {
    return m_coordination->RemoveMember(member);
}
