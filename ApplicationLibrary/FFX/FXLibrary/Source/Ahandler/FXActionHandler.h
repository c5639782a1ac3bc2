// The interface through which the manager hands an effect's actions to its handlers, and the
// action handler preprocessor that classifies action ids while effect data loads. The current
// preprocessor is one process-wide pointer, written only while the framework starts and stops.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace FFX {

class FXAdapter;
class FXEffectInstance;
class FXEnvironmentAllocator;
class FXManager;
struct FXParamList;

// One registered handler: the manager offers it each action until a handler takes it.
class FXActionHandler {
public:
    FXActionHandler(FXManager* manager, FXAdapter* adapter) : m_manager(manager), m_adapter(adapter) {}
    virtual ~FXActionHandler() = default;
    // True when this handler took the action.
    virtual bool HandleAction(const zk_uint32* actionId, FXEffectInstance* instance, FXParamList* params) = 0;

    FXManager* GetManager() const { return m_manager; }
    FXAdapter* GetAdapter() const { return m_adapter; }

private:
    FXManager* m_manager;
    FXAdapter* m_adapter;
};

// Classifies actions and prepares constant data for them. The base answers no data, and that
// every action is an entity and a spawn action.
class FXActionHandlerPreprocessor {
public:
    virtual ~FXActionHandlerPreprocessor() = default;
    virtual void* CreateActionData(FXEnvironmentAllocator* allocator, zk_uint32 actionId, FXParamList* params);
    virtual void* CreateEffectData(FXEnvironmentAllocator* allocator, zk_uint32 effectTypeKey, FXParamList* params);
    virtual bool IsEntityAction(zk_uint32 actionId);
    virtual bool IsSpawnAction(zk_uint32 actionId);
    virtual void QueryEffectType(FXEffectInstance* instance, bool* handled, bool* result);
};

// The current preprocessor: the library's basic one until the framework installs its own; null
// after the framework shuts down (every action then counts as an entity and a spawn action).
FXActionHandlerPreprocessor* GetActionHandlerPreprocessor();
void SetActionHandlerPreprocessor(FXActionHandlerPreprocessor* preprocessor);

}  // namespace FFX
