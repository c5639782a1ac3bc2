/*
 * Connects a character to its special-effect engine: requests to add, remove or query effects are
 * checked here and passed on, and what the engine has gathered is carried out on the game. Init
 * creates the engine once an owner with a character is there; until then the calls answer with a
 * neutral value such as 0, false or 1.0. Hits reach the engine through damage rows, and weapon
 * coatings are tracked beside it with their own type, amount and effect id. Update advances the
 * engine first, then drains its pending results into vitals, damage, events, currency and online
 * notices, on the machine that owns the character or when playing solo.
 */
#include "Title/Source/Game/Character/Status/ChrSpEffectCtrl.h"
#include "Framework/Source/Resource/MapWorldHooks.h"

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Routine/ChrEffectRoutines.h"
#include "Title/Source/Game/Character/Core/Player/PlayerCtrl.h"
#include "Title/Source/Game/Character/Core/Player/PlayerGameData.h"
#include "Title/Source/Game/Character/Physics/ChrPhysicalProxy.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/World/Data/GameDataStandIns.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectAction.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectCtrl.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectGroup.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectNetCtrl.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectOwner.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectCategoryTable.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Network/Session/NetPlayerManager.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/GameFrameRecord.h"
#include "Title/Source/Game/World/Hit/DamageParamContainer.h"
#include "Title/Source/Game/World/Hit/HitReactions.h"
#include "Title/Source/Network/Server/NetSvrManager.h"
#include "Title/Source/Network/Session/NetMultiplayCtrl.h"

// Every damage row the table keeps holds the hit-effect fields.
static_assert(DamageParamContainer::kDamageRowSize > ChrSpEffectCtrl::kHitSpEffectSourceKindAt);

namespace ChrSpEffectCtrlDetail {

// Copies the bytes instead of casting the pointer, so the field may sit at an unaligned offset.
// The row must not be null and must hold four bytes from that offset.
zk_int32 RowI32(const zk_uint8* row, zk_size_t at) {
    zk_int32 value = 0;
    std::memcpy(&value, row + at, sizeof(value));
    return value;
}


CharacterCtrl* CharacterOf(const SpEffectOwner* owner) {
    return owner != nullptr ? owner->GetCharacter() : nullptr;
}

}  // namespace ChrSpEffectCtrlDetail

ChrSpEffectCtrl::ChrSpEffectCtrl(SpEffectOwner* owner) : m_owner(owner) {}

ChrSpEffectCtrl::~ChrSpEffectCtrl() {
    SpEffectCtrl::Destroy(m_engine);
    m_engine = nullptr;
}

bool ChrSpEffectCtrl::Init(ChrAsmCtrl* attached) {
    // The assembly keeps no effect sink of its own yet: the engine is reached through the owner.
    (void)attached;
    CharacterCtrl* character = ChrSpEffectCtrlDetail::CharacterOf(m_owner);
    // A second Init keeps the existing engine and its effects. With no owner or character the
    // engine stays null and Init still returns true, which is why the other methods test m_engine
    // themselves.
    if (character != nullptr && m_engine == nullptr) m_engine = SpEffectCtrl::Create(character->GetAllocator(), m_owner);
    return true;
}

// ---- Adding, removing, asking

SpEffectRequest ChrSpEffectCtrl::ResolveRequest(const SpEffectRequest& request) const {
    SpEffectRequest resolved = request;
    // The default mark means "the state type of the hand in use", which the owner alone can
    // answer. It is replaced on a copy, so the caller's request stays as it was; without an owner
    // the mark is passed on unchanged.
    if (SpEffect::GetStateType(request.stateTypeIndex) == kDefaultStateTypeMark && m_owner != nullptr)
        resolved.stateTypeIndex = m_owner->GetHandStateType();
    return resolved;
}

zk_uint16 ChrSpEffectCtrl::AddSpEffect(const SpEffectRequest& request) {
    if (m_engine == nullptr) return 0;
    return m_engine->Add(ResolveRequest(request));
}

