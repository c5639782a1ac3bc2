/*
 * Supplies the fallback draw system, which creates no textures and takes no fonts, and the access
 * point that chooses between it and an installed one. Texture creation from memory settles the
 * file kind here, then leaves the building to whichever system is current.
 */
#include "Framework/Source/Resource/DrawSystem.h"

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Framework/Source/Resource/Texture.h"

namespace DrawSystemHooks {
DrawSystemBase g_defaultDrawSystem;
DrawSystemBase* g_drawSystem = nullptr;
}  // namespace DrawSystemHooks

Texture2D* DrawSystemBase::CreateTexture(ZKKR::ZKAllocator* allocator) {
    (void)allocator;
    return nullptr;
}

Texture* DrawSystemBase::CreateTextureFromFileData(ZKKR::ZKAllocator* allocator, const void* data, zk_uint32 size,
                                               zk_int32 kind) {
    (void)allocator;
    (void)data;
    (void)size;
    (void)kind;
    return nullptr;
}

void DrawSystemBase::DeferRelease(GraphicsObject* object) {
    // No draw command thread: nothing can still be using the object, so the frame's extra
    // reference ends at once.
    if (object == nullptr) return;
    object->AddRef();
    object->Release();
}

bool DrawSystemBase::AddFont(zk_uint32 id, FontSet* set, const void* data, zk_uint32 size) {
    (void)id;
    (void)set;
    (void)data;
    (void)size;
    return false;
}

void DrawSystemBase::RemoveFont(zk_uint32 id) { (void)id; }

DrawSystemBase* GetDrawSystem() {
    return DrawSystemHooks::g_drawSystem != nullptr ? DrawSystemHooks::g_drawSystem
                                                    : &DrawSystemHooks::g_defaultDrawSystem;
}

// The pointer is only stored, never deleted here, so the installed object must outlive its use.
void SetDrawSystem(DrawSystemBase* drawSystem) { DrawSystemHooks::g_drawSystem = drawSystem; }

zk_int32 GetTextureFileKind(const void* data, zk_uint32 size) {
    if (data == nullptr || size < 4) return kTextureFileDetect;
    // For example, the bytes 54 50 46 00 load as 0x00465054 and the reversed bytes 00 46 50 54 as
    // 0x54504600; both mean TPF.
    switch (ZKUT::LoadLittleEndian32(static_cast<const zk_uint8*>(data))) {
        case 0x00465054u:  // "TPF\0"
        case 0x54504600u:
            return kTextureFileTpf;
        case 0x20534444u:  // "DDS "
        case 0x44445320u:
            return kTextureFileDds;
        default:
            return kTextureFileDetect;
    }
}

Texture* CreateTextureFromMemory(ZKKR::ZKAllocator* allocator, const void* data, zk_uint32 size, zk_int32 kind) {
    if (data == nullptr) return nullptr;
    // A kind given by the caller is passed on without comparing it with the data. Detection never
    // yields kTextureFileGtf, so such files need their kind stated.
    if (kind == kTextureFileDetect) kind = GetTextureFileKind(data, size);
    if (kind == kTextureFileDetect) return nullptr;
    return GetDrawSystem()->CreateTextureFromFileData(allocator, data, size, kind);
}
