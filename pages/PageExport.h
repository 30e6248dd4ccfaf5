// Printing a page window's visible page, the printer set-up, and copying the page to the
// clipboard: the frame window's print and copy commands.
#pragma once

#include "foundation/ZQCObject.h"
#include "foundation/ZQCString.h"

class ZQCPage;

// Composes the visible page of the window into one bitmap and prints it on the chosen printer
// with a progress box; false when nothing was printed.
ZQCBool PrintCurrentPage(ZQCPage* page, const ZQCStringRef& title);
// Shows the printer set-up dialog and keeps the choice for the next print; reports its own
// errors. False when the dialog was cancelled or failed.
ZQCBool PrinterSetup();
// Composes the visible page of the window into one bitmap and puts it with its palette on the
// clipboard; false when nothing was copied.
ZQCBool CopyPageToClipboard(ZQCPage* page);
