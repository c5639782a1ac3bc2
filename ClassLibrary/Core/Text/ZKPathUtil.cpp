/*
 * Takes path text apart and rebuilds it, invents random file names and asks the file system
 * whether a path exists. The text functions measure their zero-terminated input with Length, let
 * small position helpers (RootLength, LastSeparator, ExtensionIn, FileNameIn) find where to cut,
 * and copy the chosen span through MakeResult. Positions count zk_wchar units, with npos or null
 * meaning not found and a root length of 0 meaning unrooted. The random names share one
 * process-wide state, seeded on first use unless SeedRandomFileName ran before. The existence
 * checks go through StatPath, which turns the path into UTF-8 for stat.
 */
#include "ClassLibrary/Core/Text/ZKPathUtil.h"

#include <sys/stat.h>

#include <atomic>
#include <ctime>
#include <vector>

namespace ZKTX {

namespace {

bool IsSeparator(zk_wchar c) { return c == u'/' || c == u'\\'; }

// text must not be null: the scan reads the first unit at once and runs to the terminator.
zk_size_t Length(const zk_wchar* text) {
    zk_size_t count = 0;
    while (text[count] != 0) ++count;
    return count;
}

// Folds ASCII capitals only, so accented letters that differ in case stay different.
zk_wchar FoldCase(zk_wchar c) { return c >= u'A' && c <= u'Z' ? static_cast<zk_wchar>(c + 32) : c; }

// The caller must know that both texts hold count units, because no terminator is looked for.
// Separators compare as they are: '/' and '\' count as different here.
bool EqualNoCase(const zk_wchar* a, const zk_wchar* b, zk_size_t count) {
    for (zk_size_t i = 0; i < count; ++i)
        if (FoldCase(a[i]) != FoldCase(b[i])) return false;
    return true;
}

// The length is explicit, so text may be the middle of a longer path or an array without a
// terminator, as in MakeRandomFileName.
ZKWString MakeResult(const zk_wchar* text, zk_size_t length) {
    return ZKWString(length, text, CS_UTF16, GetStringTemporaryAllocator());
}

ZKWString Empty() { return ZKWString(GetStringTemporaryAllocator()); }

// Index one past the root (":\" or ":/" with no separator before the colon), or 0 when unrooted.
zk_size_t RootLength(const zk_wchar* path, zk_size_t length) {
    // The bound i + 1 < length keeps path[i + 1] inside the text. "c:\a" finds the colon at 1 and
    // gives 3; "c:" alone gives 0.
    for (zk_size_t i = 0; i + 1 < length; ++i) {
        if (IsSeparator(path[i])) return 0;
        if (path[i] == u':' && IsSeparator(path[i + 1])) return i + 2;
    }
    return 0;
}

// Index of the last separator in [0, end), or npos.
zk_size_t LastSeparator(const zk_wchar* path, zk_size_t end) {
    // end is exclusive and is lowered before the read, so end 0 gives npos without touching the
    // text.
    while (end > 0) {
        --end;
        if (IsSeparator(path[end])) return end;
    }
    return ZKWString::npos;
}

// Scans backwards and gives up at the first separator, so a dot in a directory name is not taken:
// "a.b\c" has no extension. The result points at the dot itself.
const zk_wchar* ExtensionIn(const zk_wchar* path, zk_size_t length) {
    for (zk_size_t i = length; i > 0; --i) {
        const zk_wchar c = path[i - 1];
        if (IsSeparator(c)) return nullptr;
        if (c == u'.') return path + i - 1;
    }
    return nullptr;
}

// A path that ends in a separator gives a pointer to its end, an empty name, while one without
// separators gives null. Callers have to tell the two apart.
const zk_wchar* FileNameIn(const zk_wchar* path, zk_size_t length) {
    const zk_size_t separator = LastSeparator(path, length);
    return separator == ZKWString::npos ? nullptr : path + separator + 1;
}

zk_size_t WithoutExtensionLength(const zk_wchar* path, zk_size_t length) {
    const zk_wchar* dot = ExtensionIn(path, length);
    return dot != nullptr ? static_cast<zk_size_t>(dot - path) : length;
}

}  // namespace

bool IsRootedPath(const zk_wchar* path) { return RootLength(path, Length(path)) != 0; }

ZKWString GetPathRoot(const zk_wchar* path) { return MakeResult(path, RootLength(path, Length(path))); }

const zk_wchar* FindExtension(const zk_wchar* path) { return ExtensionIn(path, Length(path)); }
// Works on the stored size instead of scanning for a terminator. The pointer lies in the string's
// own buffer and is good only until that string changes or dies.
const zk_wchar* FindExtension(const ZKWString& path) { return ExtensionIn(path.data(), path.size()); }
const zk_wchar* FindFileName(const zk_wchar* path) { return FileNameIn(path, Length(path)); }
const zk_wchar* FindFileName(const ZKWString& path) { return FileNameIn(path.data(), path.size()); }
bool HasExtension(const zk_wchar* path) { return FindExtension(path) != nullptr; }

// start is the beginning of path's buffer, not a copy, and the span is not zero-terminated at
// length; use both values together.
void GetDirectorySpan(const ZKWString& path, const zk_wchar*& start, zk_size_t& length) {
    const zk_size_t separator = LastSeparator(path.data(), path.size());
    start = separator == ZKWString::npos ? nullptr : path.data();
    length = separator == ZKWString::npos ? 0 : separator + 1;
}

void GetParentDirectorySpan(const ZKWString& path, const zk_wchar*& start, zk_size_t& length) {
    // The size test keeps size() - 1 from wrapping around on an empty path. Leaving out the final
    // character skips a trailing separator: "a\b\" searches "a\b" and gives "a\".
    const zk_size_t separator = path.size() < 2 ? ZKWString::npos : LastSeparator(path.data(), path.size() - 1);
    start = separator == ZKWString::npos ? nullptr : path.data();
    length = separator == ZKWString::npos ? 0 : separator + 1;
}

ZKWString GetDirectoryName(const zk_wchar* path) {
    const zk_size_t separator = LastSeparator(path, Length(path));
    return separator == ZKWString::npos ? Empty() : MakeResult(path, separator + 1);
}

ZKWString GetParentDirectory(const zk_wchar* path) {
    const zk_size_t length = Length(path);
    const zk_size_t separator = length < 2 ? ZKWString::npos : LastSeparator(path, length - 1);
    return separator == ZKWString::npos ? Empty() : MakeResult(path, separator + 1);
}

// Returns the name without its separators. For "a\b\c.txt" last is 3 and previous is 1, so one
// unit from index 2 is copied: "b". With a single separator the name starts at index 0.
ZKWString GetLastDirectoryName(const zk_wchar* path) {
    const zk_size_t last = LastSeparator(path, Length(path));
    if (last == ZKWString::npos) return Empty();
    const zk_size_t previous = LastSeparator(path, last);
    const zk_size_t begin = previous == ZKWString::npos ? 0 : previous + 1;
    return MakeResult(path + begin, last - begin);
}

// Cuts the extension first, then looks for the name in what remains: "a\b.txt" shrinks to 3 units,
// the name starts at 2, and "b" is left.
ZKWString GetBaseNameWithoutExtension(const zk_wchar* path) {
    const zk_size_t length = WithoutExtensionLength(path, Length(path));
    const zk_wchar* name = FileNameIn(path, length);
    // No separator means that the whole path is the name.
    if (name == nullptr) name = path;
    return MakeResult(name, length - static_cast<zk_size_t>(name - path));
}

ZKWString RemoveExtension(const zk_wchar* path) { return MakeResult(path, WithoutExtensionLength(path, Length(path))); }

ZKWString ChangeExtension(const zk_wchar* path, const zk_wchar* extension) {
    const zk_size_t length = Length(path);
    if (length > 0 && IsSeparator(path[length - 1])) return MakeResult(path, length);
    ZKWString result = MakeResult(path, WithoutExtensionLength(path, length));
    // An empty path stays empty instead of turning into a bare extension.
    if (!result.empty()) result.append(extension);
    return result;
}

// A path that ends in a separator names no file and gives an empty result. Unlike ChangeExtension,
// an empty path gives the extension alone.
ZKWString GetFileNameWithNewExtension(const zk_wchar* path, const zk_wchar* extension) {
    const zk_size_t length = Length(path);
    if (length > 0 && IsSeparator(path[length - 1])) return Empty();
    ZKWString result = GetBaseNameWithoutExtension(path);
    result.append(extension);
    return result;
}

ZKWString AddTrailingSeparator(const zk_wchar* path) {
    const zk_size_t length = Length(path);
    ZKWString result = MakeResult(path, length);
    // The length test comes first because path[length - 1] does not exist for empty text; an empty
    // path becomes "\".
    if (length == 0 || !IsSeparator(path[length - 1])) result.push_back(u'\\');
    return result;
}

// Removes one separator at most, even that of a root: "c:\" becomes "c:", which IsRootedPath no
// longer accepts.
ZKWString RemoveTrailingSeparator(const zk_wchar* path) {
    const zk_size_t length = Length(path);
    return MakeResult(path, length > 0 && IsSeparator(path[length - 1]) ? length - 1 : length);
}

// Only U+0020 calls for quotes; a tab does not. Text already wrapped in quotes is returned as it
// is, so a second call adds nothing.
ZKWString QuoteIfSpaced(const zk_wchar* path) {
    const zk_size_t length = Length(path);
    const bool quoted = length > 0 && path[0] == u'"' && path[length - 1] == u'"';
    bool spaced = false;
    for (zk_size_t i = 0; i < length && !spaced; ++i) spaced = path[i] == u' ';
    ZKWString result = MakeResult(path, length);
    if (!quoted && spaced) {
        result.insert(result.begin(), u'"');
        result.push_back(u'"');
    }
    return result;
}

ZKWString Unquote(const zk_wchar* path) {
    const zk_size_t length = Length(path);
    // A lone '"' opens a quote but does not close one.
    if (length >= 2 && path[0] == u'"' && path[length - 1] == u'"') return MakeResult(path + 1, length - 2);
    return MakeResult(path, length);
}

ZKWString TrimSpaces(const zk_wchar* text) {
    zk_size_t begin = 0;
    zk_size_t end = Length(text);
    while (begin < end && text[begin] == u' ') ++begin;
    while (end > begin && text[end - 1] == u' ') --end;
    // Text made only of spaces leaves begin equal to end, which gives an empty string.
    return MakeResult(text + begin, end - begin);
}

ZKWString GetPathWithoutRoot(const zk_wchar* path) {
    const zk_size_t length = Length(path);
    zk_size_t cut = RootLength(path, length);
    // Without a root, the part up to and including the first separator is dropped instead: "x\y"
    // gives "y". Text with no separator gives an empty string.
    if (cut == 0) {
        zk_size_t separator = 0;
        while (separator < length && !IsSeparator(path[separator])) ++separator;
        if (separator == length) return Empty();
        cut = separator + 1;
    }
    return MakeResult(path + cut, length - cut);
}

ZKWString GetCommonDirectory(const zk_wchar* a, const zk_wchar* b) {
    const zk_size_t lengthA = Length(a);
    const zk_size_t lengthB = Length(b);
    zk_size_t common = 0;
    // Tries each separator of a in turn, so the match always ends on a component boundary:
    // "c:\ab\x" and "c:\ac\y" share "c:\", not "c:\a". Starting at 1 means that a lone leading
    // separator is not a common directory.
    for (zk_size_t s = 1; s < lengthA; ++s) {
        if (!IsSeparator(a[s])) continue;
        // The length of b is checked before comparing, since EqualNoCase would read past its end.
        // After one mismatch every longer prefix fails too, hence the break.
        if (s + 1 > lengthB || !EqualNoCase(a, b, s + 1)) break;
        common = s + 1;
    }
    // The result has the spelling of a, even where b differs in case.
    return common == 0 ? Empty() : MakeResult(a, common);
}

ZKWString MakeRelativePath(const zk_wchar* from, const zk_wchar* to) {
    const ZKWString common = GetCommonDirectory(from, to);
    if (common.empty()) return Empty();
    const zk_size_t cut = common.size();
    const zk_size_t fromLength = Length(from);
    zk_size_t ups = 0;
    // Each separator left in from after the common part is one directory to climb. From "c:\a\b\x"
    // to "c:\a\y" the common part is "c:\a\", one separator remains, and the result is "..\y".
    for (zk_size_t i = cut + 1; i < fromLength; ++i)
        if (IsSeparator(from[i])) ++ups;
    ZKWString result = Empty();
    if (ups == 0) {
        result.append(u".\\");
    } else {
        for (zk_size_t i = 0; i < ups; ++i) result.append(u"..\\");
    }
    result.append(to + cut);
    return result;
}

ZKWString CombinePath(const zk_wchar* base, const zk_wchar* path) {
    const zk_size_t baseLength = Length(base);
    if (path[0] == 0) return MakeResult(base, baseLength);
    // A rooted path replaces the base altogether.
    if (baseLength == 0 || IsRootedPath(path)) return MakeResult(path, Length(path));
    ZKWString result = MakeResult(base, baseLength);
    // baseLength is not 0 here, as the empty base has already returned.
    if (!IsSeparator(base[baseLength - 1])) result.push_back(u'\\');
    result.append(path);
    return result;
}

// Splits the text after the root into components, drops the "." ones, cancels names against the
// ".." that follows them, and joins the rest. Components are index ranges into path, so path is
// read again while joining.
ZKWString NormalizePath(const zk_wchar* path) {
    const zk_size_t length = Length(path);
    const zk_size_t root = RootLength(path, length);

    // The text after the root as components, each with the separator that follows it (0 at the end).
    struct Component {
        zk_size_t begin;
        zk_size_t length;
        zk_wchar separator;
        bool Is(const zk_wchar* text, const char* name, zk_size_t nameLength) const {
            if (length != nameLength) return false;
            for (zk_size_t i = 0; i < nameLength; ++i)
                if (text[begin + i] != static_cast<zk_wchar>(name[i])) return false;
            return true;
        }
    };
    typedef std::vector<Component, ZKStdAllocator<Component>> Components;
    // The component lists grow with the path's depth, past what the thread's small temporary heap
    // holds for a few hundred names: they live on the string system heap.
    const ZKStdAllocator<Component> temporary(GetStringSystemAllocator());
    Components parts(temporary);
    for (zk_size_t i = root; i < length;) {
        zk_size_t end = i;
        while (end < length && !IsSeparator(path[end])) ++end;
        // The separator travels with the component before it, so the original '/' or '\' survives
        // and disappears together with a removed name.
        parts.push_back({i, end - i, end < length ? path[end] : zk_wchar(0)});
        i = end + 1;
    }
    auto isDot = [&](const Component& c) { return c.Is(path, ".", 1); };
    auto isDotDot = [&](const Component& c) { return c.Is(path, "..", 2); };

    // The "." components go first, so that in "a\.\..\b" the name stands directly before its "..".
    Components kept(temporary);
    for (const Component& c : parts)
        if (!isDot(c)) kept.push_back(c);

    // Without a prefix, the empty components before the first name are the leading separators of
    // an absolute path: its top, which a ".." cannot go above ("/a/../../b" is "/b", "/.." is "/").
    zk_size_t top = 0;
    if (root == 0)
        while (top < kept.size() && kept[top].length == 0 && kept[top].separator != 0) ++top;

    bool leadingSeparator = false;
    zk_size_t i = 0;
    while (i < kept.size()) {
        if (isDotDot(kept[i])) {
            // Nothing before it to cancel.
            if (i == 0 && root == 0) leadingSeparator = true;
            kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(i));
        } else if (i + 1 < kept.size() && isDotDot(kept[i + 1])) {
            // The top cannot be cancelled, so only the ".." goes, and i stays to meet a further
            // "..".
            if (i < top) {
                kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(i + 1));
                continue;
            }
            kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(i), kept.begin() + static_cast<std::ptrdiff_t>(i + 2));
            // Step back, because the earlier name may now face another "..": in "a\b\..\..\c"
            // removing b brings a next to the second "..", and "c" remains.
            if (i > 0) --i;
        } else {
            ++i;
        }
    }

    ZKWString result = MakeResult(path, root);
    // One unit beyond the path's length leaves room for the leading separator.
    result.reserve(length + 1);
    if (leadingSeparator) result.insert(result.begin(), u'\\');
    for (const Component& c : kept) {
        result.append(path + c.begin, c.length);
        if (c.separator != 0) result.push_back(c.separator);
    }
    return result;
}

