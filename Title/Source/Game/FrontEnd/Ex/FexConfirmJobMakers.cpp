/*
 * Turns a question or notice into a front end job: each maker passes its text, style, frame
 * variant and time limit to Confirm, which fills one MessageDialogRecord and builds a
 * ConfirmMessageJob from it. The two notice makers then chain that job with fixed-result jobs, so
 * that the end result is set here and not by the player's answer.
 */
#include "Title/Source/Game/FrontEnd/Ex/FexConfirmJobMakers.h"

#include "Title/Source/Game/FrontEnd/Ex/Component/FexMessageDialog.h"
#include "Title/Source/Game/FrontEnd/Job/FeJobSequence.h"

namespace FrontendEx {

namespace FexConfirmJobMakersDetail {

ZKUT::ZKReferencePointer<FeJob> Confirm(FexMenuWindow* host, const zk_wchar* text, zk_int32 style,
                                        zk_uint8 frameVariant, bool timed, zk_float32 seconds) {
    MessageDialogRecord record;
    // A null text leaves the record's text as constructed; the job is made all the same.
    if (text != nullptr) record.text.assign(text);
    record.style = style;
    record.frameVariant = frameVariant;
    record.hasTimeout = timed ? 1 : 0;
    // Without the timed flag the seconds are dropped, so an untimed record carries 0 in both
    // fields.
    record.timeout = timed ? seconds : 0.0f;
    return ZKUT::ZKReferencePointer<FeJob>(FeNewDynamic<ConfirmMessageJob>(host, record).Get());
}

}  // namespace FexConfirmJobMakersDetail

ZKUT::ZKReferencePointer<FeJob> MakeConfirmJobStyle0(FexMenuWindow* host, const FeTextId& text) {
    return FexConfirmJobMakersDetail::Confirm(host, text.GetText(), 0, 1, false, 0.0f);
}

ZKUT::ZKReferencePointer<FeJob> MakeConfirmJobStyle0Timed(FexMenuWindow* host, const FeTextId& text,
                                                          zk_float32 seconds) {
    return FexConfirmJobMakersDetail::Confirm(host, text.GetText(), 0, 1, true, seconds);
}

ZKUT::ZKReferencePointer<FeJob> MakeConfirmJobStyle0Text(FexMenuWindow* host, const zk_wchar* text) {
    return FexConfirmJobMakersDetail::Confirm(host, text, 0, 1, false, 0.0f);
}

ZKUT::ZKReferencePointer<FeJob> MakeConfirmJobStyle1(FexMenuWindow* host, const FeTextId& text) {
    return FexConfirmJobMakersDetail::Confirm(host, text.GetText(), 1, 0, false, 0.0f);
}

ZKUT::ZKReferencePointer<FeJob> MakeNoticeJob(FexMenuWindow* host, const FeTextId& text) {
    ZKUT::ZKReferencePointer<FeJob> notice = FexConfirmJobMakersDetail::Confirm(host, text.GetText(), 2, 1, false, 0.0f);
    // An empty notice goes back to the caller as it is, so nothing is chained onto a job that was
    // not made.
    if (!notice) return notice;
    // Both branches hold the same kind of fixed-result job, which makes the answer irrelevant to
    // what follows.
    return ZKUT::ZKReferencePointer<FeJob>(
        FeNewDynamic<FeJobSequence::IfElseJob>(notice, MakeFixResultJob2(), MakeFixResultJob2()).Get());
}

ZKUT::ZKReferencePointer<FeJob> MakeFailNoticeJob(FexMenuWindow* host, const zk_wchar* text) {
    ZKUT::ZKReferencePointer<FeJob> notice = FexConfirmJobMakersDetail::Confirm(host, text, 2, 1, false, 0.0f);
    if (!notice) return notice;
    return ZKUT::ZKReferencePointer<FeJob>(FeJobSequence::Sequence(notice, MakeFixResultJob3()).Get());
}

}  // namespace FrontendEx
