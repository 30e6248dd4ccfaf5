// The template library read from the page store's template block: title-wide settings, the start
// pages, the quit page, every page template with its panel definitions and handlers, and the
// handlers that run for every event of every page. A template without handlers is made into a
// definition the first time it is asked for, from the library's copy of its stored bytes.
#pragma once

#include "engine/IdIndex.h"
#include "engine/ZQCEventHandler.h"
#include "foundation/ZQCColour.h"
#include "foundation/ZQCGeometry.h"
#include "foundation/ZQCList.h"
#include "foundation/ZQCObject.h"
#include "foundation/ZQCPtrArray.h"
#include "foundation/ZQCString.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

// A panel every page of a template has; pages that lack it get one made from this.
class ZQCPanelDefinition : public ZQCObject {
public:
    ZQCPanelDefinition() = default;
    ~ZQCPanelDefinition() override = default;

    ZQCBool Read(ZQCBinaryReader& reader);

    ZQCTypeId m_PanelKind;
    // What FindPanelDefinition matches.
    std::int32_t m_DefinitionId { 0 };
    ZQCBool m_HasValue;
    std::int32_t m_Value { 0 };
    ZQCColour m_Colour;
    ZQCSize m_Size;
    ZQCPoint m_Position;
};

// The definitions in stored order; owns them.
using ZQCPanelDefinitionList = ZQCOwningList<ZQCPanelDefinition>;

// The six window flags of a template, in stored order.
enum class TemplateWindowFlag : int {
    NoFocus = 0,
    StaysOnClickOff = 1,
    Independent = 2,
    FollowsNewPopups = 3,
    // A page of the template is not kept in the page history.
    OptionA = 4,
    OptionB = 5,
};

class ZQCTemplateDefinition : public ZQCObject {
public:
    static constexpr int kWindowFlagCount = 6;

    ZQCTemplateDefinition() = default;
    ~ZQCTemplateDefinition() override = default;

    // Reads the stored record and indexes the panel definitions by id; false when any field, panel
    // definition or handler fails.
    ZQCBool Read(ZQCBinaryReader& reader);
    // The first panel definition with that id, or null; no message.
    ZQCPanelDefinition* FindPanelDefinition(std::int32_t definitionId);
    ZQCBool HasWindowFlag(TemplateWindowFlag flag) const { return m_WindowFlags[static_cast<int>(flag)]; }

    ZQCTypeId m_PageKind;
    std::int32_t m_TemplateId { 0 };
    // The template and panel a child page is anchored to, when the flag is set.
    ZQCBool m_HasAnchor;
    std::int32_t m_AnchorTemplateId { 0 };
    std::int32_t m_AnchorPanelId { 0 };
    ZQCBool m_UseAnchorPanel;
    ZQCSize m_PageSize;
    // Where a pop-up window is placed, when the flag is set.
    ZQCBool m_FixedPosition;
    ZQCPoint m_Position;
    ZQCBool m_HasCaption;
    // Pop-up frame and shadow width, sign-extended.
    std::int32_t m_FrameWidth { 0 };
    ZQCBool m_WindowFlags[kWindowFlagCount] {};
    std::uint16_t m_PlacementFlags { 0 };
    std::int32_t m_CaptionHeight { 0 };
    // Only one page of this template may be open at a time.
    ZQCBool m_SingleOpen;
    ZQCBool m_Centred;
    // Values 3 and 4 are offsets from the anchor corner.
    ZQCBool m_HasInset;
    ZQCRect m_InsetRect;
    // Stored values, each sign-extended in a cell of its own.
    ZQCIntList m_Values;
    // The panel definitions to print; empty means the whole page.
    ZQCIntList m_PrintPanels;
    ZQCPanelDefinitionList m_PanelDefinitions;
    ZQCHandlerList m_Handlers;

private:
    // Fields 1 to 17 of the stored record, the part of fixed shape.
    void ReadFixedFields(ZQCBinaryReader& reader);

    zq::IdIndex<ZQCPanelDefinition> m_DefinitionIndex;
};

// Two panel definitions with equal stored fields.
ZQCBool PanelDefinitionsEqual(const ZQCPanelDefinition& left, const ZQCPanelDefinition& right);
// Two template definitions with equal stored fields, panel definitions included; the handlers are
// not compared.
ZQCBool TemplateDefinitionsEqual(const ZQCTemplateDefinition& left, const ZQCTemplateDefinition& right);

class ZQCTemplateLibrary : public ZQCObject {
public:
    ZQCTemplateLibrary();
    ZQCTemplateLibrary(const ZQCTemplateLibrary&) = delete;
    ZQCTemplateLibrary& operator=(const ZQCTemplateLibrary&) = delete;
    // Removes the two global scopes from the scope list, then the templates and handlers.
    ~ZQCTemplateLibrary() override;

