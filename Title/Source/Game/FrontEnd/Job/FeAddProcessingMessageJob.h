// Runs one job and, while it runs, shows a message in the common selection window without
// buttons, for at least a minimum time: it reports 1 until that time has passed, then the job's
// result. A job that ends in its first step with a minimum of 0 never shows the message; without a
// job it reports 3 and shows nothing.
//
// Contract: main thread; the window is the front-end manager's (none without one). The window
// closed is the one this job opened (its serial), never another client's that came after it.
#pragma once

#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "Title/Source/Game/FrontEnd/Job/FeDoWhileJob.h"

class FeManager;

class FeAddProcessingMessageJob : public FeDoWhileJob {
public:
    // The window is frontEnd's (none when null); the jobs it lives among go with its heaps.
    FeAddProcessingMessageJob(const ZKUT::ZKReferencePointer<FeJob>& job, const zk_wchar* text,
                              zk_float32 minimumSeconds, FeManager* frontEnd);
    ~FeAddProcessingMessageJob() override;
    FeJobResult GetResult() const override;
    bool IsMessageShown() const { return m_shown; }

protected:
    void OnBegin(zk_float32 elapsed, FeJobUpdateContext& context) override;
    void OnRepeat(zk_float32 elapsed, FeJobUpdateContext& context) override;

private:
    void CloseMessage();

    ZKUT::ZKReferencePointer<FeJob> m_job;
    FeManager* m_frontEnd;
    ZKTX::ZKWString m_text;
    zk_float32 m_minimumSeconds;
    zk_float32 m_elapsed = 0.0f;
    bool m_shown = false;
    // The request serial the window's opening answered (0: none opened).
    zk_int32 m_serial = 0;
};

// A new processing-message job on the dynamic heap (the text is copied), showing its message
// through the game's front-end manager.
ZKUT::ZKReferencePointer<FeJob> MakeAddProcessingMessageJob(const ZKUT::ZKReferencePointer<FeJob>& job,
                                                            const zk_wchar* text, zk_float32 minimumSeconds);
