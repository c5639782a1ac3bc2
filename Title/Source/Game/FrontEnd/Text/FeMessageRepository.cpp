/*
 * Keeps one language's menu, regulation and map texts in memory and answers look-ups with pointers
 * straight into the loaded files, so such a pointer dies when its file is released or reloaded.
 * Files enter through LoadFile, which reads, copies and opens them, and leave through ReleaseFile.
 * LoadAll drops everything held and sets the language and glyph swap that the title, regulation
 * and map loads then follow, so it comes first. The free functions track two pointers, the created
 * repository and the current one, which may differ.
 */
#include "Title/Source/Game/FrontEnd/Text/FeMessageRepository.h"

#include <cstring>
#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Platform/Steam/SteamApi.h"
#include "Title/Source/Game/World/Data/MenuTextNames.h"

// LoadAll, LoadTitleTexts and MessageCategoryName index the name table by slot, so a shorter table
// would be read past its end.
static_assert(FeMessageRepository::kCategoryCount == GameDataPath::kMenuTextCount, "one message file per menu text");

namespace FeMessageRepositoryDetail {

// The position is the language index, and kPlatformNames refers to it by number, so reordering one
// table means changing the other. Index 0 has no platform name and is reached only by passing 0
// explicitly.
const zk_wchar* const kFolders[] = {u"Japanese", u"English", u"French",  u"Germany", u"Italian",   u"Spanish",
                                    u"Korean",   u"Chinese", u"Russian", u"Polish",  u"Portuguese"};
constexpr zk_int32 kFolderCount = static_cast<zk_int32>(sizeof(kFolders) / sizeof(kFolders[0]));

struct PlatformName {
    const char* name;
    zk_int32 index;
};
// Steam's own language codes, compared exactly and case-sensitively; their spelling differs from
// the folder names, as in "brazilian" for Portuguese.
const PlatformName kPlatformNames[] = {{"english", 1}, {"french", 2},   {"german", 3},   {"italian", 4},
                                       {"spanish", 5}, {"koreana", 6},  {"tchinese", 7}, {"russian", 8},
                                       {"polish", 9},  {"brazilian", 10}};

// The fallback answers have static storage, so unlike file texts they stay valid after every
// release.
const zk_wchar kSpace[] = u" ";
const zk_wchar kEmpty[] = u"";

// Borrowed: it may be the created repository, one that a holder owns, or null.
FeMessageRepository* g_current = nullptr;
// The repository CreateMessageRepository made and the allocator it lives on; it need not be the
// current one while a holder has made its own current.
FeMessageRepository* g_created = nullptr;
// Kept because the repository must be freed on the same allocator it came from.
ZKKR::ZKAllocator* g_ownAllocator = nullptr;
// Written only by CreateMessageRepository; a direct LoadAll with another language leaves it alone.
zk_int32 g_language = 1;

// The text must not be null; callers test that first.
zk_size_t Length(const zk_wchar* text) {
    zk_size_t length = 0;
    while (text[length] != 0) ++length;
    return length;
}

// The first occurrence of needle at or after from; npos when none.
zk_size_t Find(const std::u16string_view text, const char16_t* needle, zk_size_t from = 0) {
    return text.find(needle, from);
}

// Appends part to out within capacity - 1 units; false when something did not fit.
bool Append(zk_wchar* out, zk_size_t capacity, zk_size_t& length, std::u16string_view part) {
    // Needs capacity of at least 1 and length at most capacity - 1, or the unsigned subtraction
    // wraps. With capacity 8 and length 5 the room is 2, so a part of 4 units is cut to 2, the
    // terminator goes to out[7] and the answer is false.
    const zk_size_t room = capacity - 1 - length;
    const zk_size_t count = part.size() < room ? part.size() : room;
    // An empty view may carry a null pointer, which memcpy must not be given even for zero bytes.
    if (count != 0) std::memcpy(out + length, part.data(), count * sizeof(zk_wchar));
    length += count;
    out[length] = 0;
    return count == part.size();
}

// Joins the pieces as they are, so the separators belong to the arguments: "menu:/Text/",
// "English", "/" and "common" give "menu:/Text/English/common.fmg".
std::u16string Path(const zk_wchar* format1, const zk_wchar* folder, const zk_wchar* middle, const zk_wchar* name) {
    std::u16string path = format1;
    path += folder;
    path += middle;
    path += name;
    path += u".fmg";
    return path;
}

}  // namespace FeMessageRepositoryDetail