bool ChrSpEffectCtrl::AddSpEffectBundle(zk_int32 bundleId) {
    if (m_engine == nullptr || !SpEffect::IsConditionId(bundleId)) return false;
    return m_engine->ApplyCondition(bundleId);
}

bool ChrSpEffectCtrl::RemoveSpEffect(zk_int32 effectId) {
    if (m_engine == nullptr || !SpEffect::IsValidEffectId(effectId)) return false;
    return m_engine->RemoveById(effectId);
}

bool ChrSpEffectCtrl::HasSpEffect(zk_int32 effectId) const {
    if (m_engine == nullptr || !SpEffect::IsValidEffectId(effectId)) return false;
    return m_engine->HasEffect(effectId);
}

zk_uint8 ChrSpEffectCtrl::FindStateIndex(zk_int8 type) {
    // The first matching index wins if a type occurs more than once in the table.
    for (zk_int32 i = 0; i < SpEffect::kStateTypeCount; ++i)
        if (SpEffect::GetStateType(static_cast<zk_uint8>(i)) == type) return static_cast<zk_uint8>(i);
    return kNoStateIndex;
}

bool ChrSpEffectCtrl::HasStateAt(zk_uint8 index) const {
    // Past the table there is no state: the type that index would read (-2) must not match.
    if (m_engine == nullptr || index >= SpEffect::kStateTypeCount) return false;
    // Like the effect test, both the actions and the groups' slots are asked.
    const zk_int8 type = SpEffect::GetStateType(index);
    // Actions are compared with the type as an unsigned byte, so a type of -1 is looked for as
    // 255. The group slots further down are compared with the signed type.
    if (const SpEffectActionList* actions = m_engine->GetActionList()) {
        for (zk_int32 i = 0; i < actions->GetCount(); ++i)
            if (actions->GetAction(i)->GetStateType() == static_cast<zk_uint8>(type)) return true;
    }
    bool found = false;
    if (const SpEffectGroupSet* groups = m_engine->GetGroups()) {
        // ForEach cannot be left early from inside the callback, so the found flag in the loop
        // condition makes the remaining groups skip their slots.
        groups->ForEach([&](const auto& group) {
            for (const auto* slot = group.GetHead(); slot != nullptr && !found; slot = slot->next)
                found = slot->stateType == type;
        });
    }
    return found;
}

bool ChrSpEffectCtrl::HasSpEffectFrom(zk_int32 effectId, zk_uint32 key) const {
    if (m_engine == nullptr || !SpEffect::IsValidEffectId(effectId)) return false;
    return m_engine->HasEffect(effectId) && m_engine->GetBestKeyBySerial(key) >= 0.0f;
}

bool ChrSpEffectCtrl::RemoveSpEffectFrom(zk_int32 effectId, zk_uint32 key) {
    return m_engine != nullptr && SpEffect::IsValidEffectId(effectId) &&
           m_engine->RemoveFromNetwork(effectId, key);
}

zk_uint16 ChrSpEffectCtrl::AddSpEffectTimed(zk_int32 effectId, zk_uint32 key, zk_float32 duration) {
    if (m_engine == nullptr || !SpEffect::IsValidEffectId(effectId)) return 0;
    return m_engine->ApplyFromNetwork(effectId, key, duration);
}

bool ChrSpEffectCtrl::AddStoredSpEffects(const zk_uint32 (&pairs)[2 * kSavePairCount], zk_int32 kind,
                                         zk_uint32 flags) {
    if (m_engine == nullptr) return false;
    SpEffectIdKeyList list;
    // Pairs lie flat in the array as id then key bits, so pair 3 uses words 6 and 7. WriteSaveData
    // uses the same layout, and the two must change together or stored effects will be read back
    // wrongly.
    for (zk_int32 i = 0; i < kSavePairCount; ++i) {
        list.pairs[i].effectId = static_cast<zk_int32>(pairs[2 * i]);
        list.pairs[i].key = SpEffect::KeyFromBits(pairs[2 * i + 1]);
    }
    // The count covers the whole array, so unused pairs are handed to the engine along with the
    // filled ones.
    list.count = kSavePairCount;
    return m_engine->AddFromList(list, kind, flags);
}

