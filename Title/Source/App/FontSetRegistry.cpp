/*
 * Turns font file bytes into reference-counted font data and publishes it in the font system under
 * a numeric key. Font binder resources reach the installed registry through a table of plain
 * functions: CreateSet allocates a set, AddSet hands it over with its bytes, and RemoveSet takes
 * it out again. The registry owns the sets it accepts and destroys those it refuses.
 */
#include "Title/Source/App/FontSetRegistry.h"

#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Graphics/Font/ZKFontData.h"
#include "ClassLibrary/Graphics/Font/ZKFontDataFactory.h"
#include "ClassLibrary/Graphics/Font/ZKFontSystem.h"
#include "Framework/Source/Resource/FontSystemHooks.h"
#include "Title/Source/App/MainApp.h"

FontSet::~FontSet() {
    if (m_fontData != nullptr) m_fontData->Unref();
}

bool FontSet::Attach(zk_uint32 key, const void* data, zk_uint32 size) {
    m_key = key;
    return Load(data, size);
}

bool FileFontSet::Load(const void* data, zk_uint32 size) {
    if (data == nullptr || m_allocator == nullptr) return false;
    if (!ZKGR::ZKFontDataFactory::IsCCM(data, size) && !ZKGR::ZKFontDataFactory::IsCCM2(data, size)) return false;
    ZKGR::ZKFontDataFactory factory(m_allocator);
    ZKGR::ZKFontData* font = factory.Create(data, size, true, 1);
    if (font == nullptr) return false;
    // This is the reference the set keeps; a refused font gives it back below, otherwise the
    // destructor or a later Load does.
    font->AddRef();
    // A refused file gives an empty font (height 0): that is no font to register.
    if (font->GetHeight() <= 0) {
        font->Unref();
        return false;
    }
    // The old font goes only after the new one has passed the checks, so a failed reload leaves
    // the previous font and size in place.
    if (m_fontData != nullptr) m_fontData->Unref();
    m_fontData = font;
    m_size = size;
    return true;
}

namespace FontSetRegistryDetail {
FontSetRegistry* g_installed = nullptr;

void FinishApplicationFrame() {
    if (MainApp* app = GetMainApp()) app->FinishFrame();
}

void* CreateSet(ZKKR::ZKAllocator* allocator) {
    if (allocator == nullptr) return nullptr;
    void* memory = allocator->Allocate(sizeof(FileFontSet));
    // The hooks carry the set as its FontSet base, which AddSet and SetSize cast back to.
    return memory != nullptr ? static_cast<FontSet*>(new (memory) FileFontSet(allocator)) : nullptr;
}

bool AddSet(zk_uint32 id, void* set, const void* data, zk_uint32 size) {
    FontSet* fontSet = static_cast<FontSet*>(set);
    // The set is consumed here too, as in RegisterFontSet, so after false the caller's pointer is
    // dead.
    if (g_installed == nullptr) {
        ZKKR::ZKAllocator* allocator = fontSet->GetAllocator();
        fontSet->~FontSet();
        allocator->Free(fontSet);
        return false;
    }
    return g_installed->RegisterFontSet(id, fontSet, data, size);
}

void RemoveSet(zk_uint32 id) {
    if (g_installed != nullptr) g_installed->UnregisterFontSet(id);
}

zk_uint32 SetSize(const void* set) { return static_cast<const FontSet*>(set)->GetSize(); }

const FontSystemOps kOps = {CreateSet, AddSet, RemoveSet, SetSize};
}  // namespace FontSetRegistryDetail

FontSetRegistry::FontSetRegistry(ZKGR::ZKFontSystem* fontSystem, FinishFrameFunction finishFrame)
    : m_fontSystem(fontSystem),
      m_finishFrame(finishFrame != nullptr ? finishFrame : FontSetRegistryDetail::FinishApplicationFrame) {}

FontSetRegistry::~FontSetRegistry() {
    // Uninstalling first keeps the hooks from reaching a registry being destroyed; another
    // installed registry is left alone.
    if (FontSetRegistryDetail::g_installed == this) Install(nullptr);
    while (!m_sets.empty()) UnregisterFontSet(m_sets.begin()->first);
}

void FontSetRegistry::DestroySet(FontSet* set) {
    // Read before the destructor runs, since the set itself holds the allocator that frees it.
    ZKKR::ZKAllocator* allocator = set->GetAllocator();
    set->~FontSet();
    allocator->Free(set);
}

bool FontSetRegistry::RegisterFontSet(zk_uint32 key, FontSet* set, const void* data, zk_uint32 size) {
    if (set == nullptr) return false;
    // The key is tested first, so a duplicate is never loaded: registering key 5 twice destroys
    // the second set and leaves the first in use.
    if (m_sets.count(key) != 0 || !set->Attach(key, data, size)) {
        DestroySet(set);
        return false;
    }
    m_sets.emplace(key, set);
    m_finishFrame();
    if (m_fontSystem != nullptr) m_fontSystem->AddFont(static_cast<zk_int32>(key), set->GetFontData());
    return true;
}

bool FontSetRegistry::UnregisterFontSet(zk_uint32 key) {
    auto found = m_sets.find(key);
    if (found == m_sets.end()) return false;
    FontSet* set = found->second;
    m_sets.erase(found);
    // The font is removed only if the table still maps the key to this set's data, so a different
    // font under that id survives. This must come before DestroySet, which drops the set's
    // reference.
    if (m_fontSystem != nullptr && m_fontSystem->GetFontTable().Find(static_cast<zk_int32>(key)) == set->GetFontData())
        m_fontSystem->RemoveFont(static_cast<zk_int32>(key));
    DestroySet(set);
    return true;
}

FontSet* FontSetRegistry::Find(zk_uint32 key) const {
    auto found = m_sets.find(key);
    return found != m_sets.end() ? found->second : nullptr;
}

void FontSetRegistry::Install(FontSetRegistry* registry) {
    FontSetRegistryDetail::g_installed = registry;
    FontSystemHooks::SetFontSystem(registry != nullptr ? &FontSetRegistryDetail::kOps : nullptr);
}
