// The sound manager's bank operations and the registration of sound binders.
#include "Title/Source/Game/Sound/SoundManager.h"

#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Framework/Source/Memory/Memory.h"
#include "Framework/Source/Resource/BinderMemoryReader.h"
#include "Framework/Source/Resource/LiveResourceManager.h"
#include "Framework/Source/Resource/MemoryResourceObject.h"
#include "Title/Source/Game/Sound/SoundBank.h"

namespace SoundManagerBanksDetail {

// The binder entries of a sound binder, by id.
constexpr zk_uint32 kEventProjectEntry = 0;
// A binder may lack this entry; a streamed wave bank is then tried under the same name.
constexpr zk_uint32 kWaveEntry = 1;
// Optional: without it the event project is registered with a null second block of size 0.
constexpr zk_uint32 kSecondBlockEntry = 2;
// The largest size a compressed entry may claim: a bound on what the binder can make us allocate.
constexpr zk_uint64 kMaxInflatedEntrySize = 64u << 20;

// The bytes of the entry with the id: in place when stored plain, inflated into block when
// compressed. False when the entry is absent or cannot be read whole.
bool EntryBytes(BinderMemoryReader& reader, zk_uint32 id, Memory& block, const void*& data, zk_uint32& size) {
    // Cleared first, so a caller that ignores the result, as is done for entry 2, passes on null
    // and 0 when the entry is absent.
    data = nullptr;
    size = 0;
    if (!reader.SeekEntryById(id)) return false;
    const zk_uint64 entrySize = reader.GetEntrySize();
    if (reader.IsEntryCompressed()) {
        // Tested before ReadEntry allocates anything. The limit is 64 MiB, or 67108864 bytes, and
        // one byte more is refused. Plain entries are not held to it, since they are not copied.
        if (entrySize > kMaxInflatedEntrySize) return false;
        size = reader.ReadEntry(block);
        // Points into the caller's block, which must stay allocated as long as the data is used.
        data = block.GetData();
        return size != 0 && data != nullptr;
    }
    // Points into the binder's own memory, so the binder's bytes must outlive the use of it.
    data = reader.GetEntryData();
    if (data == nullptr || entrySize > 0xFFFFFFFFu) return false;
    size = static_cast<zk_uint32>(entrySize);
    return true;
}

}  // namespace SoundManagerBanksDetail

