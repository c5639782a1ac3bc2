// The key guide of one active sign slot: while the local player stands inside the sign's upright
// cylinder it offers the action-button prompt (the player's prompt list and an action id of the
// key-guide manager for the slot's entity); while the sign is in use the prompt is withdrawn and
// the guide is suspended until the player leaves. States: 0 off, 1 suspended, 2 waiting (outside,
// or just set up), 3 prompting.
//
// Contract: main thread only; every operation is O(1) but the prompt list's O(8).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "ClassLibrary/Core/Kernel/ZKNonCopyable.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"

class SignWorldServices;

// An upright cylinder: the base point, the axis (0, 2h, 0) and the radius. A point is inside when
// its height lies between the base and the top (both included) and its squared horizontal
// distance from the axis is not greater than the radius squared.
struct SignCylinder {
    Vector4 base{0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 axis{0.0f, 0.0f, 0.0f, 0.0f};
    zk_float32 radius = 0.0f;

    // Centred on the point: from h below it to h above it.
    static SignCylinder Around(const Vector4& centre, zk_float32 radius, zk_float32 halfHeight);
    bool Contains(const Vector4& point) const;
};

// The key-guide cylinder's radius and half-height of a sign type (network parameter floats:
// types 1-6 at 12 and 16, types 7 and 8 at 96 and 100, type 9 at 164 and 168, type 10 at 172 and
// 176; any other type 1.0 and 1.0).
void SignKeyGuideCylinderSize(SignWorldServices& world, zk_int32 type, zk_float32* radius, zk_float32* halfHeight);
// The key guide's text id of a sign type and ownership (-1 for a type without a prompt).
zk_int32 SignKeyGuideTextId(zk_int32 type, bool own);

// The entity an active slot's prompt names: the slot's index and the handle of the sign the slot
// shows now (0 while free). An entity handle of kind 5 names the slot index.
class SignKeyGuideEntity : public GameEntity {
public:
    explicit SignKeyGuideEntity(zk_uint32 slotIndex = 0) : GameEntity(nullptr), m_slotIndex(slotIndex) {}
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    static SignKeyGuideEntity* CastFrom(GameEntity* entity) { return CastGameEntity<SignKeyGuideEntity>(entity); }
    static const SignKeyGuideEntity* CastFrom(const GameEntity* entity) {
        return CastGameEntity<SignKeyGuideEntity>(const_cast<GameEntity*>(entity));
    }

    zk_uint32 GetSlotIndex() const { return m_slotIndex; }
    zk_uint32 GetSignHandle() const { return m_signHandle; }
    void SetSignHandle(zk_uint32 handle) { m_signHandle = handle; }

private:
    zk_uint32 m_slotIndex;
    zk_uint32 m_signHandle = 0;
};

// Names the entity's runtime class and links its base (the world module's registration).
void RegisterSignKeyGuideEntity();

class alignas(16) SignKeyGuideCtrl : public ZKUT::ZKNonCopyable {
public:
    enum State : zk_uint8 { kOff = 0, kSuspended = 1, kWaiting = 2, kPrompting = 3 };

    struct SetupRecord {
        zk_int32 textId = -1;
        SignKeyGuideEntity* entity = nullptr;
        SignCylinder cylinder;
    };

    explicit SignKeyGuideCtrl(SignWorldServices& world, ZKKR::ZKAllocator* allocator = nullptr)
        : m_world(world), m_allocator(allocator) {}
    // A prompting guide withdraws its prompt first.
    ~SignKeyGuideCtrl();

    // Hides a guide that is not off, then takes the record; waiting. Always true.
    bool Setup(const SetupRecord& record);
    // One frame for the nearest touchable sign of its type, with the type's in-use flag.
    void Update(bool inUse);
    // Not off: withdraws a prompt, forgets text and entity; off.
    void Hide();

    State GetState() const { return m_state; }
    zk_uint32 GetActionId() const { return m_actionId; }
    zk_int32 GetTextId() const { return m_textId; }
    SignKeyGuideEntity* GetEntity() const { return m_entity; }
    const SignCylinder& GetCylinder() const { return m_cylinder; }

private:
    void Register();
    void Unregister();

    SignWorldServices& m_world;
    ZKKR::ZKAllocator* m_allocator;
    zk_uint32 m_actionId = 0;
    State m_state = kOff;
    zk_int32 m_textId = -1;
    SignKeyGuideEntity* m_entity = nullptr;
    SignCylinder m_cylinder;
};
