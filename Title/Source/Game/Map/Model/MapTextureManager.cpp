/*
 * Keeps one shared texture per name and map area and moves it between nothing, low and high
 * resolution as its users come and go. A path gives a map id, the id gives a registered area, and
 * a texture already known there is returned before a new one is made. Textures sit in four linked
 * lists, settled and pending, each split into GI and ordinary. Update steps the pending ones and
 * drops those that only a list still holds. An area has to be registered before textures can be
 * made for it.
 */
#include "Title/Source/Game/Map/Model/MapTextureManager.h"

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Framework/Source/Draw/System/DrawSystem.h"
#include "Framework/Source/Resource/Texture.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Graphics/AppModel/AppFlverResourceFactory.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"
#include "Title/Source/Graphics/Model/FlverResourceFactory.h"

namespace MapTextureManagerDetail {

zk_wchar Lower(zk_wchar c) {
    // Only ASCII capitals are folded ('A' 65 becomes 'a' 97); accented letters compare as they
    // are.
    return c >= u'A' && c <= u'Z' ? static_cast<zk_wchar>(c + 32) : c;
}
bool IsDigit(zk_wchar c) {
    return c >= u'0' && c <= u'9';
}
bool IsSeparator(zk_wchar c) {
    return c == u'/' || c == u'\\';
}

zk_size_t Length(const zk_wchar* text) {
    zk_size_t length = 0;
    while (text[length] != 0) ++length;
    return length;
}

// The first length characters of a equal b (terminated) ignoring ASCII case.
bool EqualNoCase(const zk_wchar* a, zk_size_t length, const zk_wchar* b) {
    // a needs no terminator, so a key can be the front of a longer file name: "wall.tga" with
    // length 4 equals "wall". The test for b's end stops the loop from reading past a shorter b.
    for (zk_size_t i = 0; i < length; ++i)
        if (b[i] == 0 || Lower(a[i]) != Lower(b[i])) return false;
    return b[length] == 0;
}

// The text matches the pattern: 'D' a decimal digit, a letter either case, anything else itself.
bool Matches(const zk_wchar* text, const char* pattern) {
    // Patterns are written in lower case, since only the text is folded. A text that ends early
    // fails at its terminator, but one that goes on after the pattern still matches, so callers
    // check the length first.
    for (zk_size_t i = 0; pattern[i] != 0; ++i) {
        const zk_wchar c = text[i];
        if (pattern[i] == 'D') {
            if (!IsDigit(c)) return false;
        } else if (Lower(c) != static_cast<zk_wchar>(pattern[i])) {
            return false;
        }
    }
    return true;
}

// The character positions of a map name's four two-digit numbers (the "m10_02_00_00" form).
constexpr zk_size_t kMapNameLength = 12;
// In "m10_02_00_00" these are the first digits of 10, 02, 00 and 00.
constexpr zk_size_t kDigitPositions[4] = {1, 4, 7, 10};

class GameSource final : public MapTextureSource {
public:
    ResourceObject* GetLowTexture(zk_int32 mapId, const zk_wchar* fileName) override {
        AppResourceManager* resources = Resources();
        return resources != nullptr ? resources->RequestMapTexture(mapId, fileName) : nullptr;
    }
    ResourceObject* GetGiTexture(zk_int32 mapId, const zk_wchar* fileName) override {
        AppResourceManager* resources = Resources();
        return resources != nullptr ? resources->RequestMapGiTextureFile(mapId, fileName) : nullptr;
    }
    ResourceObject* GetHighTexture(zk_int32 mapId, const zk_wchar* fileName) override {
        AppResourceManager* resources = Resources();
        return resources != nullptr ? resources->RequestMapTextureFile(mapId, fileName) : nullptr;
    }

private:
    // Looked up anew for each request, so the source keeps no pointer to a world that may be gone;
    // without a world every request gives null.
    static AppResourceManager* Resources() {
        GameWorld* game = GetGameWorld();
        return game != nullptr ? game->GetResourceManager() : nullptr;
    }
};

}  // namespace MapTextureManagerDetail

