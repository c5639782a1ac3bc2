/*
 * Routes the characters' map-action calls through one replaceable services object. Callers fetch
 * it with GetChrMapActionServices, which gives the installed object or else a built-in default
 * that refuses queries and ignores commands. The fake answers map-object queries by searching its
 * object list by handle, and bone queries from its bone list. Its commands change no character;
 * they only raise counters or append notices in call order.
 */
#include "Title/Source/Game/Character/Neighbours/MapObjectStandInCharacter.h"

#include <cstring>

namespace ChrMapActionStandInsDetail {
ChrMapActionServices g_defaultServices;
// Null means the default is in use.
ChrMapActionServices* g_services = nullptr;
}  // namespace ChrMapActionStandInsDetail

// The base methods have bodies instead of being pure, so the default can be instantiated and a
// subclass may override only what it needs.
ChrMapActionServices::~ChrMapActionServices() = default;
bool ChrMapActionServices::HasRopeComponent(const GameEntityHandle&) const {
    return false;
}
zk_int8 ChrMapActionServices::GetFloorMaterial(const GameEntityHandle&) const {
    return -1;
}
// The failing queries leave the output untouched, so callers must check the result before reading
// it.
bool ChrMapActionServices::GetTargetPoint(const GameEntityHandle&, zk_int32, Matrix44*) const {
    return false;
}
bool ChrMapActionServices::GetSpeedFactor(const GameEntityHandle&, zk_float32*) const {
    return false;
}
bool ChrMapActionServices::GetStateActFlags(const GameEntityHandle&, zk_uint32*) const {
    return false;
}
void ChrMapActionServices::ReactGimmick(const GameEntityHandle&, CharacterCtrl*) {}
bool ChrMapActionServices::CanStartAction(CharacterCtrl*, zk_int32) const {
    return false;
}
bool ChrMapActionServices::CanStartInteraction(CharacterCtrl*) const {
    return false;
}
zk_int32 ChrMapActionServices::GetEventTypeOfRequest(zk_int32) const {
    return 0;
}
void ChrMapActionServices::StowWeapons(CharacterCtrl*, zk_int32) {}
void ChrMapActionServices::RestoreWeapons(CharacterCtrl*, zk_int32) {}
void ChrMapActionServices::RestoreAfterAction(CharacterCtrl*) {}
void ChrMapActionServices::ClearWeaponHoldRequests(CharacterCtrl*) {}
zk_int32 ChrMapActionServices::FindBone(const CharacterCtrl*, const char*) const {
    return -1;
}
bool ChrMapActionServices::GetBoneModelPosition(const CharacterCtrl*, zk_int32, Vector4*) const {
    return false;
}
void ChrMapActionServices::StartRawInteraction(CharacterCtrl*, zk_int32, const GameEntityHandle&) {}
void ChrMapActionServices::EndEventAction(CharacterCtrl*, zk_int32, const GameEntityHandle&) {}
void ChrMapActionServices::NotifyRope(CharacterCtrl*, const GameEntityHandle&, zk_int32, zk_int32) {}
void ChrMapActionServices::NotifyEventAction(CharacterCtrl*, const GameEntityHandle&, zk_int32, zk_int32,
                                             zk_int32) {}

void SetChrMapActionServices(ChrMapActionServices* services) {
    // Only the pointer is kept, so the object must outlive its installation; pass null before
    // destroying it.
    ChrMapActionStandInsDetail::g_services = services;
}

ChrMapActionServices* GetChrMapActionServices() {
    using namespace ChrMapActionStandInsDetail;
    // Never null, so callers need no check.
    return g_services != nullptr ? g_services : &g_defaultServices;
}

