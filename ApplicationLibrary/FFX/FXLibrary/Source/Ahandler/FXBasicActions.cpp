#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXBasicActions.h"

namespace FFX {
namespace FXBasicActions {

zk_int32 NoOperation(FXBasicActionHandler*, FXEffectInstance*, FXParamList*, void*) { return 0; }

}  // namespace FXBasicActions
}  // namespace FFX
