// The game's sound banks: what a sound binder registers with the sound library (its event project
// and its wave bank) and the storage of at most 48 registrations that remembers them until they
// are unregistered.
//
// Contract: main thread only. Registering loads through the library at once (the library copies
// what it needs during the call); unregistering an event project only posts the release, which the
// sound thread finishes later. A bank name longer than 255 characters is refused by every
// operation. Storage operations are O(entries).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Text/ZKFixedString.h"
#include "ClassLibrary/Core/Util/ZKFixedVector.h"

namespace Sound {

// A bank name of at most 255 characters.
struct BankName {
    static constexpr zk_uint32 kCapacity = 255;
    char text[kCapacity + 1] = {};

    // False, leaving the name empty, for null or for text longer than the capacity.
    bool Assign(const char* source);
    // Appends text; false (the name unchanged) when the result would not fit.
    bool Append(const char* more);
    bool operator==(const BankName& other) const;
    bool IsEmpty() const { return text[0] == 0; }
    const char* c_str() const { return text; }
};

// Bank types, from the binder's file name: 0 character and main binders, 1 the streamed main
// binder, 2 map and in-memory cut-scene binders, 3 streamed map and cut-scene binders.
constexpr zk_uint8 kBankTypeNone = 255;
constexpr zk_uint32 kMaxBankType = 3;
// Wave modes and contents bits.
enum : zk_int32 { kWaveModeNone = 0, kWaveModeInMemory = 1, kWaveModeStreamed = 2 };
enum : zk_uint32 { kBankContentsInitial = 1, kBankContentsEventProject = 2, kBankContentsWaveBank = 4 };

// The wave mode of a type (1, 2, 1, 2), kWaveModeNone above 3.
zk_int32 GetBankWaveMode(zk_uint32 type);
// The type a binder's file name gives (the text after the last '/' or '\\'): characters 6-7 "pm"
// 2 and "ps" 3, else character 6 'c' 0, 'm' 2, 's' or 'x' 3; kBankTypeNone otherwise and for
// names of six characters or fewer.
zk_uint8 GetBankTypeFromFileName(const char* fileName);
// The name of a bank: the path's file name without folder and extension, as narrow text
// (characters past ASCII become '?'); false for null or a name too long.
bool GetBankNameFromPath(const zk_wchar* path, BankName& name);
// The group name under which the library may know an event project whose own name it does not:
// characters inserted at position 6 by the kind letter there ("marn2_sm0102" gives
// "marn2_sm_sm0102"). False when the name is 7 characters or shorter, its letter inserts nothing,
// or the result is too long.
bool MakeBankGroupName(const char* name, BankName& group);

class BankBaseInfo {
public:
    virtual ~BankBaseInfo() {}
    zk_int32 waveMode = kWaveModeNone;
    zk_uint32 contents = kBankContentsInitial;
};

// One registration request, built in one of its four forms. Each form answers false for a type
// above 3 or a name that does not fit.
class BankInfo : public BankBaseInfo {
public:
    bool SetEventProject(zk_uint32 type, const char* name);
    bool SetWaveBank(zk_uint32 type, const char* name);
    bool SetEventProjectData(zk_uint32 type, const char* name, const void* data, zk_uint32 size,
                             const void* second, zk_uint32 secondSize);
    // A null data pointer with size 0 makes a streamed wave bank.
    bool SetWaveBankData(zk_uint32 type, const char* name, const void* data, zk_uint32 size);

    BankName waveBankName;
    BankName eventProjectName;
    const void* eventData = nullptr;
    zk_uint32 eventSize = 0;
    const void* waveData = nullptr;
    zk_uint32 waveSize = 0;
    const void* secondBlock = nullptr;
    zk_uint32 secondSize = 0;
    zk_uint8 eventDataGiven = 0;
    zk_uint8 waveDataGiven = 0;
    zk_uint8 secondBlockGiven = 0;

private:
    bool Begin(zk_uint32 type);
};

namespace PrivateClassForBankStorage {

// The working copy of a registration while it loads; its names start as empty bank-name strings.
class LoadedBank : public BankBaseInfo {
public:
    const void* eventData = nullptr;
    zk_uint32 eventSize = 0;
    ZKTX::FixedString eventProjectName;
    const void* waveData = nullptr;
    zk_uint32 waveSize = 0;
    ZKTX::FixedString waveBankName;
    const void* secondBlock = nullptr;
    zk_uint32 secondSize = 0;
};

// One storage entry.
class RegisteredBank : public BankBaseInfo {
public:
    zk_int32 serial = -1;
    zk_uint32 waveSize = 0;
    BankName waveBankName;
    BankName eventProjectName;
};

}  // namespace PrivateClassForBankStorage

class BankStorage {
public:
    static constexpr zk_uint32 kCapacity = 48;

    // Loads the request through the library and appends an entry under the next serial number;
    // false (no entry) when the storage is full, a size is 0, the project is loaded already or the
    // library refuses.
    bool Register(const BankInfo& info, zk_uint32 flag);
    // Unloads the first entry of both names and removes it, the last entry moving into its slot;
    // pending is set when an event project release was posted. False when none matches or the
    // library refuses (the entry stays).
    bool Unregister(const BankInfo& info, bool& pending);
    bool IsRegistered(const BankInfo& info) const;
    // Destroys every entry without unregistering it.
    void DestroyAll();

    zk_uint32 GetCount() const { return m_entries.size(); }
    const PrivateClassForBankStorage::RegisteredBank& GetEntry(zk_uint32 index) const { return m_entries[index]; }
    zk_int32 GetNextSerial() const { return m_nextSerial; }

private:
    zk_int32 Find(const BankInfo& info) const;

    zk_int32 m_nextSerial = 0;
    ZKUT::ZKFixedVector<PrivateClassForBankStorage::RegisteredBank, kCapacity> m_entries;
};

}  // namespace Sound