    // Takes the data directory as its directory, reads the stored library and indexes the
    // templates by id. Every template is checked whole here, stepped over in place in the
    // reader's block or buffer; one with handlers is made into its definition at once (its scripts
    // resolve against the scopes of the start), the others are kept as their stored bytes. False
    // as soon as a field, a template or a handler fails, or when memory for the index or the bytes
    // runs out; the reader then stands somewhere undefined.
    ZQCBool Read(ZQCBinaryReader& reader);
    // The same, keeping source, a reader of the same bytes at the same positions, to make the
    // templates from later instead of a copy of their bytes (null: the copy is made).
    ZQCBool Read(ZQCBinaryReader& reader, std::unique_ptr<ZQCBinaryReader> source);

    // The first template with the id, found through the index (every event fired on a page asks)
    // and made from its stored bytes on the first ask; it lives as long as the library. Null for
    // none, or when it cannot be made: message 1013 with the id, unless the library holds no
    // template at all.
    ZQCTemplateDefinition* FindTemplate(std::int32_t templateId);
    // NULL_PAGE when there is no such template.
    ZQCTypeId GetPageKind(std::int32_t templateId);
    // The template's first panel definition with the id; null for none, with message 1012 when
    // report is set (a missing template has reported 1013).
    ZQCPanelDefinition* FindPanelDefinition(std::int32_t templateId, std::int32_t definitionId, ZQCBool report);
    ZQCHandlerList* GetTemplateHandlers(std::int32_t templateId);
    ZQCHandlerList& GetGlobalHandlers() { return m_GlobalHandlers; }

    ZQCString GetDirectory() const { return m_Directory; }
    void SetDirectory(const ZQCStringRef& directory) { m_Directory = directory; }
    void SetStartIndex(std::int32_t index) { m_StartIndex = index; }
    // The chosen start page. An index outside the list becomes 1; an empty list answers page 1.
    std::int32_t GetStartPage();
    // The title's transparent colour index.
    BYTE GetTransparentIndex() const { return static_cast<BYTE>(m_Value & 0xFF); }
    // The quit page, -1 when there is none.
    std::int32_t GetLimit() const { return m_Limit; }
    ZQCSize GetPageSize() const { return m_PageSize; }
    ZQCBool GetDestroyPopups() const { return m_DestroyPopups; }
    // The number of stored templates, made or not.
    std::int32_t GetTemplateCount() const { return m_TemplateCount; }

    ZQCStringRef m_Name;
    ZQCSize m_PageSize;
    ZQCStringRef m_Name2;
    ZQCStringRef m_Name3;
    ZQCColour m_Colour;
    // Pop-up pages close quickly: they destroy their window directly.
    ZQCBool m_DestroyPopups;
    // The templates made into definitions so far, in the order they were made; owning.
    ZQCOwningList<ZQCTemplateDefinition> m_Templates;
    ZQCHandlerList m_GlobalHandlers;
    ZQCString m_Directory;
    std::int32_t m_Value { 255 };
    ZQCLongPtrArray m_StartPages;
    std::int32_t m_StartIndex { 0 };
    ZQCBool m_HasLimit;
    std::int32_t m_Limit { -1 };

private:
    struct FreeBlock {
        void operator()(void* block) const { std::free(block); }
    };
    // Template ids are stored as signed 16-bit numbers; the index has a slot for each.
    static constexpr std::int32_t kIdSlots = 0x10000;
    static constexpr std::int32_t kLowestId = -0x8000;

    // Steps over the count stored templates from the reader's position, noting where each starts
    // and making those with handlers; the reader then stands after them. False as Read fails.
    ZQCBool StepOverTemplates(ZQCBinaryReader& reader, std::int32_t count);
    // The definition of the template in the index slot, made from its stored bytes and kept; null
    // when it cannot be made.
    ZQCTemplateDefinition* MakeDefinition(std::int32_t slot);

    std::int32_t m_TemplateCount { 0 };
    // Where the stored template records are read again: the reader kept from Read, or else a copy
    // of the records (m_TemplateByteCount bytes, in stored order). Offsets count from
    // m_TemplateBase in the kept reader, from 0 in the copy.
    std::unique_ptr<ZQCBinaryReader> m_Source;
    std::unique_ptr<BYTE[]> m_TemplateBytes;
    std::int32_t m_TemplateBase { 0 };
    std::int32_t m_TemplateByteCount { 0 };
    // By id - kLowestId: 1 + the offset in m_TemplateBytes of the first template with the id, 0
    // for none; and its definition once made. Both come zeroed from the system, so a title pays
    // only for the pages of slots its ids use.
    std::unique_ptr<std::int32_t[], FreeBlock> m_RecordSlots;
    std::unique_ptr<ZQCTemplateDefinition*[], FreeBlock> m_DefinitionSlots;
};

namespace zq {

// The script lists of the library's global scopes. Their records belong to the script language;
// while it has installed no reader, a list must be empty (a BE16 count of 0 or below) and any
// record is refused.
ZQCBool ReadScriptListStandIn(ZQCBinaryReader& reader);

}
