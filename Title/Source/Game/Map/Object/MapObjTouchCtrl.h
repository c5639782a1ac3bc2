// A map object's touch control: switches its physics between resting, falling and broken. A touch
// lets a movable, intact, resting object fall and spreads to the movable objects inside its touch
// box; a scripted state sets the body's motion type, layer and material at once. The touched bit
// holds until the object streams out. Main thread.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKNonCopyable.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Map/MapParamRow.h"

class GameEntity;
class MapObjStatus;

// An oriented box: half extents along the rows of its matrix, centred at its translation.
struct MapObjOrientedBox {
    Vector4 halfExtents{0.0f, 0.0f, 0.0f, 0.0f};
    Matrix44 matrix = Matrix44::Identity();
};

class MapObjTouchCtrl : public ZKUT::ZKNonCopyable {
public:
    enum Flags : zk_uint8 { kSetUp = 1 << 0, kTouched = 1 << 1, kKindNot15 = 1 << 2 };
    enum MotionState : zk_int32 {
        kResting = 0,
        kFalling = 1,
        kBroken = 2,
        kFallingKind15 = 3,
        kScripted4 = 4,
        kScripted5 = 5,
        kScripted6 = 6,
    };
    // Instance type row fields: the weight class (row id of the weight table), then mass, friction
    // and restitution.
    static constexpr zk_size_t kWeightClassAt = 1;
    static constexpr zk_size_t kMassAt = 12;
    static constexpr zk_size_t kFrictionAt = 16;
    static constexpr zk_size_t kRestitutionAt = 20;
    // The instance row's touch range (a scale of the model box; 0 or less: the touch stays here).
    static constexpr zk_size_t kTouchRangeAt = 12;
    // The box query's filter and result limit.
    static constexpr zk_uint32 kTouchQueryFilter = 33;
    static constexpr zk_int32 kTouchQueryLimit = 256;

    MapObjTouchCtrl() = default;
    // False when already set up or when the entity, status or type row is missing (a row of size 0:
    // its fields read as absent).
    bool Setup(GameEntity* entity, MapObjStatus* status, const MapParamRow& typeRow, bool kindNot15);
    // Once until the touched bit is cleared: lets the object fall (movable, durability above 0 and
    // resting) and touches the movable objects in its touch box.
    void Touch();
    // The scripted motion states 0 to 6 (other values are only stored).
    void SetTouchState(zk_int32 state);
    // The gravity factor of the weight row of the type row's weight class, with a map manager.
    void ApplyWeight();

    bool IsSetUp() const { return (m_flags & kSetUp) != 0; }
    bool IsTouched() const { return (m_flags & kTouched) != 0; }
    void ClearTouched() { m_flags = static_cast<zk_uint8>(m_flags & ~kTouched); }
    zk_uint8 GetFlags() const { return m_flags; }
    GameEntity* GetEntity() const { return m_entity; }
    MapObjStatus* GetStatus() const { return m_status; }

private:
    zk_float32 TypeRowFloat(zk_size_t at) const;
    // The mass, friction, restitution and gravity factor of the type row.
    void ApplyMaterial();

    GameEntity* m_entity = nullptr;
    MapObjStatus* m_status = nullptr;
    MapParamRow m_typeRow;
    zk_uint8 m_flags = 0;
};

namespace MapObjTouch {
// The model's box in world space; without a model box an identity box at the origin whose half
// extents (-FLT_MAX) match nothing.
MapObjOrientedBox MakeModelBox(GameEntity* entity);
// The model box scaled by scale, its centre raised by 0.75 of the unscaled half height.
MapObjOrientedBox MakeTouchBox(GameEntity* entity, zk_float32 scale);
// Touches every other entity overlapping the box whose reaction component is movable.
void TouchMovableObjectsInBox(GameEntity* entity, const MapObjOrientedBox& box);
}  // namespace MapObjTouch
