// Forward declarations of the drawing subsystem's classes, so headers can name them without
// including them.
#pragma once

class ZQCTransform;
class ZQCRegion;
class ZQCPen;
class ZQCBrush;
class ZQCDrawState;
class ZQCSlate;
class ZQCWindowSlate;
class ZQCOffscreenSlate;
class ZQCSlateStateSaver;
class ZQCClipSaver;
class ZQCDCPool;
class ZQCFontSpec;
class ZQCFont;
class ZQCFontCache;
class ZQCFontId;
class ZQCTextAttributeSaver;
class ZQCTextMetrics;
class ZQCCharacterStyle;
class ZQCParagraphStyle;
class ZQCStyleTable;