void RegisterMapTextureResourceClasses() {
    ZKRF::NameClass<MapTextureBinderResourceObject>(ZKRF_NAMES("MapTextureBinderResourceObject"));
    ZKRF::LinkBaseClass<MapTextureBinderResourceObject, TpfFileCap>();
    ZKRF::NameClass<MapTextureResourceObject>(ZKRF_NAMES("MapTextureResourceObject"));
    ZKRF::LinkBaseClass<MapTextureResourceObject, TextureResourceObject>();
}

Texture* MapTextureSource::TextureOf(ResourceObject* resource) const {
    // A cast of null gives null, so a missing resource falls through both tests and yields no
    // texture.
    if (auto* file = dynamic_cast<TpfFileCap*>(resource)) return file->GetTexture();
    if (auto* texture = dynamic_cast<TextureResourceObject*>(resource)) return texture->GetTexture();
    return nullptr;
}

MapTextureSource* GetGameMapTextureSource() {
    // One static object serves every manager that was given no source of its own, so it must hold
    // no state of a single manager.
    static MapTextureManagerDetail::GameSource source;
    return &source;
}

// ---- MapTexture

zk_uint32 MapTexture::HashName(const zk_wchar* name, zk_size_t length) {
    zk_uint32 hash = 0;
    // Folding the case here lets names that EqualNoCase treats as equal share a hash: "ab" and
    // "AB" both give 97 * 137 + 98 = 13387. Overflow simply wraps, as the type is unsigned.
    for (zk_size_t i = 0; i < length; ++i)
        hash = static_cast<zk_uint32>(MapTextureManagerDetail::Lower(name[i])) + 137u * hash;
    return hash;
}

bool MapTexture::IsGiStem(const zk_wchar* stem, zk_size_t length) {
    using MapTextureManagerDetail::Matches;
    // The length picks the one pattern that could fit, which also rules out trailing characters:
    // "m1000_gi_01" has 11, and with "_atlas002" added it has 20.
    switch (length) {
        case 11:
            return Matches(stem, "mDDDD_gi_DD");
        case 20:
            return Matches(stem, "mDDDD_gi_DD_atlasDDD");
        case 14:
            return Matches(stem, "oDD_DDDD_gi_DD");
        case 23:
            return Matches(stem, "oDD_DDDD_gi_DD_atlasDDD");
        default:
            return false;
    }
}

MapTexture::MapTexture(MapTextureManager* manager, MapAreaCtrl* owner, zk_int32 mapId,
                       const zk_wchar* fileName, ZKKR::ZKAllocator* heap)
    : MdlTexture(heap), m_owner(owner), m_mapId(mapId), m_manager(manager), m_heap(heap) {
    // Starts in state 0 wanting the low resolution, so the first steps load it even before anyone
    // has asked for high.
    m_state = kWantsLow | kKeepLow;
    SetCurrent(manager != nullptr ? manager->GetDefaultTexture() : nullptr);
    const zk_size_t length = MapTextureManagerDetail::Length(fileName);
    zk_size_t stem = length;
    // Cuts at the last dot only: "wall.a.tga" is kept as "wall.a", and a name without a dot is
    // kept whole. The source is still asked with the full file name.
    for (zk_size_t i = length; i > 0; --i) {
        if (fileName[i - 1] == u'.') {
            stem = i - 1;
            break;
        }
    }
    // A failed allocation leaves the name null; CreateTexture checks for that and discards the
    // texture.
    m_name = static_cast<zk_wchar*>(heap->Allocate((stem + 1) * sizeof(zk_wchar)));
    if (m_name != nullptr) {
        for (zk_size_t i = 0; i < stem; ++i) m_name[i] = fileName[i];
        m_name[stem] = 0;
    }
    m_nameHash = HashName(fileName, stem);
    MapTextureSource* source = manager != nullptr ? manager->GetSource() : nullptr;
    // A GI texture has a single file and an ordinary one a low and a high file, so m_gi is never
    // set together with m_low or m_high.
    if (IsGiStem(fileName, stem)) {
        m_state |= kGi;
        m_gi = source != nullptr ? source->GetGiTexture(mapId, fileName) : nullptr;
        if (m_gi != nullptr) m_gi->AddReference();
    } else {
        m_low = source != nullptr ? source->GetLowTexture(mapId, fileName) : nullptr;
        m_high = source != nullptr ? source->GetHighTexture(mapId, fileName) : nullptr;
        if (m_low != nullptr) m_low->AddReference();
        if (m_high != nullptr) m_high->AddReference();
    }
}

