// Constraint records and instances; the library constraint is made when the world adds one.
#include "Platform/Havok/hkpConstraint.h"

#include <BulletDynamics/ConstraintSolver/btTypedConstraint.h>

#include "Platform/Havok/hkpEntity.h"

hkpConstraintData::hkpConstraintData() { setOwnedByCount(true); }

// Either entity or the data may be null; a null one is stored but not referenced, and the
// destructor makes the same checks.
hkpConstraintInstance::hkpConstraintInstance(hkpEntity* entityA, hkpEntity* entityB, hkpConstraintData* data)
    : m_entities{entityA, entityB}, m_data(data) {
    setOwnedByCount(true);
    if (m_data != nullptr) m_data->addReference();
    for (hkpEntity* e : m_entities)
        if (e != nullptr) e->addReference();
}

hkpConstraintInstance::~hkpConstraintInstance() {
    // Members are destroyed only after this body has run, so without the reset the library
    // constraint would outlive the references that hold its bodies.
    m_bullet.reset();
    for (hkpEntity* e : m_entities)
        if (e != nullptr) e->removeReference();
    if (m_data != nullptr) m_data->removeReference();
}

hkpConstraintInstance* hkpConstraintInstance::clone(hkpEntity* entityA, hkpEntity* entityB) const {
    if (entityA == nullptr || entityB == nullptr) return nullptr;
    hkpConstraintInstance* copy = new hkpConstraintInstance(entityA, entityB, m_data);
    // Only the name is carried over: relaxation restarts at 0 and 1 with a count of 0.
    copy->m_name = m_name;
    return copy;
}

// Null when the entity is null or not a rigid body.
hkpRigidBody* hkpConstraintInstance::getRigidBodyA() const { return dynamic_cast<hkpRigidBody*>(m_entities[0]); }

hkpRigidBody* hkpConstraintInstance::getRigidBodyB() const { return dynamic_cast<hkpRigidBody*>(m_entities[1]); }
