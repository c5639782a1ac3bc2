// The handler functions of the basic action table built by the library itself. Each is
// entered only through the table (or ExecuteAction) with the table's calling convention.
#pragma once

#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXBasicActionHandler.h"

namespace FFX {
namespace FXBasicActions {

// Ids 17, 67, 68, 115: taken, nothing done.
zk_int32 NoOperation(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void* run);
}  // namespace FXBasicActions
}  // namespace FFX
