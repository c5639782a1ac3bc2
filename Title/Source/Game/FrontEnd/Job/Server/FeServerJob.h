// One request to the game server as a job, and the wrapper that shows an error dialog when it
// fails. A server job sends its request in its first step, then polls the request status that
// the online client completes on its own threads: code 0 hands the reply to the job, any other
// code fails it. The wait is bounded by a setting (the reply time limit, 60 s unless set): a reply
// that does not come within it fails the job as a time-out (code 3), so a lost reply cannot keep a
// menu busy for ever. Dropping a job before completion does not cancel its request.
//
// Contract: main thread only; the request statuses are only read here. A step is O(1) plus the
// job's own reply handling.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/FrontEnd/Job/FeJobSequence.h"
#include "Title/Source/Network/Server/PowerStoneRankingStandIn.h"

namespace FrontendEx {
class FexMenuWindow;
}

class FeServerJob : public FeBasicJob {
public:
    // The time-out code written into the status pair when the reply time limit passes.
    static constexpr zk_int32 kTimedOutCode = 3;
    static constexpr zk_float32 kDefaultReplyTimeLimit = 60.0f;

    // Out of line: the request status is only declared here.
    FeServerJob();
    FeServerJob(const FeServerJob&) = delete;
    FeServerJob& operator=(const FeServerJob&) = delete;
    ~FeServerJob() override;
    void Update(zk_float32 elapsed, FeJobUpdateContext& context) override;

    // Where the job writes (result code, secondary code) when it ends; null: nowhere.
    void SetStatusDestination(zk_int32* pair) { m_destination = pair; }
    // -1 without a request, -2 while it is not complete, else its result code (0 success).
    zk_int32 GetRequestCode() const;
    // 2 without a request, 1 while it is not complete, else its secondary code.
    zk_int32 GetRequestSubCode() const;
    // True without a request or once it is complete.
    bool IsRequestDone() const;
    const NetRequestStatusSlot& GetRequestStatus() const { return m_status; }

    // The setting every server job waits with (seconds; 0 or less: the default).
    static void SetReplyTimeLimit(zk_float32 seconds);
    static zk_float32 GetReplyTimeLimit();

protected:
    // Sends the request and stores its status in the slot; 0 when it was sent.
    virtual zk_int32 StartRequest(NetRequestStatusSlot* slot) = 0;
    // Takes the reply over; 0 on success. The default answers GetRequestCode.
    virtual zk_int32 OnRequestSucceeded(NetRequestStatusSlot* slot);
    // Non-zero when the job is to fail. The default answers GetRequestCode.
    virtual zk_int32 OnRequestFailed(NetRequestStatusSlot* slot);

private:
    void Finish(zk_int32 hookAnswer);
    void WriteStatus(zk_int32 code, zk_int32 subCode);

    NetRequestStatusSlot m_status;
    zk_int32* m_destination = nullptr;
    zk_float32 m_waited = 0.0f;
};

// A server job with its error dialog: finishes with 2 when the job succeeds; else the two codes of
// the failed request stay here, the error dialog is made and shown on the menu window, and the
// chain fails with 3 once the player has closed it.
class FeServerShowDialogOnFailJob : public FixOrderJobSequence {
public:
    // The source location the error code names.
    static constexpr const char* kSourceLocation = "Title/Source/Game/FrontEnd/Job/Server/FeServerJob";
    static constexpr zk_int32 kSourceLine = 60;

    explicit FeServerShowDialogOnFailJob(FrontendEx::FexMenuWindow* window) : m_window(window) {}

    // The notice of the failure: (1, 220013) for code 3, (1, 220011) for 7, else (1, 220012) with
    // the online error code of the two codes, followed by the fail.
    ZKUT::ZKReferencePointer<FeJob> CreateErrorDialogJob();

    zk_int32* GetCodePair() { return m_codes; }
    zk_int32 GetResultCode() const { return m_codes[0]; }
    zk_int32 GetSubCode() const { return m_codes[1]; }
    FrontendEx::FexMenuWindow* GetWindow() const { return m_window; }

private:
    FrontendEx::FexMenuWindow* m_window;
    zk_int32 m_codes[2] = {0, 0};
};

// The error text of a code pair into out (always terminated when capacity > 0).
void FormatServerErrorText(zk_int32 code, zk_int32 subCode, zk_wchar* out, zk_size_t capacity);

// The wrapper over the job (empty when the job is empty or the dynamic heap gives nothing).
ZKUT::ZKReferencePointer<FeJob> MakeServerShowDialogOnFailJob(FrontendEx::FexMenuWindow* window,
                                                              const ZKUT::ZKReferencePointer<FeServerJob>& job);
