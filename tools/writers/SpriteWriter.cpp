// The sprite, clip rectangle and sprite collection records.
#include "tools/writers/SpriteWriter.h"

namespace zq::writers {

namespace {

// Appends sprite and clip rectangle fields to a big-endian buffer and builds the sprite
// collection. WriteSpriteCollection copies a caller's display-object record and then lets
// WriteSpriteFields add the sprite's own fields, which end with its script procedures. Fields
// carry no tags, so the order of the calls is the layout.
void WriteRect(BigEndianBytes& out, const std::array<int, 4>& rect)
{
    out.Be16(rect[0]).Be16(rect[1]).Be16(rect[2]).Be16(rect[3]);
}

void WritePoints(BigEndianBytes& out, const std::vector<std::pair<int, int>>& points)
{
    out.Be16(static_cast<int>(points.size()));
    for (const auto& [x, y] : points)
        out.Be16(x).Be16(y);
}

}

void WriteSpriteFields(BigEndianBytes& out, const SpriteSpec& sprite)
{
    out.Be16(sprite.frameCount).Text(sprite.fileName).Be16(sprite.loadFirst).Be16(sprite.loadLast).Be16(sprite.loadOrder);
    out.Be16(sprite.startX).Be16(sprite.startY);
    WriteRect(out, sprite.clipTo);
    WriteRect(out, sprite.spare);
    WriteRect(out, sprite.boundary);
    out.Be16(sprite.startFrame).Be16(sprite.msPerFrame).Be16(sprite.mode).Be16(sprite.fileType).Be16(sprite.pathType);
    out.Be16(sprite.linkType).Be16(sprite.atEnd).Be16(sprite.atBoundary).Be16(sprite.whenHit).Be16(sprite.state);
    out.Be16(sprite.alignment).Be16(sprite.speedX).Be16(sprite.speedY).Be16(sprite.loops).Be16(sprite.entrySides);
    out.Be16(sprite.hotX).Be16(sprite.hotY);
    // The mask bytes follow the flag with no length, so they have to be a complete record for the
    // points after them to be found.
    out.Bool(sprite.polyBoundary.has_value());
    if (sprite.polyBoundary)
        out.Bytes(*sprite.polyBoundary);
    WritePoints(out, sprite.points);
    out.Be16(static_cast<int>(sprite.procedures.size()));
    for (const ProcedureSpec& procedure : sprite.procedures)
        WriteProcedure(out, procedure);
}

void WriteClipRectFields(BigEndianBytes& out, const ClipRectSpec& clip)
{
    out.Be16(clip.minDelay).Be16(clip.delayRange).Be16(static_cast<int>(clip.ids.size()));
    for (const int id : clip.ids)
        out.Be16(id);
    WritePoints(out, clip.offsets);
}

std::vector<std::uint8_t> WriteSpriteCollection(int folderName, const std::vector<CollectionSpriteSpec>& sprites)
{
    BigEndianBytes out;
    // Without sprites the result is the four bytes of folder name and count; with folder 0 it
    // equals what WriteTitleData writes by default.
    out.Be16(folderName).Be16(static_cast<int>(sprites.size()));
    for (const CollectionSpriteSpec& sprite : sprites) {
        out.Be16(sprite.kind).Bytes(sprite.baseRecord);
        WriteSpriteFields(out, sprite.sprite);
    }
    return out.Get();
}

}
