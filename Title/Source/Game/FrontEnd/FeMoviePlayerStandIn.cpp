/*
 * Simulates the movie by a countdown. IsFinished is what advances it, and the player stays open
 * after the end, so Close must come before the next PlayPrologue.
 */
#include "Title/Source/Game/FrontEnd/FeMoviePlayerStandIn.h"

#include "Title/Source/Game/World/Data/GameDataPath.h"

bool FeMoviePlayer::PlayPrologue() {
    if (m_open != 0) return false;
    m_path = GameDataPath::PrologueMovie();
    m_framesLeft = kFrames;
    m_open = 1;
    return true;
}

bool FeMoviePlayer::IsFinished() {
    // Of the 60 queries after a start, 59 answer false and the 60th true.
    if (m_open == 0 || m_framesLeft <= 0) return true;
    --m_framesLeft;
    return m_framesLeft <= 0;
}

void FeMoviePlayer::Close() {
    m_open = 0;
    m_framesLeft = 0;
    m_path = nullptr;
}

void FeMoviePlayer::Stop() {
    m_framesLeft = 0;
}

void FeMoviePlayer::StopOnLeave() {
    Close();
}

FeMoviePlayer& GetFeMoviePlayer() {
    static FeMoviePlayer player;
    return player;
}
