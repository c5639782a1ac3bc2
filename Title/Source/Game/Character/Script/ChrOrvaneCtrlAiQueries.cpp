// The AI script's queries about its own character: its action state, status and motion words, the
// state tests of itself and of its target, the distance to the target and its attack and
// map-object state. The queries about the AI's records and parameters are in
// ChrOrvaneCtrlAiRecordQueries.cpp.
#include "Orvane/Source/Interface/OrvaneEnvironment.h"
#include "Title/Source/Game/Character/Ai/ChrAiStandIns.h"
#include "Title/Source/Game/Character/Ai/ChrAiStateTests.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Status/ChrSpEffectCtrl.h"
#include "Title/Source/Game/Character/Script/ChrOrvaneCtrl.h"
#include "Title/Source/Game/Character/Script/ChrOrvaneMoveHelpers.h"

namespace ChrOrvaneCtrlAiQueriesDetail {

// The abnormal state of burning (the fifth of the twelve).
constexpr zk_int32 kBurningAbnormalKind = 4;

// Every yes/no query goes through this, so the script gets an integer 1 or 0 and never a separate
// boolean type. The helper lives in a namespace named after the file, because the record queries
// define a Flag of their own and two external definitions in one namespace would clash at link
// time.
Orvane::OrvaneValue Flag(bool on) {
    return Orvane::OrvaneValue::FromInt(on ? 1 : 0);
}

}  // namespace ChrOrvaneCtrlAiQueriesDetail

// Tries the character's own queries first and the record queries only when the first switch did
// not know the id. No id appears in both switches, so the order affects cost and not the answer.
// False means that neither switch handled the id.
bool ChrOrvaneCtrl::EvaluateAiQuery(const Orvane::OrvaneEnvironmentQuery& query,
                                    Orvane::OrvaneValue& result) {
    return EvaluateSelfQuery(query, result) || EvaluateRecordQuery(query, result);
}