// Reads nothing yet. The source is borrowed and must outlive every later load, and the allocator
// must outlive the repository, whose destructor frees the blocks on it.
FeMessageRepository::FeMessageRepository(ZKKR::ZKAllocator* fileAllocator, FeTextFileSource* source)
    : m_fileAllocator(fileAllocator != nullptr ? fileAllocator : ZKKR::GetFallbackHeap()), m_source(source) {}

FeMessageRepository::~FeMessageRepository() {
    ReleaseAll();
    // Otherwise GetMessageText would go on using a destroyed repository.
    if (FeMessageRepositoryDetail::g_current == this) FeMessageRepositoryDetail::g_current = nullptr;
}

const zk_wchar* FeMessageRepository::Folder() const { return LanguageFolderOf(m_language); }

// Releases the old file before reading, so after any failure the slot is empty rather than holding
// the previous text.
bool FeMessageRepository::LoadFile(HeldFile& held, const std::u16string& path) {
    ReleaseFile(held);
    std::vector<zk_uint8> bytes;
    if (m_source == nullptr || !m_source->Read(path, bytes) || bytes.empty()) return false;
    // The vector goes away on return while the file keeps pointing at its bytes, hence a block of
    // its own. The alignment of 16 also meets the 2-byte alignment Open asks for.
    void* block = m_fileAllocator->AllocateAligned(bytes.size(), 16);
    if (block == nullptr) return false;
    std::memcpy(block, bytes.data(), bytes.size());
    // Stored before Open so that ReleaseFile can free the block when the header is refused.
    held.block = static_cast<zk_uint8*>(block);
    if (!held.file.Open(held.block, bytes.size())) {
        ReleaseFile(held);
        return false;
    }
    // Must follow a successful Open and run once per load, since a second swap would undo the
    // first.
    if (m_swapButtons) held.file.SwapButtonGlyphs();
    return true;
}

void FeMessageRepository::ReleaseFile(HeldFile& held) {
    // The bytes are the repository's own copy: nothing to restore before they go.
    held.file.Close();
    // Freed only after Close, so the file does not keep pointing into released memory.
    if (held.block != nullptr) m_fileAllocator->Free(held.block);
    held.block = nullptr;
}

// Besides slots 0-22 this clears the title, regulation and map texts, which callers must load
// again afterwards. A file that fails to open just lowers the count; the others are still tried.
zk_int32 FeMessageRepository::LoadAll(zk_int32 language, bool swapButtons) {
    ReleaseAll();
    // An unknown index is stored as 1, so GetLanguage reports the language actually read.
    m_language = language >= 0 && language < FeMessageRepositoryDetail::kFolderCount ? language : 1;
    m_swapButtons = swapButtons;
    zk_int32 opened = 0;
    for (zk_int32 slot = 0; slot < kResidentCategoryCount; ++slot) {
        const std::u16string path = FeMessageRepositoryDetail::Path(
            u"menu:/Text/", Folder(), u"/", GameDataPath::kMenuTextNames[slot]);
        if (LoadFile(m_categories[slot], path)) ++opened;
    }
    return opened;
}

// Uses the language and glyph swap of the last LoadAll. Calling it again reloads the slots, which
// ends the life of texts handed out from them.
zk_int32 FeMessageRepository::LoadTitleTexts() {
    zk_int32 opened = 0;
    for (zk_int32 slot = kResidentCategoryCount; slot < kCategoryCount; ++slot) {
        const std::u16string path = FeMessageRepositoryDetail::Path(
            u"menu:/Text/", Folder(), u"/", GameDataPath::kMenuTextNames[slot]);
        if (LoadFile(m_categories[slot], path)) ++opened;
    }
    return opened;
}

