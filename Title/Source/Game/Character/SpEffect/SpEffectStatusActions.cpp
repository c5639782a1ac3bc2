/*
 * Turns argument blocks of special effects into actions that change a character's status record,
 * or its request record for the lock-on factor. A maker reads its arguments at fixed byte offsets,
 * returns null when they are too short, out of range or have no record to act on, and otherwise
 * builds the action. Most makers also apply the new action once, so its values count before the
 * first Execute. Afterwards Execute applies it again in each step and, for the status actions,
 * reports whether it is still alive. Added and multiplied values pile up in the shared record, so
 * they depend on the record being put back to its defaults before each round.
 */
#include "Title/Source/Game/Character/SpEffect/SpEffectStatusActions.h"

#include "Title/Source/Game/Character/Core/ChrRequestRecord.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectActionFactory.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectActionMakers.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectCtrl.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectOwner.h"

namespace SpEffectStatusActionsDetail {

// The action of the maker, applied once to the record at creation when apply holds.
template <class T>
SpEffectActionInterface* Applied(T* action, ChrStatusRecord* status, bool apply) {
    // A failed allocation passes through as null. The status pointer needs no test here because
    // each ApplyStatus in this file that reaches this point checks it first.
    if (action != nullptr && apply) action->ApplyStatus(status);
    return action;
}

// The actions of +0 float time and kWordCount ints from +4, applied at creation.
template <class Action>
SpEffectActionInterface* MakeWords(ZKKR::ZKAllocator* allocator, const SpEffectHandlerArgs& args) {
    // Action must supply kArgumentBytes, kWordCount and a constructor taking the word array. Word
    // i sits at byte 4 + 4 * i: three words are read at 4, 8 and 12 and end at byte 16, six end at
    // byte 28, which matches the kArgumentBytes of the two classes that use this.
    const SpEffectArguments in = Action::ArgumentsOf(args);
    ChrStatusRecord* status = Action::StatusOf(args);
    if (!in.Has(0, Action::kArgumentBytes) || status == nullptr) return nullptr;
    zk_int32 words[Action::kWordCount];
    for (zk_int32 i = 0; i < Action::kWordCount; ++i) words[i] = in.S32(4 + 4 * static_cast<zk_size_t>(i));
    return Applied(SpEffectActionFactory::New<Action>(allocator, args, in.F32(0), words), status, true);
}

}  // namespace SpEffectStatusActionsDetail

using SpEffectStatusActionsDetail::Applied;

// ---- Value, Value32

bool SpEffectActionImpl_ChrStatus_Value::Execute() {
    // The value is applied before the alive test, so a step in which the action is found dead
    // still adds it once more.
    ApplyStatus(GetStatus());
    return IsAlive();
}

void SpEffectActionImpl_ChrStatus_Value::ApplyStatus(ChrStatusRecord* status) {
    // The sum is cut back to a byte and wraps instead of saturating: 250 + 10 = 260 is stored as
    // 4. Several actions on the same index add up within one round.
    if (status != nullptr)
        status->effectBytes[m_index] = static_cast<zk_uint8>(status->effectBytes[m_index] + m_value);
}

bool SpEffectActionImpl_ChrStatus_Value32::Execute() {
    ApplyStatus(GetStatus());
    return IsAlive();
}

void SpEffectActionImpl_ChrStatus_Value32::ApplyStatus(ChrStatusRecord* status) {
    if (status == nullptr) return;
    // The addition runs on unsigned words because signed overflow is undefined in C++. 2147483647
    // + 1 therefore wraps to -2147483648.
    const zk_uint32 sum =
        static_cast<zk_uint32>(status->effectWords[m_index]) + static_cast<zk_uint32>(m_value);
    status->effectWords[m_index] = static_cast<zk_int32>(sum);
}

// ---- Rate

SpEffectActionImpl_ChrStatus_Rate::~SpEffectActionImpl_ChrStatus_Rate() {
    // Takes back one application of the rate: after a rate of 4.0 the multiplier is scaled by
    // 0.25. The division relies on MakeChrStatusRate having refused a rate of 0. Rounding can
    // leave the multiplier slightly off its earlier value.
    if (ChrStatusRecord* status = GetStatus()) status->effectMultipliers[m_index] *= 1.0f / m_rate;
}

bool SpEffectActionImpl_ChrStatus_Rate::Execute() {
    ApplyStatus(GetStatus());
    return IsAlive();
}

void SpEffectActionImpl_ChrStatus_Rate::ApplyStatus(ChrStatusRecord* status) {
    if (status != nullptr) status->effectMultipliers[m_index] *= m_rate;
}

