/*
 * Plays the events of a time act animation against a clock supplied from outside. Bind sets the
 * data and the handler, Start looks up an animation and has the handler create its tracks, and
 * Stop gives the tracks back. The time-setting methods turn a change of time into one or two
 * windows, and FireWindow snaps each window to whole frames and passes the events inside it to
 * every track. The tracks belong to the handler's create and destroy calls, so the handler must
 * stay alive until Stop has run.
 */
#include "Title/Source/Graphics/Morpheme/MorphemeTimeActPlayer.h"

#include <cmath>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Title/Source/Graphics/Animation/Playback/MdlDefaultAnimationControl.h"
#include "Title/Source/Graphics/Animation/TimeAct/TimeActData.h"
#include "Title/Source/Graphics/Animation/TimeAct/TimeActEventHandler.h"

namespace MorphemeTimeActPlayerDetail {
// Frame numbers beyond this are not times an animation reaches; a window there fires nothing
// (and the conversion to an integer stays defined).
constexpr double kFrameLimit = 1.0e9;

// trunc(value + 0.5) as a frame number; false when value is not a usable time.
bool RoundToFrame(double value, zk_int64* frame) {
    // The cast cuts toward zero: 1.5 gives 2 and -0.2 gives 0, but -3 becomes -2.5 and then -2.
    const double shifted = value + 0.5;
    // Infinity and NaN are caught here as well, and the output is then left untouched.
    if (!std::isfinite(shifted) || std::fabs(shifted) > kFrameLimit) return false;
    *frame = static_cast<zk_int64>(shifted);
    return true;
}

// The time within which a sync counts as standing still.
constexpr float kSameTime = 0.0001f;
}  // namespace MorphemeTimeActPlayerDetail

MorphemeTimeActPlayer::MorphemeTimeActPlayer(ZKKR::ZKAllocator* allocator)
    : m_allocator(allocator), m_tracks(allocator) {}

MorphemeTimeActPlayer::~MorphemeTimeActPlayer() { Reset(); }

// The old binding is dropped even when the new one is refused. A refused handler is not taken
// over, whatever owned says, so it stays with the caller.
bool MorphemeTimeActPlayer::Bind(TimeActData* data, TimeActEventHandler* handler, bool owned) {
    Reset();
    if (data == nullptr || !data->IsLoaded() || handler == nullptr) return false;
    m_data = data;
    m_handler = handler;
    m_handlerOwned = owned ? 1 : 0;
    m_length = 0.0f;
    m_time = 0.0f;
    return true;
}

void MorphemeTimeActPlayer::Reset() {
    // Must come before the handler is deleted, because Stop destroys the tracks through it.
    Stop();
    if (m_handler != nullptr && m_handlerOwned != 0) {
        // The handler goes back to the heap its memory came from.
        ZKKR::DeleteObject(m_handler, ZKKR::GetAllocatorOf(dynamic_cast<void*>(m_handler)));
    }
    m_handler = nullptr;
    m_handlerOwned = 0;
    m_data = nullptr;
    m_animation = nullptr;
    m_currentId = -1;
    m_length = 0.0f;
    m_time = 0.0f;
}

// Whatever was playing is stopped first, so a failed Start leaves nothing playing. Tracks the
// handler declines to create are skipped, and the start still succeeds.
bool MorphemeTimeActPlayer::Start(zk_int32 animationId) {
    Stop();
    if (m_data == nullptr || m_handler == nullptr) return false;
    const TimeActAnimationRecord* animation = m_data->FindAnimation(animationId);
    if (animation == nullptr || !m_handler->IsEnabled(animation)) return false;

    // An animation without a usable rate keeps the default one rather than dividing by zero.
    m_frameRate = animation->hasTiming && animation->frameRate > 0 ? static_cast<float>(animation->frameRate)
                                                                   : kDefaultFrameRate;
    const zk_int32 frameCount = animation->hasTiming && animation->frameCount > 0 ? animation->frameCount : 0;
    // For example, 45 frames at a rate of 30 give 1.5 seconds; without usable timing the length is
    // 0.
    m_length = static_cast<float>(frameCount) / m_frameRate;
    // Set before the tracks are made, because Stop does nothing without an animation and the
    // failure path below relies on it to destroy the tracks already stored.
    m_animation = animation;
    m_currentId = animationId;
    for (zk_uint32 t = 0; t < TimeActData::GetTrackCount(animation); ++t) {
        TimeActTrack* track = m_handler->CreateTrack(this, TimeActData::GetTrack(animation, t));
        if (track == nullptr) continue;
        if (!m_tracks.TryPushBack(track)) {
            // This track never got into m_tracks, so Stop would not reach it.
            m_handler->DestroyTrack(track);
            Stop();
            return false;
        }
    }
    return true;
}

