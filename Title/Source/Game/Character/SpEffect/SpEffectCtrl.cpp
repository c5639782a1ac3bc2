/*
 * Keeps the special effects running on one character and passes their changes between the machine
 * that controls it and the others. Add and ApplyFromNetwork both resolve an effect id to a
 * definition and hand it to the applier, which settles the overlap with running effects and then
 * sends each instruction to an immediate handler, the action list or the slot groups. An
 * application is named by a sequence local to this controller, where 0 means none, and by a serial
 * that travels with network messages. Update advances actions and groups, then flushes the net
 * controller.
 */
#include "Title/Source/Game/Character/SpEffect/SpEffectCtrl.h"

#include <cmath>

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Framework/Source/Resource/ParamTable.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectOwner.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"
#include "Title/Source/Game/Character/Core/Player/PlayerGameData.h"
#include "Title/Source/Game/World/Data/GameDataStandIns.h"
#include "Title/Source/Game/Item2/Item2ParamContainer.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace SpEffectCtrlDetail {

// The item row's special-effect id and the byte a received application carries from it.
constexpr zk_size_t kItemSpEffectField = 4;
constexpr zk_size_t kItemCarriedByteField = 78;

// Byte 78 of the first item row whose 32-bit value at byte 4 is the effect id; 0 without one.
zk_uint8 ItemCarriedByte(zk_int32 effectId) {
    GameWorld* game = GetGameWorld();
    GameDataManager* data = game != nullptr ? game->GetGameDataManager() : nullptr;
    if (data == nullptr) return 0;
    // The container keeps only a table whose rows all hold the bytes read here.
    const ParamTable table = data->GetItemParams().GetItemParam();
    const zk_int32 rows = table.GetRowCount();
    for (zk_int32 i = 0; i < rows; ++i) {
        const ParamRowView row = table.GetRow(i);
        if (row.IsEmpty()) continue;
        const auto* bytes = static_cast<const zk_uint8*>(row.data);
        // Rows are raw bytes, so the id is assembled from its four bytes and made signed before
        // the comparison.
        if (static_cast<zk_int32>(ZKUT::LoadLittleEndian32(bytes + kItemSpEffectField)) == effectId)
            return bytes[kItemCarriedByteField];
    }
    return 0;
}

// The key is the sole source of the state type and overlap mode here, so a different key changes
// how the effect overlaps and not merely its time. The count is 1 because each stored or received
// pair stands for one application.
SpEffectRequest RequestFromKey(zk_int32 effectId, zk_float32 key) {
    SpEffectRequest request;
    request.effectId = effectId;
    request.count = 1;
    request.key = key;
    request.stateTypeIndex = SpEffect::GetStateTypeIndex(SpEffect::KeyStateType(key));
    request.overlapMode = SpEffect::KeyOverlapMode(key);
    return request;
}

// The index of the largest of the ten values, the lowest one on ties.
zk_int32 LargestIndex(const zk_float32 (&values)[10]) {
    // Ten zeros still yield index 0, so the caller has to test the value as well, as
    // GetDominantAttribute does.
    zk_int32 best = 0;
    for (zk_int32 i = 1; i < 10; ++i)
        if (values[i] > values[best]) best = i;
    return best;
}

}  // namespace SpEffectCtrlDetail

// ---- Equipment and item tables

zk_int32 SpEffectEquipSlots::SlotStateType(zk_int32 slot) {
    // Slots 0 to 5 alternate between two shared types, so slots 0, 2 and 4 use the same place in
    // the equipment record. Slots 6 to 9 and 16 to 19 get a type each: slot 8 gives -9 - 2 = -11
    // and slot 17 gives -5 - 1 = -6. Together they fill -12 to -3 without a gap.
    switch (slot) {
        case 0:
        case 2:
        case 4:
            return -4;
        case 1:
        case 3:
        case 5:
            return -3;
        case 6:
        case 7:
        case 8:
        case 9:
            return -9 - (slot - 6);
        case 16:
        case 17:
        case 18:
        case 19:
            return -5 - (slot - 16);
        default:
            return slot;
    }
}

