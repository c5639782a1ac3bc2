/*
 * Loads shader programs from an in-memory binder on demand and hands them out per material shader
 * group. A group's GetShaders turns kind and variants into a folder and file name, lets the system
 * resolve the base name, and asks the system's path-keyed caches, which read the binder and call
 * the program factory on a first request. A purge empties the caches and then has each registered
 * group drop its own slots, since both hold references. Locks nest in the order listener, group,
 * cache. Initialize must run before lookups can find anything, and Finalize undoes it.
 */
#include "Title/Source/Graphics/AppModel/AppFlverShaderSystem.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Graphics/ZKShader.h"
#include "Framework/Source/Resource/BinderMemoryReader.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelShaderReplacer.h"
#include "Title/Source/Graphics/AppModel/AppFlverShaderInfoTable.h"

namespace AppFlverShaderSystemParts {

std::atomic<AppFlverShaderSystem*> g_current{nullptr};

// The index is the kind number that GetShaders receives, and the string becomes the folder part of
// the binder path, so reordering these entries would send every kind to another folder.
constexpr const char16_t* kKindFolders[AppFlverShaderGroup::kKindCount] = {
    u"Normal", u"Velomap", u"Depth", u"Menu", u"LightPrepass0", u"LightPrepass1", u"Cheap",
    u"NormalDebug", u"LightPrepass1Debug", u"CheapDebug"};
constexpr const char16_t* kVertexSuffixes[AppFlverShaderGroup::kVertexVariantCount] = {
    u"", u"_Skin", u"_MorphSkin", u"_Morph", u"_Tod1Bone"};
// The index is a bit set: bit 0 adds "[A]" and bit 1 adds "[Prx]". GetShaders relies on this when
// it ORs in 1 for an alpha group, and PixelFallback when it drops bits.
constexpr const char16_t* kPixelSuffixes[AppFlverShaderGroup::kPixelVariantCount] = {u"", u"[A]", u"[Prx]",
                                                                                    u"[Prx][A]"};

// Folds only ASCII A to Z; other characters pass through unchanged.
std::u16string Lower(std::u16string s) {
    for (char16_t& c : s)
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    return s;
}

// The result is both the cache key and the name sought in the binder, so names that differ only in
// ASCII case share one program. Folder "Normal", file "Flver_SkinIbl_Skin" and extension ".vpo"
// give "shader\normal\flver_skinibl_skin.vpo".
std::u16string ProgramPath(const std::u16string& folder, const std::u16string& file, const char16_t* extension) {
    std::u16string path = u"Shader\\";
    path += folder;
    path += u'\\';
    path += file;
    path += extension;
    return Lower(path);
}

// Graphics objects are reference counted (the device holds bound programs too): the shared owner
// keeps one reference and gives it back when the last holder lets go.
template <class Program>
std::shared_ptr<Program> MakeProgram(ZKGR::ZKDrawDevice* device, ZKKR::ZKAllocator* allocator, const void* bytes,
                                     zk_uint32 size) {
    if (allocator == nullptr) return {};
    Program* program = ZKGR::NewGfxObject<Program>(allocator, device, allocator);
    if (program == nullptr) return {};
    // The reference is taken before the byte code is tried, so that the failure path and the
    // shared owner's deleter each give back exactly this one with Unref.
    program->AddRef();
    if (!program->CreateFromByteCode(bytes, nullptr, size)) {
        program->Unref();
        return {};
    }
    return std::shared_ptr<Program>(program, [](Program* p) { p->Unref(); });
}

struct ReplacerPair {
    const char16_t* source;
    const char16_t* replacement;
};

// Each row maps a source shader name to the name its replacement group gets. Where the source ends
// in 'A' the replacement must too, because SetName reads the alpha flag from the last letter:
// "Flver_HairIblWetA" becomes base "Flver_HairIblWet" plus alpha.
constexpr ReplacerPair kWetPairs[] = {
    {u"Flver_EquipIbl", u"Flver_EquipIblWet"}, {u"Flver_EquipIblA", u"Flver_EquipIblWetA"},
    {u"Flver_EquipEmiIbl", u"Flver_EquipEmiIblWet"}, {u"Flver_EquipClothIbl", u"Flver_EquipClothIblWet"},
    {u"Flver_SkinIbl", u"Flver_SkinIblWet"}, {u"Flver_ColDifSpcBumpIbl", u"Flver_ColDifSpcBumpIblWet"},
    {u"Flver_ColDifSpcBumpIblA", u"Flver_ColDifSpcBumpIblWetA"},
    {u"Flver_ColDifSpcBumpClothIbl", u"Flver_ColDifSpcBumpClothIblWet"},
    {u"Flver_ColDifSpcClothIbl", u"Flver_ColDifSpcClothIblWet"}, {u"Flver_FgFaceIbl", u"Flver_FgFaceIblWet"},
    {u"Flver_WeaponIbl", u"Flver_WeaponIblWet"}, {u"Flver_WeaponEmiIbl", u"Flver_WeaponEmiIblWet"},
    {u"Flver_WeaponEmiMaskFlowIbl", u"Flver_WeaponEmiMaskFlowIblWet"}, {u"Flver_HairIbl", u"Flver_HairIblWet"},
    {u"Flver_HairIblA", u"Flver_HairIblWetA"}, {u"Flver_EyeIbl", u"Flver_EyeIblWet"}};
constexpr ReplacerPair kPhantomPairs[] = {
    {u"Flver_EquipIbl", u"Flver_EquipIblPhan"}, {u"Flver_EquipIblA", u"Flver_EquipIblPhanA"},
    {u"Flver_EquipEmiIbl", u"Flver_EquipEmiIblPhan"}, {u"Flver_EquipClothIbl", u"Flver_EquipClothIblPhan"},
    {u"Flver_SkinIbl", u"Flver_SkinIblPhan"}, {u"Flver_ColDifSpcBumpIbl", u"Flver_ColDifSpcBumpIblPhan"},
    {u"Flver_ColDifSpcBumpIblA", u"Flver_ColDifSpcBumpIblPhanA"},
    {u"Flver_ColDifSpcBumpSkinIbl", u"Flver_ColDifSpcBumpSkinIblPhan"},
    {u"Flver_ColDifSpcBumpClothIbl", u"Flver_ColDifSpcBumpClothIblPhan"},
    {u"Flver_ColDifSpcClothIbl", u"Flver_ColDifSpcClothIblPhan"},
    {u"Flver_ColDifSpcBumpEmiIbl", u"Flver_ColDifSpcBumpEmiIblPhan"}, {u"Flver_FgFaceIbl", u"Flver_FgFaceIblPhan"},
    {u"Flver_WeaponIbl", u"Flver_WeaponIblPhan"}, {u"Flver_WeaponEmiIbl", u"Flver_WeaponEmiIblPhan"},
    {u"Flver_WeaponEmiMaskFlowIbl", u"Flver_WeaponEmiMaskFlowIblPhan"}, {u"Flver_HairIbl", u"Flver_HairIblPhan"},
    {u"Flver_HairIblA", u"Flver_HairIblPhanA"}, {u"Flver_EyeIbl", u"Flver_EyeIblPhan"},
    {u"Flver_SkinMetaIbl", u"Flver_SkinMetaIblPhan"}, {u"Flver_HairMetaIbl", u"Flver_HairMetaIblPhan"},
    {u"Flver_EyeMetaIbl", u"Flver_EyeMetaIblPhan"}, {u"Flver_ColDifSpcBumpMetaIbl", u"Flver_ColDifSpcBumpMetaIblPhan"},
    {u"Flver_ColDifSpcBumpMetaSkinIbl", u"Flver_ColDifSpcBumpMetaSkinIblPhan"},
    {u"Flver_ColDifSpcBumpMetaClothIbl", u"Flver_ColDifSpcBumpMetaClothIblPhan"}};
constexpr ReplacerPair kMultiplyPairs[] = {
    {u"Flver_ColDifSpcBumpMulMask", u"Flver_ColDifSpcBumpMul"},
    {u"Flver_ColDifSpcBumpMulMaskGI", u"Flver_ColDifSpcBumpMulGI"}, {u"Flver_ColDifBumpMulMask", u"Flver_ColDifBumpMul"},
    {u"Flver_ColDifBumpMulMaskGI", u"Flver_ColDifBumpMulGI"}, {u"Flver_ColDifMulMask", u"Flver_ColDifMul"}};
constexpr ReplacerPair kInteractionPairs[] = {
    {u"Flver_Water", u"Flver_WaterInteraction"}, {u"Flver_WaterLightRefr", u"Flver_WaterLightRefrIntrct"},
    {u"Flver_WaterLightRefrIbl", u"Flver_WaterLightRefrIblIntrct"},
    {u"Flver_WaterLightRefrRefl", u"Flver_WaterLightRefrReflIntrct"}};
// Three sources share the replacement "Flver_WaterLightDepth". Each still gets a group of its own,
// but the groups build the same paths and so share the programs through the cache.
constexpr ReplacerPair kDepthPairs[] = {
    {u"Flver_Water", u"Flver_WaterDepth"}, {u"Flver_WaterLightRefr", u"Flver_WaterLightDepth"},
    {u"Flver_WaterLightRefrIbl", u"Flver_WaterLightDepth"}, {u"Flver_WaterLightRefrRefl", u"Flver_WaterLightDepth"}};

struct ReplacerTable {
    const ReplacerPair* pairs;
    zk_size_t count;
    bool passThrough;
};

// The row count is deduced from the array, so adding a pair needs no second edit. Only a pointer
// to the rows is kept, which requires an array that outlives the table; the constant arrays above
// do.
template <zk_size_t N>
constexpr ReplacerTable Table(const ReplacerPair (&pairs)[N], bool passThrough) {
    return {pairs, N, passThrough};
}

}  // namespace AppFlverShaderSystemParts

