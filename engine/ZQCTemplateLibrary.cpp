// Reading the template library and finding templates and panel definitions in it.
#include "engine/ZQCTemplateLibrary.h"

#include "engine/KindRegistry.h"
#include "engine/PageStore.h"
#include "engine/TypeRegistry.h"
#include "engine/ZQCScope.h"
#include "foundation/Allocation.h"
#include "foundation/ErrorReporting.h"
#include "foundation/Messages.h"
#include "foundation/Settings.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <memory>
#include <new>
#include <utility>

namespace {

bool ReaderOk(const ZQCBinaryReader& reader)
{
    return !StreamFailed(reader);
}

// A BE16 count followed by that many BE16 values, each kept sign-extended; a count of 0 or below
// means none. Stops at the first value the reader cannot give.
bool ReadValueList(ZQCBinaryReader& reader, ZQCIntList& list)
{
    std::int32_t count = 0;
    reader.ReadInt16(count);
    for (std::int32_t i = 0; i < count && ReaderOk(reader); ++i) {
        std::int32_t value = 0;
        reader.ReadInt16(value);
        if (!ReaderOk(reader))
            break;
        if (!list.Append(zq::MakeNoThrow<int>(value)))
            return false;
    }
    return ReaderOk(reader);
}

// Steps over stored fields in bytes in memory, a run of fields at a time, without a call per
// field: a run that is not whole in the bytes fails the walk, which then stays failed.
class FieldWalk {
public:
    FieldWalk(const BYTE* bytes, std::int32_t count) : m_Start(bytes), m_At(bytes), m_End(bytes + count) { }

