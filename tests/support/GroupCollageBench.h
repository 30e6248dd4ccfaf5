// A group collage on a page the engine built from a generated store, for the group collage's
// tests: a data handler of the tests' own registered by name, whose items are named "a0", "a1",
// ..., a collage of its items with a scroll bar, an edit box, a collage button and the group over
// them, their pictures of one colour each, and the page driven as its window would drive it.
#pragma once

#include "engine/TypeRegistry.h"
#include "foundation/SystemHelpers.h"
#include "foundation/ZQCBinaryStream.h"
#include "foundation/ZQCKeyMessage.h"
#include "graphics/ZQCSlate.h"
#include "objects/ObjectsState.h"
#include "objects/ZQCCollage.h"
#include "objects/ZQCCollageData.h"
#include "objects/ZQCEditBox.h"
#include "objects/ZQCGroupCollage.h"
#include "objects/ZQCScrollBar.h"
#include "platform/win32/Caret.h"
#include "tests/support/ObjectBench.h"
#include "tests/support/ObjectRecords.h"
#include "tests/support/SpriteScene.h"
#include "tests/support/StyledTitle.h"
#include "tools/writers/ScrollableWriter.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zqtest {

// The name of the tests' item: a letter and a digit, "a0" to "z9", so that names sort as items do.
inline std::string GroupItemName(int item)
{
    return { static_cast<char>('a' + item / 10 % 26), static_cast<char>('0' + item % 10) };
}

// Runs a hook once: it is cleared before it runs, so a hook may set another.
inline void RunOnce(std::function<void()>& hook)
{
    if (!hook)
        return;
    std::function<void()> run = std::move(hook);
    hook = nullptr;
    run();
}

// The tests' data handler. Its record is a BE16 item count (a negative count fails the read).
// Each item takes one cell of kCellSize pixels and draws as a bar, in one of two shades by its
// parity and in a third while selected. Activations are noted as (item, argument); the hooks run
// once from inside an activation, a name look-up or a draw, as a hostile handler's would.
class NamedItems : public ZQCCollageData {
public:
    static constexpr const char* kName = "TestNames";
    static constexpr int kCellSize = 16;

    NamedItems()
    {
        SetItemHandlers(Draw, Activate, AcceptPoint, KeepCursor, SelectAsked);
        SetNameCallbacks(Name, ZQCCollageData::SearchItemByName);
    }
    static std::unique_ptr<ZQCObject> Create() { return std::make_unique<NamedItems>(); }

    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCCollage*) override
    {
        std::int32_t count = -1;
        reader.ReadInt16(count);
        m_Items = count;
        return count >= 0;
    }
    ZQCBool Character(ZQCCollage* collage) override
    {
        if (collage != nullptr && collage->GetStyleHandler() != nullptr)
            collage->GetStyleHandler()->SetCellSize(kCellSize);
        SetCount(m_Items);
        return true;
    }

    std::vector<std::pair<int, int>> activations;
    std::function<void()> onActivate;
    std::function<void()> onName;
    std::function<void()> onDraw;

private:
    static NamedItems& Of(ZQCCollageCursor& cursor) { return *static_cast<NamedItems*>(cursor.GetOwner()); }
    // Each callback does its own work first and runs its hook last: the hook may end the handler.
    static ZQCBool Draw(ZQCCollageCursor& cursor, const ZQCRect& cell, ZQCSlate* slate, ZQCBool selected)
    {
        if (slate == nullptr)
            return false;
        ZQCRect fill = cell;
        const ZQCPoint origin = slate->GetOrigin();
        fill.Offset(-origin.m_X, -origin.m_Y);
        const ZQCColour shade = selected ? ZQCColour(255, 255, 255) : cursor.GetItem() % 2 != 0 ? ZQCColour(128, 128, 128) : ZQCColour(192, 192, 192);
        FillRectSolid(slate->GetDC(), fill, shade);
        RunOnce(Of(cursor).onDraw);
        return true;
    }
    static ZQCBool Activate(ZQCCollageCursor& cursor, std::int32_t argument)
    {
        NamedItems& items = Of(cursor);
        items.activations.emplace_back(cursor.GetItem(), argument);
        const ZQCBool answer = cursor.GetItem() != -1;
        RunOnce(items.onActivate);
        return answer;
    }
    static ZQCBool AcceptPoint(ZQCCollageCursor&, const ZQCRect&, const ZQCPoint&) { return true; }
    static void KeepCursor(ZQCCollageCursor&) { }
    static std::int32_t SelectAsked(ZQCCollageCursor& cursor, std::int32_t, std::int32_t) { return cursor.GetItem(); }
    static ZQCString Name(ZQCCollageCursor& cursor)
    {
        const std::int32_t item = cursor.GetItem();
        const ZQCString name = item >= 0 && item < Of(cursor).GetCount() ? ZQCString(GroupItemName(item).c_str()) : ZQCString();
        RunOnce(Of(cursor).onName);
        return name;
    }

    std::int32_t m_Items { 0 };
};