AppFlverProgramFactory::~AppFlverProgramFactory() {}
AppFlverShaderNameResolver::~AppFlverShaderNameResolver() {}
AppFlverShaderReloadListener::~AppFlverShaderReloadListener() {}

AppFlverPixelProgram AppFlverDeviceProgramFactory::CreatePixelProgram(const void* bytes, zk_uint32 size) {
    return AppFlverShaderSystemParts::MakeProgram<ZKGR::ZKPixelShader>(m_device, m_allocator, bytes, size);
}

AppFlverVertexProgram AppFlverDeviceProgramFactory::CreateVertexProgram(const void* bytes, zk_uint32 size) {
    return AppFlverShaderSystemParts::MakeProgram<ZKGR::ZKVertexShader>(m_device, m_allocator, bytes, size);
}

// ---- groups ----

AppFlverShaderGroup::AppFlverShaderGroup(AppFlverShaderSystem* system) : m_system(system) {
    // With a null system the group is never registered, and GetShaders answers an empty pair.
    if (m_system != nullptr) m_system->AddReloadListener(this);
}

AppFlverShaderGroup::~AppFlverShaderGroup() {
    // Leaving the list comes first: the call waits for a purge running on another thread, so
    // OnShadersPurged cannot arrive while the members are being destroyed.
    if (m_system != nullptr) m_system->RemoveReloadListener(this);
    ReleasePrograms();
}

