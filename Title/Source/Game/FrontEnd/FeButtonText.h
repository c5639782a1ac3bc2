// Setting message texts and colour-set colours on layout text fields and buttons: a text by its
// id or by its place in a category, a text with its tag replaced and fitted to a width, and the
// players' composed messages fitted or wrapped into the field.
//
// Contract: main thread only. Texts come from the current message repository; without one (or
// without a field) nothing is set and the setters answer 0. A measure record, when given, gets
// 0, 0 and the width of the text set (through its own measurer, else the field's). Costs: one
// look-up, one copy and at most one fit (one measure per character cut) per call.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class FeComponentBase;
class FeManager;
struct FeComposedMessage;
struct FeTagWidths;

// The colour-set row's colour (white without the row or a manager) on the field; nothing without
// one.
void SetButtonColorFromSet(const FeManager* manager, FeComponentBase* button, zk_int32 row);

// The text of (category, id) on the button, as the repository answers it (one space for id 0, the
// empty text when missing). Answers 1 when set, 0 without a repository or button.
zk_int32 SetButtonTextId(FeComponentBase* button, zk_int32 category, zk_int32 id, FeTagWidths* measure);

// The n-th present text of the category on the field (the empty text past the category's end).
// Answers 1 when set, 0 without a repository or field.
zk_int32 SetNthText(FeComponentBase* field, zk_int32 category, zk_int32 index, FeTagWidths* measure);

// The text of (category, id) with its first "<...>" span replaced by replacement (the tag
// replacement's placeholder when null) into text, then fitted to width into out, which the button
// shows. Both buffers hold size characters and must outlive what the button shows. Answers what
// FitTextToWidth answers, 0 when nothing was set.
zk_int32 SetFittedButtonText(zk_wchar* out, zk_wchar* text, zk_int32 size, FeComponentBase* button, zk_int32 category,
                             zk_int32 id, zk_float32 width, const zk_wchar* replacement = nullptr);

// The composed message (up to 180 characters) on the button: cut with an ellipsis to width when
// the width is above 1, else wrapped at blanks into the button's box. Answers the length set.
zk_int32 SetButtonTextComposed(FeComponentBase* button, const FeComposedMessage& message, zk_float32 width);

// The template (the n-th text of the sentence category; none for the no-template index) with the
// word of the word category put in place of its tag (the placeholder for word 0 or a blank word)
// into buffer, which the field shows; widths, when given, measures the parts. Answers the length.
zk_int32 SetComposedText(FeComponentBase* field, zk_wchar* buffer, zk_size_t size, zk_uint16 templateIndex,
                         zk_uint16 wordId, FeTagWidths* widths);
