/*
 * Plays raw video sources into renderers against the shared clock. Filters are added first, Render
 * then pairs a source pin with a renderer as a stream, and Run starts a thread that delivers the
 * frame due at the current position and queues the end event. The position is not counted up but
 * derived from a base position and the clock reading taken with it, so run, pause and seek only
 * have to renew that pair. One mutex guards all state except the reference count, and the thread
 * holds it for a whole pass, rendering included.
 */
#include <algorithm>
#include <chrono>
#include <cstdint>

#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Core/Kernel/ZKIntegerMath.h"
#include "ClassLibrary/Core/Kernel/ZKTrace.h"
#include "Platform/DShow/DShowInternal.h"

namespace plat::dshow::internal {

namespace FilterGraphDetail {

// The streaming thread looks at the clock this often when nothing wakes it; tests wake it.
constexpr std::chrono::milliseconds kPollInterval{2};
// WaitCaughtUp gives up after this long (a broken graph must not hang a test).
constexpr std::chrono::seconds kCatchUpBound{20};

// Turns clock ticks into 100-ns units, rounding down: 3 ticks at 2 ticks per second give 15000000,
// or 1.5 s. The product is formed in 128 bits because 64 would overflow after about 1.8e12 ticks,
// half an hour on a nanosecond clock. The frequency must not be zero.
int64_t TicksToPosition(uint64_t ticks, uint64_t frequency) {
    return static_cast<int64_t>(static_cast<unsigned __int128>(ticks) * 10000000u / frequency);
}

}  // namespace FilterGraphDetail

FilterGraph::FilterGraph() {
    plat::com::NoteObjectCreated();
    RegisterGraph(this);
}

// The thread has to end first, as it uses the streams and filters freed below. All streams are
// then disconnected before any filter is released, because Disconnect touches both the source's
// pin and the renderer, and a release may destroy either.
FilterGraph::~FilterGraph() {
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        StopThread(lock);
    }
    for (FilterEntry& entry : m_filters) Disconnect(entry.filter);
    for (FilterEntry& entry : m_filters) entry.filter->Release();
    m_filters.clear();
    UnregisterGraph(this);
    plat::com::NoteObjectDestroyed();
}