// Only a capital 'A' in last place counts. Slots already filled are not dropped here, so the name
// has to be set before the first GetShaders, as CreateReplacers does.
void AppFlverShaderGroup::SetName(const std::u16string& name) {
    m_name = name;
    m_alpha = !name.empty() && name.back() == u'A';
    m_baseName = m_alpha ? name.substr(0, name.size() - 1) : name;
}

// Null outside the range, as with the two suffix lookups below. A string cannot be built from
// null, so check the range before using the result that way, as GetShaders does.
const char16_t* AppFlverShaderGroup::KindFolder(zk_int32 kind) {
    return kind >= 0 && kind < kKindCount ? AppFlverShaderSystemParts::kKindFolders[kind] : nullptr;
}
const char16_t* AppFlverShaderGroup::VertexSuffix(zk_int32 variant) {
    return variant >= 0 && variant < kVertexVariantCount ? AppFlverShaderSystemParts::kVertexSuffixes[variant] : nullptr;
}
const char16_t* AppFlverShaderGroup::PixelSuffix(zk_int32 variant) {
    return variant >= 0 && variant < kPixelVariantCount ? AppFlverShaderSystemParts::kPixelSuffixes[variant] : nullptr;
}
// Gives up "[Prx]" before "[A]", so an alpha-tested request keeps its alpha form as long as one
// exists: "[Prx][A]" is followed by "[A]" and only then by the plain program.
zk_int32 AppFlverShaderGroup::PixelFallback(zk_int32 variant) {
    switch (variant) {
        case 3: return 1;
        case 2:
        case 1: return 0;
        default: return -1;
    }
}

