// The level-of-detail and culling state of a character's model: set up with the owner, the
// centre of the model's box (model space) and the map manager, then updated every frame with the
// owner's matrix, its level of detail and the model's bounds. It keeps where the model's centre
// stands in the world, the level and the bounds for the culling passes that read them. Embedded
// in the character's model controller; main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Framework/Source/Draw/SG/SGObject.h"

class CharacterCtrlBase;

class ChrModelLodCtrl {
public:
    void Setup(CharacterCtrlBase* owner, const Vector4& centre, void* mapManager);
    // The centre goes to the world through the matrix.
    void Update(zk_float32 dt, const Matrix44& matrix, zk_int32 level);
    void SetBounds(const SGBox& box);
    // Forgets the owner and the map manager (the model is being released); the centre, level and
    // bounds stay until the next set-up.
    void Clear();

    CharacterCtrlBase* GetOwner() const { return m_owner; }
    void* GetMapManager() const { return m_mapManager; }
    // The centre of the last set-up; (0, 0, 0, 1) before.
    const Vector4& GetCentre() const { return m_centre; }
    // The centre in the world at the last update (the model-space centre before one).
    const Vector4& GetWorldCentre() const { return m_worldCentre; }
    zk_int32 GetLevel() const { return m_level; }
    const SGBox& GetBounds() const { return m_bounds; }
    // The updates since the last set-up.
    zk_uint32 GetUpdateCount() const { return m_updates; }

private:
    CharacterCtrlBase* m_owner = nullptr;
    void* m_mapManager = nullptr;
    Vector4 m_centre{0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 m_worldCentre{0.0f, 0.0f, 0.0f, 1.0f};
    zk_int32 m_level = 0;
    SGBox m_bounds;
    zk_uint32 m_updates = 0;
};