// The result points into the objects vector, so adding or removing objects can invalidate it.
const ChrMapActionServicesFake::MapObject* ChrMapActionServicesFake::Find(
    const GameEntityHandle& object) const {
    // Without this an empty handle could match an entry whose own handle was left empty.
    if (object.IsEmpty()) return nullptr;
    for (const MapObject& o : objects) {
        if (o.handle == object) return &o;
    }
    return nullptr;
}
bool ChrMapActionServicesFake::HasRopeComponent(const GameEntityHandle& object) const {
    const MapObject* o = Find(object);
    return o != nullptr && o->rope;
}
zk_int8 ChrMapActionServicesFake::GetFloorMaterial(const GameEntityHandle& object) const {
    const MapObject* o = Find(object);
    // -1 covers both an unlisted object and a listed one whose material was left at its default.
    return o != nullptr ? o->floorMaterial : static_cast<zk_int8>(-1);
}
bool ChrMapActionServicesFake::GetTargetPoint(const GameEntityHandle& object, zk_int32 dummyId,
                                              Matrix44* out) const {
    const MapObject* o = Find(object);
    if (o == nullptr) return false;
    for (const auto& point : o->targetPoints) {
        if (point.first == dummyId) {
            *out = point.second;
            return true;
        }
    }
    return false;
}
bool ChrMapActionServicesFake::GetSpeedFactor(const GameEntityHandle& object, zk_float32* out) const {
    const MapObject* o = Find(object);
    // An object can be listed and still have no speed; its default of 1.0 is not reported unless
    // hasSpeed is set.
    if (o == nullptr || !o->hasSpeed) return false;
    *out = o->speed;
    return true;
}
bool ChrMapActionServicesFake::GetStateActFlags(const GameEntityHandle& object, zk_uint32* out) const {
    const MapObject* o = Find(object);
    // A flag word of 0 with hasStateAct set still succeeds, which keeps "no flags" distinct from
    // "no component".
    if (o == nullptr || !o->hasStateAct) return false;
    *out = o->stateActFlags;
    return true;
}
void ChrMapActionServicesFake::ReactGimmick(const GameEntityHandle& object, CharacterCtrl*) {
    gimmickReactions.push_back({object});
}
bool ChrMapActionServicesFake::CanStartAction(CharacterCtrl*, zk_int32) const {
    // One answer for every character and weapon kind.
    return actionAllowed;
}
bool ChrMapActionServicesFake::CanStartInteraction(CharacterCtrl*) const {
    return interactionAllowed;
}
zk_int32 ChrMapActionServicesFake::GetEventTypeOfRequest(zk_int32 requestKind) const {
    // The first pair listed for a kind wins.
    for (const auto& pair : eventTypes) {
        if (pair.first == requestKind) return pair.second;
    }
    return 0;
}
void ChrMapActionServicesFake::StowWeapons(CharacterCtrl*, zk_int32 weaponKind) {
    ++stowCount;
    // Shared with RestoreWeapons, so it holds the kind of whichever call came last: stow with 0,
    // then restore with 2, leaves 2.
    lastWeaponKind = weaponKind;
}
void ChrMapActionServicesFake::RestoreWeapons(CharacterCtrl*, zk_int32 weaponKind) {
    ++restoreCount;
    lastWeaponKind = weaponKind;
}
void ChrMapActionServicesFake::RestoreAfterAction(CharacterCtrl*) {
    ++afterActionRestoreCount;
}
void ChrMapActionServicesFake::ClearWeaponHoldRequests(CharacterCtrl*) {
    ++holdClearCount;
}
void ChrMapActionServicesFake::StartRawInteraction(CharacterCtrl*, zk_int32 kind,
                                                   const GameEntityHandle& target) {
    // In the notice a is the kind; b, c and d stay 0.
    rawInteractions.push_back({target, kind});
}
void ChrMapActionServicesFake::EndEventAction(CharacterCtrl*, zk_int32 eventId,
                                              const GameEntityHandle& target) {
    // Here a is the event id.
    endedActions.push_back({target, eventId});
}
void ChrMapActionServicesFake::NotifyRope(CharacterCtrl*, const GameEntityHandle& rope, zk_int32 state,
                                          zk_int32 subState) {
    // Here a is the state and b the sub-state.
    ropeNotices.push_back({rope, state, subState});
}
void ChrMapActionServicesFake::NotifyEventAction(CharacterCtrl*, const GameEntityHandle& target,
                                                 zk_int32 eventId, zk_int32 eventType, zk_int32 phase) {
    // Here a is the event id, b the event type and c the phase.
    eventNotices.push_back({target, eventId, eventType, phase});
}
zk_int32 ChrMapActionServicesFake::FindBone(const CharacterCtrl*, const char* name) const {
    for (zk_uint32 i = 0; i < bones.size(); ++i) {
        // An exact, case-sensitive match; the name must not be null, as strcmp reads it. The index
        // returned is the one GetBoneModelPosition takes.
        if (std::strcmp(bones[i].name, name) == 0) return static_cast<zk_int32>(i);
    }
    return -1;
}
bool ChrMapActionServicesFake::GetBoneModelPosition(const CharacterCtrl*, zk_int32 bone, Vector4* out) const {
    // Rejects the -1 of a failed FindBone before the unsigned cast below would turn it into a huge
    // index. With three bones, 0 to 2 are valid.
    if (bone < 0 || bone >= static_cast<zk_int32>(bones.size())) return false;
    *out = bones[static_cast<zk_uint32>(bone)].position;
    return true;
}
