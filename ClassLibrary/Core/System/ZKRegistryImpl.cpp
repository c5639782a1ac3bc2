/*
 * Serves one user's preferences from two hash tables: built-in keys bound to getter and setter
 * functions, and typed values the program stores. Get, Set and Contains try the built-in table
 * first, without a lock, and fall through to the stored values, which they touch under the mutex.
 * An entry of the stored table owns one block of the value allocator, which is freed when the
 * entry is replaced, resized or cleared. Storing needs a signed-in user, and signing out clears
 * the values. Save writes the stored table to a stream, and Load rebuilds it from one or leaves it
 * empty.
 */
#include "ClassLibrary/Core/System/ZKRegistryImpl.h"

#include <cstring>
#include <new>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKSingleton.h"
#include "ClassLibrary/Core/System/ZKUserPreferenceValues.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "ClassLibrary/IO/ZKInputStream.h"
#include "ClassLibrary/IO/ZKOutputStream.h"

namespace ZKRegistryImplDetail {

// A starting size only: the tables grow by rehashing once they hold more entries than buckets.
constexpr zk_size_t kInitialBuckets = 8;
constexpr zk_uint32 kHashModulus = 999983;
// The smallest entry of a stream: key length, a key of only its zero, type, size.
constexpr zk_uint32 kMinimumEntrySize = 4 + 1 + 4 + 4;

// Marks every slot free when the table is made. The constructor of ZKRegistryImpl searches for
// kInvalidUserHandle, so a slot left unset could be taken for an occupied one.
struct SlotTableHolder {
    ZKUP::UserSlotTable table;
    SlotTableHolder() {
        for (zk_int32 i = 0; i < ZKUP::UserSlotTable::kSlotCount; ++i) {
            table.handles[i] = ZKUP::kInvalidUserHandle;
            table.signedIn[i] = 0;
        }
    }
};

// The size a value of the type must have once stored; 0 for any size.
zk_uint32 FixedSizeOf(ZKUP::PreferenceType type) {
    // Wide text falls to the default, since its size may differ from one value to the next.
    // SetStored reads the 0 as "do not compare sizes".
    switch (type) {
        case ZKUP::kPreferenceBool: return 1;
        case ZKUP::kPreferenceInt32:
        case ZKUP::kPreferenceFloat: return 4;
        case ZKUP::kPreferenceInt64:
        case ZKUP::kPreferenceDouble: return 8;
        default: return 0;
    }
}

// Asks for the remaining size first, so a stream with fewer than 4 bytes left is not read at all.
// The value is assigned only on success.
bool ReadWord(ZKIO::ZKInputStream* stream, zk_uint32& value) {
    zk_uint8 bytes[4];
    if (stream->GetRemainingSize() < sizeof(bytes) || !stream->ReadExact(bytes, sizeof(bytes))) return false;
    value = ZKUT::LoadLittleEndian32(bytes);
    return true;
}

// A short write counts as a failure, so Save can chain these calls and stop at the first one.
bool WriteWord(ZKIO::ZKOutputStream* stream, zk_uint32 value) {
    zk_uint8 bytes[4];
    ZKUT::StoreLittleEndian32(bytes, value);
    return stream->Write(bytes, sizeof(bytes)) == sizeof(bytes);
}

}  // namespace ZKRegistryImplDetail