bool ChrSpEffectCtrl::WriteSaveData(zk_uint32 (&pairs)[2 * kSavePairCount]) const {
    if (m_engine == nullptr) return false;
    SpEffectIdKeyList list;
    m_engine->CollectList(list);
    // Writes all kSavePairCount pairs however many effects were collected, so no word of the
    // caller's array keeps its old content. Without an engine the array is left untouched.
    for (zk_int32 i = 0; i < kSavePairCount; ++i) {
        pairs[2 * i] = static_cast<zk_uint32>(list.pairs[i].effectId);
        pairs[2 * i + 1] = SpEffect::KeyBits(list.pairs[i].key);
    }
    return true;
}

// ---- Hit effects

bool ChrSpEffectCtrl::AddHitRequest(const zk_uint8* row, zk_uint8 flag) {
    // The flag picks the occasion, on hit or on guard, and a row lacking that bit gives nothing. A
    // null row is accepted here so that callers can pass a failed row lookup straight in.
    if (row == nullptr || (row[kHitSpEffectFlagsAt] & flag) == 0) return false;
    const zk_int32 id = ChrSpEffectCtrlDetail::RowI32(row, kHitSpEffectIdAt);
    if (id <= 0) return false;
    // The row holds the type as a raw byte; the cast brings negative marks back, for example 255
    // becomes -1.
    const zk_int8 stateType = static_cast<zk_int8>(row[kHitSpEffectStateTypeAt]);
    AddSpEffect(SpEffectRequest::Make(id, stateType, row[kHitSpEffectSourceKindAt]));
    // True means that a request was made. The engine's own answer is not looked at, so the effect
    // itself may still have been refused.
    return true;
}

bool ChrSpEffectCtrl::AddHitSpEffect(const ChrSpEffectHit& hit) {
    const bool added = AddHitSpEffectById(hit, hit.damageId);
    // The extra bundle rides on the hit's own effect: a hit whose row yields no request adds no
    // bundle either, whatever its extra value.
    if (added && hit.extraValue > 0) AddSpEffectBundle(kHitExtraBundle);
    return added;
}

bool ChrSpEffectCtrl::AddHitSpEffectById(const ChrSpEffectHit& hit, zk_int32 damageId) {
    return AddHitSpEffectFromRow(hit, static_cast<const zk_uint8*>(FindDamageParamRow(damageId)));
}

bool ChrSpEffectCtrl::AddHitSpEffectFromRow(const ChrSpEffectHit& hit, const zk_uint8* damageRow) {
    if (hit.kind != 1 || hit.counting == 0) return false;
    return AddHitRequest(damageRow, kHitFlagOnHit);
}

bool ChrSpEffectCtrl::AddGuardHitSpEffect(const ChrSpEffectHit& hit) {
    // A guarded hit passes with either word set, whereas a plain hit insists on the counting one.
    if (hit.kind != 1 || (hit.counting == 0 && hit.guardWord == 0)) return false;
    // Holds the guard word just while the request below is made. It is cleared whether or not
    // anything was added, so a later effect is not tied to this attacker.
    m_pendingAttacker = hit.guardWord;
    const bool added =
        AddHitRequest(static_cast<const zk_uint8*>(FindDamageParamRow(hit.damageId)), kHitFlagOnGuard);
    m_pendingAttacker = 0;
    return added;
}

// ---- Coatings

void ChrSpEffectCtrl::ApplyCoating(zk_int8 stateType, zk_int32 effectId, zk_float32 amount) {
    // Only a strictly stronger coating gets through; written this way round, the test also turns
    // away a NaN amount. With an amount of 30 active, 20 or 30 is ignored. An amount of 50 of the
    // same state type just raises the stored amount, while 50 of another type also adds the new
    // effect and tracks its id.
    if (!(m_coatingAmount < amount)) return;
    if (m_coatingStateType != stateType) {
        AddSpEffect(SpEffectRequest::Make(effectId, kCoatingStateType, kEngineSourceKind));
        m_coatingEffectId = effectId;
    }
    m_coatingStateType = stateType;
    m_coatingAmount = amount;
}

