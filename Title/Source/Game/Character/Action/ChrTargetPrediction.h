// Where a shooter's target will be: the target's point moved on by the velocity its movement
// control moves it at (the player's or an enemy's, through the character's action control) over
// the lead time. A target that is no character, a character without an action control, a standing
// one and a lead time that is not a positive number keep the point. O(1); main thread only.
// A narrow service of the character's action control (defined with it, in CharacterActionCtrl.cpp),
// so that shooters need not include the character's classes.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

class GameEntity;

// The point the target will reach after the lead time: point (in: the current point, out: the
// predicted one; w kept). The shooter's position does not change the prediction.
void PredictTargetPoint(Vector4* point, GameEntity* target, const Vector4& shooterPosition,
                        zk_float32 leadTime);
