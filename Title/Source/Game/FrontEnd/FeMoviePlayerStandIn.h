// Stand-in for: front end — the movie player: the prologue ends after a fixed number of frames, no picture
// The front end's movie player as the title's prologue drives it: PlayPrologue starts
// "title:/movie/prologue.wmv", IsFinished answers whether it has ended, Stop ends it early, Close
// and StopOnLeave put it away. No picture is shown: a started movie ends after kFrames queries of
// IsFinished (one a frame), so a run without the movie layer still passes through the prologue.
// Delete when the front end's movie player lands.
//
// Contract: main thread only; O(1) per call.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class FeMoviePlayer {
public:
    static constexpr zk_int32 kFrames = 60;

    // False while a movie is open.
    bool PlayPrologue();
    // Each call while playing is one frame.
    bool IsFinished();
    void Close();
    void Stop();
    void StopOnLeave();

    bool IsOpen() const { return m_open != 0; }
    const zk_wchar* GetPath() const { return m_path; }
    zk_int32 GetFramesLeft() const { return m_framesLeft; }

private:
    const zk_wchar* m_path = nullptr;
    zk_int32 m_framesLeft = 0;
    zk_uint8 m_open = 0;
};

// The front end's one movie player.
FeMoviePlayer& GetFeMoviePlayer();
