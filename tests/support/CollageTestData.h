// The collage's record for the tests, and a small data handler they register by name: its items
// are numbered, named "item N" with N in three digits, span the cells a table of item ends gives
// (one each without one) and are drawn as solid cells, the selected one in its own colour; it notes
// what it is asked and runs a hook, once, when an item is activated or drawn.
#pragma once

#include "foundation/ZQCBinaryStream.h"
#include "graphics/ZQCSlate.h"
#include "objects/ZQCCollage.h"
#include "tests/support/ObjectRecords.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zqtest {

// A collage record: the base record, the background colour, the reserved word, the data and
// layout names, then the test handler's part (item count, cell size, refusal, item ends); raw
// bytes stand in for the handler's part when given.
struct CollageRecordSpec {
    BaseRecordSpec base {};
    std::uint8_t colour[3] { 0, 0, 0 };
    std::int64_t reserved { 0 };
    std::string dataName { "TestList" };
    std::string styleName { "Regular" };
    int items { 0 };
    int cellSize { 16 };
    bool refuse { false };
    std::vector<int> ends {};
    std::optional<std::vector<std::uint8_t>> handlerPart {};
};

inline std::vector<std::uint8_t> CollageRecord(const CollageRecordSpec& spec)
{
    zq::writers::BigEndianBytes record;
    AppendBaseRecord(record, spec.base);
    record.Colour(spec.colour[0], spec.colour[1], spec.colour[2]).Be32(spec.reserved);
    record.Text(spec.dataName).Text(spec.styleName);
    if (spec.handlerPart) {
        record.Bytes(*spec.handlerPart);
    } else {
        record.Be16(spec.items).Be16(spec.cellSize).Bool(spec.refuse).Be16(static_cast<int>(spec.ends.size()));
        for (const int end : spec.ends)
            record.Be16(end);
    }
    return record.Get();
}

class TestListData : public ZQCCollageData {
public:
    static constexpr const char* Name = "TestList";
    static constexpr int kMostEnds = 64;
    static inline const ZQCColour Selected { 250, 250, 40 };
    static inline const ZQCColour Even { 40, 40, 200 };
    static inline const ZQCColour Odd { 40, 160, 220 };

    TestListData()
    {
        SetItemHandlers(Draw, Activate, AcceptPoint, KeepCursor, Select);
        SetNameCallbacks(ItemName, SearchItemByName);
    }
    static std::unique_ptr<ZQCObject> Create() { return std::make_unique<TestListData>(); }
    static TestListData& Of(ZQCCollageCursor& cursor) { return *static_cast<TestListData*>(cursor.GetOwner()); }

    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCCollage*) override
    {
        std::int32_t refuse = 0;
        std::int32_t ends = 0;
        reader.ReadInt16(m_Items).ReadInt16(m_CellSize).ReadInt16(refuse).ReadInt16(ends);
        for (std::int32_t i = 0; i < ends && i < kMostEnds && !StreamFailed(reader); ++i) {
            std::int32_t end = 0;
            reader.ReadInt16(end);
            m_Ends.push_back(end);
        }
        if (!m_Ends.empty())
            SetCellCallbacks(EndOf, SearchItemAtCell);
        return refuse == 0;
    }
    ZQCBool Character(ZQCCollage* collage) override
    {
        SetCount(m_Ends.empty() ? m_Items : static_cast<std::int32_t>(m_Ends.size()));
        if (collage != nullptr && collage->GetStyleHandler() != nullptr)
            collage->GetStyleHandler()->SetCellSize(m_CellSize);
        return true;
    }

    // Drops the last items, as a handler whose list shrank, and tells the layout.
    void Shrink(ZQCCollage& collage, std::int32_t count)
    {
        if (!m_Ends.empty())
            m_Ends.resize(static_cast<std::size_t>(count));
        SetCount(count);
        collage.GetStyleHandler()->SetCellCount(count == 0 ? 0 : ItemEnd(count - 1));
    }

    std::vector<int> drawn;
    std::vector<int> activated;
    std::vector<std::pair<int, int>> selections;
    std::function<void()> hook;
    // Runs once, from the next point test.
    std::function<void()> pointHook;

private:
    static std::int32_t EndOf(ZQCCollageData* handler, std::int32_t item)
    {
        const auto& ends = static_cast<TestListData*>(handler)->m_Ends;
        return item >= 0 && item < static_cast<std::int32_t>(ends.size()) ? ends[static_cast<std::size_t>(item)] : item + 1;
    }
    static ZQCBool Draw(ZQCCollageCursor& cursor, const ZQCRect& cell, ZQCSlate* slate, ZQCBool selected)
    {
        TestListData& data = Of(cursor);
        data.drawn.push_back(cursor.GetItem());
        if (slate != nullptr)
            slate->FillRect(cell, selected ? Selected : (cursor.GetItem() % 2 != 0 ? Odd : Even));
        data.RunHook();
        return true;
    }
    static ZQCBool Activate(ZQCCollageCursor& cursor, std::int32_t)
    {
        TestListData& data = Of(cursor);
        data.activated.push_back(cursor.GetItem());
        data.RunHook();
        return cursor.GetItem() != -1;
    }
    static ZQCBool AcceptPoint(ZQCCollageCursor& cursor, const ZQCRect&, const ZQCPoint&)
    {
        TestListData& data = Of(cursor);
        if (data.pointHook) {
            std::function<void()> run = std::move(data.pointHook);
            data.pointHook = nullptr;
            run();
        }
        return true;
    }
    static void KeepCursor(ZQCCollageCursor&) { }
    static std::int32_t Select(ZQCCollageCursor& cursor, std::int32_t code, std::int32_t)
    {
        Of(cursor).selections.emplace_back(cursor.GetItem(), code);
        return cursor.GetItem();
    }
    static ZQCString ItemName(ZQCCollageCursor& cursor)
    {
        char name[32];
        std::snprintf(name, sizeof name, "item %03d", static_cast<int>(cursor.GetItem()));
        return ZQCString(name);
    }
    void RunHook()
    {
        if (!hook)
            return;
        std::function<void()> run = std::move(hook);
        hook = nullptr;
        run();
    }

    std::int32_t m_Items { 0 };
    std::int32_t m_CellSize { 1 };
    std::vector<int> m_Ends;
};

}
