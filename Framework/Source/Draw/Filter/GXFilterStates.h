// The engine's render-state and sampler-state numbers and values the post-effects set. Draw
// contexts take the engine's numbering and translate it for the device, so the device's own
// enumeration must never be handed to them.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace GXFilterStates {

// Render states.
inline constexpr zk_uint32 kCull = 0;
inline constexpr zk_uint32 kAlphaTest = 3;
inline constexpr zk_uint32 kDepthTest = 6;
inline constexpr zk_uint32 kDepthFunc = 7;
inline constexpr zk_uint32 kDepthWrite = 8;
inline constexpr zk_uint32 kAlphaBlend = 25;
inline constexpr zk_uint32 kBlendOp = 27;
inline constexpr zk_uint32 kBlendFactor = 28;
inline constexpr zk_uint32 kSrcBlend = 29;
inline constexpr zk_uint32 kDestBlend = 30;
inline constexpr zk_uint32 kColorWrite = 57;

// Render-state values.
inline constexpr zk_uint32 kCullNone = 0;
inline constexpr zk_uint32 kLessEqual = 3;
inline constexpr zk_uint32 kBlendOpAdd = 0;
inline constexpr zk_uint32 kFactorOne = 1;
inline constexpr zk_uint32 kFactorSrcAlpha = 4;
inline constexpr zk_uint32 kFactorInvSrcAlpha = 5;
inline constexpr zk_uint32 kFactorBlendFactor = 11;
inline constexpr zk_uint32 kFactorInvBlendFactor = 12;

// Sampler states.
inline constexpr zk_uint32 kAddressU = 0;
inline constexpr zk_uint32 kAddressV = 1;
inline constexpr zk_uint32 kAddressW = 2;
inline constexpr zk_uint32 kBorderColor = 3;
inline constexpr zk_uint32 kMagFilter = 4;
inline constexpr zk_uint32 kMinFilter = 5;
inline constexpr zk_uint32 kMipFilter = 6;
inline constexpr zk_uint32 kMipLodBias = 7;
inline constexpr zk_uint32 kMaxMipLevel = 8;
inline constexpr zk_uint32 kMaxAnisotropy = 10;

// Sampler-state values.
inline constexpr zk_uint32 kAddressWrap = 0;
inline constexpr zk_uint32 kAddressClamp = 2;
inline constexpr zk_uint32 kAddressBorder = 3;
inline constexpr zk_uint32 kFilterPoint = 1;
inline constexpr zk_uint32 kFilterLinear = 2;

}  // namespace GXFilterStates
