// Combines the character's nine culling-group masks into the one draw-group mask of its model.
// Each entry is a 64-bit mask with a mode: 0 ORs the mask in, 1 takes it out, any other mode is
// ignored, as is an entry whose mask is 0. Only the low 32 bits of the masks take part; the
// model's mask gets high word 0. Update is O(9). Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class CharacterCtrlBase;

class ChrCullingGroupCtrl {
public:
    static constexpr zk_int32 kEntryCount = 9;
    static constexpr zk_uint8 kModeAdd = 0;
    static constexpr zk_uint8 kModeRemove = 1;
    // The entries the character's component step writes from its status record before each update.
    static constexpr zk_int32 kStatusEntryA = 3;
    static constexpr zk_int32 kStatusEntryB = 7;

    virtual ~ChrCullingGroupCtrl() = default;

    // Modes 0, 0, 0, 0, 0, 0, 1, 1, 1, entry 0's mask 1, the others 0. Always true.
    bool Bind(CharacterCtrlBase* character);
    // Writes the combined mask to the character's model (nothing without one).
    void Update();
    // The combination of the entries as Update writes it.
    zk_uint64 Combine() const;

    // An index outside 0..8 is ignored.
    void SetMask(zk_int32 index, zk_uint64 mask);
    void SetMode(zk_int32 index, zk_uint8 mode);
    zk_uint64 GetMask(zk_int32 index) const;
    zk_uint8 GetMode(zk_int32 index) const;

private:
    struct Entry {
        zk_uint64 mask = 0;
        zk_uint8 mode = kModeAdd;
    };
    CharacterCtrlBase* m_character = nullptr;
    Entry m_entries[kEntryCount];
};
