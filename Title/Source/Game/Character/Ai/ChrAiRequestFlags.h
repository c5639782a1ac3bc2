// The flags of the AI's two request words (ChrAi::requestFlags and requestFlags2): the script
// commands raise them during a frame and the AI's output step turns them into the character's
// orders and requests. Which of them the start of an update clears is ChrAi::kFirstWordFrameBits
// and kSecondWordFrameBits; the second word's setting request is ChrAi::kSecondWordSettingMask.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ChrAiRequestFlags {

// ---- First word
// The action in ChrAi::requestedAction (input 3, or input 4 for the sub-actions).
constexpr zk_uint32 kFirstAction = 0x1u;
// Order input 6 (the walking commands raise it while the character is moving).
constexpr zk_uint32 kFirstInput6 = 0x2u;
// Order input 7.
constexpr zk_uint32 kFirstInput7 = 0x4u;
// Order input 8.
constexpr zk_uint32 kFirstInput8 = 0x8u;
// The attribute in ChrAi::teamTypeRequested, handed to the character.
constexpr zk_uint32 kFirstAttribute = 0x10u;
// The hand request with the side only (order input 11).
constexpr zk_uint32 kFirstHandSide = 0x20u;
// The hand request with side and kind (order input 9).
constexpr zk_uint32 kFirstHandBoth = 0x40u;
// The hand request with neither (order input 12).
constexpr zk_uint32 kFirstHandNeither = 0x80u;
// The hand request with the kind only (order input 10).
constexpr zk_uint32 kFirstHandKind = 0x100u;
// Move relative to the target: the character's target record gets its toward-target request.
constexpr zk_uint32 kFirstTowardTarget = 0x8000u;
// Move faster (order input 2).
constexpr zk_uint32 kFirstFaster = 0x10000u;
// A path request (order input 13, or 14 with kFirstPathVariant).
constexpr zk_uint32 kFirstPath = 0x20000u;
// The path request's variant.
constexpr zk_uint32 kFirstPathVariant = 0x40000u;
// Movement styles 0, 1 and 2 (the lowest one raised is handed to the character).
constexpr zk_uint32 kFirstStyle0 = 0x80000u;
constexpr zk_uint32 kFirstStyle1 = 0x100000u;
constexpr zk_uint32 kFirstStyle2 = 0x200000u;
// Order input 17.
constexpr zk_uint32 kFirstInput17 = 0x400000u;
// Order input 1.
constexpr zk_uint32 kFirstInput1 = 0x800000u;
// A turn by ChrAi's aim value (order input 15).
constexpr zk_uint32 kFirstTurn = 0x1000000u;
// The turn keeps tracking its goal.
constexpr zk_uint32 kFirstTurnTracking = 0x2000000u;
// Set character flag A once (latched until released).
constexpr zk_uint32 kFirstLatchA = 0x4000000u;
// Set character flag B once (latched until released).
constexpr zk_uint32 kFirstLatchB = 0x8000000u;
// Release the latched character flags A and B.
constexpr zk_uint32 kFirstRelease = 0x10000000u;
// Order input 23.
constexpr zk_uint32 kFirstInput23 = 0x20000000u;

// ---- Second word (bits 0-2 are the setting request)
// Order input 5.
constexpr zk_uint32 kSecondInput5 = 0x8u;
// The position request in ChrAi::positionRequestPoint and positionRequestDirection, handed to the
// character's target record.
constexpr zk_uint32 kSecondPosition = 0x10u;
// Order input 16.
constexpr zk_uint32 kSecondInput16 = 0x20u;
// Set the character's three flags.
constexpr zk_uint32 kSecondSetFlags = 0x40u;
// Clear the character's three flags.
constexpr zk_uint32 kSecondClearFlags = 0x80u;

}  // namespace ChrAiRequestFlags
