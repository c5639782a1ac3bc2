/*
 * Takes a transfer task through its states by a script, with counted steps in place of reading
 * data. InitializeFromEntry or Configure sets the script, SetupTransfer chooses the first state,
 * and Step then calls RunHandler until the state stops changing. With useLoader set, opening and
 * closing go through loader requests; otherwise the task starts at kStatePrepare and marks its
 * file closed itself. Start, finish, hand-over and recycling are written to the log when there is
 * one.
 */
#include "Fixtures/ScriptedTransferTask.h"

#include "ClassLibrary/IO/Disk/DiskModule.h"
#include "ClassLibrary/Resource/FileLoader.h"
#include "ClassLibrary/Resource/TransferTaskManager.h"
#include "ClassLibrary/Resource/ZKResourceRequest.h"

namespace ZKTest {

// One hook serves all tasks and stays set until it is assigned again.
std::function<void(ScriptedTransferTask&, const ZKRSD::TransferTaskEntry&)> ScriptedTransferTask::onInitialize;

void ScriptedTransferTask::Configure(const Script& script, int id, Log* log) {
    m_script = script;
    m_id = id;
    m_log = log;
    m_loadStepsLeft = script.loadSteps;
    m_released.store(false);
    m_finalResult.store(0);
    std::lock_guard<std::recursive_mutex> lock(m_stepMutex);
    m_history.clear();
}

void ScriptedTransferTask::BindForTest(const zk_wchar* path, ZKRSD::TransferTaskManager* manager,
                                       ZKRS::ZKResourceInfo* info) {
    Bind(path, manager, info, nullptr, 0xFF, -1);
    m_path.assign(path);
}

void ScriptedTransferTask::UseLoaders(ZKRSD::FileLoader* selected, ZKRSD::CacheableFileLoader* cacheable) {
    m_selectedLoader = selected;
    m_currentLoader = selected;
    m_cacheableLoader = cacheable;
}

bool ScriptedTransferTask::InitializeFromEntry(const ZKRSD::TransferTaskEntry& entry) {
    m_entry = entry;
    const ZKRS::ZKResourceRequest* request = entry.request;
    if (request == nullptr || !request->IsValid()) return false;
    // Binding asks the file-device manager for the path's medium; the disk module comes before the
    // manager is first built, as at start-up (a second registration does nothing).
    ZKIOD::RegisterDiskModule();
    Bind(request->path.c_str(), entry.taskManager, entry.info, request->allocator, request->flags, request->cacheTag);
    m_path.assign(request->path.c_str());
    SetCacheFill(entry.cacheFill);
    // Clears what an earlier use left behind. This comes before onInitialize, which may call
    // Configure and set the hooks; in the other order its settings would be lost.
    Configure(Script{}, 0, nullptr);
    onFinished = nullptr;
    onHandOver = nullptr;
    if (onInitialize) onInitialize(*this, entry);
    SetState(kStateNone, true);
    return true;
}

bool ScriptedTransferTask::SetupTransfer() {
    if (!m_script.setupSucceeds) return false;
    if (!m_script.useLoader) {
        SetState(kStatePrepare, true);
        return true;
    }
    m_readMode = m_script.readMode;
    m_savedReadMode = m_script.readMode;
    m_patchFlag = m_script.patch ? 1 : 0;
    // Any mode but kReadFile takes the cacheable loader. There patch sets only m_patchFlag and has
    // no say in the waiting state.
    if (m_readMode != kReadFile) {
        PostOpenRequest(m_cacheableLoader, m_readMode);
        SetState(kStateWaitCacheFileOpen, true);
    } else {
        PostOpenRequest(m_selectedLoader, m_readMode);
        SetState(m_script.patch ? kStateWaitPatchFileOpen : kStateWaitFileOpen, true);
    }
    return true;
}

void ScriptedTransferTask::EndWithoutLoader() {
    SetTaskFlags(kFlagFileClosed);
    Finish();
}

void ScriptedTransferTask::RunHandler() {
    switch (GetState()) {
        case kStateWaitPatchFileOpen: HandleWaitPatchFileOpen(); break;
        case kStateWaitCacheFileOpen: HandleWaitCacheFileOpen(); break;
        case kStateWaitFileOpen: HandleWaitFileOpen(); break;
        case kStateWaitFileClose: HandleWaitFileClose(); break;
        case kStateError: HandleError(); break;
        case kStatePrepare:
            if (!MayAllocate() || (m_script.holdBuffer && !m_released.load())) break;
            // Uses up the release, so a script with both holdBuffer and holdLoading needs a second
            // one to get past loading.
            m_released.store(false);
            SetTaskFlags(kFlagBufferAllocated);
            // The next task may allocate only once this one counts as having its buffer, which
            // keeps allocation in queue order.
            if (GetNextTask() != nullptr) GetNextTask()->SetMayAllocate(true);
            SetState(kStateLoading, false);
            NotifyStarted();
            break;
        case kStateLoading:
            // Tested first so that a cancel also ends a held load.
            if ((GetCancelWord() & kCancelRequested) != 0) {
                SetState(kStateForceTerminate, false);
            } else if (m_script.holdLoading && !m_released.load()) {
            } else if (m_loadStepsLeft > 0) {
                // The state stays the same, which ends the Step. With loadSteps 2, the Step that
                // leaves kStatePrepare uses the first, the next Step the second, and the third
                // completes the data.
                --m_loadStepsLeft;
            } else if (m_script.failLoading) {
                SetTaskFlags(kFlagReadFailed);
                SetState(kStateForceTerminate, false);
            } else {
                MarkDataComplete();
                SetState(kStateLoopEnd, false);
            }
            break;
        case kStateLoopEnd:
            if (m_script.useLoader)
                RequestClose();
            else
                EndWithoutLoader();
            break;
        case kStateForceTerminate:
            // Waits for a loader request still under way; after that only a file that was opened
            // needs a close request.
            if (IsRequestOutstanding()) break;
            if (m_script.useLoader && HasTaskFlags(kFlagFileOpened))
                RequestClose();
            else
                EndWithoutLoader();
            break;
        default: break;
    }
}

bool ScriptedTransferTask::Step() {
    std::lock_guard<std::recursive_mutex> lock(m_stepMutex);
    m_steps.fetch_add(1);
    for (;;) {
        const zk_int32 before = GetState();
        RunHandler();
        const zk_int32 after = GetState();
        // Compared once per handler call, so a handler that changes the state twice leaves only
        // the last one in the history.
        if (after != before) m_history.push_back(after);
        if (after == before || after == kStateNone) break;
    }
    return m_script.stepAnswer;
}

void ScriptedTransferTask::NotifyStarted() {
    if (m_log != nullptr) m_log->Add(Record{m_id, 'S', 2});
}

void ScriptedTransferTask::NotifyFinished() {
    zk_int32 code = kResultSuccess;
    // Complete data counts as success even if a cancel came late. Otherwise a cancel or
    // termination outranks a file that never opened, and kResultOpenFailed is possible only with
    // useLoader.
    if (!IsDataComplete()) {
        if ((GetCancelWord() & kCancelRequested) != 0 || HasTaskFlags(kFlagForcedTermination | kFlagTerminated))
            code = kResultCancelled;
        else if (!HasTaskFlags(kFlagFileOpened) && m_script.useLoader)
            code = kResultOpenFailed;
        else
            code = kResultFailed;
    }
    m_finalResult.store(code);
    if (m_log != nullptr) m_log->Add(Record{m_id, 'F', code});
    if (onFinished) onFinished(*this, code);
}

void ScriptedTransferTask::HandOver() {
    // Set even for incomplete data, so that Recycle does not hand over again; the record and the
    // hook are for complete data only.
    SetTaskFlags(kFlagHandedOver);
    if (!IsDataComplete()) return;
    if (m_log != nullptr) m_log->Add(Record{m_id, 'H', 1});
    if (onHandOver) onHandOver(*this);
}

bool ScriptedTransferTask::Recycle(ZKKR::ZKAllocator* allocator) {
    // A complete task retired behind an incomplete one that finished first was not handed over in
    // its pass: it is handed over now, as the file task does.
    if (!HasTaskFlags(kFlagHandedOver)) HandOver();
    if (m_log != nullptr) m_log->Add(Record{m_id, 'R', 0});
    return TransferTask::Recycle(allocator);
}

std::vector<zk_int32> ScriptedTransferTask::GetStateHistory() {
    std::lock_guard<std::recursive_mutex> lock(m_stepMutex);
    return m_history;
}

}  // namespace ZKTest
