/*
 * Steps a movie player through opening, playing and winding down, and hands its current frame out
 * as a texture. A handler never changes the state itself: it leaves a request that the next Update
 * applies, so each transition costs one step. StartFile makes the player, DropPlayer or a failed
 * start removes it, and UpdateAndPublish copies the outcome into the status record that other
 * threads read under the mutex.
 */
#include "Framework/Source/Draw/System/MovieController.h"

#include <utility>

#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Graphics/Movie/MVMoviePlayer.h"
#include "ClassLibrary/Graphics/Movie/MVMovieSettings.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "Framework/Source/Draw/System/DrawSystem.h"
#include "Framework/Source/Memory/AppMemoryManager.h"

namespace MovieControllerDetail {
// The player's frame ring and how many frames it keeps ahead.
constexpr zk_int32 kRingTextures = 4;
constexpr zk_int32 kLeadFrames = 3;
// The black one of the draw system's default textures.
constexpr zk_int32 kBlackDefaultTexture = 1;
}  // namespace MovieControllerDetail

MovieController::MovieController(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) { m_mutex.Create(); }

MovieController::~MovieController() {
    if (m_player != nullptr) {
        m_playRequest = 0;
        m_stopRequest = 1;
        // With stop set, kReady passes to kPlaying, which calls Stop until the player reports its
        // end; kFinished then drops the player and ends the loop. 601 steps of 16666 microseconds
        // bound the wait to about 10 seconds of sleep.
        for (zk_int32 i = 0; i < kShutdownSteps && m_player != nullptr; ++i) {
            UpdateAndPublish(kFrameStep);
            ZKKR::SleepMicroseconds(kShutdownSleepMicroseconds);
        }
    }
    m_reserved = 0;
    m_newTexture.Reset(nullptr);
    m_previousTexture.Reset(nullptr);
    // A player that never wound down is destroyed as it stands.
    if (m_player != nullptr) Movie::MVMoviePlayer::Destroy(m_player);
    m_player = nullptr;
    m_mutex.Destroy();
}

void MovieController::SetFile(const zk_wchar* fileName, zk_uint8 option) {
    // A second call before kIdle takes the name replaces it. Null or an empty name leaves kIdle
    // waiting.
    m_requestedFile = fileName != nullptr ? std::u16string(fileName) : std::u16string();
    m_openOption = option;
}

void MovieController::RequestPlay() {
    // The request bytes are levels, not events: RunState reads them but never clears them, so a
    // play request also holds for the next file.
    m_playRequest = 1;
    m_stopRequest = 0;
}

void MovieController::RequestStop() {
    m_playRequest = 0;
    m_stopRequest = 1;
}

void MovieController::Update(zk_float32 step) {
    if (m_player != nullptr) {
        // Keeps the frame handed out in the last step referenced for one more step. In the step
        // that drops the player the new texture stays null, so GetFrameTexture falls back to
        // black.
        m_previousTexture.Reset(m_newTexture.Get());
        m_newTexture.Reset(nullptr);
    }
    // Zero means no request and is also the value of kStart, so the machine cannot be sent back
    // there. Requesting the current state does not restart its timer.
    if (m_requestedState != 0) {
        if (m_requestedState != m_state) {
            m_state = m_requestedState;
            m_timeInState = 0.0f;
        }
        m_requestedState = 0;
    }
    m_timeInState += step;
    RunState();
    if (m_player != nullptr) m_player->GetTexture(m_newTexture);
}

void MovieController::UpdateAndPublish(zk_float32 step) {
    Update(step);
    m_mutex.Lock(ZKKR::kSyncInfinite);
    m_status.state = m_state;
    if (m_state == kPlaying) {
        m_status.position = m_player != nullptr ? m_player->GetPosition() : 0.0f;
        m_status.playingTime = m_timeInState;
    } else {
        m_status.position = 0.0f;
    }
    m_mutex.Unlock();
}

MovieStatus MovieController::GetStatus() {
    m_mutex.Lock(ZKKR::kSyncInfinite);
    const MovieStatus status = m_status;
    m_mutex.Unlock();
    return status;
}

ZKGR::ZKTexture2D* MovieController::GetFrameTexture() const {
    if (m_newTexture) return m_newTexture.Get();
    DrawSystem* system = DrawSystem::GetCurrent();
    return system != nullptr ? system->GetDefaultTexture(MovieControllerDetail::kBlackDefaultTexture) : nullptr;
}

