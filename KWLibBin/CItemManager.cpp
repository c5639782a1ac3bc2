#include "KWLibBin/CItemManager.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "KWLibBin/CChunk.h"
#include "KWLibBin/CFileStream.h"
#include "KWLibBin/CItem.h"
#include "KWLibBin/CSubStream.h"

namespace KWLibBin {

CItemManagementInfo::~CItemManagementInfo() = default;

// ---- swap store ----

CItemSwapStore::CItemSwapStore(const char* directory, const char* prefix)
    : ownFiles(CItemManager::kBucketCount), sharedRegions(CItemManager::kBucketCount) {
    tempDirectory.Assign(directory ? directory : ".");
    tempPrefix.Assign(prefix ? prefix : "");
}

CItemSwapStore::~CItemSwapStore() {
    for (std::int32_t i = ownFiles.GetCount() - 1; i >= 0; --i) delete ownFiles.GetValueAt(i);
    for (std::int32_t i = sharedRegions.GetCount() - 1; i >= 0; --i) sharedRegions.GetValueAt(i)->Close();
    delete regions;
    delete sharedFile;
    for (std::int32_t i = createdFiles.GetLength() - 1; i >= 0; --i) {
        std::remove(createdFiles[i]->GetData());
        delete createdFiles[i];
    }
}

bool CItemSwapStore::CreateTemporary(CFileStream& stream) {
    // mkstemp makes the file itself, exclusively and readable by the owner only, so no other
    // process can have put a file or a link under the name first.
    const std::int32_t directoryLength = tempDirectory.GetLength();
    std::vector<char> path(static_cast<std::size_t>(directoryLength + tempPrefix.GetLength()) + 8);
    for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
        std::snprintf(path.data(), path.size(), "%s/%sXXXXXX", tempDirectory.GetData(), tempPrefix.GetData());
        const int fd = ::mkstemp(path.data());
        if (fd < 0) continue;
        ::close(fd);
        CFString* name = new CFString(path.data());
        bool kept = name != nullptr;
        if (kept) {
            try {
                createdFiles.Append(name);
            } catch (...) {
                delete name;
                kept = false;
            }
        }
        // A file the store could not remember is not used: it would outlive the store.
        if (!kept) {
            ::unlink(path.data());
            return false;
        }
        if (stream.OpenForUpdate(path.data())) return true;
    }
    return false;
}

bool CItemSwapStore::OpenSharedFile() {
    CFileStream* file = new CFileStream(kSharedBufferSize);
    CSubStreamManager* manager = new CSubStreamManager;
    if (!file || !manager || !CreateTemporary(*file)) {
        delete file;
        delete manager;
        return false;
    }
    manager->SetBackingStream(file);
    file->Close();
    sharedFile = file;
    regions = manager;
    openCount = 0;
    return true;
}

bool CItemSwapStore::HasStream(const CItem* item) const {
    return ownFiles.Contains(item) || sharedRegions.Contains(item);
}

bool CItemSwapStore::AssignStream(const CItem* item) {
    if (HasStream(item)) return true;
    if (!regions && !OpenSharedFile()) return false;
    CSubStream* region = regions->Allocate(kFirstRegionSize);
    if (!region) return false;
    if (openCount == 0) {
        const CFString name = sharedFile->GetName();
        if (!sharedFile->OpenForUpdate(name.GetData())) {
            region->Close();
            return false;
        }
    }
    if (!sharedRegions.Set(item, region)) {
        region->Close();
        if (openCount == 0) sharedFile->Close();
        return false;
    }
    ++openCount;
    return true;
}

CStream* CItemSwapStore::GetStream(const CItem* item) {
    CFileStream* own = nullptr;
    if (ownFiles.Find(item, own)) {
        const CFString name = own->GetName();
        return own->OpenForUpdate(name.GetData()) ? own : nullptr;
    }
    CSubStream* region = nullptr;
    if (!sharedRegions.Find(item, region)) return nullptr;
    region->Seek(0, CStream::kSeekSet);
    return region;
}

void CItemSwapStore::CloseShared() {
    if (--openCount == 0) sharedFile->Close();
}

void CItemSwapStore::ReleaseStream(const CItem* item) {
    CFileStream* own = nullptr;
    if (ownFiles.Find(item, own)) {
        own->Close();
        return;
    }
    CSubStream* region = nullptr;
    if (!sharedRegions.Find(item, region) || region->GetSize() <= kOwnFileThreshold) return;
    // A large value gets a file of its own, so the shared file keeps to small ones.
    CFileStream* file = new CFileStream(kOwnBufferSize);
    if (!file) return;
    if (!CreateTemporary(*file) || !file->CopyFrom(*region) || !ownFiles.Set(item, file)) {
        delete file;
        return;
    }
    file->Close();
    sharedRegions.Remove(item);
    region->Close();
    CloseShared();
}

