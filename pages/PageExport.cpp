// The frame window's print and copy commands.
#include "pages/PageExport.h"

#include "pages/ZQCPage.h"
#include "platform/core/layer/Log.h"

// FIXME: page composition, the printer and the clipboard export come with printing; until then
// each command says in the log that it did nothing.
ZQCBool PrintCurrentPage(ZQCPage* page, const ZQCStringRef&)
{
    plat::Log("PrintCurrentPage: printing is not built; page %d not printed", page != nullptr ? page->GetPageId() : -1);
    return false;
}

ZQCBool PrinterSetup()
{
    plat::Log("PrinterSetup: the printer set-up dialog is not built");
    return false;
}

ZQCBool CopyPageToClipboard(ZQCPage* page)
{
    plat::Log("CopyPageToClipboard: clipboard export is not built; page %d not copied", page != nullptr ? page->GetPageId() : -1);
    return false;
}
