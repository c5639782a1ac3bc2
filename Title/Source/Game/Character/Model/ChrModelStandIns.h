// Stand-in for: characters in play — character model
// Stand-ins for what the character model controller reads but whose own modules come later: the
// character and game values beyond the character base (the colour id, the model state index and
// its environment record, the level-of-detail level, the scene-graph layer and the draw pass's
// visibility test), and the rigid-body data of a character's model as the bone bodies read it.
//
// Delete each when the real one lands. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKReferenceCountObject.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Framework/Source/Draw/SG/SGObject.h"

class CharacterCtrlBase;
struct GameFrameRecord;
class GXDrawCommandList;
class SGLayer;
struct IblCubeRecord;
class PXModelPhysicsSource;

// What the model controller asks of its owner and of the game beyond the character base. The
// default answers: colour id -1 (no row), state index 0, no environment, level 0, no layer, every
// box visible. Tests install their own.
class CharacterModelGame {
public:
    virtual ~CharacterModelGame() = default;
    virtual zk_int32 GetColourId(const CharacterCtrlBase* owner) {
        (void)owner;
        return -1;
    }
    virtual zk_int32 GetModelStateIndex(const CharacterCtrlBase* owner) {
        (void)owner;
        return 0;
    }
    virtual const IblCubeRecord* GetStateEnvironment(zk_int32 index) {
        (void)index;
        return nullptr;
    }
    virtual zk_int32 GetLodLevel(const CharacterCtrlBase* owner) {
        (void)owner;
        return 0;
    }
    virtual SGLayer* GetSceneLayer() { return nullptr; }
    virtual void* GetMapManager() { return nullptr; }
    // The draw context's visibility test for a box given as its world centre and half extents.
    virtual bool IsBoxVisible(GXDrawCommandList* list, const Vector4& centre, const Vector4& halfExtents) {
        (void)list;
        (void)centre;
        (void)halfExtents;
        return true;
    }
};

// The installed services (a default instance when none is installed); null restores the default.
CharacterModelGame& GetCharacterModelGame();

void SetCharacterModelGame(CharacterModelGame* game);

// The rigid-body physics data of a character's model, as the bone bodies read it: the physics
// source the model's body set is built from, and one part entry per body index of that data.
// Counted: the bone bodies hold a reference while they use it.
class ChrModelRigidBodyData : public ZKUT::ZKReferenceCountObject {
public:
    struct PartEntry {
        zk_int16 partKind = -1;
        // The byte SetPartsLayer selects by.
        zk_uint8 partByte = 0;
        zk_uint8 partClass = 3;
        zk_uint8 flag = 0;
    };
    virtual const PXModelPhysicsSource* GetPhysicsSource() const = 0;
    // The entry of the part index, or null outside the data.
    virtual const PartEntry* GetPart(zk_int32 index) const = 0;
};
