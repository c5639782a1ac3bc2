// A job whose first step and later steps run different hooks (OnBegin once, then OnRepeat).
//
// Contract: main thread; the hooks get the step's elapsed time and context unchanged.
#pragma once

#include "Title/Source/Game/FrontEnd/Job/FeJob.h"

class FeDoWhileJob : public FeBasicJob {
public:
    void Update(zk_float32 elapsed, FeJobUpdateContext& context) override {
        if (m_begun) {
            OnRepeat(elapsed, context);
            return;
        }
        OnBegin(elapsed, context);
        m_begun = true;
    }

protected:
    virtual void OnBegin(zk_float32 elapsed, FeJobUpdateContext& context) = 0;
    virtual void OnRepeat(zk_float32 elapsed, FeJobUpdateContext& context) = 0;

private:
    bool m_begun = false;
};
