// The process-wide allocator slots through which the graphics layer creates its objects. Slot 0
// is the resource allocator (every device object, handler record and scratch array unless the
// caller names another); slot 1 is the default allocator argument of the texture copies; slot 2
// is unused; slot 3 is set with slot 0 at start-up for other subsystems. All null until the draw
// system sets them.
#pragma once

namespace ZKKR {
class ZKAllocator;
}

namespace ZKGR {

class GraphicsAllocators {
public:
    // The holder, created zero-filled on first use under the static-initialisation lock.
    static GraphicsAllocators* GetInstance();

    ZKKR::ZKAllocator* GetResourceAllocator() const { return m_slots[0]; }
    void SetResourceAllocator(ZKKR::ZKAllocator* allocator) { m_slots[0] = allocator; }
    ZKKR::ZKAllocator* GetAllocator1() const { return m_slots[1]; }
    void SetAllocator1(ZKKR::ZKAllocator* allocator) { m_slots[1] = allocator; }
    ZKKR::ZKAllocator* GetAllocator2() const { return m_slots[2]; }
    void SetAllocator2(ZKKR::ZKAllocator* allocator) { m_slots[2] = allocator; }
    ZKKR::ZKAllocator* GetAllocator3() const { return m_slots[3]; }
    void SetAllocator3(ZKKR::ZKAllocator* allocator) { m_slots[3] = allocator; }

private:
    ZKKR::ZKAllocator* m_slots[4] = {};
};

}  // namespace ZKGR