namespace SpEffectItemStateTypes {

// End() spells out the same 3 as the array bound, so a new entry means changing both. The lookup
// is linear and needs no sorted order.
constexpr Entry kEntries[3] = {{40540000, 26}, {62000000, 27}, {62110000, 27}};

const Entry* FindItemStateType(zk_int32 itemId) {
    for (const Entry& entry : kEntries)
        if (entry.itemId == itemId) return &entry;
    return End();
}

const Entry* End() {
    return kEntries + 3;
}

// End() doubles as the not-found answer: 62110000 comes back unchanged, while an id outside the
// table, such as 1, becomes 0.
zk_int32 KeepIfKnownItem(zk_int32 itemId) {
    return FindItemStateType(itemId) != End() ? itemId : 0;
}

}  // namespace SpEffectItemStateTypes

// ---- The controller

SpEffectCtrl* SpEffectCtrl::Create(ZKKR::ZKAllocator* allocator, SpEffectOwner* owner) {
    if (allocator == nullptr || owner == nullptr) return nullptr;
    // The net controller belongs to the controller once that is constructed. Until then a failed
    // allocation has to release it here; afterwards Destroy releases it with the rest.
    auto* netCtrl = new (allocator) SpEffectNetCtrl(allocator, owner->GetCharacter());
    if (netCtrl == nullptr) return nullptr;
    auto* controller = new (allocator) SpEffectCtrl(allocator, owner, netCtrl);
    if (controller == nullptr) {
        ZKKR::DeleteObject(netCtrl, allocator);
        return nullptr;
    }
    // The constructor has no way to return a failed allocation, so completeness is tested
    // afterwards and an incomplete controller is destroyed instead of handed out.
    if (!controller->IsComplete()) {
        Destroy(controller);
        return nullptr;
    }
    return controller;
}

void SpEffectCtrl::Destroy(SpEffectCtrl* controller) {
    if (controller == nullptr) return;
    ZKKR::ZKAllocator* allocator = controller->m_allocator;
    ZKKR::DeleteObject(controller, allocator);
}

SpEffectCtrl::SpEffectCtrl(ZKKR::ZKAllocator* allocator, SpEffectOwner* owner, SpEffectNetCtrl* netCtrl)
    : m_allocator(allocator), m_owner(owner), m_netCtrl(netCtrl) {
    // The applier is given the pointers to the groups and the actions, so both have to be created
    // first. The action list and the groups receive this controller while it is still under
    // construction, so their constructors can't use m_applier yet.
    m_actions = new (allocator) SpEffectActionList(allocator, this);
    m_groups = new (allocator) SpEffectGroupSet(this, owner);
    m_applier = new (allocator) SpEffectApplier(allocator, owner, m_groups, m_actions, this);
    m_equipSlots = new (allocator) SpEffectEquipSlots();
    m_icons.clear();
}

SpEffectCtrl::~SpEffectCtrl() {
    // Deletion runs opposite to creation: the applier goes before the groups and actions it points
    // at, and the net controller goes last so that it outlives the groups' final reports.
    ZKKR::DeleteObject(m_equipSlots, m_allocator);
    ZKKR::DeleteObject(m_applier, m_allocator);
    // The groups report the removals of their networked slots one last time.
    ZKKR::DeleteObject(m_groups, m_allocator);
    ZKKR::DeleteObject(m_actions, m_allocator);
    ZKKR::DeleteObject(m_netCtrl, m_allocator);
}

SpEffectScriptStore* SpEffectCtrl::GetStore() {
    // Only a store that was found is kept. While there is no game world the answer is null and the
    // next call tries again.
    if (m_store == nullptr) {
        GameWorld* game = GetGameWorld();
        m_store = game != nullptr ? game->GetSpEffectScriptStore() : nullptr;
    }
    return m_store;
}

bool SpEffectCtrl::FlushIf(bool ended) {
    // Removals made by the local functions are flushed at once instead of waiting for the next
    // Update, which begins by clearing the net controller. The argument is passed through so that
    // callers can return it directly.
    if (ended) m_netCtrl->Flush();
    return ended;
}

