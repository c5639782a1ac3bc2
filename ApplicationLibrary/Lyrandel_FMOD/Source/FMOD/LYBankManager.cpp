/*
 * Looks up packs for cues, events and stream markers, and runs the messages that change a pack's
 * life. Update turns a finished pack into a destroy message, which comes back through
 * ExecuteBankCommand to DestroyPack, so the polling walk itself frees nothing. ActivatePack,
 * UnloadOrRetry, DestroyPack and ReleaseProject take no lock and rely on their caller holding it.
 * SetContext supplies the ring and the sound manager; without the ring nothing is posted or
 * retried, and without the manager projects are neither loaded nor unloaded.
 */
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYBankManager.h"

#include <cstring>

#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/LYMessage.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/LYRingBuffer.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodSoundManager.h"

namespace ZKLY {

namespace LYBankManagerDetail {

// A null on either side matches nothing, not even another null, so a pack without a name cannot be
// found by name.
bool SameName(ILYBankPack* pack, const char* name) {
    const char* own = pack->GetName();
    return own != nullptr && name != nullptr && std::strcmp(own, name) == 0;
}

// The offset is compared first so that the unsigned subtraction cannot wrap. With size 10, offset
// 8 and 4 bytes wanted, 2 bytes remain and the answer is false.
bool Has(zk_uint32 size, zk_uint32 offset, zk_uint32 bytes) { return size >= offset && size - offset >= bytes; }

// A name field of a message: at most capacity bytes of it, always terminated.
void CopyName(char (&out)[256], const zk_uint8* message, zk_uint32 size, zk_uint32 offset) {
    zk_uint32 length = 0;
    if (size > offset) {
        // The field need not be terminated within the message: a 300-byte field without a zero is
        // cut to 255 bytes, and the terminator lands in out[255]. An offset at or past the end
        // gives an empty name.
        const zk_uint32 available = size - offset < 255 ? size - offset : 255;
        const void* end = std::memchr(message + offset, 0, available);
        length = end != nullptr ? static_cast<zk_uint32>(static_cast<const zk_uint8*>(end) - (message + offset))
                                : available;
        std::memcpy(out, message + offset, length);
    }
    out[length] = 0;
}

}  // namespace LYBankManagerDetail

void LYBankManager::SetContext(LYMessageRingBuffer* newRing, LYFmodSoundManager* newOwner) {
    ring = newRing;
    owner = newOwner;
}

bool LYBankManager::Post(const void* message) { return ring != nullptr && ring->Post(message); }

zk_int32 LYBankManager::BindCue(const char* name, ILYCue* cue) {
    zk_int32 answer = ILYBankPack::kNotHeld;
    GetLock().Lock(-1);
    for (LYHandle handle : GetLiveHandles()) {
        ILYBankPack* pack = Get(handle);
        if (pack == nullptr) continue;
        answer = pack->BindCue(name, cue);
        // A failure or a refusal ends the walk just as a success does; only "not held" passes the
        // cue on to the next pack. Pack state is not looked at here, unlike in PrepareCue.
        if (answer != ILYBankPack::kNotHeld) break;
    }
    GetLock().Unlock();
    return answer;
}

bool LYBankManager::PrepareCue(const char* name, ILYCue* cue) {
    bool found = false;
    GetLock().Lock(-1);
    for (LYHandle handle : GetLiveHandles()) {
        ILYBankPack* pack = Get(handle);
        if (pack == nullptr || pack->GetState() != ILYBankPack::kLoaded) continue;
        if (pack->SetEventRecordOf(name, cue)) {
            found = true;
            break;
        }
    }
    GetLock().Unlock();
    return found;
}

bool LYBankManager::HoldsEvent(const char* name) {
    bool found = false;
    GetLock().Lock(-1);
    for (LYHandle handle : GetLiveHandles()) {
        ILYBankPack* pack = Get(handle);
        if (pack != nullptr && pack->GetState() == ILYBankPack::kLoaded && pack->HoldsEvent(name)) {
            found = true;
            break;
        }
    }
    GetLock().Unlock();
    return found;
}

bool LYBankManager::FindStreamMarker(zk_uint32 bankId, const char* marker, FMOD::Sound** sound, zk_uint32* value,
                                     LYFmodSampleBank** bank) {
    bool found = false;
    GetLock().Lock(-1);
    for (LYHandle handle : GetLiveHandles()) {
        ILYBankPack* pack = Get(handle);
        if (pack == nullptr || pack->GetId() != bankId || pack->GetState() == ILYBankPack::kReleasing ||
            pack->GetState() == ILYBankPack::kUnloading) {
            continue;
        }
        // The first usable pack with this id decides the answer, even when it lacks the marker;
        // later packs with the same id are not asked.
        found = pack->FindStreamMarker(marker, sound, value, bank);
        break;
    }
    GetLock().Unlock();
    return found;
}

bool LYBankManager::HasPackNamed(const char* name) {
    bool found = false;
    GetLock().Lock(-1);
    for (LYHandle handle : GetLiveHandles()) {
        ILYBankPack* pack = Get(handle);
        // State plays no part, so a pack that is still unloading counts as present.
        if (pack != nullptr && LYBankManagerDetail::SameName(pack, name)) {
            found = true;
            break;
        }
    }
    GetLock().Unlock();
    return found;
}

void LYBankManager::Update(float /*dt*/) {
    GetLock().Lock(-1);
    // The walk posts; it never changes the registry, so the live list stays as it is.
    for (LYHandle handle : GetLiveHandles()) {
        ILYBankPack* pack = Get(handle);
        if (pack == nullptr || pack->Poll()) continue;
        // Operation 4 with the handle at offset 8. If the ring refuses it, the pack stays live and
        // is polled again next cycle. If a pack is posted twice, DestroyPack ignores a handle that
        // no longer resolves.
        LYMessageBuffer<12> destroy(kLYClassBank, 4, 12);
        destroy.Put(8, handle);
        Post(destroy.Data());
    }
    GetLock().Unlock();
}

void LYBankManager::ExecuteBankCommand(const zk_uint8* message, zk_uint32 size) {
    using LYBankManagerDetail::Has;
    const zk_uint8 operation = message[7];
    if (operation == 6) {
        // The load takes the registry lock itself when it registers the pack.
        if (!Has(size, 32, 1) || owner == nullptr) return;
        char name[256];
        LYBankManagerDetail::CopyName(name, message, size, 32);
        const void* data = LYReadField<const void*>(message, 8);
        owner->LoadProjectFromMemory(data, LYReadField<zk_uint32>(message, 16), name, nullptr, 0);
        owner->FinishProjectLoading(name);
        return;
    }
    GetLock().Lock(-1);
    switch (operation) {
        case 0:
            if (Has(size, 8, 4)) ActivatePack(LYReadField<zk_uint32>(message, 8));
            break;
        case 1:
            if (Has(size, 8, 4)) {
                ILYBankPack* pack = Get(LYReadField<zk_uint32>(message, 8));
                if (pack != nullptr && pack->GetState() != ILYBankPack::kUnloading) UnloadOrRetry(pack, message);
            }
            break;
        case 2:
        case 3: {
            // Operation 2 names the pack by a 4-byte id and operation 3 by text starting at the
            // same offset. Either way only the first match not yet unloading is handled.
            if (!Has(size, 8, operation == 2 ? 4 : 1)) break;
            const zk_uint32 id = operation == 2 ? LYReadField<zk_uint32>(message, 8) : 0;
            char name[256];
            if (operation == 3) LYBankManagerDetail::CopyName(name, message, size, 8);
            for (LYHandle handle : GetLiveHandles()) {
                ILYBankPack* pack = Get(handle);
                if (pack == nullptr || pack->GetState() == ILYBankPack::kUnloading) continue;
                if (operation == 2 ? pack->GetId() != id : !LYBankManagerDetail::SameName(pack, name)) continue;
                UnloadOrRetry(pack, message);
                break;
            }
            break;
        }
        case 4:
            if (Has(size, 8, 4)) DestroyPack(LYReadField<zk_uint32>(message, 8));
            break;
        case 5: {
            // The walk uses a copy of the handles, so it does not depend on the live list staying
            // unchanged while packs unload.
            const std::vector<LYHandle> handles = GetLiveHandles();
            for (LYHandle handle : handles) {
                ILYBankPack* pack = Get(handle);
                if (pack == nullptr || pack->GetState() == ILYBankPack::kUnloading) continue;
                if (!pack->Unload()) {
                    // One refusal re-posts the whole command and ends this pass. The next run
                    // starts from the first handle again and passes over packs already in the
                    // unloading state.
                    Post(message);
                    break;
                }
            }
            break;
        }
        case 7:
        case 8: ReleaseProject(message, size, operation == 8); break;
        default: break;
    }
    GetLock().Unlock();
}

void LYBankManager::UnloadOrRetry(ILYBankPack* pack, const zk_uint8* message) {
    // The message is re-posted unchanged, so a later cycle runs the same operation and looks its
    // pack up afresh.
    if (!pack->Unload()) Post(message);
}

void LYBankManager::ActivatePack(LYHandle handle) {
    ILYBankPack* pack = Get(handle);
    // Only a freshly created pack is activated, so a repeated activation message for a loaded pack
    // does nothing.
    if (pack == nullptr || pack->GetState() != ILYBankPack::kCreated) return;
    const std::vector<LYHandle> handles = GetLiveHandles();
    for (LYHandle other : handles) {
        ILYBankPack* old = Get(other);
        if (other == handle || old == nullptr || old->GetId() != pack->GetId()) continue;
        const char* newName = pack->GetName();
        const char* oldName = old->GetName();
        // Packs may share an id if both have names and the names differ: id 7 "a" and id 7 "b"
        // coexist. With equal names, or a name missing on either side, the older pack has to go
        // first.
        if (newName != nullptr && oldName != nullptr && std::strcmp(newName, oldName) != 0) continue;
        // The new pack waits until the old one has gone.
        if (old->GetState() != ILYBankPack::kUnloading) old->Unload();
        // Operation 0 is posted again for the same handle. Each later run repeats the check, and
        // asks the old pack to unload again if it is not unloading yet, until no conflict is left.
        LYMessageBuffer<12> retry(kLYClassBank, 0, 12);
        retry.Put(8, handle);
        Post(retry.Data());
        return;
    }
    pack->Activate();
    for (LYHandle other : handles) {
        ILYBankPack* loaded = Get(other);
        if (other == handle || loaded == nullptr || loaded->GetName() == nullptr ||
            loaded->GetState() == ILYBankPack::kUnloading) {
            continue;
        }
        pack->Rebuild();
    }
}

void LYBankManager::DestroyPack(LYHandle handle) {
    ILYBankPack* pack = Get(handle);
    if (pack == nullptr) return;
    // The handle is given up before the pack is deleted, so the registry does not keep a pointer
    // to freed memory.
    Release(handle);
    // Packs come from the C++ heap, as their banks do.
    delete pack;
}

void LYBankManager::DestroyAll() {
    GetLock().Lock(-1);
    // DestroyPack releases handles as it goes, so the walk needs its own copy of the list.
    const std::vector<LYHandle> handles = GetLiveHandles();
    for (LYHandle handle : handles) DestroyPack(handle);
    GetLock().Unlock();
}

void LYBankManager::DestroyPacks(const std::vector<LYHandle>& handles) {
    GetLock().Lock(-1);
    for (LYHandle handle : handles) DestroyPack(handle);
    GetLock().Unlock();
}

void LYBankManager::ReleaseProject(const zk_uint8* message, zk_uint32 size, bool waveBanks) {
    using LYBankManagerDetail::Has;
    // The name field takes 256 bytes from offset 8 and the retry count follows at 264, which makes
    // a full message 268 bytes.
    if (!Has(size, 264, 4)) return;
    char name[256];
    LYBankManagerDetail::CopyName(name, message, size, 8);
    ILYBankPack* pack = nullptr;
    for (LYHandle handle : GetLiveHandles()) {
        ILYBankPack* candidate = Get(handle);
        if (candidate != nullptr && candidate->GetState() != ILYBankPack::kUnloading &&
            LYBankManagerDetail::SameName(candidate, name)) {
            pack = candidate;
            break;
        }
    }
    if (pack == nullptr) return;
    // Set before any waiting: from here PrepareCue, HoldsEvent and FindStreamMarker pass the pack
    // over, while a retry can still find it, since only the unloading state is excluded above.
    pack->SetState(ILYBankPack::kReleasing);
    const zk_uint32 retries = LYReadField<zk_uint32>(message, 264);
    // Busy cues delay the unload for a limited number of passes. A count of 2 re-posts with 1,
    // then with 0, and the third pass unloads even if cues are still busy.
    if (retries != 0 && owner != nullptr && owner->AnyCueBusy()) {
        // Keeping the operation byte preserves the choice between 7 and 8, that is, whether the
        // wave banks go too.
        LYMessageBuffer<268> retry(kLYClassBank, message[7], 268);
        const char* own = pack->GetName();
        std::strncpy(reinterpret_cast<char*>(retry.bytes + 8), own, 255);
        retry.Put(264, retries - 1);
        Post(retry.Data());
        return;
    }
    if (owner == nullptr) return;
    if (owner->UnloadProject(name, true) && waveBanks) pack->ReleaseWaveBanks();
}

bool LYBankManager::RebuildAll() {
    bool all = true;
    const std::vector<LYHandle> handles = GetLiveHandles();
    for (LYHandle handle : handles) {
        ILYBankPack* pack = Get(handle);
        if (pack == nullptr || pack->GetName() == nullptr || pack->GetState() == ILYBankPack::kUnloading) continue;
        // A failed rebuild does not end the walk; the remaining packs are still rebuilt. With no
        // pack to rebuild the answer is true.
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
        // Only the state field changes here, and for one pack per call. Packs already unloading
        // are skipped, so another pack of the same name can still be reached.
        pack->SetState(ILYBankPack::kUnloading);
        return;
    }
}

void LYBankManager::DetachByName(const char* name) {
    const std::vector<LYHandle> handles = GetLiveHandles();
    for (LYHandle handle : handles) {
        ILYBankPack* pack = Get(handle);
        // Unlike MarkUnloadingByName, this accepts a pack in any state and leaves the marking to
        // the pack's own method.
        if (pack == nullptr || !LYBankManagerDetail::SameName(pack, name)) continue;
        pack->MarkUnloading();
        return;
    }
}

}  // namespace ZKLY
