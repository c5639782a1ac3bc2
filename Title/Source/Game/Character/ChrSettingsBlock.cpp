/*
 * Fills the byte array with 0xFF and zeroes the rest.
 */
#include "Title/Source/Game/Character/ChrSettingsBlock.h"

#include <cstring>

ChrSettingsBlock::ChrSettingsBlock() : entries{}, flags(0), word(0) { std::memset(bytes, 0xFF, sizeof(bytes)); }
