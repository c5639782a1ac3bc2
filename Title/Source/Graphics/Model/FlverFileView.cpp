#include "Title/Source/Graphics/Model/FlverFileView.h"

namespace Flver {

bool FlverFileView::Init(const void*, zk_size_t) { return false; }
void FlverFileView::Clear() { *this = FlverFileView(); }

}  // namespace Flver