bool HasSameRoot(const zk_wchar* a, const zk_wchar* b) {
    const zk_size_t rootA = RootLength(a, Length(a));
    const zk_size_t rootB = RootLength(b, Length(b));
    // Two unrooted paths do not count as sharing a root. Equal lengths are required before
    // EqualNoCase reads rootA units of both.
    return rootA != 0 && rootA == rootB && EqualNoCase(a, b, rootA);
}

namespace {

// One step is state * multiplier + increment in unsigned 64-bit arithmetic, which wraps modulo
// 2^64 by definition.
constexpr zk_uint64 kLcgMultiplier = 25214903917ull;
constexpr zk_uint64 kLcgIncrement = 11;

// Relaxed loads and stores: callers are meant to be one thread at a time, but two that overlap
// must not be undefined behaviour.
std::atomic<zk_uint64> g_randomNameState{0};
// Also set by SeedRandomFileName, so a seed given before the first name is not replaced by the
// time.
std::atomic<bool> g_randomNameSeeded{false};

// The local time in milliseconds on the system's 100-nanosecond time stamp (counted from 1601).
zk_uint64 LocalTimeMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    const time_t seconds = now.tv_sec;
    localtime_r(&seconds, &local);
    // 11644473600 is the number of seconds from 1601 to 1970, where the system clock starts
    // counting; tm_gmtoff moves UTC to local time.
    const zk_int64 localSeconds = static_cast<zk_int64>(now.tv_sec) + local.tm_gmtoff + 11644473600ll;
    return static_cast<zk_uint64>(localSeconds) * 1000u + static_cast<zk_uint64>(now.tv_nsec / 1000000);
}

}  // namespace