    // The next count bytes (count is never negative), stepped over; null when they are not all
    // there.
    const BYTE* Take(std::int64_t count)
    {
        if (m_End - m_At < count) {
            m_Failed = true;
            m_At = m_End;
            return nullptr;
        }
        const BYTE* taken = m_At;
        m_At += count;
        return taken;
    }
    void Skip(std::int64_t count) { (void)Take(count); }
    // The bytes not yet stepped over, and where they start.
    std::int64_t Remaining() const { return m_End - m_At; }
    const BYTE* At() const { return m_At; }
    // A 16-bit field, sign-extended; 0 when it is not there.
    std::int32_t Big16()
    {
        const BYTE* field = Take(2);
        return field != nullptr ? zq::Big16At(field) : 0;
    }
    std::int32_t Offset() const { return static_cast<std::int32_t>(m_At - m_Start); }
    bool Failed() const { return m_Failed; }

private:
    const BYTE* m_Start;
    const BYTE* m_At;
    const BYTE* m_End;
    bool m_Failed = false;
};

// A flag field at the bytes: true when it is not 0.
bool FlagAt(const BYTE* bytes)
{
    return (bytes[0] | bytes[1]) != 0;
}

// Steps over one stored template record up to its handlers, field for field as
// ZQCTemplateDefinition::Read reads it (its fixed fields, both value lists and the panel
// definitions; a flag is true when it is not 0), and answers its template id and its stored
// handler count, which the walk has passed; the handlers themselves are not. False when the
// record is not whole in the bytes.
bool StepOverTemplate(FieldWalk& walk, std::int32_t& templateId, std::int32_t& handlerCount)
{
    // Page kind, id and the anchor flag [the anchor's template and panel]; anchor-panel flag, page
    // size and the fixed-position flag [the position]; caption flag, frame width, the six window
    // flags, placement flags, caption height, the single-open and centred flags, and the inset
    // flag [the inset rectangle].
    constexpr int kInsetFlagAt = 2 + 2 + 2 * ZQCTemplateDefinition::kWindowFlagCount + 2 + 2 + 2 + 2;
    constexpr std::int64_t kHead = 2 + 2 + 2;
    constexpr std::int64_t kSize = 2 + 4 + 2;
    constexpr std::int64_t kFlags = kInsetFlagAt + 2;
    if (walk.Remaining() >= kHead + 4 + kSize + 4 + kFlags + 8) {
        // All of it is there even with every optional part: each flag picks its step, without a
        // check per field. Alike templates then take the same branches, which the processor runs
        // ahead on instead of waiting for each flag's load.
        const BYTE* at = walk.At();
        templateId = zq::Big16At(at + 2);
        std::int64_t step = FlagAt(at + 4) ? kHead + 4 : kHead;
        step += FlagAt(at + step + 6) ? kSize + 4 : kSize;
        step += FlagAt(at + step + kInsetFlagAt) ? kFlags + 8 : kFlags;
        walk.Skip(step);
    } else {
        const BYTE* head = walk.Take(kHead);
        if (head == nullptr)
            return false;
        templateId = zq::Big16At(head + 2);
        if (FlagAt(head + 4))
            walk.Skip(4);
        const BYTE* size = walk.Take(kSize);
        if (size == nullptr)
            return false;
        if (FlagAt(size + 6))
            walk.Skip(4);
        const BYTE* flags = walk.Take(kFlags);
        if (flags == nullptr)
            return false;
        if (FlagAt(flags + kInsetFlagAt))
            walk.Skip(8);
    }
    // The two value lists; a count of 0 or below holds nothing.
    for (int list = 0; list < 2; ++list) {
        const std::int32_t values = walk.Big16();
        if (values > 0)
            walk.Skip(2 * static_cast<std::int64_t>(values));
    }
    // Each panel definition: kind, id and the value flag [the value], then colour, size and
    // position.
    constexpr std::int64_t kPanel = 2 + 2 + 2 + 3 + 4 + 4;
    const std::int32_t panels = walk.Big16();
    for (std::int32_t i = 0; i < panels; ++i) {
        if (walk.Remaining() < kPanel)
            return false;
        walk.Skip(FlagAt(walk.At() + 4) ? kPanel + 4 : kPanel);
    }
    handlerCount = walk.Big16();
    return !walk.Failed();
}

// Two lists of the same length whose items pairwise pass same; walked node by node, so that
// comparing touches no cursor.
template <typename Item, typename List, typename Same>
bool ListsPairwiseEqual(const List& left, const List& right, Same same)
{
    if (left.GetCount() != right.GetCount())
        return false;
    for (const ZQCListNode *l = left.GetHeadNode(), *r = right.GetHeadNode(); l != nullptr && r != nullptr; l = l->m_Next, r = r->m_Next) {
        if (!same(*static_cast<const Item*>(l->m_Item), *static_cast<const Item*>(r->m_Item)))
            return false;
    }
    return true;
}

bool IntListsEqual(const ZQCIntList& left, const ZQCIntList& right)
{
    return ListsPairwiseEqual<int>(left, right, [](int a, int b) { return a == b; });
}

bool SameSize(const ZQCSize& left, const ZQCSize& right)
{
    return left.m_Width == right.m_Width && left.m_Height == right.m_Height;
}

bool SamePoint(const ZQCPoint& left, const ZQCPoint& right)
{
    return left.m_X == right.m_X && left.m_Y == right.m_Y;
}

bool SameRect(const ZQCRect& left, const ZQCRect& right)
{
    return left.m_Left == right.m_Left && left.m_Top == right.m_Top && left.m_Right == right.m_Right
        && left.m_Bottom == right.m_Bottom;
}

// The decimal text of an id, for the '%s' places of the lookup messages.
struct IdText {
    explicit IdText(std::int32_t id) { std::snprintf(text, sizeof text, "%d", static_cast<int>(id)); }
    char text[16];
};

}

ZQCBool zq::ReadScriptListStandIn(ZQCBinaryReader& reader)
{
    std::int32_t count = 0;
    reader.ReadInt16(count);
    return ReaderOk(reader) && count <= 0;
}

