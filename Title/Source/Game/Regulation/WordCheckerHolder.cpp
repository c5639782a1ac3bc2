/*
 * Turns the current language's definition file into a checker and passes text through it.
 * RequestFile finds or makes the file resource and holds a use of it; once it has loaded, Build
 * feeds its plaintext and a built-in rule to the WordChecker stores and makes a checker that names
 * both by id, which FilterText then uses. The stores and their allocators are process-wide, so
 * Unload empties them together with the checker, and Build has to run again before text is
 * filtered.
 */
#include "Title/Source/Game/Regulation/WordCheckerHolder.h"

#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/IO/ZKEndianInputStreamReader.h"
#include "ClassLibrary/IO/ZKMemoryInputStream.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Framework/Source/Resource/LiveResourceManager.h"
#include "Framework/Source/Resource/ResourceCategory.h"
#include "Framework/Source/Resource/ResourceObject.h"
#include "Title/Source/Game/Regulation/WordCheckerFileCap.h"
#include "Title/Source/WordFilter/WCLexicon.h"
#include "Title/Source/WordFilter/WCManager.h"
#include "Title/Source/WordFilter/WordChecker.h"

namespace WordCheckerHolderDetail {
WordCheckerHolder* g_holder = nullptr;
// Kept outside the holder, so the chosen language survives Destroy and Create.
std::string g_language = "English";

// The word filter's objects live on the global heap; without the application's heaps (tests,
// tools), on the fallback heap.
ZKKR::ZKAllocator* FilterHeap() {
    ZKKR::ZKAllocator* global = GetGlobalHeapAllocator();
    return global != nullptr ? global : ZKKR::GetFallbackHeap();
}

// Reads bytes through a little-endian memory stream with the loader.
zk_int32 Read(const zk_uint8* bytes, zk_size_t size, zk_int32 (*load)(ZKIO::ZKEndianInputStreamReader*)) {
    ZKIO::ZKMemoryInputStream stream(bytes, static_cast<zk_uint32>(size));
    ZKIO::ZKEndianInputStreamReader reader(&stream, ZKIO::kLittleEndian);
    return load(&reader);
}
}  // namespace WordCheckerHolderDetail

WordCheckerHolder* WordCheckerHolder::Create(ZKKR::ZKAllocator* allocator) {
    // The old holder goes even when allocator is null or the allocation fails, so Get then gives
    // the new holder or null, not a stale one.
    Destroy(allocator);
    if (allocator == nullptr) return nullptr;
    void* block = allocator->AllocateAligned(sizeof(WordCheckerHolder), alignof(WordCheckerHolder) < 16 ? 16 : alignof(WordCheckerHolder));
    WordCheckerHolderDetail::g_holder = block != nullptr ? ::new (block) WordCheckerHolder() : nullptr;
    if (WordCheckerHolderDetail::g_holder != nullptr) WordCheckerHolderDetail::g_holder->m_allocator = allocator;
    return WordCheckerHolderDetail::g_holder;
}

void WordCheckerHolder::Destroy(ZKKR::ZKAllocator* allocator) {
    WordCheckerHolder* holder = WordCheckerHolderDetail::g_holder;
    if (holder == nullptr) return;
    // Both calls come before the destructor: m_checker is a raw pointer, so the defaulted
    // destructor would leave the checker behind.
    holder->ReleaseFile();
    holder->Unload();
    // A block goes back to the heap that gave it, whichever allocator the caller holds.
    ZKKR::ZKAllocator* owner = holder->m_allocator != nullptr ? holder->m_allocator : allocator;
    // Create used placement new, so the destructor is called by hand. The owner was read
    // beforehand because m_allocator is gone after this line.
    holder->~WordCheckerHolder();
    if (owner != nullptr) owner->Free(holder);
    WordCheckerHolderDetail::g_holder = nullptr;
}

WordCheckerHolder* WordCheckerHolder::Get() { return WordCheckerHolderDetail::g_holder; }

WordCheckerHolder::~WordCheckerHolder() = default;

void WordCheckerHolder::SetLanguageFolder(const char* folder) {
    WordCheckerHolderDetail::g_language = folder != nullptr && *folder != 0 ? folder : "English";
}

std::u16string WordCheckerHolder::FormatPath() {
    const std::string& language = WordCheckerHolderDetail::g_language;
    // Widens the folder name one char to one UTF-16 unit, which suits plain ASCII names.
    return u"title:/NGWord/" + std::u16string(language.begin(), language.end()) + u"/win32OnlyNgWord.bin";
}

std::basic_string<zk_uint8> WordCheckerHolder::BuiltInFilter() {
    // The id in this text has to equal kFilterId, because Build attaches the rule to the checker
    // by that number.
    static const char kText[] =
        "TEXT\r\nLOW\r\nname     = MARN2_TO_LOWER_FILTER\r\nid       = 2\r\nscore    = 1.0\r\nlanguage = english";
    std::basic_string<zk_uint8> bytes = {0xFF, 0xFE};
    // Stops before the literal's own terminator and writes each character low byte first, so 'T'
    // becomes 54 00. The 93 characters give 186 bytes; the two-byte mark and the closing zero
    // bring the result to 190, of which Build passes on 188.
    for (zk_size_t i = 0; i + 1 < sizeof kText; ++i) {
        bytes.push_back(static_cast<zk_uint8>(kText[i]));
        bytes.push_back(0);
    }
    bytes.push_back(0);
    bytes.push_back(0);
    return bytes;
}