// Puts the seed through one generator step. Seed 1 gives state 25214903928, whose upper half is 5,
// so the first name starts with 'f'.
void SeedRandomFileName(zk_uint32 seed) {
    g_randomNameState.store(static_cast<zk_uint64>(seed) * kLcgMultiplier + kLcgIncrement, std::memory_order_relaxed);
    g_randomNameSeeded.store(true, std::memory_order_relaxed);
}

// Makes a name only and does not look whether such a file exists. The state is loaded once and
// stored once, so overlapping calls can return the same name.
ZKWString MakeRandomFileName() {
    if (!g_randomNameSeeded.load(std::memory_order_relaxed))
        SeedRandomFileName(static_cast<zk_uint32>(LocalTimeMilliseconds()));
    zk_uint64 state = g_randomNameState.load(std::memory_order_relaxed);
    zk_wchar name[12];
    for (int i = 0; i < 12; ++i) {
        // The dot takes no generator step; a name uses eleven.
        if (i == 8) {
            name[i] = u'.';
            continue;
        }
        // Picks from the upper 32 bits, because the low bits of a generator modulo a power of two
        // repeat after short periods.
        const zk_uint32 pick = static_cast<zk_uint32>(state >> 32) % 62;
        state = state * kLcgMultiplier + kLcgIncrement;
        // 0 to 25 are small letters, 26 to 51 capitals, 52 to 61 digits: 30 gives 'E', 57 gives
        // '5'.
        name[i] = static_cast<zk_wchar>(pick < 26 ? u'a' + pick : pick < 52 ? u'A' + (pick - 26) : u'0' + (pick - 52));
    }
    g_randomNameState.store(state, std::memory_order_relaxed);
    return MakeResult(name, 12);
}