// Runs only where the character is controlled; elsewhere effects arrive through ApplyFromNetwork.
// The return value is the sequence of the last copy, or 0 when a check fails, the count is below 1
// or the last copy was refused.
zk_uint16 SpEffectCtrl::Add(const SpEffectRequest& request) {
    CharacterCtrl* character = m_owner->GetCharacter();
    if (!SpEffectNet::IsNetOwnerOrSolo(character)) return 0;
    if (!SpEffect::IsValidEffectId(request.effectId)) return 0;
    SpEffectScriptStore* store = GetStore();
    if (store == nullptr) return 0;
    const SpEffectDefinition definition = store->Find(request.effectId);
    if (!definition.IsValid()) return 0;
    zk_uint16 sequence = 0;
    for (zk_int32 i = 0; i < request.count; ++i) {
        // Each copy gets its own serial and goes through the applier's overlap rules separately,
        // so a later copy can meet the earlier one as a running effect.
        const zk_uint32 serial = m_netCtrl->NextSerial();
        sequence = m_applier->Apply(definition, request, nullptr, serial);
        // One effect's instructions can land in the action list or in the groups, so a positive
        // key is set in both. A key of 0 or below, such as the -1 from ApplyEquipment, leaves the
        // times as the application set them.
        if (request.key > 0.0f) {
            m_actions->SetTimeBySequence(request.key, sequence);
            m_groups->SetTimeBySequence(request.key, sequence);
        }
        if (m_owner->GetCharacterIfLive() != nullptr && sequence != 0) {
            // The key to send is read back from the running effect, after its time was set, rather
            // than taken from the request. A negative answer means nothing is sent.
            const zk_float32 key = GetBestKeyBySerial(serial);
            if (key >= 0.0f) SpEffectNetCtrl::SendApply(character, request.effectId, serial, key);
        }
    }
    return sequence;
}

bool SpEffectCtrl::AddFromList(const SpEffectIdKeyList& list, zk_int32 mode, zk_uint32 flags) {
    // A list that is skipped because of its mode or bit 3 of the flags still counts as success, so
    // true doesn't prove that something was added.
    if (mode != 1 || (flags & 8u) != 0) return true;
    for (const SpEffectIdKeyPair& pair : list.pairs) {
        if (pair.effectId == 0) continue;
        Add(SpEffectCtrlDetail::RequestFromKey(pair.effectId, pair.key));
    }
    return true;
}

zk_uint16 SpEffectCtrl::ApplyFromNetwork(zk_int32 effectId, zk_uint32 serial, zk_float32 key) {
    // Only the machine that controls a character changes its effects; a key that is not finite
    // would reach every slot time it names.
    if (SpEffectNet::IsNetOwnerOrSolo(m_owner->GetCharacter()) || !std::isfinite(key)) return 0;
    // The net controller learns of the received serial before the effect is looked up, so even an
    // effect without a definition here counts.
    m_netCtrl->RaiseSerial(serial);
    SpEffectRequest request = SpEffectCtrlDetail::RequestFromKey(effectId, key);
    request.carriedByte = SpEffectCtrlDetail::ItemCarriedByte(effectId);
    request.flags = SpEffectRequest::kFlagPermanent;
    zk_uint16 sequence = 0;
    SpEffectScriptStore* store = SpEffect::IsValidEffectId(effectId) ? GetStore() : nullptr;
    const SpEffectDefinition definition = store != nullptr ? store->Find(effectId) : SpEffectDefinition();
    if (definition.IsValid()) {
        // The applier is marked as working for the network just for this call. The mark has to be
        // taken back afterwards, or later applications would run under it as well.
        m_applier->SetNetworkApplication(true);
        sequence = m_applier->Apply(definition, request, nullptr, serial);
        m_applier->SetNetworkApplication(false);
    }
    // Sequences are handed out by each applier for itself, so the sender's key is matched through
    // the serial, which both machines know.
    if (key >= 0.0f) {
        m_actions->SetTimeBySerial(serial, key);
        m_groups->SetTimeBySerial(static_cast<zk_int32>(serial), key);
    }
    return sequence;
}

