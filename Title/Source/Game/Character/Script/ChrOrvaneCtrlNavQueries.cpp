// The AI script's queries about its route, its stand point, its formation, its placement in the
// map layout and the events.
#include "Orvane/Source/Interface/OrvaneEnvironment.h"
#include "Title/Source/Game/Character/Script/ChrOrvaneCtrl.h"

bool ChrOrvaneCtrl::EvaluateNavigationQuery(const Orvane::OrvaneEnvironmentQuery& query,
                                            Orvane::OrvaneValue& result) {
    (void)query;
    (void)result;
    return false;
}
