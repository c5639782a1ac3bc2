#include "KWLibBin/ItemFactory.h"

#include "KWLibBin/CArray2DItem.h"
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
        case 0x60: return new CL_ITEM_F32x2_ARRAY_FIXED;
        case 0x61: return new CL_ITEM_F64x2_ARRAY_FIXED;
        case 0x62: return new CL_ITEM_F32x2_ARRAY_VARIABLE;
        case 0x63: return new CL_ITEM_F64x2_ARRAY_VARIABLE;
        case 0x64: return new CL_ITEM_F32x3_ARRAY_FIXED;
        case 0x65: return new CL_ITEM_F64x3_ARRAY_FIXED;
        case 0x66: return new CL_ITEM_F32x3_ARRAY_VARIABLE;
        case 0x67: return new CL_ITEM_F64x3_ARRAY_VARIABLE;
        case 0x68: return new CL_ITEM_F32x4_ARRAY_FIXED;
        case 0x69: return new CL_ITEM_F64x4_ARRAY_FIXED;
        case 0x6A: return new CL_ITEM_F32x4_ARRAY_VARIABLE;
        case 0x6B: return new CL_ITEM_F64x4_ARRAY_VARIABLE;
        case 0x70: return new CL_ITEM_S8x2_ARRAY_FIXED;
        case 0x71: return new CL_ITEM_S16x2_ARRAY_FIXED;
        case 0x72: return new CL_ITEM_S32x2_ARRAY_FIXED;
        case 0x73: return new CL_ITEM_U8x2_ARRAY_FIXED;
        case 0x74: return new CL_ITEM_U16x2_ARRAY_FIXED;
        case 0x75: return new CL_ITEM_U32x2_ARRAY_FIXED;
        case 0x76: return new CL_ITEM_S8x2_ARRAY_VARIABLE;
        case 0x77: return new CL_ITEM_S16x2_ARRAY_VARIABLE;
        case 0x78: return new CL_ITEM_S32x2_ARRAY_VARIABLE;
        case 0x79: return new CL_ITEM_U8x2_ARRAY_VARIABLE;
        case 0x7A: return new CL_ITEM_U16x2_ARRAY_VARIABLE;
        case 0x7B: return new CL_ITEM_U32x2_ARRAY_VARIABLE;
        case 0x80: return new CL_ITEM_S8x3_ARRAY_FIXED;
        case 0x81: return new CL_ITEM_S16x3_ARRAY_FIXED;
        case 0x82: return new CL_ITEM_S32x3_ARRAY_FIXED;
        case 0x83: return new CL_ITEM_U8x3_ARRAY_FIXED;
        case 0x84: return new CL_ITEM_U16x3_ARRAY_FIXED;
        case 0x85: return new CL_ITEM_U32x3_ARRAY_FIXED;
        case 0x86: return new CL_ITEM_S8x3_ARRAY_VARIABLE;
        case 0x87: return new CL_ITEM_S16x3_ARRAY_VARIABLE;
        case 0x88: return new CL_ITEM_S32x3_ARRAY_VARIABLE;
        case 0x89: return new CL_ITEM_U8x3_ARRAY_VARIABLE;
        case 0x8A: return new CL_ITEM_U16x3_ARRAY_VARIABLE;
        case 0x8B: return new CL_ITEM_U32x3_ARRAY_VARIABLE;
        case 0x90: return new CL_ITEM_S8x4_ARRAY_FIXED;
        case 0x91: return new CL_ITEM_S16x4_ARRAY_FIXED;
        case 0x92: return new CL_ITEM_S32x4_ARRAY_FIXED;
        case 0x93: return new CL_ITEM_U8x4_ARRAY_FIXED;
        case 0x94: return new CL_ITEM_U16x4_ARRAY_FIXED;
        case 0x95: return new CL_ITEM_U32x4_ARRAY_FIXED;
        case 0x96: return new CL_ITEM_S8x4_ARRAY_VARIABLE;
        case 0x97: return new CL_ITEM_S16x4_ARRAY_VARIABLE;
        case 0x98: return new CL_ITEM_S32x4_ARRAY_VARIABLE;
        case 0x99: return new CL_ITEM_U8x4_ARRAY_VARIABLE;
        case 0x9A: return new CL_ITEM_U16x4_ARRAY_VARIABLE;
        case 0x9B: return new CL_ITEM_U32x4_ARRAY_VARIABLE;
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
        case 0xD0: return new CL_ITEM_BINARY_FIXED_ARRAY_FIXED;
        case 0xD1: return new CL_ITEM_BINARY_VARIABLE_ARRAY_FIXED;
        case 0xD2: return new CL_ITEM_TEXT_FIXED_ARRAY_FIXED;
        case 0xD3: return new CL_ITEM_TEXT_VARIABLE_ARRAY_FIXED;
        case 0xE0: return new CL_ITEM_BINARY_FIXED_ARRAY_VARIABLE;
        case 0xE1: return new CL_ITEM_BINARY_VARIABLE_ARRAY_VARIABLE;
        case 0xE2: return new CL_ITEM_TEXT_FIXED_ARRAY_VARIABLE;
        case 0xE3: return new CL_ITEM_TEXT_VARIABLE_ARRAY_VARIABLE;
        default: return nullptr;
    }
}

}  // namespace KWLibBin
