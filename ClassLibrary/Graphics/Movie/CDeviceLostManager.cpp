/*
 * Releases a movie's textures at device loss and has the renderer rebuild its own at reset,
 * pausing and resuming playback around that.
 */
#include "ClassLibrary/Graphics/Movie/CDeviceLostManager.h"

#include "ClassLibrary/Graphics/Movie/CTextureRenderer.h"
#include "ClassLibrary/Graphics/Movie/MVMoviePlayer.h"
#include "ClassLibrary/Graphics/ZKTexture.h"

namespace Movie {

void CDeviceLostManager::OnDeviceLost() {
    // Set before the pause, so a SetPlaying(false) that follows from it is ignored and
    // OnDeviceReset still finds m_playing true.
    m_lost = true;
    if (m_ring != nullptr) {
        for (zk_int32 i = 0; i < m_ringSize; ++i) {
            if (m_ring[i] != nullptr) m_ring[i]->Release();
        }
    }
    if (m_playing && m_player != nullptr) m_player->SetPaused(true);
    if (m_renderer != nullptr) m_renderer->ReleaseTextures();
}

void CDeviceLostManager::OnDeviceReset() {
    if (m_renderer != nullptr) m_renderer->RecreateTextures();
    if (m_playing && m_player != nullptr) m_player->SetPaused(false);
    m_lost = false;
}

}  // namespace Movie