bool ChrSpEffectCtrl::HasCoating(zk_int32 category) const {
    // The range test comes first so that asking for category -1 does not match the -1 that stands
    // for no coating.
    return category >= 0 && category < SpEffect::kCategoryCount && m_coatingStateType == category;
}

// ---- Queries

zk_int32 ChrSpEffectCtrl::GetGuardCategory(zk_int32 side) const {
    if (m_engine == nullptr || side < 0 || side > 1) return 0;
    const zk_int32 category = m_engine->GetDominantAttribute(side == 1);
    // The plain category is raised when the effect belonging to that side is active; any other
    // category is returned as the engine gave it.
    if (category == kGuardCategoryPlain && HasSpEffect(kGuardCategoryEffect[side])) return kGuardCategoryRaised;
    return category;
}

zk_float32 ChrSpEffectCtrl::GetSpeedFactor() const {
    // The engine's speed actions scale the status record's movement factors themselves.
    return 1.0f;
}

void ChrSpEffectCtrl::CollectModifiers(zk_float32 (&out)[10], zk_uint32 flags) const {
    if (m_engine != nullptr) m_engine->CollectProperty0(out, flags);
}

void ChrSpEffectCtrl::CollectOwnModifiers(zk_float32 (&out)[10], zk_uint32 flags) const {
    if (m_engine != nullptr) m_engine->CollectProperty1(out, flags);
}

void ChrSpEffectCtrl::CollectValues1(zk_float32 (&out)[10], zk_uint32 flags) const {
    if (m_engine != nullptr) m_engine->GetActionList()->ApplyValues(out, 10, 1, flags);
}

void ChrSpEffectCtrl::CollectValues2(zk_float32 (&out)[10], zk_uint32 flags) const {
    if (m_engine != nullptr) m_engine->GetActionList()->ApplyValues(out, 10, 2, flags);
}

zk_float32 ChrSpEffectCtrl::GetEngineRate(zk_int32 kind) const {
    if (m_engine == nullptr || kind != kRateStatus) return 1.0f;
    return m_engine->GetStatusRate();
}

SpEffectView ChrSpEffectCtrl::GetView() const {
    return SpEffectView(m_owner != nullptr ? m_owner->GetStatusRecord() : nullptr, m_engine);
}

bool ChrSpEffectCtrl::IsEngineFlagSet() const { return false; }

zk_int32 ChrSpEffectCtrl::GetEffectIdOfState() const { return 0; }

bool ChrSpEffectCtrl::IsAbnormalStateActive(zk_int32 kind) const {
    return m_engine != nullptr && m_engine->IsActive(kind);
}

zk_uint32 ChrSpEffectCtrl::TakeCounter() {
    // Reading clears the counter, so a second call straight afterwards gets 0.
    const zk_uint32 value = m_counter;
    m_counter = 0;
    return value;
}

// ---- The frame

void ChrSpEffectCtrl::Update(const GameFrameRecord& frame) {
    if (m_engine == nullptr || m_owner == nullptr || !m_owner->CanHaveEffects()) return;
    m_engine->Update(frame.frameTime);
    // The coating lasts as long as its effect: once the effect has ended nothing is left on the
    // character.
    if (m_coatingStateType >= 0 && !m_engine->HasEffect(m_coatingEffectId)) {
        // Setting the amount back to 0 matters as much as the type: ApplyCoating compares against
        // it, and a leftover 50 would block a new coating of 30.
        m_coatingStateType = -1;
        m_coatingAmount = 0.0f;
        m_coatingEffectId = 0;
    }
    CharacterCtrl* character = m_owner->GetCharacter();
    // On other machines the engine still advances and coatings still expire, but the engine's
    // pending results are not acted on there, which keeps one event from being carried out by
    // several machines.
    if (!SpEffectNet::IsNetOwnerOrSolo(character)) return;
    TakeGroundEffects();
    ApplyRegeneration();
    ApplyReset();
    ApplyLocalPlayerDamage();
    ApplyItemChange();
    m_engine->TakeTrigger();
    ApplyEventRequest();
    ApplyCurrency();
    ApplySelfDamage();
    SendOnlineNotices();
}

