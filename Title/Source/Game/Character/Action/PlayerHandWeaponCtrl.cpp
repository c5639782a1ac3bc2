/*
 * Emits the destructor in this source file, with the compiler's default behaviour.
 */
#include "Title/Source/Game/Character/Action/PlayerHandWeaponCtrl.h"

PlayerHandWeaponCtrl::~PlayerHandWeaponCtrl() = default;