ZQCBool ZQCPanelDefinition::Read(ZQCBinaryReader& reader)
{
    reader.ReadPanelKind(m_PanelKind);
    reader.ReadInt16(m_DefinitionId);
    reader.ReadBool(m_HasValue);
    if (m_HasValue)
        reader.ReadLong(m_Value);
    reader.ReadColour(m_Colour);
    reader.ReadSize(m_Size);
    reader.ReadPoint(m_Position);
    return ReaderOk(reader);
}

void ZQCTemplateDefinition::ReadFixedFields(ZQCBinaryReader& reader)
{
    reader.ReadPageKind(m_PageKind);
    reader.ReadInt16(m_TemplateId);
    reader.ReadBool(m_HasAnchor);
    if (m_HasAnchor)
        reader.ReadInt16(m_AnchorTemplateId).ReadInt16(m_AnchorPanelId);
    reader.ReadBool(m_UseAnchorPanel);
    reader.ReadSize(m_PageSize);
    reader.ReadBool(m_FixedPosition);
    if (m_FixedPosition)
        reader.ReadPoint(m_Position);
    reader.ReadBool(m_HasCaption);
    reader.ReadInt16(m_FrameWidth);
    for (ZQCBool& flag : m_WindowFlags)
        reader.ReadBool(flag);
    reader.ReadUShort(m_PlacementFlags);
    reader.ReadInt16(m_CaptionHeight);
    reader.ReadBool(m_SingleOpen);
    reader.ReadBool(m_Centred);
    reader.ReadBool(m_HasInset);
    if (m_HasInset)
        reader.ReadRect(m_InsetRect);
}

ZQCBool ZQCTemplateDefinition::Read(ZQCBinaryReader& reader)
{
    ReadFixedFields(reader);
    if (!ReaderOk(reader) || !ReadValueList(reader, m_Values) || !ReadValueList(reader, m_PrintPanels))
        return false;

    std::int32_t count = 0;
    reader.ReadInt16(count);
    for (std::int32_t i = 0; i < count && ReaderOk(reader); ++i) {
        std::unique_ptr<ZQCPanelDefinition> definition = zq::MakeNoThrow<ZQCPanelDefinition>();
        if (definition == nullptr || !definition->Read(reader) || !m_PanelDefinitions.Append(std::move(definition)))
            return false;
    }
    if (!ReaderOk(reader) || !m_Handlers.Read(reader, nullptr) || !ReaderOk(reader))
        return false;
    // Without memory for the index the definitions are walked.
    (void)m_DefinitionIndex.Build(m_PanelDefinitions, &ZQCPanelDefinition::m_DefinitionId);
    return true;
}

ZQCPanelDefinition* ZQCTemplateDefinition::FindPanelDefinition(std::int32_t definitionId)
{
    if (m_DefinitionIndex.IsBuilt())
        return m_DefinitionIndex.Find(definitionId);
    for (ZQCPanelDefinition* definition = m_PanelDefinitions.First(); definition != nullptr;
         definition = m_PanelDefinitions.Next(definition)) {
        if (definition->m_DefinitionId == definitionId)
            return definition;
    }
    return nullptr;
}

ZQCBool PanelDefinitionsEqual(const ZQCPanelDefinition& left, const ZQCPanelDefinition& right)
{
    return left.m_PanelKind == right.m_PanelKind && left.m_DefinitionId == right.m_DefinitionId
        && left.m_HasValue == right.m_HasValue && left.m_Value == right.m_Value && left.m_Colour == right.m_Colour
        && SameSize(left.m_Size, right.m_Size) && SamePoint(left.m_Position, right.m_Position);
}