void FeMessageRepository::ReleaseTitleTexts() {
    for (zk_int32 slot = kResidentCategoryCount; slot < kCategoryCount; ++slot) ReleaseFile(m_categories[slot]);
}

bool FeMessageRepository::LoadRegulationText() {
    return LoadFile(m_regulation, FeMessageRepositoryDetail::Path(u"menu:/Text/", Folder(), u"/", u"regulation"));
}

void FeMessageRepository::ReleaseRegulationText() { ReleaseFile(m_regulation); }

void FeMessageRepository::ReleaseAll() {
    for (HeldFile& held : m_categories) ReleaseFile(held);
    ReleaseFile(m_regulation);
    for (MapSlot& slot : m_mapSlots) {
        ReleaseFile(slot.talk);
        ReleaseFile(slot.message);
        slot.owner = -1;
    }
    // ExpandTags may have pointed the substitution into the item name file just released.
    m_substitution = nullptr;
}

zk_int32 FeMessageRepository::CountLoadedCategories() const {
    zk_int32 count = 0;
    for (const HeldFile& held : m_categories) count += held.file.IsOpen() ? 1 : 0;
    return count;
}

const FeMessageFile* FeMessageRepository::GetCategoryFile(zk_int32 category) const {
    // The range test comes first because it guards the array access after it.
    if (category < 0 || category >= kCategoryCount || !m_categories[category].file.IsOpen()) return nullptr;
    return &m_categories[category].file;
}

const zk_wchar* FeMessageRepository::GetText(zk_int32 category, zk_int32 id) const {
    // Tested before the category, so id 0 gives a space even for a bad category or a file that is
    // not held.
    if (id == 0) return FeMessageRepositoryDetail::kSpace;
    const FeMessageFile* file = GetCategoryFile(category);
    const zk_wchar* text = file != nullptr ? file->FindText(id) : nullptr;
    // The answer is never null, so callers can use it as a string without a test.
    return text != nullptr ? text : FeMessageRepositoryDetail::kEmpty;
}

const zk_wchar* FeMessageRepository::GetNthTextOfCategory(zk_int32 category, zk_int32 n) const {
    const FeMessageFile* file = GetCategoryFile(category);
    return file != nullptr ? file->GetNthText(n) : nullptr;
}

zk_int32 FeMessageRepository::CountTextsInCategory(zk_int32 category) const {
    const FeMessageFile* file = GetCategoryFile(category);
    return file != nullptr ? file->CountTexts() : 0;
}

const zk_wchar* FeMessageRepository::GetRegulationText(zk_int32 id) const {
    const zk_wchar* text = m_regulation.file.IsOpen() ? m_regulation.file.FindText(id) : nullptr;
    return text != nullptr ? text : FeMessageRepositoryDetail::kSpace;
}

const FeMessageRepository::MapSlot* FeMessageRepository::FindMapSlot(zk_int32 mapId) const {
    // -1 marks a free slot; without this test a look-up for -1 would match the first free one.
    if (mapId == -1) return nullptr;
    for (const MapSlot& slot : m_mapSlots) {
        if (slot.owner == mapId) return &slot;
    }
    return nullptr;
}

// True means that a slot was claimed, not that the files were read: both load results are ignored.
// An area whose files are absent still takes one of the four slots until ReleaseMapTexts.
bool FeMessageRepository::LoadMapTexts(zk_int32 mapId) {
    if (mapId == -1 || FindMapSlot(mapId) != nullptr) return false;
    for (MapSlot& slot : m_mapSlots) {
        if (slot.owner != -1) continue;
        slot.owner = mapId;
        // Twelve characters and the terminator, exactly what FormatMapAreaName writes.
        zk_wchar area[13];
        FormatMapAreaName(mapId, area);
        LoadFile(slot.talk, FeMessageRepositoryDetail::Path(u"map:/Menu/Text/", Folder(), u"/talk/", area));
        LoadFile(slot.message, FeMessageRepositoryDetail::Path(u"map:/Menu/Text/", Folder(), u"/bloodmes/", area));
        return true;
    }
    return false;
}

