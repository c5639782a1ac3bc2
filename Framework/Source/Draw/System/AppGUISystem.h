// What the debug GUI's render back end needs of the application's GUI system: the allocator the
// GUI was initialised with, the draw system and its filter manager, and the binding of the GUI's
// shader sets on a draw context.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}
class DrawSystem;
class FilterManager;
class IDrawContext;

class AppGUISystem {
public:
    // allocator: the GUI's heap; drawSystem and filters may be null (no screen, no blur).
    AppGUISystem(ZKKR::ZKAllocator* allocator, DrawSystem* drawSystem, FilterManager* filters)
        : m_allocator(allocator), m_drawSystem(drawSystem), m_filters(filters) {}
    AppGUISystem(const AppGUISystem&) = delete;
    AppGUISystem& operator=(const AppGUISystem&) = delete;
    virtual ~AppGUISystem() {}

    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }
    DrawSystem* GetDrawSystem() const { return m_drawSystem; }
    FilterManager* GetFilterManager() const { return m_filters; }

    // Stand-in for: front end — the GUI shader table is not loaded yet: binding a shader set (0 to 4) binds nothing
    virtual void ApplyShaderSet(IDrawContext* context, zk_uint32 set);

private:
    ZKKR::ZKAllocator* m_allocator;
    DrawSystem* m_drawSystem;
    FilterManager* m_filters;
};
