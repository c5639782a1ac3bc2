// Log conditions: tests of one event, by which a conditional appender routes it.
#pragma once

#include <functional>
#include <set>

#include "ClassLibrary/Core/Kernel/ZKStdAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKRF {
class ZKRuntimeClass;
}

namespace ZKLG {

struct ZKLoggingEvent;

// Takes no lock; tested under the repository's lock with the event being written. A condition
// belongs to at most one conditional appender, which deletes it (IsHeld tells whether one does).
class ZKLogCondition {
public:
    virtual ZKRF::ZKRuntimeClass* GetRuntimeClass() const;
    virtual bool Test(ZKLoggingEvent* event) = 0;
    virtual ~ZKLogCondition() {}

    bool IsHeld() const { return m_held; }
    void SetHeld(bool held) { m_held = held; }

protected:
    ZKLogCondition() : m_held(false) {}

private:
    bool m_held;
};

namespace Condition {

// Tests the event's level, read as an unsigned number (so negative levels count as very large),
// against a set of numbers (set mode) or an inclusive range (range mode). "AddId" returns to set
// mode and forgets both bounds; "SetUpper" and "SetLower" enter range mode, where the set is
// ignored. An empty set refuses every event. Setters are for configuration time.
class FilterByID : public ZKLogCondition {
public:
    // The set lives on the log manager's log allocator.
    FilterByID();
    ~FilterByID() override;

    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    bool Test(ZKLoggingEvent* event) override;

    void AddId(zk_uint32 id);
    void RemoveId(zk_uint32 id) { m_ids.erase(id); }
    // Empties the set; the mode stays.
    void ClearId() { m_ids.clear(); }
    void SetUpper(zk_uint32 bound);
    void SetLower(zk_uint32 bound);

private:
    typedef std::set<zk_uint32, std::less<zk_uint32>, ZKStdAllocator<zk_uint32>> IdSet;

    IdSet m_ids;
    zk_uint32 m_upper;
    zk_uint32 m_lower;
    bool m_hasUpper;
    bool m_hasLower;
};

}  // namespace Condition

}  // namespace ZKLG