bool FeMessageRepository::ReleaseMapTexts(zk_int32 mapId) {
    // FindMapSlot is const and so returns a const slot; this method is not const, so its own slot
    // may be changed.
    MapSlot* slot = const_cast<MapSlot*>(FindMapSlot(mapId));
    if (slot == nullptr) return false;
    ReleaseFile(slot->talk);
    ReleaseFile(slot->message);
    // Makes the slot free again for LoadMapTexts, which looks for -1.
    slot->owner = -1;
    return true;
}

// The two failures differ: an area without a slot gives a space, while a missing talk file or id
// gives null, which the caller must handle.
const zk_wchar* FeMessageRepository::GetTalkText(zk_int32 mapId, zk_int32 id) const {
    const MapSlot* slot = FindMapSlot(mapId);
    if (slot == nullptr) return FeMessageRepositoryDetail::kSpace;
    return slot->talk.file.IsOpen() ? slot->talk.file.FindText(id) : nullptr;
}

// Takes an offset table index, as GetMapMessageIndex returns it, not a message id.
const zk_wchar* FeMessageRepository::GetMapMessageText(zk_int32 mapId, zk_int32 index) const {
    const MapSlot* slot = FindMapSlot(mapId);
    if (slot == nullptr) return FeMessageRepositoryDetail::kSpace;
    return slot->message.file.TextAt(index);
}

zk_int32 FeMessageRepository::GetMapMessageIndex(zk_int32 mapId, zk_int32 id) const {
    const MapSlot* slot = FindMapSlot(mapId);
    return slot != nullptr ? slot->message.file.FindTextIndex(id) : -1;
}

const zk_wchar* FeMessageRepository::GetMapMessage(zk_int32 mapId, zk_int32 id) const {
    const zk_int32 index = GetMapMessageIndex(mapId, id);
    // The index test also catches an area without a slot, for which GetMapMessageText would answer
    // a space instead of null.
    return index >= 0 ? GetMapMessageText(mapId, index) : nullptr;
}

// Only the pointer is kept, so the text must stay alive until it is replaced or ReleaseAll clears
// it.
void FeMessageRepository::SetSubstitution(const zk_wchar* text) { m_substitution = text; }

const zk_wchar* FeMessageRepository::GetSubstitution() const {
    return m_substitution != nullptr ? m_substitution : FeMessageRepositoryDetail::kEmpty;
}

bool FeMessageRepository::ExpandTags(const zk_wchar* text, zk_wchar* out, zk_size_t capacity) {
    using namespace FeMessageRepositoryDetail;
    if (out == nullptr || capacity == 0) return false;
    // Written before the text is measured, so out must not be the same buffer as text.
    out[0] = 0;
    if (text == nullptr) return true;
    const std::u16string_view view(text, Length(text));
    zk_size_t length = 0;
    const zk_size_t start = view.find(u"<?");
    // The last "?>" is taken, so the replaced span runs to the final closing mark even when tags
    // are nested or follow one another.
    const zk_size_t end = view.rfind(u"?>");
    if (start == std::u16string_view::npos || end == std::u16string_view::npos) {
        return Append(out, capacity, length, view);
    }
    if (Find(view, u"<?ItemName@") != std::u16string_view::npos) {
        // Walks back from the closing mark over at most ten digits, which cannot overflow the
        // 64-bit id. For "<?ItemName@1200?>" it stops after the @ and reads 1200; with no digits
        // the id is 0 and GetText gives a space.
        zk_size_t first = end;
        while (first > 0 && end - first < 10 && view[first - 1] >= u'0' && view[first - 1] <= u'9') --first;
        zk_uint64 id = 0;
        for (zk_size_t at = first; at < end; ++at) id = id * 10 + static_cast<zk_uint64>(view[at] - u'0');
        if (id > 0x7FFFFFFFull) {
            Append(out, capacity, length, view);
            return false;
        }
        // This changes the repository's state: the item name stays the substitution for later
        // calls too. The item tag itself is not cut out here.
        SetSubstitution(GetText(kItemNameCategory, static_cast<zk_int32>(id)));
    }
    const zk_size_t title = Find(view, u"<?GameTitle");
    // A title tag that starts after the last "?>" is unclosed, so the text is copied as it stands.
    if (title == std::u16string_view::npos || title > end) return Append(out, capacity, length, view);
    const zk_wchar* substitution = GetSubstitution();
    // In "Buy <?GameTitle?> now" the title is at 4 and the end at 15; units 0-3, the substitution
    // and everything from 17 on are joined. The chain stops at the first part that does not fit.
    return Append(out, capacity, length, view.substr(0, title)) &&
           Append(out, capacity, length, std::u16string_view(substitution, Length(substitution))) &&
           Append(out, capacity, length, view.substr(end + 2));
}

