#include "Framework/Source/Draw/System/AppFontRenderer.h"

#include "ClassLibrary/Graphics/Font/ZKFontSystem.h"
#include "Framework/Source/Draw/System/FileFontSet.h"
#include "Framework/Source/Resource/FileLoadingService.h"
#include "Framework/Source/Resource/StartupLoadLedger.h"
#include "Framework/Source/Resource/FontSystemHooks.h"

namespace AppFontRendererHooks {

AppFontRenderer* g_installed = nullptr;

void* CreateSet(ZKKR::ZKAllocator* allocator) {
    // The set's pages are built on the renderer's device and allocator; without a renderer
    // installed the set is made all the same and AddSet destroys it.
    ZKGR::ZKFontSystem* fonts = g_installed != nullptr ? g_installed->GetFontSystem() : nullptr;
    ZKGR::ZKDrawDevice* device = fonts != nullptr ? fonts->GetDevice() : nullptr;
    ZKKR::ZKAllocator* graphics = g_installed != nullptr ? g_installed->GetAllocator() : nullptr;
    // The hooks carry the set as its FontSet base, which AddSet and SetSize cast back to.
    return static_cast<FontSet*>(FileFontSet::Create(allocator, device, graphics));
}

bool AddSet(zk_uint32 id, void* set, const void* data, zk_uint32 size) {
    FontSet* fontSet = static_cast<FontSet*>(set);
    DrawSystemBase* drawSystem = GetDrawSystem();
    // With a renderer behind it the draw system takes the set in every case: registered, or
    // destroyed for a taken id or a failed load.
    if (drawSystem->HasFontRenderer()) return drawSystem->AddFont(id, fontSet, data, size);
    // Nobody takes it: the set is still the hooks' to free.
    FontSet::Destroy(fontSet);
    return false;
}

void RemoveSet(zk_uint32 id) {
    DrawSystemBase* drawSystem = GetDrawSystem();
    if (drawSystem->HasFontRenderer()) drawSystem->RemoveFont(id);
}

zk_uint32 SetSize(const void* set) {
    // Only a file font set knows the bytes of its pages.
    const FileFontSet* fileSet = dynamic_cast<const FileFontSet*>(static_cast<const FontSet*>(set));
    return fileSet != nullptr ? fileSet->GetTotalSize() : 0;
}

const FontSystemOps kOps = {CreateSet, AddSet, RemoveSet, SetSize};

}  // namespace AppFontRendererHooks

AppFontRenderer::AppFontRenderer(ZKGR::ZKFontSystem* fontSystem, ZKKR::ZKAllocator* allocator,
                                 FinishFrameFunction finishFrame, LoadFileFunction loadFile)
    : m_fontSystem(fontSystem),
      m_allocator(allocator),
      m_finishFrame(finishFrame),
      m_loadFile(loadFile != nullptr ? loadFile : &StartupLoadLedger::LoadFile),
      m_vertexShader(allocator),
      m_fragmentShader(allocator),
      m_link(*this) {}

AppFontRenderer::~AppFontRenderer() {
    if (AppFontRendererHooks::g_installed == this) Install(nullptr);
    ClearFonts();
}

void AppFontRenderer::FinishFrame() {
    if (m_finishFrame != nullptr) m_finishFrame();
}

zk_uint32 AppFontRenderer::GetGlyphFlags() const {
    return m_fontSystem != nullptr ? m_fontSystem->GetBeginFlags() : 0;
}

bool AppFontRenderer::LoadShaders() {
    ClearFonts();
    if (m_loadFile(m_vertexShader, kVertexShaderPath)) m_loadFile(m_fragmentShader, kFragmentShaderPath);
    if (m_fontSystem != nullptr) m_fontSystem->SetBeginFlags(kGlyphFlags);
    return true;
}

void AppFontRenderer::DropFromTable(zk_uint32 id, FontSet* set) {
    const zk_int32 key = static_cast<zk_int32>(id);
    // Only the set's own font leaves the table: a font put there under the id by someone else
    // stays.
    if (m_fontSystem != nullptr && m_fontSystem->GetFontTable().Find(key) == set->GetFontData()) {
        m_fontSystem->RemoveFont(key);
    }
}

void AppFontRenderer::ClearFonts() {
    FinishFrame();
    for (auto& [id, set] : m_sets) {
        DropFromTable(static_cast<zk_uint32>(id), set);
        FontSet::Destroy(set);
    }
    m_sets.clear();
    m_vertexShader.Free();
    m_fragmentShader.Free();
}

bool AppFontRenderer::AddFont(zk_uint32 id, FontSet* set, const void* data, zk_uint32 size) {
    if (set == nullptr) return false;
    const zk_int32 key = static_cast<zk_int32>(id);
    if (m_sets.count(key) != 0) {
        FontSet::Destroy(set);
        return false;
    }
    if (!set->Load(id, data, size)) {
        FontSet::Destroy(set);
        return false;
    }
    m_sets.emplace(key, set);
    FinishFrame();
    if (m_fontSystem != nullptr) m_fontSystem->AddFont(key, set->GetFontData());
    return true;
}

void AppFontRenderer::RemoveFont(zk_uint32 id) {
    auto found = m_sets.find(static_cast<zk_int32>(id));
    if (found == m_sets.end()) return;
    FontSet* set = found->second;
    FinishFrame();
    DropFromTable(id, set);
    FontSet::Destroy(set);
    m_sets.erase(found);
}

FontSet* AppFontRenderer::Find(zk_uint32 id) const {
    auto found = m_sets.find(static_cast<zk_int32>(id));
    return found != m_sets.end() ? found->second : nullptr;
}

void AppFontRenderer::Install(AppFontRenderer* renderer) {
    AppFontRendererHooks::g_installed = renderer;
    FontSystemHooks::SetFontSystem(renderer != nullptr ? &AppFontRendererHooks::kOps : nullptr);
}

AppFontRenderer* AppFontRenderer::GetInstalled() { return AppFontRendererHooks::g_installed; }
