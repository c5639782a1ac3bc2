// What a model body asks of a model's physics data: its named bodies (across its systems, the
// later system winning) and its constraints with the names of the bodies they join. The physics
// data resource answers it; tests hand in their own. Names are the data's narrow names, compared
// ignoring ASCII case.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class hkpRigidBody;
class hkpConstraintInstance;

class PXModelPhysicsSource {
public:
    virtual ~PXModelPhysicsSource() = default;
    // The kit body of that name, or null; of two systems holding one, the later system's.
    virtual hkpRigidBody* FindRigidBody(const char* name) const = 0;
    // That body's index within its system, or -1.
    virtual zk_int32 FindRigidBodyIndex(const char* name) const = 0;
    // Every constraint of every system, in order.
    virtual zk_int32 GetConstraintCount() const { return 0; }
    // Constraint i and the names of its bodies A and B (null where unnamed); null out of range.
    virtual const hkpConstraintInstance* GetConstraint(zk_int32 index, const char** nameA, const char** nameB) const {
        (void)index;
        *nameA = *nameB = nullptr;
        return nullptr;
    }
};