bool SpEffectCtrl::RemoveFromNetwork(zk_int32 effectId, zk_uint32 serial) {
    if (SpEffectNet::IsNetOwnerOrSolo(m_owner->GetCharacter()) || !SpEffect::IsValidEffectId(effectId))
        return false;
    m_netCtrl->RaiseSerial(serial);
    // The serial limits the removal to one application, so another copy of the same effect keeps
    // running. The result is returned without FlushIf, unlike in the local removal functions.
    return m_applier->EndByEffectAndSerial(effectId, serial);
}

void SpEffectCtrl::ApplyEquipment(zk_int32 equipSlot, zk_int32 itemSelector) {
    if (!SpEffectNet::IsNetOwnerOrSolo(m_owner->GetCharacter()) || GetStore() == nullptr) return;
    const PlayerGameData* data = m_owner->GetPlayerGameData();
    const zk_int32 effectId = data != nullptr ? data->GetEquipSpEffectId(equipSlot, itemSelector) : 0;
    const zk_int32 type = SpEffectEquipSlots::SlotStateType(equipSlot);
    // Only the equipment types have a place in the record.
    const zk_int32 index = SpEffectEquipSlots::IndexOf(type);
    if (index < 0) return;
    // An unchanged effect id leaves before anything is touched, so repeated calls for the same
    // item don't restart its effects.
    if (effectId == m_equipSlots->effectIds[index]) return;
    // The old item's effect is ended by its sequence and not by its id, so the same effect from
    // another source stays. The recorded sequence is cleared first, so it can't be used for a
    // second removal.
    const zk_uint16 previous = m_equipSlots->sequences[index];
    m_equipSlots->sequences[index] = 0;
    if (previous != 0) FlushIf(m_applier->EndBySequence(previous));
    // Without a free sequence the item's effects could never be ended: leave the record as it is,
    // so that a later call applies it.
    if (SpEffect::IsValidEffectId(effectId) && !m_applier->HasFreeSequence()) return;
    SpEffectRequest request;
    request.effectId = effectId;
    request.count = 1;
    // With -1, Add sets no time of its own. ApplyWith refuses overlap mode 1 for special state
    // types, while mode 2 passes that test.
    request.key = -1.0f;
    request.stateTypeIndex = SpEffect::GetStateTypeIndex(static_cast<zk_int8>(type));
    request.overlapMode = 2;
    // Add returns 0 for an id that is no valid effect, so the record then holds the new id with no
    // sequence to end later.
    m_equipSlots->sequences[index] = Add(request);
    m_equipSlots->effectIds[index] = effectId;
}

bool SpEffectCtrl::ApplyCondition(zk_int32 conditionId) {
    if (!SpEffect::IsConditionId(conditionId)) return false;
    SpEffectScriptStore* store = GetStore();
    if (store == nullptr) return false;
    const SpEffectDefinition definition = store->Find(conditionId);
    bool ended = false;
    // The condition's instructions aren't applied; each one serves as a pattern for what to end.
    // The non-short-circuit |= matters, since the groups must be searched even after the action
    // list has already ended something. The first unreadable instruction stops the walk, and what
    // was ended up to there is still flushed.
    for (zk_uint32 i = 0; definition.IsValid() && i < definition.instructionCount; ++i) {
        const SpEffectInstruction instruction = definition.GetInstruction(i);
        if (!instruction.IsValid()) break;
        ended |= m_actions->EndBySubKind(instruction.bank, instruction.index);
        ended |= m_groups->EndByConditionInstruction(instruction);
    }
    return FlushIf(ended);
}

bool SpEffectCtrl::RemoveById(zk_int32 effectId) {
    if (!SpEffect::IsValidEffectId(effectId)) return false;
    // Passing false ends every match, whereas the replacement step in ApplyWith passes true and
    // ends replaceable ones only.
    return FlushIf(m_applier->EndByEffectId(effectId, false));
}

bool SpEffectCtrl::RemoveByStateType(zk_int8 stateType) {
    return FlushIf(m_applier->EndByStateType(stateType));
}

bool SpEffectCtrl::RemoveSameTypeExcept(zk_uint8 stateTypeIndex, zk_uint16 sequence) {
    return FlushIf(m_applier->EndSameTypeExcept(SpEffect::GetStateType(stateTypeIndex), sequence));
}

