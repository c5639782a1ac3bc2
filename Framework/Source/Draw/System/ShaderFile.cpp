/*
 * Turns compiled shader programs into counted shader objects and hands them to a draw context. A
 * load runs in order: the path is checked, the file is read whole into temporary memory, and the
 * bytes become a shader on the current draw device, kept by the caller's holder. Binding later
 * picks the vertex or pixel slot from the shader's own resource type, so callers need not remember
 * which kind they loaded.
 */
#include "Framework/Source/Draw/System/ShaderFile.h"

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Graphics/ZKDrawDevice.h"
#include "ClassLibrary/Graphics/ZKGPUResource.h"
#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Framework/Source/Memory/Memory.h"
#include "Framework/Source/Resource/FileLoadingService.h"

namespace ShaderFile {

bool IsSeparator(zk_wchar c) { return c == u'/' || c == u'\\'; }

bool IsAcceptedPath(const zk_wchar* path) {
    if (path == nullptr || path[0] == 0) return false;
    if (IsSeparator(path[0])) return false;
    const bool letter = (path[0] >= u'A' && path[0] <= u'Z') || (path[0] >= u'a' && path[0] <= u'z');
    // Reading path[1] stays in bounds because path[0] is not the terminator. "c:x" is refused
    // here, while "title:/x" passes since its second character is 'i'.
    if (letter && path[1] == u':') return false;
    // No component between separators may be "..": a mount's "name:" ends one too, so that
    // "title:.." cannot climb out of the mount's folder.
    const zk_wchar* start = path;
    for (const zk_wchar* p = path;; ++p) {
        if (*p == 0 || IsSeparator(*p) || *p == u':') {
            // Only a component of exactly two dots is refused: "a/../b" fails at the second
            // separator, "a..b" passes. The terminator is tested after this, so a trailing ".." is
            // caught too.
            if (p - start == 2 && start[0] == u'.' && start[1] == u'.') return false;
            if (*p == 0) break;
            start = p + 1;
        }
    }
    return true;
}

}  // namespace ShaderFile

void BindShader(const ShaderHolder& holder, IDrawContext& context) {
    ZKGR::ZKShader* shader = holder.Get();
    if (shader == nullptr) return;
    if (shader->GetResourceType() == ZKGR::kResourceVertexShader) {
        context.SetVertexShader(static_cast<ZKGR::ZKVertexShader*>(shader));
    } else {
        context.SetPixelShader(static_cast<ZKGR::ZKPixelShader*>(shader));
    }
}

bool CreateShaderFromData(ShaderHolder& holder, const void* data, zk_uint32 size, bool pixelShader) {
    holder.Reset(nullptr);
    ZKGR::ZKDrawDevice* device = ZKGR::GetCurrentDrawDevice();
    if (device == nullptr || data == nullptr || size == 0) return false;
    ZKKR::ZKAllocator* allocator = GetSystemHeapAllocator();
    ZKGR::ZKShader* shader = nullptr;
    if (pixelShader) {
        shader = ZKGR::NewShaderFromByteCode<ZKGR::ZKPixelShader>(device, allocator, data, size);
    } else {
        shader = ZKGR::NewShaderFromByteCode<ZKGR::ZKVertexShader>(device, allocator, data, size);
    }
    if (shader == nullptr) return false;
    holder.Reset(shader);
    // The holder keeps its own reference, so the one from creation is given up here; without this
    // the shader would never be freed.
    shader->Unref();
    return true;
}

bool LoadShaderFile(ShaderHolder& holder, const zk_wchar* path, bool pixelShader, ShaderFile::LoadFileFunction loadFile) {
    if (!ShaderFile::IsAcceptedPath(path)) return holder.Get() != nullptr;
    Memory file(GetHeapAllocator(kAppHeapTemp));
    if ((loadFile != nullptr ? loadFile : &LoadFileToMemory)(file, path)) {
        // The result is not needed: a refused program has already emptied the holder, which the
        // return below reports. After a failed read, true means the earlier shader is still held.
        CreateShaderFromData(holder, file.GetData(), static_cast<zk_uint32>(file.GetSize()), pixelShader);
    }
    return holder.Get() != nullptr;
}
