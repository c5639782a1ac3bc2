#include "Title/Source/Graphics/Model/FlverResourceFactory.h"

namespace Flver {

void FlverResourceFactory::AddTextureFactory(MdlTextureFactory*) {}
void FlverResourceFactory::RemoveTextureFactory(MdlTextureFactory*) {}

}  // namespace Flver
