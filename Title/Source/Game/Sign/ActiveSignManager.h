// The active slots: at most a fixed number of visible signs (20 in the game) hold a slot, which
// gives the sign its appear, main and vanish effects and a key guide. A new sign displaces an
// overlapping slot of lower priority; without a free slot the farthest server sign of a category
// over its cap, else the farthest slot of priority 0-1, else of priority 2, is taken; own signs
// (priority 3) are never displaced. Each frame the nearest touchable slot of every sign type
// gets its key guide stepped and the others are hidden.
//
// Contract: main thread only; Acquire and Update are O(slots), the rest O(1).
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKNonCopyable.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "SfxFramework/Source/Handle/FXCGSfxCtrl.h"

class SignKeyGuideCtrl;
class SignKeyGuideEntity;
class SignManager;
class SignWorldServices;

class ActiveSignManager : public ZKUT::ZKNonCopyable {
public:
    static constexpr zk_int32 kTypeCount = 12;
    static constexpr zk_int32 kNoSlot = -1;

    // An occupied slot has a non-zero handle.
    struct Slot {
        zk_uint32 handle = 0;
        zk_int32 priority = 0;
        zk_float32 x = 0.0f, y = 0.0f, z = 0.0f;
        FX4CG::FXCGSfxCtrl effect;
        zk_uint8 touchable = 0;
        SignKeyGuideEntity* entity = nullptr;
        SignKeyGuideCtrl* keyGuide = nullptr;
    };
    // Per sign type: the nearest touchable slot (-1 none) and the in-use flag.
    struct TypeEntry {
        zk_int32 nearest = kNoSlot;
        zk_uint8 inUse = 0;
    };

    // The effect ids of a sign type (0 none): appear, main, vanish.
    struct EffectIds {
        zk_int32 appear = 0;
        zk_int32 main = 0;
        zk_int32 vanish = 0;
    };
    static EffectIds EffectsOfType(zk_int32 type);

    // owner: told when a key guide leaves a type in use (EndSignUse); null in tests of the slots
    // alone.
    ActiveSignManager(ZKKR::ZKAllocator* allocator, zk_int32 slotCount, SignWorldServices& world,
                      SignManager* owner = nullptr);
    ~ActiveSignManager() override;

    // Once only: the slots with their key-guide entities and key guides; false (finalised) on a
    // failed allocation.
    bool Initialize();
    void Finalize();

    // The slot index given to the sign, or -1.
    zk_int32 Acquire(zk_uint32 handle, zk_float32 x, zk_float32 y, zk_float32 z, zk_float32 yaw, zk_int32 priority,
                     bool touchable);
    void Release(zk_uint32 handle, zk_int32 index);
    // Every slot freed without vanish effects.
    void ReleaseAll();
    void SetTouchable(zk_uint32 handle, zk_int32 index, bool on);
    zk_uint32 NearestOfType(zk_int32 type) const;
    zk_uint32 NearestOfTypeWithGuide(zk_int32 type) const;
    void MarkInUse(zk_int32 type);
    void ClearInUse(zk_int32 type);
    bool IsInUse(zk_int32 type) const;
    void Update(zk_float32 frameTime);

    bool IsInitialized() const { return m_initialized; }
    zk_int32 GetSlotCount() const { return m_slotCount; }
    // The slot at the index; null outside the slots.
    const Slot* GetSlot(zk_int32 index) const;
    // The key-guide entity of the slot; null when the index is not below the slot count.
    SignKeyGuideEntity* GetKeyGuideEntity(zk_uint32 index) const;
    // The index of the nearest touchable slot of the type, -1 none.
    zk_int32 NearestSlotOfType(zk_int32 type) const;
    zk_int32 CountOccupied() const;
    // The effects made since creation (appear and main effects that started).
    zk_int32 GetEffectsMade() const { return m_effectsMade; }

private:
    bool OverlapAllows(zk_uint32 handle, zk_float32 x, zk_float32 y, zk_float32 z, zk_int32 priority);
    zk_int32 ChooseVictim() const;
    zk_int32 FarthestWhere(bool (*test)(const Slot&), const Vector4& player) const;
    void Free(Slot& slot);

    ZKKR::ZKAllocator* m_allocator;
    zk_int32 m_slotCount;
    SignWorldServices& m_world;
    SignManager* m_owner;
    bool m_initialized = false;
    std::vector<Slot> m_slots;
    TypeEntry m_types[kTypeCount];
    zk_int32 m_effectsMade = 0;
};