void CItemSwapStore::Forget(const CItem* item) {
    CFileStream* own = nullptr;
    if (ownFiles.Find(item, own)) {
        ownFiles.Remove(item);
        delete own;
    }
    CSubStream* region = nullptr;
    if (sharedRegions.Find(item, region)) {
        sharedRegions.Remove(item);
        region->Close();
        CloseShared();
    }
}

// ---- manager ----

CItemManager::CItemManager(std::int32_t byteBudget, const char* tempDirectory, const char* tempPrefix)
    : records(kBucketCount), budget(byteBudget), swapStore(new CItemSwapStore(tempDirectory, tempPrefix)) {}

CItemManager::~CItemManager() { delete swapStore; }

void CItemManager::Register(CItem* item, CItemManagementInfo* info) {
    if (item && info) records.Set(item, info);
}

void CItemManager::Unregister(CItem* item) {
    records.Remove(item);
    // A later item at the same address must not find this one's swapped value.
    if (swapStore) swapStore->Forget(item);
}

CItemManagementInfo* CItemManager::FindRecord(const CItem* item) const {
    CItemManagementInfo* info = nullptr;
    return records.Find(item, info) ? info : nullptr;
}

void CItemManager::NoteSourcePosition(CItem* item, CItemManagementInfo* info) {
    if (item && info && sourceStream && item->IsReleasable()) info->sourcePosition = sourceStream->Tell();
}

bool CItemManager::MakeResident(CItem* item, CItemManagementInfo* info, std::int32_t extraBytes) {
    if (!item || !info || !item->IsReleasable()) return true;
    if (!item->IsLoaded()) extraBytes += info->size;
    // The budget is a target: the item comes back even when the others cannot make room enough.
    MakeRoom(extraBytes, item);
    return Restore(item, info);
}

void CItemManager::NoteChanged(CItem* item, CItemManagementInfo* info) {
    if (!item || !info || trackingOff || !item->IsReleasable()) return;
    const std::int32_t now = item->GetDataSize();
    residentBytes += now - info->size;
    info->size = now;
    info->dirty = true;
}

bool CItemManager::MakeRoom(std::int32_t neededBytes, const CItem* spare) {
    if (busy || static_cast<std::int64_t>(residentBytes) + neededBytes <= budget) return true;
    for (std::int32_t i = records.GetCount() - 1; i >= 0; --i) {
        CItem* item = GetRegisteredItem(i);
        if (item == spare) continue;
        Evict(item, records.GetValueAt(i));
        if (static_cast<std::int64_t>(residentBytes) + neededBytes <= budget) return true;
    }
    return false;
}

bool CItemManager::Evict(CItem* item, CItemManagementInfo* info) {
    if (!item || !info || !item->IsLoaded() || !item->IsReleasable()) return true;
    if (info->dirty) {
        if (!swapStore->AssignStream(item)) return false;
        CStream* stream = swapStore->GetStream(item);
        if (!stream) return false;
        // While the value is written, making it resident for the write must not evict anything.
        busy = true;
        bool written;
        try {
            written = item->Write(*stream, false);
        } catch (...) {
            written = false;
        }
        busy = false;
        swapStore->ReleaseStream(item);
        if (!written) return false;
        info->dirty = false;
    }
    item->Unload(true);
    residentBytes -= info->size;
    info->size = item->GetDataSize();
    return true;
}

bool CItemManager::Restore(CItem* item, CItemManagementInfo* info) {
    if (!item || !info || item->IsLoaded()) return true;
    bool read = true;
    try {
        if (swapStore->HasStream(item)) {
            CStream* stream = swapStore->GetStream(item);
            if (!stream) return false;
            read = item->Read(*stream, info->owner, false);
            swapStore->ReleaseStream(item);
        } else if (!sourceStream || info->sourcePosition == -1) {
            // Nothing to read it from: a fresh value of the recorded size.
            item->Clear();
            info->size = item->GetDataSize();
        } else {
            read = sourceStream->Seek(info->sourcePosition, CStream::kSeekSet) &&
                   item->Read(*sourceStream, info->owner, info->owner && info->owner->IsBigEndian());
        }
    } catch (...) {
        // A value that cannot be allocated stays out; the caller finds the item not loaded.
        return false;
    }
    // A source or swap copy that no longer reads back leaves the item out and uncounted.
    if (!read) {
        item->Unload(true);  // drop what the failed read left half-filled
        return false;
    }
    residentBytes += info->size;
    return true;
}

}  // namespace KWLibBin