void ChrSpEffectCtrl::TakeGroundEffects() {
    ChrSpEffectGroundEntry taken[kGroundEffectCount];
    SpEffectBasicEntry entries[kGroundEffectCount];
    const zk_int32 count = m_engine->TakeEntries(entries, kGroundEffectCount);
    // Kind 1 needs a ground material that carries it: bit value 1 of its row's first byte.
    const CharacterCtrl* character = m_owner->GetCharacter();
    const ChrPhysicalProxy* proxy = character != nullptr ? character->GetPhysicalProxy() : nullptr;
    const zk_uint8* material = proxy != nullptr ? static_cast<const zk_uint8*>(proxy->GetFloorMaterialParam()) : nullptr;
    const bool groundCarries = material != nullptr && (material[0] & 1u) != 0;
    // The list is rebuilt from nothing on each call, so entries from the previous call do not
    // carry over.
    m_groundCount = 0;
    for (zk_int32 i = 0; i < count; ++i) {
        taken[i] = ChrSpEffectGroundEntry{entries[i].first, entries[i].second, entries[i].third};
        // The kind is the low byte alone, so 0x0201 is also kind 1. An entry skipped here has
        // already been taken from the engine and does not come back when the ground changes.
        if ((taken[i].first & 0xFF) == 1 && !groundCarries) continue;
        m_ground[m_groundCount++] = taken[i];
    }
}

void ChrSpEffectCtrl::ApplyRegeneration() {
    CharacterCtrl* character = m_owner->GetCharacter();
    if (character == nullptr) return;
    SpEffectGroup_HealSub& regeneration = m_engine->GetGroups()->healSub;
    const zk_int32 current = character->GetVitalValue();
    if (current <= 0) {
        // At zero vitals or less the built-up healing is thrown away, so it cannot bring the
        // character back or burst out later.
        regeneration.SetAccumulatedHeal(0.0f);
        return;
    }
    const zk_float32 accumulated = regeneration.GetAccumulatedHeal();
    const zk_int32 whole = SpEffect::ToInt32(accumulated);
    // Vitals are whole numbers, so the rest is kept for later frames. If 2.75 has built up and
    // ToInt32 gives 2, then 0.75 stays; without this, slow regeneration would never add up to a
    // point.
    regeneration.SetAccumulatedHeal(accumulated - static_cast<zk_float32>(whole));
    // Added in 64 bits so that a large heal cannot overflow before it is capped. At 99 of 100 with
    // 3 to heal, reached is 102: effects that stop when full are ended and the vitals become 100,
    // the surplus being lost. The full test also runs when nothing is healed this frame.
    const zk_int64 reached = static_cast<zk_int64>(current) + whole;
    if (reached >= character->GetVitalLimit()) regeneration.EndStopWhenFull();
    if (whole > 0) character->SetVitalValue(static_cast<zk_int32>(reached < character->GetVitalLimit() ? reached : character->GetVitalLimit()));
}

void ChrSpEffectCtrl::ApplyReset() {
    // The character's effect-driven reset has no receiver yet: a pending reset stays in the
    // engine.
}

