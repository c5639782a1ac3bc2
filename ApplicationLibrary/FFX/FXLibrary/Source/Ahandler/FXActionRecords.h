// The small records the action preprocessor builds from an action's fixed parameters, so that the
// action's handler reads them instead of evaluating the parameters each time it runs. Plain data
// without a destructor, built in place on the allocator the preprocessor is given and owned by
// the parameter list they are attached to. Every record starts with its 32-bit kind.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

namespace FFX {

// Kind 0: the index of the last candidate of a candidate list that can yield anything, so the
// handler stops there.
struct FXActionLastParamIndex {
    static constexpr zk_uint32 kKind = 0;

    zk_uint32 kind = kKind;
    zk_uint32 lastIndex = 0;

    void SetLastIndex(zk_uint32 value) { lastIndex = value; }
};

// Kind 1: a fixed placement offset in the effect's local frame. The flags tell the handler which
// of the two values to apply; a value set with a clear flag is still stored.
struct alignas(16) FXActionLocalOffset {
    static constexpr zk_uint32 kKind = 1;

    zk_uint32 kind = kKind;
    zk_uint8 hasTranslation = 0;
    zk_uint8 hasRotation = 0;
    zk_uint8 reserved[10] = {};
    Vector4 translation{0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 rotation{0.0f, 0.0f, 0.0f, 1.0f};

    void SetTranslation(const Vector4& value, zk_uint8 flag) {
        translation = value;
        hasTranslation = flag;
    }
    void SetRotation(const Vector4& value, zk_uint8 flag) {
        rotation = value;
        hasRotation = flag;
    }
};

// The kind of a record attached to a parameter list; false for none.
inline bool ReadRecordKind(const void* record, zk_uint32* kind) {
    if (record == nullptr) return false;
    *kind = *static_cast<const zk_uint32*>(record);
    return true;
}

}  // namespace FFX