// Fills the slots on first use and afterwards answers from them. The two halves are independent,
// so the pair can come back with one program and a null for the other.
void AppFlverShaderGroup::GetShaders(MaterialShaderPair& out, zk_int32 vertexVariant, zk_int32 kind, zk_int32 pixelVariant) {
    out = MaterialShaderPair{};
    if (m_system == nullptr || kind < 0 || kind >= kKindCount || vertexVariant < 0 ||
        vertexVariant >= kVertexVariantCount || pixelVariant < 0 || pixelVariant >= kPixelVariantCount)
        return;
    // Done after the range check and cannot leave the range: 0 becomes 1 and 2 becomes 3. An alpha
    // group therefore uses only the odd pixel slots.
    if (m_alpha) pixelVariant |= 1;
    // The mutex belongs to the system, so slot loads of all its groups run one at a time. The
    // cache lock is taken inside it by the shader lookups.
    std::lock_guard<std::mutex> lock(m_system->GroupLock());
    const std::u16string folder = KindFolder(kind);
    if (!m_vertexFailed[kind][vertexVariant] && !m_vertex[kind][vertexVariant]) {
        const std::u16string file = m_system->ResolveVertexShaderName(m_baseName) + VertexSuffix(vertexVariant);
        m_vertex[kind][vertexVariant] = m_system->GetVertexShader(folder, file);
        // The flag stops further attempts for this slot until ReleasePrograms clears it. It also
        // covers an entry that exists but yields no program, which the system's cache does not
        // remember.
        if (!m_vertex[kind][vertexVariant]) m_vertexFailed[kind][vertexVariant] = true;
    }
    if (!m_pixelFailed[kind][pixelVariant] && !m_pixel[kind][pixelVariant]) {
        for (zk_int32 p = pixelVariant;;) {
            const std::u16string file = m_system->ResolvePixelShaderName(m_baseName) + PixelSuffix(p);
            AppFlverPixelProgram program = m_system->GetPixelShader(folder, file);
            if (program) {
                // Stored under the requested variant, not the one that was found, so the fallback
                // walk happens once. If variant 3 ends up with the "[A]" program, slot 3 holds it
                // and slot 1 stays as it was.
                m_pixel[kind][pixelVariant] = std::move(program);
                break;
            }
            p = PixelFallback(p);
            if (p < 0) {
                m_pixelFailed[kind][pixelVariant] = true;
                break;
            }
        }
    }
    // These are borrowed pointers: the slots keep the reference, and the pointers must not be used
    // once ReleasePrograms may have run.
    out.vertexShader = m_vertex[kind][vertexVariant].get();
    out.pixelShader = m_pixel[kind][pixelVariant].get();
}

// Flags sit under the variant after the alpha bit is forced. For an alpha group, a failed request
// for variant 0 is recorded at 1, and asking for 0 answers false.
bool AppFlverShaderGroup::PixelSlotFailed(zk_int32 kind, zk_int32 variant) const {
    return kind >= 0 && kind < kKindCount && variant >= 0 && variant < kPixelVariantCount &&
           m_pixelFailed[kind][variant];
}
bool AppFlverShaderGroup::VertexSlotFailed(zk_int32 kind, zk_int32 variant) const {
    return kind >= 0 && kind < kKindCount && variant >= 0 && variant < kVertexVariantCount &&
           m_vertexFailed[kind][variant];
}

void AppFlverShaderGroup::ReleasePrograms() {
    // Called from the purge while the draw-system lock keeps drawing out; the group lock keeps a
    // render-pass load from racing the release.
    std::unique_lock<std::mutex> lock;
    if (m_system != nullptr) lock = std::unique_lock<std::mutex>(m_system->GroupLock());
    for (auto& row : m_pixel)
        for (auto& p : row) p.reset();
    for (auto& row : m_vertex)
        for (auto& v : row) v.reset();
    // Clearing the failure flags together with the slots gives every name a fresh attempt after a
    // purge.
    for (auto& row : m_pixelFailed) std::fill(std::begin(row), std::end(row), false);
    for (auto& row : m_vertexFailed) std::fill(std::begin(row), std::end(row), false);
}

// ---- system ----

AppFlverShaderSystem::AppFlverShaderSystem() { m_reloadListeners.reserve(1120); }