void MovieController::SetFinished(bool finished) {
    // UpdateAndPublish locks only after Update has returned, so this lock is never nested inside
    // that one.
    m_mutex.Lock(ZKKR::kSyncInfinite);
    m_status.finished = finished ? 1 : 0;
    m_mutex.Unlock();
}

void MovieController::DropPlayer() {
    // kFailed is also reached when StartFile got no player, so null has to be accepted.
    if (m_player == nullptr) return;
    m_player->ClearStatus();
    m_player->Close();
    Movie::MVMoviePlayer::Destroy(m_player);
    m_player = nullptr;
}

void MovieController::StartFile() {
    SetFinished(false);
    m_fileName = std::move(m_requestedFile);
    // A moved-from string has unspecified contents. It must be empty, or kIdle would open a file
    // again when the machine returns to it.
    m_requestedFile.clear();

    Movie::MVMovieSettings* settings = Movie::MVMovieSettings::GetInstance();
    settings->allocator0 = GetHeapAllocator(kAppHeapSystem);
    settings->allocator1 = GetHeapAllocator(kAppHeapGlobal);
    settings->allocator2 = GetHeapAllocator(4);
    m_player = Movie::MVMoviePlayer::Create();
    if (m_player == nullptr) {
        // No memory for a player is a failed open, not a machine stuck in idle with a file gone.
        m_requestedState = kFailed;
        return;
    }
    DrawSystem* system = DrawSystem::GetCurrent();
    const Movie::MVMoviePlayerInitParams init{system != nullptr ? system->GetDevice() : nullptr,
                                              MovieControllerDetail::kRingTextures, MovieControllerDetail::kLeadFrames};
    if (!m_player->Initialize(init)) {
        Movie::MVMoviePlayer::Destroy(m_player);
        m_player = nullptr;
        m_requestedState = kFailed;
        return;
    }
    // The player never loops on its own: the machine decides what follows the end.
    const Movie::MVMovieOpenOptions open{false, m_openOption != 0};
    if (!m_player->Open(m_fileName.c_str(), open)) {
        m_player->Close();
        Movie::MVMoviePlayer::Destroy(m_player);
        m_player = nullptr;
        m_requestedState = kFailed;
        return;
    }
    m_requestedState = kOpening;
}

void MovieController::RunState() {
    // Relies on kOpening to kFinished being consecutive values, 2 to 5. kFailed is left out
    // because it can run without a player.
    if (m_player == nullptr && m_state >= kOpening && m_state <= kFinished) {
        // Only states 1 and 6 make or drop players, so this is never reached; should it be, the
        // machine fails the movie rather than step a player that is not there.
        m_requestedState = kFailed;
        return;
    }
    switch (m_state) {
    case kStart:
        m_requestedState = kIdle;
        break;
    case kIdle:
        if (!m_requestedFile.empty()) StartFile();
        break;
    case kOpening:
        m_player->Update();
        if (m_player->GetState() == Movie::MVMoviePlayer::kOpened) {
            m_requestedState = kReady;
        } else if (m_player->GetState() != Movie::MVMoviePlayer::kOpening) {
            // The player closed itself on a failed open and is idle again.
            DropPlayer();
            m_requestedState = kFailed;
        }
        break;
    case kReady:
        m_player->Update();
        if (m_playRequest != 0) {
            m_player->Play();
            m_requestedState = kPlaying;
        } else if (m_stopRequest != 0) {
            // Entered without Play, so that a stop takes the usual way out: Stop in kPlaying, then
            // kFinished.
            m_requestedState = kPlaying;
        }
        break;
    case kPlaying:
        m_player->Update();
        if (m_player->IsFinished()) {
            m_requestedState = kFinished;
        } else if (m_stopRequest != 0) {
            m_player->Stop();
        }
        break;
    case kFinished:
        m_player->Update();
        DropPlayer();
        // Stays set through kIdle until StartFile clears it for the next file.
        SetFinished(true);
        m_requestedState = kIdle;
        break;
    case kFailed:
        // The finished flag stays 0 after a failure; the published status shows kFailed for this
        // one step.
        DropPlayer();
        m_requestedState = kIdle;
        break;
    default:
        break;
    }
}
