// The video window's record and its answers to the mouse.
#include "objects/ZQCVideoWindow.h"

#include "engine/ZQCEngine.h"
#include "foundation/ZQCBinaryStream.h"
#include "media/MediaList.h"

ZQCBool ZQCVideoWindow::ReadFromStore(ZQCBinaryReader& reader, ZQCPanel* owner, ZQCTypeId kind)
{
    Attach(owner, kind);
    if (!SetDefaults())
        return false;
    return reader.ReadField([&] { reader.ReadInt16(m_Id).ReadRect(m_Rect); });
}

ZQCBool ZQCVideoWindow::OnMouseUp(const ZQCPoint&, ZQCBool)
{
    // A handler that hears the media stop may end this object: nothing of it is touched after.
    (void)StopAllMedia(false);
    if (ZQCEngine* engine = GetEngine())
        engine->RequestRefresh();
    return true;
}

ZQCBool ZQCVideoWindow::OnMouseMove(const ZQCPoint&)
{
    if (ZQCEngine* engine = GetEngine())
        engine->SetCursorByName(ZQCStringRef("Arrow"));
    return true;
}
