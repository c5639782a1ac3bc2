/*
 * Turns the kit's contact callbacks for one attached model into a list with at most one record per
 * other body. Attach puts this listener on each body of the model; a callback then finds which
 * side is the model's, asks the two virtual hooks whether to disable and whether to record, and
 * merges the result into the list. Records pile up over callbacks until ClearContacts, Attach or
 * Detach empties them, so the owner clears them between steps.
 */
#include "Title/Source/Physics/Body/PXModelRigidBodyContactListener.h"

#include <cmath>

#include "Platform/Havok/hkpEntity.h"
#include "Title/Source/Physics/Body/PXModelRigidBody.h"

PXModelRigidBodyContactListener::PXModelRigidBodyContactListener(ZKKR::ZKAllocator* allocator)
    : m_contacts(allocator) {}

PXModelRigidBodyContactListener::~PXModelRigidBodyContactListener() { Detach(); }

bool PXModelRigidBodyContactListener::ShouldDisableContact(hkpRigidBody* ownBody, hkpRigidBody* otherBody) {
    (void)ownBody;
    (void)otherBody;
    return false;
}

bool PXModelRigidBodyContactListener::ShouldRecordContact(hkpRigidBody* ownBody, hkpRigidBody* otherBody) {
    (void)ownBody;
    (void)otherBody;
    return true;
}

void PXModelRigidBodyContactListener::Attach(PXModelRigidBody* model) {
    Detach();
    m_model = model;
    if (model == nullptr) return;
    // Read once, at attach time: a later change in the number of bodies does not switch the mode.
    m_recordEveryPoint = model->GetBodyCount() == 1;
    model->AddContactListener(this);
}

void PXModelRigidBodyContactListener::Detach() {
    // Walks the model's present bodies, so the model must still exist when this runs, also when it
    // runs from the destructor.
    if (m_model != nullptr) {
        for (zk_int32 i = 0; i < m_model->GetBodyCount(); ++i) m_model->GetBodyAt(i)->removeContactListener(this);
    }
    m_model = nullptr;
    m_recordEveryPoint = false;
    m_contacts.clear();
}

namespace PXModelRigidBodyContactListenerDetail {
// Goes by the owner in the body's link instead of searching the model's body list, so the cost
// does not grow with the number of bodies.
bool Owns(const PXModelRigidBody* model, const hkpRigidBody* body) {
    const PXEntityLink* link = PXEntityLink::OfObject(body);
    return link != nullptr && link->owner == model;
}
Vector4 Of(const hkVector4& v, zk_float32 w) { return Vector4{v.x, v.y, v.z, w}; }
}  // namespace PXModelRigidBodyContactListenerDetail

void PXModelRigidBodyContactListener::contactPointCallback(const hkpContactPointEvent& event) {
    using namespace PXModelRigidBodyContactListenerDetail;
    if (m_model == nullptr) return;
    zk_int32 own;
    // Side 0 is tried first, so when two bodies of the same model touch, body 0 counts as the own
    // one and body 1 is recorded as the other.
    if (Owns(m_model, event.getBody(0))) {
        own = 0;
    } else if (Owns(m_model, event.getBody(1))) {
        own = 1;
    } else {
        return;
    }
    const zk_int32 other = 1 - own;
    hkpRigidBody* ownBody = event.getBody(own);
    hkpRigidBody* otherBody = event.getBody(other);
    const hkpShapeKey* keys = event.getShapeKeys(other);
    const zk_int32 otherKey = keys != nullptr ? static_cast<zk_int32>(keys[0]) : -1;

    // Disabling does not end the callback: a disabled point can still be recorded below.
    if (ShouldDisableContact(ownBody, otherBody) && event.m_contactPointProperties != nullptr) {
        event.m_contactPointProperties->setIsDisabled();
    }
    if (!m_recordEveryPoint && event.m_type != hkpContactPointEvent::TYPE_TOI &&
        event.m_type != hkpContactPointEvent::TYPE_EXPAND_MANIFOLD) {
        return;
    }
    if (!ShouldRecordContact(ownBody, otherBody)) return;
    if (ownBody->getMotionType() == hkpMotion::MOTION_FIXED) return;

    PXModelContact contact{};
    if (event.m_contactPoint != nullptr) {
        // Flipped when the model's body is side 1, so that the recorded direction has the same
        // meaning whichever side the kit put it on. Only x, y and z turn; w is passed on as it is.
        const zk_float32 sign = own == 1 ? -1.0f : 1.0f;
        const hkVector4& n = event.m_contactPoint->m_separatingNormal;
        contact.position = Of(event.m_contactPoint->m_position, 1.0f);
        contact.normal = Vector4{n.x * sign, n.y * sign, n.z * sign, n.w};
    }
    contact.otherVelocity = otherBody != nullptr ? Of(otherBody->getLinearVelocity(), 0.0f) : Vector4{0, 0, 0, 0};
    contact.ownVelocity = Of(ownBody->getLinearVelocity(), 0.0f);
    contact.otherBody = otherBody;
    contact.otherShapeKey = otherKey;
    contact.impactSpeed = std::fabs(event.getSeparatingVelocity());
    contact.reserved = 0;

    for (PXModelContact& record : m_contacts) {
        if (record.otherBody != otherBody) continue;
        // Strictly greater, so equal speeds keep the earlier record. Speeds 3, 5 and 4 against one
        // body leave the record of 5, replaced as a whole so that its position and normal belong
        // to that speed.
        if (contact.impactSpeed > record.impactSpeed) record = contact;
        return;
    }
    m_contacts.TryPushBack(contact);  // the step goes on without the record when the heap is full
}

void PXThroughContactListener::contactPointCallback(const hkpContactPointEvent& event) {
    if (event.m_contactPointProperties != nullptr) event.m_contactPointProperties->setIsDisabled();
}