MapTexture::~MapTexture() {
    // Clear takes a texture off its list and nulls its manager, so one that outlives the manager
    // does not reach back into it here.
    if (m_manager != nullptr && m_list >= 0) m_manager->Unlink(this);
    // The uses end before the references on the resources are dropped below, so no use is left on
    // a resource that may already be gone.
    ReleaseLow();
    ReleaseHigh();
    m_state &= ~kKeepLow;
    for (ResourceObject** resource : {&m_low, &m_gi, &m_high}) {
        ResourceObject* held = *resource;
        *resource = nullptr;
        if (held != nullptr) held->Release();
    }
    SetCurrent(nullptr);
    if (m_name != nullptr) m_heap->Free(m_name);
    m_name = nullptr;
}

Texture* MapTexture::GetTextureObject() const {
    // The fallback flag overrides m_current without replacing it; the error texture is fetched on
    // each call and not held.
    if ((m_state & kFallback) == 0) return m_current;
    DrawSystem* draw = DrawSystem::GetCurrent();
    MdlErrorTexture* error = draw != nullptr ? draw->GetErrorTexture() : nullptr;
    return error != nullptr ? error->GetTextureObject() : nullptr;
}

void MapTexture::AddUser(zk_int32 kind) {
    if (kind != 0) return;
    const zk_uint32 users = GetHighUserCount();
    // The count's 22 bits would wrap into the flags; a user past them is not counted.
    if (users == kHighUserMax) return;
    // The count sits above the flags in one word: the mask keeps the flags and the new count is
    // written over the old one.
    m_state = (m_state & ((1u << kHighUserShift) - 1)) | ((users + 1) << kHighUserShift);
    // Only the step from no user to one changes what is wanted, so further users do not send the
    // texture back to pending.
    if (users == 0) RecomputeWants();
}

void MapTexture::RemoveUser(zk_int32 kind) {
    if (kind != 0) return;
    const zk_uint32 users = GetHighUserCount();
    // A removal without a user would wrap the count and pin the texture at high resolution.
    if (users == 0) return;
    m_state = (m_state & ((1u << kHighUserShift) - 1)) | ((users - 1) << kHighUserShift);
    if (users == 1) RecomputeWants();
}

// Kind 0 counts the high-resolution users, kind 1 tells as 0 or 1 whether the low resolution is
// kept, and other kinds give -1.
zk_int32 MapTexture::GetUserCount(zk_int32 kind) const {
    if (kind == 0) return static_cast<zk_int32>(GetHighUserCount());
    if (kind == 1) return (m_state & kKeepLow) != 0 ? 1 : 0;
    return -1;
}

// Sets at most one of the two wants, which IsSettled relies on. A GI texture has no high file, so
// its users ask for the low side. The texture goes back to pending because a settled one is not
// stepped and would never act on the new want.
void MapTexture::RecomputeWants() {
    m_state &= ~(kWantsLow | kWantsHigh);
    if (GetHighUserCount() == 0) {
        if ((m_state & kKeepLow) != 0) m_state |= kWantsLow;
    } else {
        m_state |= IsGi() ? kWantsLow : kWantsHigh;
    }
    if (m_manager != nullptr) m_manager->MakePending(this);
}

void MapTexture::SetCurrent(Texture* texture) {
    if (texture == m_current) return;
    // The new texture is referenced before the old one is released, and m_current already points
    // to it by then, so a release that destroys the old texture leaves no stale pointer behind.
    if (texture != nullptr) texture->AddRef();
    Texture* previous = m_current;
    m_current = texture;
    if (previous != nullptr) previous->Release();
}

void MapTexture::UseLow() {
    // The flag makes use and release pair up once: a repeated UseLow adds nothing, and ReleaseLow
    // without a use does nothing.
    if ((m_state & kLowInUse) != 0) return;
    m_lowUse.Assign(m_low);
    m_giUse.Assign(m_gi);
    m_state |= kLowInUse;
}

void MapTexture::ReleaseLow() {
    if ((m_state & kLowInUse) == 0) return;
    m_lowUse.Reset();
    m_giUse.Reset();
    m_state &= ~kLowInUse;
}

void MapTexture::UseHigh() {
    if ((m_state & kHighInUse) != 0) return;
    m_highUse.Assign(m_high);
    m_state |= kHighInUse;
}

