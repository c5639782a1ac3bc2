// Shader files: a compiled vertex or pixel program read whole and made into a shader on the
// current draw device, and the binding of such a shader to a draw context. Programs come only from
// compiled byte code (never from source text found in data), and a file name is taken only as a
// mount path or a relative name: no ".." component and no rooted or drive form, so a name built
// from data cannot leave the mounts and binders it is looked up in.
//
// Contract: main thread only. A holder keeps one counted reference, or none.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Graphics/ZKGfxReferenceCountObject.h"
#include "ClassLibrary/Graphics/ZKShader.h"

class IDrawContext;
class Memory;

typedef ZKGR::ZKGfxRefPtr<ZKGR::ZKShader> ShaderHolder;

namespace ShaderFile {

typedef bool (*LoadFileFunction)(Memory& memory, const zk_wchar* path);

// Whether path may name a shader file: not empty, no ".." component (also right after a
// mount's "name:"), not rooted ('/' or '\' first) and no drive form (one letter and ':');
// "mount:/..." and relative names pass.
bool IsAcceptedPath(const zk_wchar* path);

}  // namespace ShaderFile

// Nothing for an empty holder; a vertex shader (type 10) goes to SetVertexShader, any other to
// SetPixelShader.
void BindShader(const ShaderHolder& holder, IDrawContext& context);
// Empties the holder, then makes a pixel (pixelShader) or vertex shader on the current draw
// device from size bytes of compiled program; false, the holder empty, when the device refuses
// the program or there is no device.
bool CreateShaderFromData(ShaderHolder& holder, const void* data, zk_uint32 size, bool pixelShader);
// Reads the file whole into a temporary block (heap 14) and CreateShaderFromData on it. A refused
// path or a failed read leaves what the holder held. Answers whether the holder holds a shader.
// loadFile null: the file loading service's whole-file read.
bool LoadShaderFile(ShaderHolder& holder, const zk_wchar* path, bool pixelShader,
                    ShaderFile::LoadFileFunction loadFile = nullptr);