// What the generated page holds; every partner by default.
struct GroupPageSpec {
    int items { 40 };
    bool collage { true };
    bool bar { true };
    bool box { true };
    bool button { true };
    // Another group over the first one's lower half, with the same partners.
    bool secondGroup { false };
};

class GroupCollageBench : public ObjectBench {
protected:
    static constexpr int kCollageId = 10;
    static constexpr int kBarId = 11;
    static constexpr int kBoxId = 12;
    static constexpr int kButtonId = 13;
    static constexpr int kGroupId = 14;
    static constexpr int kSecondGroupId = 15;
    static constexpr int kArgument = 7;
    static constexpr int kGroupZOrder = 10;
    // The collage's record rectangle is 100 high: 6 cells of 16, 96 pixels from y = 22 on.
    static constexpr int kCollageLeft = 20, kCollageTop = 22, kCollageRight = 180;
    static constexpr int kVisibleCells = 6;
    // The bar's arrows are 16 high and its thumb 24.
    static constexpr int kBarLeft = 184, kBarTop = 20, kBarRight = 200, kBarBottom = 200;
    static constexpr int kThumbHeight = 24;
    // Colours of the pictures.
    static constexpr BYTE kArrowColour = 40, kThumbColour = 41, kTrackColour = 42, kFieldColour = 43, kButtonColour = 44;

    static inline const ZQCRect kBoxRect { 20, 130, 180, 154 };
    static inline const ZQCRect kButtonRect { 210, 130, 250, 150 };
    static inline const ZQCRect kGroupRect { 10, 10, 260, 210 };
    static inline const ZQCRect kSecondGroupRect { 10, 100, 260, 230 };

    void SetUp() override
    {
        PageBench::SetUp();
        m_Registration.emplace(zq::ObjectsFloor().dataHandlers, ZQCStringRef(NamedItems::kName), NamedItems::Create);
        const std::pair<const char*, std::string> pictures[] = { { "up.dib", SolidBmp(16, 16, kArrowColour) },
            { "down.dib", SolidBmp(16, 16, kArrowColour) }, { "thumb.dib", SolidBmp(16, kThumbHeight, kThumbColour) },
            { "track.dib", SolidBmp(16, 8, kTrackColour) }, { "field.dib", SolidBmp(160, 24, kFieldColour) },
            { "go.dib", SolidBmp(40, 20, kButtonColour) } };
        for (const auto& picture : pictures)
            m_Folder.Write(picture.first, picture.second);
        zq::writers::TemplateLibrarySpec library;
        library.startPages = { 0 };
        library.templates = { { .pageKind = zq::page::BASE_PAGE.Get(), .id = kTemplate,
            .panels = { { .kind = zq::panel::Display.Get(), .id = 1, .width = 400, .height = 300 } } } };
        const std::vector<std::uint8_t> page = PageRecord(kTemplate, { StoredPanel { .record = PanelOfObjects(1, Objects(Spec())) } });
        ASSERT_TRUE(Bring(library, { page }, Settings(), {}, { "page", "missing", "absent", "up", "down", "thumb", "track", "field", "go" },
            new StyledTitle))
            << Log();
        OpenFirstPage();
        ASSERT_NE(Group(), nullptr) << Log();
    }
    void TearDown() override
    {
        // The caret blinks again for the next test, whatever this one set.
        SetCaretBlinkTime(530);
        ObjectBench::TearDown();
        m_Registration.reset();
    }

    // The page the fixture stores.
    virtual GroupPageSpec Spec() const { return {}; }