AppFlverShaderSystem::~AppFlverShaderSystem() {
    Finalize();
    // Another system may have been made current in the meantime; its pointer is left alone.
    if (Current() == this) SetCurrent(nullptr);
}

bool AppFlverShaderSystem::Initialize(ZKKR::ZKAllocator* allocator, const void* binderBytes, zk_uint32 binderSize,
                                      AppFlverProgramFactory* programs) {
    // Runs even when the allocator turns out to be null, so a failed call leaves the system
    // emptied and does not keep the former state.
    Finalize();
    if (allocator == nullptr) return false;
    m_allocator = allocator;
    m_programs = programs;
    BuildDiffuseLut(m_diffuseLut, false);
    m_shaderInfo = std::make_unique<AppFlverShaderInfoTable>(allocator);
    if (binderBytes != nullptr && binderSize != 0) {
        const auto* b = static_cast<const zk_uint8*>(binderBytes);
        m_binderMemory.assign(b, b + binderSize);
        m_binder = std::make_unique<BinderMemoryReader>(allocator);
        // The reader is opened on the member copy, not on the caller's buffer. The copy must stay
        // unchanged while the reader exists, which is why Finalize resets the reader before
        // clearing the bytes.
        if (!m_binder->Open(m_binderMemory.data(), static_cast<zk_uint32>(m_binderMemory.size()))) {
            m_binder.reset();
            m_binderMemory.clear();
        }
    }
    bool found = false;
    const std::vector<zk_uint8> info = ReadEntry(u"Shader\\FlverShaderInfo.xml", found);
    // The table is optional: without it names are used as they are, unless a resolver is set.
    if (!info.empty()) m_shaderInfo->Load(info.data(), info.size(), 0);
    CreateReplacers();
    return true;
}

void AppFlverShaderSystem::CreateReplacers() {
    using namespace AppFlverShaderSystemParts;
    // GetReplacer indexes by ReplacerKind, so this order must match the enum: wet, phantom,
    // multiply, interaction, depth.
    const ReplacerTable tables[kReplacerCount] = {Table(kWetPairs, true), Table(kPhantomPairs, true),
                                                  Table(kMultiplyPairs, true), Table(kInteractionPairs, true),
                                                  Table(kDepthPairs, false)};
    for (zk_int32 i = 0; i < kReplacerCount; ++i) {
        auto* replacer = new AppFlverModelShaderReplacer(m_allocator);
        replacer->SetPassThrough(tables[i].passThrough);
        for (zk_size_t j = 0; j < tables[i].count; ++j) {
            auto* group = new AppFlverShaderGroup(this);
            group->SetName(tables[i].pairs[j].replacement);
            // Holds the group alive across Add. After the matching Unref the replacer's reference
            // is the one left, so deleting the replacer ends the group.
            group->AddRef();
            replacer->Add(tables[i].pairs[j].source, group);  // the replacer holds its own reference
            group->Unref();
        }
        m_replacers[i] = replacer;
    }
}

void AppFlverShaderSystem::ReleaseReplacers() {
    for (AppFlverModelShaderReplacer*& replacer : m_replacers) {
        delete replacer;  // lets go of its groups, which leave the listeners
        replacer = nullptr;
    }
}

AppFlverModelShaderReplacer* AppFlverShaderSystem::GetReplacer(zk_int32 kind) const {
    return kind >= 0 && kind < kReplacerCount ? m_replacers[kind] : nullptr;
}

// May be called repeatedly; Initialize and the destructor both do so. The resolver, the appearance
// tables and the draw distances are left as set, and listeners are not notified, so groups owned
// elsewhere keep the programs in their slots.
void AppFlverShaderSystem::Finalize() {
    // Goes first because the groups' destructors still call back into this system for the listener
    // list and the group lock.
    ReleaseReplacers();
    m_shaderInfo.reset();
    {
        std::lock_guard<std::mutex> lock(m_cacheLock);
        m_pixelCache.clear();
        m_vertexCache.clear();
    }
    m_binder.reset();
    m_binderMemory.clear();
    m_defaultEnvironment = IblCubeRecord{};
    m_workEnvironment = IblCubeRecord{};
    m_diffuseLutTexture.Reset(nullptr);
    std::fill(std::begin(m_diffuseLut), std::end(m_diffuseLut), zk_uint8{0});
    m_allocator = nullptr;
    m_programs = nullptr;
}

