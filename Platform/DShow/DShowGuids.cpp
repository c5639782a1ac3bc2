/*
 * Defines the ids of the movie layer and holds the process-wide record that ties its graphs to the
 * test controls. Graphs enter and leave the record from their constructor and destructor, and
 * their streaming threads report each delivered frame to it. The testing functions read or reset
 * those counters, make Stop fail, or wait until the graphs have caught up. Locks nest one way: a
 * streaming thread takes the record's mutex while holding its graph's own, so code holding the
 * record's mutex must not wait for a graph.
 */
#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

#include "Platform/DShow/DShowInternal.h"
#include "Platform/DShow/DShowTesting.h"

// Identifiers of the layer's own choosing; they never reach a file.
const CLSID CLSID_FilterGraph = {0x5A4B4401, 0x0001, 0x4D56, {0x80, 0x00, 0x5A, 0x4B, 0x44, 0x53, 0x00, 0x01}};
// QueryInterface picks an interface by comparing whole ids, so every id here has to differ from
// the others in at least one field.
const IID IID_IGraphBuilder = {0x5A4B4401, 0x0002, 0x4D56, {0x80, 0x00, 0x5A, 0x4B, 0x44, 0x53, 0x00, 0x02}};
const IID IID_IMediaControl = {0x5A4B4401, 0x0003, 0x4D56, {0x80, 0x00, 0x5A, 0x4B, 0x44, 0x53, 0x00, 0x03}};
const IID IID_IMediaSeeking = {0x5A4B4401, 0x0004, 0x4D56, {0x80, 0x00, 0x5A, 0x4B, 0x44, 0x53, 0x00, 0x04}};
const IID IID_IMediaEvent = {0x5A4B4401, 0x0005, 0x4D56, {0x80, 0x00, 0x5A, 0x4B, 0x44, 0x53, 0x00, 0x05}};
const IID IID_IBasicAudio = {0x5A4B4401, 0x0006, 0x4D56, {0x80, 0x00, 0x5A, 0x4B, 0x44, 0x53, 0x00, 0x06}};
const IID IID_IBaseFilter = {0x5A4B4401, 0x0007, 0x4D56, {0x80, 0x00, 0x5A, 0x4B, 0x44, 0x53, 0x00, 0x07}};
const IID IID_IPin = {0x5A4B4401, 0x0008, 0x4D56, {0x80, 0x00, 0x5A, 0x4B, 0x44, 0x53, 0x00, 0x08}};
const GUID MEDIATYPE_Video = {0x5A4B4402, 0x0001, 0x4D56, {0x80, 0x00, 0x5A, 0x4B, 0x44, 0x53, 0x01, 0x01}};
const GUID MEDIASUBTYPE_RGB24 = {0x5A4B4402, 0x0002, 0x4D56, {0x80, 0x00, 0x5A, 0x4B, 0x44, 0x53, 0x01, 0x02}};
const GUID MEDIASUBTYPE_RGB32 = {0x5A4B4402, 0x0003, 0x4D56, {0x80, 0x00, 0x5A, 0x4B, 0x44, 0x53, 0x01, 0x03}};
const GUID FORMAT_VideoInfo = {0x5A4B4402, 0x0004, 0x4D56, {0x80, 0x00, 0x5A, 0x4B, 0x44, 0x53, 0x01, 0x04}};
const GUID FORMAT_None = {0x5A4B4402, 0x0005, 0x4D56, {0x80, 0x00, 0x5A, 0x4B, 0x44, 0x53, 0x01, 0x05}};

// The base is value-initialised first, so every member not set here starts as zero or null.
CMediaType::CMediaType() : AM_MEDIA_TYPE{} { formattype = FORMAT_None; }

