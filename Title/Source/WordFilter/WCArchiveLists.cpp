/*
 * Saves and loads lists as sized "ZKVector" elements, one overload pair for strings and one for
 * 16-bit characters. Loading reads the count, checks it, reserves room and then reads, checks and
 * appends one element at a time. Each pair must keep the same sequence of begin, name skip,
 * element and end calls, or the loader no longer follows what the saver wrote.
 */
#include "Title/Source/WordFilter/WCArchiveLists.h"

#include <new>

#include "ClassLibrary/Serialize/Archive/ZKSerializeRoutines.h"

namespace WordChecker {
namespace detail {

namespace WCArchiveListsDetail {
// The smallest archived form of one element: a string's count, or one character.
constexpr zk_uint64 kStringBytes = 4;
constexpr zk_uint64 kCharBytes = 2;

template <class T>
void Reserve(ZKSZ::ZKIArchive& archive, std::vector<T>& list, zk_uint32 count, zk_uint64 bytesEach) {
    // The count comes from the archive. 1000 strings need at least 4000 more bytes of input, 1000
    // characters at least 2000.
    if (!ZKSZ::CountFitsInput(archive, count, bytesEach)) archive.GetSerializer()->Fail(ZKSZ::kSerializeDataMissing);
    try {
        // Reserves no more than kUpFrontElements, so a huge count alone cannot claim memory; a
        // longer list grows as Append adds elements.
        list.reserve(count < ZKSZ::kUpFrontElements ? count : ZKSZ::kUpFrontElements);
    } catch (const std::bad_alloc&) {
        ZKSZ::SerializerAbort(archive);
    }
}

template <class T>
void Append(ZKSZ::ZKIArchive& archive, std::vector<T>& list, T&& value) {
    try {
        list.push_back(std::move(value));
    } catch (const std::bad_alloc&) {
        ZKSZ::SerializerAbort(archive);
    }
}
}  // namespace WCArchiveListsDetail

void SerializeStringList(ZKSZ::ZKOArchive& archive, const std::vector<ZKTX::ZKWString>& strings) {
    ZKSZ::ZKArchiveSaver* saver = archive.GetSaver();
    const zk_uint32 count = static_cast<zk_uint32>(strings.size());
    saver->BeginSized(u"ZKVector", count);
    for (zk_uint32 i = 0; i < count; ++i) {
        // The first element keeps its name and later ones skip theirs; the loader skips at the
        // same indices.
        if (i != 0) saver->SkipNextName();
        ZKSZ::SerializeWideString(archive, strings[i]);
    }
    saver->End(u"ZKVector");
}

void SerializeStringList(ZKSZ::ZKIArchive& archive, std::vector<ZKTX::ZKWString>& strings, ZKKR::ZKAllocator* heap) {
    ZKSZ::ZKArchiveLoader* loader = archive.GetLoader();
    zk_uint32 count = 0;
    loader->BeginSized(u"ZKVector", count);
    // Loading replaces the list rather than adding to it.
    strings.clear();
    WCArchiveListsDetail::Reserve(archive, strings, count, WCArchiveListsDetail::kStringBytes);
    for (zk_uint32 i = 0; i < count; ++i) {
        if (i != 0) loader->SkipNextName();
        // A new string for each element, because the append moves it into the list.
        ZKTX::ZKWString text(heap);
        ZKSZ::SerializeWideString(archive, text);
        ZKSZ::Detail::CheckElementRead(archive);
        WCArchiveListsDetail::Append(archive, strings, std::move(text));
    }
    loader->End(u"ZKVector");
}

void SerializeCharList(ZKSZ::ZKOArchive& archive, const std::vector<zk_wchar>& chars) {
    ZKSZ::ZKArchiveSaver* saver = archive.GetSaver();
    const zk_uint32 count = static_cast<zk_uint32>(chars.size());
    saver->BeginSized(u"ZKVector", count);
    for (zk_uint32 i = 0; i < count; ++i) {
        if (i != 0) saver->SkipNextName();
        // The copy fixes the archived type at 16 bits, matching the unit the loader reads.
        const zk_uint16 unit = chars[i];
        saver->Save(&unit);
    }
    saver->End(u"ZKVector");
}

void SerializeCharList(ZKSZ::ZKIArchive& archive, std::vector<zk_wchar>& chars) {
    ZKSZ::ZKArchiveLoader* loader = archive.GetLoader();
    zk_uint32 count = 0;
    loader->BeginSized(u"ZKVector", count);
    chars.clear();
    WCArchiveListsDetail::Reserve(archive, chars, count, WCArchiveListsDetail::kCharBytes);
    for (zk_uint32 i = 0; i < count; ++i) {
        if (i != 0) loader->SkipNextName();
        zk_uint16 unit = 0;
        loader->Load(&unit);
        ZKSZ::Detail::CheckElementRead(archive);
        WCArchiveListsDetail::Append(archive, chars, static_cast<zk_wchar>(unit));
    }
    loader->End(u"ZKVector");
}

}  // namespace detail
}  // namespace WordChecker