zk_int32 FeMessageRepository::ReplaceTag(zk_wchar* out, zk_size_t capacity, const zk_wchar* text,
                                         const zk_wchar* replacement, FeTagWidths* widths) const {
    using namespace FeMessageRepositoryDetail;
    if (out == nullptr || capacity == 0) return 0;
    out[0] = 0;
    if (text == nullptr) return 0;
    static const zk_wchar kStars[] = u"\uFF0A\uFF0A\uFF0A";
    const std::u16string_view view(text, Length(text));
    // Null and empty differ: null writes the three stars, an empty replacement simply removes the
    // tag.
    const std::u16string_view with = replacement != nullptr ? std::u16string_view(replacement, Length(replacement))
                                                            : std::u16string_view(kStars, 3);
    zk_size_t length = 0;
    const zk_size_t open = view.find(u'<');
    // Searched from the opening mark on, so a stray '>' earlier in the text is not taken for the
    // end.
    const zk_size_t close = open == std::u16string_view::npos ? open : view.find(u'>', open);
    zk_size_t before = 0;
    zk_size_t through = 0;
    if (close == std::u16string_view::npos) {
        Append(out, capacity, length, view);
        // Without a complete tag nothing is replaced, and all three widths cover the whole text.
        before = through = length;
    } else {
        Append(out, capacity, length, view.substr(0, open));
        // For "Press <A> now" and the replacement "X", before is 6, through is 7 and the final
        // length 11.
        before = length;
        Append(out, capacity, length, with);
        through = length;
        Append(out, capacity, length, view.substr(close + 1));
    }
    // Measures what was really written, cut or not. The first two calls pass a prefix of out that
    // has no terminator at its end, so the callback must go by the length it gets.
    if (widths != nullptr && widths->measure != nullptr) {
        widths->before = widths->measure(out, static_cast<zk_int32>(before), widths->context);
        widths->throughReplacement = widths->measure(out, static_cast<zk_int32>(through), widths->context);
        widths->whole = widths->measure(out, static_cast<zk_int32>(length), widths->context);
    }
    return static_cast<zk_int32>(length);
}

FeMessageRepository* FeMessageRepository::Current() { return FeMessageRepositoryDetail::g_current; }

void FeMessageRepository::SetCurrent(FeMessageRepository* repository) {
    FeMessageRepositoryDetail::g_current = repository;
}

zk_int32 LanguageIndexOf(const char* platformLanguage) {
    if (platformLanguage == nullptr) return 1;
    for (const FeMessageRepositoryDetail::PlatformName& entry : FeMessageRepositoryDetail::kPlatformNames) {
        if (std::strcmp(entry.name, platformLanguage) == 0) return entry.index;
    }
    return 1;
}

zk_int32 GetPlatformLanguageIndex() {
    ISteamApps* apps = SteamApps();
    // Without the Steam interface the null name leads to index 1, English.
    return LanguageIndexOf(apps != nullptr ? apps->GetCurrentGameLanguage() : nullptr);
}

