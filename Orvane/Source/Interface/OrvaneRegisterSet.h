// A machine's fixed set of registers: values on an allocator, all integer 0 at the start. Indices
// outside the set read integer 0 and write nothing, so a bad index from a script cannot reach
// memory beyond the set.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Orvane/Source/Interface/OrvaneValue.h"

namespace ZKKR {
class ZKAllocator;
}

namespace Orvane {
namespace detail {

class OrvaneRegisterSet {
public:
    // Machines use two sets of this many registers.
    static constexpr zk_int32 kMachineRegisterCount = 8;

    // count values on allocator (the system heap when null). A refused allocation leaves an empty
    // set: every read answers 0.
    OrvaneRegisterSet(ZKKR::ZKAllocator* allocator, zk_int32 count);
    virtual ~OrvaneRegisterSet();
    OrvaneRegisterSet(const OrvaneRegisterSet&) = delete;
    OrvaneRegisterSet& operator=(const OrvaneRegisterSet&) = delete;

    zk_int32 GetCount() const { return m_count; }
    // A copy of register index; integer 0 outside the set.
    OrvaneValue Get(zk_int32 index) const;
    // Stores a copy (the old value released); false and nothing stored outside the set.
    bool Set(zk_int32 index, const OrvaneValue& value);

private:
    ZKKR::ZKAllocator* m_allocator;
    OrvaneValue* m_values;
    zk_int32 m_count;
};

}  // namespace detail
}  // namespace Orvane
