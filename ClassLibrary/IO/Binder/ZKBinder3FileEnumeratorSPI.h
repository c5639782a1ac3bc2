// Lists the directories of a mounted BND3 binder through its path index.
#pragma once

#include "ClassLibrary/IO/ZKFileEnumerator.h"

namespace ZKIO {
class ZKBinder3Header;
}

namespace ZKIOD {

// The directory-listing provider of a BND3 device. A search is a small cell on the system heap
// holding a listing handle of the header view's path index (the handle advances, the search value
// does not), freed by Close. A binder without names, a path without an entry part or a view
// without an index lists nothing. The header view must outlive the provider and its searches.
class ZKBinder3FileEnumeratorSPI : public ZKIO::ZKFileEnumeratorSPI {
public:
    explicit ZKBinder3FileEnumeratorSPI(const ZKIO::ZKBinder3Header* header) : m_header(header) {}
    ~ZKBinder3FileEnumeratorSPI() override;

    // folder: "<mount>:<path>"; the text after the first ":" (up to a further ":") with "/" turned
    // into "\" and one leading "\" dropped names the directory.
    bool FindFirst(const zk_wchar* folder, ZKIO::ZKFileSearch& search, ZKTX::ZKWString& name) override;
    void Close(ZKIO::ZKFileSearch search) override;
    bool FindNext(ZKIO::ZKFileSearch search, ZKTX::ZKWString& name) override;

    const ZKIO::ZKBinder3Header* GetHeader() const { return m_header; }

private:
    const ZKIO::ZKBinder3Header* m_header;
};

}  // namespace ZKIOD
