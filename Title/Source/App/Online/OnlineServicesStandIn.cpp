/*
 * Passes the online managers' questions to one shared answers object, fetched anew on each call,
 * so a newly set object counts from the next question. Without one, nothing is busy or pending and
 * regulation diffs count as ready.
 */
#include "Title/Source/App/Online/OnlineServicesStandIn.h"

namespace OnlineServicesStandIn {
const OnlineServicesStandInAnswers*& Answers() {
    // Returned by reference so that the setter can replace the pointer itself; being local to the
    // function, it needs no set-up before the first call.
    static const OnlineServicesStandInAnswers* answers = nullptr;
    return answers;
}
}  // namespace OnlineServicesStandIn

void SetOnlineServicesStandInAnswers(const OnlineServicesStandInAnswers* answers) {
    // Only the address is kept, so the object must outlive its use; null restores the default
    // answers.
    OnlineServicesStandIn::Answers() = answers;
}

bool NetSummonManager::IsBusy() const {
    const OnlineServicesStandInAnswers* answers = OnlineServicesStandIn::Answers();
    return answers != nullptr && answers->IsSummonBusy();
}
// The argument has no influence: every value gets the same answer.
bool NetSummonManager::IsStateSet(zk_int32 argument) const {
    (void)argument;
    const OnlineServicesStandInAnswers* answers = OnlineServicesStandIn::Answers();
    return answers != nullptr && answers->IsSummonStateSet();
}

bool NetBasicManager::HasPendingWork() const {
    const OnlineServicesStandInAnswers* answers = OnlineServicesStandIn::Answers();
    return answers != nullptr && answers->HasPendingWork();
}
bool NetBasicManager::HasPendingCondition() const {
    const OnlineServicesStandInAnswers* answers = OnlineServicesStandIn::Answers();
    return answers != nullptr && answers->HasPendingCondition();
}
bool NetBasicManager::HasPendingJoin() const {
    const OnlineServicesStandInAnswers* answers = OnlineServicesStandIn::Answers();
    return answers != nullptr && answers->HasPendingJoin();
}

bool IsOnlineReadyForRegulationDiffs() {
    const OnlineServicesStandInAnswers* answers = OnlineServicesStandIn::Answers();
    // The default is reversed here: with no answers object this is true, where the questions above
    // give false.
    return answers == nullptr || answers->IsReadyForRegulationDiffs();
}
