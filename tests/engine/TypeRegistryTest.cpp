// The numbering of the keyword families and the life of the per-id tables.
#include "engine/TypeRegistry.h"
#include "engine/ZQCBinding.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Each row ties a keyword, its id constant and its number together, and the loop checks both ways:
// the constant must hold the number, and looking the id up must give the keyword. A keyword
// inserted in the middle of a family moves those behind it, so "3DHotspot" would no longer be 61,
// and stored data would name other kinds.
TEST(TypeRegistry, IdsAreTheKeywordIndicesTheStoredDataUses)
{
    struct Case {
        const char* keyword;
        const char* (*keywordOf)(ZQCTypeId);
        ZQCTypeId id;
        int expected;
    };
    const Case cases[] = {
        { "PLAYWAVE", ActionKeyword, zq::act::PLAYWAVE, 1 },
        { "NULL", ActionKeyword, zq::act::NullAction, 27 },
        { "Quit", ActionKeyword, zq::act::Quit, 62 },
        { "LAST_ACT", ActionKeyword, zq::act::LAST_ACT, 63 },
        { "on_click", EventKeyword, zq::evt::on_click, 9 },
        { "on_deactivateappEvt", EventKeyword, zq::evt::on_deactivateappEvt, 22 },
        { "Bitmap", ObjectKindKeyword, zq::obj::Bitmap, 3 },
        { "3DHotspot", ObjectKindKeyword, zq::obj::Hotspot3D, 61 },
        { "AnimatingBitmap", ObjectKindKeyword, zq::obj::AnimatingBitmap, 71 },
        { "Display", PanelKindKeyword, zq::panel::Display, 6 },
        { "BASE_PAGE", PageKindKeyword, zq::page::BASE_PAGE, 1 },
        { "LAST_PAGE", PageKindKeyword, zq::page::LAST_PAGE, 11 },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.id.Get(), c.expected) << c.keyword;
        EXPECT_STREQ(c.keywordOf(c.id), c.keyword) << c.keyword;
    }
    EXPECT_NE(zq::act::NullAction, zq::act::NULL_ACT) << "the NULL kind is not the bound";
    EXPECT_EQ(WAVE_RES.Get(), 1);
    EXPECT_EQ(PICS_RES.Get(), 2);
    EXPECT_EQ(VIDEO_RES.Get(), 3);
    EXPECT_EQ(zq::ObjectKindKeywords.size(), 73u);
    EXPECT_EQ(zq::PanelKindKeywords.size(), 25u);
    // 64 is one past LAST_ACT at 63, and -1 lies below the first id. Both lookups have to answer
    // null instead of indexing outside the keyword table.
    EXPECT_EQ(ActionKeyword(ZQCTypeId(64)), nullptr);
    EXPECT_EQ(EventKeyword(ZQCTypeId(-1)), nullptr);
}

TEST(TypeRegistry, TablesCoverEveryIdBelowTheLastBoundAndStartEmpty)
{
    ZQCEngineObject target;
    EXPECT_EQ(BindEventPost(&target, zq::evt::on_click, 0, nullptr), nullptr) << "no tables before numbering";

    // From here to FreeTypeTables the tables exist, so the same kind of bind call that gave null
    // above now yields a binding. The LAST_ ids are bounds, not kinds, and stay refused.
    NumberTypeIds();
    EXPECT_NE(BindActionPost(&target, zq::act::Quit, 0, nullptr), nullptr);
    EXPECT_NE(BindEventPre(&target, zq::evt::on_deactivateappEvt, 0, nullptr), nullptr);
    EXPECT_EQ(BindActionPost(&target, zq::act::LAST_ACT, 0, nullptr), nullptr);
    EXPECT_EQ(BindEventPre(&target, zq::evt::LAST_EVT, 0, nullptr), nullptr);
    EXPECT_EQ(BindEventPre(&target, ZQCTypeId(-1), 0, nullptr), nullptr);
    for (int id = 0; id < zq::evt::LAST_EVT.Get(); ++id)
        EXPECT_FALSE(IsEventBlocked(ZQCTypeId(id))) << "event " << id << " fires right after start-up";

    // Suppression takes any int; ids outside the table are never blocked.
    for (int id : { -1, 23, 1000 }) {
        SuppressEvent(id);
        EXPECT_FALSE(IsEventBlocked(ZQCTypeId(id))) << id;
    }
    SuppressEvent(zq::evt::on_open.Get());
    EXPECT_TRUE(IsEventBlocked(zq::evt::on_open));
    AllowEvent(zq::evt::on_open.Get());
    EXPECT_FALSE(IsEventBlocked(zq::evt::on_open));

    // Releasing the tables deletes the bindings still in them (the leak check sees the rest).
    SuppressEvent(zq::evt::on_close.Get());
    // The block on on_close is still set when the tables go, so the query after this must cope
    // with having no table at all.
    FreeTypeTables();
    EXPECT_FALSE(IsEventBlocked(zq::evt::on_close));
    NumberTypeIds();
    EXPECT_FALSE(IsEventBlocked(zq::evt::on_close)) << "a new numbering starts clear";
    // The tables outlive a test, so leaving them would break the "no tables before numbering"
    // check on a repeated run in the same process.
    FreeTypeTables();
}

}
