// The world matrix of an entity's attachment point (part and index select a part model, which
// the models have not yet): the dummy polygon of the point id, else the entity's world matrix.
// False, out untouched, for null.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"

class GameEntity;

bool ModelDummyPolyMatrix(Matrix44* out, GameEntity* entity, zk_int32 part, zk_int32 pointId, zk_int32 index);