namespace {

// The path's mode through a plain stat of its UTF-8 form; false when it does not exist.
bool StatPath(const zk_wchar* path, mode_t& mode) {
    const zk_int32 length = static_cast<zk_int32>(Length(path));
    if (length == 0) return false;
    ZKString bytes(OnTemporaryHeap);
    // Must come before InsertConverted, whose default target is the string's own encoding;
    // otherwise the path would be encoded as Shift-JIS.
    bytes.SetEncoding(CS_UTF8);
    // A conversion that stops early keeps the part already done, and stat on that shortened path
    // could answer for a different file.
    if (bytes.InsertConverted(0, path, length) != EncodedLengthFromWide(path, length, CS_UTF8))
        return false;  // the whole path must convert
    struct stat info{};
    // Any failure of stat counts as not existing, including a directory that may not be searched.
    // Links are followed, so the mode is that of the target.
    if (stat(bytes.c_str(), &info) != 0) return false;
    mode = info.st_mode;
    return true;
}

}  // namespace

// Whatever exists and is not a directory counts as a file, devices and pipes included.
bool IsExistingFile(const zk_wchar* path) {
    mode_t mode = 0;
    return StatPath(path, mode) && !S_ISDIR(mode);
}

bool IsExistingDirectory(const zk_wchar* path) {
    mode_t mode = 0;
    return StatPath(path, mode) && S_ISDIR(mode);
}

}  // namespace ZKTX