void MapTexture::ReleaseHigh() {
    if ((m_state & kHighInUse) == 0) return;
    m_highUse.Reset();
    m_state &= ~kHighInUse;
}

// Rest states are 0 for nothing wanted, 2 for low and 5 for high; the others are on the way and
// need more steps.
bool MapTexture::IsSettled() const {
    const zk_uint32 wants = m_state & (kWantsLow | kWantsHigh);
    const zk_uint32 state = GetState();
    if (wants == 0) return state == 0;
    if (wants == kWantsLow) return state == 2;
    if (wants == kWantsHigh) return state == 5;
    return false;
}

// Makes at most one move per call and returns whether the texture has come to rest. States: 0
// nothing in use, 1 waiting for low, 2 low shown, 3 dropping low, 4 waiting for high, 5 high
// shown, 6 returning to low. A fresh texture that wants high goes 0, 1, 2, 4, 5 in four steps if
// its files are already loaded; from 5, wanting nothing leads through 6, 2 and 3 to 0.
bool MapTexture::Step() {
    const bool wantsHigh = (m_state & kWantsHigh) != 0;
    const bool wantsNothing = (m_state & (kWantsLow | kWantsHigh)) == 0;
    MapTextureSource* source = m_manager != nullptr ? m_manager->GetSource() : GetGameMapTextureSource();
    Texture* fallbackTexture = m_manager != nullptr ? m_manager->GetDefaultTexture() : nullptr;
    auto setState = [this](zk_uint32 state) { m_state = (m_state & ~kStateMask) | state; };
    auto setFallback = [this](bool on) { m_state = on ? (m_state | kFallback) : (m_state & ~kFallback); };
    // A texture without a file to load counts as failed, so it settles on the error texture
    // instead of waiting for a file that never comes.
    auto loadState = [](const ResourceObject* resource) {
        return resource != nullptr ? resource->GetLoadState() : kResourceLoadFailed;
    };
    switch (GetState()) {
        case 0:
            if (wantsNothing) break;
            UseLow();
            setState(1);
            break;
        case 1: {
            if (wantsNothing) break;
            ResourceObject* low = LowSide();
            const ResourceLoadState state = loadState(low);
            if (state == kResourceLoadLoaded) {
                SetCurrent(source->TextureOf(low));
                setFallback(false);
                setState(2);
            } else if (state == kResourceLoadFailed) {
                // A failed load also ends the wait: the state moves on as if loaded, with the
                // error texture shown in its place.
                setFallback(true);
                setState(2);
            }
            break;
        }
        case 2:
            // High is reached only from here, so the low side stays in use throughout and is there
            // to return to in state 6.
            if (wantsHigh) {
                UseHigh();
                setState(4);
            } else if (wantsNothing) {
                setState(3);
            }
            break;
        case 3:
            // The default texture replaces the low one before its use ends, so m_current does not
            // keep pointing at a texture being given up.
            SetCurrent(fallbackTexture);
            setFallback(false);
            ReleaseLow();
            setState(0);
            break;
        case 4: {
            // The wish can change while the file is still loading; going through state 6 ends the
            // high use already begun.
            if (!wantsHigh) {
                setState(6);
                break;
            }
            const ResourceLoadState state = loadState(m_high);
            // While the file is still loading neither branch applies, so the state and the low
            // texture on screen stay as they are.
            if (state == kResourceLoadLoaded) {
                SetCurrent(source->TextureOf(m_high));
                setFallback(false);
                setState(5);
            } else if (state == kResourceLoadFailed) {
                setFallback(true);
                setState(5);
            }
            break;
        }
        case 5:
            if (!wantsHigh) setState(6);
            break;
        // Puts the low texture back, or the error texture when low is not loaded, and only then
        // ends the high use. It lands in state 2, from where a texture that wants nothing goes on
        // to 3.
        case 6: {
            ResourceObject* low = LowSide();
            if (low != nullptr && low->GetLoadState() == kResourceLoadLoaded) {
                SetCurrent(source->TextureOf(low));
                setFallback(false);
            } else {
                SetCurrent(fallbackTexture);
                setFallback(true);
            }
            ReleaseHigh();
            setState(2);
            break;
        }
        default:
            // A state word outside 0-6 cannot be stepped; start over from nothing loaded.
            setState(3);
            break;
    }
    return IsSettled();
}