void ChrSpEffectCtrl::ApplyLocalPlayerDamage() {
    NetPlayerManager* players = NetGetPlayerManager();
    CharacterCtrl* target = NetIsMultiplayCtrlBusy() && players != nullptr
                                ? players->FindCharacterById(kLocalPlayerEntry)
                                : nullptr;
    // Leaving here happens before anything is taken, so the damage ids remain in the engine until
    // a target is found.
    if (target == nullptr) return;
    // Defaults for the two getters to overwrite: a point at the origin with w 1, and a direction
    // along z with w 0.
    Vector4 position{0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 forward{0.0f, 0.0f, 1.0f, 0.0f};
    target->GetPosition(&position);
    target->GetForward(&forward);
    const Vector4 none{0.0f, 0.0f, 0.0f, 0.0f};
    CharacterCtrl* attacker = m_owner->GetCharacter();
    // Takes ids one after another until the engine answers 0 or less, so several can land in one
    // frame. The effect's own character counts as the attacker.
    for (zk_int32 id = m_engine->TakeDamageValue(); id > 0; id = m_engine->TakeDamageValue())
        ApplyDamageByIdTo(target, attacker, id, position, forward, none);
}

void ChrSpEffectCtrl::ApplyItemChange() {
    // The game data's item record takes no effect changes yet: a pending change stays in the
    // engine.
}

void ChrSpEffectCtrl::ApplyEventRequest() {
    zk_uint8 kind = 0;
    zk_int32 a = 0;
    zk_int32 b = 0;
    // The request is taken before the multiplay state is checked, so one that arrives while
    // multiplay is not idle is dropped rather than kept for later.
    if (!m_engine->TakeSpecial(&kind, &a, &b) || !NetIsMultiplayIdle()) return;
    GameWorld* game = GetGameWorld();
    EventManager* events = game != nullptr ? game->GetEventManager() : nullptr;
    if (events == nullptr) return;
    // Kind 0 cancels for -1 and posts the event for 0 or more; anything below -1 does nothing.
    // Kind 1 carries a map number in decimal form, which is converted to a map id, with b as the
    // event's second argument.
    if (kind == 0 && a == -1)
        events->PostCancel();
    else if (kind == 0 && a >= 0)
        events->PostEvent(a);
    else if (kind == 1)
        events->PostMapEvent(static_cast<zk_uint32>(MapWorldHooks::DecimalToMapId(a)), b);
}

void ChrSpEffectCtrl::ApplyCurrency() {
    zk_int32 change = 0;
    if (!m_engine->TakeSum(&change) || change == 0) return;
    CharacterCtrl* character = m_owner->GetCharacter();
    PlayerGameData* data = PlayerCtrl::GameDataOf(character);
    if (data == nullptr) return;
    if (change < 0) {
        // Widened before the sign is turned, because the lowest 32-bit value has no positive
        // counterpart: -2147483648 becomes 2147483648, which fits the unsigned argument. Losses
        // are handled before the death test and so apply to a dead character too.
        data->SubtractCurrency(static_cast<zk_uint32>(-static_cast<zk_int64>(change)));
        return;
    }
    // A dead character gains nothing.
    const ChrStatusRecord* status = character->GetStatusRecord();
    if (status != nullptr && status->GetStatusFlag(ChrStatusFlag::Dead)) return;
    data->AddCurrency(static_cast<zk_uint32>(change));
}

void ChrSpEffectCtrl::ApplySelfDamage() {
    CharacterCtrl* character = m_owner->GetCharacter();
    // Despite the getter's name, these values are used as damage ids and applied to the character
    // itself. The character is tested inside the loop so that the ids are drained even when there
    // is none.
    for (zk_int32 id = m_engine->TakeHealValue(); id > 0; id = m_engine->TakeHealValue())
        if (character != nullptr) ApplyDamageById(character, id);
}

void ChrSpEffectCtrl::SendOnlineNotices() {
    static constexpr zk_int32 kNoticeCodes[4] = {1, 2, 7, 13};
    static constexpr zk_int32 kSwitchCodes[3] = {5, 12, 11};
    NetSvrManager* server = NetGetSvrManager();
    zk_uint8 value = 0;
    // The engine is asked before the server is tested, here and in the steps below, so a notice
    // with no server to send it to is used up and not sent late. The range test protects the table
    // lookup; a value of 2 sends code 7.
    if (m_engine->TakeMultiPlay0(&value) && value <= 3 && server != nullptr)
        server->SendNotice(kNoticeCodes[value], 0);
    // Value 0 sends 6, value 1 sends 8 and anything else sends 0.
    if (m_engine->TakeMultiPlay1(&value) && server != nullptr)
        server->SendFlagIfAccepted(value == 0 ? 6 : value == 1 ? 8 : 0);
    // The switch number picks the code and the polled value goes along with it, so a change of
    // switch 1 to value 1 is sent as code 12 with 1.
    for (zk_int32 sw = 0; sw < 3; ++sw)
        if (m_engine->PollChange(sw, &value) && server != nullptr) server->SendNotice(kSwitchCodes[sw], value);
}
