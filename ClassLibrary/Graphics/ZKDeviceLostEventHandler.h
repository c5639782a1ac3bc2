// Listeners for device loss: every object whose device storage lives in the default pool
// registers one with the draw device, which tells them in registration order that the device was
// lost (give the storage back) and, after a successful reset, that it was reset (rebuild it).
#pragma once

namespace ZKGRD {

class ZKDeviceLostEventHandlerBase {
public:
    virtual void OnDeviceLost() = 0;
    virtual void OnDeviceReset() = 0;

protected:
    // Handler records are freed as raw memory by the device, never deleted through this base.
    ~ZKDeviceLostEventHandlerBase() = default;
};

// Forwards to the owner's OnDeviceLost and OnDeviceReset.
template <class T>
class ZKGenericDeviceLostEventHandler final : public ZKDeviceLostEventHandlerBase {
public:
    explicit ZKGenericDeviceLostEventHandler(T* owner) : m_owner(owner) {}
    void OnDeviceLost() override { m_owner->OnDeviceLost(); }
    void OnDeviceReset() override { m_owner->OnDeviceReset(); }
    const void* GetOwner() const { return m_owner; }

private:
    T* m_owner;
};

}  // namespace ZKGRD