// ---- MapTextureManager

MapTextureManager::MapTextureManager(ZKKR::ZKAllocator* allocator, MapTextureSource* source)
    : m_allocator(allocator), m_source(source) {
    DrawSystem* draw = DrawSystem::GetCurrent();
    ZKGR::ZKTexture2D* graphics = draw != nullptr ? draw->GetDefaultTexture(kDefaultTextureNumber) : nullptr;
    // Without a draw system or a default texture no holder is made here.
    if (graphics != nullptr) {
        Texture2D* holder = new Texture2D(nullptr);
        holder->SetTexture(graphics);
        m_default = holder;
    }
}

MapTextureManager::~MapTextureManager() {
    // The textures are let go before the default texture that they may be showing.
    if (!m_cleared) Clear();
    ReleaseGraphicsObject(m_default);
}

MapTextureSource* MapTextureManager::GetSource() const {
    return m_source != nullptr ? m_source : GetGameMapTextureSource();
}

// A null factory stands for the game's own. When none is found, or it is the one already attached,
// nothing changes and the call still returns true.
bool MapTextureManager::Attach(Flver::FlverResourceFactory* factory) {
    if (factory == nullptr) {
        GameWorld* game = GetGameWorld();
        AppResourceManager* resources = game != nullptr ? game->GetResourceManager() : nullptr;
        factory = resources != nullptr ? resources->GetFlverResourceFactory() : nullptr;
    }
    if (factory == nullptr || factory == m_factory) return true;
    // The manager is registered with one factory at a time, so it leaves the old one before
    // m_factory is overwritten.
    if (m_factory != nullptr) m_factory->RemoveTextureFactory(this);
    factory->AddTextureFactory(this);
    m_factory = factory;
    // There is something to undo again, so the destructor must run Clear.
    m_cleared = false;
    return true;
}

void MapTextureManager::Clear() {
    for (zk_int32 list = 0; list < kListCount; ++list) {
        while (MapTexture* texture = m_heads[list]) {
            // Unlink moves the head on, which is what ends this loop.
            Unlink(texture);
            // Others may still hold the texture after this Unref. Without a manager its later want
            // changes no longer reach these lists, and its destructor skips the unlinking.
            texture->m_manager = nullptr;
            texture->Unref();
        }
    }
    while (Registration* registration = m_registrations) {
        // The next pointer is read before its block is freed.
        m_registrations = registration->next;
        m_allocator->Free(registration);
    }
    if (m_factory != nullptr) m_factory->RemoveTextureFactory(this);
    m_factory = nullptr;
    for (zk_int32 list = 0; list < kListCount; ++list) m_heads[list] = m_tails[list] = nullptr;
    m_cleared = true;
}

// When no block can be had the area stays unregistered without a report, and CreateTexture then
// returns null for its paths.
void MapTextureManager::RegisterArea(zk_int32 mapId, MapAreaCtrl* owner) {
    void* block = m_allocator != nullptr
                      ? m_allocator->AllocateAligned(sizeof(Registration), alignof(Registration))
                      : nullptr;
    if (block == nullptr) return;
    // Added at the front, so when one map id is registered twice FindOwner gives the later owner.
    m_registrations = ::new (block) Registration{mapId, owner, m_registrations};
    m_cleared = false;
}

// Removes one registration, the newest with this id, so an earlier one with the same id takes
// effect again. Textures already made for the area stay in their lists.
void MapTextureManager::UnregisterArea(zk_int32 mapId) {
    // Walking the links instead of the nodes lets the first registration be removed the same way
    // as a later one.
    for (Registration** link = &m_registrations; *link != nullptr; link = &(*link)->next) {
        if ((*link)->mapId != mapId) continue;
        Registration* found = *link;
        *link = found->next;
        m_allocator->Free(found);
        return;
    }
}

MapAreaCtrl* MapTextureManager::FindOwner(zk_int32 mapId) const {
    for (const Registration* registration = m_registrations; registration != nullptr;
         registration = registration->next)
        if (registration->mapId == mapId) return registration->owner;
    return nullptr;
}

