/*
 * Turns a bank's name, type and data into a registration with the sound library, and keeps the
 * record needed to undo it. A BankInfo is filled by one of its forms; Register copies it into a
 * working bank, loads that, and appends an entry only after the load succeeded. Unregister finds
 * the entry by its two names, unloads it and closes the gap. The serial number links both ends for
 * in-memory wave banks: the number given at load is the one used to unload.
 */
#include "Title/Source/Game/Sound/SoundBank.h"

#include <cstring>

#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/LYSoundInterface.h"

namespace Sound {

bool BankName::Assign(const char* source) {
    text[0] = 0;
    if (source == nullptr) return false;
    const zk_size_t length = std::strlen(source);
    if (length > kCapacity) return false;
    std::memcpy(text, source, length + 1);
    return true;
}

bool BankName::Append(const char* more) {
    if (more == nullptr) return false;
    const zk_size_t have = std::strlen(text);
    const zk_size_t add = std::strlen(more);
    // Comparing with the room left avoids a sum that could wrap. With 251 characters present
    // ".fsb" still fits (4 > 4 is false); with 252 it is refused (4 > 3).
    if (add > kCapacity - have) return false;
    std::memcpy(text + have, more, add + 1);
    return true;
}

bool BankName::operator==(const BankName& other) const { return std::strcmp(text, other.text) == 0; }

zk_int32 GetBankWaveMode(zk_uint32 type) {
    if (type > kMaxBankType) return kWaveModeNone;
    // The low bit alone decides: types 0 and 2 are held in memory, 1 and 3 are streamed.
    return (type & 1u) != 0 ? kWaveModeStreamed : kWaveModeInMemory;
}

zk_uint8 GetBankTypeFromFileName(const char* fileName) {
    if (fileName == nullptr) return kBankTypeNone;
    const char* name = fileName;
    for (const char* p = fileName; *p != 0; ++p)
        if (*p == '/' || *p == '\\') name = p + 1;
    // Character 6 needs at least seven characters. With exactly seven, name[7] is the terminator,
    // so the two-letter tests below fail without reading past the end.
    if (std::strlen(name) <= 6) return kBankTypeNone;
    if (name[6] == 'p' && name[7] == 'm') return 2;
    if (name[6] == 'p' && name[7] == 's') return 3;
    switch (name[6]) {
        case 'c': return 0;
        case 'm': return 2;
        case 's':
        case 'x': return 3;
        default: return kBankTypeNone;
    }
}

bool GetBankNameFromPath(const zk_wchar* path, BankName& name) {
    name.text[0] = 0;
    if (path == nullptr) return false;
    const zk_wchar* start = path;
    const zk_wchar* end = nullptr;
    for (const zk_wchar* p = path; *p != 0; ++p) {
        // A separator also drops the dot found so far, so a dot in a folder name does not cut the
        // file name: "a.b/c" gives "c". Within the file name the last dot wins: "x.y.z" gives
        // "x.y".
        if (*p == u'/' || *p == u'\\') {
            start = p + 1;
            end = nullptr;
        } else if (*p == u'.') {
            end = p;
        }
    }
    // Without an extension the name runs to the end of the path. A path that ends in a separator
    // succeeds with an empty name.
    if (end == nullptr) {
        end = start;
        while (*end != 0) ++end;
    }
    if (static_cast<zk_size_t>(end - start) > BankName::kCapacity) return false;
    zk_size_t length = 0;
    for (const zk_wchar* p = start; p != end; ++p) name.text[length++] = *p < 0x80 ? static_cast<char>(*p) : '?';
    name.text[length] = 0;
    return true;
}

bool MakeBankGroupName(const char* name, BankName& group) {
    group.text[0] = 0;
    if (name == nullptr) return false;
    const zk_size_t length = std::strlen(name);
    // The cases below read name[7], so an eighth character must exist.
    if (length <= 7) return false;
    char insert[4] = {};
    switch (name[6]) {
        case 'c':
            insert[0] = 'c';
            insert[1] = name[7];
            insert[2] = '_';
            break;
        case 'm': std::memcpy(insert, "m_", 3); break;
        // After 'p' anything but 'm' is taken as the "ps_" kind. "marn2_pm01" becomes
        // "marn2_pm_pm01".
        case 'p': std::memcpy(insert, name[7] == 'm' ? "pm_" : "ps_", 4); break;
        case 's': std::memcpy(insert, "sm_", 4); break;
        case 'x': std::memcpy(insert, "xm_", 4); break;
        default: return false;
    }
    // "c_" goes in at 6 and the character from 7 after its 'c': "marn2_c2250" gives "marn2_c2_c2250".
    const zk_size_t added = std::strlen(insert);
    if (length + added > BankName::kCapacity) return false;
    std::memcpy(group.text, name, 6);
    std::memcpy(group.text + 6, insert, added);
    std::memcpy(group.text + 6 + added, name + 6, length - 6 + 1);
    return true;
}

// Each form starts from a full reset, so nothing from an earlier use of the object survives, and
// after a refusal contents has neither the project bit nor the wave bank bit.
bool BankInfo::Begin(zk_uint32 type) {
    *this = BankInfo();
    if (type > kMaxBankType) return false;
    waveMode = GetBankWaveMode(type);
    return true;
}

bool BankInfo::SetEventProject(zk_uint32 type, const char* name) {
    if (!Begin(type) || !eventProjectName.Assign(name)) return false;
    contents = kBankContentsEventProject;
    return true;
}

bool BankInfo::SetWaveBank(zk_uint32 type, const char* name) {
    if (!Begin(type) || !waveBankName.Assign(name)) return false;
    contents = kBankContentsWaveBank;
    return true;
}

bool BankInfo::SetEventProjectData(zk_uint32 type, const char* name, const void* data, zk_uint32 size,
                                   const void* second, zk_uint32 secondSize_) {
    if (!SetEventProject(type, name)) return false;
    // Only the pointers are stored, so the caller's blocks must stay readable until Register has
    // returned.
    eventData = data;
    eventSize = size;
    eventDataGiven = 1;
    if (second != nullptr) {
        secondBlock = second;
        secondSize = secondSize_;
        secondBlockGiven = 1;
    }
    return true;
}

bool BankInfo::SetWaveBankData(zk_uint32 type, const char* name, const void* data, zk_uint32 size) {
    if (!SetWaveBank(type, name)) return false;
    // This overrides the mode the type gave: type 0 with no data becomes streamed. A null pointer
    // with a non-zero size goes on below, and Fill refuses it for an in-memory bank.
    if (data == nullptr && size == 0) {
        waveMode = kWaveModeStreamed;
        return true;
    }
    waveData = data;
    waveSize = size;
    waveDataGiven = 1;
    return true;
}

namespace BankStorageDetail {

using PrivateClassForBankStorage::LoadedBank;
using PrivateClassForBankStorage::RegisteredBank;

// Fills the working copy; false for an event project or an in-memory wave bank of no bytes.
bool Fill(const BankInfo& info, LoadedBank& bank) {
    bank.waveMode = info.waveMode;
    if ((info.contents & kBankContentsEventProject) != 0) {
        bank.eventData = info.eventData;
        bank.eventSize = info.eventSize;
        if (info.secondBlockGiven != 0) {
            bank.secondBlock = info.secondBlock;
            bank.secondSize = info.secondSize;
        }
        bank.eventProjectName.Assign(info.eventProjectName.c_str());
        if (bank.eventSize == 0 || bank.eventData == nullptr) return false;
    }
    if ((info.contents & kBankContentsWaveBank) != 0) {
        // A streamed bank is added by name alone, so its data fields are not copied or checked.
        if (info.waveMode == kWaveModeInMemory) {
            bank.waveData = info.waveData;
            bank.waveSize = info.waveSize;
            if (bank.waveSize == 0 || bank.waveData == nullptr) return false;
        }
        bank.waveBankName.Assign(info.waveBankName.c_str());
    }
    bank.contents = info.contents;
    return true;
}

bool Load(const LoadedBank& bank, zk_int32 serial, zk_uint32 flag) {
    if ((bank.contents & kBankContentsEventProject) != 0) {
        const char* name = bank.eventProjectName.c_str();
        if (ZKLY::GetProjectState(name) == ZKLY::kLYProjectLoaded) return false;
        // The duck table is used only when its first word equals the size handed with it.
        if (ZKLY::LoadProject(bank.eventData, bank.eventSize, name, false, const_cast<void*>(bank.secondBlock),
                              bank.secondSize) != ZKLY::kLYProjectLoaded)
            return false;
    }
    if ((bank.contents & kBankContentsWaveBank) != 0) {
        if (bank.waveMode == kWaveModeInMemory) {
            // The in-memory bank is loaded under its name plus ".fsb", which limits that name to
            // 251 characters. The record points into this local, so it has to outlive the load
            // call.
            BankName file;
            if (!file.Assign(bank.waveBankName.c_str()) || !file.Append(".fsb")) return false;
            ZKLY::LYSoundBankRecord record;
            record.data = const_cast<void*>(bank.waveData);
            record.size = bank.waveSize;
            record.name = file.c_str();
            if (ZKLY::LoadSoundBank(static_cast<zk_uint32>(serial), record, flag) == 0) return false;
        } else if (bank.waveMode == kWaveModeStreamed) {
            if (!ZKLY::AddSoundFile(bank.waveBankName.c_str())) return false;
        } else {
            return false;
        }
    }
    return true;
}

bool Unload(const RegisteredBank& entry, bool& pending) {
    if ((entry.contents & kBankContentsEventProject) != 0) {
        const char* name = entry.eventProjectName.c_str();
        BankName group;
        const char* loaded = nullptr;
        // The project's own name is tried first, then its group name: "marn2_m10" is also looked
        // up as "marn2_m_m10".
        if (ZKLY::GetProjectState(name) == ZKLY::kLYProjectLoaded) {
            loaded = name;
        } else if (MakeBankGroupName(name, group) && ZKLY::GetProjectState(group.c_str()) == ZKLY::kLYProjectLoaded) {
            loaded = group.c_str();
        }
        // A project the library knows under neither name is gone already: nothing to release.
        if (loaded != nullptr) {
            if (ZKLY::UnloadProject(loaded, true) != ZKLY::kLYProjectLoaded) return false;
            // The flag is only raised, never cleared, so the caller must start it at false and can
            // pass the same one through several calls.
            pending = true;
        }
    }
    if ((entry.contents & kBankContentsWaveBank) != 0) {
        if (entry.waveMode == kWaveModeInMemory) {
            if (!ZKLY::UnloadSoundBank(static_cast<zk_uint32>(entry.serial))) return false;
        } else if (entry.waveMode == kWaveModeStreamed) {
            // The file may be known with or without its extension, so the second form is tried
            // before the removal counts as failed.
            if (!ZKLY::RemoveSoundFile(entry.waveBankName.c_str())) {
                BankName file = entry.waveBankName;
                if (!file.Append(".fsb") || !ZKLY::RemoveSoundFile(file.c_str())) return false;
            }
        }
    }
    return true;
}

}  // namespace BankStorageDetail

bool BankStorage::Register(const BankInfo& info, zk_uint32 flag) {
    // Checked before loading, so the library does not load a bank that could get no entry.
    if (m_entries.full()) return false;
    PrivateClassForBankStorage::LoadedBank bank;
    if (!BankStorageDetail::Fill(info, bank)) return false;
    if (!BankStorageDetail::Load(bank, m_nextSerial, flag)) return false;
    PrivateClassForBankStorage::RegisteredBank& entry = m_entries.emplace_back();
    entry.waveMode = bank.waveMode;
    entry.contents = bank.contents;
    entry.serial = m_nextSerial;
    entry.waveSize = bank.waveSize;
    // Both names came from the request's bank names, so they fit.
    (void)entry.waveBankName.Assign(bank.waveBankName.c_str());
    (void)entry.eventProjectName.Assign(bank.eventProjectName.c_str());
    // The number advances only on success, and removal does not renumber. After serials 0, 1 and
    // 2, unregistering 1 still makes the next registration 3.
    ++m_nextSerial;
    return true;
}

zk_int32 BankStorage::Find(const BankInfo& info) const {
    for (zk_uint32 i = 0; i < m_entries.size(); ++i) {
        const PrivateClassForBankStorage::RegisteredBank& entry = m_entries[i];
        // Both names must match, and an unused name is empty: a request with only a wave bank does
        // not find an entry that also has an event project. Type and data play no part.
        if (entry.waveBankName == info.waveBankName && entry.eventProjectName == info.eventProjectName)
            return static_cast<zk_int32>(i);
    }
    return -1;
}

bool BankStorage::Unregister(const BankInfo& info, bool& pending) {
    const zk_int32 found = Find(info);
    if (found < 0) return false;
    const zk_uint32 index = static_cast<zk_uint32>(found);
    if (!BankStorageDetail::Unload(m_entries[index], pending)) return false;
    // Filling the gap with the last entry changes the order: removing index 1 of four puts the
    // former index 3 there. Indices passed to GetEntry are therefore good only until the next
    // removal.
    if (index + 1 != m_entries.size()) m_entries[index] = m_entries.back();
    m_entries.pop_back();
    // Numbering restarts only once no entry holds a serial, so two entries cannot share one.
    if (m_entries.empty()) m_nextSerial = 0;
    return true;
}

bool BankStorage::IsRegistered(const BankInfo& info) const { return Find(info) >= 0; }

void BankStorage::DestroyAll() {
    m_entries.clear();
    m_nextSerial = 0;
}

}  // namespace Sound
