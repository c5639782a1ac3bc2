#include "Framework/Source/Draw/System/DrawSystem.h"

#include "ClassLibrary/Core/Kernel/ZKThread.h"

DrawSystem::DrawSystem() { m_mutex.Create(); }

DrawSystem::~DrawSystem() { m_mutex.Destroy(); }

bool DrawSystem::Initialize(const DrawSystemCreationParams& params) {
    m_params = params;
    return false;
}

void DrawSystem::Finalize() {}

void DrawSystem::Lock() {
    m_mutex.Lock(ZKKR::kSyncInfinite);
    if (m_lockDepth == 0) m_owner = ZKKR::GetCurrentThreadId();
    ++m_lockDepth;
}

void DrawSystem::Unlock() {
    if (--m_lockDepth == 0) m_owner = 0;
    m_mutex.Unlock();
}

bool DrawSystem::IsLockedByCurrentThread() const { return m_lockDepth > 0 && m_owner == ZKKR::GetCurrentThreadId(); }

void DrawSystem::BeginScene() { m_inScene = true; }
void DrawSystem::EndScene() { m_inScene = false; }
void DrawSystem::Present() {}

bool DrawSystem::PushRenderTarget(zk_int32, ZKGR::ZKSurface*) { return false; }
bool DrawSystem::PopRenderTarget(zk_int32) { return false; }
bool DrawSystem::PushDepthStencil(ZKGR::ZKSurface*) { return false; }
bool DrawSystem::PopDepthStencil() { return false; }
void DrawSystem::ApplyTargetViewport() {}

zk_int32 DrawSystem::GetScreenWidth() const { return m_params.windowed ? m_params.width : m_letterbox.width; }
zk_int32 DrawSystem::GetScreenHeight() const { return m_params.windowed ? m_params.height : m_letterbox.height; }

DrawLetterbox DrawSystem::ComputeLetterbox(zk_int32, zk_int32) { return DrawLetterbox{0, 0, 0, 0}; }

ZKGR::ZKTexture2D* DrawSystem::GetDefaultTexture(zk_int32) const { return nullptr; }

Texture2D* DrawSystem::CreateTexture(ZKKR::ZKAllocator* allocator) { return DrawSystemBase::CreateTexture(allocator); }
void DrawSystem::DeferRelease(GraphicsObject* object) { DrawSystemBase::DeferRelease(object); }

bool DrawSystem::AddFont(zk_uint32 id, FontSet* set, const void* data, zk_uint32 size) {
    return m_fontRenderer != nullptr && m_fontRenderer->AddFont(id, set, data, size);
}

void DrawSystem::RemoveFont(zk_uint32 id) {
    if (m_fontRenderer != nullptr) m_fontRenderer->RemoveFont(id);
}

void DrawSystem::SetPresentInterval(zk_int32) {}
void DrawSystem::SetBrightness(zk_int32 brightness) { m_brightness = brightness; }
void DrawSystem::SetColourControl(const zk_float32*) {}
void DrawSystem::ResizeBackBuffer(zk_int32, zk_int32) {}
bool DrawSystem::ChangeScreenMode(zk_int32*, zk_int32*, zk_uint32, zk_uint32, bool) { return false; }
void DrawSystem::ListResolutions(std::vector<std::pair<zk_int32, zk_int32>>& sizes) { sizes.clear(); }
bool DrawSystem::FindDisplayMode(DrawDisplayMode*, zk_int32, zk_int32) { return false; }
void DrawSystem::SetFullScreenSize(zk_int32, zk_int32) {}