void MorphemeTimeActPlayer::Stop() {
    if (m_animation == nullptr) return;
    for (TimeActTrack* track : m_tracks) m_handler->DestroyTrack(track);
    m_tracks.clear();
    // The handler hears of the end after the tracks are gone but while the animation is still
    // known. Clearing m_animation next makes a repeated Stop do nothing.
    m_handler->OnEvent(m_animation);
    m_animation = nullptr;
    m_currentId = -1;
    m_length = 0.0f;
    m_time = 0.0f;
}

void MorphemeTimeActPlayer::BeginFrameOnTracks() {
    for (TimeActTrack* track : m_tracks) track->BeginFrame();
}

void MorphemeTimeActPlayer::SetTimeFrom(const MdlDefaultAnimationControl& control) {
    SetTimeFromLocalTime(control.m_localTime);
}

// Any step back in time beyond the tolerance is treated as a wrap past the end.
void MorphemeTimeActPlayer::SetTimeFromLocalTime(float t) {
    const float c = m_time;
    if (std::fabs(c - t) <= MorphemeTimeActPlayerDetail::kSameTime) {
        // m_time is deliberately not moved here, so tiny steps add up until they exceed the
        // tolerance. The empty window still reports the events of one frame, with entered and left
        // clear.
        FireWindow(c, c);
        return;
    }
    // With a length of 2 seconds, going from 1.9 to 0.1 fires 1.9 to 2.1 and then -0.1 to 0.1.
    if (c > t) {
        // The animation wrapped past its end: play out the end, then the start up to t.
        FireWindow(c, t + m_length);
        BeginFrameOnTracks();
        FireWindow(c - m_length, t);
    } else {
        FireWindow(c, t);
    }
    m_time = t;
}

// A range that runs backwards is not split in two as a wrap is: FireWindow reduces it to a single
// frame, with entered and left clear.
void MorphemeTimeActPlayer::PlayRange(float from, float to) {
    if (from > to) BeginFrameOnTracks();
    FireWindow(from, to);
    m_time = to;
}

void MorphemeTimeActPlayer::Advance(float seconds) {
    if (IsPlaying()) return;
    FireWindow(m_time, m_time + seconds);
    m_time += seconds;
}

void MorphemeTimeActPlayer::FireWindow(float from, float to) {
    if (m_tracks.empty()) return;
    const double f = m_frameRate;
    zk_int64 start = 0;
    zk_int64 end = 0;
    zk_int64 last = 0;
    if (!MorphemeTimeActPlayerDetail::RoundToFrame(f * from, &start) ||
        !MorphemeTimeActPlayerDetail::RoundToFrame(f * to, &end) ||
        !MorphemeTimeActPlayerDetail::RoundToFrame(static_cast<double>(m_length) * f, &last)) {
        return;
    }
    // Zero or negative counts still give a window of one frame, but forward is then false, so a
    // clock that stays within a frame does not report an event as entered twice.
    const zk_int64 count = end - start;
    const bool forward = count > 0;
    const zk_int64 steps = count > 1 ? count : 1;
    // A window that starts at or after the end is taken as the frames leading up to its start.
    const zk_int64 first = start >= last ? start - steps : start;
    const float windowFrom = static_cast<float>(static_cast<double>(first) / f);
    const float windowTo = static_cast<float>(static_cast<double>(first + steps) / f);
    // Windows wholly outside the animation return before the loop, so each track's m_lastEvent
    // stays as it was.
    if (m_length < windowFrom || windowTo < 0.0f) return;

    for (TimeActTrack* track : m_tracks) {
        MorphemeTimeActTrack* morphemeTrack = dynamic_cast<MorphemeTimeActTrack*>(track);
        const TimeActEventRecord* lastEvent = nullptr;
        TimeActEventIterator it;
        while (TimeActData::NextEventInRange(track->GetTrackRecord(), windowFrom, windowTo, &it) != nullptr) {
            MorphemeTimeActEventInfo info;
            info.event = it.event;
            info.type = it.type;
            info.parameters = it.parameters;
            info.parameterBytes = it.parameterBytes;
            info.from = windowFrom;
            info.to = windowTo;
            info.start = TimeActData::GetEventStart(it.event);
            info.end = TimeActData::GetEventEnd(it.event);
            info.entered = forward && it.entered ? 1 : 0;
            info.left = forward && it.left ? 1 : 0;
            lastEvent = it.event;
            if (morphemeTrack != nullptr) {
                // Compares with the event last passed to this track, possibly in an earlier
                // window: a lone event spanning two windows is new in the first and not in the
                // second.
                info.newEvent = it.event != morphemeTrack->m_lastEvent ? 1 : 0;
                morphemeTrack->m_lastEvent = it.event;
                morphemeTrack->OnEvent(info);
            } else {
                // A track made for the plain player still hears its events.
                track->OnEvent(static_cast<const TimeActEventInfo&>(info));
            }
        }
        // A window without events forgets the last one, so the same event counts as new when it is
        // next met.
        if (morphemeTrack != nullptr && lastEvent == nullptr) morphemeTrack->m_lastEvent = nullptr;
    }
}
