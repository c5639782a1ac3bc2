// Which player owns the pad: the game manager makes one with the characters and keeps it as long
// as the world exists. It holds the allocator it was made with and the owner, empty until a
// character takes the pad. Main thread only.
#pragma once

namespace ZKKR {
class ZKAllocator;
}

class PadOwnershipManager {
public:
    explicit PadOwnershipManager(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}
    PadOwnershipManager(const PadOwnershipManager&) = delete;
    PadOwnershipManager& operator=(const PadOwnershipManager&) = delete;
    virtual ~PadOwnershipManager() {}

    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }
    void* GetOwner() const { return m_owner; }
    void SetOwner(void* owner) { m_owner = owner; }
    // Forgets the owner when it is that one (a leaving character).
    void ForgetOwner(const void* owner) {
        if (m_owner == owner) m_owner = nullptr;
    }

private:
    ZKKR::ZKAllocator* m_allocator;
    void* m_owner = nullptr;
};