    // The objects' records in panel order; the group, above the others, opens last.
    static std::vector<std::pair<int, std::vector<std::uint8_t>>> Objects(const GroupPageSpec& spec)
    {
        std::vector<std::pair<int, std::vector<std::uint8_t>>> objects;
        if (spec.collage) {
            zq::writers::BigEndianBytes record;
            AppendBaseRecord(record, { .id = kCollageId, .rect = ZQCRect(kCollageLeft, 20, kCollageRight, 120) });
            record.Bytes({ 0, 0, 128 }).Be32(0).Text(NamedItems::kName).Text("Regular").Be16(spec.items);
            objects.emplace_back(zq::obj::Collage.Get(), record.Get());
        }
        if (spec.bar) {
            zq::writers::BigEndianBytes record;
            zq::writers::AppendScrollableRecord(record, { .id = kBarId, .rect = { kBarLeft, kBarTop, kBarRight, kBarBottom } });
            for (const int name : { 4, 5, 6, 7, 4, 5, 6, 7 })
                record.Be16(name);
            record.Be16(1).Be16(1).Be16(1).Be16(1).Bool(true).Be32(1);
            objects.emplace_back(zq::obj::ScrollBar.Get(), record.Get());
        }
        if (spec.box) {
            zq::writers::BigEndianBytes record;
            AppendBaseRecord(record, { .id = kBoxId, .rect = kBoxRect });
            record.Be16(8).Be16(8).Be16(8).Be16(StyledTitle::kId);
            objects.emplace_back(zq::obj::EditBox.Get(), record.Get());
        }
        if (spec.button) {
            zq::writers::BigEndianBytes record;
            AppendBaseRecord(record, { .id = kButtonId, .rect = kButtonRect });
            record.Be16(9).Be16(9).Be16(0).Bool(false).Bool(false).Bool(true).Be32(kArgument);
            objects.emplace_back(zq::obj::CollageButton.Get(), record.Get());
        }
        objects.emplace_back(zq::obj::GroupCollage.Get(), GroupRecord(kGroupId, kGroupRect, spec.button));
        if (spec.secondGroup)
            objects.emplace_back(zq::obj::GroupCollage.Get(), GroupRecord(kSecondGroupId, kSecondGroupRect, spec.button));
        return objects;
    }
    // A group of the three partners and, with members, the collage button.
    static std::vector<std::uint8_t> GroupRecord(int id, const ZQCRect& rect, bool members)
    {
        zq::writers::BigEndianBytes record;
        AppendBaseRecord(record, { .id = id, .rect = rect, .zOrder = kGroupZOrder });
        record.Be16(1).Be16(kCollageId).Be16(1).Be16(kBoxId).Be16(1).Be16(kBarId);
        record.Be16(members ? 1 : 0);
        if (members)
            record.Be16(kButtonId);
        record.Be16(0);
        return record.Get();
    }

    template <class Kind>
    Kind* Find(int id)
    {
        ZQCPanel* panel = PanelOf(1);
        return panel != nullptr ? dynamic_cast<Kind*>(panel->FindObjectById(id)) : nullptr;
    }
    ZQCGroupCollage* Group() { return Find<ZQCGroupCollage>(kGroupId); }
    ZQCCollage* Collage() { return Find<ZQCCollage>(kCollageId); }
    ZQCScrollBar* Bar() { return Find<ZQCScrollBar>(kBarId); }
    ZQCEditBox* Box() { return Find<ZQCEditBox>(kBoxId); }
    ZQCCollageButton* Button() { return Find<ZQCCollageButton>(kButtonId); }
    NamedItems* Items()
    {
        ZQCCollage* collage = Collage();
        return collage != nullptr ? static_cast<NamedItems*>(collage->GetDataHandler()) : nullptr;
    }
    ZQCDisplayObject* FocusObject() { return Page(0) != nullptr ? Page(0)->GetFocusObject() : nullptr; }
    std::string BoxText()
    {
        ZQCEditBox* box = Box();
        const ZQCString text = box != nullptr ? box->GetText() : ZQCString();
        return text.GetText() != nullptr ? text.GetText() : "";
    }

    // A point on the visible cell (0 the top one) of the collage.
    static ZQCPoint OnCell(int cell) { return ZQCPoint(kCollageLeft + 40, kCollageTop + cell * NamedItems::kCellSize + 8); }

    // Keys as the frame window hands them to the page: a key down, and a character.
    void Key(int virtualKey)
    {
        if (ZQCPage* page = Page(0))
            (void)page->OnKey(ZQCKeyMessage(WM_KEYDOWN, static_cast<std::uint16_t>(virtualKey), 0));
    }
    void Type(const std::string& text)
    {
        for (const char c : text) {
            if (ZQCPage* page = Page(0))
                (void)page->OnKey(ZQCKeyMessage(WM_CHAR, static_cast<unsigned char>(c), 0));
        }
    }
    void DoubleClick(const ZQCPoint& at)
    {
        Click(at);
        if (ZQCPage* page = Page(0))
            (void)page->OnMouseDoubleClick(at);
        if (ZQCPage* page = Page(0))
            (void)page->OnMouseUp(at);
    }
    void Drag(const ZQCPoint& point)
    {
        PointAt(point);
        Move(point);
    }

    std::optional<ZQCDataHandlerRegistration> m_Registration;
};

}
