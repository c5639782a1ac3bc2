// The front-end manager's input capture query.
#include "Title/Source/Game/FrontEnd/FeManager.h"

bool FeManager::IsInputCaptured() const {
    const FeOperatorFrontendBase* frontend = GetFrontendOperator();
    return frontend == nullptr || frontend->IsInputCaptured();
}
