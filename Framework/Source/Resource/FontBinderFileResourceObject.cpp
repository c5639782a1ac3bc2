/*
 * Builds a font set from the file's bytes and hands it to the font system under this resource's
 * id, keeping only its size.
 */
#include "Framework/Source/Resource/FontBinderFileResourceObject.h"

#include "Framework/Source/Resource/FontSystemHooks.h"

FontBinderFileResourceObject::FontBinderFileResourceObject(const zk_wchar* path, zk_uint32 fontSetId,
                                                           ZKKR::ZKAllocator* allocator)
    : FileResourceObject(path, nullptr, allocator), m_fontSetId(fontSetId), m_size(0) {}

bool FontBinderFileResourceObject::OnFileRead(void* data, zk_uint32 size) {
    const FontSystemOps* fonts = FontSystemHooks::GetFontSystem();
    if (fonts == nullptr) return false;
    void* fontSet = fonts->createFontSet(GetFileDataAllocator());
    if (fontSet == nullptr) return false;
    // The old set goes first, because addFontSet refuses an id that is taken.
    fonts->removeFontSet(m_fontSetId);
    // A refused set is already destroyed, so its size must not be asked for.
    m_size = fonts->addFontSet(m_fontSetId, fontSet, data, size) ? fonts->fontSetSize(fontSet) : 0;
    return true;
}

void FontBinderFileResourceObject::DoUnload() {
    const FontSystemOps* fonts = FontSystemHooks::GetFontSystem();
    if (fonts != nullptr) fonts->removeFontSet(m_fontSetId);
    m_size = 0;
    ReleaseReadOperation();
}
