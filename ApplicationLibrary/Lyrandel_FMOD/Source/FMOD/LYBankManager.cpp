#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYBankManager.h"

#include <cstring>

namespace ZKLY {

namespace LYBankManagerDetail {

bool SameName(ILYBankPack* pack, const char* name) {
    const char* own = pack->GetName();
    return own != nullptr && name != nullptr && std::strcmp(own, name) == 0;
}

}  // namespace LYBankManagerDetail

bool LYBankManager::RebuildAll() {
    bool all = true;
    const std::vector<LYHandle> handles = GetLiveHandles();
    for (LYHandle handle : handles) {
        ILYBankPack* pack = Get(handle);
        if (pack == nullptr || pack->GetName() == nullptr || pack->GetState() == ILYBankPack::kUnloading) continue;
        if (!pack->Rebuild()) all = false;
    }
    return all;
}

void LYBankManager::MarkUnloadingByName(const char* name) {
    const std::vector<LYHandle> handles = GetLiveHandles();
    for (LYHandle handle : handles) {
        ILYBankPack* pack = Get(handle);
        if (pack == nullptr || pack->GetState() == ILYBankPack::kUnloading || !LYBankManagerDetail::SameName(pack, name)) {
            continue;
        }
        pack->SetState(ILYBankPack::kUnloading);
        return;
    }
}

void LYBankManager::DetachByName(const char* name) {
    const std::vector<LYHandle> handles = GetLiveHandles();
    for (LYHandle handle : handles) {
        ILYBankPack* pack = Get(handle);
        if (pack == nullptr || !LYBankManagerDetail::SameName(pack, name)) continue;
        pack->MarkUnloading();
        return;
    }
}

}  // namespace ZKLY