ZQCBool TemplateDefinitionsEqual(const ZQCTemplateDefinition& left, const ZQCTemplateDefinition& right)
{
    if (!(left.m_PageKind == right.m_PageKind) || left.m_TemplateId != right.m_TemplateId
        || !(left.m_HasAnchor == right.m_HasAnchor) || left.m_AnchorTemplateId != right.m_AnchorTemplateId
        || left.m_AnchorPanelId != right.m_AnchorPanelId || !(left.m_UseAnchorPanel == right.m_UseAnchorPanel)
        || !SameSize(left.m_PageSize, right.m_PageSize) || !(left.m_FixedPosition == right.m_FixedPosition)
        || !SamePoint(left.m_Position, right.m_Position) || !(left.m_HasCaption == right.m_HasCaption)
        || left.m_FrameWidth != right.m_FrameWidth || left.m_PlacementFlags != right.m_PlacementFlags
        || left.m_CaptionHeight != right.m_CaptionHeight || !(left.m_SingleOpen == right.m_SingleOpen)
        || !(left.m_Centred == right.m_Centred) || !(left.m_HasInset == right.m_HasInset)
        || !SameRect(left.m_InsetRect, right.m_InsetRect))
        return false;
    for (int i = 0; i < ZQCTemplateDefinition::kWindowFlagCount; ++i) {
        if (!(left.m_WindowFlags[i] == right.m_WindowFlags[i]))
            return false;
    }
    if (!IntListsEqual(left.m_Values, right.m_Values) || !IntListsEqual(left.m_PrintPanels, right.m_PrintPanels))
        return false;
    // The definitions are objects: their items are cast back through ZQCObject.
    return ListsPairwiseEqual<ZQCObject>(left.m_PanelDefinitions, right.m_PanelDefinitions, [](const ZQCObject& a, const ZQCObject& b) {
        return static_cast<bool>(PanelDefinitionsEqual(static_cast<const ZQCPanelDefinition&>(a), static_cast<const ZQCPanelDefinition&>(b)));
    });
}

ZQCTemplateLibrary::ZQCTemplateLibrary()
{
    m_StartPages.SetOwnsElements();
}

ZQCTemplateLibrary::~ZQCTemplateLibrary()
{
    TheScopeList().RemoveGlobalScopes();
}

ZQCBool ZQCTemplateLibrary::Read(ZQCBinaryReader& reader)
{
    return Read(reader, nullptr);
}

ZQCBool ZQCTemplateLibrary::Read(ZQCBinaryReader& reader, std::unique_ptr<ZQCBinaryReader> source)
{
    m_Directory = GetDataDirectory();
    ReadStoreName(reader, m_Name);
    reader.ReadSize(m_PageSize);
    ReadStoreName(reader, m_Name2);
    ReadStoreName(reader, m_Name3);
    reader.ReadColour(m_Colour);
    reader.ReadBool(m_DestroyPopups);
    // The variables of both global scopes, the functions of the second and the built-in table.
    if (const zq::LibraryScriptReader readScripts = zq::Kinds().GetLibraryScriptReader()) {
        if (!readScripts(reader))
            return false;
    } else {
        for (int list = 0; list < 4; ++list) {
            if (!zq::ReadScriptListStandIn(reader))
                return false;
        }
    }
    reader.ReadInt16(m_Value);
    reader.ReadBool(m_HasLimit);
    reader.ReadLong(m_Limit);
    if (!m_HasLimit)
        m_Limit = -1;
    // The start pages stop at the first one the block cannot give, so a huge count allocates
    // nothing beyond the bytes there are.
    m_StartPages.Read(reader);
    if (!ReaderOk(reader))
        return false;

    m_TemplateCount = 0;
    m_Source.reset();
    m_TemplateBytes.reset();
    m_TemplateBase = 0;
    m_TemplateByteCount = 0;
    m_RecordSlots.reset(static_cast<std::int32_t*>(std::calloc(kIdSlots, sizeof(std::int32_t))));
    m_DefinitionSlots.reset(static_cast<ZQCTemplateDefinition**>(std::calloc(kIdSlots, sizeof(ZQCTemplateDefinition*))));
    if (m_RecordSlots == nullptr || m_DefinitionSlots == nullptr)
        return false;
    std::int32_t count = 0;
    reader.ReadInt16(count);
    const std::int32_t templatesStart = reader.Tell();
    if (!ReaderOk(reader) || templatesStart < 0)
        return false;
    m_TemplateBase = templatesStart;
    if (!StepOverTemplates(reader, count))
        return false;
    const std::int32_t templatesEnd = reader.Tell();
    if (templatesEnd < templatesStart)
        return false;
    m_TemplateByteCount = templatesEnd - templatesStart;
    if (source != nullptr) {
        m_Source = std::move(source);
    } else {
        m_TemplateBase = 0;
        m_TemplateBytes = zq::MakeArrayNoThrow<BYTE>(static_cast<std::size_t>(m_TemplateByteCount) + 1);
        if (m_TemplateBytes == nullptr)
            return false;
        reader.Seek(templatesStart).ReadBytes(m_TemplateBytes.get(), m_TemplateByteCount);
        if (!ReaderOk(reader) || reader.Tell() != templatesEnd)
            return false;
    }
    return m_GlobalHandlers.Read(reader, nullptr) && ReaderOk(reader);
}

