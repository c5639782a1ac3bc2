// Small services of the character's action controllers: the gesture requests (from the
// manipulator and from the in-game menu), setting one status flag or request counter of a status
// record and finding a character's manipulator. Each
// gesture request writes the status record's gesture word and sets status flag 13. Main thread
// only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Character/Status/ChrStatusFlags.h"

class CharacterCtrl;
class ChrManipulator;
struct ChrStatusRecord;

namespace ChrActionServices {
// The attack node-state slot a menu gesture needs active and the bits that may not all be set.
constexpr zk_int32 kGestureSlot = 6;
constexpr zk_uint8 kGestureBlockBits = 0x1A;

// With manipulator group-2 bit 0 set and a network index of 0 or more: that index. False when
// nothing was requested.
bool RequestManipulatorGesture(CharacterCtrl* character);
// The menu's gestures: an id (0 or more), or the equipment's gesture at the menu's index; both
// only while the attack slot is active without all of the block bits and the position fix is not
// moving. False when refused.
bool RequestMenuGesture(CharacterCtrl* character, zk_int32 gestureId);
bool RequestMenuGestureByIndex(CharacterCtrl* character, zk_int32 index);
}  // namespace ChrActionServices

// Sets or clears one status flag; a null record changes nothing.
void SetStatusRecordFlag(ChrStatusRecord* status, ChrStatusFlag flag, bool value);
// Raises one request counter of a status record, or lowers it (never below 0); a null record or a
// number outside the record changes nothing.
void RaiseStatusCounter(ChrStatusRecord* status, zk_int32 counter);
void LowerStatusCounter(ChrStatusRecord* status, zk_int32 counter);
// The manipulator of the character's operator; null without a character, operator or manipulator.
ChrManipulator* GetCharacterManipulator(const CharacterCtrl* character);