// "map/m10_02_00_00/tex/wall.tga" gives 0x0A020000 and the file name "wall.tga"; the "tex" folder
// may be absent. Returns -1 when there is no map folder, which no valid name can yield, since each
// byte is at most 99.
zk_int32 MapTextureManager::ParsePathMapId(const zk_wchar* path, const zk_wchar** fileName) {
    using namespace MapTextureManagerDetail;
    if (fileName != nullptr) *fileName = nullptr;
    if (path == nullptr) return -1;
    const zk_size_t length = Length(path);
    // The end of the directory part: one past its last separator.
    zk_size_t end = length;
    while (end > 0 && !IsSeparator(path[end - 1])) --end;
    if (end == 0) return -1;
    // Points into the caller's path, so it lives only as long as that does. It is set before the
    // folder is checked and can be non-null although -1 is returned.
    if (fileName != nullptr) *fileName = path + end;
    // [begin, folderEnd) is the last folder name once the trailing separator is dropped.
    auto lastFolder = [path](zk_size_t folderEnd, zk_size_t* begin) {
        zk_size_t start = folderEnd;
        while (start > 0 && !IsSeparator(path[start - 1])) --start;
        *begin = start;
    };
    zk_size_t folderEnd = end - 1;
    zk_size_t begin = 0;
    lastFolder(folderEnd, &begin);
    // In the example "tex" spans 17 to 20, so the folder end moves to 16 and the map name begins
    // at 4.
    if (folderEnd - begin == 3 && EqualNoCase(path + begin, 3, u"tex")) {
        if (begin == 0) return -1;
        folderEnd = begin - 1;
        lastFolder(folderEnd, &begin);
    }
    // The map id sits at the map name's fixed digit positions: a shorter name or one without
    // digits there is no map folder.
    if (folderEnd - begin < kMapNameLength) return -1;
    zk_uint32 id = 0;
    for (zk_size_t position : kDigitPositions) {
        // The length check keeps this in range: the last digit read is at offset 11 of at least 12
        // characters. Letters and underscores are not compared, and anything after the twelfth
        // character is ignored.
        const zk_wchar high = path[begin + position], low = path[begin + position + 1];
        if (!IsDigit(high) || !IsDigit(low)) return -1;
        // Each pair becomes one byte, first pair on top: 10, 2, 0, 0 build up as 0x0A, 0x0A02,
        // 0x0A0200, 0x0A020000.
        id = (id << 8) | static_cast<zk_uint32>((high - u'0') * 10 + (low - u'0'));
    }
    return static_cast<zk_int32>(id);
}

MapTexture* MapTextureManager::Search(List list, MapAreaCtrl* owner, const zk_wchar* key, zk_size_t length,
                                      zk_uint32 hash) const {
    for (MapTexture* texture = m_heads[list]; texture != nullptr; texture = texture->m_next) {
        // The hash rules out most names cheaply, and the full comparison below settles equal
        // hashes. The owner is part of the identity, so two areas can each have a texture of the
        // same name.
        if (texture->m_nameHash != hash || texture->m_owner != owner || texture->m_name == nullptr) continue;
        if (MapTextureManagerDetail::EqualNoCase(key, length, texture->m_name)) return texture;
    }
    return nullptr;
}

// Returns null when the path names no map folder or file, the area is not registered, or memory
// runs out. The result carries no reference for the caller, who has to take one before the next
// Update or the texture is dropped there.
MapTexture* MapTextureManager::CreateTexture(const zk_wchar* path) {
    const zk_wchar* fileName = nullptr;
    const zk_int32 mapId = ParsePathMapId(path, &fileName);
    // A path that ends at its folder names no file to load.
    if (mapId == -1 || fileName == nullptr || *fileName == 0) return nullptr;
    MapAreaCtrl* owner = FindOwner(mapId);
    if (owner == nullptr) return nullptr;
    const zk_size_t length = MapTextureManagerDetail::Length(fileName);
    zk_size_t stem = length;
    for (zk_size_t i = length; i > 0; --i) {
        if (fileName[i - 1] == u'.') {
            stem = i - 1;
            break;
        }
    }
    // Has to be cut and hashed exactly as the MapTexture constructor does it, or known textures
    // would not be found. The extension plays no part: "wall.tga" and "wall.dds" in one area share
    // a texture.
    const zk_uint32 hash = MapTexture::HashName(fileName, stem);
    for (List list : {kSettledGi, kSettledOrdinary, kPendingGi, kPendingOrdinary})
        if (MapTexture* found = Search(list, owner, fileName, stem, hash)) return found;
    if (m_allocator == nullptr) return nullptr;
    MapTexture* texture = new (m_allocator) MapTexture(this, owner, mapId, fileName, m_allocator);
    if (texture == nullptr) return nullptr;
    if (texture->m_name == nullptr) {
        // Without its name the texture could never be found again.
        texture->DeleteSelf();
        return nullptr;
    }
    // This reference belongs to the list; Update and Clear give it back when they take the texture
    // off for good.
    texture->AddRef();
    LinkTail(texture, texture->IsGi() ? kPendingGi : kPendingOrdinary);
    m_dirty = true;
    return texture;
}

