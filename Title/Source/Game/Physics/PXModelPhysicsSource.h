// The lookups a model body makes in a model's physics data. The physics data resource answers
// them (named bodies across its systems, the later system winning); tests hand in their own.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class hkpRigidBody;

class PXModelPhysicsSource {
public:
    virtual ~PXModelPhysicsSource() = default;
    // The kit body whose name equals name ignoring case, or null; of two systems holding one,
    // the later system's.
    virtual hkpRigidBody* FindRigidBody(const zk_wchar* name) const = 0;
    // The position of that body in the data's body list, or -1.
    virtual zk_int32 FindRigidBodyIndex(const zk_wchar* name) const = 0;
};
