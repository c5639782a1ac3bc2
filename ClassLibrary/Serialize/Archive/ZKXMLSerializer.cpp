#include "ClassLibrary/Serialize/Archive/ZKXMLSerializer.h"

namespace ZKSZD {

// The XML backends are not part of this module yet: until they join here, an XML serializer can
// make no archive and every run answers 9.
ZKSZ::ZKArchiveLoader* ZKXMLSerializer::CreateLoader() { return nullptr; }

ZKSZ::ZKArchiveSaver* ZKXMLSerializer::CreateSaver() { return nullptr; }

}  // namespace ZKSZD
