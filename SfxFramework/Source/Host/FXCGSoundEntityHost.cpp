/*
 * Keeps one sound in step with one effect node. The sound is known here just by its handle, and
 * each request about it goes through the adapter, which may be null; the sound is then left alone
 * while the child still gets its calls. The node's world matrix supplies the position, and the
 * inherited visible byte remembers the last state so that pause and resume follow changes.
 */
#include "SfxFramework/Source/Host/FXCGSoundEntityHost.h"

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEffectInstance.h"
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "SfxFramework/Source/Adapter/SfxFxAdapterBase.h"

namespace FX4CG {

// Being noexcept, a null result makes the new expression skip the constructor and yield null, so
// callers must test it.
void* FXCGSoundEntityHost::operator new(std::size_t size, ZKKR::ZKAllocator* allocator) noexcept {
    return allocator != nullptr ? allocator->AllocateAligned(size, kAlignment) : nullptr;
}

void FXCGSoundEntityHost::operator delete(void* block) noexcept {
    if (block == nullptr) return;
    if (ZKKR::ZKAllocator* owner = ZKKR::GetAllocatorOf(block)) owner->Free(block);
}

// Matches the placement new above; the language calls it if the constructor throws.
void FXCGSoundEntityHost::operator delete(void* block, ZKKR::ZKAllocator* allocator) noexcept {
    if (block != nullptr && allocator != nullptr) allocator->Free(block);
}

FXCGSoundEntityHost::FXCGSoundEntityHost(const zk_float32* start, FFX::FXEffectInstance* node, zk_uint64 sound,
                                         SfxFxAdapterBase* owner, bool stop)
    : FXCGDrawEntityHost(nullptr, start, node), handle(sound), adapter(owner), stopOnDestroy(stop ? 1 : 0) {}

FXCGSoundEntityHost::~FXCGSoundEntityHost() {
    if (stopOnDestroy != 0 && adapter != nullptr) adapter->StopSound(handle);
}

void FXCGSoundEntityHost::Update(FXCGDrawPass* pass) {
    if (adapter != nullptr && instance != nullptr) {
        const Matrix34& world = instance->world;
        // The translation sits in the w of the three rows.
        adapter->SetSoundPosition(Vector4{world.row[0].w, world.row[1].w, world.row[2].w, 0.0f}, handle);
    }
    if (child != nullptr) child->Update(pass);
}

bool FXCGSoundEntityHost::Draw(FXCGDrawPass* pass) {
    if (child != nullptr) child->Draw(pass);
    return true;
}

void FXCGSoundEntityHost::SetVisible(bool on) {
    const zk_uint8 value = on ? 1 : 0;
    // Repeating the same state must not pause or resume again.
    if (value != visible) {
        if (adapter != nullptr) {
            if (on) {
                adapter->ResumeSound(handle);
            } else {
                adapter->PauseSound(handle);
            }
        }
        visible = value;
    }
    if (child != nullptr) child->SetVisible(on);
}

}  // namespace FX4CG
