// The AI script's queries about its own character, the damage it took, its map-object use, its
// logic parameters and its party.
#include "Orvane/Source/Interface/OrvaneEnvironment.h"
#include "Title/Source/Game/Character/Script/ChrOrvaneCtrl.h"

bool ChrOrvaneCtrl::EvaluateAiQuery(const Orvane::OrvaneEnvironmentQuery& query,
                                    Orvane::OrvaneValue& result) {
    (void)query;
    (void)result;
    return false;
}
