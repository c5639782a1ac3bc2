// The appender base: one output of the logging system, which writes an event as its layout
// formats it.
#pragma once

#include "ClassLibrary/Core/Text/ZKBasicString.h"

namespace ZKRF {
class ZKRuntimeClass;
}

namespace ZKLG {

class ZKLayout;
struct ZKLoggingEvent;

// Owned by its repository; never owns its layout, which any number of appenders may share.
// Takes no lock: DoAppend runs under the repository's lock, one event at a time.
class ZKAppender {
public:
    virtual ZKRF::ZKRuntimeClass* GetRuntimeClass() const;
    // Called once after configuration with the repository's allocator; false deletes the appender.
    virtual bool Activate(ZKKR::ZKAllocator* allocator);
    // Called before the logging system is torn down.
    virtual bool Close();
    virtual void DoAppend(ZKLoggingEvent* event) = 0;
    virtual ZKLayout* GetLayout();
    virtual const ZKTX::ZKWString& GetName();
    // The repository's layout of that name; the default simple layout for an unknown or null name.
    virtual void SetLayout(const zk_wchar* layoutName);
    virtual void SetLayout(ZKLayout* layout);
    virtual void SetName(const zk_wchar* name);
    // Releases the name; never touches the layout.
    virtual ~ZKAppender();

    ZKAppender(const ZKAppender&) = delete;
    ZKAppender& operator=(const ZKAppender&) = delete;

    // The reflected forms of the accessors.
    ZKLayout& GetLayoutReference() { return *GetLayout(); }
    const ZKTX::ZKWString& GetNameReference() const { return m_name; }

protected:
    // Name and layout name may be null; without an allocator the name lives on the log manager's
    // log allocator. The layout comes from the log manager's repository.
    explicit ZKAppender(const zk_wchar* name = nullptr, const zk_wchar* layoutName = nullptr,
                        ZKKR::ZKAllocator* allocator = nullptr);

    ZKLayout* m_layout;
    ZKTX::ZKWString m_name;
};

}  // namespace ZKLG
