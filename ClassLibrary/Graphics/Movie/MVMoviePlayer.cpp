/*
 * Plays a movie through a DirectShow filter graph whose video ends in a CTextureRenderer.
 * Initialize makes the texture ring and the graph, Open connects the file's pins and fetches the
 * control interfaces, and Play runs the graph. From then on Update polls for graph events or moves
 * a frame into the ring, where GetTexture picks it up. A null interface pointer marks a step not
 * yet reached, so the methods test those pointers and not m_state. The device-loss manager is told
 * when playback starts, pauses and stops.
 */
#include "ClassLibrary/Graphics/Movie/MVMoviePlayer.h"

#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKTrace.h"
#include "ClassLibrary/Graphics/GraphicsAllocators.h"
#include "ClassLibrary/Graphics/Movie/CDeviceLostManager.h"
#include "ClassLibrary/Graphics/Movie/CTextureRenderer.h"
#include "ClassLibrary/Graphics/Movie/MVMovieSettings.h"
#include "ClassLibrary/Graphics/ZKDrawDevice.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "ClassLibrary/IO/FileHandle.h"

namespace Movie {

namespace MVMoviePlayerDetail {

constexpr zk_int32 kMaxRing = 6;
// Bounds the stop loop in Close, so a graph that never reports the stopped state cannot hang the
// caller.
constexpr zk_int32 kCloseAttempts = 300000;
constexpr DWORD kRewindFlags = AM_SEEKING_AbsolutePositioning | AM_SEEKING_SeekToKeyFrame;

// Takes the pointer by reference and nulls it, so releasing the same member again does nothing.
template <class T>
void ReleaseInterface(T*& object) {
    if (object != nullptr) object->Release();
    object = nullptr;
}

}  // namespace MVMoviePlayerDetail

MVMoviePlayer::MVMoviePlayer(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {
    m_settingsValue = MVMovieSettings::GetInstance()->value;
}

MVMoviePlayer::~MVMoviePlayer() {
    // A player destroyed without Close still gives back its graph, ring and COM initialisation.
    Close();
    // Only after Close, which still needs the device to unregister the device-loss handler.
    if (m_device != nullptr) m_device->Unref();
    m_device = nullptr;
}

MVMoviePlayer* MVMoviePlayer::Create() {
    ZKKR::ZKAllocator* allocator = MVMovieSettings::GetInstance()->allocator1;
    if (allocator == nullptr) {
        ZKKR::Trace("[Movie] no allocator for movie players in the movie settings");
        return nullptr;
    }
    void* memory = allocator->Allocate(sizeof(MVMoviePlayer));
    if (memory == nullptr) return nullptr;
    return new (memory) MVMoviePlayer(allocator);
}

void MVMoviePlayer::Destroy(MVMoviePlayer* player) {
    if (player == nullptr) return;
    // Read before the destructor runs, because the allocator pointer lives inside the player being
    // destroyed.
    ZKKR::ZKAllocator* allocator = player->m_allocator;
    player->~MVMoviePlayer();
    allocator->Free(player);
}

bool MVMoviePlayer::Initialize(const MVMoviePlayerInitParams& params) {
    if (m_graph != nullptr || params.device == nullptr) {
        Close();
        return false;
    }
    // The new reference is taken before the old one is dropped, so passing the device already held
    // cannot free it in between.
    params.device->AddRef();
    if (m_device != nullptr) m_device->Unref();
    m_device = params.device;
    // Settled before the ring size, which is checked against it. A lead count of 3 with a ring of
    // 4 is kept, while a ring of 3 is not above 3 and becomes 6.
    m_leadCount = params.leadCount >= 1 && params.leadCount <= 3 ? params.leadCount : 3;
    m_ringSize = params.ringSize > m_leadCount && params.ringSize <= MVMoviePlayerDetail::kMaxRing
                     ? params.ringSize
                     : MVMoviePlayerDetail::kMaxRing;
    FreeRing();
    m_ring = static_cast<ZKGR::ZKTexture2D**>(m_allocator->Allocate(sizeof(ZKGR::ZKTexture2D*) * m_ringSize));
    if (m_ring == nullptr) {
        Close();
        return false;
    }
    ZKKR::ZKAllocator* graphics = ZKGR::GraphicsAllocators::GetInstance()->GetResourceAllocator();
    // Every slot is written, null or not, before any is checked: Close walks the whole array on
    // failure and must not meet an unset pointer.
    for (zk_int32 i = 0; i < m_ringSize; ++i) {
        m_ring[i] = ZKGR::NewGfxObject<ZKGR::ZKTexture2D>(graphics, m_device, graphics);
        if (m_ring[i] != nullptr) m_ring[i]->AddRef();
    }
    for (zk_int32 i = 0; i < m_ringSize; ++i) {
        if (m_ring[i] == nullptr) {
            Close();
            return false;
        }
    }
    m_ringIndex = 0;
    ClearStatus();
    if (!BuildGraph()) {
        Close();
        return false;
    }
    return true;
}

bool MVMoviePlayer::BuildGraph() {
    HRESULT result = CoInitialize(nullptr);
    // The thread already belongs to the other COM apartment type, so it is joined as multithreaded
    // instead.
    if (result == RPC_E_CHANGED_MODE) result = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    if (FAILED(result)) return false;
    // Set only after a successful call, S_FALSE included, since each of those has to be matched by
    // one CoUninitialize.
    m_comInitialized = true;
    if (FAILED(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                                reinterpret_cast<void**>(&m_graph)))) {
        m_graph = nullptr;
        return false;
    }
    result = S_OK;
    m_renderer = new (std::nothrow) CTextureRenderer(m_device->GetD3DDevice(), &result);
    if (m_renderer == nullptr) return false;
    // The renderer starts with no reference, so this one keeps it alive apart from the graph's
    // own, and lets Close delete it if AddFilter fails.
    m_renderer->AddRef();
    if (FAILED(result) || FAILED(m_graph->AddFilter(m_renderer, u"TEXTURERENDERER"))) return false;
    void* memory = m_allocator->Allocate(sizeof(CDeviceLostManager));
    if (memory == nullptr) return false;
    // Built in place in memory from m_allocator, which is why Close calls the destructor and Free
    // by hand.
    m_deviceLost = new (memory) CDeviceLostManager(this, m_ring, m_renderer, m_ringSize);
    // Unregistered, a device loss would keep the renderer's textures and the reset would fail.
    if (m_device->RegisterDeviceLostHandler(m_deviceLost) < 0) {
        ZKKR::Trace("[Movie] the movie player could not register for device loss");
        return false;
    }
    return true;
}

bool MVMoviePlayer::Open(const zk_wchar* path, const MVMovieOpenOptions& options) {
    if (m_graph == nullptr || path == nullptr) {
        Close();
        return false;
    }
    m_state = kOpening;
    bool opened = false;
    {
        FileHandle file(path, m_allocator);
        IBaseFilter* source = nullptr;
        if (file.IsOpen() && !file.GetName().empty() &&
            SUCCEEDED(m_graph->AddSourceFilter(file.GetName().c_str(), u"SOURCE", &source))) {
            opened = true;
            IEnumPins* pins = nullptr;
            if (FAILED(source->EnumPins(&pins))) opened = false;
            IPin* pin = nullptr;
            // Walks the source filter's pins and has the graph complete a path from each output
            // pin. The renderer is already in the graph, so it can be picked for the video. The
            // first failure clears opened and ends the loop, after the pin in hand is released.
            while (opened && pins->Next(1, &pin, nullptr) == S_OK) {
                PIN_INFO info{};
                if (SUCCEEDED(pin->QueryPinInfo(&info))) {
                    if (info.dir == PINDIR_OUTPUT) {
                        IPin* found = nullptr;
                        if (info.pFilter == nullptr || FAILED(info.pFilter->FindPin(info.achName, &found)) ||
                            FAILED(m_graph->Render(found))) {
                            opened = false;
                        }
                        MVMoviePlayerDetail::ReleaseInterface(found);
                    }
                    // QueryPinInfo hands out a reference on the owning filter, which has to be
                    // given back for input pins too.
                    MVMoviePlayerDetail::ReleaseInterface(info.pFilter);
                } else {
                    opened = false;
                }
                MVMoviePlayerDetail::ReleaseInterface(pin);
            }
            MVMoviePlayerDetail::ReleaseInterface(pins);
        } else {
            ZKKR::Trace("[Movie] the movie could not be opened");
        }
        MVMoviePlayerDetail::ReleaseInterface(source);
    }
    // The chain stops at the first interface that is refused; Close then releases those already
    // obtained.
    opened = opened &&
             SUCCEEDED(m_graph->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&m_control))) &&
             SUCCEEDED(m_graph->QueryInterface(IID_IMediaSeeking, reinterpret_cast<void**>(&m_seeking))) &&
             SUCCEEDED(m_graph->QueryInterface(IID_IMediaEvent, reinterpret_cast<void**>(&m_event))) &&
             SUCCEEDED(m_graph->QueryInterface(IID_IBasicAudio, reinterpret_cast<void**>(&m_audio)));
    if (!opened) {
        Close();
        return false;
    }
    m_ended = false;
    m_stopped = false;
    m_loop = options.loop;
    m_keepOpen = options.keepOpen;
    m_state = kOpened;
    m_deviceLost->SetPlaying(false);
    // Read after the pins are connected, since the renderer gets its media type during the
    // connection.
    m_videoWidth = m_renderer->GetVideoWidth();
    m_videoHeight = m_renderer->GetVideoHeight();
    return true;
}

