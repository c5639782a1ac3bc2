/*
 * Keeps the process-wide pointer to the registered services object, null until one is set, without
 * owning it.
 */
#include "Title/Source/Graphics/Draw/GraphicsServices.h"

namespace GraphicsServicesState {
GraphicsServices* g_services = nullptr;
}  // namespace GraphicsServicesState

GraphicsServices* GetGraphicsServices() { return GraphicsServicesState::g_services; }

void SetGraphicsServices(GraphicsServices* services) { GraphicsServicesState::g_services = services; }
