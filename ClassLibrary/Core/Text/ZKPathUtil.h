// Path text taken apart and put together: extension, file name, directory, parent, root, quoting,
// "." and ".." components, relative paths, joining, and a random file name.
//
// Both '/' and '\' separate components; every separator added is '\'. A path is rooted when it
// holds ":\" or ":/" with no separator before the colon ("c:\", "title:/"); its root runs up to and
// including that pair. Comparisons ignore ASCII case. Positions point into the given text (null
// when absent); new strings are wide strings on the calling thread's temporary heap (empty when
// absent), so a caller that keeps one beyond the temporary heap's scope copies it. The text
// functions keep no state, are safe on any thread and cost one or two passes over the text.
#pragma once

#include "ClassLibrary/Core/Text/ZKBasicString.h"

namespace ZKTX {

bool IsRootedPath(const zk_wchar* path);
ZKWString GetPathRoot(const zk_wchar* path);

// The last '.' when no separator follows it; else null.
const zk_wchar* FindExtension(const zk_wchar* path);
const zk_wchar* FindExtension(const ZKWString& path);
// The character after the last separator; null when there is none (or the path is empty).
const zk_wchar* FindFileName(const zk_wchar* path);
const zk_wchar* FindFileName(const ZKWString& path);
bool HasExtension(const zk_wchar* path);

// The text up to and including the last separator; null and 0 when there is none.
void GetDirectorySpan(const ZKWString& path, const zk_wchar*& start, zk_size_t& length);
// The text up to and including the last separator before the final character (a trailing
// separator is skipped); null and 0 when there is none or the path is shorter than two characters.
void GetParentDirectorySpan(const ZKWString& path, const zk_wchar*& start, zk_size_t& length);

ZKWString GetDirectoryName(const zk_wchar* path);
ZKWString GetParentDirectory(const zk_wchar* path);
// The component before the last separator ("a\b\c.txt" gives "b").
ZKWString GetLastDirectoryName(const zk_wchar* path);
ZKWString GetBaseNameWithoutExtension(const zk_wchar* path);
ZKWString RemoveExtension(const zk_wchar* path);
// extension includes its dot. A path ending in a separator comes back unchanged.
ZKWString ChangeExtension(const zk_wchar* path, const zk_wchar* extension);
ZKWString GetFileNameWithNewExtension(const zk_wchar* path, const zk_wchar* extension);
ZKWString AddTrailingSeparator(const zk_wchar* path);
ZKWString RemoveTrailingSeparator(const zk_wchar* path);
ZKWString QuoteIfSpaced(const zk_wchar* path);
ZKWString Unquote(const zk_wchar* path);
// Without leading and trailing U+0020.
ZKWString TrimSpaces(const zk_wchar* text);
ZKWString GetPathWithoutRoot(const zk_wchar* path);
// The longest leading part of a that ends in a separator and equals the start of b.
ZKWString GetCommonDirectory(const zk_wchar* a, const zk_wchar* b);
// to relative to from's directory through their common directory; empty when they share none.
ZKWString MakeRelativePath(const zk_wchar* from, const zk_wchar* to);
ZKWString CombinePath(const zk_wchar* base, const zk_wchar* path);
// Removes "." components and cancels "name\.." pairs; the root is never touched, and a ".." at the
// very start is dropped, leaving a leading '\'.
ZKWString NormalizePath(const zk_wchar* path);
bool HasSameRoot(const zk_wchar* a, const zk_wchar* b);

// Eight letters or digits, '.', three letters or digits, from one process-wide sequence seeded
// from the local time on the first call. Not locked: meant for one thread at a time.
ZKWString MakeRandomFileName();
// Restarts that sequence from a seed, as the first call does from the time (tests).
void SeedRandomFileName(zk_uint32 seed);

// File-system queries on the path as given.
bool IsExistingFile(const zk_wchar* path);
bool IsExistingDirectory(const zk_wchar* path);

}  // namespace ZKTX