bool SpEffectCtrl::HasEffect(zk_int32 effectId) {
    if (!SpEffect::IsValidEffectId(effectId)) return false;
    // The group search fills a set of sequences on the way. It is scratch space here and is
    // dropped, so the applier's own set stays as it was.
    SpEffectLiveSequences walked;
    return m_actions->HasEffect(effectId) || m_groups->HasEffect(effectId, walked);
}

bool SpEffectCtrl::IsSequenceAlive(zk_uint16 sequence) const {
    return m_actions->IsSequenceAlive(sequence) || m_groups->IsSequenceAlive(sequence);
}

bool SpEffectCtrl::HasSubKind(zk_int32 bank, zk_int32 subKind) const {
    return m_actions->HasSubKind(bank, subKind) || m_groups->HasSubKind(bank, subKind);
}

bool SpEffectCtrl::ShortenTimes(const SpEffectIdAmount* list, zk_int32 count) {
    return m_groups->ShortenTimes(list, count);
}

zk_float32 SpEffectCtrl::GetBestKeyBySerial(zk_uint32 serial) const {
    // A serial can have parts in both containers, so the larger key wins: 4.5 from the actions and
    // 2.0 from the groups give 4.5.
    const zk_float32 actions = m_actions->GetBestKeyBySerial(serial);
    const zk_float32 slots = m_groups->GetBestKeyBySerial(static_cast<zk_int32>(serial));
    return actions > slots ? actions : slots;
}

zk_int32 SpEffectCtrl::GetDominantAttribute(bool flag) const {
    // The flag picks the gate bit that both sources are filtered by, 2 when set and 1 otherwise.
    // The two sets of ten values are collected separately, because the result also tells which
    // source won.
    const zk_uint32 gates = flag ? 2u : 1u;
    zk_float32 property[10] = {};
    const zk_uint32 count = m_groups->property.GetCount(1);
    if (count != 0) m_groups->property.CollectProperty(property, gates, 1, count);
    zk_float32 actions[10] = {};
    m_actions->ApplyValues(actions, 10, 3, gates);
    const zk_int32 a = SpEffectCtrlDetail::LargestIndex(property);
    const zk_int32 b = SpEffectCtrlDetail::LargestIndex(actions);
    // Written as a negated comparison, so a NaN maximum counts as not positive too.
    if (!(property[a] > 0.0f) && !(actions[b] > 0.0f)) return 0;
    // Ties go to the property groups. If they peak at index 3 with 12 and the actions at index 5
    // with 8, the result is 18 + 3 = 21; with the two maxima swapped it is 50 + 5 = 55. Index 9
    // has no code in either range and gives 0.
    if (property[a] >= actions[b]) return a <= 8 ? 18 + a : 0;
    return b <= 8 ? 50 + b : 0;
}

void SpEffectCtrl::CollectProperty0(zk_float32 (&out)[10], zk_uint32 gates) const {
    m_groups->property.CollectProperty(out, gates, 0, m_groups->property.GetCount(0));
}

void SpEffectCtrl::CollectProperty1(zk_float32 (&out)[10], zk_uint32 gates) const {
    m_groups->property.CollectProperty(out, gates, 1, m_groups->property.GetCount(1));
}

zk_float32 SpEffectCtrl::FindActive(zk_int32 kind) const {
    const SpEffectEach_AbnormalStateSub* slot = m_groups->abnormal.FindActive(kind);
    // The -1 stands for no active slot, so a caller can tell it from a slot whose time is 0.
    return slot != nullptr ? slot->activeTime : -1.0f;
}

void SpEffectCtrl::AddDisplayIcon(zk_int32 effectId) {
    // A full list drops new ids silently, and an id already present isn't added twice. Update
    // empties the list each time.
    if (m_icons.full()) return;
    for (zk_int32 id : m_icons)
        if (id == effectId) return;
    m_icons.push_back(effectId);
}

bool SpEffectCtrl::CollectList(SpEffectIdKeyList& list) const {
    // Only the count is reset; the actions then fill the list first and the groups follow.
    list.count = 0;
    m_actions->CollectList(list);
    m_groups->CollectList(list);
    return true;
}

