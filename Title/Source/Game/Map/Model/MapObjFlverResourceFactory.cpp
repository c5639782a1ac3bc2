/*
 * Wraps the application's resource factory so that map-object materials find their GI textures in
 * the map's own folder. Buffers, declarations and texture factories pass straight through; only
 * CreateMaterial adds something, a path replacer built from the map id and the quality flag. The
 * replacer rewrites a path only when its kind, folder and file name all pass, and otherwise leaves
 * the output alone.
 */
#include "Title/Source/Game/Map/Model/MapObjFlverResourceFactory.h"

#include <cstdio>

#include "Title/Source/Graphics/AppModel/AppFlverResourceFactory.h"

bool MapObjTexPathReplacer::Applies(const zk_wchar* path, zk_uint32 kind) const {
    (void)path;
    return kind == kGiTextureKind;
}

bool MapObjTexPathReplacer::Replace(const zk_wchar* path, std::u16string& out, zk_uint32 kind) const {
    if (path == nullptr || !Applies(path, kind)) return false;
    const std::u16string text(path);
    // The flag selects one folder to look for, so a high-quality replacer refuses paths from the
    // ordinary folder, and the reverse.
    if (text.find(m_highQuality != 0 ? kToolHighQualityObjectFolder : kToolObjectFolder) == std::u16string::npos)
        return false;
    // Either slash style ends the folder part; a path without one is taken whole as the file name.
    const std::size_t slash = text.find_last_of(u"/\\");
    const std::u16string file = slash == std::u16string::npos ? text : text.substr(slash + 1);
    // The file name becomes part of a path: it must stay one name inside the map's folder.
    if (file.empty() || file.find(u':') != std::u16string::npos || file.find(u"..") != std::u16string::npos)
        return false;
    // Unsigned, so the top byte shifts down without sign extension. Each byte prints as at least
    // two decimal digits: 0x1E0A0000 gives "m30_10_00_00". Even four three-digit bytes need only
    // 17 characters with the terminator.
    const zk_uint32 id = static_cast<zk_uint32>(m_mapId);
    char folder[24];
    std::snprintf(folder, sizeof(folder), "m%02u_%02u_%02u_%02u", id >> 24, (id >> 16) & 0xFF, (id >> 8) & 0xFF,
                  id & 0xFF);
    out.assign(kMapModelFolder);
    for (const char* c = folder; *c != 0; ++c) out.push_back(static_cast<char16_t>(*c));
    out.append(u"/tex/");
    out.append(file);
    return true;
}

MapObjFlverResourceFactory::MapObjFlverResourceFactory(zk_int32 mapId, AppFlverResourceFactory* wrapped,
                                                       bool highQuality)
    : m_mapId(mapId), m_wrapped(wrapped), m_highQuality(highQuality ? 1 : 0) {}

bool MapObjFlverResourceFactory::CreateVertexBuffer(ZKGR::ZKVertexBuffer*& out, const void* data, zk_uint32 size) {
    if (m_wrapped == nullptr) {
        // Cleared so that the caller is not left holding an old pointer after the failure.
        out = nullptr;
        return false;
    }
    return m_wrapped->CreateVertexBuffer(out, data, size);
}

bool MapObjFlverResourceFactory::CreateIndexBuffer(ZKGR::ZKIndexBuffer*& out, const void* data, zk_uint32 size,
                                                   bool wide) {
    if (m_wrapped == nullptr) {
        out = nullptr;
        return false;
    }
    return m_wrapped->CreateIndexBuffer(out, data, size, wide);
}

bool MapObjFlverResourceFactory::CreateVertexDeclaration(ZKGR::ZKVertexDeclaration*& out,
                                                         const FlverLayoutMember* members, zk_uint32 count) {
    if (m_wrapped == nullptr) {
        out = nullptr;
        return false;
    }
    return m_wrapped->CreateVertexDeclaration(out, members, count);
}

MdlMaterial* MapObjFlverResourceFactory::CreateMaterial(const Flver::FlverMaterialDesc& material) {
    if (m_wrapped == nullptr) return nullptr;
    // Built on the stack for each material, so it exists only until this call returns.
    const MapObjTexPathReplacer replacer(m_mapId, m_highQuality != 0);
    return m_wrapped->CreateMaterial(material, &replacer);
}

void MapObjFlverResourceFactory::AddTextureFactory(MdlTextureFactory* factory) {
    // This class keeps no list of its own: a factory added here is registered with the wrapped
    // one, and has to be removed there or through RemoveTextureFactory.
    if (m_wrapped != nullptr) m_wrapped->AddTextureFactory(factory);
}

void MapObjFlverResourceFactory::RemoveTextureFactory(MdlTextureFactory* factory) {
    if (m_wrapped != nullptr) m_wrapped->RemoveTextureFactory(factory);
}
