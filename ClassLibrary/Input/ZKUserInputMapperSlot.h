// One mapper slot of a device: a stack of mapper-set instances of which only the top one applies,
// and a suspend count. An instance owns one extension list per entry of its set, built from the
// entry's traits in the traits' order.
#pragma once

#include <deque>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}
namespace ZKUI {
class ZKUserInputMapperSet;
}

namespace ZKUID {

class UserInputExtension;
class ZKUserInputDeviceImpl;

class UserInputMapperSlot {
public:
    explicit UserInputMapperSlot(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}
    ~UserInputMapperSlot();
    UserInputMapperSlot(const UserInputMapperSlot&) = delete;
    UserInputMapperSlot& operator=(const UserInputMapperSlot&) = delete;

    void Push(ZKUI::ZKUserInputMapperSet* set, bool resetBelow);
    bool Pop(ZKUI::ZKUserInputMapperSet* set);
    void Suspend(bool reset);
    void Resume() { --m_suspendCount; }
    void Apply(ZKUserInputDeviceImpl& device, float seconds);

    zk_int32 GetDepth() const { return static_cast<zk_int32>(m_stack.size()); }
    zk_int32 GetSuspendCount() const { return m_suspendCount; }
    ZKUI::ZKUserInputMapperSet* GetTop() const { return m_stack.empty() ? nullptr : m_stack.back().set; }

private:
    struct Instance {
        ZKUI::ZKUserInputMapperSet* set;
        std::vector<std::vector<UserInputExtension*>> extensions;
    };
    void ResetInstance(Instance& instance);
    void DestroyInstance(Instance& instance);

    ZKKR::ZKAllocator* m_allocator;
    std::deque<Instance> m_stack;
    zk_int32 m_suspendCount = 0;
};

}  // namespace ZKUID
