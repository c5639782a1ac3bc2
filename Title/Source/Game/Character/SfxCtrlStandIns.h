// The effect handle by which game code owns a live effect, as far as the character's damage
// effects use it: a handle is empty or linked to one live effect instance, copying links the copy
// to the same instance and destroying a handle unlinks it. Stand-in until the effect library and
// its framework land (delete this file then). Main thread only; nothing allocates.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace FFX {

// A live effect instance: how many handles are linked to it. Owned by whoever made it, which
// must outlive the handles linked to it.
struct FXSfxInstance {
    zk_int32 linkCount = 0;
};

class FXSfxCtrl {
public:
    FXSfxCtrl() = default;
    // The copy is linked to the source's instance.
    FXSfxCtrl(const FXSfxCtrl& other) { Link(other.m_instance); }
    // Unlinks from the current instance, then links to the source's.
    FXSfxCtrl& operator=(const FXSfxCtrl& other) {
        if (this != &other) Link(other.m_instance);
        return *this;
    }
    ~FXSfxCtrl() { Unlink(); }

    bool IsEmpty() const { return m_instance == nullptr; }
    FXSfxInstance* GetInstance() const { return m_instance; }
    // Links the handle to the instance (null: empty), unlinking it from the one before.
    void Link(FXSfxInstance* instance) {
        if (instance == m_instance) return;
        Unlink();
        m_instance = instance;
        if (m_instance) ++m_instance->linkCount;
    }
    void Unlink() {
        if (m_instance) --m_instance->linkCount;
        m_instance = nullptr;
    }

private:
    FXSfxInstance* m_instance = nullptr;
};

}  // namespace FFX

namespace FX4CG {

// The effect framework's handle: the library's handle with the framework's operations.
class FXCGSfxCtrl : public FFX::FXSfxCtrl {};

}  // namespace FX4CG