bool MVMoviePlayer::Play() {
    if (m_control == nullptr) return false;
    OAFilterState state = State_Running;
    // Starts from the stopped state only; a paused movie is resumed through SetPaused(false).
    if (FAILED(m_control->GetState(0, &state)) || state != State_Stopped) return false;
    if (FAILED(m_control->Run())) return false;
    m_ended = false;
    m_stopped = false;
    m_playing = true;
    m_deviceLost->SetPlaying(true);
    return true;
}

bool MVMoviePlayer::Rewind() {
    if (m_seeking == nullptr) return false;
    LONGLONG position = 0;
    LONGLONG duration = 0;
    if (FAILED(m_seeking->GetDuration(&duration))) return false;
    // Times are in units of 100 nanoseconds. The start goes to 0 and the stop position to the full
    // duration.
    return SUCCEEDED(m_seeking->SetPositions(&position, MVMoviePlayerDetail::kRewindFlags, &duration,
                                             MVMoviePlayerDetail::kRewindFlags));
}

bool MVMoviePlayer::Stop() {
    if (m_control == nullptr) return false;
    const HRESULT result = m_control->Stop();
    m_deviceLost->SetPlaying(false);
    if (FAILED(result)) return false;
    // Done after the graph has stopped, so a later Play starts at the beginning. Its result is
    // ignored: Stop still answers true if the seek fails.
    Rewind();
    m_ended = true;
    m_stopped = true;
    return true;
}

