// How the HUD scenes reach the elements of their layout scene: found by a path of component ids
// from the scene's root on every use (nothing is kept, so a rebuilt scene never leaves a stale
// pointer), and the few operations they need on one. A missing scene or element makes every
// operation a no-op and every query answer its neutral value (label 0, not playing).
//
// Contract: main thread only; each call costs one find along the path.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class FeComponentBase;
class FeSceneBase;

namespace FeHudElement {

// The element at the path (up to four ids; unused ids 0), or null.
FeComponentBase* Find(const FeSceneBase& scene, zk_uint32 id1, zk_uint32 id2 = 0, zk_uint32 id3 = 0,
                      zk_uint32 id4 = 0);
// The scene's root component, or null.
FeComponentBase* Root(const FeSceneBase& scene);

void SetHidden(FeComponentBase* element, bool hidden);
// A copy of the text (null: the empty text).
void SetText(FeComponentBase* element, const zk_wchar* text);
// Plays the label; held at its first frame when stopped.
void Play(FeComponentBase* element, zk_uint32 label, bool stopped = false);
zk_uint32 CurrentLabel(const FeComponentBase* element);
bool IsPlaying(const FeComponentBase* element, zk_uint32 label);
// The width the element measures the text at (0 without an element or a font).
zk_float32 MeasureWidth(const FeComponentBase* element, const zk_wchar* text);

// The length of a terminated text (0 for null).
zk_uint32 TextLength(const zk_wchar* text);

}  // namespace FeHudElement
