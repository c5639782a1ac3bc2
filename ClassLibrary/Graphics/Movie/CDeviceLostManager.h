// Carries a movie across device loss: at loss the ring textures and the renderer's textures go
// and a playing movie pauses; at reset the renderer's textures come back and a movie that was
// playing resumes. The playing flag follows the owner, but not while the device is lost, so the
// pause at loss does not count as the owner's.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKGR {
class ZKTexture2D;
}

namespace Movie {

class MVMoviePlayer;
class CTextureRenderer;

class CDeviceLostManager {
public:
    CDeviceLostManager(MVMoviePlayer* player, ZKGR::ZKTexture2D** ring, CTextureRenderer* renderer, zk_int32 ringSize)
        : m_player(player), m_ring(ring), m_renderer(renderer), m_ringSize(ringSize) {}
    virtual ~CDeviceLostManager() {}

    void OnDeviceLost();
    void OnDeviceReset();

    void SetPlaying(bool playing) {
        if (!m_lost) m_playing = playing;
    }
    bool IsPlaying() const { return m_playing; }
    bool IsLost() const { return m_lost; }

private:
    MVMoviePlayer* m_player;
    ZKGR::ZKTexture2D** m_ring;
    CTextureRenderer* m_renderer;
    zk_int32 m_ringSize;
    bool m_playing = false;
    bool m_lost = false;
};

}  // namespace Movie