void SpEffectActionImpl_ChrStatus_Rate::ApplyValues(zk_float32* values, const SpEffectActionQuery& query,
                                                    zk_uint32 flags) const {
    // Only category 3 queries are answered, and only for indexes 12 to 21, which map to slots 0 to
    // 9. The gate test on the caller's flags can still hold the rate back.
    if (query.category != 3 || m_index < kFirstValueIndex || m_index > kLastValueIndex || !PassesGate(flags))
        return;
    const zk_int32 slot = m_index - kFirstValueIndex;
    // The rate is added here, although ApplyStatus multiplies by it. Index 14 with rate 1.5 adds
    // 1.5 to values[2]; if the query has room for just two values, it is dropped.
    if (values != nullptr && slot < query.valueCount) values[slot] += m_rate;
}

zk_float32 SpEffectActionImpl_ChrStatus_Rate::GetAddedRate(const SpEffectActionQuery& query,
                                                           zk_uint32 flags) const {
    // An action that does not take part answers 0.0, which leaves a sum of added rates unchanged.
    // Only index 57 takes part, and it too answers 0.0 when the gate does not pass.
    if (query.category != SpEffectActionQuery::kCategoryAddedRate || m_index != kAddedRateIndex) return 0.0f;
    return PassesGate(flags) ? m_rate : 0.0f;
}

// ---- Flag

bool SpEffectActionImpl_ChrStatus_Flag::Execute() {
    ApplyStatus(GetStatus());
    return IsAlive();
}

void SpEffectActionImpl_ChrStatus_Flag::ApplyStatus(ChrStatusRecord* status) {
    // The same call sets and clears the bit. Execute must therefore run this even when the action
    // is no longer alive, since that last application is what clears the bit; the class has no
    // destructor of its own to do it.
    if (status != nullptr) status->SetCondition(m_bit, IsAlive());
}

// ---- Jump parameters, strong fist, bullet parameters

SpEffectActionImpl_ChrStatus_JumpParam::SpEffectActionImpl_ChrStatus_JumpParam(
    const SpEffectHandlerArgs& args, zk_float32 time, const zk_int32 (&words)[kWordCount])
    : SpEffectActionImplBase(args, time, 0.0f) {
    for (zk_int32 i = 0; i < kWordCount; ++i) m_words[i] = words[i];
}

bool SpEffectActionImpl_ChrStatus_JumpParam::Execute() {
    ApplyStatus(GetStatus());
    return IsAlive();
}

void SpEffectActionImpl_ChrStatus_JumpParam::ApplyStatus(ChrStatusRecord* status) {
    if (status == nullptr) return;
    // Plain assignment, not addition: m_words[2] replaces word 26, and of several such actions the
    // one applied last decides all six words.
    for (zk_int32 i = 0; i < kWordCount; ++i) status->effectWords[kFirstWord + i] = m_words[i];
    status->SetCondition(kFlag, true);
}

SpEffectActionImpl_ChrStatus_StrongFist::SpEffectActionImpl_ChrStatus_StrongFist(
    const SpEffectHandlerArgs& args, zk_float32 time, const zk_int32 (&words)[kWordCount])
    : SpEffectActionImplBase(args, time, 0.0f) {
    for (zk_int32 i = 0; i < kWordCount; ++i) m_words[i] = words[i];
}

SpEffectActionImpl_ChrStatus_StrongFist::~SpEffectActionImpl_ChrStatus_StrongFist() {
    ChrStatusRecord* status = GetStatus();
    if (status == nullptr) return;
    // Words 5 to 7 keep this action's values after it is gone, until something else writes them;
    // the cleared flag is what marks the end.
    for (zk_int32 i = 0; i < kWordCount; ++i) status->effectWords[kFirstWord + i] = m_words[i];
    status->SetCondition(kFlag, false);
}

bool SpEffectActionImpl_ChrStatus_StrongFist::Execute() {
    // Unlike its neighbours, this action leaves before touching the record once it is dead, so a
    // dead action does not raise the flag again. Clearing the flag is left to the destructor.
    if (!IsAlive()) return false;
    ApplyStatus(GetStatus());
    return true;
}

void SpEffectActionImpl_ChrStatus_StrongFist::ApplyStatus(ChrStatusRecord* status) {
    if (status == nullptr) return;
    for (zk_int32 i = 0; i < kWordCount; ++i) status->effectWords[kFirstWord + i] = m_words[i];
    status->SetCondition(kFlag, true);
}

