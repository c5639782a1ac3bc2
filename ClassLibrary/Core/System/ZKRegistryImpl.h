// The registry every user of the preference service gets: the 38 built-in "User.*" keys bound to
// value providers, and a table of typed values the program stores while the user is signed in.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "ClassLibrary/Core/System/ZKRegistry.h"

namespace ZKUP {

class ZKRegistryImpl;

// The value provider of a built-in key: (registry, key, type, buffer, size in/out). A null
// buffer asks for the size.
typedef bool (*PreferenceGetter)(ZKRegistryImpl& registry, const char* key, PreferenceType type, void* buffer,
                                 zk_uint32* size);
typedef bool (*PreferenceSetter)(ZKRegistryImpl& registry, const char* key, PreferenceType type, const void* data,
                                 zk_uint32 size);
struct PreferenceHandler {
    PreferenceGetter getter;
    PreferenceSetter setter;
};

// The key hash both tables use: h = h * 137 + c over the key's signed bytes (32-bit, wrapping),
// taken modulo 999983 as an unsigned value. Keys with equal hashes are still told apart by text.
zk_uint32 HashPreferenceKey(std::string_view key);

struct ZKPreferenceKeyHash {
    typedef void is_transparent;
    std::size_t operator()(std::string_view key) const { return HashPreferenceKey(key); }
};

// The four user slots of the process: registries take the first free one at construction.
// Registries are created and destroyed on the main thread; the table has no lock.
struct UserSlotTable {
    static constexpr zk_int32 kSlotCount = 4;
    UserHandle handles[kSlotCount];
    zk_uint8 signedIn[kSlotCount];
};
UserSlotTable& GetUserSlotTable();

// One user's registry. The user that takes slot 0 starts signed in; every other starts signed out
// and only OnUserStateChanged changes that (signing out clears the stored values). Stored values
// are guarded by the registry's mutex; built-in keys are answered without it. Look-ups are O(1)
// on average.
//
// "User.OnlineName" answers the operating system's login name of the local user. It serves local
// display only: never send it to or show it to other players (the platform's persona name serves
// there).
class ZKRegistryImpl : public ZKRegistry {
public:
    // valueAllocator holds the stored data blocks; the tables live on the system heap.
    ZKRegistryImpl(ZKKR::ZKAllocator* valueAllocator, UserHandle handle);
    ~ZKRegistryImpl() override;

    bool Get(const char* key, PreferenceType type, void* buffer, zk_uint32* size) override;
    bool Set(const char* key, PreferenceType type, const void* data, zk_uint32 size) override;
    bool Get(const char* key, const PreferenceType* type, void* buffer, zk_uint32* size) override;
    bool Contains(const char* key) override;
    // Clears the stored values first. Counts and sizes are checked against what remains of the
    // stream; a short read or a failed allocation clears the values again and answers false.
    bool Load(ZKIO::ZKInputStream* stream) override;
    // True when every byte was written.
    bool Save(ZKIO::ZKOutputStream* stream) override;
    void ClearValues();

    void OnUserStateChanged(UserHandle user, zk_int32 state) override;
    void OnUserEvent(zk_int32) override {}
    void OnSignInChanged(zk_int32, zk_int32) override {}

    UserHandle GetHandle() const { return m_handle; }
    zk_int32 GetUserIndex() const { return m_userIndex; }
    zk_int32 GetSigninStatus() const { return m_signedIn; }

private:
    struct StoredValue {
        PreferenceType type;
        void* data;
        zk_uint32 size;
    };
    typedef std::basic_string<char, std::char_traits<char>, ZKStdAllocator<char>> KeyString;
    typedef std::unordered_map<std::string_view, PreferenceHandler, ZKPreferenceKeyHash, std::equal_to<>,
                               ZKStdAllocator<std::pair<const std::string_view, PreferenceHandler>>>
        HandlerTable;
    typedef std::unordered_map<KeyString, StoredValue, ZKPreferenceKeyHash, std::equal_to<>,
                               ZKStdAllocator<std::pair<const KeyString, StoredValue>>>
        ValueTable;

    const PreferenceHandler* FindHandler(const char* key) const;
    bool GetStored(const char* key, PreferenceType type, void* buffer, zk_uint32* size);
    bool SetStored(const char* key, PreferenceType type, const void* data, zk_uint32 size);
    bool LoadEntries(ZKIO::ZKInputStream* stream);
    void* AllocateValue(zk_uint32 size);
    void EnterValue(std::string_view key, PreferenceType type, void* data, zk_uint32 size);
    void ClearValuesLocked();

    HandlerTable m_handlers;
    ValueTable m_values;
    ZKKR::ZKAllocator* m_valueAllocator;
    UserHandle m_handle;
    zk_int32 m_userIndex;
    zk_int32 m_signedIn;
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_mutex;
};

// Creates a registry on the allocator (which also holds its values); null when the allocator has
// no room.
ZKRegistryImpl* CreateRegistry(ZKKR::ZKAllocator* allocator, UserHandle handle);

}  // namespace ZKUP
