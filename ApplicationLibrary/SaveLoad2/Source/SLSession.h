// A session: one save or one load of one container, run on the session thread, which stops at
// each question until the game answers it through the session's handle.
#pragma once

#include <atomic>

#include "ClassLibrary/Core/Kernel/ZKReferenceCountObject.h"
#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"

namespace SaveLoad2 {

class SLCipherContext;
class SLStorage;

// Session kinds (a handle of kind 12 tells the game that nothing was started).
enum SLSessionKind : zk_int32 { kSessionSave = 2, kSessionLoad = 3, kSessionNone = 12 };

// Session modes: 0 asks the confirmations and shows notices and errors, 1 skips confirmations and
// notices, 2 also skips the errors (the storage questions are always asked).
enum SLSessionMode : zk_int32 { kModeAskAll = 0, kModeErrorsOnly = 1, kModeQuiet = 2 };

// Session states: 1 reading entries, 2 rewriting entries in place, 4 to 19 waiting for the answer
// to the question of that kind, 21 queued, 22 running, 24 waiting for a storage folder. A handle
// answers 20 once the session is gone and 25 when it has no manager.
enum SLSessionState : zk_int32 {
    kStateReadingEntries = 1,
    kStateRewritingEntries = 2,
    kStateFinished = 20,
    kStateQueued = 21,
    kStateRunning = 22,
    kStateSelectingStorage = 24,
    kStateNoManager = 25,
};

// Answers: 0 yes, OK or accept; 1 no or give up; 2 retry (errors only); 3 none.
enum SLAnswer : zk_int32 { kAnswerYes = 0, kAnswerNo = 1, kAnswerRetry = 2, kAnswerNone = 3 };

// Result codes a session leaves behind.
enum SLSessionResultCode : zk_int32 {
    kResultSuccess = 0,
    kResultDeclined = 1,
    kResultInvalidStorage = 2,
    kResultNoSpace = 3,
    kResultNoStorage = 4,
    kResultNoFile = 6,
    kResultBrokenFile = 7,
    kResultFailed = 8,
    kResultCancelled = 9,
};

// What the session's question operations and checks give back: 0 go on, 7 stop.
constexpr zk_int32 kStepDone = 0;
constexpr zk_int32 kStepStopped = 7;

// The period of every wait for an answer: one frame at 60 frames a second.
constexpr zk_int32 kAnswerPollMicroseconds = 16666;

namespace detail {

// The result code a session shares with its handles; it outlives the session.
class SLSessionResultInfo : public ZKUT::ZKReferenceCountObject {
public:
    // On the library's allocator, holding one reference; null when the allocator is exhausted.
    static SLSessionResultInfo* Create();
    void DeleteSelf() override;

    zk_int32 Get() const { return m_result.load(std::memory_order_acquire); }
    void Set(zk_int32 result) { m_result.store(result, std::memory_order_release); }

private:
    SLSessionResultInfo() = default;
    std::atomic<zk_int32> m_result{0};
};

}  // namespace detail

// The fields every session has, under the session's own mutex, and what the body and the
// handle do with them. The main thread reads the state and writes answers through the handle; the
// session thread runs the body, which holds no lock while it sleeps or works on the file.
class SLSession {
public:
    // Holds a reference to the storage record (which may be null) and the result.
    SLSession(SLStorage* storage, zk_int32 saveNumber, zk_int32 mode, const SLCipherContext* cipher,
              detail::SLSessionResultInfo* result);
    virtual ~SLSession();
    SLSession(const SLSession&) = delete;
    SLSession& operator=(const SLSession&) = delete;

    virtual zk_int32 GetKind() const { return kSessionNone; }
    // The sequence of container operations and questions; runs once, on the session thread.
    virtual void Body() = 0;
    // The base name of the content's description.
    virtual const ZKTX::ZKWString& GetBaseName() const = 0;

    // ---- The handle's side (main thread) ------------------------------------------------------
    // Unless cancelled: stores the answer and, for any answer but 3, sets the state to 22.
    void Answer(zk_int32 answer);
    // The same, with the storage folder that came with the answer.
    void AnswerWithText(zk_int32 answer, const zk_wchar* text);
    zk_int32 GetState() const;
    // Unless cancelled already: state 22, answer 0, cancel word 1, save number 0, operation result
    // 7 and the cancelled flag. Nothing is interrupted; the body sees the flag at its next check.
    void Cancel();
    void Lock() { m_mutex.Lock(ZKKR::kSyncInfinite); }
    void Unlock() { m_mutex.Unlock(); }

    // ---- The body's side (session thread) -----------------------------------------------------
    void SetState(zk_int32 state);
    void SetOperationResult(zk_int32 result);
    zk_int32 GetOperationResult() const;
    // Writes the shared result.
    void SetResult(zk_int32 result);
    zk_int32 GetAnswer() const;
    // The answer, set back to 3 in the same step, so an answer that arrives meanwhile is not lost.
    zk_int32 TakeAnswer();
    ZKTX::ZKWString GetAnswerText() const;
    bool IsCancelled() const;
    // The file name from the base name and the save number ("%s%04d"); false for an empty base name.
    bool BuildName();
    const ZKTX::ZKWString& GetFileName() const { return m_fileName; }
    zk_int32 GetMode() const { return m_mode; }
    SLStorage* GetStorage() const { return m_storage; }
    const SLCipherContext& GetCipher() const { return *m_cipher; }

    // ---- The manager's side -------------------------------------------------------------------
    void SetId(zk_int32 id) { m_id = id; }
    zk_int32 GetId() const { return m_id; }
    detail::SLSessionResultInfo* GetResultInfo() const { return m_result; }

protected:
    // The storage check every session starts with: 0 when the storage is ready; else it asks the
    // storage question and a folder until the storage is ready, and gives 7 when an answer says no,
    // the session is cancelled, or (gaveUp set) the game gave the folder selection up. The answer
    // also becomes the operation result.
    zk_int32 RunStorageCheck(bool& gaveUp);
    // Waits for a storage folder (state 24): 0 with the folder stored; 7 otherwise (gaveUp set when
    // the game said no).
    zk_int32 SelectStorageFolder(bool& gaveUp);
    // After a failure a new folder may cure: the storage question when the storage is not ready,
    // then a folder, then the storage check. gaveUp set when the game gave the selection up.
    zk_int32 RunStorageReselection(bool& gaveUp);
    // The container path of the storage folder, the file name and the description's extension.
    void BuildPath(const ZKTX::ZKWString& extension, ZKTX::ZKWString& path) const;
    // The storage question of a storage state (3 or 1); false for any other state (result 8 then).
    bool AskStorageQuestion(zk_int32 state);

private:
    ZKTX::ZKWString m_fileName;
    zk_int32 m_saveNumber;
    zk_int32 m_answer = kAnswerNone;
    zk_int32 m_cancelWord = kAnswerNone;
    ZKTX::ZKWString m_answerText;
    zk_int32 m_state = kStateQueued;
    zk_int32 m_operationResult = 8;
    detail::SLSessionResultInfo* m_result;
    zk_int32 m_id = -1;
    bool m_cancelled = false;
    mutable ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_mutex;

    zk_int32 m_mode;
    SLStorage* m_storage;
    const SLCipherContext* m_cipher;
};

}  // namespace SaveLoad2