void SpEffectCtrl::CopyFrom(const SpEffectCtrl& other) {
    // The equipment record holds sequences that ApplyEquipment later ends by, so it is copied
    // along with the actions and the applier's state.
    m_actions->CopyFrom(*other.m_actions);
    m_applier->CopyFrom(*other.m_applier);
    *m_equipSlots = *other.m_equipSlots;
}

void SpEffectCtrl::ApplyActionsTo(ChrStatusRecord* status) {
    m_actions->ApplyStatusAll(status);
}

ChrStatusRecord* SpEffectCtrl::GetTargetStatusRecord() const {
    return m_owner->GetStatusRecord();
}

void SpEffectCtrl::Update(zk_float32 dt) {
    // Icons are emptied before the actions and groups run, so ids added during their update remain
    // readable until the next Update. The net controller is cleared first and flushed last, which
    // makes the flush cover this update's work.
    m_icons.clear();
    m_netCtrl->Clear();
    m_actions->Update(dt);
    m_groups->Update(dt);
    m_netCtrl->Flush();
}

// ---- The applier

SpEffectApplier::SpEffectApplier(ZKKR::ZKAllocator* allocator, SpEffectOwner* owner, SpEffectGroupSet* groups,
                                 SpEffectActionList* actions, SpEffectCtrl* controller)
    : m_allocator(allocator),
      m_owner(owner),
      m_groups(groups),
      m_actions(actions),
      m_controller(controller) {}

zk_uint16 SpEffectApplier::NewSequence() {
    // The search starts after the last sequence given out and wraps around, trying each number
    // from 1 to kCount once. With kCount as the last one, step 1 gives kCount % kCount + 1 = 1, so
    // 0 is never a candidate and can mean that none is free.
    for (zk_uint32 step = 1; step <= static_cast<zk_uint32>(SpEffectLiveSequences::kCount); ++step) {
        const zk_uint32 candidate = (m_lastSequence + step - 1) % SpEffectLiveSequences::kCount + 1;
        if (m_liveSequences.IsMarked(candidate)) continue;
        m_liveSequences.Mark(candidate);
        m_lastSequence = static_cast<zk_uint16>(candidate);
        return m_lastSequence;
    }
    m_lastSequence = 0;
    return 0;
}

bool SpEffectApplier::HasFreeSequence() const {
    // This only looks and reserves nothing, so the answer holds just until the next NewSequence.
    for (zk_uint32 s = 1; s <= static_cast<zk_uint32>(SpEffectLiveSequences::kCount); ++s)
        if (!m_liveSequences.IsMarked(s)) return true;
    return false;
}

void SpEffectApplier::RebuildLiveSequences() {
    // The set is derived from what actions and groups still hold, which also releases a sequence
    // whose instructions left nothing running.
    m_liveSequences.Clear();
    m_actions->MarkSequences(m_liveSequences);
    m_groups->MarkLiveSequences(m_liveSequences);
}

template <class EndActions, class EndSlots>
bool SpEffectApplier::EndAndRebuild(EndActions endActions, EndSlots endSlots) {
    // The groups receive an empty set along with the request, and the actions add theirs after
    // their own ending is done. The result replaces the old set, so a group search that fails to
    // mark a surviving sequence would let NewSequence hand it out again.
    SpEffectLiveSequences live;
    bool ended = endActions(*m_actions);
    ended |= endSlots(*m_groups, live);
    m_actions->MarkSequences(live);
    m_liveSequences = live;
    return ended;
}

bool SpEffectApplier::EndBySequence(zk_uint16 sequence) {
    return EndAndRebuild([&](SpEffectActionList& actions) { return actions.EndBySequence(sequence); },
                         [&](SpEffectGroupSet& groups, SpEffectLiveSequences& live) {
                             return groups.EndBySequence(sequence, live);
                         });
}

bool SpEffectApplier::EndByEffectId(zk_int32 effectId, bool onlyReplaceable) {
    return EndAndRebuild(
        [&](SpEffectActionList& actions) { return actions.EndByEffectId(effectId, onlyReplaceable); },
        [&](SpEffectGroupSet& groups, SpEffectLiveSequences& live) {
            return groups.EndByEffectId(effectId, onlyReplaceable, live);
        });
}

