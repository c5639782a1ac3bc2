/*
 * Keeps one unlocked, unowned pointer that each set replaces; the getter gives null before the
 * first.
 */
#include "Title/Source/Game/Input/InputServices.h"

namespace InputServicesState {
InputServices* g_services = nullptr;
}  // namespace InputServicesState

InputServices* GetInputServices() { return InputServicesState::g_services; }

void SetInputServices(InputServices* services) { InputServicesState::g_services = services; }