SpEffectActionImpl_ChrStatus_BulletParam::SpEffectActionImpl_ChrStatus_BulletParam(
    const SpEffectHandlerArgs& args, zk_float32 time, zk_uint8 kind,
    const zk_float32 (&factors)[kFactorCount])
    : SpEffectActionImplBase(args, time, 0.0f), m_kind(kind) {
    for (zk_int32 i = 0; i < kFactorCount; ++i) m_factors[i] = factors[i];
}

bool SpEffectActionImpl_ChrStatus_BulletParam::Execute() {
    ApplyStatus(GetStatus());
    return IsAlive();
}

void SpEffectActionImpl_ChrStatus_BulletParam::ApplyStatus(ChrStatusRecord* status) {
    // Kinds 0, 1, 2 name the first, third and second groups and their flags 7, 9, 8.
    static constexpr zk_int32 kGroups[3] = {0, 2, 1};
    // Must stay in step with kGroups, as both are indexed by the kind: kind 1 scales
    // bulletFactors[2] and sets BulletFactorsThird.
    static constexpr ChrCondition kFlags[3] = {ChrCondition::BulletFactorsFirst,
                                               ChrCondition::BulletFactorsThird,
                                               ChrCondition::BulletFactorsSecond};
    // The kind comes unchecked from the effect data, so this test is what keeps both tables from
    // being read past their three entries.
    if (status == nullptr || m_kind > 2) return;
    zk_float32* group = status->bulletFactors[kGroups[m_kind]];
    // Factors multiply into the group, so actions of one kind combine: 2.0 followed by 0.5 leaves
    // a factor of 1.0 times the default.
    for (zk_int32 i = 0; i < kFactorCount; ++i) group[i] *= m_factors[i];
    status->SetCondition(kFlags[m_kind], true);
}

// ---- Spell parry

bool SpEffectActionImpl_Special_SpellParry::Execute() {
    ApplyStatus(GetStatus());
    return IsAlive();
}

void SpEffectActionImpl_Special_SpellParry::ApplyStatus(ChrStatusRecord* status) {
    if (status == nullptr) return;
    const bool alive = IsAlive();
    status->SetCondition(GetSpellParryCondition(m_kind), alive);
    // The kind doubles as the word index, so words 0 to 3 belong to the four kinds. The value is
    // assigned, so the last action applied for a kind decides both its word and its flag.
    status->effectWords[m_kind] = alive ? SpEffect::ToInt32(m_value) : 0;
}

// ---- Movement and turning speed

zk_float32& SpEffectStatus_MovingSpeedChange::Factor(ChrStatusRecord& status) {
    // Returned by reference so that the shared movement template can scale the record's own entry
    // in place.
    return status.speedFactors[ChrStatusRecord::kEffectSpeedFactor];
}

zk_float32& SpEffectStatus_SwingSpeedChange::Factor(ChrStatusRecord& status) {
    return status.turnFactors[ChrStatusRecord::kEffectTurnFactor];
}

template <class Kind>
bool SpEffectActionImpl_ChrStatus_MovementRate<Kind>::Execute() {
    ApplyStatus(GetStatus());
    return IsAlive();
}

template <class Kind>
void SpEffectActionImpl_ChrStatus_MovementRate<Kind>::ApplyStatus(ChrStatusRecord* status) {
    if (status == nullptr) return;
    // Kind alone decides which factor is scaled. No destructor divides the rate out again, so the
    // change lasts until the record's factor is reset.
    zk_float32& factor = Kind::Factor(*status);
    factor = factor * m_rate;
}

// The template's member bodies live in this source file, so each Kind used elsewhere needs an
// explicit instantiation here. A new Kind without one would fail at link time.
template class SpEffectActionImpl_ChrStatus_MovementRate<SpEffectStatus_MovingSpeedChange>;
template class SpEffectActionImpl_ChrStatus_MovementRate<SpEffectStatus_SwingSpeedChange>;

// ---- Lock-on priority

SpEffectActionImpl_ChrStatus_LockOnPriority::~SpEffectActionImpl_ChrStatus_LockOnPriority() {
    // Puts the neutral factor back, because this action writes to the request record and not to
    // the status record. Either the owner or its record may be absent by now, in which case there
    // is nothing to restore.
    if (ChrRequestRecord* record = GetOwner() != nullptr ? GetOwner()->GetCharacterWord160() : nullptr)
        record->lockOnFactor = 1.0f;
}

