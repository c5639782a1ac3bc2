#include "KWLibBin/ItemFactory.h"

#include "KWLibBin/CArrayItem.h"
#include "KWLibBin/CChunkItem.h"
#include "KWLibBin/CGenericItem.h"

namespace KWLibBin {

CItem* CreateItem(std::uint32_t typeCode) {
    switch (typeCode & 0xFF) {
        case 0x01: return new CL_ITEM_CHUNK;
        case 0x02: return new CL_ITEM_CHUNK_ARRAY_FIXED;
        case 0x03: return new CL_ITEM_CHUNK_ARRAY_VARIABLE;
        case 0x04: return new CL_ITEM_ANYCHUNK;
        case 0x10: return new CL_ITEM_U8;
        case 0x11: return new CL_ITEM_S8;
        case 0x12: return new CL_ITEM_U8x3;
        case 0x13: return new CL_ITEM_S8x3;
        case 0x14: return new CL_ITEM_U16x3;
        case 0x15: return new CL_ITEM_S16x3;
        case 0x16: return new CL_ITEM_U32x3;
        case 0x17: return new CL_ITEM_S32x3;
        case 0x1A: return new CL_ITEM_F32x3;
        case 0x1B: return new CL_ITEM_F64x3;
        case 0x20: return new CL_ITEM_U8x2;
        case 0x21: return new CL_ITEM_S8x2;
        case 0x22: return new CL_ITEM_U16;
        case 0x23: return new CL_ITEM_S16;
        case 0x30: return new CL_ITEM_U8x4;
        case 0x31: return new CL_ITEM_S8x4;
        case 0x32: return new CL_ITEM_U16x2;
        case 0x33: return new CL_ITEM_S16x2;
        case 0x34: return new CL_ITEM_U32;
        case 0x35: return new CL_ITEM_S32;
        case 0x3A: return new CL_ITEM_F32;
        case 0x40: return new CL_ITEM_U8x8;
        case 0x41: return new CL_ITEM_S8x8;
        case 0x42: return new CL_ITEM_U16x4;
        case 0x43: return new CL_ITEM_S16x4;
        case 0x44: return new CL_ITEM_U32x2;
        case 0x45: return new CL_ITEM_S32x2;
        case 0x4A: return new CL_ITEM_F32x2;
        case 0x4B: return new CL_ITEM_F64;
        case 0x50: return new CL_ITEM_U8x16;
        case 0x51: return new CL_ITEM_S8x16;
        case 0x52: return new CL_ITEM_U16x8;
        case 0x53: return new CL_ITEM_S16x8;
        case 0x54: return new CL_ITEM_U32x4;
        case 0x55: return new CL_ITEM_S32x4;
        case 0x5A: return new CL_ITEM_F32x4;
        case 0x5B: return new CL_ITEM_F64x2;
        case 0x5C: return new CL_ITEM_F64x4;
        case 0xA0: return new CL_ITEM_BINARY_FIXED;
        case 0xA1: return new CL_ITEM_BINARY_VARIABLE;
        case 0xA2: return new CL_ITEM_TEXT_FIXED;
        case 0xA3: return new CL_ITEM_TEXT_VARIABLE;
        case 0xB0: return new CL_ITEM_U8_ARRAY_FIXED;
        case 0xB1: return new CL_ITEM_S8_ARRAY_FIXED;
        case 0xB2: return new CL_ITEM_U16_ARRAY_FIXED;
        case 0xB3: return new CL_ITEM_S16_ARRAY_FIXED;
        case 0xB4: return new CL_ITEM_U32_ARRAY_FIXED;
        case 0xB5: return new CL_ITEM_S32_ARRAY_FIXED;
        case 0xBA: return new CL_ITEM_F32_ARRAY_FIXED;
        case 0xBB: return new CL_ITEM_F64_ARRAY_FIXED;
        case 0xC0: return new CL_ITEM_U8_ARRAY_VARIABLE;
        case 0xC1: return new CL_ITEM_S8_ARRAY_VARIABLE;
        case 0xC2: return new CL_ITEM_U16_ARRAY_VARIABLE;
        case 0xC3: return new CL_ITEM_S16_ARRAY_VARIABLE;
        case 0xC4: return new CL_ITEM_U32_ARRAY_VARIABLE;
        case 0xC5: return new CL_ITEM_S32_ARRAY_VARIABLE;
        case 0xCA: return new CL_ITEM_F32_ARRAY_VARIABLE;
        case 0xCB: return new CL_ITEM_F64_ARRAY_VARIABLE;
        default: return nullptr;
    }
}

}  // namespace KWLibBin