namespace ZKUP {

zk_uint32 HashPreferenceKey(std::string_view key) {
    // Worked through for "abc": 97, then 97 * 137 + 98 = 13387, then 13387 * 137 + 99 = 1834118,
    // which modulo 999983 gives 834135. Bytes from 0x80 up are negative and wrap: the single byte
    // 0xFF makes h 4294967295 and the result 40310. An empty key hashes to 0.
    zk_uint32 h = 0;
    for (const char c : key) h = h * 137u + static_cast<zk_uint32>(static_cast<zk_int32>(static_cast<signed char>(c)));
    return h % ZKRegistryImplDetail::kHashModulus;
}

UserSlotTable& GetUserSlotTable() {
    return ZKUT::ZKSingleton<ZKRegistryImplDetail::SlotTableHolder, ZKUT::ZKRecreateLifetime>::GetInstance()->table;
}

// Takes a user slot, then fills the built-in table. Both tables live on the system heap, while
// valueAllocator serves only the data blocks and has to outlive the registry, whose destructor
// frees through it.
ZKRegistryImpl::ZKRegistryImpl(ZKKR::ZKAllocator* valueAllocator, UserHandle handle)
    : m_handlers(ZKRegistryImplDetail::kInitialBuckets, ZKPreferenceKeyHash(), std::equal_to<>(),
                 HandlerTable::allocator_type(GetSystemHeapAllocator())),
      m_values(ZKRegistryImplDetail::kInitialBuckets, ZKPreferenceKeyHash(), std::equal_to<>(),
               ValueTable::allocator_type(GetSystemHeapAllocator())),
      m_valueAllocator(valueAllocator),
      m_handle(handle),
      m_userIndex(-1),
      m_signedIn(kSignedOut) {
    m_handlers.max_load_factor(1.0f);
    m_values.max_load_factor(1.0f);
    // An invalid handle takes no slot. When all four slots are occupied the loop ends without a
    // match and m_userIndex stays -1; the registry still works, but starts signed out.
    if (handle != kInvalidUserHandle) {
        UserSlotTable& slots = GetUserSlotTable();
        for (zk_int32 i = 0; i < UserSlotTable::kSlotCount; ++i) {
            if (slots.handles[i] != kInvalidUserHandle) continue;
            slots.handles[i] = handle;
            m_userIndex = i;
            break;
        }
    }
    if (m_userIndex == 0) {
        m_signedIn = 1;
        GetUserSlotTable().signedIn[0] = 1;
    }
    // The table's keys are views of the built-in key texts, not copies, so those texts must
    // outlive the registry. Nothing is added to or removed from m_handlers after this loop, which
    // is why FindHandler needs no lock and may return a pointer into the table.
    const BuiltinPreference* builtins = GetBuiltinPreferences();
    for (zk_uint32 i = 0; i < kBuiltinPreferenceCount; ++i)
        m_handlers.emplace(std::string_view(builtins[i].key), PreferenceHandler{builtins[i].getter, &RefuseBuiltinWrite});
}

// Clears without taking the mutex, so no other thread may still be using the registry. Giving the
// slot back lets the next registry take it; a registry without a slot has index -1 and must not
// touch the table.
ZKRegistryImpl::~ZKRegistryImpl() {
    ClearValuesLocked();
    if (m_userIndex >= 0) GetUserSlotTable().handles[m_userIndex] = kInvalidUserHandle;
}

const PreferenceHandler* ZKRegistryImpl::FindHandler(const char* key) const {
    if (key == nullptr) return nullptr;
    const auto found = m_handlers.find(std::string_view(key));
    return found != m_handlers.end() ? &found->second : nullptr;
}

bool ZKRegistryImpl::Get(const char* key, PreferenceType type, void* buffer, zk_uint32* size) {
    // The getters and GetStored receive a size pointer that is already known not to be null.
    if (key == nullptr || size == nullptr) return false;
    if (const PreferenceHandler* handler = FindHandler(key)) return handler->getter(*this, key, type, buffer, size);
    return GetStored(key, type, buffer, size);
}

bool ZKRegistryImpl::Get(const char* key, const PreferenceType* type, void* buffer, zk_uint32* size) {
    if (type == nullptr) return false;
    return Get(key, *type, buffer, size);
}

bool ZKRegistryImpl::Set(const char* key, PreferenceType type, const void* data, zk_uint32 size) {
    if (key == nullptr) return false;
    if (const PreferenceHandler* handler = FindHandler(key)) return handler->setter(*this, key, type, data, size);
    return SetStored(key, type, data, size);
}

bool ZKRegistryImpl::Contains(const char* key) {
    if (key == nullptr) return false;
    if (FindHandler(key) != nullptr) return true;
    // Taken only after the built-in look-up has missed, since the mutex guards m_values alone.
    ZKKR::ScopedLock lock(m_mutex);
    return m_values.find(std::string_view(key)) != m_values.end();
}

// On entry *size is the capacity of the buffer, on success the size of the value. A missing key or
// a buffer that is too small zeroes the whole buffer and sets *size to 0.
bool ZKRegistryImpl::GetStored(const char* key, PreferenceType type, void* buffer, zk_uint32* size) {
    ZKKR::ScopedLock lock(m_mutex);
    const auto found = m_values.find(std::string_view(key));
    if (found == m_values.end()) {
        if (buffer != nullptr) std::memset(buffer, 0, *size);
        *size = 0;
        return false;
    }
    const StoredValue& value = found->second;
    // A size query is answered before the type is compared, so it succeeds whatever type the
    // caller names.
    if (buffer == nullptr) {
        *size = value.size;
        return true;
    }
    if (*size < value.size) {
        std::memset(buffer, 0, *size);
        *size = 0;
        return false;
    }
    // A wrong type leaves both the buffer and *size as the caller passed them, unlike the failures
    // above.
    if (type != value.type) return false;
    if (value.size != 0) std::memcpy(buffer, value.data, value.size);
    *size = value.size;
    return true;
}

// Creates the entry or overwrites it in place. An existing entry keeps the type it was created
// with: writing it under another type is refused and the old value stays.
bool ZKRegistryImpl::SetStored(const char* key, PreferenceType type, const void* data, zk_uint32 size) {
    ZKKR::ScopedLock lock(m_mutex);
    if (m_signedIn == kSignedOut) return false;
    if (size != 0 && data == nullptr) return false;
    const auto found = m_values.find(std::string_view(key));
    if (found == m_values.end()) {
        void* block = AllocateValue(size);
        if (block == nullptr) return false;
        if (size != 0) std::memcpy(block, data, size);
        // The new entry takes over the block, so it is not freed here.
        EnterValue(key, type, block, size);
        return true;
    }
    StoredValue& value = found->second;
    const zk_uint32 fixed = ZKRegistryImplDetail::FixedSizeOf(type);
    // For an existing Int32 entry a write of 8 bytes is refused, since its fixed size is 4. Wide
    // text has the fixed size 0 and passes with any size.
    if (type != value.type || (fixed != 0 && size != fixed)) return false;
    // A write of equal size reuses the block. Text going from 6 to 10 bytes frees its block before
    // the new one is allocated, so when that allocation fails there is no old value to return to
    // and the entry is erased.
    if (size != value.size) {
        m_valueAllocator->Free(value.data);
        value.data = AllocateValue(size);
        if (value.data == nullptr) {
            m_values.erase(found);
            return false;
        }
        value.size = size;
    }
    if (size != 0) std::memcpy(value.data, data, size);
    return true;
}

// An empty value still gets a block of its own, so every entry owns one.
void* ZKRegistryImpl::AllocateValue(zk_uint32 size) { return m_valueAllocator->Allocate(size != 0 ? size : 1); }

void ZKRegistryImpl::EnterValue(std::string_view key, PreferenceType type, void* data, zk_uint32 size) {
    // Copies the key text into a string on the table's own allocator, so the caller may free its
    // key afterwards. An emplace does not replace an entry that is already there: callers make
    // sure the key is absent, or the block would have no owner.
    m_values.emplace(std::piecewise_construct,
                     std::forward_as_tuple(key.data(), key.size(), m_values.get_allocator()),
                     std::forward_as_tuple(StoredValue{type, data, size}));
}

void ZKRegistryImpl::ClearValues() {
    ZKKR::ScopedLock lock(m_mutex);
    ClearValuesLocked();
}

// The caller holds m_mutex, or is the destructor. The entries hold plain pointers, so the blocks
// have to be freed before clear() drops the last reference to them.
void ZKRegistryImpl::ClearValuesLocked() {
    for (auto& entry : m_values) m_valueAllocator->Free(entry.second.data);
    m_values.clear();
}

void ZKRegistryImpl::OnUserStateChanged(UserHandle user, zk_int32 state) {
    // Notices about other users are ignored. ClearValues locks the mutex itself, so it must not be
    // held here.
    if (user != m_handle) return;
    m_signedIn = state;
    if (state == kSignedOut) ClearValues();
}

bool ZKRegistryImpl::Save(ZKIO::ZKOutputStream* stream) {
    using ZKRegistryImplDetail::WriteWord;
    if (stream == nullptr) return false;
    // Held until the last entry is written, so the count at the front matches the entries that
    // follow.
    ZKKR::ScopedLock lock(m_mutex);
    bool written = WriteWord(stream, static_cast<zk_uint32>(m_values.size()));
    for (const auto& entry : m_values) {
        // The length includes the terminating zero: an Int32 under the key "ab" is written with
        // key length 3 and takes 4 + 3 + 4 + 4 + 4 = 19 bytes.
        const zk_uint32 keyLength = static_cast<zk_uint32>(entry.first.size() + 1);
        const StoredValue& value = entry.second;
        written = written && WriteWord(stream, keyLength) && stream->Write(entry.first.c_str(), keyLength) == keyLength &&
                  WriteWord(stream, static_cast<zk_uint32>(value.type)) && WriteWord(stream, value.size) &&
                  (value.size == 0 || stream->Write(value.data, value.size) == value.size);
        if (!written) break;
    }
    return written;
}

bool ZKRegistryImpl::Load(ZKIO::ZKInputStream* stream) {
    // Comes before the null check, so even a null stream empties the registry, and before the
    // lock, because ClearValues takes the same mutex.
    ClearValues();
    if (stream == nullptr) return false;
    ZKKR::ScopedLock lock(m_mutex);
    if (LoadEntries(stream)) return true;
    // Entries read before the failure are dropped too, so a damaged stream never leaves a partly
    // loaded table.
    ClearValuesLocked();
    return false;
}

// Reads the count and the entries; false at the first count, size or read that the rest of the
// stream cannot satisfy, or at a failed allocation.
bool ZKRegistryImpl::LoadEntries(ZKIO::ZKInputStream* stream) {
    using ZKRegistryImplDetail::ReadWord;
    zk_uint32 count = 0;
    if (!ReadWord(stream, count)) return false;
    // Rejects an impossible count before any work: with 100 bytes left at most 100 / 13 = 7
    // entries fit, so a count of 8 fails here.
    if (count > stream->GetRemainingSize() / ZKRegistryImplDetail::kMinimumEntrySize) return false;
    for (zk_uint32 i = 0; i < count; ++i) {
        zk_uint32 keyLength = 0;
        // A key holds at least its zero, so length 0 is an error. Checking the length against the
        // rest of the stream keeps a bad length from asking for a huge block.
        if (!ReadWord(stream, keyLength) || keyLength == 0 || keyLength > stream->GetRemainingSize()) return false;
        char* keyText = static_cast<char*>(m_valueAllocator->Allocate(keyLength));
        if (keyText == nullptr) return false;
        if (!stream->ReadExact(keyText, keyLength)) {
            m_valueAllocator->Free(keyText);
            return false;
        }
        // The key ends at its first zero; the stored length counts the terminator.
        const std::string_view key(keyText, strnlen(keyText, keyLength));
        zk_uint32 type = 0;
        zk_uint32 size = 0;
        // The && chain stops at the first failure. Size is compared with what is left after both
        // words were read, and before anything is allocated for it.
        bool ok = ReadWord(stream, type) && ReadWord(stream, size) && size <= stream->GetRemainingSize();
        void* data = nullptr;
        if (ok) {
            data = AllocateValue(size);
            ok = data != nullptr && (size == 0 || stream->ReadExact(data, size));
        }
        // From here the block has one owner: the table after EnterValue, or this function, which
        // frees it when the read failed. The key text is only a temporary and is freed on both
        // paths.
        if (ok) {
            const auto found = m_values.find(key);
            if (found != m_values.end()) {
                // A later entry of the same key replaces the earlier one.
                m_valueAllocator->Free(found->second.data);
                m_values.erase(found);
            }
            EnterValue(key, static_cast<PreferenceType>(type), data, size);
        } else if (data != nullptr) {
            m_valueAllocator->Free(data);
        }
        m_valueAllocator->Free(keyText);
        if (!ok) return false;
    }
    return true;
}

// The registry and its values share one allocator. Null comes back for a null allocator or when
// there is no room.
ZKRegistryImpl* CreateRegistry(ZKKR::ZKAllocator* allocator, UserHandle handle) {
    if (allocator == nullptr) return nullptr;
    // The registry holds pointers: it takes their alignment (8 bytes on this platform).
    void* block = ZKKR::HeapNew(sizeof(ZKRegistryImpl), alignof(ZKRegistryImpl), allocator);
    if (block == nullptr) return nullptr;
    try {
        return ::new (block) ZKRegistryImpl(allocator, handle);
    } catch (...) {
        // Placement new does not release the block when the constructor throws, so it is freed
        // here before the exception goes on.
        allocator->Free(block);
        throw;
    }
}

}  // namespace ZKUP
