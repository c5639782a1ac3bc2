#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYNameTable.h"

namespace ZKLY {

LYNameTable::LYNameTable() : count(0), buckets(0), capacity(0), cursor(0) { lock.Create(); }

LYNameTable::~LYNameTable() { lock.Destroy(); }

bool LYNameTable::Init(zk_uint32 n) {
    if (n == 0) return false;
    lock.Lock(-1);
    capacity = n < 3 ? 3 : n;
    buckets = capacity / 3;
    cursor = buckets;
    count = 0;
    entries.assign(capacity, Entry{nullptr, nullptr, nullptr, nullptr});
    lock.Unlock();
    return true;
}

zk_uint32 LYNameTable::Hash(const char* name) const {
    if (buckets == 0 || name == nullptr) return 0;
    zk_uint32 h = 0;
    for (const char* p = name; *p != 0; ++p) {
        const zk_uint32 c = static_cast<zk_uint32>(static_cast<zk_int32>(static_cast<signed char>(*p)));
        h = (c + h * 256u) % buckets;
    }
    return h;
}

zk_int32 LYNameTable::Compare(const char* a, const char* b) {
    const unsigned char* x = reinterpret_cast<const unsigned char*>(a);
    const unsigned char* y = reinterpret_cast<const unsigned char*>(b);
    while (*x != 0 && *x == *y) {
        ++x;
        ++y;
    }
    return static_cast<zk_int32>(*x) - static_cast<zk_int32>(*y);
}

bool LYNameTable::Insert(const char* name, void* value) {
    if (name == nullptr) return false;
    lock.Lock(-1);
    if (count >= capacity || buckets == 0) {
        lock.Unlock();
        return false;
    }
    Entry* head = &entries[Hash(name)];
    if (head->name == nullptr) {
        head->name = name;
        head->value = value;
        ++count;
        lock.Unlock();
        return true;
    }
    const zk_int32 order = Compare(head->name, name);
    if (order == 0) {
        lock.Unlock();
        return false;
    }
    // The end of the chain the comparison chooses: the lesser chain when the head's name is below
    // the new one. A chain is never longer than the table.
    const bool below = order < 0;
    Entry* last = head;
    for (zk_uint32 steps = 0; steps < capacity; ++steps) {
        Entry* next = below ? last->lesser : last->greater;
        if (next == nullptr) break;
        // A name already on the chain is a duplicate too: it keeps its value, and no entry goes to a
        // copy that Find would never reach.
        if (Compare(next->name, name) == 0) {
            lock.Unlock();
            return false;
        }
        last = next;
    }
    // A free entry from the cursor on, wrapping to the start once.
    bool wrapped = false;
    while (entries[cursor].name != nullptr) {
        if (++cursor >= capacity) {
            if (wrapped) {
                cursor = 0;
                lock.Unlock();
                return false;
            }
            wrapped = true;
            cursor = 0;
        }
    }
    Entry* added = &entries[cursor];
    if (below) {
        last->lesser = added;
        added->lesser = nullptr;
        added->greater = last;
    } else {
        last->greater = added;
        added->greater = nullptr;
        added->lesser = last;
    }
    added->name = name;
    added->value = value;
    ++count;
    lock.Unlock();
    return true;
}

void* LYNameTable::Find(const char* name) {
    if (name == nullptr) return nullptr;
    lock.Lock(-1);
    if (count == 0 || buckets == 0) {
        lock.Unlock();
        return nullptr;
    }
    Entry* entry = &entries[Hash(name)];
    void* found = nullptr;
    if (entry->name != nullptr) {
        const bool below = Compare(entry->name, name) < 0;
        for (zk_uint32 steps = 0; entry != nullptr && steps <= capacity; ++steps) {
            if (Compare(entry->name, name) == 0) {
                found = entry->value;
                break;
            }
            entry = below ? entry->lesser : entry->greater;
        }
    }
    lock.Unlock();
    return found;
}

}  // namespace ZKLY
