/*
 * Changes attack and defence values and supplies attack rates when a character's value queries
 * reach these actions. The makers check that the instruction carries enough argument bytes, read
 * them and build the action; no value changes at that point. Later ApplyValues writes into the
 * caller's array and GetRateFactor returns a factor, both only for their own query category and
 * only when PassesGate accepts the flags. The two rate makers share one template and differ in the
 * byte layout that their Read functions turn into the same parameter record.
 */
#include "Title/Source/Game/Character/SpEffect/SpEffectValueActions.h"

#include "Title/Source/Game/Character/SpEffect/SpEffectActionFactory.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectActionMakers.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectCtrl.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectOwner.h"

// ---- Attack and defence

void SpEffectActionImpl_ChangeAtkDef::ApplyValues(zk_float32* values, const SpEffectActionQuery& query,
                                                  zk_uint32 flags) const {
    const zk_int32 index = GetIndex();
    // The instruction index picks both the category and the sign, because the stored amount is
    // unsigned. Index 5 with amount 30 and value index 1 answers only category 2 and takes 30 off
    // values[1]; an index outside 2 to 5 changes nothing.
    const zk_uint8 category = index == 2 || index == 3 ? 1 : index == 4 || index == 5 ? 2 : 0;
    if (category == 0 || query.category != category || !PassesGate(flags)) return;
    // The value index comes from the file: only the caller's array is written.
    if (values == nullptr || m_valueIndex >= query.valueCount) return;
    const zk_float32 amount = static_cast<zk_float32>(m_amount);
    values[m_valueIndex] += index == 2 || index == 4 ? amount : -amount;
}

// ---- Attack rates

zk_float32 SpEffectChrStatus_AtkRateParams::RateAt(zk_float64 v) const {
    // The negated comparison also sends a v that is not a number to rateAtLow. If low is above
    // high, a v above low is above high as well and leaves at the next test, so the division is
    // reached only with low below high.
    if (low == high || rateAtLow == rateAtHigh || !(v > low)) return rateAtLow;
    if (v > high) return rateAtHigh;
    // Here low < v <= high, so high - low is above 0.
    const zk_float64 share = (v - low) / (static_cast<zk_float64>(high) - low);
    // With low 100, high 300, rates 1.0 and 2.0 and v 150, the share is 0.25 and the rate 1.25.
    return static_cast<zk_float32>(rateAtLow + (static_cast<zk_float64>(rateAtHigh) - rateAtLow) * share);
}

SpEffectChrStatus_AtkRateParams SpEffectChrStatus_AtkRateBySoul::Read(const SpEffectArguments& in) {
    SpEffectChrStatus_AtkRateParams params;
    params.source = in.U8(0);
    params.low = in.S32(4);
    params.high = in.S32(8);
    params.rateAtLow = in.F32(12);
    params.rateAtHigh = in.F32(16);
    params.time = in.F32(20);
    return params;
}

SpEffectChrStatus_AtkRateParams SpEffectChrStatus_AtkRateByHollowCount::Read(const SpEffectArguments& in) {
    SpEffectChrStatus_AtkRateParams params;
    params.source = in.U8(0);
    // The bounds are single unsigned bytes here, so they span 0 to 255, and the floats start at +4
    // instead of +12.
    params.low = in.U8(1);
    params.high = in.U8(2);
    params.rateAtLow = in.F32(4);
    params.rateAtHigh = in.F32(8);
    params.time = in.F32(12);
    return params;
}

template <class Kind>
zk_float32 SpEffectActionImpl_ChrStatus_AtkRate<Kind>::GetRateFactor(const SpEffectActionQuery& query,
                                                                     zk_uint32 flags) const {
    if (query.category != SpEffectActionQuery::kCategoryRateFactor || !PassesGate(flags)) return 1.0f;
    const SpEffectOwner* owner = GetOwner();
    // Without an owner, or with an unknown source, v stays 0 and RateAt still runs: the answer is
    // then the rate for 0, which need not be 1.0. The value is fetched on each query, so the rate
    // follows it while the action lives.
    zk_float64 v = 0.0;
    if (owner != nullptr) {
        switch (m_params.source) {
            case 0:
                v = owner->GetLocalPlayerValueA();
                break;
            case 1:
                v = owner->GetLocalPlayerValueB();
                break;
            case 2:
                v = owner->GetLocalPlayerValueC();
                break;
            default:
                break;
        }
    }
    return m_params.RateAt(v);
}

// The body of GetRateFactor is visible only in this source file, so both kinds are instantiated
// here for other files to link against. A new kind used elsewhere needs its own line.
template class SpEffectActionImpl_ChrStatus_AtkRate<SpEffectChrStatus_AtkRateBySoul>;
template class SpEffectActionImpl_ChrStatus_AtkRate<SpEffectChrStatus_AtkRateByHollowCount>;

// ---- Makers

namespace SpEffectValueActionsDetail {

template <class Kind>
SpEffectActionInterface* MakeAtkRate(ZKKR::ZKAllocator* allocator, const SpEffectHandlerArgs& args) {
    typedef SpEffectActionImpl_ChrStatus_AtkRate<Kind> Action;
    const SpEffectArguments in = Action::ArgumentsOf(args);
    // The size test comes before Read, which does no length check of its own; too short an
    // argument block yields no action.
    if (!in.Has(0, Action::kArgumentBytes)) return nullptr;
    return SpEffectActionFactory::New<Action>(allocator, args, Kind::Read(in));
}

}  // namespace SpEffectValueActionsDetail

namespace SpEffectActionMakers {

SpEffectActionInterface* MakeChangeAtkDef(ZKKR::ZKAllocator* allocator, const SpEffectHandlerArgs& args) {
    typedef SpEffectActionImpl_ChangeAtkDef Action;
    const SpEffectArguments in = Action::ArgumentsOf(args);
    if (!in.Has(0, Action::kArgumentBytes)) return nullptr;
    // The value index is passed on unchecked, since the size of the array is known only when
    // ApplyValues gets a query.
    return SpEffectActionFactory::New<Action>(allocator, args, in.F32(0), in.U8(4), in.U16(6));
}

SpEffectActionInterface* MakeAtkRateBySoul(ZKKR::ZKAllocator* allocator, const SpEffectHandlerArgs& args) {
    return SpEffectValueActionsDetail::MakeAtkRate<SpEffectChrStatus_AtkRateBySoul>(allocator, args);
}

SpEffectActionInterface* MakeAtkRateByHollowCount(ZKKR::ZKAllocator* allocator,
                                                  const SpEffectHandlerArgs& args) {
    return SpEffectValueActionsDetail::MakeAtkRate<SpEffectChrStatus_AtkRateByHollowCount>(allocator, args);
}

}  // namespace SpEffectActionMakers
