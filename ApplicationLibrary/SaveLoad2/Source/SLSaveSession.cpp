/*
 * Runs one save or one load from start to finish on top of the SLSession helpers. Both bodies
 * build the file name first, then check the storage, then loop over container work and questions
 * until a result stands. The save body is a small state machine whose steps lead back to one
 * another after a retry or a folder change; the load body alternates between a confirmation phase
 * and a read phase. The operation result carries the last step's code, while the session result is
 * what remains for the game when Body returns.
 */
#include "ApplicationLibrary/SaveLoad2/Source/SLSaveSession.h"

#include "ApplicationLibrary/SaveLoad2/Source/SLAllocator.h"
#include "ApplicationLibrary/SaveLoad2/Source/SLContent.h"
#include "ApplicationLibrary/SaveLoad2/Source/SLOperation.h"
#include "ApplicationLibrary/SaveLoad2/Source/SLStorage.h"
#include "ApplicationLibrary/SaveLoad2/Source/win32/Operation/SLContainerOperations.h"
#include "ClassLibrary/Core/Kernel/ZKTrace.h"

namespace SaveLoad2 {

SLSaveSession::SLSaveSession(SLStorage* storage, zk_int32 saveNumber, SLSaveContent& content, zk_int32 mode,
                             const SLCipherContext* cipher, detail::SLSessionResultInfo* result)
    : SLSession(storage, saveNumber, mode, cipher, result), m_content(content) {
    // Paired with ReleaseUse in the destructor; m_content is a reference, so the content object
    // must outlive the session.
    m_content.AddUse();
}

SLSaveSession::~SLSaveSession() { m_content.ReleaseUse(); }

const ZKTX::ZKWString& SLSaveSession::GetBaseName() const { return m_content.GetFormat().GetBaseName(); }

zk_int32 SLSaveSession::RewriteInPlace(const ZKTX::ZKWString& path) {
    SLContainerReader reader;
    zk_int32 code = reader.OpenContainer(path.c_str(), m_content.GetFormat(), false);
    if (code != kContainerSuccess) return code;
    // Every entry's room is checked before the first is written, so a refusal changes nothing.
    if (!RoomsFit(reader, m_content, GetCipher())) {
        ZKKR::Trace("SLSaveSession: the container no longer has room for every entry: nothing is rewritten\n");
        return kContainerFailed;
    }
    SetState(kStateRewritingEntries);
    ZKTX::ZKWString rewritten(GetAllocator());
    const zk_int32 positions = m_content.GetFormat().GetEntryCount();
    for (zk_int32 i = kFirstContainerEntry; i < positions; ++i) {
        const SLSaveSlot* slot = m_content.GetEntry(i);
        // A position without a slot in the content is passed over and this loop writes nothing for
        // it.
        if (slot == nullptr) continue;
        code = UpdateEntry(path.c_str(), *slot, reader, GetCipher());
        if (code != kContainerSuccess) {
            // The entries before this one hold the new data, the rest the old: say which.
            const ZKTX::ZKString narrow(rewritten);
            // The list is built with a leading space per number, so a failure at entry 8 after 6
            // and 7 were written prints " 6 7" directly after the colon.
            ZKKR::Trace("SLSaveSession: rewriting entry %d in place failed (%d); rewritten before it:%s\n", i, code,
                        rewritten.empty() ? " none" : narrow.c_str());
            break;
        }
        rewritten.append(u" ");
        ZKTX::ZKWString number(GetAllocator());
        number.format(u"%d", i);
        rewritten.append(number);
    }
    reader.CloseContainer();
    return code;
}

void SLSaveSession::Body() {
    // The usual paths are kExists, kFit, kDone for an existing file and kExists, kNewFile, kFit,
    // kDone for a new one. kNewFolder returns to kExists, and kFailure returns to kFit or
    // kNewFile.
    enum Step { kExists, kFit, kDone, kNewFile, kNewFolder, kFailure };
    const zk_int32 mode = GetMode();
    SetState(kStateRunning);
    if (!BuildName()) {
        SetResult(kResultFailed);
        return;
    }
    bool gaveUp = false;
    if (RunStorageCheck(gaveUp) != kStepDone) {
        // When the storage check stops for another reason, it has already recorded a result for
        // the storage state, and that one is left standing.
        if (IsCancelled()) SetResult(kResultCancelled);
        return;
    }
    ZKTX::ZKWString path(GetAllocator());
    Step step = kExists;
    zk_int32 failedCode = 0;
    for (;;) {
        // Each step change passes through here, so a cancellation made during one step ends the
        // session before the next one begins.
        if (IsCancelled()) {
            SetResult(kResultCancelled);
            return;
        }
        switch (step) {
        case kExists:
            // The path is rebuilt on each visit because a folder selection may have changed the
            // storage's folder since the last one.
            BuildPath(m_content.GetFormat().GetExtension(), path);
            if (FileExistsCheck(path.c_str()) != kContainerSuccess) {
                step = kNewFile;
                break;
            }
            if (mode == kModeAskAll && SLOverwriteConfirmOperation().Run(*this) != kStepDone) {
                SetResult(IsCancelled() ? kResultCancelled : kResultDeclined);
                return;
            }
            step = kFit;
            break;
        case kFit:
            // Steps kExists, kNewFile and kFailure all lead here, so the choice between rewriting
            // in place and writing the whole container is made afresh for each attempt.
            if (EntriesFit(m_content, path.c_str(), GetCipher())) {
                failedCode = RewriteInPlace(path);
            } else {
                failedCode = WriteContainer(m_content, path.c_str(), GetCipher());
            }
            // failedCode outlives this step: kFailure uses it to choose where a retry resumes.
            SetOperationResult(failedCode);
            step = failedCode == kContainerSuccess ? kDone : kFailure;
            break;
        case kDone:
            // Whatever an earlier failure wrote, the file is written now.
            SetResult(kResultSuccess);
            if (mode == kModeAskAll && SLSavedNotifyOperation().Run(*this) != kStepDone)
                SetResult(IsCancelled() ? kResultCancelled : kResultFailed);
            return;
        case kNewFile: {
            const zk_int32 space = FreeSpaceCheck(m_content, GetStorage(), path.c_str(), GetCipher());
            if (space == kContainerSuccess) {
                if (mode == kModeAskAll && SLSaveConfirmOperation().Run(*this) != kStepDone) {
                    SetResult(IsCancelled() ? kResultCancelled : kResultDeclined);
                    return;
                }
                step = kFit;
            } else if (space == kContainerFreeSpaceShort) {
                // The result is recorded before the question, so declining it leaves "no space" as
                // the outcome. Agreeing leads to the choice of another folder, not to another
                // check of the same one.
                SetResult(kResultNoSpace);
                if (mode == kModeQuiet) return;
                if (SLNoSpaceConfirmOperation().Run(*this) != kStepDone) {
                    if (IsCancelled()) SetResult(kResultCancelled);
                    return;
                }
                step = kNewFolder;
            } else if (space == kStorageInvalid) {
                SetResult(kResultInvalidStorage);
                step = kNewFolder;
            } else if (space == kStorageMissing) {
                SetResult(kResultNoStorage);
                step = kNewFolder;
            } else {
                SetResult(kResultFailed);
                return;
            }
            break;
        }
        case kNewFolder: {
            const zk_int32 code = RunStorageReselection(gaveUp);
            if (IsCancelled()) {
                SetResult(kResultCancelled);
                return;
            }
            // gaveUp is tested before the code because, after a refusal, the reselection may
            // return a storage state in place of a step code.
            if (gaveUp) {
                SetResult(kResultDeclined);
                return;
            }
            if (code != kStepDone) {
                // The step code does not tell why the reselection stopped, so the storage is
                // queried again to pick the matching result.
                const zk_int32 state = GetStorageState(GetStorage());
                SetResult(state == kStorageInvalid   ? kResultInvalidStorage
                          : state == kStorageMissing ? kResultNoStorage
                                                     : kResultFailed);
                return;
            }
            // The new folder may already hold a file of this name, so the existence check and, in
            // kModeAskAll, the overwrite question have to run again.
            step = kExists;
            break;
        }
        case kFailure:
            SetResult(kResultFailed);
            if (mode == kModeQuiet) return;
            if (SLSaveErrorOperation().Run(*this) != kStepDone) {
                if (IsCancelled()) SetResult(kResultCancelled);
                return;
            }
            // After kContainerFailed the write is tried again directly. Other codes go back
            // through the free space check, which can lead on to a new folder.
            step = failedCode == kContainerFailed ? kFit : kNewFile;
            break;
        }
    }
}

SLLoadSession::SLLoadSession(SLStorage* storage, zk_int32 saveNumber, SLLoadContent& content, zk_int32 mode,
                             const SLCipherContext* cipher, detail::SLSessionResultInfo* result)
    : SLSession(storage, saveNumber, mode, cipher, result), m_content(content) {
    m_content.AddUse();
}

SLLoadSession::~SLLoadSession() { m_content.ReleaseUse(); }

const ZKTX::ZKWString& SLLoadSession::GetBaseName() const { return m_content.GetFormat().GetBaseName(); }

zk_int32 SLLoadSession::ReadEntries(const ZKTX::ZKWString& path) {
    SLContainerReader reader;
    zk_int32 code = reader.OpenContainer(path.c_str(), m_content.GetFormat(), true);
    if (code != kContainerSuccess) return code;
    const zk_int32 positions = m_content.GetFormat().GetEntryCount();
    // The loop condition stops at the first failing entry, and that code survives the close below.
    // Slots filled before the failure are not reset here.
    for (zk_int32 i = kFirstContainerEntry; i < positions && code == kContainerSuccess; ++i) {
        const zk_int32 declared = m_content.GetFormat().GetEntrySize(i);
        // A negative declared size would turn into a huge unsigned number, so it is passed as 0.
        if (SLLoadSlot* slot = m_content.GetEntry(i))
            code = ReadEntry(*slot, GetCipher(), declared > 0 ? static_cast<zk_uint32>(declared) : 0);
    }
    reader.CloseContainer();
    return code;
}

void SLLoadSession::Body() {
    const zk_int32 mode = GetMode();
    SetState(kStateRunning);
    if (!BuildName()) {
        SetResult(kResultFailed);
        return;
    }
    bool gaveUp = false;
    // The return value can be ignored because RunStorageCheck also stores its outcome as the
    // operation result, which the ask phase reads.
    RunStorageCheck(gaveUp);
    ZKTX::ZKWString path(GetAllocator());
    bool ask = true;  // step 2 (the storage check's outcome and the confirmation) comes first
    for (;;) {
        if (IsCancelled()) {
            SetResult(kResultCancelled);
            return;
        }
        if (ask) {
            // No result is set here: the storage check that stopped has already recorded one.
            if (GetOperationResult() != kStepDone) return;
            if (mode == kModeAskAll && SLLoadConfirmOperation().Run(*this) != kStepDone) {
                SetResult(IsCancelled() ? kResultCancelled : kResultDeclined);
                return;
            }
            ask = false;
            // Going round the loop repeats the cancellation test between the confirmation and the
            // read.
            continue;
        }
        SetState(kStateReadingEntries);
        BuildPath(m_content.GetFormat().GetExtension(), path);
        const zk_int32 code = ReadEntries(path);
        SetOperationResult(code);
        // Cancellation takes precedence over the read's code, so even a completed read is reported
        // as cancelled.
        if (IsCancelled()) {
            SetResult(kResultCancelled);
            return;
        }
        if (code == kContainerSuccess) {
            SetResult(kResultSuccess);
            if (mode == kModeAskAll && SLLoadedNotifyOperation().Run(*this) != kStepDone)
                SetResult(IsCancelled() ? kResultCancelled : kResultFailed);
            return;
        }
        // Recorded before the error question, so it stays the final result if the game declines to
        // retry. A later successful read replaces it.
        SetResult(code == kContainerInvalid   ? kResultBrokenFile
                  : code == kContainerMissing ? kResultNoFile
                                              : kResultFailed);
        if (mode == kModeQuiet) return;
        zk_int32 asked;
        if (code == kContainerInvalid)
            asked = SLBrokenFileErrorOperation().Run(*this);
        else if (code == kContainerMissing)
            asked = SLNoFileErrorOperation().Run(*this);
        else
            asked = SLLoadErrorOperation().Run(*this);
        if (asked != kStepDone) {
            if (IsCancelled()) SetResult(kResultCancelled);
            return;
        }
        // For the three codes named here a retry goes straight back to reading. Any other code
        // repeats the storage check, and with it the load confirmation in kModeAskAll, before the
        // next read.
        if (code != kContainerFailed && code != kContainerInvalid && code != kContainerMissing) {
            RunStorageCheck(gaveUp);
            ask = true;
        }
    }
}

}  // namespace SaveLoad2
