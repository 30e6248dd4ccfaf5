// One item of text drawn into a rectangle of a slate, as collage and list handlers draw each item
// they paint: one clipped line in a character style, or wrapped lines in a paragraph style.
#pragma once

#include "foundation/ZQCGeometry.h"
#include "foundation/ZQCObject.h"
#include "graphics/Forward.h"

// Writes the whole text on one line from the rectangle's top-left corner, clipped to it; rect is
// in the slate's logical coordinates. A highlighted item is first filled with the style's text
// colour and then written in the highlight colours on an opaque background. The writer's answer:
// true when the text was drawn. The DC keeps its alignment and font.
ZQCBool DrawItemText(ZQCSlate* slate, const ZQCRect& rect, const char* text, ZQCCharacterStyle* style, ZQCBool highlight);
// The same with word wrap inside the rectangle, in the paragraph style and its character style.
ZQCBool DrawItemTextWrapped(ZQCSlate* slate, const ZQCRect& rect, const char* text, ZQCParagraphStyle* style, ZQCBool highlight);