void MVMoviePlayer::SetPaused(bool pause) {
    if (m_control == nullptr) return;
    OAFilterState state = State_Stopped;
    if (FAILED(m_control->GetState(0, &state))) return;
    // Acts only on a matching state, so pausing twice has no effect and SetPaused(false) does not
    // start a stopped movie.
    if (state == State_Running && pause) {
        m_control->Pause();
        m_deviceLost->SetPlaying(false);
    } else if (state == State_Paused && !pause) {
        m_control->Run();
        m_deviceLost->SetPlaying(true);
    }
}

bool MVMoviePlayer::IsFinished() {
    if (m_control == nullptr) return true;
    // The end flag alone is not enough: the graph must also report that it has stopped. A player
    // with nothing open counts as finished.
    if (!m_ended) return false;
    OAFilterState state = State_Running;
    return SUCCEEDED(m_control->GetState(0, &state)) && state == State_Stopped;
}

float MVMoviePlayer::GetPosition() {
    if (!m_playing || m_ended || m_seeking == nullptr) return 0.0f;
    LONGLONG position = 0;
    if (FAILED(m_seeking->GetCurrentPosition(&position))) return 0.0f;
    // Converts 100-nanosecond units to seconds: 25000000 gives 2.5. The division is done in
    // double, as a float would round large positions first.
    return static_cast<float>(static_cast<double>(position) / 10000000.0);
}

