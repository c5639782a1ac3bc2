#include "Framework/Source/Draw/System/AppFontRenderer.h"

#include "ClassLibrary/Graphics/Font/ZKFontRenderer.h"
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

// What a style carries into the renderer's: flag bits 1-4 (bold, shadow, layout option 8, clip),
// which are the font system's option bits of the same values, and mode bits 6 and 7.
constexpr zk_uint32 kStyleFlagBits = 0x1E;
constexpr zk_uint32 kStyleModeBits = 0xC0;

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
    // The font renderers build their shaders from these blocks, which stay ours until ClearFonts.
    ZKGR::ZKFontEnvironment& environment = ZKGR::ZKFontEnvironment::Instance();
    environment.SetVertexShaderCode(GetVertexShaderData(), static_cast<zk_uint32>(m_vertexShader.GetSize()));
    environment.SetPixelShaderCode(GetFragmentShaderData(), static_cast<zk_uint32>(m_fragmentShader.GetSize()));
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
    // Only blocks that are ours are taken back: another renderer's stay handed out.
    ZKGR::ZKFontEnvironment& environment = ZKGR::ZKFontEnvironment::Instance();
    if (environment.GetVertexShaderCode() != nullptr && environment.GetVertexShaderCode() == GetVertexShaderData()) {
        environment.SetVertexShaderCode(nullptr, 0);
    }
    if (environment.GetPixelShaderCode() != nullptr && environment.GetPixelShaderCode() == GetFragmentShaderData()) {
        environment.SetPixelShaderCode(nullptr, 0);
    }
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
    // The set's pages are textures made on the device: the frame the draw thread may still be
    // replaying is finished first, so a load that completes mid-frame makes them while no frame is
    // open, as the device requires of a thread without the draw lock.
    FinishFrame();
    if (!set->Load(id, data, size)) {
        FontSet::Destroy(set);
        return false;
    }
    m_sets.emplace(key, set);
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
    DrawContext::SetTextRenderer(renderer);
}

void AppFontRenderer::SetTextStyle(const DrawTextStyle* style) {
    if (style == nullptr) return;
    m_style.font = style->font;
    m_style.factor[0] = style->factor[0];
    m_style.factor[1] = style->factor[1];
    m_style.offset[0] = style->offset[0];
    m_style.offset[1] = style->offset[1];
    m_style.firstStyleValue = style->firstStyleValue;
    m_style.secondStyleValue = style->secondStyleValue;
    m_style.thirdStyleValue = style->thirdStyleValue;
    for (int i = 0; i < 4; ++i) m_style.clipRect[i] = style->clipRect[i];
    m_style.firstSmallValue = style->firstSmallValue;
    m_style.secondSmallValue = style->secondSmallValue;
    m_style.colour = style->colour;
    m_style.flagWord = (m_style.flagWord & ~AppFontRendererHooks::kStyleFlagBits) |
                       (style->flagWord & AppFontRendererHooks::kStyleFlagBits);
    m_style.modeWord = (m_style.modeWord & ~AppFontRendererHooks::kStyleModeBits) |
                       (style->modeWord & AppFontRendererHooks::kStyleModeBits);
}

void AppFontRenderer::SetTransform(const Matrix44& transform) {
    if (m_fontSystem == nullptr) return;
    zk_float32 matrix[16];
    for (int r = 0; r < 4; ++r) {
        matrix[4 * r + 0] = transform.row[r].x;
        matrix[4 * r + 1] = transform.row[r].y;
        matrix[4 * r + 2] = transform.row[r].z;
        matrix[4 * r + 3] = transform.row[r].w;
    }
    m_fontSystem->GetRenderer().SetMatrix(matrix);
}

zk_int32 AppFontRenderer::FontIdOf(const void* font) const {
    const ZKGR::ZKFontTable& table = m_fontSystem->GetFontTable();
    zk_int32 fallback = 0;
    bool haveFallback = false;
    for (const auto& [id, data] : table.GetFonts()) {
        if (font != nullptr && data == font) return id;
        if (!haveFallback && id >= 0) {
            fallback = id;
            haveFallback = true;
        }
    }
    return fallback;
}

void AppFontRenderer::ApplyStyle(const DrawTextStyle& style, ZKGR::ZKTextSettings& settings) {
    settings.clipLeft = style.clipRect[0];
    settings.clipTop = style.clipRect[1];
    settings.clipRight = style.clipRect[2];
    settings.clipBottom = style.clipRect[3];
    settings.scaleX = style.factor[0];
    settings.scaleY = style.factor[1];
    settings.size = style.firstStyleValue;
    settings.letterSpacing = style.secondStyleValue;
    settings.lineSpacing = style.thirdStyleValue;
    settings.shadowOffsetX = style.offset[0];
    settings.shadowOffsetY = style.offset[1];
    settings.colour = style.colour;
    settings.alignH = style.firstSmallValue;
    settings.alignV = style.secondSmallValue;
    settings.tagModes = (settings.tagModes & ~AppFontRendererHooks::kStyleModeBits) |
                        (style.modeWord & AppFontRendererHooks::kStyleModeBits);
}

void AppFontRenderer::DrawText(const zk_float32* layoutRect, const zk_float32* position, const zk_wchar* text,
                               bool tagged) {
    if (m_fontSystem == nullptr || text == nullptr || text[0] == 0) return;
    if (layoutRect != nullptr) {
        for (int i = 0; i < 4; ++i) m_style.layoutRect[i] = layoutRect[i];
    }
    if (position != nullptr) {
        m_style.startPosition[0] = position[0];
        m_style.startPosition[1] = position[1];
    } else {
        m_style.startPosition[0] = m_style.layoutRect[0];
        m_style.startPosition[1] = m_style.layoutRect[1];
    }
    ZKGR::ZKTextSettings& settings = m_fontSystem->GetSettings();
    settings.areaLeft = m_style.layoutRect[0];
    settings.areaTop = m_style.layoutRect[1];
    settings.areaRight = m_style.layoutRect[2];
    settings.areaBottom = m_style.layoutRect[3];
    settings.penX = m_style.startPosition[0];
    settings.penY = m_style.startPosition[1];
    ApplyStyle(m_style, settings);
    settings.options = (settings.options & ~AppFontRendererHooks::kStyleFlagBits) |
                       (m_style.flagWord & AppFontRendererHooks::kStyleFlagBits);
    settings.fontId = FontIdOf(m_style.font);
    ZKGR::ZKTaggedTextProcessor& processor = m_fontSystem->GetProcessor();
    ZKGR::ZKGlyphVector* vector = tagged ? processor.CreateGlyphVector(text)
                                         : static_cast<ZKGR::ZKTextProcessor&>(processor).CreateGlyphVector(text);
    if (vector == nullptr) return;
    // The queue takes its own reference; ours goes once it holds one.
    vector->AddRef();
    m_fontSystem->Enqueue(vector);
    vector->Unref();
}

void AppFontRenderer::Flush() {
    if (m_fontSystem != nullptr && m_fontSystem->GetQueuedCount() != 0) m_fontSystem->DrawQueue();
}

AppFontRenderer* AppFontRenderer::GetInstalled() { return AppFontRendererHooks::g_installed; }