// The return value says whether the id is known, not whether data was available: a known id with
// no character or record behind it still returns true, with a zero result. The function relies on
// m_ai being set, since it is dereferenced before any check.
bool ChrOrvaneCtrl::EvaluateSelfQuery(const Orvane::OrvaneEnvironmentQuery& query,
                                      Orvane::OrvaneValue& result) {
    using namespace ChrOrvaneCtrlAiQueriesDetail;
    using Orvane::OrvaneValue;
    const ChrAi& ai = *m_ai;
    const CharacterCtrl* character = ai.GetCharacter();
    // Without a character both record pointers stay null, so each case that reads them has to test
    // for null itself. A new case that skips the test would crash for an AI that has no character.
    const ChrStatusRecord* status = character != nullptr ? character->GetStatusRecord() : nullptr;
    const ChrMotionStateRecord* motion = character != nullptr ? character->GetMotionStateRecord() : nullptr;
    switch (query.GetId()) {
        case 5000:
            result = Flag(ChrAiStateTests::IsFreeToAct(ai));
            return true;
        case 5001:
            result = Flag(ChrAiStateTests::IsActionHeld(ai));
            return true;
        case 5002:
            result = Flag(ChrAiStateTests::IsActionAccepted(ai));
            return true;
        // Two sources count as one answer: an active path request in the AI, or this controller's
        // own m_stateCounter being above zero. A negative counter reads the same as zero.
        case 5003:
            result = Flag(ai.IsPathRequestActive() || m_stateCounter > 0);
            return true;
        case 5004:
            result = Flag(status != nullptr && status->GetStatusFlag(ChrStatusFlag::GuardStance));
            return true;
        case 5005:
            result = Flag(status != nullptr && status->damageLatchByte != 0);
            return true;
        case 5006:
            result = Flag(motion != nullptr && motion->wordsA[2] != 0);
            return true;
        case 5007:
            result = Flag(ai.QuerySelf13());
            return true;
        case 5008:
            result = OrvaneValue::FromInt(ai.GetStateWordS21PlusOne());
            return true;
        case 5010:
            result = Flag(m_routeBlocked != 0);
            return true;
        case 5011:
            result = Flag(ai.IsBodyFlagB5());
            return true;
        case 5012:
            result = Flag(ai.HasStateFlag2000());
            return true;
        case 5013:
            result = Flag(motion != nullptr && motion->wordsA[0] != 0);
            return true;
        case 5014: {
            const ChrSpEffectCtrl* effects = character != nullptr ? character->GetSpEffectCtrl() : nullptr;
            // The kind is a zero-based index, which is why the fifth state is passed as 4. A
            // missing character or effect control answers 0, the same as not burning.
            result = Flag(effects != nullptr && effects->IsAbnormalStateActive(kBurningAbnormalKind));
            return true;
        }
        case 5015:
            result = Flag(ai.GetAttackRecord().IsActive());
            return true;
        case 5016:
            result = OrvaneValue::FromInt(ai.GetAttackRecord().GetAttackChoice());
            return true;
        // The range is handed over as a float while the choice itself, in 5016, is an integer, so
        // a script has to read the two results with different types. The second attack follows the
        // same split in 5019 and 5020.
        case 5017:
            result = OrvaneValue::FromFloat(ai.GetAttackRecord().GetAttackChoiceRange());
            return true;
        case 5018:
            result = Flag(ai.GetAttackRecord().IsAttackRollPassed());
            return true;
        case 5019:
            result = OrvaneValue::FromInt(ai.GetAttackRecord().GetSecondAttackChoice());
            return true;
        case 5020:
            result = OrvaneValue::FromFloat(ai.GetAttackRecord().GetSecondAttackRange());
            return true;
        case 5021:
            result = Flag(ai.GetAttackRecord().CanStartAttack());
            return true;
        case 5023:
            result = Flag(ai.IsStateFlag100Open());
            return true;
        case 5050: {
            result = Flag(ai.QueryTarget(ArgumentInt(query, 1)));
            return true;
        }
        case 5051: {
            // With no target or no character the distance is 0.0, which a script cannot tell from
            // standing exactly on the point. A script that cares has to ask about the target
            // separately.
            if (ai.GetSearchTargetEntity() == nullptr || character == nullptr) {
                result = OrvaneValue::FromFloat(0.0f);
                return true;
            }
            Vector4 own;
            character->GetPosition(&own);
            const Vector4 target = ai.GetSearchTargetPosition();
            // Measures to the target's position shifted by m_offsetVector, not to the target
            // itself. With the target at (10, 0, 0), an offset of (3, 0, 0) and the character at
            // the origin, the answer is 13, not 10.
            const Vector4 orbitPoint = {target.x + m_offsetVector.x, target.y + m_offsetVector.y,
                                        target.z + m_offsetVector.z, 1.0f};
            result = OrvaneValue::FromFloat(ChrOrvaneMoveHelpers::Distance(orbitPoint, own));
            return true;
        }
        case 5054:
            result = Flag(ai.QuerySelf(ArgumentInt(query, 1)));
            return true;
        case 5060:
            result = Flag(ai.GetMapObjectCtrl().IsBusy());
            return true;
        case 5061:
            result = Flag(ai.GetMapObjectCtrl().IsBlocked());
            return true;
        case 5062:
            result = Flag(ai.GetMapObjectCtrl().TargetIsOtherCharacter());
            return true;
        case 5063:
            result = Flag(ai.GetMapObjectCtrl().WasEndRequested());
            return true;
        case 5068:
            result = OrvaneValue::FromInt(ClassifyMapObject(ai.GetSearchTarget()));
            return true;
        case 5069:
            result = Flag(ai.GetMapObjectCtrl().IsAreaClear(ArgumentInt(query, 1)));
            return true;
        case 5064:
            result = Flag(ai.IsAnyBodyFlagB6());
            return true;
        case 5065:
            result = Flag(ai.IsBodyFlagB4());
            return true;
        case 5066:
            result = Flag(ai.IsBodyWordB8Unmasked());
            return true;
        case 5067:
            result = Flag(ai.IsBodyWordB9OrMasked());
            return true;
        // Leaves result untouched, so the record queries that EvaluateAiQuery asks next start from
        // the caller's value.
        default:
            return false;
    }
}
