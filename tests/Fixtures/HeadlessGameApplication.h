// An application for tests that need one registered: it draws, is never asked to close, has no
// frame in flight, no worker pool and no quality governor. Tests override what they look at.
#pragma once

#include "Title/Source/Game/World/Manager/GameApplication.h"

namespace ZKTest {

class HeadlessGameApplication : public GameApplication {
public:
    bool IsSkipDrawing() const override { return false; }
    bool IsCloseRequested() const override { return false; }
    void RequestClose() override {}
    void FinishFrame() override {}
    MtTaskWorkerPool* GetTaskWorkerPool() override { return nullptr; }
    QualityGovernor* GetQualityGovernor() const override { return nullptr; }
};

}  // namespace ZKTest
