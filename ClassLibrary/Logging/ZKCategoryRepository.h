// The category repository: the owner of a configured logging system's categories (a tree of
// dotted names), its named appenders and its named layouts, and the dispatcher of events along
// the category chain.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}
namespace ZKRF {
class ZKRuntimeClass;
}

namespace ZKLG {

class ZKAppender;
class ZKCategory;
class ZKLayout;
struct ZKLoggingEvent;

// Names of categories, appenders and layouts are zero-terminated wide texts; a null appender or
// layout name means the default one. Class names are narrow.
class ZKCategoryRepository {
public:
    virtual ZKRF::ZKRuntimeClass* GetRuntimeClass() const;
    virtual void SetAllocator(ZKKR::ZKAllocator* allocator) = 0;
    virtual ZKKR::ZKAllocator* GetAllocator() = 0;
    virtual bool HasCategory(const zk_wchar* name) = 0;
    virtual bool HasLayout(const zk_wchar* name) = 0;
    virtual bool HasAppender(const zk_wchar* name) = 0;
    virtual ZKCategory* GetCategory(const zk_wchar* name) = 0;
    virtual ZKCategory* GetLogger(const zk_wchar* name) = 0;
    virtual ZKCategory* GetCategoryCached(const zk_wchar* name) = 0;
    virtual ZKAppender* GetAppender(const zk_wchar* name) = 0;
    virtual bool AddAppender(ZKAppender* appender) = 0;
    virtual ZKAppender* CreateAppender(const char* className, const zk_wchar* name) = 0;
    virtual ZKLayout* GetLayout(const zk_wchar* name) = 0;
    virtual bool AddLayout(ZKLayout* layout) = 0;
    virtual ZKLayout* CreateLayout(const char* className, const zk_wchar* name) = 0;
    virtual void RemoveCategory(const zk_wchar* name) = 0;
    virtual ZKCategory* CreateCategory(const zk_wchar* name) = 0;
    virtual ZKCategory* GetRootCategory() = 0;
    virtual void CallAppenders(ZKLoggingEvent* event) = 0;
    virtual zk_int32 GetUserValue() = 0;
    virtual void SetUserValue(zk_int32 value) = 0;
    virtual void ActivateAppenders() = 0;
    virtual void CloseAppenders() = 0;
    virtual ~ZKCategoryRepository() {}
};

}  // namespace ZKLG
