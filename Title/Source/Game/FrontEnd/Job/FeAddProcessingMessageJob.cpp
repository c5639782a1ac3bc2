/*
 * Wraps a job so that a buttonless message stays up while it runs and for a minimum time. The
 * first step runs the job before deciding whether a window is needed, and later steps add up time,
 * run the job and close the window once GetResult reports an end. The destructor closes it as
 * well, so dropping the job early leaves no message behind.
 */
#include "Title/Source/Game/FrontEnd/Job/FeAddProcessingMessageJob.h"

#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/FeOperators.h"

FeAddProcessingMessageJob::FeAddProcessingMessageJob(const ZKUT::ZKReferencePointer<FeJob>& job, const zk_wchar* text,
                                                     zk_float32 minimumSeconds, FeManager* frontEnd)
    : m_job(job), m_frontEnd(frontEnd), m_text(text != nullptr ? text : u""), m_minimumSeconds(minimumSeconds) {}

FeAddProcessingMessageJob::~FeAddProcessingMessageJob() { CloseMessage(); }

FeJobResult FeAddProcessingMessageJob::GetResult() const {
    if (!m_job) return kFailed;
    // With a minimum of 1.0 and steps of 0.5, a job that ends at once is still reported as running
    // until the second repeat step brings m_elapsed to 1.0.
    return m_elapsed >= m_minimumSeconds ? m_job->GetResult() : kRunning;
}

void FeAddProcessingMessageJob::OnBegin(zk_float32 elapsed, FeJobUpdateContext& context) {
    if (!m_job) return;
    // The first step's time is not counted.
    m_elapsed = 0.0f;
    m_job->Update(elapsed, context);
    if (IsJobFinished(GetResult())) return;
    // The no-button window: the message, second flag 0, frame variant 1.
    FeCommonSelectRequest request;
    request.messageText = m_text.c_str();
    request.optionCount = 0;
    request.secondFlag = 0;
    request.frameVariant = 1;
    request.thirdFlag = 1;
    m_serial = m_frontEnd != nullptr ? m_frontEnd->OpenCommonSelectWindowWithSpec(request) : 0;
    m_shown = true;
}

void FeAddProcessingMessageJob::OnRepeat(zk_float32 elapsed, FeJobUpdateContext& context) {
    if (!m_job) return;
    m_elapsed += elapsed;
    // An ended job is not stepped again while the minimum time runs out.
    if (!IsJobFinished(m_job->GetResult())) m_job->Update(elapsed, context);
    if (IsJobFinished(GetResult())) CloseMessage();
}

void FeAddProcessingMessageJob::CloseMessage() {
    if (!m_shown) return;
    m_shown = false;
    const zk_int32 serial = m_serial;
    m_serial = 0;
    // Serial 0 would close whatever window is current; a window never opened needs no closing.
    if (serial > 0 && m_frontEnd != nullptr) m_frontEnd->CloseCommonSelectWindow(serial);
}

ZKUT::ZKReferencePointer<FeJob> MakeAddProcessingMessageJob(const ZKUT::ZKReferencePointer<FeJob>& job,
                                                            const zk_wchar* text, zk_float32 minimumSeconds) {
    return FeNewDynamic<FeAddProcessingMessageJob>(job, text, minimumSeconds, GetFeManager());
}