bool SpEffectApplier::EndByStateType(zk_int8 type) {
    return EndAndRebuild([&](SpEffectActionList& actions) { return actions.EndByStateType(type); },
                         [&](SpEffectGroupSet& groups, SpEffectLiveSequences& live) {
                             return groups.EndByStateType(type, live);
                         });
}

bool SpEffectApplier::EndByEffectAndSerial(zk_int32 effectId, zk_uint32 serial) {
    return EndAndRebuild(
        [&](SpEffectActionList& actions) { return actions.EndByEffectAndSerial(effectId, serial); },
        [&](SpEffectGroupSet& groups, SpEffectLiveSequences& live) {
            return groups.EndByEffectAndSerial(effectId, static_cast<zk_int32>(serial), live);
        });
}

bool SpEffectApplier::EndSameTypeExcept(zk_int8 type, zk_uint16 sequence) {
    return EndAndRebuild(
        [&](SpEffectActionList& actions) { return actions.EndSameTypeExcept(type, sequence); },
        [&](SpEffectGroupSet& groups, SpEffectLiveSequences& live) {
            return groups.EndSameTypeExcept(type, sequence, live);
        });
}

zk_uint16 SpEffectApplier::Apply(const SpEffectDefinition& definition, const SpEffectRequest& request,
                                 const SpEffectArguments* nestedArguments, zk_uint32 serial) {
    // Having arguments is what makes an application nested here; Add and the network path pass
    // nullptr and so start at depth 0.
    return ApplyWith(definition, request, nestedArguments, nestedArguments != nullptr, serial);
}

zk_uint16 SpEffectApplier::ApplyWith(const SpEffectDefinition& definition, const SpEffectRequest& request,
                                     const SpEffectArguments* arguments, bool nested, zk_uint32 serial) {
    if (!m_owner->CanHaveEffects()) return 0;
    SpEffectRequest copy = request;
    if (nested) {
        ++m_depth;
    } else {
        // A top-level call resets the depth and records the effect id. Nested calls leave that id
        // alone, so their instructions run under the outer effect's id.
        m_depth = 0;
        m_effectId = definition.IsValid() ? definition.id : -1;
    }
    if (m_depth == 0) {
        // Overlap is decided once, for the outermost effect. Nested definitions belong to an
        // application that was already accepted and skip this block.
        bool apply = true;
        zk_int8 type = SpEffect::GetStateType(copy.stateTypeIndex);
        if (type == -2) {
            apply = false;
        } else if (type == -1) {
            copy.stateTypeIndex = SpEffect::kTypeZeroIndex;
            type = SpEffect::GetStateType(copy.stateTypeIndex);
        }
        const bool special = SpEffect::IsSpecialStateType(type);
        if (apply) {
            // Mode 0 always refuses. Mode 5 becomes 2 for a special state type and 1 for the
            // others, so it never trips the next test, which refuses mode 1 for special types.
            if (copy.overlapMode == 0)
                apply = false;
            else if (copy.overlapMode == 5)
                copy.overlapMode = special ? 2 : 1;
            if (special && copy.overlapMode == 1) apply = false;
        }
        // A request that is refused already ends nothing.
        if (apply) {
            m_longestMode4Time = -1.0f;
            // Special state types compete by type, whatever the effect id; all others compete by
            // effect id. The negated flag tells the search which kind of key it got.
            const zk_int32 key = special ? static_cast<zk_int32>(type) : copy.effectId;
            // An answer of 2, 3 or 4 from the actions is final; only otherwise are the groups
            // asked. A 3 refuses the new effect, a 2 makes room by ending the old one, and the
            // rest let it in beside what runs.
            zk_uint8 result = m_actions->FindOverlap(m_longestMode4Time, key, !special);
            if (result != 2 && result != 3 && result != 4)
                result = m_groups->FindOverlap(m_longestMode4Time, key, !special);
            m_conflictResult = result;
            if (result == 3) {
                apply = false;
            } else if (result == 2) {
                // The ending happens before NewSequence is called and rebuilds the live set, so
                // the sequences it frees are available to the new effect.
                if (special)
                    EndByStateType(type);
                else
                    EndByEffectId(copy.effectId, true);
            }
        }
        if (!apply) return 0;
    }
    zk_uint16 sequence = 0;
    // Nesting deeper than the limit runs nothing and returns 0, which also stops a definition that
    // keeps nesting itself.
    if (m_depth <= m_maxDepth) {
        for (zk_uint32 i = 0; i < definition.instructionCount; ++i) {
            const SpEffectInstruction instruction = definition.GetInstruction(i);
            if (!instruction.IsValid()) break;
            // All instructions of an application, nested ones included, share the sequence taken
            // at the first top-level instruction, so ending that sequence ends the whole effect.
            // If none was free they share 0.
            sequence = (m_depth == 0 && i == 0) ? NewSequence() : m_lastSequence;
            copy.effectId = m_effectId;
            SpEffectInstructionContext context;
            context.instruction = instruction;
            context.file = definition.file;
            if (arguments != nullptr) {
                context.hasNestedArguments = true;
                context.nestedArguments = *arguments;
            }
            context.index = instruction.index;
            // Nested instructions keep the index of the outer instruction that led to them,
            // because it is updated at depth 0 only.
            if (m_depth == 0) m_topLevelIndex = instruction.index;
            context.topLevelIndex = m_topLevelIndex;
            context.effectId = copy.effectId;
            context.serial = serial;
            context.sequence = sequence;
            context.stateType = SpEffect::GetStateType(copy.stateTypeIndex);
            context.overlapMode = copy.overlapMode;
            context.carriedByte = copy.carriedByte;
            context.permanentBit = copy.flags & SpEffectRequest::kFlagPermanent;
            Dispatch(context);
        }
    }
    // A nested call must not rebuild: the outer instruction is still running and may not have
    // stored anything yet, so the shared sequence could be taken for free.
    if (!nested) RebuildLiveSequences();
    if (m_depth > 0) --m_depth;
    return sequence;
}

