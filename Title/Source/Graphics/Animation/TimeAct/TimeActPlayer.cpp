/*
 * Runs the tracks of one animation id along a shared clock, m_time. Start looks the id up in each
 * file of m_data, collects the accepted animations and then has the handler create their tracks.
 * The time functions pass each step on to the tracks, and Stop gives tracks and animations back to
 * the handler. Whether the player is playing is decided by m_currentAnimations alone, and m_tracks
 * holds entries only while that list does. SetData has to come before Start, since it supplies
 * both the files and the handler.
 */
#include "Title/Source/Graphics/Animation/TimeAct/TimeActPlayer.h"

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Title/Source/Graphics/Animation/Playback/MdlDefaultAnimationControl.h"
#include "Title/Source/Graphics/Animation/TimeAct/TimeActData.h"
#include "Title/Source/Graphics/Animation/TimeAct/TimeActEventHandler.h"
#include "Title/Source/Graphics/Animation/TimeAct/TimeActTrack.h"

TimeActPlayer::TimeActPlayer(ZKKR::ZKAllocator* allocator)
    : m_allocator(allocator),
      m_data(allocator),
      m_handler(nullptr),
      m_ownsHandler(0),
      m_currentAnimations(allocator),
      m_currentId(-1),
      m_time(0.0f),
      m_unusedScale(1.0f),
      m_tracks(allocator) {}

TimeActPlayer::~TimeActPlayer() { Reset(); }

bool TimeActPlayer::SetData(TimeActData* const* data, zk_uint32 count, TimeActEventHandler* handler, bool ownsHandler) {
    Reset();
    m_data.clear();
    bool stored = true;
    for (zk_uint32 i = 0; i < count && stored; ++i) stored = m_data.TryPushBack(data[i]);
    // A list stored only in part is dropped whole, so IsReady answers false instead of letting
    // some of the files play. The handler is still taken below.
    if (!stored) m_data.clear();
    m_handler = handler;
    m_ownsHandler = ownsHandler ? 1 : 0;
    return stored;
}

void TimeActPlayer::Reset() {
    // Stop calls m_handler for each track and animation, so it must run before the handler may be
    // destroyed.
    if (IsPlaying()) Stop();
    if (m_handler != nullptr && m_ownsHandler != 0) {
        // The handler goes back to the heap its memory came from.
        ZKKR::DeleteObject(m_handler, ZKKR::GetAllocatorOf(dynamic_cast<void*>(m_handler)));
    }
    m_time = 0.0f;
    m_currentAnimations.clear();
    m_currentId = -1;
    m_handler = nullptr;
    m_ownsHandler = 0;
}

bool TimeActPlayer::IsReady() const {
    if (m_data.empty()) return false;
    for (const TimeActData* data : m_data) {
        if (data == nullptr || !data->IsLoaded()) return false;
    }
    return true;
}

bool TimeActPlayer::Start(zk_int32 animationId) {
    Stop();
    if (!IsReady() || m_handler == nullptr) return false;
    if (!m_currentAnimations.TryReserveElements(m_data.size())) return false;
    for (const TimeActData* data : m_data) {
        const TimeActAnimationRecord* animation = data->FindAnimation(animationId);
        if (animation == nullptr || !m_handler->IsEnabled(animation)) {
            // Hand back what was accepted so the player is idle, not half-started.
            Stop();
            return false;
        }
        m_currentAnimations.push_back(animation);
    }
    m_currentId = animationId;
    // Tracks are made only after each file has accepted the id, so a refusal above has no tracks
    // to undo.
    for (const TimeActAnimationRecord* animation : m_currentAnimations) {
        for (zk_uint32 t = 0; t < TimeActData::GetTrackCount(animation); ++t) {
            TimeActTrack* track = m_handler->CreateTrack(this, TimeActData::GetTrack(animation, t));
            if (track == nullptr) continue;
            if (!m_tracks.TryPushBack(track)) {
                // This track is not in m_tracks yet and Stop would miss it, so it is handed back
                // on its own.
                m_handler->DestroyTrack(track);
                Stop();
                return false;
            }
        }
    }
    return true;
}

void TimeActPlayer::Stop() {
    // With no current animation m_handler is not touched, which lets Start call Stop while the
    // handler is still null.
    if (!m_currentAnimations.empty()) {
        for (TimeActTrack* track : m_tracks) m_handler->DestroyTrack(track);
        m_tracks.clear();
        for (const TimeActAnimationRecord* animation : m_currentAnimations) m_handler->OnEvent(animation);
    }
    m_currentAnimations.clear();
    m_currentId = -1;
}

void TimeActPlayer::Advance(float seconds) {
    if (!IsPlaying()) return;
    // m_time moves after the updates: at time 1.0 a step of 0.5 gives the tracks (1.0, 1.5), while
    // GetTime still answers 1.0.
    for (TimeActTrack* track : m_tracks) track->Update(m_time, m_time + seconds);
    m_time += seconds;
}

void TimeActPlayer::PlayRange(float from, float to) {
    if (from > to) {
        for (TimeActTrack* track : m_tracks) track->BeginFrame();
    }
    for (TimeActTrack* track : m_tracks) track->Update(from, to);
    m_time = to;
}

void TimeActPlayer::MoveTimeTo(float t) {
    const float c = m_time;
    if (t == c) {
        for (TimeActTrack* track : m_tracks) track->Update(c, c);
    } else if (t < c) {
        // Going from 2.0 back to 0.5 gives BeginFrame and then the empty step (0.5, 0.5), so
        // nothing in between is replayed.
        for (TimeActTrack* track : m_tracks) track->BeginFrame();
        m_time = t;
        for (TimeActTrack* track : m_tracks) track->Update(t, t);
    } else {
        for (TimeActTrack* track : m_tracks) track->Update(c, t);
        m_time = t;
    }
}

void TimeActPlayer::SetTimeFrom(const MdlDefaultAnimationControl& control) { MoveTimeTo(control.m_localTime); }
