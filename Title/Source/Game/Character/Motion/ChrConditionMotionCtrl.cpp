/*
 * Feeds the network's tired, injured, load and hands-up parameters straight from the character's
 * records, and keeps no state of its own between updates. Bind has to come first, since it
 * resolves the names into the parameter table through which Update writes. The status record, the
 * attribute record and the calculator are tested separately, so a missing one leaves only the
 * parameters that need it unwritten.
 */
#include "Title/Source/Game/Character/Motion/ChrConditionMotionCtrl.h"

#include <cmath>

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Player/ChrGameParamCalculator.h"
#include "Title/Source/Game/Character/Motion/ChrMotionReads.h"

namespace ChrConditionMotionCtrlDetail {
constexpr zk_int32 kCounterTired = 68;
}  // namespace ChrConditionMotionCtrlDetail

// Indexed by Param, so a name has to keep the position of its enumerator.
const char* const ChrConditionMotionCtrl::kParamNames[kParamCount] = {
    "ControlParameters|BlendWeight_Tire",      "ControlParameters|BlendWeight_Injured",
    "ControlParameters|LoadTotalWeight",       "ControlParameters|Load_R_Weight",
    "ControlParameters|Load_L_Weight",         "ControlParameters|BlendWeight_HandsUp_S",
    "ControlParameters|BlendWeight_HandsUp_F",
};

ChrConditionMotionCtrl::ChrConditionMotionCtrl(ZKKR::ZKAllocator* allocator)
    : ChrMotionTableMember(allocator) {}

bool ChrConditionMotionCtrl::Bind(CharacterCtrl* character, MorphemeMotionCtrl* network) {
    if (!Attach(character, network)) return false;
    m_requests.Bind(network, nullptr, 0);
    m_params.Bind(network, kParamNames, kParamCount);
    return true;
}

void ChrConditionMotionCtrl::Update(zk_float32 stepTime) {
    (void)stepTime;
    if (m_character == nullptr) return;
    const ChrStatusRecord* status = m_character->GetStatusRecord();
    const ChrAttributeRecord* attributes = m_character->GetAttributeRecord();
    const ChrGameParamCalculator* calculator = m_character->GetGameParamCalculator();
    if (status != nullptr) {
        // Any nonzero count gives the full weight; the blend is 0 or 1 with nothing between.
        const bool tired = status->requestCounters[ChrConditionMotionCtrlDetail::kCounterTired] != 0;
        m_params.SetFloat(kBlendWeightTire, tired ? 1.0f : 0.0f);
    }
    if (calculator != nullptr) {
        m_params.SetFloat(kBlendWeightInjured, calculator->GetHpRatioRate());
        // The three loads are written together or not at all, so the hands never disagree with the
        // total.
        if (attributes != nullptr && m_params.IsValid(kLoadTotalWeight) && m_params.IsValid(kLoadRWeight) &&
            m_params.IsValid(kLoadLWeight)) {
            // The load sits in full on the hand the balance leans to and shrinks on the other.
            const zk_float32 total = calculator->GetLoadReduction(kLoadCurveTotal);
            const zk_float32 balance = attributes->handBalance;
            zk_float32 right = total;
            zk_float32 left = total;
            if (std::fabs(balance) > ChrMotionReads::kEpsilon) {
                // With a total of 0.6, a balance of 0.5 gives left 0.3 and right 0.6, and -0.5
                // gives left 0.6 and right 0.3. This relies on a balance from -1 to 1.
                if (balance > 0.0f) {
                    left = (1.0f - balance) * total;
                } else {
                    right = (1.0f + balance) * total;
                }
            }
            m_params.SetFloat(kLoadTotalWeight, total);
            m_params.SetFloat(kLoadRWeight, right);
            m_params.SetFloat(kLoadLWeight, left);
        }
    }
    if (attributes != nullptr) {
        // The bytes hold percentages: 50 becomes 0.5.
        m_params.SetFloat(kBlendWeightHandsUpS, static_cast<zk_float32>(attributes->handsUpBytes[0]) * 0.01f);
        m_params.SetFloat(kBlendWeightHandsUpF, static_cast<zk_float32>(attributes->handsUpBytes[1]) * 0.01f);
    }
}
