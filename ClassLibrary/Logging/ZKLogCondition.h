// The condition base: a test of one event, by which a conditional appender routes it.
#pragma once

namespace ZKRF {
class ZKRuntimeClass;
}

namespace ZKLG {

struct ZKLoggingEvent;

// Takes no lock; tested under the repository's lock with the event being written.
class ZKLogCondition {
public:
    virtual ZKRF::ZKRuntimeClass* GetRuntimeClass() const;
    virtual bool Test(ZKLoggingEvent* event) = 0;
    virtual ~ZKLogCondition() {}
};

}  // namespace ZKLG