// The texture must be in no list, since its old neighbours are not repaired here; the callers
// unlink it first. m_list records where it is so that Unlink can mend the right head and tail.
void MapTextureManager::LinkTail(MapTexture* texture, List list) {
    texture->m_list = list;
    texture->m_next = nullptr;
    texture->m_previous = m_tails[list];
    if (m_tails[list] != nullptr)
        m_tails[list]->m_next = texture;
    else
        m_heads[list] = texture;
    m_tails[list] = texture;
}

void MapTextureManager::LinkHead(MapTexture* texture, List list) {
    texture->m_list = list;
    texture->m_previous = nullptr;
    texture->m_next = m_heads[list];
    if (m_heads[list] != nullptr)
        m_heads[list]->m_previous = texture;
    else
        m_tails[list] = texture;
    m_heads[list] = texture;
}

// Leaves the reference count alone: a caller that drops the texture does the Unref itself, and one
// that moves it links it again.
void MapTextureManager::Unlink(MapTexture* texture) {
    const zk_int32 list = texture->m_list;
    if (list < 0) return;
    if (texture->m_previous != nullptr)
        texture->m_previous->m_next = texture->m_next;
    else
        m_heads[list] = texture->m_next;
    if (texture->m_next != nullptr)
        texture->m_next->m_previous = texture->m_previous;
    else
        m_tails[list] = texture->m_previous;
    texture->m_next = texture->m_previous = nullptr;
    texture->m_list = -1;
}

// A texture in no list is left alone, as linking it would give the list an entry without a
// reference behind it. One that is already pending moves to the back of its list.
void MapTextureManager::MakePending(MapTexture* texture) {
    if (texture->m_list < 0) return;
    Unlink(texture);
    LinkTail(texture, texture->IsGi() ? kPendingGi : kPendingOrdinary);
    m_dirty = true;
}

// Drops unused textures and gives each pending one a single step, so a change of resolution takes
// several calls. Settled textures are not stepped.
void MapTextureManager::Update() {
    for (List list : {kSettledGi, kSettledOrdinary}) {
        MapTexture* texture = m_heads[list];
        while (texture != nullptr) {
            // Read before the texture is touched, because Unref may destroy it and LinkHead
            // overwrites its links.
            MapTexture* next = texture->m_next;
            // A count of one is the list's own reference, so nobody else uses the texture.
            if (texture->GetRefCount() <= 1) {
                Unlink(texture);
                texture->Unref();
            }
            texture = next;
        }
    }
    for (List list : {kPendingGi, kPendingOrdinary}) {
        MapTexture* texture = m_heads[list];
        while (texture != nullptr) {
            MapTexture* next = texture->m_next;
            if (texture->GetRefCount() < 2) {
                Unlink(texture);
                texture->Unref();
            } else if (texture->Step()) {
                Unlink(texture);
                // The settled lists were swept earlier in this call, so the texture is next
                // checked for use in the following one.
                LinkHead(texture, texture->IsGi() ? kSettledGi : kSettledOrdinary);
            }
            texture = next;
        }
    }
}

bool MapTextureManager::IsEmpty() const {
    for (const MapTexture* head : m_heads)
        if (head != nullptr) return false;
    return true;
}

// Walks the whole list, so the cost grows with its length.
zk_size_t MapTextureManager::Count(List list) const {
    zk_size_t count = 0;
    for (const MapTexture* texture = m_heads[list]; texture != nullptr; texture = texture->m_next) ++count;
    return count;
}
