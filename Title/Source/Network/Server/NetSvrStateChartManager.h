// The single record of what the player is doing online (not logged in, alone, own sign placed,
// waiting to invade, hosting, visiting) and a count of running operations per online activity
// (0-35). Features ask it whether an activity may start; the job runner reports each job's
// activity when it starts, succeeds or fails, and the state moves only on those reports.
//
// Contract: main thread only; every change builds the new record in a copy and stores it whole.
// A completion or cancellation without a matching begin leaves the counter at 0 (logged) instead
// of wrapping, so an activity is never refused for ever after a reset cleared its counter.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKNonCopyable.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

struct NetSvrStateChart {
    static constexpr zk_int32 kActivityCount = 36;
    zk_uint32 state = 0;
    zk_uint32 guestCount = 0;
    zk_uint32 running[kActivityCount] = {};
};

class NetSvrStateChartManager : public ZKUT::ZKNonCopyable {
public:
    enum State : zk_uint32 {
        kNotLoggedIn = 0,
        kAlone = 1,
        kOwnSignPlaced = 2,
        kInvasionWaiting = 3,
        kHosting = 5,
        kVisiting = 6,
    };

    // The two counts the multiplayer layer gives: characters in the world (own plus phantoms,
    // at most 4; 1 without the layer) and the session's member count (-1 without a session).
    struct Population {
        zk_uint32 playersPresent = 1;
        zk_int32 sessionMembers = -1;
    };
    typedef Population (*PopulationSource)();

    NetSvrStateChartManager() = default;

    void BeginActivity(zk_int32 activity);
    void CompleteActivity(zk_int32 activity);
    void CancelActivity(zk_int32 activity);
    bool IsActivityPermitted(zk_int32 activity) const;
    bool CanStartActivity(zk_int32 activity) const;
    bool IsActivityRunning(zk_int32 activity) const;

    const NetSvrStateChart& GetChart() const { return m_chart; }
    // Where the population comes from (null: one player, no session).
    void SetPopulationSource(PopulationSource source) { m_population = source; }

private:
    Population ReadPopulation() const;
    zk_uint32 ExpectedPopulation(const Population& population, const NetSvrStateChart& chart) const;
    // Drops one from the counter, refusing to go below zero.
    static void DropRunning(NetSvrStateChart& chart, zk_int32 activity, const char* operation);

    NetSvrStateChart m_chart;
    PopulationSource m_population = nullptr;
};