namespace plat::dshow::internal {

std::u16string ToU16(LPCWSTR text) { return text == nullptr ? std::u16string() : std::u16string(text); }

// Stops at the first unpaired surrogate; out then still holds the characters converted before it,
// so callers must use it only when the result is true.
bool ToUtf8(LPCWSTR text, std::string* out) {
    out->clear();
    if (text == nullptr) return false;
    for (size_t i = 0; text[i] != 0; ++i) {
        uint32_t code = text[i];
        if (code >= 0xD800 && code < 0xDC00) {
            const uint32_t low = text[i + 1];
            // A high surrogate at the very end is caught here too: text[i + 1] is then the
            // terminating 0, which is below 0xDC00, so nothing past the string is read.
            if (low < 0xDC00 || low >= 0xE000) return false;
            // For the pair D83D DE00 this gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
            ++i;
        } else if (code >= 0xDC00 && code < 0xE000) {
            return false;
        }
        if (code < 0x80) {
            out->push_back(static_cast<char>(code));
        } else if (code < 0x800) {
            out->push_back(static_cast<char>(0xC0 | (code >> 6)));
            out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else if (code < 0x10000) {
            // 0x20AC, for instance, becomes E2 82 AC.
            out->push_back(static_cast<char>(0xE0 | (code >> 12)));
            out->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else {
            out->push_back(static_cast<char>(0xF0 | (code >> 18)));
            out->push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
            out->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }
    return true;
}

void CopyName(WCHAR (&out)[128], const std::u16string& name) {
    // At most 127 units are kept, which leaves room for the terminator in the 128-unit array;
    // longer names are cut.
    const size_t count = std::min<size_t>(name.size(), 127);
    name.copy(out, count);
    out[count] = 0;
}

HRESULT FrameSample::QueryInterface(REFIID iid, void** object) { return IUnknown::QueryInterface(iid, object); }

// The pointer leads into the sample's own buffer, which the next frame of the stream overwrites,
// so a renderer must copy what it wants to keep.
HRESULT FrameSample::GetPointer(BYTE** buffer) {
    if (buffer == nullptr) return E_POINTER;
    *buffer = m_bytes.data();
    return S_OK;
}

HRESULT FrameSample::GetTime(REFERENCE_TIME* start, REFERENCE_TIME* end) {
    if (start == nullptr || end == nullptr) return E_POINTER;
    *start = m_start;
    *end = m_end;
    return S_OK;
}

namespace DShowRegistry {

// The mutex guards the list and both counters. stopRefused is atomic instead, so a graph's Stop
// can test it without taking this lock. The listed pointers carry no reference and do not keep a
// graph alive.
struct State {
    std::mutex mutex;
    std::vector<FilterGraph*> graphs;
    int64_t delivered = 0;
    int64_t lastFrame = -1;
    std::atomic<bool> stopRefused{false};
};

State& Get() {
    static State state;
    return state;
}

// A new graph starts with one reference. QueryInterface adds the caller's, and Release drops the
// first, so the caller ends up as sole owner; if the interface is unknown, that Release destroys
// the graph.
HRESULT CreateFilterGraph(REFIID iid, void** object) {
    auto* graph = new FilterGraph();
    const HRESULT result = graph->QueryInterface(iid, object);
    graph->Release();
    return result;
}

}  // namespace DShowRegistry

void RegisterGraph(FilterGraph* graph) {
    DShowRegistry::State& state = DShowRegistry::Get();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.graphs.push_back(graph);
}

void UnregisterGraph(FilterGraph* graph) {
    DShowRegistry::State& state = DShowRegistry::Get();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.graphs.erase(std::remove(state.graphs.begin(), state.graphs.end(), graph), state.graphs.end());
}

bool StopRefused() { return DShowRegistry::Get().stopRefused.load(); }

// Runs on a streaming thread that holds its graph's m_mutex.
void NoteDelivered(int64_t frame) {
    DShowRegistry::State& state = DShowRegistry::Get();
    std::lock_guard<std::mutex> lock(state.mutex);
    ++state.delivered;
    state.lastFrame = frame;
}

}  // namespace plat::dshow::internal

void RegisterDShowClasses() {
    plat::com::RegisterClassFactory(CLSID_FilterGraph, &plat::dshow::internal::DShowRegistry::CreateFilterGraph);
}

namespace plat::dshow::internal::DShowRegistry {

// Game code creates a graph through CoCreateInstance(CLSID_FilterGraph) and has no registration
// step of its own to call, so the layer registers its classes as it is linked in: this object
// sits beside the class id, which every user of the class names. It relies on no other static:
// the component-object registry is made on first use and the id is a constant.
struct ClassRegistrar {
    ClassRegistrar() { RegisterDShowClasses(); }
};
const ClassRegistrar kClassRegistrar;

}  // namespace plat::dshow::internal::DShowRegistry

namespace plat::dshow::testing {

// Live graphs stay listed, since their destructors still have to take themselves out. The last
// frame goes back to -1 because 0 is a valid index.
void Reset() {
    internal::DShowRegistry::State& state = internal::DShowRegistry::Get();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.delivered = 0;
    state.lastFrame = -1;
    state.stopRefused.store(false);
}

void SetStopRefused(bool refused) { internal::DShowRegistry::Get().stopRefused.store(refused); }

bool WaitDelivered() {
    std::vector<internal::FilterGraph*> graphs;
    {
        internal::DShowRegistry::State& state = internal::DShowRegistry::Get();
        std::lock_guard<std::mutex> lock(state.mutex);
        // Held while waiting, so a graph released meanwhile by another thread stays valid. A graph
        // whose last reference has gone stays listed until its destructor ends (the list's lock
        // keeps its memory until then), but must not be taken back.
        for (internal::FilterGraph* graph : state.graphs) {
            if (graph->TryAddRef()) graphs.push_back(graph);
        }
    }
    bool caughtUp = true;
    // The list's lock is released by now, and has to be: the streaming threads need it in
    // NoteDelivered to make progress, and a Release that drops the last reference runs the
    // destructor, which takes it in UnregisterGraph.
    for (internal::FilterGraph* graph : graphs) {
        // WaitCaughtUp stands first so that && cannot skip it: every graph is waited for even
        // after one has failed.
        caughtUp = graph->WaitCaughtUp() && caughtUp;
        static_cast<IGraphBuilder*>(graph)->Release();
    }
    return caughtUp;
}

int64_t FramesDelivered() {
    internal::DShowRegistry::State& state = internal::DShowRegistry::Get();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.delivered;
}

int64_t LastFrameDelivered() {
    internal::DShowRegistry::State& state = internal::DShowRegistry::Get();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.lastFrame;
}

// Includes a graph whose destructor is running but has not yet reached UnregisterGraph.
int32_t LiveGraphCount() {
    internal::DShowRegistry::State& state = internal::DShowRegistry::Get();
    std::lock_guard<std::mutex> lock(state.mutex);
    return static_cast<int32_t>(state.graphs.size());
}

}  // namespace plat::dshow::testing
