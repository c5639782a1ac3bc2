// A logging category: a level, a terminating flag and the appenders it writes to, at one node of
// its repository's name tree.
#pragma once

#include <functional>
#include <set>

#include "ClassLibrary/Core/Kernel/ZKStdAllocator.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "ClassLibrary/Logging/ZKLogLevel.h"

namespace ZKRF {
class ZKRuntimeClass;
}

namespace ZKLG {

class ZKAppender;
class ZKCategoryRepository;
struct ZKLoggingEvent;

// Made only by its repository, which names it with its full dotted name (the root keeps the
// empty name). Points to its appenders without owning them. Takes no lock: dispatch runs under
// the repository's lock and configuration at start-up. Building, destroying and re-levelling a
// category advance the configuration generation.
class ZKCategory {
public:
    explicit ZKCategory(ZKCategoryRepository* repository);
    virtual ZKRF::ZKRuntimeClass* GetRuntimeClass() const;
    virtual ~ZKCategory();
    ZKCategory(const ZKCategory&) = delete;
    ZKCategory& operator=(const ZKCategory&) = delete;

    // Writes the event to this category's appenders when its level admits it; a terminating
    // category without appenders writes to the repository's default appender.
    void CallAppenders(ZKLoggingEvent* event);

    // Adding an appender already in the set changes nothing. The named forms look the name up
    // with the repository's GetAppender (so an unknown name means the default appender).
    void AddAppender(ZKAppender* appender);
    void AddAppender(const zk_wchar* name);
    void RemoveAppender(ZKAppender* appender);
    void RemoveAppender(const zk_wchar* name);
    void RemoveAllAppenders();
    bool HasAppender(ZKAppender* appender) const { return m_appenders.count(appender) != 0; }
    zk_size_t GetAppenderCount() const { return m_appenders.size(); }

    void SetName(const zk_wchar* name);
    const ZKTX::ZKWString& GetName() const { return m_name; }
    // Advances the configuration generation.
    void SetLevel(ZKLogLevel level);
    ZKLogLevel GetLevel() const { return m_level; }
    // Does not advance the generation.
    void SetTerminating(bool terminating) { m_terminating = terminating; }
    bool IsTerminating() const { return m_terminating; }

private:
    typedef std::set<ZKAppender*, std::less<ZKAppender*>, ZKStdAllocator<ZKAppender*>> AppenderSet;

    AppenderSet m_appenders;
    ZKLogLevel m_level;
    ZKTX::ZKWString m_name;
    bool m_terminating;
    ZKCategoryRepository* m_repository;
};

}  // namespace ZKLG
