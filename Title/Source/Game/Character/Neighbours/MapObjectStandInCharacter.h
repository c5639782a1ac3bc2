// Recording stand-in for what the rope and event-action controls ask of subsystems whose own
// modules come later: the map object's rope, state-act and gimmick components and the floor
// material under it, its target points, the action- and interaction-start tests, the weapon stow
// and restore of both hands, the event kind of a request, the event system's interaction calls
// and the network notices of rope and event-action changes.
//
// The controls reach it through GetChrMapActionServices(); SetChrMapActionServices installs one
// (a test's fake) and null restores the default, which answers "none" and "no" everywhere.
// ChrMapActionServicesFake answers from public fields and keeps what it was handed.
//
// Delete when the real one lands. Main thread only.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/World/GameEntityHandle.h"

class CharacterCtrl;

class ChrMapActionServices {
public:
    virtual ~ChrMapActionServices();
    // ---- Map objects.
    virtual bool HasRopeComponent(const GameEntityHandle& object) const;
    // The floor material under the object; -1 when unknown.
    virtual zk_int8 GetFloorMaterial(const GameEntityHandle& object) const;
    // The world matrix of the object's dummy polygon; false when it has none.
    virtual bool GetTargetPoint(const GameEntityHandle& object, zk_int32 dummyId, Matrix44* out) const;
    // The object's speed factor; false when it has none.
    virtual bool GetSpeedFactor(const GameEntityHandle& object, zk_float32* out) const;
    // The flag word of the object's state-act component; false when the handle does not resolve
    // or the object has no such component.
    virtual bool GetStateActFlags(const GameEntityHandle& object, zk_uint32* out) const;
    // Asks the object's gimmick to react to the character.
    virtual void ReactGimmick(const GameEntityHandle& object, CharacterCtrl* character);
    // ---- Action rules.
    virtual bool CanStartAction(CharacterCtrl* character, zk_int32 weaponKind) const;
    virtual bool CanStartInteraction(CharacterCtrl* character) const;
    // The event type of a request kind; 0 for a kind without an event.
    virtual zk_int32 GetEventTypeOfRequest(zk_int32 requestKind) const;
    // Both hands; the weapon kind says how (0 for the rope).
    virtual void StowWeapons(CharacterCtrl* character, zk_int32 weaponKind);
    virtual void RestoreWeapons(CharacterCtrl* character, zk_int32 weaponKind);
    // The restore after any action, and the clearing of both hands' weapon-hold requests.
    virtual void RestoreAfterAction(CharacterCtrl* character);
    virtual void ClearWeaponHoldRequests(CharacterCtrl* character);
    // ---- The character's skeleton: the bone of the name (-1 when missing) and its model-space
    // position (false for an index the model does not have).
    virtual zk_int32 FindBone(const CharacterCtrl* character, const char* name) const;
    virtual bool GetBoneModelPosition(const CharacterCtrl* character, zk_int32 bone, Vector4* out) const;
    // ---- The event system.
    virtual void StartRawInteraction(CharacterCtrl* character, zk_int32 kind, const GameEntityHandle& target);
    virtual void EndEventAction(CharacterCtrl* character, zk_int32 eventId, const GameEntityHandle& target);
    // ---- The character's network data controller.
    virtual void NotifyRope(CharacterCtrl* character, const GameEntityHandle& rope, zk_int32 state,
                            zk_int32 subState);
    virtual void NotifyEventAction(CharacterCtrl* character, const GameEntityHandle& target, zk_int32 eventId,
                                   zk_int32 eventType, zk_int32 phase);
};

// Null restores the default.
void SetChrMapActionServices(ChrMapActionServices* services);
ChrMapActionServices* GetChrMapActionServices();

class ChrMapActionServicesFake : public ChrMapActionServices {
public:
    struct MapObject {
        GameEntityHandle handle;
        bool rope = false;
        zk_int8 floorMaterial = -1;
        // Dummy polygon 191 (the rope's grab point) and whatever else a test needs, by id.
        std::vector<std::pair<zk_int32, Matrix44>> targetPoints;
        bool hasSpeed = false;
        zk_float32 speed = 1.0f;
        bool hasStateAct = false;
        zk_uint32 stateActFlags = 0;
    };
    struct Notice {
        GameEntityHandle handle;
        zk_int32 a = 0;
        zk_int32 b = 0;
        zk_int32 c = 0;
        zk_int32 d = 0;
    };

    const MapObject* Find(const GameEntityHandle& object) const;
    bool HasRopeComponent(const GameEntityHandle& object) const override;
    zk_int8 GetFloorMaterial(const GameEntityHandle& object) const override;
    bool GetTargetPoint(const GameEntityHandle& object, zk_int32 dummyId, Matrix44* out) const override;
    bool GetSpeedFactor(const GameEntityHandle& object, zk_float32* out) const override;
    bool GetStateActFlags(const GameEntityHandle& object, zk_uint32* out) const override;
    void ReactGimmick(const GameEntityHandle& object, CharacterCtrl* character) override;
    bool CanStartAction(CharacterCtrl* character, zk_int32 weaponKind) const override;
    bool CanStartInteraction(CharacterCtrl* character) const override;
    zk_int32 GetEventTypeOfRequest(zk_int32 requestKind) const override;
    void StowWeapons(CharacterCtrl* character, zk_int32 weaponKind) override;
    void RestoreWeapons(CharacterCtrl* character, zk_int32 weaponKind) override;
    void RestoreAfterAction(CharacterCtrl* character) override;
    void ClearWeaponHoldRequests(CharacterCtrl* character) override;
    zk_int32 FindBone(const CharacterCtrl* character, const char* name) const override;
    bool GetBoneModelPosition(const CharacterCtrl* character, zk_int32 bone, Vector4* out) const override;
    void StartRawInteraction(CharacterCtrl* character, zk_int32 kind,
                             const GameEntityHandle& target) override;
    void EndEventAction(CharacterCtrl* character, zk_int32 eventId, const GameEntityHandle& target) override;
    void NotifyRope(CharacterCtrl* character, const GameEntityHandle& rope, zk_int32 state,
                    zk_int32 subState) override;
    void NotifyEventAction(CharacterCtrl* character, const GameEntityHandle& target, zk_int32 eventId,
                           zk_int32 eventType, zk_int32 phase) override;

    struct Bone {
        const char* name = "";
        Vector4 position = {0.0f, 0.0f, 0.0f, 1.0f};
    };
    std::vector<MapObject> objects;
    // The skeleton every character has; a bone's index is its place in the list.
    std::vector<Bone> bones;
    bool actionAllowed = true;
    bool interactionAllowed = true;
    // Request kind → event type pairs; kinds not listed give 0.
    std::vector<std::pair<zk_int32, zk_int32>> eventTypes;

    zk_int32 stowCount = 0;
    zk_int32 restoreCount = 0;
    zk_int32 lastWeaponKind = -1;
    zk_int32 afterActionRestoreCount = 0;
    zk_int32 holdClearCount = 0;
    std::vector<Notice> gimmickReactions;
    std::vector<Notice> rawInteractions;
    std::vector<Notice> endedActions;
    std::vector<Notice> ropeNotices;
    std::vector<Notice> eventNotices;
};