bool AppFlverShaderSystem::IsSafeEntryName(const std::u16string& name) {
    if (name.empty()) return false;
    if (name[0] == u'\\' || name[0] == u'/') return false;
    // A colon would allow a drive or a device prefix such as "title:".
    if (name.find(u':') != std::u16string::npos) return false;
    // The binder is searched through c_str(), which ends at the first NUL, so the name searched
    // would be shorter than the name checked here.
    if (name.find(u'\0') != std::u16string::npos) return false;
    // ".." as a whole path element.
    zk_size_t start = 0;
    // Compares whole elements, so "a..b" passes while "shader\..\x" is refused: its second element
    // runs from 7 to 9 and equals "..". Allowing start to equal the size covers a name ending in a
    // separator, whose last element is empty.
    while (start <= name.size()) {
        zk_size_t end = name.find_first_of(u"\\/", start);
        if (end == std::u16string::npos) end = name.size();
        if (name.compare(start, end - start, u"..") == 0) return false;
        start = end + 1;
    }
    return true;
}

// Separates "no such entry" (found is false) from "entry without usable bytes" (found is true,
// result empty), because callers cache only the former. Seeking moves the one shared reader, so
// seek, size and read belong together; the shader lookups hold the cache lock around them.
std::vector<zk_uint8> AppFlverShaderSystem::ReadEntry(const std::u16string& path, bool& found) {
    found = false;
    std::vector<zk_uint8> bytes;
    if (m_binder == nullptr || !m_binder->SeekEntryByName(path.c_str())) return bytes;
    found = true;
    const zk_uint32 size = m_binder->GetReadableEntrySize();
    if (size == 0) return bytes;
    bytes.resize(size);
    // Trims the buffer to what was really read, so a short read leaves no zero padding that would
    // pass for byte code.
    bytes.resize(m_binder->ReadEntryInto(bytes.data(), size));
    return bytes;
}

AppFlverPixelProgram AppFlverShaderSystem::GetPixelShader(const std::u16string& folder, const std::u16string& file) {
    const std::u16string path = AppFlverShaderSystemParts::ProgramPath(folder, file, u".fpo");
    // Held through reading and creating, so two threads asking for the same path cannot both build
    // it; the second finds the first one's entry.
    std::lock_guard<std::mutex> lock(m_cacheLock);
    if (auto it = m_pixelCache.find(path); it != m_pixelCache.end()) return it->second;
    bool found = false;
    std::vector<zk_uint8> bytes;
    if (IsSafeEntryName(path)) bytes = ReadEntry(path, found);
    if (!found) {
        // An empty pointer is stored as the answer, so later requests for a missing path stop at
        // the map until a purge clears it. A refused name is remembered in the same way.
        m_pixelCache.emplace(path, AppFlverPixelProgram{});
        return {};
    }
    // Not cached: the entry exists, so a later request tries again, for instance once a factory is
    // present.
    if (bytes.empty() || m_programs == nullptr) return {};
    AppFlverPixelProgram program = m_programs->CreatePixelProgram(bytes.data(), static_cast<zk_uint32>(bytes.size()));
    if (program) m_pixelCache.emplace(path, program);
    return program;
}

// Same steps and same lock as GetPixelShader, with its own map and the ".vpo" extension.
AppFlverVertexProgram AppFlverShaderSystem::GetVertexShader(const std::u16string& folder, const std::u16string& file) {
    const std::u16string path = AppFlverShaderSystemParts::ProgramPath(folder, file, u".vpo");
    std::lock_guard<std::mutex> lock(m_cacheLock);
    if (auto it = m_vertexCache.find(path); it != m_vertexCache.end()) return it->second;
    bool found = false;
    std::vector<zk_uint8> bytes;
    if (IsSafeEntryName(path)) bytes = ReadEntry(path, found);
    if (!found) {
        m_vertexCache.emplace(path, AppFlverVertexProgram{});
        return {};
    }
    if (bytes.empty() || m_programs == nullptr) return {};
    AppFlverVertexProgram program =
        m_programs->CreateVertexProgram(bytes.data(), static_cast<zk_uint32>(bytes.size()));
    if (program) m_vertexCache.emplace(path, program);
    return program;
}

