// The front-end jobs a result's chain is made of: waits (for the windows, for a time, for the
// session), the reward, the covenant change, and member calls of the result with stored
// arguments. Each finishes with 2; none fails.
//
// Contract: main thread only; held by the result whose chain they are, so the result outlives
// them. Each step is O(1).
#pragma once

#include "Title/Source/Game/Event/Result/EventResult.h"
#include "Title/Source/Game/FrontEnd/Job/FeFunctorJob.h"
#include "Title/Source/Game/FrontEnd/Job/FeJobSequence.h"

namespace EventResultJob {

// Finishes once the in-game window system reports no window busy.
class WaitFeEndJob : public FeBasicJob {
public:
    explicit WaitFeEndJob(const EventResult* result) : m_result(result) {}

    void Update(zk_float32 frameTime, FeJobUpdateContext& context) override;

private:
    const EventResult* m_result;
};

// Counts the seconds down by the frame time; finishes at 0 or below (at once for NaN).
class WaitJob : public FeBasicJob {
public:
    explicit WaitJob(zk_float32 seconds) : m_seconds(seconds) {}
    zk_float32 GetSeconds() const { return m_seconds; }

    void Update(zk_float32 frameTime, FeJobUpdateContext& context) override;

private:
    zk_float32 m_seconds;
};

// Shows the reward of the item draw and, with the flag, refreshes the local player's state.
class Remunerate : public FeBasicJob {
public:
    Remunerate(EventResult* result, zk_int32 draw, zk_int32 kind, bool refresh)
        : m_result(result), m_draw(draw), m_kind(kind), m_refresh(refresh) {}

    void Update(zk_float32 frameTime, FeJobUpdateContext& context) override;

private:
    EventResult* m_result;
    zk_int32 m_draw;
    zk_int32 m_kind;
    bool m_refresh;
};

// Adds the amount to the local player's covenant points (removes its absolute value when negative).
class ChargeVowContributeJob : public FeBasicJob {
public:
    ChargeVowContributeJob(EventResult* result, zk_int8 amount) : m_result(result), m_amount(amount) {}

    void Update(zk_float32 frameTime, FeJobUpdateContext& context) override;

private:
    EventResult* m_result;
    zk_int8 m_amount;
};

// Finishes at once unless the result is 2 and the mode is the world's owner's: then it waits
// while a session member is still connected.
class WaitSessionJob : public FeBasicJob {
public:
    WaitSessionJob(const EventResult* result, bool ownerMode, NetMultiPlayResult multiPlay)
        : m_result(result), m_ownerMode(ownerMode), m_multiPlay(multiPlay) {}

    void Update(zk_float32 frameTime, FeJobUpdateContext& context) override;

private:
    const EventResult* m_result;
    bool m_ownerMode;
    NetMultiPlayResult m_multiPlay;
};

}  // namespace EventResultJob
