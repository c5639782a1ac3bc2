/*
 * Reads whole files synchronously and tallies how each attempt ended. LoadFile opens a read, waits
 * for it, copies the bytes into the caller's Memory and finishes in exactly one of NoteLoaded or
 * NoteFailed. Both reach a single process-wide Ledger through Get and raise requested along with
 * their own outcome, so requested stays the sum of loaded and failed.
 */
#include "Framework/Source/Resource/StartupLoadLedger.h"

#include "ClassLibrary/Resource/ZKResourceLoadEvent.h"
#include "Framework/Source/Memory/Memory.h"
#include "Framework/Source/Resource/FileLoadingService.h"
#include "Framework/Source/Resource/FileOperation.h"
#include "Framework/Source/Resource/LiveResourceManager.h"

namespace StartupLoadLedgerDetail {

struct Ledger {
    zk_uint32 requested = 0;
    zk_uint32 loaded = 0;
    zk_uint32 failed = 0;
    std::vector<std::string> failedPaths;
    StartupLoadLedger::LineWriter writer = nullptr;
};

Ledger& Get() {
    // Constructed on the first call, so it does not depend on the initialization order of other
    // files' statics.
    static Ledger ledger;
    return ledger;
}

}  // namespace StartupLoadLedgerDetail

namespace StartupLoadLedger {

bool LoadFile(Memory& memory, const zk_wchar* path) {
    // Dropped before the read, so that a failed open cannot leave the previous contents to be
    // taken for this file's.
    memory.Free();
    FileLoadingService* service = GetFileLoadingService();
    FileReadOperation* operation = service != nullptr ? service->OpenRead(path, 0, 0, -1) : nullptr;
    if (operation == nullptr) {
        NoteFailed(path, "the file loading service is not running");
        return false;
    }
    operation->AddRef();
    operation->Wait();
    // A cancelled read counts as finished without failure, but it brings no data.
    bool loaded = operation->Succeeded() && operation->GetData() != nullptr;
    // An empty file that still has a data pointer skips the copy and counts as loaded.
    if (loaded && operation->GetSize() > 0)
        loaded = memory.CopyFrom(operation->GetData(), static_cast<zk_uint32>(operation->GetSize()));
    // Fetched before Unref, since the operation may be gone once this reference is given up.
    const zk_int32 result = operation->GetResult();
    operation->Unref();
    if (loaded)
        NoteLoaded(path);
    else
        NoteFailed(path, result < 0 ? ZKRS::GetLoadResultText(result) : "no data");
    return loaded;
}

void NoteLoaded(const zk_wchar* path) {
    (void)path;
    StartupLoadLedgerDetail::Ledger& ledger = StartupLoadLedgerDetail::Get();
    ++ledger.requested;
    ++ledger.loaded;
}

void NoteFailed(const zk_wchar* path, const char* cause) {
    StartupLoadLedgerDetail::Ledger& ledger = StartupLoadLedgerDetail::Get();
    ++ledger.requested;
    ++ledger.failed;
    std::string narrow = LiveResourceManager::NarrowPath(path);
    if (ledger.writer != nullptr)
        ledger.writer((narrow + " failed to load" + (cause != nullptr ? std::string(": ") + cause : "")).c_str());
    // Moved only after the writer has used the text. Failure 257 still raises the count and
    // reaches the writer, but its path is not kept.
    if (ledger.failedPaths.size() < kMaxFailedPaths) ledger.failedPaths.push_back(std::move(narrow));
}

zk_uint32 GetRequestedCount() { return StartupLoadLedgerDetail::Get().requested; }
zk_uint32 GetLoadedCount() { return StartupLoadLedgerDetail::Get().loaded; }
zk_uint32 GetFailedCount() { return StartupLoadLedgerDetail::Get().failed; }
// This is the live list: later failures append to it and Reset empties it, so a caller that needs
// a snapshot must copy it.
const std::vector<std::string>& GetFailedPaths() { return StartupLoadLedgerDetail::Get().failedPaths; }

void SetLineWriter(LineWriter writer) { StartupLoadLedgerDetail::Get().writer = writer; }

void Reset() {
    StartupLoadLedgerDetail::Ledger& ledger = StartupLoadLedgerDetail::Get();
    ledger.requested = 0;
    ledger.loaded = 0;
    ledger.failed = 0;
    ledger.failedPaths.clear();
}

}  // namespace StartupLoadLedger