std::u16string AppFlverShaderSystem::ResolvePixelShaderName(const std::u16string& name) const {
    // A resolver takes over completely: when it answers null, the name itself is used and the info
    // table is not consulted.
    if (m_resolver != nullptr) {
        const zk_wchar* r = m_resolver->ResolvePixelName(name.c_str());
        return r != nullptr ? std::u16string(r) : name;
    }
    AppFlverShaderInfoRecord record;
    // A record may leave one of its program names empty; the material name then stands in for that
    // program.
    if (m_shaderInfo != nullptr && m_shaderInfo->Find(name.c_str(), record) && record.pixelProgram[0] != 0)
        return record.pixelProgram;
    return name;
}

std::u16string AppFlverShaderSystem::ResolveVertexShaderName(const std::u16string& name) const {
    if (m_resolver != nullptr) {
        const zk_wchar* r = m_resolver->ResolveVertexName(name.c_str());
        return r != nullptr ? std::u16string(r) : name;
    }
    AppFlverShaderInfoRecord record;
    if (m_shaderInfo != nullptr && m_shaderInfo->Find(name.c_str(), record) && record.vertexProgram[0] != 0)
        return record.vertexProgram;
    return name;
}

// No check for duplicates: a listener added twice is called twice and must be removed twice. One
// added by a listener during a purge is still reached, since the loop reads the list size afresh
// each time.
void AppFlverShaderSystem::AddReloadListener(AppFlverShaderReloadListener* listener) {
    std::lock_guard<std::recursive_mutex> lock(m_listenerLock);
    m_reloadListeners.push_back(listener);
}

void AppFlverShaderSystem::RemoveReloadListener(AppFlverShaderReloadListener* listener) {
    std::lock_guard<std::recursive_mutex> lock(m_listenerLock);
    auto it = std::find(m_reloadListeners.begin(), m_reloadListeners.end(), listener);
    if (it == m_reloadListeners.end()) return;
    // A listener that leaves during a purge (its group released by another listener) shifts the
    // ones after it: the purge's position follows so none is skipped or called twice.
    const zk_size_t index = static_cast<zk_size_t>(it - m_reloadListeners.begin());
    m_reloadListeners.erase(it);
    // With listeners A, B, C and A being called, the position is already 1. If A leaves, B moves
    // to index 0 and the position drops to 0, so B is next.
    if (m_purging && index < m_purgeNext) --m_purgeNext;
}

// False before Initialize, when there is no allocator. The comparison is strict: exactly 0x80000
// (524288) free does not ask for a purge.
bool AppFlverShaderSystem::NeedsPurge() const {
    return m_allocator != nullptr && m_allocator->GetFreeSize() < kPurgeThreshold;
}

bool AppFlverShaderSystem::PurgeIfLow() {
    if (!NeedsPurge()) return false;
    Purge();
    return true;
}

void AppFlverShaderSystem::Purge() {
    {
        // This lock is released before the listeners run. They take the group lock, and GetShaders
        // takes group before cache, so holding the cache lock across the calls would reverse that
        // order and could deadlock.
        std::lock_guard<std::mutex> lock(m_cacheLock);
        m_pixelCache.clear();
        m_vertexCache.clear();
    }
    // The listeners are called under the listener lock: a group released on a loading thread
    // meanwhile waits to leave the list, so no listener is called after it is gone.
    std::lock_guard<std::recursive_mutex> lock(m_listenerLock);
    m_purging = true;
    // The position advances before the call, so a listener that removes itself counts as already
    // passed in RemoveReloadListener. Indexing, unlike an iterator, also survives changes to the
    // list.
    for (m_purgeNext = 0; m_purgeNext < m_reloadListeners.size();) m_reloadListeners[m_purgeNext++]->OnShadersPurged();
    m_purging = false;
}

namespace AppFlverShaderSystemParts {

// Rows are read only from tables whose size is known, so every row found lies inside its file.
AppAppearanceRow FindAppearanceRow(const ParamTable& table, zk_uint32 id) {
    AppAppearanceRow row;
    if (!table.IsLoaded() || table.GetSize() == ParamTable::kSizeUnknown) return row;
    const ParamRowView view = table.GetRowById(id);
    if (view.IsEmpty()) return row;
    row.data = static_cast<const zk_uint8*>(view.data);
    // Measures to the end of the table, not to the end of the row. In a 100-byte table a row at
    // offset 80 reports 20, enough for kWetAspectRowSize but not for the 31 bytes of
    // kPhantomRowSize.
    row.size = table.GetSize() - static_cast<zk_size_t>(row.data - table.GetData());
    return row;
}

}  // namespace AppFlverShaderSystemParts

