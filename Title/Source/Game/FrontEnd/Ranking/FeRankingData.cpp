/*
 * Steps a holder's job slot once per call and chains the page fetch with the listener's
 * notification as one job sequence.
 */
#include "Title/Source/Game/FrontEnd/Ranking/FeRankingData.h"

#include "Title/Source/Game/FrontEnd/Job/FeJobSequence.h"

void FeRankingDataBase::Step(zk_float32 elapsed) {
    FeJobUpdateContext context;
    StepJobPointer(m_job, elapsed, context);
}

void FeRankingList::Request(zk_int32 firstRank) {
    typedef JOB_MEMBER_FUNCTOR_ARG0<Listener> Tell;
    // Zero and negative ranks ask from 1: -5 becomes 1, while 101 stays 101.
    const zk_uint32 first = firstRank > 0 ? static_cast<zk_uint32>(firstRank) : 1u;
    m_job = FeJobSequence::Sequence(GetPowerStoneRanking(first, kPageSize, &m_received),
                                    MakeFunctorJob(Tell{&Listener::OnRankingListReceived, m_listener}));
}
