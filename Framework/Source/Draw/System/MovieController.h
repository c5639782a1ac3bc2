// Plays one movie file into textures for the front end through a seven-state machine stepped once
// per frame. Everything that touches the player, the textures and the state runs on the draw
// command thread (the front end records the calls); the main thread reads only GetStatus, which
// the mutex guards. Each step costs the player's event handling plus a few reference counts.
#pragma once

#include <string>

#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Graphics/ZKGfxReferenceCountObject.h"

namespace ZKKR {
class ZKAllocator;
}
namespace ZKGR {
class ZKTexture2D;
}
namespace Movie {
class MVMoviePlayer;
}

// What the main thread sees of a controller.
struct MovieStatus {
    zk_int32 state = 0;
    zk_float32 playingTime = 0.0f;  // time in the playing state, kept after the end
    zk_float32 position = 0.0f;     // playback position in seconds; 0 outside the playing state
    zk_uint8 finished = 0;
};

class MovieController {
public:
    enum State : zk_int32 {
        kStart = 0,
        kIdle = 1,
        kOpening = 2,
        kReady = 3,
        kPlaying = 4,
        kFinished = 5,
        kFailed = 6,
    };
    // Steps the destructor takes at most while a player winds down, one frame apart.
    static constexpr zk_int32 kShutdownSteps = 601;
    static constexpr zk_int32 kShutdownSleepMicroseconds = 16666;
    static constexpr zk_float32 kFrameStep = 1.0f / 60.0f;

    explicit MovieController(ZKKR::ZKAllocator* allocator);
    // Winds a player down (stop requested, up to kShutdownSteps steps a frame apart), then
    // releases the textures and destroys a player still there. Draw command thread.
    ~MovieController();
    MovieController(const MovieController&) = delete;
    MovieController& operator=(const MovieController&) = delete;

    // The file state 1 picks up next, and the player's open option. The state is not changed.
    void SetFile(const zk_wchar* fileName, zk_uint8 option);
    // The two request bytes are written together.
    void RequestPlay();
    void RequestStop();

    // One step of the machine: frame textures move on, a requested state takes effect, the
    // current state's handler runs, and the player's current frame becomes the new texture.
    void Update(zk_float32 step);
    // Update, then the status record is published under the mutex.
    void UpdateAndPublish(zk_float32 step);
    // A copy of the status record (main thread).
    MovieStatus GetStatus();
    // The newest frame, or the draw system's black default texture (index 1) when there is none.
    ZKGR::ZKTexture2D* GetFrameTexture() const;

    zk_int32 GetState() const { return m_state; }
    bool HasPlayer() const { return m_player != nullptr; }
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }

private:
    void RunState();
    void StartFile();
    // Resets, closes and destroys the player.
    void DropPlayer();
    void SetFinished(bool finished);

    ZKKR::ZKAllocator* m_allocator;
    Movie::MVMoviePlayer* m_player = nullptr;
    ZKGR::ZKGfxRefPtr<ZKGR::ZKTexture2D> m_newTexture;
    ZKGR::ZKGfxRefPtr<ZKGR::ZKTexture2D> m_previousTexture;
    zk_uint32 m_reserved = 0;
    zk_int32 m_state = kStart;
    zk_int32 m_requestedState = 0;  // 0: no request
    zk_float32 m_timeInState = 0.0f;
    std::u16string m_fileName;
    MovieStatus m_status;
    std::u16string m_requestedFile;
    zk_uint8 m_openOption = 1;
    zk_uint8 m_playRequest = 0;
    zk_uint8 m_stopRequest = 1;
    ZKKR::ZKPlainLightMutex m_mutex;
};