HRESULT FilterGraph::QueryInterface(REFIID iid, void** object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    // Each interface is a separate base with its own address, so the casts are needed before the
    // pointer becomes void*. IUnknown always goes through IGraphBuilder, which gives one graph the
    // same identity pointer each time.
    if (iid == IID_IUnknown || iid == IID_IGraphBuilder) {
        *object = static_cast<IGraphBuilder*>(this);
    } else if (iid == IID_IMediaControl) {
        *object = static_cast<IMediaControl*>(this);
    } else if (iid == IID_IMediaSeeking) {
        *object = static_cast<IMediaSeeking*>(this);
    } else if (iid == IID_IMediaEvent) {
        *object = static_cast<IMediaEvent*>(this);
    } else if (iid == IID_IBasicAudio) {
        *object = static_cast<IBasicAudio*>(this);
    } else {
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

ULONG FilterGraph::AddRef() { return static_cast<ULONG>(m_references.fetch_add(1) + 1); }

// A plain increment could lift a count of 0 back to 1 while the destructor runs, and the matching
// Release would then delete the graph a second time. When the exchange fails, count is reloaded,
// so the loop tests for zero again before the next try.
bool FilterGraph::TryAddRef() {
    int32_t count = m_references.load();
    while (count > 0) {
        if (m_references.compare_exchange_weak(count, count + 1)) return true;
    }
    return false;
}

ULONG FilterGraph::Release() {
    const int32_t left = m_references.fetch_sub(1) - 1;
    if (left == 0) delete this;
    // Uses the local copy only, since the object may be gone by now.
    return static_cast<ULONG>(left < 0 ? 0 : left);
}

// The graph keeps its own reference until RemoveFilter or the destructor. A filter can be listed
// only once; a null name is stored as an empty one.
HRESULT FilterGraph::AddFilter(IBaseFilter* filter, LPCWSTR name) {
    if (filter == nullptr) return E_POINTER;
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const FilterEntry& entry : m_filters) {
        if (entry.filter == filter) return E_INVALIDARG;
    }
    filter->AddRef();
    m_filters.push_back({filter, ToU16(name)});
    return S_OK;
}

// Removes each stream in which the filter is either the source or the renderer, and clears both
// ends so that each can be connected again. The caller must make sure that no streaming thread is
// using the streams.
void FilterGraph::Disconnect(IBaseFilter* filter) {
    for (auto it = m_streams.begin(); it != m_streams.end();) {
        Stream* stream = *it;
        if (static_cast<IBaseFilter*>(stream->source->Owner()) == filter ||
            static_cast<IBaseFilter*>(stream->renderer) == filter) {
            stream->source->SetPeer(nullptr);
            ConnectRendererPin(stream->renderer, nullptr, nullptr);
            delete stream;
            it = m_streams.erase(it);
        } else {
            ++it;
        }
    }
}

HRESULT FilterGraph::RemoveFilter(IBaseFilter* filter) {
    std::unique_lock<std::mutex> lock(m_mutex);
    auto it = std::find_if(m_filters.begin(), m_filters.end(),
                           [filter](const FilterEntry& entry) { return entry.filter == filter; });
    if (it == m_filters.end()) return VFW_E_NOT_FOUND;
    if (m_state != State_Stopped) return E_UNEXPECTED;
    Disconnect(filter);
    m_filters.erase(it);
    // The release may be the last and run the filter's destructor, so it happens outside the
    // graph's lock.
    lock.unlock();
    filter->Release();
    return S_OK;
}

HRESULT FilterGraph::AddSourceFilter(LPCWSTR fileName, LPCWSTR filterName, IBaseFilter** filter) {
    if (fileName == nullptr || filter == nullptr) return E_POINTER;
    *filter = nullptr;
    std::string path;
    if (!ToUtf8(fileName, &path)) return E_INVALIDARG;
    HRESULT result = S_OK;
    RawVideoSource* source = RawVideoSource::Open(path, ToU16(filterName), &result);
    if (source == nullptr) return result;
    // Called without the lock, because AddFilter takes the same non-recursive mutex itself.
    const HRESULT added = AddFilter(source, filterName);
    if (FAILED(added)) {
        source->Release();
        return added;
    }
    *filter = source;  // the creation reference goes to the caller; the graph took its own
    return S_OK;
}

HRESULT FilterGraph::Render(IPin* pin) {
    if (pin == nullptr) return E_POINTER;
    auto* source = dynamic_cast<SourcePin*>(pin);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (source == nullptr) return VFW_E_CANNOT_RENDER;
    if (source->Peer() != nullptr) return VFW_E_ALREADY_CONNECTED;
    const bool inGraph = std::any_of(m_filters.begin(), m_filters.end(), [source](const FilterEntry& entry) {
        return entry.filter == static_cast<IBaseFilter*>(source->Owner());
    });
    if (!inGraph) return VFW_E_NOT_FOUND;
    if (m_state != State_Stopped) return E_UNEXPECTED;
    const CMediaType& type = source->Owner()->MediaType();
    // Filters are tried in the order they were added, and the first free renderer that accepts the
    // type is taken. A renderer that accepts it in CheckMediaType but then fails SetMediaType ends
    // the search; later ones are not tried.
    for (const FilterEntry& entry : m_filters) {
        auto* renderer = dynamic_cast<CBaseVideoRenderer*>(entry.filter);
        if (renderer == nullptr || RendererPinConnected(renderer)) continue;
        if (renderer->CheckMediaType(&type) != S_OK) continue;
        const HRESULT set = renderer->SetMediaType(&type);
        if (FAILED(set)) {
            ZKKR::Trace("[DShow] the renderer refused the stream's media type (0x%08X)", static_cast<unsigned>(set));
            return set;
        }
        // With -1 as the last frame, frame 0 already counts as new. The buffer is sized once here,
        // and ReadFrame relies on it holding a whole frame. Disconnect deletes the stream.
        auto* stream = new Stream{source, renderer, -1, FrameSample{}};
        stream->sample.m_bytes.resize(source->Owner()->Info().frameSize);
        source->SetPeer(renderer);
        ConnectRendererPin(renderer, source, &type);
        m_streams.push_back(stream);
        return S_OK;
    }
    ZKKR::Trace("[DShow] no renderer in the graph takes the stream");
    return VFW_E_CANNOT_RENDER;
}

// From a base of 20000000 with 1.5 s elapsed, a running graph is at 35000000; in the other states
// it stays at the base. The result may lie beyond the duration, so callers limit it themselves.
int64_t FilterGraph::PositionLocked() const {
    int64_t position = m_basePosition;
    if (m_state == State_Running) {
        ZKKR::ZKClock& clock = ZKKR::GetClock();
        const uint64_t now = clock.GetCounter();
        // Guards the unsigned subtraction: a clock reading at or before the base counts as no time
        // elapsed rather than wrapping to a huge value.
        const uint64_t elapsed = now > m_baseCounter ? now - m_baseCounter : 0;
        position += FilterGraphDetail::TicksToPosition(elapsed, clock.GetFrequency());
    }
    return position;
}

int64_t FilterGraph::DurationLocked() const {
    int64_t duration = 0;
    for (const Stream* stream : m_streams) {
        duration = std::max(duration, RawVideoDuration(stream->source->Owner()->Info()));
    }
    // Before anything is rendered, the sources in the graph supply the duration, so seeking
    // already works then. Without a source it is 0, and every seek lands on 0.
    if (m_streams.empty()) {
        for (const FilterEntry& entry : m_filters) {
            if (auto* source = dynamic_cast<RawVideoSource*>(entry.filter)) {
                duration = std::max(duration, RawVideoDuration(source->Info()));
            }
        }
    }
    return duration;
}

// Ends the thread and returns with the lock held again. State may change while the lock is
// released, so callers settle m_state beforehand.
void FilterGraph::StopThread(std::unique_lock<std::mutex>& lock) {
    if (!m_thread.joinable()) return;
    m_threadStop = true;
    m_wake.notify_all();
    // The thread needs this mutex to come out of its wait and see m_threadStop; joining with it
    // held would deadlock.
    lock.unlock();
    m_thread.join();
    lock.lock();
    // Cleared for the next Run, whose thread would otherwise leave its loop at once.
    m_threadStop = false;
    m_progress.notify_all();
}

HRESULT FilterGraph::Run() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_state == State_Running) return S_OK;
    // A run from the stopped state streams afresh: its end is reported again, even when it
    // starts there. Resuming from a pause does not repeat an end already reported.
    if (m_state == State_Stopped) m_completeQueued = false;
    // Time starts counting from here, on top of the base position that Pause, Stop or a seek left
    // behind.
    m_baseCounter = ZKKR::GetClock().GetCounter();
    m_state = State_Running;
    m_caughtUp = 0;
    // The new thread blocks on m_mutex until Run returns. m_thread is free for assignment because
    // Pause and Stop join the old thread.
    m_thread = std::thread([this] { StreamMain(); });
    return S_OK;
}

