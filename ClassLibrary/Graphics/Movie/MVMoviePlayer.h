// Plays one movie file into a ring of textures. The owner steps it once per frame (Update handles
// one graph event or takes one new frame into the next ring slot) and draws GetTexture. Made from
// the movie settings' second allocator; every failure of Initialize or Open closes the player and
// answers false, and Close leaves it idle and ready for Initialize again. Main thread only (the
// renderer's streaming side is guarded on its own).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Graphics/ZKGfxReferenceCountObject.h"
#include "Platform/DShow/DShow.h"

namespace ZKKR {
class ZKAllocator;
}
namespace ZKGR {
class ZKDrawDevice;
class ZKTexture2D;
}  // namespace ZKGR

namespace Movie {

class CTextureRenderer;
class CDeviceLostManager;

struct MVMoviePlayerInitParams {
    ZKGR::ZKDrawDevice* device;
    zk_int32 ringSize;   // texture count: above the lead count and at most 6, else 6
    zk_int32 leadCount;  // 1 to 3, else 3
};

struct MVMovieOpenOptions {
    bool loop;
    bool keepOpen;  // kept for the owner
};

class MVMoviePlayer {
public:
    enum State : zk_int32 { kIdle = 0, kOpened = 1, kOpening = 2 };

    // Null when the settings hold no second allocator or it is out of memory.
    static MVMoviePlayer* Create();
    // Closes the player, runs the destructor and gives the memory back.
    static void Destroy(MVMoviePlayer* player);

    bool Initialize(const MVMoviePlayerInitParams& params);
    bool Open(const zk_wchar* path, const MVMovieOpenOptions& options);
    bool Play();
    bool Stop();
    void SetPaused(bool pause);
    bool IsFinished();
    float GetPosition();
    HRESULT Update();
    bool GetTexture(ZKGR::ZKGfxRefPtr<ZKGR::ZKTexture2D>& texture);
    void ClearStatus();
    void Close();

    zk_int32 GetState() const { return m_state; }
    bool IsEnded() const { return m_ended; }
    bool IsStopped() const { return m_stopped; }
    bool IsLooping() const { return m_loop; }
    bool IsOpenKept() const { return m_keepOpen; }
    zk_uint32 GetVideoWidth() const { return m_videoWidth; }
    zk_uint32 GetVideoHeight() const { return m_videoHeight; }
    zk_int32 GetRingSize() const { return m_ringSize; }
    zk_int32 GetLeadCount() const { return m_leadCount; }
    zk_int32 GetRingIndex() const { return m_ringIndex; }
    ZKGR::ZKTexture2D* GetRingTexture(zk_int32 index) const;
    CTextureRenderer* GetRenderer() const { return m_renderer; }
    CDeviceLostManager* GetDeviceLostManager() const { return m_deviceLost; }
    IGraphBuilder* GetGraph() const { return m_graph; }

    virtual ~MVMoviePlayer();

private:
    explicit MVMoviePlayer(ZKKR::ZKAllocator* allocator);
    bool BuildGraph();
    // Position 0 and stop at the end, absolute and to a key frame.
    bool Rewind();
    void FreeRing();

    ZKKR::ZKAllocator* m_allocator;
    zk_int32 m_state = kIdle;
    bool m_ended = false;
    bool m_stopped = false;
    bool m_playing = false;
    bool m_loop = false;
    zk_uint32 m_videoWidth = 0;
    zk_uint32 m_videoHeight = 0;
    ZKGR::ZKDrawDevice* m_device = nullptr;  // with a reference
    ZKGR::ZKTexture2D** m_ring = nullptr;
    zk_int32 m_ringIndex = 0;
    bool m_keepOpen = false;
    CDeviceLostManager* m_deviceLost = nullptr;
    IGraphBuilder* m_graph = nullptr;
    CTextureRenderer* m_renderer = nullptr;  // with a reference of its own
    IMediaControl* m_control = nullptr;
    IMediaSeeking* m_seeking = nullptr;
    IMediaEvent* m_event = nullptr;
    IBasicAudio* m_audio = nullptr;
    zk_uint32 m_settingsValue = 0;
    zk_int32 m_ringSize = 0;
    zk_int32 m_leadCount = 0;
    bool m_comInitialized = false;
};

}  // namespace Movie
