// What the game asks of the application that runs it: whether the frame skips drawing, the close
// request, finishing the frame in flight, the task worker pool and the quality governor. The
// application object registers it while it lives; null without one, and then the game draws,
// no close is requested, there is no frame to finish, no pool and no governor.
#pragma once

class MtTaskWorkerPool;
class QualityGovernor;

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
};

GameApplication* GetGameApplication();
// The application's; the caller keeps the object alive while it is set.
void SetGameApplication(GameApplication* application);
