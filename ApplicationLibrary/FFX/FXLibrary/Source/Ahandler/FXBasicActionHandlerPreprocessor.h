// The effect library's own action preprocessor: which actions need the entity's framework storage
// (entity actions) or the spawn storage (spawn actions), and the constant records built while
// effect data loads for candidate lists (kind 0), fixed placement offsets (kind 1) and the
// framework's effect types (kinds 2 to 7). Every call is O(parameters read); records come from
// the allocator given and belong to the parameter list they are attached to.
#pragma once

#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXActionHandler.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParam.h"

namespace FFX {

// Ids 120 and above count as entity and spawn actions; the lists cover 0 ... 119.
constexpr zk_uint32 kCapabilityListSize = 120;

class FXBasicActionHandlerPreprocessor : public FXActionHandlerPreprocessor {
public:
    // Kind 0 for 14, 16, 87, 92, 95; kind 1 for 35 when its first six parameters are fixed floats;
    // null otherwise or when the allocation fails.
    void* CreateActionData(FXEnvironmentAllocator* allocator, zk_uint32 actionId, FXParamList* params) override;
    // Null while the effect data switch is off; kinds 2 to 7 for the framework's effect types.
    void* CreateEffectData(FXEnvironmentAllocator* allocator, zk_uint32 effectTypeKey, FXParamList* params) override;
    bool IsEntityAction(zk_uint32 actionId) override;
    bool IsSpawnAction(zk_uint32 actionId) override;
    // Handled for effect type keys 2000 ... 2199 (with a result read from the instance's creation
    // list for 2101, 2102 and 2117); not handled and true for any other key.
    void QueryEffectType(FXEffectInstance* instance, bool* handled, bool* result) override;

    // How a parameter list gives back a record this preprocessor made: a record inside the
    // parameter allocator goes back to it with its kind's size (one of an unknown kind is left to
    // the allocator's stop); any other record to the heap that owns it. Installed while this
    // preprocessor is the current one.
    static void ReleaseRecord(void* record);
};

// The effect data switch: off at start; the framework turns it on when its effect system first
// starts.
void SetEffectDataEnabled(zk_uint8 enabled);
bool IsEffectDataEnabled();

// The records of the framework's effect types. Tick fields are seconds; flag bytes are 1 when
// their parameter is not 0.
struct FXEffectData2 {  // 2023
    zk_uint32 kind = 2;
    FXTick tickA = 0.0f;
    FXTick tickB = 0.0f;
    zk_int32 value = 0;
    FXTick tickC = 0.0f;
    zk_uint8 flagA = 0;
    zk_uint8 flagB = 0;
    zk_uint8 reserved[2] = {};
};
struct FXEffectData3 {  // 2020, 2024
    zk_uint32 kind = 3;
    FXTick tickA = 0.0f;
    zk_int32 value = 0;
    FXTick tickB = 0.0f;
    zk_uint8 flagA = 0;
    zk_uint8 flagB = 0;
    zk_uint8 reserved[2] = {};
};
struct FXEffectFlagData {  // 2031, 2035 (kind 4); 2032, 2034 (kind 5); 2102 (kind 7, flagB 0)
    zk_uint32 kind = 0;
    zk_uint8 flagA = 0;
    zk_uint8 flagB = 0;
    zk_uint8 reserved[2] = {};
};
struct FXEffectData6 {  // 2101
    zk_uint32 kind = 6;
    FXTick tick = 0.0f;
    zk_uint8 flag = 0;
    zk_uint8 reserved[3] = {};
};

}  // namespace FFX
