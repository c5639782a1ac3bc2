// Plays the TimeAct data of one animation in step with a network-driven animation's time: every
// time window the animation covers, rounded to whole frames, goes to the tracks the handler made
// for the animation, each told the TimeAct events of its track that lie in the window. The data
// is not owned and must outlive the player; the tracks belong to the handler. One thread drives a
// player. A window costs O(tracks + events in it).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Util/PODVector.h"
#include "Title/Source/Graphics/Animation/TimeAct/TimeActPlayer.h"
#include "Title/Source/Graphics/Animation/TimeAct/TimeActTrack.h"

class TimeActData;
class TimeActEventHandler;
struct TimeActAnimationRecord;
struct TimeActEventRecord;

// One event of a fired window as a track is told it: the window is the fired one (whole frames),
// entered and left are 0 unless the window runs forward.
struct MorphemeTimeActEventInfo : TimeActEventInfo {
    zk_uint8 newEvent = 0;  // the event differs from the last one this track was given
};

// The base of the tracks a handler makes for a MorphemeTimeActPlayer.
class MorphemeTimeActTrack : public TimeActTrack {
public:
    explicit MorphemeTimeActTrack(const TimeActTrackRecord* track) : TimeActTrack(track) {}
    using TimeActTrack::OnEvent;
    // One event of a fired window; nothing by default.
    virtual void OnEvent(const MorphemeTimeActEventInfo& info) { (void)info; }

    const TimeActEventRecord* GetLastEvent() const { return m_lastEvent; }

private:
    friend class MorphemeTimeActPlayer;
    const TimeActEventRecord* m_lastEvent = nullptr;
};

class MorphemeTimeActPlayer : public TimeActPlayerBase {
public:
    explicit MorphemeTimeActPlayer(ZKKR::ZKAllocator* allocator);
    ~MorphemeTimeActPlayer() override;
    MorphemeTimeActPlayer(const MorphemeTimeActPlayer&) = delete;
    MorphemeTimeActPlayer& operator=(const MorphemeTimeActPlayer&) = delete;

    // Resets, then keeps the data and the handler (destroyed by Reset when owned); length and time
    // become 0. False, keeping nothing, without data, with data that holds no animation, or
    // without a handler.
    bool Bind(TimeActData* data, TimeActEventHandler* handler, bool owned);

    // Stops, destroys an owned handler and forgets data and handler.
    void Reset() override;
    // Plays to the control's local time: the same time fires its frame again; an earlier time
    // (the animation wrapped) fires to the end, starts a new frame on every track and fires from
    // the start; a later one fires the window up to it.
    void SetTimeFrom(const MdlDefaultAnimationControl& control) override;
    // The same with the time given directly.
    void SetTimeFromLocalTime(float t);
    // BeginFrame on every track first when from > to, then fires (from, to); time = to.
    void PlayRange(float from, float to) override;
    // Only while no animation is selected: the time moves by seconds (no track is reached).
    void Advance(float seconds) override;
    // Data is bound.
    bool IsReady() const override { return m_data != nullptr; }
    // An animation is selected.
    bool IsPlaying() const override { return m_animation != nullptr; }
    // Stops, then selects the animation of the id when the data has it and the handler accepts
    // it: length from its timing, one track per track record the handler answers. False leaves
    // the player idle. The time is not changed.
    bool Start(zk_int32 animationId) override;
    // Hands the tracks back and tells the handler the animation is released; length and time 0.
    void Stop() override;
    void SetTime(float seconds) override { m_time = seconds; }
    float GetTime() const override { return m_time; }

    zk_int32 GetCurrentAnimationId() const { return m_currentId; }
    float GetLength() const { return m_length; }
    float GetFrameRate() const { return m_frameRate; }
    zk_size_t GetTrackCount() const { return m_tracks.size(); }
    TimeActTrack* GetTrack(zk_size_t index) const { return index < m_tracks.size() ? m_tracks[index] : nullptr; }

    // Frames per second until an animation with its own timing is selected.
    static constexpr float kDefaultFrameRate = 60.0f;

private:
    void FireWindow(float from, float to);
    void BeginFrameOnTracks();

    ZKKR::ZKAllocator* m_allocator;
    TimeActEventHandler* m_handler = nullptr;
    zk_uint32 m_handlerOwned = 0;
    TimeActData* m_data = nullptr;
    const TimeActAnimationRecord* m_animation = nullptr;
    zk_int32 m_currentId = -1;
    float m_length = 0.0f;
    float m_frameRate = kDefaultFrameRate;
    float m_time = 0.0f;
    ZKUT::PODVector<TimeActTrack*> m_tracks;
};
