// What owners do with their item packs. An owner is named by its entity handle: kind 1 a map
// object, whose link is that of its item-drop or treasure-box component; kind 4 an enemy
// generator's entry, whose link lies in the entry's record. Other kinds, and handles that no longer
// resolve, do nothing. After a generator entry's link changes, the entry's record is refreshed so
// the dead counter keeps what the link now says.
//
// Main thread only; every operation is O(1) apart from building a lot's contents (ten slots).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"

class MapEntity;
class MapObjLotPack;
struct MapItemPackId;
struct MapItemPackLink;

namespace MapItemPackOwner {

// The pack through which a map object owns its item lot: its item drop's, else its treasure
// box's; null for neither (and for null).
MapObjLotPack* FindObjectPack(MapEntity* object);
// The owner's link; null for other kinds or a handle that does not resolve.
MapItemPackLink* FindLink(const GameEntityHandle& owner);

// While the link's pack exists, nothing. Otherwise the contents are built from the link's lot and
// the slots still remaining (with the bonus lot when the bonus flag is set), and when they have
// entries and the owner's matrix is known, a pack is made there (kind 0 for map objects, 1 for
// generator entries) and the link holds it. True when a pack was made.
bool ShowPack(const GameEntityHandle& owner);
// Removes the link's pack at once and forgets its id; the lot stays for ShowPack.
void HidePack(const GameEntityHandle& owner);
// Link kept: the pack is removed at once and the link stays. Otherwise the pack is removed at
// once unless keep (it then stays on the ground, no longer owned), and the link is reset.
void DropPack(const GameEntityHandle& owner, bool keep);
// Link kept: the pack is removed at once. Otherwise it is removed at once unless keep, and the
// link forgets the id, the remaining slots and the bonus flag.
void ReleasePack(const GameEntityHandle& owner, bool keep);

// Map object: the world matrix of its first dummy polygon of the id, else its own. Generator
// entry: the same on its character, or without one the entry's stored position with no rotation.
// False for other kinds.
bool GetDropMatrix(Matrix44* out, const GameEntityHandle& owner, zk_int32 dummyId);
// Map object: the matrix its item component keeps for the pack. Generator entry: the drop matrix
// with dummy id -1. False for other kinds.
bool GetMatrix(const GameEntityHandle& owner, Matrix44* out);

// ShowPack and HidePack for a link the caller holds: creator names the owner (it may not resolve),
// kind is the pack kind to make and matrix where it lies.
bool ShowLinkPack(MapItemPackLink& link, const GameEntityHandle& creator, zk_int32 kind,
                  const Matrix44& matrix);
void HideLinkPack(MapItemPackLink& link);

// The item-pack system saw the owner's pack picked up, or removed: the link records it.
void OnPickedUp(const GameEntityHandle& owner, const MapItemPackId& id);
void OnRemoved(const GameEntityHandle& owner, const MapItemPackId& id);

}  // namespace MapItemPackOwner
