// The handle registries of the sound library: fixed-capacity tables of cues, emitters or bank
// packs named across threads by 32-bit handles (low 16 bits the slot, high 16 bits a generation),
// so that a handle kept after its object was released resolves to nothing instead of reaching the
// slot's next occupant.
#pragma once

#include <atomic>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKLY {

typedef zk_uint32 LYHandle;

// One process-wide generation counter per element kind: every registry of the kind advances the
// same counter, so two registries of one kind never issue the same handle for the same slot.
template <class T>
class LYGenerationCounter {
public:
    // Advances the counter (65535 wraps to 1; 0 is never issued) and answers the new value.
    static zk_uint32 Next() {
        zk_uint32 current = s_value.load(std::memory_order_relaxed);
        zk_uint32 next;
        do {
            next = current >= 0xFFFFu ? 1u : current + 1u;
        } while (!s_value.compare_exchange_weak(current, next, std::memory_order_relaxed));
        return next;
    }
    // For tests that walk the counter round its wrap.
    static zk_uint32 Peek() { return s_value.load(std::memory_order_relaxed); }

private:
    static inline std::atomic<zk_uint32> s_value{0};
};

// Add, FindHandle and Release are O(live objects) at worst and take the registry's lock; Get is
// O(1) and lock-free. The tables are sized to the full capacity in Reserve and never move, so a
// Get racing an Add reads a slot that exists; a slot's generation is published after its object,
// so a Get that sees the generation sees the object.
template <class T>
class ILYDataManager {
public:
    static constexpr LYHandle kEmptyHandle = 0;
    // A handle has 16 bits of slot index and 0xFFFF is never a handle's slot, so slots 0..0xFFFE.
    static constexpr zk_uint32 kMaxCapacity = 0xFFFFu;

    ILYDataManager() { lock.Create(); }
    virtual ~ILYDataManager() { lock.Destroy(); }
    ILYDataManager(const ILYDataManager&) = delete;
    ILYDataManager& operator=(const ILYDataManager&) = delete;

    // Sets the capacity (at most kMaxCapacity; a larger request is clamped and answers false) and
    // empties the slot tables; the live-handle list keeps what it holds. Set-up only: no Get may
    // run while the tables are replaced.
    virtual bool Reserve(zk_uint32 newCapacity) {
        bool accepted = newCapacity <= kMaxCapacity;
        if (!accepted) newCapacity = kMaxCapacity;
        lock.Lock(-1);
        liveHandles.reserve(newCapacity);
        objects = std::vector<std::atomic<T>>(newCapacity);
        generations = std::vector<std::atomic<zk_uint32>>(newCapacity);
        freeSlots.clear();
        freeSlots.reserve(newCapacity);
        used.store(0, std::memory_order_relaxed);
        capacity = newCapacity;
        lock.Unlock();
        return accepted;
    }

    // The empty handle when the registry is full.
    LYHandle Add(T object) {
        lock.Lock(-1);
        zk_uint32 index;
        if (freeSlots.empty()) {
            index = used.load(std::memory_order_relaxed);
            if (index >= capacity) {
                lock.Unlock();
                return kEmptyHandle;
            }
            used.store(index + 1, std::memory_order_release);
        } else {
            index = freeSlots.back();
            freeSlots.pop_back();
        }
        zk_uint32 generation = LYGenerationCounter<T>::Next();
        objects[index].store(object, std::memory_order_relaxed);
        generations[index].store(generation, std::memory_order_release);
        LYHandle handle = index | (generation << 16);
        liveHandles.push_back(handle);
        lock.Unlock();
        return handle;
    }

    // Null for the empty handle, 0xFFFF, an index past the table or a stale generation.
    T Get(LYHandle handle) const {
        if (!IsValid(handle)) return T();
        return objects[handle & 0xFFFFu].load(std::memory_order_relaxed);
    }

    LYHandle FindHandle(T object) {
        lock.Lock(-1);
        LYHandle found = kEmptyHandle;
        for (LYHandle handle : liveHandles) {
            if (IsValid(handle) && objects[handle & 0xFFFFu].load(std::memory_order_relaxed) == object) {
                found = handle;
                break;
            }
        }
        lock.Unlock();
        return found;
    }

    // An invalid handle changes nothing; the object itself is the caller's to destroy.
    void Release(LYHandle handle) {
        lock.Lock(-1);
        if (IsValid(handle)) {
            zk_uint32 index = handle & 0xFFFFu;
            generations[index].store(0, std::memory_order_release);
            objects[index].store(T(), std::memory_order_relaxed);
            freeSlots.push_back(index);
            for (auto it = liveHandles.begin(); it != liveHandles.end(); ++it) {
                if (*it == handle) {
                    liveHandles.erase(it);
                    break;
                }
            }
        }
        lock.Unlock();
    }

    // Under the lock: the sound thread asks while game threads add.
    zk_uint32 GetLiveCount() const {
        lock.Lock(-1);
        zk_uint32 count = static_cast<zk_uint32>(liveHandles.size());
        lock.Unlock();
        return count;
    }
    zk_uint32 GetCapacity() const { return capacity; }
    const std::vector<LYHandle>& GetLiveHandles() const { return liveHandles; }
    ZKKR::ZKPlainLightMutex& GetLock() { return lock; }

protected:
    bool IsValid(LYHandle handle) const {
        if (handle == 0 || handle == 0xFFFFu) return false;
        zk_uint32 index = handle & 0xFFFFu;
        if (index >= used.load(std::memory_order_acquire)) return false;
        zk_uint32 generation = handle >> 16;
        return generation != 0 && generations[index].load(std::memory_order_acquire) == generation;
    }

    std::vector<LYHandle> liveHandles;
    std::vector<std::atomic<T>> objects;
    std::vector<std::atomic<zk_uint32>> generations;
    std::vector<zk_uint32> freeSlots;
    // Slots handed out so far; the tables themselves hold capacity entries from Reserve on.
    std::atomic<zk_uint32> used{0};
    mutable ZKKR::ZKPlainLightMutex lock;
    zk_uint32 capacity = 0;
};

}  // namespace ZKLY
