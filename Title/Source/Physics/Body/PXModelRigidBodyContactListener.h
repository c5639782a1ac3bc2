// Contact reports of a model's bodies: one record per other body touched in a step, the one with
// the larger impact speed kept. Map objects derive from it to disable or filter contacts. The
// callbacks arrive during the world's step; the owner reads Contacts() after it.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "ClassLibrary/Core/Util/PODVector.h"
#include "Platform/Havok/hkpContactListener.h"

namespace ZKKR {
class ZKAllocator;
}
class PXModelRigidBody;

struct PXModelContact {
    Vector4 position;         // w = 1
    Vector4 normal;           // from the model's body towards the other one's side as the kit gives it
    Vector4 otherVelocity;    // linear velocity of the other body
    Vector4 ownVelocity;      // linear velocity of the model's body
    hkpRigidBody* otherBody;
    zk_int32 otherShapeKey;   // -1 when the contact carries none for the other body
    zk_float32 impactSpeed;   // |separating velocity|
    zk_uint32 reserved;       // zero
};

class PXModelRigidBodyContactListener : public hkpContactListener {
public:
    explicit PXModelRigidBodyContactListener(ZKKR::ZKAllocator* allocator);
    ~PXModelRigidBodyContactListener() override;

    void contactPointCallback(const hkpContactPointEvent& event) override;
    // True disables the contact point before the solver sees it.
    virtual bool ShouldDisableContact(hkpRigidBody* ownBody, hkpRigidBody* otherBody);
    // False keeps the contact out of the records.
    virtual bool ShouldRecordContact(hkpRigidBody* ownBody, hkpRigidBody* otherBody);

    // Listens to every body of the model (detaching from any earlier one first); a model of one
    // body records lasting points too, not only new ones.
    void Attach(PXModelRigidBody* model);
    // Stops listening, forgets the model and clears the records.
    void Detach();
    void ClearContacts() { m_contacts.clear(); }

    PXModelRigidBody* GetModel() const { return m_model; }
    bool RecordsEveryPoint() const { return m_recordEveryPoint; }
    const ZKUT::PODVector<PXModelContact>& Contacts() const { return m_contacts; }

private:
    PXModelRigidBody* m_model = nullptr;
    // On the allocator given at construction; a record that finds no room there is dropped.
    ZKUT::PODVector<PXModelContact> m_contacts;
    bool m_recordEveryPoint = false;
};

// Makes bodies pass through each other: every contact point it is told about is disabled.
class PXThroughContactListener : public hkpContactListener {
public:
    void contactPointCallback(const hkpContactPointEvent& event) override;
};