void SpEffectApplier::Dispatch(const SpEffectInstructionContext& context) {
    // Both the arguments and the context they point to live on the stack, so a handler has to copy
    // what it wants to keep beyond the call.
    SpEffectHandlerArgs args;
    args.context = &context;
    args.groups = m_groups;
    args.applier = this;
    args.controller = m_controller;
    args.owner = m_owner;
    // The order decides who gets an instruction: each stage that returns true keeps it from the
    // next, and the slot handler takes what is left.
    if (RunImmediate(args)) return;
    if (m_actions->AddFromInstruction(args)) return;
    RunSlotHandler(args);
}

bool SpEffectApplier::Check1(zk_uint8 r, zk_uint8& m, zk_int8& stateType, bool flag) {
    // Passes r of 2, 5 or 6 together with m of 2, 3 or 5. An m of 1 passes only with the flag and
    // is rewritten for the caller: r = 5, m = 1 leaves m = 2 and the state type of index 0.
    if (r != 2 && r != 5 && r != 6) return false;
    if (m == 2 || m == 3 || m == 5) return true;
    if (m == 1 && flag) {
        stateType = SpEffect::GetStateType(0);
        m = 2;
        return true;
    }
    return false;
}

bool SpEffectApplier::Check2(zk_uint8 r, zk_uint8& m, zk_int8& stateType, bool flag, bool secondFlag) {
    bool base = false;
    if (r == 1 || r == 2)
        base = true;
    else if (r == 4 || r == 5 || r == 6)
        base = flag;
    if (m >= 2 && m <= 5) return base;
    // The rewrite doesn't depend on the result: r = 3, m = 1 with the second flag returns false,
    // yet m is now 4 and the state type has changed.
    if (m == 1 && secondFlag) {
        stateType = SpEffect::GetStateType(0);
        m = 4;
        return base;
    }
    return false;
}

bool SpEffectApplier::Check3(zk_uint8 r, zk_uint8& m, zk_int8& stateType, bool flag, bool secondFlag) {
    // An r of 1 is turned down before Check2 can rewrite m or the state type, so both keep their
    // values in that case.
    if (r == 1) return false;
    return Check2(r, m, stateType, flag, secondFlag);
}
