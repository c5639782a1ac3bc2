// What the game asks of the application that runs it: whether the frame skips drawing, its drawn
// frame rate, the close request, finishing the frame in flight, the task worker pool, the quality governor, the load
// gate and the sizes the title's configuration gives. The application object registers it while
// it lives; null without one, and then the game draws, no close is requested, there is no frame to
// finish, no pool, no governor and no configured size, and the gate is open.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class MtTaskWorkerPool;
class QualityGovernor;
struct GraphicsConfig;
struct GraphicsResolution;

class GameApplication {
public:
    virtual ~GameApplication() {}

    virtual bool IsSkipDrawing() const = 0;
    virtual bool IsCloseRequested() const = 0;
    virtual void RequestClose() = 0;
    // Waits until the draw command thread has drawn the frame in flight.
    virtual void FinishFrame() = 0;
    virtual MtTaskWorkerPool* GetTaskWorkerPool() = 0;
    virtual QualityGovernor* GetQualityGovernor() const = 0;
    // The application's load gate is busy: its flag set and its pending-load count not zero. While
    // it is, a wanted map area stays idle instead of loading its files.
    virtual bool IsLoadGateBusy() const { return false; }
    // The application's start-up mode word (0 without an application; the start-up sets 2).
    virtual zk_int32 GetStartupMode() const { return 0; }
    // The drawn frames per second of the application's frame timer (refreshed about once a
    // second; 0 before its first second). Without an application no frame is timed, and the rate
    // answered is one no low-frame-rate watch counts as low.
    static constexpr zk_float32 kUntimedFrameRate = 60.0f;
    virtual zk_float32 GetDrawnFramesPerSecond() const { return kUntimedFrameRate; }
    // Has the render filters take the current settings again.
    virtual void RefreshRenderFilters() {}

    // The options' brightness (0 to 100): the draw system's colour scale follows at once. Nothing
    // without a draw system.
    virtual void SetScreenColour(zk_int32 value) { (void)value; }
    // The display settings in force; false, with nothing written, without them.
    virtual bool GetDisplaySettings(GraphicsConfig& out) const {
        (void)out;
        return false;
    }
    // The settings the draw system applies at the start of the next frame.
    virtual void SetPendingDisplaySettings(const GraphicsConfig& settings) { (void)settings; }
    // The resolutions the adapter offers (the full-screen modes and the window sizes alike): at
    // most capacity written, the number written answered.
    virtual zk_uint32 GetDisplayModes(GraphicsResolution* out, zk_uint32 capacity) const {
        (void)out;
        (void)capacity;
        return 0;
    }
    // A size the title's configuration gives under the key (a number); false, with nothing
    // written, when it gives none.
    virtual bool GetConfiguredSize(const zk_wchar* key, zk_float32* out) const {
        (void)key;
        (void)out;
        return false;
    }
};

GameApplication* GetGameApplication();
// The application's; the caller keeps the object alive while it is set.
void SetGameApplication(GameApplication* application);
