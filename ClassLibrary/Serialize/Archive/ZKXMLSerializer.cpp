#include "ClassLibrary/Serialize/Archive/ZKXMLSerializer.h"

#include "ClassLibrary/Serialize/Archive/ZKSerializeHeap.h"
#include "ClassLibrary/Serialize/Archive/ZKXmlArchiveLoader.h"
#include "ClassLibrary/Serialize/Archive/ZKXmlArchiveSaver.h"

namespace ZKSZD {

// Each loader starts its own parser thread, which lives as long as the loader.
ZKSZ::ZKArchiveLoader* ZKXMLSerializer::CreateLoader() {
    return NewOnHeap<ZKXmlArchiveLoader>(GetHeap(), GetInput(), this);
}

ZKSZ::ZKArchiveSaver* ZKXMLSerializer::CreateSaver() {
    return NewOnHeap<ZKXmlArchiveSaver>(GetHeap(), GetOutput(), this);
}

}  // namespace ZKSZD