ZQCBool ZQCTemplateLibrary::StepOverTemplates(ZQCBinaryReader& reader, std::int32_t count)
{
    // The templates are walked a view of the reader's bytes at a time; a template that does not
    // fit in what is left of a view starts the next view. The first view is as large as a file
    // reader's own buffer, so a small title is read as before, and each next one twice as large
    // up to 64 KB, so a large title is read in few calls; larger only for a template that does not
    // fit in a whole view.
    constexpr std::int32_t kFirstViewBytes = 4 * 1024;
    constexpr std::int32_t kLargestViewBytes = 64 * 1024;
    std::int32_t viewBytes = kFirstViewBytes;
    std::int32_t index = 0;
    bool afterMade = false;
    while (index < count) {
        // After a template made through the reader, the walk goes on over what the reader still
        // holds, so that a title whose templates have handlers moves no bytes and reads nothing
        // for each template made; a full view follows once that runs out.
        const std::int32_t wanted = afterMade ? 1 : viewBytes;
        const std::int32_t viewStart = reader.Tell();
        const BYTE* bytes = nullptr;
        std::int32_t available = 0;
        if (viewStart < 0 || !reader.ViewAhead(wanted, bytes, available))
            return false;
        FieldWalk walk(bytes, available);
        std::int32_t walked = 0;
        bool madeOne = false;
        while (index < count && !madeOne) {
            const std::int32_t start = walk.Offset();
            std::int32_t templateId = 0;
            std::int32_t handlerCount = 0;
            if (!StepOverTemplate(walk, templateId, handlerCount))
                break;
            // The stored id is 16 bits wide, so it always has a slot.
            const std::int32_t slot = templateId - kLowestId;
            const bool first = m_RecordSlots[slot] == 0;
            if (first)
                m_RecordSlots[slot] = viewStart - m_TemplateBase + start + 1;
            if (handlerCount > 0) {
                // Made through the reader, which moves on from the view: the next view starts
                // after this template.
                std::unique_ptr<ZQCTemplateDefinition> made = zq::MakeNoThrow<ZQCTemplateDefinition>();
                ZQCTemplateDefinition* definition = made.get();
                if (definition == nullptr || !definition->Read(reader.Seek(viewStart + start)) || !m_Templates.Append(std::move(made)))
                    return false;
                if (first)
                    m_DefinitionSlots[slot] = definition;
                madeOne = true;
            }
            ++m_TemplateCount;
            ++index;
            walked = walk.Offset();
        }
        afterMade = madeOne;
        if (madeOne)
            continue;
        reader.Seek(viewStart + walked);
        if (index == count)
            break;
        if (wanted < viewBytes)
            continue;
        // The template did not fit in the view: cut short when the data ends there.
        if (available < viewBytes)
            return false;
        if (walked == 0 || viewBytes < kLargestViewBytes) {
            if (viewBytes > INT32_MAX / 2)
                return false;
            viewBytes *= 2;
        }
    }
    return ReaderOk(reader);
}

