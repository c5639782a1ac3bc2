// The character controller a network sees: the character's position and orientation as the
// network knows them, moved by the network's root motion, and the network's ray casts into the
// game's physics world. Owned by the character's MorphemeMotionCtrl; used from the character's
// update task and the main thread, never from two threads at once.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Platform/Morpheme/MRNetwork.h"

class MorphemeMotionCtrl;

class alignas(16) MorphemeChrCtrl : public MR::CharacterControllerInterfaceBase {
public:
    // The collision filter of the network's ray casts.
    static constexpr zk_uint32 kRayCastFilter = 30;

    MorphemeChrCtrl();
    ~MorphemeChrCtrl() override;

    // Ray in the network frame; on a hit the distance from start and the hit point and normal in
    // the network frame. False without a ready physics world or without a hit.
    bool CastRay(const NMP::Vector3& start, const NMP::Vector3& ray, float& distance, NMP::Vector3& position,
                 NMP::Vector3& normal, const MR::Network* network) override;
    bool IsPhysicsDriven() const override { return false; }
    void* GetPhysicsBody() override { return nullptr; }

    // Takes the owner and places the network's world root at the current position and orientation.
    bool Initialize(MorphemeMotionCtrl* owner);
    // Moves by a root-motion delta (game frame): the translation is taken in the previous
    // orientation's space. Then moves the network's world root and hands it the motion flag.
    void ApplyMotion(const Vector4& deltaTranslation, const Vector4& deltaOrientation);

    MorphemeMotionCtrl* GetOwner() const { return m_owner; }
    const Vector4& GetPosition() const { return m_position; }
    const Vector4& GetOrientation() const { return m_orientation; }
    const Vector4& GetPreviousPosition() const { return m_previousPosition; }
    const Vector4& GetPreviousOrientation() const { return m_previousOrientation; }
    void SetPosition(const Vector4& position);  // x, y, z; w stays
    void SetOrientation(const Vector4& orientation) { m_orientation = orientation; }
    zk_uint8 GetMotionFlag() const { return m_motionFlag; }
    void SetMotionFlag(zk_uint8 flag) { m_motionFlag = flag; }

private:
    // Sets the network's world root from the orientation and position (flag 0 places, 1 moves).
    void SetWorldRoot(zk_uint32 flag);

    MorphemeMotionCtrl* m_owner = nullptr;
    Vector4 m_position = {0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 m_orientation = {0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 m_previousPosition = {0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 m_previousOrientation = {0.0f, 0.0f, 0.0f, 1.0f};
    zk_uint8 m_motionFlag = 1;
};
