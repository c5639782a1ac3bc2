// The physics of a collision part: the rigid bodies of its low- and high-detail shapes, put into
// and taken out of the game's physics world on the collision layers that the part's kind and
// detail call for, with the kind's contact listener hooked on. The area's collision loader attaches
// and detaches the shapes as they stream; scripts switch the part off and on through SetEnabled,
// which the next Update applies. The low body is also a collider of the cloth world while it is in
// the physics world. Attach and Detach cost one body creation or destruction; Update is O(1).
// Without a physics world Attach and Detach do nothing. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Map/Hit/MapPhysicsComponent.h"

class HavokPhysicsData;
class PXRigidBody;
class PXWorld;
class hkpContactListener;

class MapHitPhysicsComponent : public MapPhysicsComponent {
public:
    // Collision physics applies what changed in update group 7.
    static constexpr zk_int32 kTaskSlot = 7;
    // What a collision body is to its owner, and the owner kind its link names.
    static constexpr zk_int32 kBodyMode = 4;
    static constexpr zk_int32 kBodyKind = 8;

    // heap: where the bodies are made (null: the default heap).
    explicit MapHitPhysicsComponent(ZKKR::ZKAllocator* heap = nullptr);
    // Detaches whatever is left, then the base leaves the back-read chain.
    ~MapHitPhysicsComponent() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    // Leaves the back-read chain, detaches the high body, then the low body.
    void Finalize() override;
    // Adds each body to, or removes it from, the world to match the enabled flag (the low body
    // joins or leaves the cloth world with it).
    void Update(const GameFrameRecord* frame) override;
    void SetEnabled(bool on) override { m_enabled = on ? 1 : 0; }
    bool IsEnabled() const override { return m_enabled != 0; }

    // Makes the body of the detail from the first shape record of the shape data that has a body
    // (a body already there is detached first); with the high body in place the low body moves to
    // its "with high" layer. A shape without such a record leaves the detail without a body.
    void Attach(bool lowDetail, HavokPhysicsData* shapeData);
    // Removes and destroys the body of the detail; without the high body the low body goes back to
    // its "alone" layer.
    void Detach(bool lowDetail);
    // The loader's release: with lowDetail the high body (when present) and then the low body go;
    // without it only the high body.
    void DetachByDetail(bool lowDetail);
    bool HasBody(bool lowDetail) const { return GetBody(lowDetail) != nullptr; }
    PXRigidBody* GetBody(bool lowDetail) const { return lowDetail ? m_lowBody : m_highBody; }

    // The part's alternate layer byte: an ordinary kind's low body takes layer 13 (11 with the
    // high body) instead of 12 (10). The layout does not carry it yet; 0 at construction.
    void SetAlternateLayer(bool on) { m_alternate = on ? 1 : 0; }
    // True the first time it is asked: a part whose shape has no material table says so once.
    bool TakeMissingMaterialNote() {
        const bool first = m_missingMaterialNoted == 0;
        m_missingMaterialNoted = 1;
        return first;
    }

private:
    zk_int32 GetCollisionKind() const;
    zk_int32 GetLowLayer() const;
    hkpContactListener* GetContactListener() const;
    void DestroyBody(PXRigidBody*& body, bool cloth);

    PXRigidBody* m_lowBody = nullptr;
    PXRigidBody* m_highBody = nullptr;
    zk_uint8 m_enabled = 1;
    zk_uint8 m_alternate = 0;
    zk_uint8 m_missingMaterialNoted = 0;
};