HRESULT FilterGraph::Pause() {
    std::unique_lock<std::mutex> lock(m_mutex);
    // Must come before the state changes: PositionLocked adds the elapsed time only while the
    // state is still running.
    if (m_state == State_Running) m_basePosition = PositionLocked();
    m_state = State_Paused;
    StopThread(lock);
    return S_OK;
}

// Keeps the position and each stream's last frame. A later Run carries on from there; starting
// over takes a SetPositions to 0.
HRESULT FilterGraph::Stop() {
    if (StopRefused()) return E_UNEXPECTED;
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_state == State_Running) m_basePosition = PositionLocked();
    m_state = State_Stopped;
    StopThread(lock);
    return S_OK;
}

HRESULT FilterGraph::GetState(LONG, OAFilterState* state) {
    if (state == nullptr) return E_POINTER;
    std::lock_guard<std::mutex> lock(m_mutex);
    *state = m_state;
    return S_OK;
}

// Either half can be left out with the no-positioning flag, and its pointer may then be null.
// Arguments are checked before anything is changed, so a refused call leaves the graph as it was.
HRESULT FilterGraph::SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG* stop, DWORD stopFlags) {
    const DWORD currentMode = currentFlags & AM_SEEKING_PositioningBitsMask;
    const DWORD stopMode = stopFlags & AM_SEEKING_PositioningBitsMask;
    if ((currentMode != AM_SEEKING_NoPositioning && current == nullptr) ||
        (stopMode != AM_SEEKING_NoPositioning && stop == nullptr)) {
        return E_POINTER;
    }
    if (currentMode == AM_SEEKING_PositioningBitsMask || stopMode == AM_SEEKING_PositioningBitsMask) {
        return E_INVALIDARG;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    const int64_t duration = DurationLocked();
    if (currentMode != AM_SEEKING_NoPositioning) {
        int64_t target = *current;
        if (currentMode == AM_SEEKING_RelativePositioning) {
            // Saturated, so that a huge offset cannot overflow before the clamp. At 30000000 an
            // offset of -50000000 gives -20000000, which is clamped to 0.
            target = ZKKR::AddSaturated(target, PositionLocked());
        }
        target = std::clamp<int64_t>(target, 0, duration);
        m_basePosition = target;
        // Renewed with the base; otherwise the time run before the seek would be added to the new
        // position.
        m_baseCounter = ZKKR::GetClock().GetCounter();
        m_completeQueued = false;
        // Without this, a seek backwards would show nothing until playback passed the last frame
        // delivered before it.
        for (Stream* stream : m_streams) stream->lastFrame = -1;
    }
    if (stopMode != AM_SEEKING_NoPositioning) {
        int64_t target = *stop;
        if (stopMode == AM_SEEKING_RelativePositioning) {
            target = ZKKR::AddSaturated(target, m_stopPosition < 0 ? duration : m_stopPosition);
        }
        // Never negative after the clamp, so -1 keeps its meaning of a stop position that was
        // never set.
        m_stopPosition = std::clamp<int64_t>(target, 0, duration);
        m_completeQueued = false;
    }
    // Waiters must see a pass made after the seek.
    m_caughtUp = 0;
    m_wake.notify_all();
    return S_OK;
}

HRESULT FilterGraph::GetCurrentPosition(LONGLONG* current) {
    if (current == nullptr) return E_POINTER;
    std::lock_guard<std::mutex> lock(m_mutex);
    *current = std::min(PositionLocked(), DurationLocked());
    return S_OK;
}

HRESULT FilterGraph::GetStopPosition(LONGLONG* stop) {
    if (stop == nullptr) return E_POINTER;
    std::lock_guard<std::mutex> lock(m_mutex);
    *stop = m_stopPosition < 0 ? DurationLocked() : m_stopPosition;
    return S_OK;
}

HRESULT FilterGraph::GetDuration(LONGLONG* duration) {
    if (duration == nullptr) return E_POINTER;
    std::lock_guard<std::mutex> lock(m_mutex);
    *duration = DurationLocked();
    return S_OK;
}

HRESULT FilterGraph::GetEvent(LONG* code, LONG_PTR* param1, LONG_PTR* param2, LONG msTimeout) {
    if (code == nullptr || param1 == nullptr || param2 == nullptr) return E_POINTER;
    // The layer answers at once and never waits for an event: a caller that asks it to would get
    // an answer it did not ask for, so the call is refused instead.
    if (msTimeout != 0) {
        ZKKR::Trace("[DShow] GetEvent with a time-out of %ld ms refused: events are only polled (time-out 0)",
                    static_cast<long>(msTimeout));
        return E_INVALIDARG;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_events.empty()) return E_ABORT;
    *code = m_events.front();
    *param1 = 0;
    *param2 = 0;
    m_events.pop_front();
    return S_OK;
}

HRESULT FilterGraph::FreeEventParams(LONG, LONG_PTR, LONG_PTR) { return S_OK; }

HRESULT FilterGraph::put_Volume(LONG volume) {
    // Follows IBasicAudio's scale, where 0 is full volume and -10000 is silence.
    if (volume > 0 || volume < -10000) return E_INVALIDARG;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_volume = volume;
    return S_OK;
}

HRESULT FilterGraph::get_Volume(LONG* volume) {
    if (volume == nullptr) return E_POINTER;
    std::lock_guard<std::mutex> lock(m_mutex);
    *volume = m_volume;
    return S_OK;
}

void FilterGraph::StreamMain() {
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_threadStop) {
        // Read before the position, so the position is at least as recent as the reading that is
        // published in m_caughtUp at the end of the pass.
        const uint64_t reading = ZKKR::GetClock().GetCounter();
        const int64_t position = PositionLocked();
        const int64_t duration = DurationLocked();
        const int64_t end = m_stopPosition < 0 ? duration : std::min(m_stopPosition, duration);
        bool failed = false;
        for (Stream* stream : m_streams) {
            const RawVideoInfo& info = stream->source->Owner()->Info();
            if (position >= end || position >= RawVideoDuration(info)) continue;
            // Late frames are dropped: only the newest due frame is shown.
            const int64_t frame = static_cast<int64_t>(RawVideoFrameAt(info, position));
            // Passes come far more often than frames, so a frame already handled is skipped. With
            // 4 as the last frame and 7 due now, 7 is shown and 5 and 6 never are.
            if (frame <= stream->lastFrame) continue;
            // Set before the read, so an unreadable frame is not tried again on each pass.
            stream->lastFrame = frame;
            if (!stream->source->Owner()->ReadFrame(static_cast<uint64_t>(frame), stream->sample.m_bytes.data())) {
                ZKKR::Trace("[DShow] frame %lld of the stream could not be read", static_cast<long long>(frame));
                failed = true;
                continue;
            }
            stream->sample.m_start = RawVideoFrameTime(info, static_cast<uint64_t>(frame));
            stream->sample.m_end = RawVideoFrameTime(info, static_cast<uint64_t>(frame) + 1);
            // Runs with m_mutex held: a renderer that calls back into a graph method taking that
            // mutex would deadlock.
            stream->renderer->DoRenderSample(&stream->sample);
            NoteDelivered(frame);
        }
        // The flag keeps later passes from queuing the end again. With nothing to play the end is
        // 0, so the first pass already reports completion.
        if (!m_completeQueued && (failed || position >= end)) {
            // An unreadable frame ends the stream: the error comes first, then the end a player
            // waits for.
            if (failed) m_events.push_back(EC_ERRORABORT);
            m_events.push_back(EC_COMPLETE);
            m_completeQueued = true;
        }
        m_caughtUp = reading + 1;  // 0 stays "no pass yet"
        m_progress.notify_all();
        // Releases the mutex while waiting, which gives other threads their chance to control the
        // graph.
        m_wake.wait_for(lock, FilterGraphDetail::kPollInterval);
    }
}

bool FilterGraph::WaitCaughtUp() {
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_state != State_Running || !m_thread.joinable()) return true;
    const uint64_t target = ZKKR::GetClock().GetCounter();
    m_wake.notify_all();
    // The target is met only by a pass that read the clock at or after it: for 500, a pass at 499
    // publishes 500 and is not enough, while one at 500 publishes 501. Stopping or pausing the
    // graph also ends the wait with true; on a time-out the condition's current value is returned.
    return m_progress.wait_for(lock, FilterGraphDetail::kCatchUpBound, [&] {
        return m_state != State_Running || !m_thread.joinable() || m_caughtUp > target;
    });
}

}  // namespace plat::dshow::internal