ZQCTemplateDefinition* ZQCTemplateLibrary::MakeDefinition(std::int32_t slot)
{
    std::unique_ptr<ZQCTemplateDefinition> held = zq::MakeNoThrow<ZQCTemplateDefinition>();
    ZQCTemplateDefinition* definition = held.get();
    if (definition == nullptr)
        return nullptr;
    const std::int32_t offset = m_RecordSlots[slot] - 1;
    bool made = false;
    if (m_Source != nullptr) {
        // The record was checked whole when the library was read, but the file is read again:
        // a failure there (the file changed, the disk failed) leaves the kept reader usable for
        // the next template.
        bool readWhole = false;
        const bool readOk = m_Source->ReadField([&] { readWhole = static_cast<bool>(definition->Read(m_Source->Seek(m_TemplateBase + offset))); });
        made = readOk && readWhole;
    } else {
        ZQCBinaryReader reader(m_TemplateBytes.get(), m_TemplateByteCount);
        made = static_cast<bool>(definition->Read(reader.Seek(offset)));
    }
    // A record that reads whole but is another template's (the file was written over) is not
    // this one.
    made = made && definition->m_TemplateId == slot + kLowestId;
    if (!made || !m_Templates.Append(std::move(held)))
        return nullptr;
    m_DefinitionSlots[slot] = definition;
    return definition;
}

ZQCTemplateDefinition* ZQCTemplateLibrary::FindTemplate(std::int32_t templateId)
{
    if (m_TemplateCount == 0)
        return nullptr;
    ZQCTemplateDefinition* found = nullptr;
    const std::int64_t slot = static_cast<std::int64_t>(templateId) - kLowestId;
    if (slot >= 0 && slot < kIdSlots && m_RecordSlots[slot] != 0) {
        found = m_DefinitionSlots[slot];
        if (found == nullptr)
            found = MakeDefinition(static_cast<std::int32_t>(slot));
    }
    if (found == nullptr)
        OhNoItsAnError(zq::msg::kTemplateMissing, IdText(templateId).text);
    return found;
}

ZQCTypeId ZQCTemplateLibrary::GetPageKind(std::int32_t templateId)
{
    const ZQCTemplateDefinition* definition = FindTemplate(templateId);
    return definition != nullptr ? definition->m_PageKind : zq::page::NULL_PAGE;
}

ZQCPanelDefinition* ZQCTemplateLibrary::FindPanelDefinition(std::int32_t templateId, std::int32_t definitionId, ZQCBool report)
{
    ZQCTemplateDefinition* definition = FindTemplate(templateId);
    if (definition == nullptr)
        return nullptr;
    ZQCPanelDefinition* panel = definition->FindPanelDefinition(definitionId);
    if (panel == nullptr && report)
        OhNoItsAnError(zq::msg::kPanelDefinitionMissing, IdText(definitionId).text, IdText(templateId).text);
    return panel;
}

ZQCHandlerList* ZQCTemplateLibrary::GetTemplateHandlers(std::int32_t templateId)
{
    ZQCTemplateDefinition* definition = FindTemplate(templateId);
    return definition != nullptr ? &definition->m_Handlers : nullptr;
}

std::int32_t ZQCTemplateLibrary::GetStartPage()
{
    const auto count = static_cast<std::int32_t>(m_StartPages.GetCount());
    if (m_StartIndex <= 0 || m_StartIndex > count)
        m_StartIndex = 1;
    // An empty list names no page; page 1 is tried, and its missing record is reported there.
    if (count == 0)
        return 1;
    return **m_StartPages.GetAt(static_cast<std::uint32_t>(m_StartIndex - 1));
}
