// Forward declarations of the foundation's classes, so headers can name them without including them.
#pragma once

class ZQCObject;
class ZQCEngineObject;
class ZQCBool;
class ZQCTypeId;
class ZQCPoint;
class ZQCSize;
class ZQCRect;
class ZQCColour;
class ZQCDibBitmap;
class ZQCListNode;
class ZQCList;
class ZQCIntList;
class ZQCPointList;
class ZQCIdleHandlerList;
class ZQCStringRef;
class ZQCStringBase;
class ZQCString;
class ZQCConstString;
class ZQCTableString;
class ZQCPtrArrayBase;
template <typename T> class ZQCPtrArray;
class ZQCStringArray;
class ZQCLongPtrArray;
class ZQCShortPtrArray;
template <typename T> class ZQCArray;
class ZQCBinaryReader;
class ZQCBinaryWriter;
class ZQCHitMask;

// Declared by the engine; the root classes only pass pointers to it.
class ZQCBinding;
