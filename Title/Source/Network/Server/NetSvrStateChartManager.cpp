/*
 * Keeps one chart of the player's online state with a running count per activity, and answers from
 * it what may run next. BeginActivity raises a count; CompleteActivity and CancelActivity lower it
 * and, depending on the current state, move the chart on, so a missing or doubled report skews
 * both. Questions pass two gates: IsActivityPermitted looks the activity up in the state's lists,
 * then CanStartActivity adds the limits on duplicates and head count. The population is fetched
 * anew for the questions and is not stored in the chart.
 */
#include "Title/Source/Network/Server/NetSvrStateChartManager.h"

#include <initializer_list>

#include "ClassLibrary/Core/Kernel/ZKTrace.h"

namespace NetSvrStateChartTables {

// Guards the index into running[]; the public methods test it before they touch the array.
bool IsValidActivity(zk_int32 activity) { return activity >= 0 && activity < NetSvrStateChart::kActivityCount; }

bool InList(zk_int32 activity, std::initializer_list<zk_int32> list) {
    for (zk_int32 entry : list)
        if (entry == activity) return true;
    return false;
}

bool InRange(zk_int32 activity, zk_int32 first, zk_int32 last) { return activity >= first && activity <= last; }

}  // namespace NetSvrStateChartTables

NetSvrStateChartManager::Population NetSvrStateChartManager::ReadPopulation() const {
    return m_population != nullptr ? m_population() : Population();
}

// Takes the larger of two head counts, so whichever source lags behind cannot hide a player.
// Locally, a running activity 2 counts as someone already present. With 2 present, one activity 2
// running and 3 session members, local is 3 and session is 4, so the answer is 4. A negative
// member count has to leave before the unsigned cast.
zk_uint32 NetSvrStateChartManager::ExpectedPopulation(const Population& population, const NetSvrStateChart& chart) const {
    const zk_uint32 local = population.playersPresent + chart.running[2];
    if (population.sessionMembers < 0) return local;
    const zk_uint32 session = zk_uint32(population.sessionMembers) + 1;
    return local > session ? local : session;
}

void NetSvrStateChartManager::DropRunning(NetSvrStateChart& chart, zk_int32 activity, const char* operation) {
    // A reset through activity 7 clears the counts of jobs still under way, so their later reports
    // arrive here at 0. Subtracting would wrap to 4294967295 and make the activity look
    // permanently running.
    if (chart.running[activity] == 0) {
        ZKKR::TraceWithCategory("Online", "state chart: %s of activity %d that is not running; its count stays 0",
                                operation, activity);
        return;
    }
    chart.running[activity] -= 1;
}

void NetSvrStateChartManager::BeginActivity(zk_int32 activity) {
    if (!NetSvrStateChartTables::IsValidActivity(activity)) return;
    NetSvrStateChart chart = m_chart;
    chart.running[activity] += 1;
    // Starting 2 or 27 gives up the placed sign at once, so the completion is then handled by the
    // kAlone case, where 2 leads to hosting and 27 to waiting. Cancelling does not bring the
    // earlier state back.
    if (chart.state == kOwnSignPlaced && (activity == 2 || activity == 27)) chart.state = kAlone;
    if (chart.state == kInvasionWaiting && activity == 2) chart.state = kAlone;
    m_chart = chart;
}

void NetSvrStateChartManager::CompleteActivity(zk_int32 activity) {
    if (!NetSvrStateChartTables::IsValidActivity(activity)) return;
    NetSvrStateChart chart = m_chart;
    DropRunning(chart, activity, "completion");
    switch (chart.state) {
        case kNotLoggedIn:
            if (activity == 6) chart.state = kAlone;
            break;
        case kAlone:
            if (activity == 2) {
                chart.guestCount += 1;
                chart.state = kHosting;
            } else if (activity == 11) {
                chart.state = kOwnSignPlaced;
            } else if (activity == 27) {
                chart.state = kInvasionWaiting;
            } else if (activity == 13) {
                chart.state = kVisiting;
            } else if (activity == 7) {
                // Replaces the whole copy: state, guests and every counter, including those of
                // other running activities.
                chart = NetSvrStateChart();
            }
            break;
        case kOwnSignPlaced:
        case kInvasionWaiting:
            if (chart.state == kOwnSignPlaced && activity == 9) chart.state = kAlone;
            else if (activity == 13) chart.state = kVisiting;
            else if (activity == 7) chart = NetSvrStateChart();
            break;
        case kHosting:
            if (activity == 2) {
                chart.guestCount += 1;
            } else if (activity == 3) {
                // Guests leave one at a time: with guestCount 2, the first completed 3 leaves 1
                // and hosting goes on, the second reaches 0 and returns to kAlone. The test keeps
                // the unsigned count from wrapping.
                if (chart.guestCount > 0) chart.guestCount -= 1;
                if (chart.guestCount == 0) chart.state = kAlone;
            } else if (activity == 7) {
                chart = NetSvrStateChart();
            }
            break;
        case kVisiting:
            if (activity == 12) chart.state = kAlone;
            else if (activity == 7) chart = NetSvrStateChart();
            break;
        default:
            break;
    }
    m_chart = chart;
}