void WordCheckerHolder::RequestFile(LiveResourceManager* resources, ZKKR::ZKAllocator* allocator) {
    // The previous file is dropped before the manager is checked, so a request without a manager
    // ends with no file held.
    ReleaseFile();
    if (resources == nullptr) return;
    if (allocator == nullptr) allocator = ZKKR::GetFallbackHeap();
    const std::u16string path = FormatPath();
    WordCheckerFileCap* file = static_cast<WordCheckerFileCap*>(
        resources->Find(path.c_str(), ZKRF::GetRuntimeClassOf<WordCheckerFileCap>()));
    if (file == nullptr) {
        file = new (allocator) WordCheckerFileCap(path.c_str(), allocator);
        if (file == nullptr) return;
        file->GetUsage().SetCategory(GetResourceCategoryFromPath(path.c_str()));
        resources->Register(file);
    }
    // Comes last because taking the use starts the load; by then a new file has its category and
    // is registered.
    m_file.Assign(file);
}

void WordCheckerHolder::SetFile(WordCheckerFileCap* file) { m_file.Assign(file); }

WordCheckerFileCap* WordCheckerHolder::GetFile() const {
    // The holder keeps nothing but definition files.
    return static_cast<WordCheckerFileCap*>(m_file.Get());
}

zk_size_t WordCheckerHolder::GetWordCount() const {
    if (m_checker == nullptr) return 0;
    const WordChecker::detail::WCLexicon* lexicon = WordChecker::detail::FindLexicon(kLexiconId);
    return lexicon != nullptr ? lexicon->words.size() : 0;
}

bool WordCheckerHolder::Build() {
    // An existing checker is kept even when another file has been assigned since. New definitions
    // take effect only after Unload and another Build.
    if (m_checker != nullptr) return true;
    WordCheckerFileCap* file = GetFile();
    // A file that is still loading and one that failed both give false, so the call can be
    // repeated until the load is done.
    if (file == nullptr || file->GetLoadState() != kResourceLoadLoaded) return false;
    ZKKR::ZKAllocator* heap = WordCheckerHolderDetail::FilterHeap();
    // The allocators are set before the reads below, so that what the loaders create comes from
    // the chosen heap.
    WordChecker::SetObjectAllocator(heap);
    WordChecker::SetArchiveAllocator(heap);
    WordChecker::SetRuleAllocator(heap);
    // Neither read result stops the build: a checker over what was read is still wanted.
    const std::vector<zk_uint8>& plain = file->GetPlaintext();
    (void)WordCheckerHolderDetail::Read(plain.data(), plain.size(), &WordChecker::LoadLexicon);
    // The built-in text without its terminating zero, which is no part of its last line.
    const std::basic_string<zk_uint8> filter = BuiltInFilter();
    (void)WordCheckerHolderDetail::Read(filter.data(), filter.size() - 2, &WordChecker::LoadRule);
    m_checker = new (heap) WordChecker::Checker();
    if (m_checker == nullptr) return false;
    m_checker->AddLexiconId(kLexiconId);
    m_checker->AddRuleId(kFilterId);
    return true;
}

void WordCheckerHolder::ReleaseFile() {
    WordCheckerFileCap* file = GetFile();
    if (file == nullptr) return;
    // Unregistered first: the use dropped below is then the last hold, and the file goes with it.
    if (LiveResourceManager* resources = file->GetManager()) resources->Unregister(file);
    m_file.Assign(nullptr);
}

void WordCheckerHolder::Unload() {
    // Runs even when no checker was built. The stores are process-wide, so rules and lexicons
    // loaded by other code are dropped as well.
    WordChecker::ClearRules();
    WordChecker::ClearLexicons();
    // The heaps Build named may go with the application; later loads use the system heap.
    WordChecker::SetObjectAllocator(nullptr);
    WordChecker::SetArchiveAllocator(nullptr);
    WordChecker::SetRuleAllocator(nullptr);
    // The holder does not record which heap Build chose, so the allocator is recovered from the
    // checker itself.
    if (m_checker != nullptr) ZKKR::DeleteObject(m_checker, ZKKR::GetAllocatorOf(m_checker));
    m_checker = nullptr;
}

void FilterText(std::u16string& out, const std::u16string& text) {
    WordCheckerHolder* holder = WordCheckerHolder::Get();
    if (holder == nullptr || holder->GetChecker() == nullptr) {
        out = text;
        return;
    }
    // Check edits its argument in place, so it works on a copy. Since out is written only at the
    // end, it may be the same string as text.
    ZKTX::ZKWString copy;
    copy.assign(text.begin(), text.end());
    if (holder->GetChecker()->Check(copy, 0.0f))
        out.assign(copy.begin(), copy.end());
    else
        out = text;
}
