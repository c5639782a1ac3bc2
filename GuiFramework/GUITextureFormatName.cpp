#include "GuiFramework/GUITextureFormatName.h"

namespace GuiFramework {

namespace GUITextureFormatNameDetail {
// Null marks an index without a format.
const zk_wchar* const kNames[] = {
    u"DXT1", u"LIN_DXT1", u"DXT2", u"LIN_DXT2", u"DXT3", u"LIN_DXT3", u"DXT4", u"LIN_DXT4", u"DXT5", u"LIN_DXT5",
    u"DXN", u"LIN_DXN", u"A8", u"LIN_A8", u"L8", u"LIN_L8", u"R5G6B5", u"LIN_R5G6B5", u"R6G5B5", u"LIN_R6G5B5",
    u"L6V5U5", u"LIN_L6V5U5", u"X1R5G5B5", u"LIN_X1R5G5B5", u"A1R5G5B5", u"LIN_A1R5G5B5", u"A4R4G4B4",
    u"LIN_A4R4G4B4", u"X4R4G4B4", u"LIN_X4R4G4B4", u"Q4W4V4U4", u"LIN_Q4W4V4U4", u"A8L8", u"LIN_A8L8", u"G8R8",
    u"LIN_G8R8", u"V8U8", u"LIN_V8U8", u"L16", u"LIN_L16", u"R16F", u"LIN_R16F", u"R16F_EXPAND", u"LIN_R16F_EXPAND",
    u"R8G8B8", u"A8R8G8B8", u"LIN_A8R8G8B8", u"X8R8G8B8", u"LIN_X8R8G8B8", u"A8B8G8R8", u"LIN_A8B8G8R8", u"X8B8G8R8",
    u"LIN_X8B8G8R8", u"X8L8V8U8", u"LIN_X8L8V8U8", u"Q8W8V8U8", u"LIN_Q8W8V8U8", u"A2R10G10B10", u"LIN_A2R10G10B10",
    u"X2R10G10B10", u"LIN_X2R10G10B10", u"A2B10G10R10", u"LIN_A2B10G10R10", u"A2W10V10U10", u"LIN_A2W10V10U10",
    u"A16L16", u"LIN_A16L16", u"G16R16", u"LIN_G16R16", u"V16U16", u"LIN_V16U16", u"R10G11B11", u"LIN_R10G11B11",
    u"R11G11B10", u"LIN_R11G11B10", u"W10V11U11", u"LIN_W10V11U11", u"W11V11U10", u"LIN_W11V11U10", u"G16R16F",
    u"LIN_G16R16F", u"G16R16F_EXPAND", u"LIN_G16R16F_EXPAND", u"L32", u"LIN_L32", u"R32F", u"LIN_R32F",
    u"A16B16G16R16", u"LIN_A16B16G16R16", u"Q16W16V16U16", u"LIN_Q16W16V16U16", u"A16B16G16R16F",
    u"LIN_A16B16G16R16F", u"A16B16G16R16F_EXPAND", u"LIN_A16B16G16R16F_EXPAND", u"A32L32", u"LIN_A32L32", u"G32R32",
    u"LIN_G32R32", u"V32U32", u"LIN_V32U32", u"G32R32F", u"LIN_G32R32F", u"A32B32G32R32", u"LIN_A32B32G32R32",
    u"Q32W32V32U32", u"LIN_Q32W32V32U32", u"A32B32G32R32F", u"LIN_A32B32G32R32F", u"A2B10G10R10F_EDRAM",
    u"G16R16_EDRAM", u"A16B16G16R16_EDRAM", u"LE_X8R8G8B8", u"LE_A8R8G8B8", u"LE_X2R10G10B10", u"LE_A2R10G10B10",
    u"DXT3A", u"LIN_DXT3A", u"DXT3A_1111", u"LIN_DXT3A_1111", u"DXT5A", u"LIN_DXT5A", u"CTX1", u"LIN_CTX1", u"D24S8",
    nullptr, u"D24FS8", nullptr, u"D24X8", nullptr, u"D32", nullptr, u"D16", nullptr, u"UNKNOWN",
};
constexpr zk_uint32 kNameCount = sizeof(kNames) / sizeof(kNames[0]);
static_assert(kNameCount == 135, "formats run from 0 to 134");
}  // namespace GUITextureFormatNameDetail

const zk_wchar* GetFormatName(zk_uint32 format) {
    using namespace GUITextureFormatNameDetail;
    if (format >= kNameCount || kNames[format] == nullptr) return u"INVALID";
    return kNames[format];
}

}  // namespace GuiFramework
