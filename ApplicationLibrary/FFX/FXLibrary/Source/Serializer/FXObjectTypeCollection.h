// A creatable effect that stands for several: each request picks one of its items by the value
// the manager keeps in one of its selector slots. Only the effect file reader builds and fills one.
#pragma once

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXObjectType.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace FFX {

// Owns its items array (on the heap that owns it) and each distinct effect it names once: the
// same effect may stand at several places.
class FXObjectTypeCollection : public FXCreatableEffect {
public:
    // Collections inside collections are followed this deep when picking; deeper ones pick nothing
    // (a file can nest them without end).
    static constexpr zk_int32 kMaxSelectDepth = 8;

    explicit FXObjectTypeCollection(zk_int32 key = 0) : FXCreatableEffect(key) {}
    ~FXObjectTypeCollection() override;
    static ZKRF::ZKRuntimeClass* GetRuntimeClassStatic();
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;

    // The manager's selector value at selectorSlot (0 for a slot of 50 or more) picks items[value]
    // when below itemCount, else items[0]; an empty collection picks nothing. A picked collection
    // picks in turn.
    FXObjectType* GetDefinition(FXManager* manager) override;
    // The item picked for one request, before any nested collection picks: null when empty.
    FXCreatableEffect* Select(FXManager* manager) const;

    zk_uint32 selectorSlot = 0;
    FXCreatableEffect** items = nullptr;
    zk_uint32 itemCount = 0;

private:
    FXObjectType* DefinitionAt(FXManager* manager, zk_int32 depth);
};

}  // namespace FFX
