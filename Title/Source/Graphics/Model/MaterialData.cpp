/*
 * Turns definition bytes into reference-counted MaterialData objects and keeps them in a map keyed
 * by base name. LoadFromBinder reads matching entries into a scratch block, Parse has the solver
 * make the parameters on the object's allocator, and Insert adds the container's own reference. A
 * MaterialData owns its parameters and destroys them on a new successful Parse or at its end, so
 * pointers from FindParam last no longer than that.
 */
#include "Title/Source/Graphics/Model/MaterialData.h"

#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "Framework/Source/Resource/BinderMemoryReader.h"
#include "KWLibBin/Mtd/MTDDocument.h"
#include "Title/Source/Graphics/Model/MaterialParam.h"

MaterialParamSolver::~MaterialParamSolver() = default;

MaterialData* MaterialData::Create(ZKKR::ZKAllocator* allocator) {
    if (allocator == nullptr) return nullptr;
    void* block = allocator->AllocateAligned(sizeof(MaterialData), alignof(MaterialData));
    return block == nullptr ? nullptr : new (block) MaterialData(allocator);
}

void MaterialData::DeleteSelf() {
    // The allocator is copied out first because m_allocator is gone once the destructor has run.
    ZKKR::ZKAllocator* heap = m_allocator;
    this->~MaterialData();
    heap->Free(this);
}

MaterialData::~MaterialData() { ClearParams(); }

void MaterialData::ClearParams() {
    for (MaterialParam* p : m_params) MaterialParam::Destroy(p);
    m_params.clear();
}

bool MaterialData::Parse(const void* data, zk_uint32 size, MaterialParamSolver* solver) {
    MTD::MTDDocument document;
    // Loading is tested before ClearParams, so bytes that fail to load leave earlier parameters
    // and the shader name as they were.
    if (data == nullptr || !document.Load(data, size)) return false;
    ClearParams();
    // Without a solver the shader name is still read, but the parameter list stays empty. Plain
    // parameters go in before texture maps, so FindParam returns the plain one when both carry the
    // same name.
    if (solver != nullptr) {
        for (std::uint32_t i = 0; i < document.GetParamCount(); ++i) {
            MaterialParam* p = solver->CreateParam(document.GetParam(i), document, m_allocator);
            if (p != nullptr) m_params.push_back(p);
        }
        for (std::uint32_t i = 0; i < document.GetTexmapCount(); ++i) {
            MaterialParam* p = solver->CreateTexmapParam(document.GetTexmap(i), document, m_allocator);
            if (p != nullptr) m_params.push_back(p);
        }
    }
    ZKTX::ZKWString shader;
    document.GetShaderText(shader);
    m_shaderName = MaterialDataNames::BaseName(shader);
    // Runs last so that each parameter sees the full list and the shader name. LoadFromBinder sets
    // the definition's own name only after Parse, so OnAttached cannot rely on GetName there.
    for (MaterialParam* p : m_params) p->OnAttached(this);
    return true;
}

MaterialParam* MaterialData::FindParam(const ZKTX::ZKWString& name) const {
    for (MaterialParam* p : m_params) {
        if (p->GetName() == name) return p;
    }
    return nullptr;
}

namespace MaterialDataNames {

// For "mtd\Wall.mtd" start becomes 4 and the backward scan stops at the dot at index 8, giving
// "Wall". The scan never goes below start, so a dot in a directory name is ignored; a path ending
// in a separator gives an empty string.
ZKTX::ZKWString BaseName(const ZKTX::ZKWString& path) {
    zk_size_t start = 0;
    for (zk_size_t i = 0; i < path.size(); ++i) {
        if (path[i] == u'/' || path[i] == u'\\') start = i + 1;
    }
    zk_size_t end = path.size();
    for (zk_size_t i = path.size(); i > start; --i) {
        if (path[i - 1] == u'.') {
            end = i - 1;
            break;
        }
    }
    return ZKTX::ZKWString(path.substr(start, end - start));
}


zk_wchar FoldCase(zk_wchar c) { return (c >= u'A' && c <= u'Z') ? static_cast<zk_wchar>(c + 32) : c; }

bool HasMtdExtension(const ZKTX::ZKWString& name) {
    zk_size_t start = 0;
    for (zk_size_t i = 0; i < name.size(); ++i) {
        if (name[i] == u'/' || name[i] == u'\\') start = i + 1;
    }
    zk_size_t dot = ZKTX::ZKWString::npos;
    for (zk_size_t i = start; i < name.size(); ++i) {
        if (name[i] == u'.') dot = i;
    }
    // The dot and three letters make 4: "a.MTD" has size 5 and its dot at 1. Only the last dot
    // counts, so "a.mtd.bak" fails the comparison below.
    if (dot == ZKTX::ZKWString::npos || name.size() - dot != 4) return false;
    const zk_wchar ext[4] = {u'.', u'm', u't', u'd'};
    for (int i = 0; i < 4; ++i) {
        if (FoldCase(name[dot + i]) != ext[i]) return false;
    }
    return true;
}

bool NoCaseLess::operator()(const ZKTX::ZKWString& a, const ZKTX::ZKWString& b) const {
    const zk_size_t n = a.size() < b.size() ? a.size() : b.size();
    for (zk_size_t i = 0; i < n; ++i) {
        const zk_wchar x = FoldCase(a[i]), y = FoldCase(b[i]);
        if (x != y) return x < y;
    }
    // With equal folded prefixes the shorter name sorts first. "Wall" and "WALL" are then not less
    // than each other either way, which makes them one key in the map.
    return a.size() < b.size();
}

}  // namespace MaterialDataNames

MaterialDataContainer::~MaterialDataContainer() { Clear(); }

void MaterialDataContainer::Clear() {
    for (auto& entry : m_map) entry.second->Unref();
    m_map.clear();
}

bool MaterialDataContainer::Insert(MaterialData* data) {
    if (data == nullptr) return false;
    ZKTX::ZKWString key = MaterialDataNames::BaseName(data->GetName());
    // A taken key returns before AddRef, so a refused definition keeps its reference count.
    if (m_map.find(key) != m_map.end()) return false;
    data->AddRef();
    m_map.emplace(std::move(key), data);
    return true;
}

MaterialData* MaterialDataContainer::Find(const ZKTX::ZKWString& name) const {
    auto it = m_map.find(MaterialDataNames::BaseName(name));
    return it == m_map.end() ? nullptr : it->second;
}

zk_int32 MaterialDataContainer::LoadFromBinder(BinderMemoryReader& binder, MaterialParamSolver* solver, bool) {
    zk_int32 loaded = 0;
    std::vector<zk_uint8> block;
    for (zk_uint32 i = 0; i < binder.GetEntryCount(); ++i) {
        if (!binder.SeekEntry(i)) continue;
        ZKTX::ZKWString name;
        binder.GetEntryName(name);
        if (!MaterialDataNames::HasMtdExtension(name)) continue;
        const zk_uint32 size = binder.GetReadableEntrySize();
        if (size == 0) continue;
        block.resize(size);
        if (binder.ReadEntryInto(block.data(), size) != size) continue;
        MaterialData* data = MaterialData::Create(m_allocator);
        if (data == nullptr) continue;
        // Held only for this pass of the loop. The Unref below runs whether or not parsing and
        // Insert succeed; an entered definition lives on through the container's reference.
        data->AddRef();
        if (data->Parse(block.data(), size, solver)) {
            data->SetName(MaterialDataNames::BaseName(name));
            if (Insert(data)) ++loaded;
        }
        data->Unref();
    }
    return loaded;
}
