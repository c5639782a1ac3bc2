// The layer's own objects behind the interfaces of DShow.h. Not for game code or tests.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Platform/DShow/DShow.h"
#include "Platform/DShow/RawVideoFormat.h"

namespace plat::dshow::internal {

std::u16string ToU16(LPCWSTR text);
// UTF-8 form of a wide path; false when it holds an unpaired surrogate.
bool ToUtf8(LPCWSTR text, std::string* out);
void CopyName(WCHAR (&out)[128], const std::u16string& name);

class RawVideoSource;

// The source's output pin "Output"; counts its references on the filter.
class SourcePin final : public IPin {
public:
    explicit SourcePin(RawVideoSource* owner) : m_owner(owner) {}
    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT QueryPinInfo(PIN_INFO* info) override;
    HRESULT QueryDirection(PIN_DIRECTION* direction) override;
    HRESULT QueryId(WCHAR* id, UINT capacity) override;
    HRESULT ConnectedTo(IPin** pin) override;
    HRESULT ConnectionMediaType(AM_MEDIA_TYPE* type) override;

    RawVideoSource* Owner() const { return m_owner; }
    CBaseVideoRenderer* Peer() const { return m_peer; }
    void SetPeer(CBaseVideoRenderer* peer) { m_peer = peer; }

private:
    RawVideoSource* m_owner;
    CBaseVideoRenderer* m_peer = nullptr;  // held by the graph while connected
};

// A source filter over one raw video file, read frame by frame with positioned reads.
class RawVideoSource final : public IBaseFilter {
public:
    // Opens and checks the file; null with result set on failure.
    static RawVideoSource* Open(const std::string& path, const std::u16string& name, HRESULT* result);

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT EnumPins(IEnumPins** pins) override;
    HRESULT FindPin(LPCWSTR id, IPin** pin) override;

    const RawVideoInfo& Info() const { return m_info; }
    const std::u16string& Name() const { return m_name; }
    SourcePin* Pin() { return &m_pin; }
    // The type the output pin offers: video, RGB24, a video-info header.
    const CMediaType& MediaType() const { return m_type; }
    // Reads frame k (Info().frameSize bytes) into out; false when the read comes up short.
    bool ReadFrame(uint64_t frame, BYTE* out) const;

private:
    RawVideoSource(int file, const RawVideoInfo& info, const std::u16string& name);
    ~RawVideoSource();

    std::atomic<int32_t> m_references{1};
    int m_file;
    RawVideoInfo m_info;
    std::u16string m_name;
    SourcePin m_pin;
    VIDEOINFOHEADER m_format{};
    CMediaType m_type;
};

// Enumerates a fixed list of pins, each handed out with a reference.
class PinEnumerator final : public IEnumPins {
public:
    explicit PinEnumerator(std::vector<IPin*> pins);
    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT Next(ULONG count, IPin** pins, ULONG* fetched) override;
    HRESULT Reset() override;

private:
    ~PinEnumerator();
    std::atomic<int32_t> m_references{1};
    std::vector<IPin*> m_pins;  // each with a reference
    size_t m_next = 0;
};

// One sample buffer, reused for every frame of a stream.
class FrameSample final : public IMediaSample {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT GetPointer(BYTE** buffer) override;
    LONG GetSize() override { return static_cast<LONG>(m_bytes.size()); }
    LONG GetActualDataLength() override { return static_cast<LONG>(m_bytes.size()); }
    HRESULT GetTime(REFERENCE_TIME* start, REFERENCE_TIME* end) override;

    std::vector<BYTE> m_bytes;
    REFERENCE_TIME m_start = 0;
    REFERENCE_TIME m_end = 0;
};

// The graph: filter list, connections, control, seeking, events, audio and the streaming thread.
class FilterGraph final : public IGraphBuilder,
                          public IMediaControl,
                          public IMediaSeeking,
                          public IMediaEvent,
                          public IBasicAudio {
public:
    FilterGraph();

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    // A reference, unless the last one has gone already (the graph is being destroyed).
    bool TryAddRef();

    HRESULT AddFilter(IBaseFilter* filter, LPCWSTR name) override;
    HRESULT RemoveFilter(IBaseFilter* filter) override;
    HRESULT AddSourceFilter(LPCWSTR fileName, LPCWSTR filterName, IBaseFilter** filter) override;
    HRESULT Render(IPin* pin) override;

    HRESULT Run() override;
    HRESULT Pause() override;
    HRESULT Stop() override;
    HRESULT GetState(LONG msTimeout, OAFilterState* state) override;

    HRESULT SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG* stop, DWORD stopFlags) override;
    HRESULT GetCurrentPosition(LONGLONG* current) override;
    HRESULT GetStopPosition(LONGLONG* stop) override;
    HRESULT GetDuration(LONGLONG* duration) override;

    HRESULT GetEvent(LONG* code, LONG_PTR* param1, LONG_PTR* param2, LONG msTimeout) override;
    HRESULT FreeEventParams(LONG code, LONG_PTR param1, LONG_PTR param2) override;

    HRESULT put_Volume(LONG volume) override;
    HRESULT get_Volume(LONG* volume) override;

    // Waits until the streaming thread has handled every frame due at the clock's reading now
    // (at once when the graph is not running); false when it did not within a generous bound.
    bool WaitCaughtUp();

private:
    struct FilterEntry {
        IBaseFilter* filter;  // with the graph's reference
        std::u16string name;
    };
    struct Stream {
        SourcePin* source;
        CBaseVideoRenderer* renderer;
        int64_t lastFrame;  // -1: none delivered since the last seek
        FrameSample sample;
    };

    ~FilterGraph();
    // Position now, in 100-ns units (callers hold m_mutex).
    int64_t PositionLocked() const;
    int64_t DurationLocked() const;
    void StopThread(std::unique_lock<std::mutex>& lock);
    void StreamMain();
    void Disconnect(IBaseFilter* filter);

    std::atomic<int32_t> m_references{1};
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;      // the streaming thread waits here
    std::condition_variable m_progress;  // WaitCaughtUp waits here
    std::vector<FilterEntry> m_filters;
    std::vector<Stream*> m_streams;
    std::deque<LONG> m_events;
    FILTER_STATE m_state = State_Stopped;
    int64_t m_basePosition = 0;    // position when the clock reading m_baseCounter was taken
    uint64_t m_baseCounter = 0;    // clock reading at Run or at the last seek while running
    int64_t m_stopPosition = -1;   // -1: the duration
    bool m_completeQueued = false;
    uint64_t m_caughtUp = 0;       // 1 + the clock reading the streaming thread has handled
    bool m_threadStop = false;
    std::thread m_thread;
    LONG m_volume = 0;
};

// The renderer's input pin: connects it to source with a copy of type, or disconnects it (null).
void ConnectRendererPin(CBaseVideoRenderer* renderer, SourcePin* source, const CMediaType* type);
bool RendererPinConnected(CBaseVideoRenderer* renderer);

// Every live graph, for the testing waits.
void RegisterGraph(FilterGraph* graph);
void UnregisterGraph(FilterGraph* graph);
void NoteDelivered(int64_t frame);
// Set by the testing control: every graph's Stop fails and leaves the graph as it was.
bool StopRefused();

}  // namespace plat::dshow::internal
