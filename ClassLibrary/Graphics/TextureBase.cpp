/*
 * Empties a texture slot and restores its scale to 1.
 */
#include "ClassLibrary/Graphics/TextureBase.h"

void TextureSlot::Clear() {
    texture.Reset(nullptr);
    scale = 1.0f;
    set = false;
}
