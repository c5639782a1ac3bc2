// Map objects with a real reaction component for the tests of the code that acts on them: the
// parameter rows the component is built from and the set-up the entity factory gives it. Rows are
// plain bytes the fixture owns, so they outlive the component.
#pragma once

#include <cstring>
#include <new>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Map/Object/MapObjReactionComponent.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"

namespace MapObjReactionTestSupport {

// The rows of one object: an immovable one (weight class 7) by default; a positive durability
// gives it a break control.
struct Rows {
    zk_uint8 instance[40] = {};
    zk_uint8 object[32] = {};
    zk_uint8 gd[12] = {};
    zk_uint8 type[40] = {};

    explicit Rows(zk_int16 durability = 0, zk_uint8 kind = 0) {
        type[MapObjReactionComponent::kTypeWeightClassAt] = MapObjReactionComponent::kImmovableWeightClass;
        instance[MapObjReactionComponent::kObjectKindAt] = kind;
        instance[29] = 255;  // no broken-state physics entry
        if (durability > 0) {
            gd[MapObjReactionComponent::kGdFlagsAt] = 1;
            std::memcpy(type + 4, &durability, 2);
        }
    }
    MapParamRow Instance() const { return {instance, sizeof(instance)}; }
    MapParamRow Object() const { return {object, sizeof(object)}; }
    MapParamRow Gd() const { return {gd, sizeof(gd)}; }
    MapParamRow Type() const { return {type, sizeof(type)}; }
};

// A reaction whose rider counts a test sets (the character-collide reaction counts real riders).
class RiderReaction : public MapObjReactionComponent {
public:
    explicit RiderReaction(const Rows& rows)
        : MapObjReactionComponent(rows.Instance(), rows.Object(), rows.Gd(), rows.Type()) {}
    zk_int32 GetSupportInfo(zk_int32 out[5]) const override {
        zk_int32 sum = 0;
        for (zk_int32 i = 0; i < 5; ++i) {
            if (out != nullptr) out[i] = riders[i];
            sum += riders[i];
        }
        return sum;
    }
    zk_int32 riders[5] = {0, 0, 0, 0, 0};
};

// Made on the default heap, attached to the entity (its parts built) and set up, as the entity
// factory does; the entity releases it.
template <class T = MapObjReactionComponent>
T* Attach(GameEntity& entity, const Rows& rows) {
    T* reaction;
    if constexpr (std::is_same_v<T, MapObjReactionComponent>)
        reaction = new (ZKKR::GetDefaultHeap()) T(rows.Instance(), rows.Object(), rows.Gd(), rows.Type());
    else
        reaction = new (ZKKR::GetDefaultHeap()) T(rows);
    entity.AddComponent(reaction);
    reaction->Initialize();
    return reaction;
}

}  // namespace MapObjReactionTestSupport
