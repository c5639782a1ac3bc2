// A shader manager's world: a headless device, a Sfx system and one effect binder read from the
// shader binder writer (optionally without some files), so FindShader answers the binder's programs.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamRegistration.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Graphics/ZKBuffer.h"
#include "ClassLibrary/Graphics/ZKShader.h"
#include "Fixtures/HeadlessDrawDeviceScope.h"
#include "Fixtures/ShaderBinderWriter.h"
#include "SfxFramework/Source/Resource/SfxBinderResourceObject.h"
#include "SfxFramework/Source/Resource/SfxFxResourceManager.h"
#include "SfxFramework/Source/Shader/SfxFxShaderManager.h"
#include "SfxFramework/Source/System/SfxSystem.h"

namespace SfxShaderManagerTestSupport {

// Owns everything a shader manager test needs. Check ready before using Resources or Find, because
// construction can stop halfway, and keep the world alive longer than any manager initialized from
// it.
class ShaderWorld {
public:
    explicit ShaderWorld(const std::set<std::string>& skip = {}) {
        FFX::RegisterEffectLibraryModule();
        system = std::make_unique<SfxSystem>(ZKKR::GetDefaultHeap());
        SfxSystemStartRecord record;
        // The device is tested first, and the system is initialized only if it is ready. On
        // failure the binder is never made and hold stays empty.
        ready = device.Ready() && system->Initialize(record);
        if (!ready) return;
        ZKKR::ZKAllocator* heap = ZKKR::GetDefaultHeap();
        auto* binder =
            new (heap) SfxBinderResourceObject(system.get(), nullptr, u"title:/shader/SfxShader.bnd", heap);
        // Holds a reference to the binder for the world's lifetime, so its programs stay findable
        // until the destructor.
        hold.Assign(binder);
        // Stored in a member, so the bytes outlast the OnFileRead call that parses them.
        image = ZKTest::WriteSfxShaderBinder(skip);
        ready = binder->OnFileRead(image.data(), static_cast<zk_uint32>(image.size()));
    }
    // The binder was given a raw pointer to the system, so its reference is dropped first. The
    // device, declared first among the members, is destroyed last.
    ~ShaderWorld() {
        hold.Reset();
        system.reset();
    }
    SfxFxResourceManager* Resources() const { return system->GetFxResourceManager(); }
    // Widens byte by byte, which is right for ASCII names only.
    ZKGR::ZKShader* Find(const std::string& name) const {
        const std::u16string wide(name.begin(), name.end());
        return Resources()->FindShader(wide.c_str());
    }

    ZKTest::HeadlessDrawDeviceScope device;
    std::unique_ptr<SfxSystem> system;
    ResourceObjectRef hold;
    ZKTest::Bytes image;
    bool ready = false;
};

// The vertex size of a built declaration: the end of its last element, from the device's copy.
inline zk_uint32 DeclarationSize(ZKGR::ZKVertexDeclaration* declaration, UINT* elementCount = nullptr) {
    // Returns 0 for a null or unbuilt declaration and leaves elementCount unwritten, so callers
    // set it beforehand.
    if (declaration == nullptr || declaration->GetNative() == nullptr) return 0;
    D3DVERTEXELEMENT9 elements[MAXD3DDECLLENGTH + 1];
    UINT count = MAXD3DDECLLENGTH + 1;
    if (FAILED(declaration->GetNative()->GetDeclaration(elements, &count))) return 0;
    zk_uint32 end = 0;
    UINT used = 0;
    // Stream 0xFF marks the closing D3DDECL_END element, which is counted in count but not in
    // used.
    for (UINT i = 0; i < count && elements[i].Stream != 0xFF; ++i, ++used) {
        zk_uint32 size = 0;
        switch (elements[i].Type) {
            case D3DDECLTYPE_FLOAT1:
            case D3DDECLTYPE_D3DCOLOR:
            case D3DDECLTYPE_UBYTE4N:
            case D3DDECLTYPE_FLOAT16_2:
                size = 4;
                break;
            case D3DDECLTYPE_FLOAT2:
            case D3DDECLTYPE_FLOAT16_4:
                size = 8;
                break;
            case D3DDECLTYPE_FLOAT3:
                size = 12;
                break;
            case D3DDECLTYPE_FLOAT4:
                size = 16;
                break;
            default:
                // A type not listed above adds no bytes, so only its offset can affect the result.
                size = 0;
                break;
        }
        // Keeps the furthest end instead of summing sizes, so gaps count and element order doesn't
        // matter.
        if (elements[i].Offset + size > end) end = elements[i].Offset + size;
    }
    if (elementCount != nullptr) *elementCount = used;
    return end;
}

}  // namespace SfxShaderManagerTestSupport
