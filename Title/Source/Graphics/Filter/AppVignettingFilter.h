// A coloured vignette over the finished image. Its colour, centre offset and edge narrowness are
// tunable; player code switches it on and off, and the switch eases the drawn values from the tuned
// ones towards the target ones (and back) over one second.
//
// Contract: SetActive, SetTarget, Update and the tunables run on the main thread; Record copies the
// drawn colour, offset and narrowness into the frame, so the replay never reads the filter while
// the next frame updates it. One full-screen strip per frame.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMTValueTypes.h"
#include "ClassLibrary/Graphics/ZKGfxReferenceCountObject.h"
#include "Framework/Source/Draw/Filter/GXFilterBase.h"

class GXDrawCommandList;
class GXFilterServices;
class MetaInfoRegistry;
namespace ZKKR {
class ZKAllocator;
}
namespace ZKGR {
class ZKSurface;
class ZKVertexDeclaration;
}  // namespace ZKGR

// What the replay reads.
struct AppVignettingCommand {
    ZKGR::ZKSurface* target;  // handed by the pass; the strip draws into the pass's target
    zk_float32 colour[4];
    zk_float32 offset;
    zk_float32 narrowness;
};

class AppVignettingFilter : public GXFilterBase {
public:
    static constexpr const zk_wchar* kVertexProgram = u"Vignetting_Vs.vpo";
    static constexpr const zk_wchar* kPixelProgram = u"Vignetting_Ps.fpo";

    AppVignettingFilter(ZKKR::ZKAllocator* allocator, GXFilterServices* services);
    ~AppVignettingFilter() override;
    AppVignettingFilter(const AppVignettingFilter&) = delete;
    AppVignettingFilter& operator=(const AppVignettingFilter&) = delete;

    // The vertex declaration.
    bool CreateResources();
    void ReleaseResources();
    // Group "ケラレ".
    void RegisterTunables(MetaInfoRegistry& registry);

    // A change of the switch starts a transition from the current level.
    void SetActive(bool on);
    void SetTarget(const ZKMT::ZK_VECTOR4AL& colour, zk_float32 offset, zk_float32 narrowness);
    void Update(zk_float32 frameTime);
    // One draw under (key, subKey); nothing (false) when the drawn colour's alpha is 0 or less.
    bool Record(GXDrawCommandList* list, zk_uint32 key, zk_uint32 subKey, ZKGR::ZKSurface* target);
    void Draw(GXDrawExecContext* context, const zk_uint32* passRecord) override;

    // The values Record would copy now.
    AppVignettingCommand MakeCommand(ZKGR::ZKSurface* target) const;

    ZKMT::ZK_VECTOR4AL& Colour() { return m_colour; }
    zk_float32& Offset() { return m_offset; }
    zk_float32& Narrowness() { return m_narrowness; }
    bool IsActive() const { return m_active; }
    bool IsTransitionRunning() const { return m_transition; }
    zk_float32 GetLevel() const { return m_level; }
    ZKGR::ZKVertexDeclaration* GetVertexDeclaration() const { return m_declaration.Get(); }

private:
    ZKKR::ZKAllocator* m_allocator;
    GXFilterServices* m_services;
    ZKMT::ZK_VECTOR4AL m_colour{};
    zk_float32 m_offset = 0.1f;
    zk_float32 m_narrowness = 0.7f;
    ZKMT::ZK_VECTOR4AL m_targetColour{};
    zk_float32 m_targetOffset = 0.1f;
    zk_float32 m_targetNarrowness = 0.7f;
    bool m_active = false;
    bool m_transition = false;
    zk_float32 m_startLevel = 0.0f;
    zk_float32 m_endLevel = 0.0f;
    zk_float32 m_level = 0.0f;
    ZKGR::ZKGfxRefPtr<ZKGR::ZKVertexDeclaration> m_declaration;
};