HRESULT MVMoviePlayer::Update() {
    if (m_event == nullptr) return 0;
    LONG code = 0;
    LONG_PTR param1 = 0;
    LONG_PTR param2 = 0;
    // A timeout of 0 makes this a poll that never blocks the frame. A call that gets an event
    // returns without taking a video frame.
    if (SUCCEEDED(m_event->GetEvent(&code, &param1, &param2, 0))) {
        if (code == EC_COMPLETE) {
            m_deviceLost->SetPlaying(false);
            m_ended = true;
            m_stopped = true;
            // A looping movie is moved back to the start without stopping the graph, and its end
            // flags are cleared again, so IsFinished stays false. Otherwise Stop halts the graph
            // and rewinds.
            if (m_loop) {
                Rewind();
                m_deviceLost->SetPlaying(true);
                m_ended = false;
                m_stopped = false;
            } else {
                Stop();
            }
        }
        // Every event fetched has to be freed, whatever its code, because its parameters may own
        // memory.
        return m_event->FreeEventParams(code, param1, param2);
    }
    if (m_renderer != nullptr && m_ring != nullptr && m_ringSize > 0) {
        // Advances even when no frame is ready. In a ring of 6, slot 5 is followed by 0; after
        // Initialize the first slot used is 1.
        m_ringIndex = (m_ringIndex + 1) % m_ringSize;
        ZKGR::ZKTexture2D* slot = m_ring[m_ringIndex];
        slot->Release();
        if (IDirect3DTexture9* frame = m_renderer->GetFrameTexture()) slot->Attach(frame);
    }
    return 0;
}

bool MVMoviePlayer::GetTexture(ZKGR::ZKGfxRefPtr<ZKGR::ZKTexture2D>& texture) {
    ZKGR::ZKTexture2D* slot = GetRingTexture(m_ringIndex);
    // Answers false and leaves the caller's pointer alone when the current slot holds no valid
    // texture.
    if (slot == nullptr || !slot->IsValid()) return false;
    texture.Reset(slot);
    return true;
}

ZKGR::ZKTexture2D* MVMoviePlayer::GetRingTexture(zk_int32 index) const {
    if (m_ring == nullptr || index < 0 || index >= m_ringSize) return nullptr;
    return m_ring[index];
}

// Resets the playback flags and video size only; m_keepOpen, the ring and the interfaces stay as
// they are.
void MVMoviePlayer::ClearStatus() {
    m_state = kIdle;
    m_ended = false;
    m_stopped = false;
    m_playing = false;
    m_loop = false;
    m_videoWidth = 0;
    m_videoHeight = 0;
}

void MVMoviePlayer::FreeRing() {
    if (m_ring == nullptr) return;
    for (zk_int32 i = 0; i < m_ringSize; ++i) {
        if (m_ring[i] != nullptr) m_ring[i]->Unref();
    }
    m_allocator->Free(m_ring);
    m_ring = nullptr;
}

// Also runs on a half-built player, so each part is checked for null before it is given up. The
// device reference is kept until the next Initialize or the destructor.
void MVMoviePlayer::Close() {
    if (m_control != nullptr) {
        // Stop may return before the graph has settled, so it is repeated until the stopped state
        // is reported, before any filter is released.
        for (zk_int32 attempts = 0;;) {
            m_control->Stop();
            OAFilterState state = State_Running;
            if (SUCCEEDED(m_control->GetState(0, &state)) && state == State_Stopped) break;
            if (++attempts > MVMoviePlayerDetail::kCloseAttempts) break;
        }
    }
    MVMoviePlayerDetail::ReleaseInterface(m_renderer);
    MVMoviePlayerDetail::ReleaseInterface(m_control);
    MVMoviePlayerDetail::ReleaseInterface(m_seeking);
    MVMoviePlayerDetail::ReleaseInterface(m_event);
    MVMoviePlayerDetail::ReleaseInterface(m_audio);
    MVMoviePlayerDetail::ReleaseInterface(m_graph);
    FreeRing();
    if (m_deviceLost != nullptr) {
        // Must come before the manager is freed, or the device would keep a pointer to dead
        // memory.
        if (m_device != nullptr) m_device->UnregisterDeviceLostHandler(m_deviceLost);
        m_deviceLost->~CDeviceLostManager();
        m_allocator->Free(m_deviceLost);
        m_deviceLost = nullptr;
    }
    // Comes after the interfaces are released, since COM objects must not be used once COM is shut
    // down on the thread.
    if (m_comInitialized) CoUninitialize();
    m_comInitialized = false;
    m_ringIndex = 0;
    ClearStatus();
}

}  // namespace Movie
