// Folder listings through a device's enumerator provider, and the three path functions that split
// a path into folder, file name and extension.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKStdAllocator.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"

namespace ZKIO {

// The provider's handle of one running search; 0 while none runs. Wide enough for a pointer.
typedef zk_uintptr ZKFileSearch;

// What a device offers to list one of its folders. Entry names are bare names; a folder's name
// ends in a separator. Implementations keep no per-search state of their own beyond the search
// handle they give out, so one provider serves any number of enumerators.
class ZKFileEnumeratorSPI {
public:
    virtual ~ZKFileEnumeratorSPI() {}
    // Starts a search of folder (its text ends in a separator). True with the first entry in
    // name; false when the folder has no entry (search may then hold a handle that Close must
    // release) or can not be listed (search untouched).
    virtual bool FindFirst(const zk_wchar* folder, ZKFileSearch& search, ZKTX::ZKWString& name) = 0;
    // Releases a search; a search of 0 is ignored.
    virtual void Close(ZKFileSearch search) = 0;
    // The next entry; false, name empty, when none is left.
    virtual bool FindNext(ZKFileSearch search, ZKTX::ZKWString& name) = 0;

protected:
    ZKFileEnumeratorSPI() = default;
    ZKFileEnumeratorSPI(const ZKFileEnumeratorSPI&) = delete;
    ZKFileEnumeratorSPI& operator=(const ZKFileEnumeratorSPI&) = delete;
};

typedef std::vector<ZKTX::ZKWString, ZKStdAllocator<ZKTX::ZKWString>> ZKFilePathVector;

// Lists one folder, one entry per Next, each answered as the folder followed by the entry name.
// An empty enumerator (no provider) lists nothing. Holds one search of its provider while listing
// and releases it on GetAll, on a new Init and on destruction. Each step costs one provider call;
// the folder text is copied once per Init. One thread at a time.
class ZKFileEnumerator {
public:
    ZKFileEnumerator();
    // Lists folder through provider; a separator is added to a folder text that lacks one ("\"
    // when the text holds a "\" anywhere, else "/").
    ZKFileEnumerator(ZKFileEnumeratorSPI* provider, const zk_wchar* folder);
    virtual ~ZKFileEnumerator();

    // The next entry as folder + entry name. False when nothing (more) is listed: at the start of
    // a listing name is then emptied, later it is left alone.
    virtual bool Next(ZKTX::ZKWString& name);

    // Appends every remaining entry to out, then ends the search, so a later Next starts over.
    // True when at least one entry was found. An empty enumerator finds nothing.
    bool GetAll(ZKFilePathVector& out);

    // Ends a running search and rebinds to another provider and folder (the out-parameter form of
    // the file operators' InitEnumerator).
    void Init(ZKFileEnumeratorSPI* provider, const zk_wchar* folder);

    const zk_wchar* GetFolder() const { return m_folder.c_str(); }
    ZKFileSearch GetSearch() const { return m_search; }
    ZKFileEnumeratorSPI* GetProvider() const { return m_provider; }

private:
    ZKFileEnumerator(const ZKFileEnumerator&) = delete;
    ZKFileEnumerator& operator=(const ZKFileEnumerator&) = delete;

    void EndSearch();

    ZKTX::ZKWString m_folder;
    ZKFileSearch m_search;
    ZKFileEnumeratorSPI* m_provider;
};

// The last "." of the path when no separator ("/" or "\") follows it; null otherwise.
const zk_wchar* GetPathExtension(const ZKTX::ZKWString& path);
// The text after the last separator, a trailing separator not counted ("a/b/" gives "b/"); null
// when there is no such separator.
const zk_wchar* GetPathFileName(const ZKTX::ZKWString& path);
// The path's text and the length up to and including that same separator; null and 0 when there
// is none. Answers the text.
const zk_wchar* GetPathDirectory(const ZKTX::ZKWString& path, const zk_wchar*& text, zk_size_t& length);

}  // namespace ZKIO
