/*
 * Sends a server request, polls it to its end and turns a failure into an error dialog. The first
 * step sends; later steps wait until the status is complete or the time limit is reached, and a
 * success or failure hook then decides the job's result. The ending step also writes two codes
 * into the wrapper, from which the dialog text is made once the failure branch starts.
 */
#include "Title/Source/Game/FrontEnd/Job/Server/FeServerJob.h"

#include "Belko/common/src/Marn2Sv/RequestStatus.h"
#include "Title/Source/Game/FrontEnd/Ex/FexConfirmJobMakers.h"
#include "Title/Source/Game/FrontEnd/Text/FeTextFormat.h"
#include "Title/Source/Game/FrontEnd/Text/FeTextId.h"
#include "Title/Source/Network/Session/NetServerCode.h"

namespace FeServerJobDetail {

zk_float32 g_replyTimeLimit = FeServerJob::kDefaultReplyTimeLimit;

// The request state that means complete.
constexpr zk_int32 kRequestDone = 2;

}  // namespace FeServerJobDetail

// ---- FeServerJob

FeServerJob::FeServerJob() = default;

FeServerJob::~FeServerJob() { m_status.Reset(); }

// The limit also reaches jobs that are already waiting, since Update reads it again in each
// polling step.
void FeServerJob::SetReplyTimeLimit(zk_float32 seconds) {
    FeServerJobDetail::g_replyTimeLimit = seconds > 0.0f ? seconds : kDefaultReplyTimeLimit;
}

zk_float32 FeServerJob::GetReplyTimeLimit() { return FeServerJobDetail::g_replyTimeLimit; }

zk_int32 FeServerJob::GetRequestCode() const {
    if (!m_status) return -1;
    if (m_status->GetState() != FeServerJobDetail::kRequestDone) return -2;
    return m_status->GetResultCode();
}

zk_int32 FeServerJob::GetRequestSubCode() const {
    if (!m_status) return 2;
    if (m_status->GetState() != FeServerJobDetail::kRequestDone) return 1;
    return m_status->GetResultDetail();
}

bool FeServerJob::IsRequestDone() const {
    return !m_status || m_status->GetState() == FeServerJobDetail::kRequestDone;
}

zk_int32 FeServerJob::OnRequestSucceeded(NetRequestStatusSlot*) { return GetRequestCode(); }

zk_int32 FeServerJob::OnRequestFailed(NetRequestStatusSlot*) { return GetRequestCode(); }

void FeServerJob::Update(zk_float32 elapsed, FeJobUpdateContext&) {
    if (HasEnded()) return;
    const zk_int32 code = GetRequestCode();
    if (code == -1) {
        // A service that answers "sent" without handing over a status would be asked again every
        // frame: that counts as not sent.
        if (StartRequest(&m_status) == 0 && m_status) return;
        Finish(OnRequestFailed(&m_status));
        return;
    }
    if (!IsRequestDone()) {
        // A negative step counts as no time, and the sending step returns before this line. With a
        // limit of 60 and steps of 0.5 the job gives up in the 120th polling step, when 60 is no
        // longer below 60.
        m_waited += elapsed > 0.0f ? elapsed : 0.0f;
        if (m_waited < GetReplyTimeLimit()) return;
        // The reply is given up for: the menu gets its error dialog instead of waiting for ever.
        SetResult(kFailed);
        WriteStatus(kTimedOutCode, 1);
        return;
    }
    Finish(code == 0 ? OnRequestSucceeded(&m_status) : OnRequestFailed(&m_status));
}

// The hook's answer sets the result but not the codes: when the request code is 0 and the hook
// answers 1, the job fails and still writes 0, which gets the general dialog text.
void FeServerJob::Finish(zk_int32 hookAnswer) {
    SetResult(hookAnswer != 0 ? kFailed : kFinished);
    WriteStatus(GetRequestCode(), GetRequestSubCode());
}

void FeServerJob::WriteStatus(zk_int32 code, zk_int32 subCode) {
    if (m_destination == nullptr) return;
    m_destination[0] = code;
    m_destination[1] = subCode;
}

// ---- The error dialog

void FormatServerErrorText(zk_int32 code, zk_int32 subCode, zk_wchar* out, zk_size_t capacity) {
    if (out == nullptr || capacity == 0) return;
    out[0] = 0;
    if (code == 3 || code == 7) {
        const FeTextId text{1, code == 3 ? 220013 : 220011};
        FormatTextWithString(out, capacity, u"%s", text.GetText());
        return;
    }
    zk_wchar errorCode[64];
    FormatServerCode(errorCode, 64, code, subCode, FeServerShowDialogOnFailJob::kSourceLocation,
                     FeServerShowDialogOnFailJob::kSourceLine);
    // The message text comes from a data file: only its one string conversion takes the code.
    FormatTextWithString(out, capacity, FeTextId{1, 220012}.GetText(), errorCode);
}

// Runs when the failure branch starts, after the server job has written its codes; made earlier,
// the text would be built from the initial 0, 0.
ZKUT::ZKReferencePointer<FeJob> FeServerShowDialogOnFailJob::CreateErrorDialogJob() {
    zk_wchar text[512];
    FormatServerErrorText(m_codes[0], m_codes[1], text, 512);
    return FrontendEx::MakeFailNoticeJob(m_window, text);
}

ZKUT::ZKReferencePointer<FeJob> MakeServerShowDialogOnFailJob(FrontendEx::FexMenuWindow* window,
                                                              const ZKUT::ZKReferencePointer<FeServerJob>& job) {
    if (!job) return ZKUT::ZKReferencePointer<FeJob>();
    ZKUT::ZKReferencePointer<FeServerShowDialogOnFailJob> wrapper = FeNewDynamic<FeServerShowDialogOnFailJob>(window);
    if (!wrapper) return ZKUT::ZKReferencePointer<FeJob>();
    // The job keeps this plain address inside the wrapper, so it must not be stepped to its end
    // once the wrapper is gone.
    job->SetStatusDestination(wrapper->GetCodePair());
    typedef JOB_CREATOR_MEMFUN_ARG0<FeServerShowDialogOnFailJob, ZKUT::ZKReferencePointer<FeJob>> DialogCall;
    const ZKUT::ZKReferencePointer<FeJobCreator> creator =
        MakeFunctorJobCreator(DialogCall{&FeServerShowDialogOnFailJob::CreateErrorDialogJob, wrapper.Get()});
    const ZKUT::ZKReferencePointer<FeJob> dialog = MakeDynamicCreateJob(creator);
    // Flag 1 ties the fixed result 2 to the server job's success and leaves the dialog for its
    // failure.
    wrapper->Add(FeJobSequence::IfElseBuilder(FeJobSequence::ConditionRef(job, 1), MakeFixResultJob2()).Else(dialog));
    return wrapper;
}