AppAppearanceRow AppFlverShaderSystem::GetWetAspectRow(zk_uint32 id) const {
    return m_appearance ? AppFlverShaderSystemParts::FindAppearanceRow(m_appearance->wetAspect, id) : AppAppearanceRow{};
}

AppAppearanceRow AppFlverShaderSystem::GetPhantomRow(zk_uint32 id) const {
    return m_appearance ? AppFlverShaderSystemParts::FindAppearanceRow(m_appearance->phantom, id) : AppAppearanceRow{};
}

AppAppearanceRow AppFlverShaderSystem::GetEmissiveRow(zk_uint32 id) const {
    return m_appearance ? AppFlverShaderSystemParts::FindAppearanceRow(m_appearance->emissive, id) : AppAppearanceRow{};
}

zk_float32 AppFlverShaderSystem::GetMaterialDistance(zk_int32 distanceClass) const {
    // Out-of-range classes on either side, negative ones included, become the last class, 6, with
    // its distance of 160.
    if (distanceClass < 0 || distanceClass >= kDistanceClassCount) distanceClass = kDistanceClassCount - 1;
    zk_float32 d = m_materialDistances[distanceClass];
    // Class 0 holds the largest float and stays unlimited whatever the bias. Class 3 with a bias
    // of 5 gives 20 + 5 = 25.
    return distanceClass > 0 ? d + m_drawDistanceBias : d;
}

// Each texel is a Gaussian-weighted average of the clamped cosine around the angle a, using 361
// one-degree steps. The caller provides 1024 bytes, filled row by row.
void AppFlverShaderSystem::BuildDiffuseLut(zk_uint8* out, bool squareRoot) {
    const zk_float32 pi = 3.14159265358979f;
    for (zk_int32 r = 0; r < kLutSize; ++r) {
        // The widths run from 0.001 to 3.001. Without the small offset, row 0 would divide zero by
        // zero at b = 0, the sums would become NaN and the whole row would be written as 0.
        const zk_float32 s = static_cast<zk_float32>(r) / 31.0f * 3.0f + 0.001f;
        const zk_float32 o = 2.0f * s * s;
        for (zk_int32 c = 0; c < kLutSize; ++c) {
            // Column 0 maps to cosine -1 and column 31 to 1, so the argument stays within the
            // range of acos.
            const zk_float32 a = std::acos(static_cast<zk_float32>(c) / 31.0f * 2.0f - 1.0f);
            zk_float32 sumW = 0.0f, sumL = 0.0f;
            for (zk_int32 j = -180; j <= 180; ++j) {
                const zk_float32 b = static_cast<zk_float32>(j) / 180.0f * pi;
                const zk_float32 w = std::exp(-b * b / o);
                sumW += w;
                sumL += w * std::max(std::cos(b + a), 0.0f);
            }
            zk_float32 v = sumW > 0.0f ? sumL / sumW : 0.0f;
            if (squareRoot) v = std::sqrt(v);
            // The cast truncates. In row 0 only the centre sample has weight, so column 16 gives
            // 32/31 - 1 = 0.032, times 255 is 8.2, stored as 8; column 31 gives 255 and columns up
            // to 15 give 0.
            out[r * kLutSize + c] = static_cast<zk_uint8>(std::clamp(v * 255.0f, 0.0f, 255.0f));
        }
    }
}

zk_size_t AppFlverShaderSystem::GetPixelCacheSize() const {
    std::lock_guard<std::mutex> lock(m_cacheLock);
    return m_pixelCache.size();
}
zk_size_t AppFlverShaderSystem::GetVertexCacheSize() const {
    std::lock_guard<std::mutex> lock(m_cacheLock);
    return m_vertexCache.size();
}

// The pointer is not owned. The atomic makes reading it from several threads well defined but does
// not keep the system alive, so users must be done before it is destroyed.
AppFlverShaderSystem* AppFlverShaderSystem::Current() { return AppFlverShaderSystemParts::g_current.load(); }
void AppFlverShaderSystem::SetCurrent(AppFlverShaderSystem* system) { AppFlverShaderSystemParts::g_current.store(system); }