void NetSvrStateChartManager::CancelActivity(zk_int32 activity) {
    if (!NetSvrStateChartTables::IsValidActivity(activity)) return;
    NetSvrStateChart chart = m_chart;
    DropRunning(chart, activity, "cancellation");
    switch (chart.state) {
        case kOwnSignPlaced:
            // Cancelling has its own transitions: here a failed 9, 11 or 13 ends the placed sign,
            // while in kAlone a cancellation only lowers the counter.
            if (activity == 9 || activity == 11 || activity == 13) chart.state = kAlone;
            else if (activity == 7) chart = NetSvrStateChart();
            break;
        case kInvasionWaiting:
            if (activity == 13) chart.state = kAlone;
            else if (activity == 7) chart = NetSvrStateChart();
            break;
        case kHosting:
        case kVisiting:
            if (activity == 7) chart = NetSvrStateChart();
            break;
        default:
            break;
    }
    m_chart = chart;
}

bool NetSvrStateChartManager::IsActivityPermitted(zk_int32 n) const {
    using NetSvrStateChartTables::InList;
    using NetSvrStateChartTables::InRange;
    if (!NetSvrStateChartTables::IsValidActivity(n)) return false;
    if (n == 0) return true;
    if (n == 1) return m_chart.state != kNotLoggedIn;
    const Population population = ReadPopulation();
    const bool joinRunning = m_chart.running[13] > 0;
    const bool full = population.playersPresent == 4;
    switch (m_chart.state) {
        case kNotLoggedIn:
            return InList(n, {6, 20, 24});
        case kAlone:
            // A running 13 narrows the choice to a short list. 13 stays on it, but
            // CanStartActivity still refuses a second one.
            if (joinRunning) return InList(n, {7, 9, 13, 23});
            if (InList(n, {2, 7, 9, 13, 21, 22, 25, 26, 27, 29, 32, 35}) || InRange(n, 14, 19)) return true;
            if (!full && InList(n, {4, 8, 23, 33, 34})) return true;
            // Needs the player to be alone by both counts: one session member already makes the
            // expected population 2 and refuses 11.
            return n == 11 && ExpectedPopulation(population, m_chart) == 1;
        case kOwnSignPlaced:
            if (joinRunning) return InList(n, {7, 9, 13, 23, 30});
            return InList(n, {2, 4, 7, 9, 10, 11, 21, 22, 23, 25, 26, 27, 29, 30, 32, 34, 35}) || InRange(n, 13, 19);
        case kInvasionWaiting:
            if (joinRunning) return InList(n, {7, 9, 13, 23, 31});
            return InList(n, {2, 4, 7, 9, 21, 22, 23, 25, 26, 27, 28, 29, 31, 32, 34}) || InRange(n, 13, 19);
        case kHosting:
            if (InList(n, {2, 3, 7, 9, 21, 25, 29, 32}) || InRange(n, 14, 19)) return true;
            // Being full swaps the lists: 24 is permitted only then, and the activities below only
            // while there is room.
            if (full) return n == 24;
            return InList(n, {4, 8, 22, 23, 26, 33, 34});
        case kVisiting:
            if (InList(n, {7, 9, 12, 21, 23, 25}) || InRange(n, 14, 19)) return true;
            if (full) return n == 24;
            return InList(n, {4, 22, 26, 34});
        default:
            return false;
    }
}

bool NetSvrStateChartManager::CanStartActivity(zk_int32 n) const {
    if (!IsActivityPermitted(n)) return false;
    // Activities up to 5 may overlap; those above run one at a time.
    if (n > 5 && m_chart.running[n] > 0) return false;
    const Population population = ReadPopulation();
    const zk_uint32 expected = ExpectedPopulation(population, m_chart);
    switch (m_chart.state) {
        case kAlone:
            // Leaves room for the one about to start: 2 present plus 1 running is 3, so another
            // may fill the fourth place. The session count is not consulted here, unlike in
            // kInvasionWaiting and kHosting.
            if (n == 2) return population.playersPresent + m_chart.running[2] <= 3;
            if (n == 11 || n == 13 || n == 27) return expected < 2;
            return true;
        case kOwnSignPlaced:
            if (n == 2) return population.playersPresent + m_chart.running[2] <= 3;
            if (n == 13) return expected < 2;
            return true;
        case kInvasionWaiting:
            if (n == 28) return m_chart.running[13] == 0;
            if (n == 2) return expected <= 3;
            if (n == 13) return expected < 2;
            return true;
        case kHosting:
            if (n == 8) return population.playersPresent < 4;
            if (n == 2) return expected <= 3;
            return true;
        default:
            return true;
    }
}

bool NetSvrStateChartManager::IsActivityRunning(zk_int32 activity) const {
    // The range test must stay first, as it short-circuits the array access.
    return NetSvrStateChartTables::IsValidActivity(activity) && m_chart.running[activity] > 0;
}
