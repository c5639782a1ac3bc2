/*
 * Holds what a save and a load session share: the state, answer and cancellation exchanged between
 * the game and the session thread, and the storage dialogue. The game reads the state and posts an
 * answer; the session thread takes it by polling, and m_mutex guards these fields on both sides.
 * BuildName must run before BuildPath, which uses the name it formats. Storage helpers record a
 * session result before they ask, so stopping at a question leaves a fitting result behind.
 */
#include "ApplicationLibrary/SaveLoad2/Source/SLSession.h"

#include "ApplicationLibrary/SaveLoad2/Source/SLAllocator.h"
#include "ApplicationLibrary/SaveLoad2/Source/SLOperation.h"
#include "ApplicationLibrary/SaveLoad2/Source/SLStorage.h"
#include "ApplicationLibrary/SaveLoad2/Source/win32/Operation/SLContainerOperations.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"

namespace SaveLoad2 {

namespace detail {

SLSessionResultInfo* SLSessionResultInfo::Create() {
    SLSessionResultInfo* info = new (GetAllocator()) SLSessionResultInfo();
    // The caller receives the object with a reference already taken for it and has to drop it; a
    // null allocation is handed on as null.
    if (info != nullptr) info->AddRef();
    return info;
}

void SLSessionResultInfo::DeleteSelf() {
    // The allocator is looked up while the object still exists, because after the explicit
    // destructor call there is only raw memory to give back.
    ZKKR::ZKAllocator* heap = ZKKR::GetAllocatorOf(this);
    this->~SLSessionResultInfo();
    ZKKR::HeapDelete(this, heap);
}

}  // namespace detail

SLSession::SLSession(SLStorage* storage, zk_int32 saveNumber, zk_int32 mode, const SLCipherContext* cipher,
                     detail::SLSessionResultInfo* result)
    : m_fileName(GetAllocator()),
      m_saveNumber(saveNumber),
      m_answerText(GetAllocator()),
      m_result(nullptr),
      m_mode(mode),
      m_storage(nullptr),
      m_cipher(cipher) {
    // The result and the storage are reference-held until the destructor. No reference is taken on
    // the cipher context, so it has to stay valid while the session uses it.
    ZKUT::HoldRef(m_result, result);
    ZKUT::HoldRef(m_storage, storage);
}

SLSession::~SLSession() {
    ZKUT::DropRef(m_storage);
    ZKUT::DropRef(m_result);
}

void SLSession::Answer(zk_int32 answer) {
    ZKKR::ScopedLock lock(m_mutex);
    if (m_cancelled) return;
    m_answer = answer;
    // Leaving the question's state shows that it has been answered; posting kAnswerNone keeps the
    // question open.
    if (answer != kAnswerNone) m_state = kStateRunning;
}

void SLSession::AnswerWithText(zk_int32 answer, const zk_wchar* text) {
    ZKKR::ScopedLock lock(m_mutex);
    if (m_cancelled) return;
    if (text != nullptr)
        m_answerText.assign(text);
    else
        m_answerText.clear();
    // Text and answer change under one lock, so a thread that takes this answer finds its text
    // already in place.
    m_answer = answer;
    if (answer != kAnswerNone) m_state = kStateRunning;
}

zk_int32 SLSession::GetState() const {
    ZKKR::ScopedLock lock(m_mutex);
    return m_state;
}

void SLSession::Cancel() {
    ZKKR::ScopedLock lock(m_mutex);
    if (m_cancelled) return;
    m_state = kStateRunning;
    // A real answer ends a poll in WaitForAnswer at once. It looks like consent, so code that
    // receives an answer must test IsCancelled() before acting on it.
    m_answer = kAnswerYes;
    m_cancelWord = 1;
    m_saveNumber = 0;
    m_operationResult = kStepStopped;
    m_cancelled = true;
}

void SLSession::SetState(zk_int32 state) {
    ZKKR::ScopedLock lock(m_mutex);
    m_state = state;
}

void SLSession::SetOperationResult(zk_int32 result) {
    ZKKR::ScopedLock lock(m_mutex);
    m_operationResult = result;
}

zk_int32 SLSession::GetOperationResult() const {
    ZKKR::ScopedLock lock(m_mutex);
    return m_operationResult;
}

void SLSession::SetResult(zk_int32 result) {
    if (m_result != nullptr) m_result->Set(result);
}

zk_int32 SLSession::GetAnswer() const {
    ZKKR::ScopedLock lock(m_mutex);
    return m_answer;
}

zk_int32 SLSession::TakeAnswer() {
    ZKKR::ScopedLock lock(m_mutex);
    const zk_int32 answer = m_answer;
    // Reading and clearing under one lock means an answer is used once and one posted in between
    // cannot be lost.
    m_answer = kAnswerNone;
    return answer;
}

ZKTX::ZKWString SLSession::GetAnswerText() const {
    ZKKR::ScopedLock lock(m_mutex);
    ZKTX::ZKWString copy(GetAllocator());
    copy.assign(m_answerText.data(), m_answerText.size());
    return copy;
}

bool SLSession::IsCancelled() const {
    ZKKR::ScopedLock lock(m_mutex);
    return m_cancelled;
}

bool SLSession::BuildName() {
    const ZKTX::ZKWString& base = GetBaseName();
    if (base.empty()) return false;
    zk_int32 number;
    {
        ZKKR::ScopedLock lock(m_mutex);
        number = m_saveNumber;
    }
    // Base name "ABC" and number 7 give "ABC0007"; numbers above 9999 simply take more digits.
    m_fileName.format(u"%s%04d", base.c_str(), number);
    return true;
}

void SLSession::BuildPath(const ZKTX::ZKWString& extension, ZKTX::ZKWString& path) const {
    ZKTX::ZKWString folder(GetAllocator());
    if (m_storage != nullptr) folder = m_storage->GetFolder();
    BuildContainerPath(folder, m_fileName, extension, path);
}

bool SLSession::AskStorageQuestion(zk_int32 state) {
    if (state == kStorageMissing) {
        SetResult(kResultNoStorage);
        return SLNoStorageConfirmOperation().Run(*this) == kStepDone;
    }
    if (state == kStorageInvalid) {
        SetResult(kResultInvalidStorage);
        return SLInvalidStorageConfirmOperation().Run(*this) == kStepDone;
    }
    // Any other storage state has no question of its own, so it counts as a plain failure.
    SetResult(kResultFailed);
    return false;
}

zk_int32 SLSession::SelectStorageFolder(bool& gaveUp) {
    gaveUp = false;
    SetState(kStateSelectingStorage);
    zk_int32 answer = kAnswerNone;
    if (WaitForAnswer(*this, true, answer) != kStepDone) return kStepStopped;
    if (answer == kAnswerNo) {
        gaveUp = true;
        return kStepStopped;
    }
    // A cancellation arrives as kAnswerYes as well, hence the extra test before the folder text is
    // used.
    if (answer != kAnswerYes || IsCancelled() || m_storage == nullptr) return kStepStopped;
    ZKTX::ZKWString folder = GetAnswerText();
    // A folder that already ends in a separator ("\" here, or "/" as the user folder is spelled on
    // this platform) gets none added.
    if (folder.size() > 1 && folder.back() != u'\\' && folder.back() != u'/') folder.push_back(u'\\');
    m_storage->SetFolder(folder);
    return kStepDone;
}

zk_int32 SLSession::RunStorageCheck(bool& gaveUp) {
    gaveUp = false;
    // A newly chosen folder is checked like the first one, so the questions repeat until the
    // storage is ready, the game declines or the session is cancelled.
    for (;;) {
        const zk_int32 state = GetStorageState(m_storage);
        if (IsCancelled()) break;
        if (state == kStorageReady) {
            // Replaces a storage failure noted in an earlier pass of the loop.
            SetResult(kResultSuccess);
            SetOperationResult(kStepDone);
            return kStepDone;
        }
        if (!AskStorageQuestion(state) || IsCancelled()) break;
        if (SelectStorageFolder(gaveUp) != kStepDone) break;
    }
    SetOperationResult(kStepStopped);
    return kStepStopped;
}

zk_int32 SLSession::RunStorageReselection(bool& gaveUp) {
    gaveUp = false;
    const zk_int32 state = GetStorageState(m_storage);
    // A ready storage skips the question and goes straight to the folder choice, as happens when a
    // save runs out of space in a usable folder.
    if (state != kStorageReady && !AskStorageQuestion(state)) return kStepStopped;
    // After a refusal the return value is the current storage state, so callers must look at
    // gaveUp before they interpret it.
    if (SelectStorageFolder(gaveUp) != kStepDone) return gaveUp ? GetStorageState(m_storage) : kStepStopped;
    return RunStorageCheck(gaveUp);
}

}  // namespace SaveLoad2
