// Plays the TimeAct events of one animation id out of an ordered list of loaded files: Start makes
// one track per track record through the handler, each time step tells every track which events it
// crosses, Stop hands the tracks back. The data objects are not owned and must outlive the player;
// the tracks belong to the handler. Idle: no current animations, id -1. One thread drives a player.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Util/PODVector.h"

class MdlDefaultAnimationControl;
class TimeActData;
class TimeActEventHandler;
class TimeActTrack;
struct TimeActAnimationRecord;

// What every TimeAct player offers its owner.
class TimeActPlayerBase {
public:
    virtual ~TimeActPlayerBase() {}
    virtual void Reset() = 0;
    // Moves the time to the control's local time.
    virtual void SetTimeFrom(const MdlDefaultAnimationControl& control) = 0;
    virtual void PlayRange(float from, float to) = 0;
    virtual void Advance(float seconds) = 0;
    virtual bool IsReady() const = 0;
    virtual bool IsPlaying() const = 0;
    virtual bool Start(zk_int32 animationId) = 0;
    virtual void Stop() = 0;
    // Sets the time without reporting events.
    virtual void SetTime(float seconds) = 0;
    virtual float GetTime() const = 0;
};

class TimeActPlayer : public TimeActPlayerBase {
public:
    explicit TimeActPlayer(ZKKR::ZKAllocator* allocator);
    ~TimeActPlayer() override;
    TimeActPlayer(const TimeActPlayer&) = delete;
    TimeActPlayer& operator=(const TimeActPlayer&) = delete;

    // Resets the player, copies the list of data pointers and takes the handler (destroyed by Reset
    // when ownsHandler). Answers false only when the list cannot be stored.
    bool SetData(TimeActData* const* data, zk_uint32 count, TimeActEventHandler* handler, bool ownsHandler);

    void Reset() override;
    // Takes t from the control's local time; with the current time c: t = c reports the events at
    // c, t < c gives every track BeginFrame then reports the events at t, else reports (c, t).
    void SetTimeFrom(const MdlDefaultAnimationControl& control) override;
    // BeginFrame on every track first when from > to, then every track reports (from, to); time = to.
    void PlayRange(float from, float to) override;
    // While playing, every track reports (time, time + seconds), then the time moves.
    void Advance(float seconds) override;
    // The list is non-empty and every file holds data.
    bool IsReady() const override;
    bool IsPlaying() const override { return !m_currentAnimations.empty(); }
    // Plays the id when every file has it and the handler enables each of its animations. A
    // failure leaves the player idle (every animation accepted before it is stopped). The time is
    // not changed.
    bool Start(zk_int32 animationId) override;
    void Stop() override;
    void SetTime(float seconds) override { m_time = seconds; }
    float GetTime() const override { return m_time; }

    zk_int32 GetCurrentAnimationId() const { return m_currentId; }
    zk_size_t GetTrackCount() const { return m_tracks.size(); }
    TimeActTrack* GetTrack(zk_size_t index) const { return index < m_tracks.size() ? m_tracks[index] : nullptr; }

private:
    void MoveTimeTo(float t);

    ZKKR::ZKAllocator* m_allocator;
    ZKUT::PODVector<TimeActData*> m_data;
    TimeActEventHandler* m_handler;
    zk_uint32 m_ownsHandler;
    ZKUT::PODVector<const TimeActAnimationRecord*> m_currentAnimations;
    zk_int32 m_currentId;
    float m_time;
    float m_unusedScale;  // 1.0, kept for the owners that set it
    ZKUT::PODVector<TimeActTrack*> m_tracks;
};