bool SpEffectActionImpl_ChrStatus_LockOnPriority::Execute() {
    if (ChrRequestRecord* record = GetOwner() != nullptr ? GetOwner()->GetCharacterWord160() : nullptr)
        record->lockOnFactor = FactorOf(m_value);
    // Always true, so this action never ends itself. A value of 4.0 writes a factor of 0.25, and a
    // value of 0 writes 9999.0.
    return true;
}

// ---- Makers

namespace SpEffectActionMakers {

SpEffectActionInterface* MakeChrStatusValue(ZKKR::ZKAllocator* allocator, const SpEffectHandlerArgs& args) {
    typedef SpEffectActionImpl_ChrStatus_Value Action;
    const SpEffectArguments in = Action::ArgumentsOf(args);
    ChrStatusRecord* status = Action::StatusOf(args);
    const zk_uint8 index = in.U8(0);
    if (!in.Has(0, Action::kArgumentBytes) || status == nullptr || index >= ChrStatusRecord::kEffectByteCount)
        return nullptr;
    // Index 17 is built without being applied, so its byte first grows when Execute runs. The
    // other indexes count from creation.
    return Applied(SpEffectActionFactory::New<Action>(allocator, args, in.F32(4), index, in.U8(8)), status,
                   index != Action::kDeferredIndex);
}

SpEffectActionInterface* MakeChrStatusValue32(ZKKR::ZKAllocator* allocator, const SpEffectHandlerArgs& args) {
    typedef SpEffectActionImpl_ChrStatus_Value32 Action;
    const SpEffectArguments in = Action::ArgumentsOf(args);
    ChrStatusRecord* status = Action::StatusOf(args);
    const zk_uint8 index = in.U8(0);
    if (!in.Has(0, Action::kArgumentBytes) || status == nullptr || index >= ChrStatusRecord::kEffectWordCount)
        return nullptr;
    // Indexes 13 to 17 wait for the first Execute; 12 and 18, just outside that range, are applied
    // at once.
    return Applied(SpEffectActionFactory::New<Action>(allocator, args, in.F32(4), index, in.S32(8)), status,
                   !Action::IsDeferredIndex(index));
}

SpEffectActionInterface* MakeChrStatusRate(ZKKR::ZKAllocator* allocator, const SpEffectHandlerArgs& args) {
    typedef SpEffectActionImpl_ChrStatus_Rate Action;
    const SpEffectArguments in = Action::ArgumentsOf(args);
    ChrStatusRecord* status = Action::StatusOf(args);
    const zk_uint8 index = in.U8(0);
    const zk_float32 rate = in.F32(8);
    // A rate of 0 could not be taken back at the end (1 / 0).
    if (!in.Has(0, Action::kArgumentBytes) || status == nullptr ||
        index >= ChrStatusRecord::kEffectMultiplierCount || rate == 0.0f)
        return nullptr;
    return Applied(SpEffectActionFactory::New<Action>(allocator, args, in.F32(4), index, rate), status, true);
}

SpEffectActionInterface* MakeChrStatusFlag(ZKKR::ZKAllocator* allocator, const SpEffectHandlerArgs& args) {
    typedef SpEffectActionImpl_ChrStatus_Flag Action;
    const SpEffectArguments in = Action::ArgumentsOf(args);
    ChrStatusRecord* status = Action::StatusOf(args);
    const zk_uint8 bit = in.U8(0);
    if (!in.Has(0, Action::kArgumentBytes) || status == nullptr || bit >= ChrStatusRecord::kConditionCount)
        return nullptr;
    // For bits 2 and 3 the owner's online state is asked once, here. ApplyStatus does not ask
    // again, so an action already made keeps running if that state changes.
    if (Action::IsRestrictedBit(bit) && !args.owner->IsOnlineRestricted()) return nullptr;
    Action* action = SpEffectActionFactory::New<Action>(allocator, args, in.F32(4), bit);
    // Sets the bit directly instead of going through Applied, whose ApplyStatus would take the
    // bit's state from IsAlive. The bit is thus raised at creation whatever the time argument is.
    if (action != nullptr) status->SetCondition(bit, true);
    return action;
}

SpEffectActionInterface* MakeChrStatusJumpParam(ZKKR::ZKAllocator* allocator,
                                                const SpEffectHandlerArgs& args) {
    return SpEffectStatusActionsDetail::MakeWords<SpEffectActionImpl_ChrStatus_JumpParam>(allocator, args);
}

SpEffectActionInterface* MakeChrStatusStrongFist(ZKKR::ZKAllocator* allocator,
                                                 const SpEffectHandlerArgs& args) {
    return SpEffectStatusActionsDetail::MakeWords<SpEffectActionImpl_ChrStatus_StrongFist>(allocator, args);
}

SpEffectActionInterface* MakeChrStatusBulletParam(ZKKR::ZKAllocator* allocator,
                                                  const SpEffectHandlerArgs& args) {
    typedef SpEffectActionImpl_ChrStatus_BulletParam Action;
    const SpEffectArguments in = Action::ArgumentsOf(args);
    ChrStatusRecord* status = Action::StatusOf(args);
    if (!in.Has(0, Action::kArgumentBytes) || status == nullptr) return nullptr;
    zk_float32 factors[Action::kFactorCount];
    // The five factors lie at bytes 8, 12, 16, 20 and 24. The kind is a single byte at 4, and
    // bytes 5 to 7 are not read.
    for (zk_int32 i = 0; i < Action::kFactorCount; ++i)
        factors[i] = in.F32(8 + 4 * static_cast<zk_size_t>(i));
    return Applied(SpEffectActionFactory::New<Action>(allocator, args, in.F32(0), in.U8(4), factors), status,
                   true);
}

SpEffectActionInterface* MakeSpecialSpellParry(ZKKR::ZKAllocator* allocator,
                                               const SpEffectHandlerArgs& args) {
    typedef SpEffectActionImpl_Special_SpellParry Action;
    const SpEffectArguments in = Action::ArgumentsOf(args);
    ChrStatusRecord* status = Action::StatusOf(args);
    const zk_int32 kind = in.S32(4);
    // The kind is a signed int that later indexes effectWords, so it is checked at both ends; -1
    // is refused as well as 4.
    if (!in.Has(0, Action::kArgumentBytes) || status == nullptr || kind < 0 || kind >= Action::kKindCount)
        return nullptr;
    return Applied(SpEffectActionFactory::New<Action>(allocator, args, in.F32(0), kind, in.F32(8)), status,
                   true);
}

}  // namespace SpEffectActionMakers

