// The developer coverage tables: with the Coverage setting on, every page record loaded adds one
// to the count of the page's name, found through the page's store offset.
#include "engine/ZQCEngine.h"

#include "foundation/ProgramDirectory.h"
#include "foundation/Settings.h"

namespace {

constexpr const char* kCoverageFields = "PAGE:C8|ACCESSED:N10";
constexpr const char* kOffsetsFields = "PAGE:C8|OFFSET:N10";
constexpr int kTablePageSize = 4096;
constexpr std::int32_t kPageField = 0;
constexpr std::int32_t kOffsetField = 1;
// The PAGE field's width.
constexpr std::size_t kPageKeyLength = 8;

ZQCString TablePath(const char* name)
{
    return ZQCString(GetProgramDirectory()) + name;
}

}

void ZQCEngine::OpenCoverageTables()
{
    if (!IsCoverageOn())
        return;
    if (m_CoverageTable.Open(TablePath("Coverage").CStr(), kCoverageFields, kTablePageSize, true) != 0) {
        SetCoverageOn(false);
        m_CoverageTable.Close(true);
        return;
    }
    if (m_OffsetsTable.Open(TablePath("Offsets").CStr(), kOffsetsFields, kTablePageSize, true) != 0) {
        SetCoverageOn(false);
        m_OffsetsTable.Close(true);
    }
}

void ZQCEngine::CloseCoverageTables()
{
    if (!IsCoverageOn())
        return;
    m_OffsetsTable.Close(false);
    m_CoverageTable.Close(false);
}

void ZQCEngine::RecordPageAccess(const std::int32_t& pageId)
{
    if (!IsCoverageOn())
        return;
    // A page without a record in the store has no offset to look up.
    const std::int32_t offset = m_Store.GetObjectOffset(pageId);
    if (offset == -1)
        return;
    ZQCDbfRecord search(&m_OffsetsTable);
    ZQCDbfRecord found(&m_OffsetsTable);
    if (search.SetLongAt(kOffsetField, offset) != 0)
        return;
    if (found.Find(search, 0) != 0)
        return;
    // Exactly the field's bytes: a name that fills the field has no terminator in the record.
    char key[kPageKeyLength + 1] {};
    if (found.GetStringAt(kPageField, key, kPageKeyLength) != 0)
        return;
    m_CoverageTable.BumpCounter(key);
}