const zk_wchar* LanguageFolderOf(zk_int32 language) {
    using namespace FeMessageRepositoryDetail;
    return language >= 0 && language < kFolderCount ? kFolders[language] : kFolders[1];
}

zk_int32 GetMessageLanguage() { return FeMessageRepositoryDetail::g_language; }

const zk_wchar* GetLanguageFolder() { return LanguageFolderOf(GetMessageLanguage()); }

void FormatMapAreaName(zk_int32 mapId, zk_wchar out[13]) {
    static const zk_wchar kUnknown[] = u"m??_??_??_??";
    if (mapId == -1) {
        // The size includes the terminator, so the copy fills all 13 units.
        std::memcpy(out, kUnknown, sizeof(kUnknown));
        return;
    }
    const zk_uint32 bits = static_cast<zk_uint32>(mapId);
    zk_size_t at = 0;
    out[at++] = u'm';
    // Id 0x0A020000 has the bytes 10, 2, 0 and 0 and becomes "m10_02_00_00". No underscore follows
    // the last byte, which leaves index 12 for the terminator.
    for (zk_int32 shift = 24; shift >= 0; shift -= 8) {
        // Bytes above 99 keep their last two digits so the name keeps its fixed width.
        const zk_uint32 value = ((bits >> shift) & 0xFF) % 100;
        out[at++] = static_cast<zk_wchar>(u'0' + value / 10);
        out[at++] = static_cast<zk_wchar>(u'0' + value % 10);
        if (shift != 0) out[at++] = u'_';
    }
    out[at] = 0;
}

const zk_wchar* MessageCategoryName(zk_int32 category) {
    return category >= 0 && category < FeMessageRepository::kCategoryCount ? GameDataPath::kMenuTextNames[category]
                                                                           : nullptr;
}

FeMessageRepository* CreateMessageRepository(ZKKR::ZKAllocator* fileAllocator, ZKKR::ZKAllocator* ownAllocator,
                                             FeTextFileSource* source, bool swapButtons) {
    // Comes before the allocation, so when that fails the old repository is already gone.
    DestroyMessageRepository();
    FeMessageRepositoryDetail::g_language = GetPlatformLanguageIndex();
    // Resolved before it is stored, so DestroyMessageRepository frees on the heap really used.
    if (ownAllocator == nullptr) ownAllocator = ZKKR::GetFallbackHeap();
    void* block = ownAllocator->AllocateAligned(sizeof(FeMessageRepository), alignof(FeMessageRepository));
    if (block == nullptr) return nullptr;
    FeMessageRepository* repository = ::new (block) FeMessageRepository(fileAllocator, source);
    FeMessageRepositoryDetail::g_current = repository;
    FeMessageRepositoryDetail::g_created = repository;
    FeMessageRepositoryDetail::g_ownAllocator = ownAllocator;
    // The count is ignored: the repository is returned and current even when no file opened.
    repository->LoadAll(FeMessageRepositoryDetail::g_language, swapButtons);
    return repository;
}

void DestroyMessageRepository() {
    using namespace FeMessageRepositoryDetail;
    FeMessageRepository* repository = g_created;
    // A repository that its holder made current itself is not ours to free.
    if (repository == nullptr) {
        // Nothing was created here, so a holder's repository merely stops being current and is not
        // destroyed.
        g_current = nullptr;
        return;
    }
    // A holder's repository that is current at this moment stays so.
    if (g_current == repository) g_current = nullptr;
    // Placement new on an allocator block needs the destructor called by hand, before the memory
    // is freed.
    repository->~FeMessageRepository();
    g_ownAllocator->Free(repository);
    g_created = nullptr;
    g_ownAllocator = nullptr;
}

const zk_wchar* GetMessageText(zk_int32 category, zk_int32 id) {
    FeMessageRepository* repository = FeMessageRepositoryDetail::g_current;
    return repository != nullptr ? repository->GetText(category, id) : FeMessageRepositoryDetail::kEmpty;
}