namespace Sound {

// A description that BankInfo refuses ends the call before the storage is touched.
bool SoundManager::RegisterEventBank(zk_uint32 type, const char* name, const void* data, zk_uint32 size,
                                     const void* second, zk_uint32 secondSize, zk_uint32 flag) {
    if (m_running == 0 || m_banks == nullptr) return false;
    BankInfo info;
    if (!info.SetEventProjectData(type, name, data, size, second, secondSize)) return false;
    return m_banks->Register(info, flag);
}

bool SoundManager::RegisterWaveBank(zk_uint32 type, const char* name, const void* data, zk_uint32 size,
                                    zk_uint32 flag) {
    if (m_running == 0 || m_banks == nullptr) return false;
    BankInfo info;
    if (!info.SetWaveBankData(type, name, data, size)) return false;
    return m_banks->Register(info, flag);
}

bool SoundManager::RegisterStreamedWaveBank(zk_uint32 type, const char* name, zk_uint32 flag) {
    // Tested here as well as in the methods it resembles, because callers use this as a fallback
    // without asking whether the manager runs.
    if (m_running == 0 || m_banks == nullptr) return false;
    // An in-memory wave bank needs its data.
    if (GetBankWaveMode(type) != kWaveModeStreamed) return false;
    BankInfo info;
    // Null data of size 0 stands for a bank without data in memory, which the mode check above has
    // just allowed.
    if (!info.SetWaveBankData(type, name, nullptr, 0)) return false;
    return m_banks->Register(info, flag);
}

bool SoundManager::UnregisterEventBank(zk_uint32 type, const char* name) {
    if (m_running == 0 || m_banks == nullptr) return false;
    BankInfo info;
    // Tested before the count goes up, so a refused description leaves the count unchanged.
    if (!info.SetEventProject(type, name)) return false;
    // Counted first: the sound thread may finish the release before Unregister returns.
    ChangeBankReleaseCount(1);
    bool pending = false;
    const bool unregistered = m_banks->Unregister(info, pending);
    // Nothing was left for the sound thread to finish, so no callback will lower the count and it
    // is taken back here.
    if (!pending) ChangeBankReleaseCount(-1);
    return unregistered;
}

bool SoundManager::UnregisterWaveBank(zk_uint32 type, const char* name) {
    if (m_running == 0 || m_banks == nullptr) return false;
    BankInfo info;
    if (!info.SetWaveBank(type, name)) return false;
    // Required by Unregister but not looked at: only event project releases are counted.
    bool pending = false;
    return m_banks->Unregister(info, pending);
}

bool SoundManager::IsEventBankRegistered(zk_uint32 type, const char* name) const {
    if (m_running == 0 || m_banks == nullptr) return false;
    BankInfo info;
    // The storage is asked only when the description could be filled.
    return info.SetEventProject(type, name) && m_banks->IsRegistered(info);
}

bool SoundManager::IsWaveBankRegistered(zk_uint32 type, const char* name) const {
    if (m_running == 0 || m_banks == nullptr) return false;
    BankInfo info;
    return info.SetWaveBank(type, name) && m_banks->IsRegistered(info);
}

zk_uint32 SoundManager::GetRegisteredBankCount() const { return m_banks != nullptr ? m_banks->GetCount() : 0; }

// Each registration stands alone: a failed event bank does not keep the wave bank from being
// tried, and the results are not reported.
void SoundManager::RegisterBinderBanks(const zk_wchar* path, const void* bytes, zk_uint32 size, zk_uint32 type) {
    using namespace SoundManagerBanksDetail;
    BankName name;
    if (!GetBankNameFromPath(path, name)) return;
    ZKKR::ZKAllocator* temporary = GetHeapAllocator(kAppHeapTemp);
    BinderMemoryReader reader(temporary);
    if (bytes == nullptr || !reader.Open(bytes, size)) return;
    // Inflated entries live in these three blocks until the function returns, so the pointers
    // taken from them stay valid through the registrations.
    Memory eventBlock(temporary);
    Memory secondBlock(temporary);
    Memory waveBlock(temporary);
    const void* event = nullptr;
    zk_uint32 eventSize = 0;
    if (EntryBytes(reader, kEventProjectEntry, eventBlock, event, eventSize)) {
        const void* second = nullptr;
        zk_uint32 secondSize = 0;
        EntryBytes(reader, kSecondBlockEntry, secondBlock, second, secondSize);
        RegisterEventBank(type, name.c_str(), event, eventSize, second, secondSize, 0);
    }
    // The choice rests on whether entry 1 exists. One that exists but cannot be read registers no
    // wave bank at all, unlike in RegisterReadBinderBanks, which then tries a streamed one.
    if (reader.SeekEntryById(kWaveEntry)) {
        const void* wave = nullptr;
        zk_uint32 waveSize = 0;
        if (EntryBytes(reader, kWaveEntry, waveBlock, wave, waveSize))
            RegisterWaveBank(type, name.c_str(), wave, waveSize, 0);
    } else {
        RegisterStreamedWaveBank(type, name.c_str(), 0);
    }
    reader.Close();
}

// The bank name is derived from the path again, so the path and type must be those used for
// registering.
void SoundManager::UnregisterBinderBanks(const zk_wchar* path, zk_uint32 type) {
    BankName name;
    if (!GetBankNameFromPath(path, name)) return;
    // Asking first keeps a bank that was never registered out of the release count.
    if (IsEventBankRegistered(type, name.c_str())) UnregisterEventBank(type, name.c_str());
    if (IsWaveBankRegistered(type, name.c_str())) UnregisterWaveBank(type, name.c_str());
}

void SoundManager::RegisterMainBanks() {
    for (zk_uint32 i = 0; i < kMainBankCount; ++i) {
        ResourceObject* resource = m_mainBanks[i].Get();
        // Slots are emptied below, so a second call registers nothing until they are set again.
        if (resource == nullptr) continue;
        // The bytes outlive the resource, which goes before its banks are registered.
        Memory bytes(m_fmodAllocator);
        // Only a memory resource has bytes to copy. Any other kind leaves the buffer empty and is
        // dropped without registering a bank.
        if (MemoryResourceObject* binder = dynamic_cast<MemoryResourceObject*>(resource))
            bytes.CopyFrom(binder->GetMemory());
        // Uses the raw pointer, so the reference in m_mainBanks must be held until this is done.
        if (LiveResourceManager* manager = resource->GetManager()) manager->Unregister(resource);
        m_mainBanks[i].Assign(nullptr);
        if (bytes.GetSize() > 0)
            RegisterBinderBanks(GetMainBankPath(i), bytes.GetData(), static_cast<zk_uint32>(bytes.GetSize()),
                                GetMainBankType(i));
    }
}

void SoundManager::UnregisterMainBanks() {
    // The decrement sits in the test, so the unsigned index runs 2, 1, 0 and the loop ends without
    // using a wrapped value. Banks go in the reverse of their registration order.
    for (zk_uint32 i = kMainBankCount; i-- > 0;) UnregisterBinderBanks(GetMainBankPath(i), GetMainBankType(i));
}

bool RegisterReadBinderBanks(zk_uint32 type, const zk_wchar* path, const void* data, zk_uint32 size) {
    using namespace SoundManagerBanksDetail;
    // Other types are turned away before the binder is opened.
    if (type != 0 && type != 2 && type != 3) return false;
    SoundManager* manager = GetSoundManager();
    if (manager == nullptr) return false;
    BankName name;
    if (!GetBankNameFromPath(path, name)) return false;
    ZKKR::ZKAllocator* temporary = GetHeapAllocator(kAppHeapTemp);
    BinderMemoryReader reader(temporary);
    if (data == nullptr || !reader.Open(data, size)) return false;
    Memory eventBlock(temporary);
    Memory secondBlock(temporary);
    const void* event = nullptr;
    zk_uint32 eventSize = 0;
    if (EntryBytes(reader, kEventProjectEntry, eventBlock, event, eventSize)) {
        const void* second = nullptr;
        zk_uint32 secondSize = 0;
        EntryBytes(reader, kSecondBlockEntry, secondBlock, second, secondSize);
        manager->RegisterEventBank(type, name.c_str(), event, eventSize, second, secondSize, 0);
    }
    // Gives the event data back to the temporary heap before the wave entry may need room to
    // inflate.
    eventBlock.Free();
    secondBlock.Free();
    bool waveRegistered = false;
    Memory waveBlock(temporary);
    const void* wave = nullptr;
    zk_uint32 waveSize = 0;
    // The flag stays false when the entry is absent, cannot be read or is refused by the storage;
    // all three lead to the streamed attempt.
    if (EntryBytes(reader, kWaveEntry, waveBlock, wave, waveSize))
        waveRegistered = manager->RegisterWaveBank(type, name.c_str(), wave, waveSize, 0);
    waveBlock.Free();
    // This call refuses types whose wave mode is not streamed, so of the types let in above only 3
    // can succeed here.
    if (!waveRegistered) manager->RegisterStreamedWaveBank(type, name.c_str(), 0);
    reader.Close();
    // Says that the binder was opened and its steps were run, not that any bank was registered.
    return true;
}

}  // namespace Sound