namespace SpEffectStatusActionsDetail {

template <class Kind>
SpEffectActionInterface* MakeMovementRate(ZKKR::ZKAllocator* allocator, const SpEffectHandlerArgs& args) {
    typedef SpEffectActionImpl_ChrStatus_MovementRate<Kind> Action;
    const SpEffectArguments in = Action::ArgumentsOf(args);
    ChrStatusRecord* status = Action::StatusOf(args);
    if (!in.Has(0, Action::kArgumentBytes) || status == nullptr) return nullptr;
    // Bit 0 lets the effect act on player-bodied characters, bit 1 on every other.
    const zk_uint8 gate = in.U8(8);
    const zk_uint8 bit = args.owner->IsClass2() ? 1 : 2;
    // With gate 2, a class-2 owner tests bit 1 and gets no action, while another character gets
    // one. Gate 3 admits both and gate 0 neither. A rate of 0 is accepted, as nothing divides by
    // it later.
    if ((gate & bit) == 0) return nullptr;
    return Applied(SpEffectActionFactory::New<Action>(allocator, args, in.F32(0), in.F32(4)), status, true);
}

}  // namespace SpEffectStatusActionsDetail

namespace SpEffectActionMakers {

SpEffectActionInterface* MakeMovingSpeedChange(ZKKR::ZKAllocator* allocator,
                                               const SpEffectHandlerArgs& args) {
    return SpEffectStatusActionsDetail::MakeMovementRate<SpEffectStatus_MovingSpeedChange>(allocator, args);
}

SpEffectActionInterface* MakeSwingSpeedChange(ZKKR::ZKAllocator* allocator, const SpEffectHandlerArgs& args) {
    return SpEffectStatusActionsDetail::MakeMovementRate<SpEffectStatus_SwingSpeedChange>(allocator, args);
}

SpEffectActionInterface* MakeChrStatusLockOnPriority(ZKKR::ZKAllocator* allocator,
                                                     const SpEffectHandlerArgs& args) {
    typedef SpEffectActionImpl_ChrStatus_LockOnPriority Action;
    const SpEffectArguments in = Action::ArgumentsOf(args);
    // This maker needs the owner's request record, not the status record. The action is returned
    // without being applied, so the lock-on factor changes at its first Execute.
    if (!in.Has(0, Action::kArgumentBytes) || args.owner == nullptr ||
        args.owner->GetCharacterWord160() == nullptr)
        return nullptr;
    return SpEffectActionFactory::New<Action>(allocator, args, in.F32(0));
}

}  // namespace SpEffectActionMakers
