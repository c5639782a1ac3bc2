// The front end's job base: started, then stepped until it ends with a result.
//
// Contract: main thread (the front end's job runner).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class FeDoWhileJob {
public:
    static constexpr zk_int32 kRunning = 0;
    static constexpr zk_int32 kFinished = 2;
    static constexpr zk_int32 kFailed = 3;

    virtual ~FeDoWhileJob() = default;
    virtual void Start() = 0;
    virtual void Step() = 0;
    zk_int32 GetResult() const { return m_result; }
    bool IsEnded() const { return m_result != kRunning; }

protected:
    void End(zk_int32 result) { m_result = result; }

private:
    zk_int32 m_result = kRunning;
};

