// The title's user table: each user's progress kept between runs in "PitData", a dBASE table in
// the program's directory, loaded into and saved from the title's global script variables.
#include "title/ZQCTitleApp.h"

#include "engine/ZQCScope.h"
#include "foundation/DbfStatus.h"
#include "foundation/ProgramDirectory.h"
#include "script/ZQCVariable.h"

#include <cstring>
#include <string>

namespace {

constexpr const char* kUserTableName = "PitData";
constexpr const char* kUserTableFields = "Name:C20|EDM:C20|TRI:C21|HET:C22|HER:C26|DIL:C28|TYR:C33|SET:N1";
constexpr int kUserTablePageSize = 4096;
constexpr std::uint32_t kMostUsers = 60;
// The Name field's width: names longer than it would share a record.
constexpr std::size_t kNameWidth = ZQCTitleApp::kUserNameLength;
// The widest progress field.
constexpr std::size_t kWidestProgress = 33;

// The six progress fields in the order of their variables: the field's width, and how many of its
// first characters must all be "7" for the group to count as complete.
constexpr struct {
    const char* name;
    std::int32_t width;
    std::int32_t completeAfter;
} kProgressFields[] {
    { "EDM", 20, 4 }, { "TRI", 21, 4 }, { "HET", 22, 6 }, { "HER", 26, 6 }, { "DIL", 28, 6 }, { "TYR", 33, 8 },
};
constexpr int kSetVariable = 6;
constexpr int kCompletionVariable = 7;

// The name as the table keeps it: its first 20 characters without trailing spaces.
ZQCString TableName(const ZQCStringRef& name)
{
    std::string text = name.GetText() != nullptr ? std::string(name.GetText()) : std::string();
    if (text.size() > kNameWidth)
        text.resize(kNameWidth);
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return ZQCString(text.c_str());
}

// Element 1 of a variable: the only element of a scalar, the first of an array.
std::int32_t ReadElementOne(const ZQCVariable& variable)
{
    const int one[] { 1 };
    return variable.GetDimensions().GetSize() == 0 ? variable.GetNumber({}) : variable.GetNumber(one);
}

void WriteElementOne(ZQCVariable& variable, std::int32_t value)
{
    const int one[] { 1 };
    if (variable.GetDimensions().GetSize() == 0)
        variable.SetNumber(value, {}, 0);
    else
        variable.SetNumber(value, one, 0);
}

}

void ZQCTitleApp::OpenUserTable()
{
    const ZQCString path = ZQCString(GetProgramDirectory()) + kUserTableName;
    m_UserTableStatus = m_UserTable.Open(path.CStr(), kUserTableFields, kUserTablePageSize, true);
    // A table without records is usable too.
    if (m_UserTableStatus == 0 || m_UserTableStatus == kDbfNotOpenOrEmpty)
        m_UserTableStatus = m_UserRecord.Attach(&m_UserTable);
}

ZQCVariable* ZQCTitleApp::ProgressVariable(int k) const
{
    const std::int32_t id = m_ProgressVariableIds[static_cast<std::size_t>(k)];
    return id >= 0 ? TheScopeList().FindVariable(id, -1, -1) : nullptr;
}

ZQCBool ZQCTitleApp::FindUser(const ZQCString& name)
{
    // A record object keeps a failure until it is bound again.
    if (!m_UserRecord.IsOk() && m_UserRecord.Attach(&m_UserTable) != 0)
        return false;
    ZQCDbfRecord query(&m_UserTable);
    if (query.PutString("Name", name.CStr()) != 0)
        return false;
    return m_UserRecord.Find(query, kDbfFindIgnoreCase) == 0;
}

void ZQCTitleApp::EncodeProgress(char* text, const ZQCVariable* variable, std::int32_t n)
{
    for (std::int32_t i = 0; i < n; ++i) {
        const int element[] { i + 1 };
        const std::int32_t value = variable != nullptr ? variable->GetNumber(element) : 0;
        text[i] = value == 1 ? '1' : value == 7 ? '7' : '2';
    }
    text[n > 0 ? n : 0] = '\0';
}

void ZQCTitleApp::DecodeProgress(const char* text, ZQCVariable* variable, std::int32_t n)
{
    if (variable == nullptr)
        return;
    const std::int32_t count = variable->GetElementCount();
    for (std::int32_t i = 0; i < n && i < count && text[i] != '\0'; ++i) {
        const int element[] { i + 1 };
        variable->SetNumber(text[i] == '1' ? 1 : text[i] == '7' ? 7 : 2, element, 0);
    }
}

ZQCBool ZQCTitleApp::UserExists(const ZQCStringRef& name)
{
    const ZQCString cut = TableName(name);
    return !cut.IsEmpty() && FindUser(cut);
}

void ZQCTitleApp::LogIn(const ZQCStringRef& name)
{
    const ZQCString cut = TableName(name);
    if (cut.IsEmpty())
        return;
    m_UserName = cut;
    ZQCVariable* completion = ProgressVariable(kCompletionVariable);
    if (!FindUser(cut))
        return;
    for (int k = 1; k <= 6 && completion != nullptr; ++k) {
        const int element[] { k };
        completion->SetLogical(true, element);
    }
    for (int k = 0; k < 6; ++k) {
        char text[kWidestProgress + 1] {};
        if (m_UserRecord.GetString(kProgressFields[k].name, text, kWidestProgress) != 0)
            continue;
        DecodeProgress(text, ProgressVariable(k), kProgressFields[k].width);
        bool complete = true;
        for (std::int32_t i = 0; i < kProgressFields[k].completeAfter; ++i)
            complete = complete && text[i] == '7';
        if (!complete && completion != nullptr) {
            const int element[] { k + 1 };
            completion->SetLogical(false, element);
        }
    }
    std::int32_t set = 0;
    ZQCVariable* setVariable = ProgressVariable(kSetVariable);
    if (setVariable != nullptr && m_UserRecord.GetInt("SET", set) == 0)
        WriteElementOne(*setVariable, set);
}

ZQCBool ZQCTitleApp::SaveUser()
{
    if (m_UserName.IsEmpty() || m_UserTableStatus != 0)
        return false;
    // The record of the user, when there is one, stays until its replacement is in the table; a
    // new user starts from an empty record.
    const bool found = static_cast<bool>(FindUser(m_UserName));
    const std::uint32_t oldRecord = found ? m_UserTable.GetCurrentRecord() : 0;
    if (!found && m_UserRecord.Attach(&m_UserTable) != 0)
        return false;
    if (m_UserRecord.PutString("NAME", m_UserName.CStr()) != 0)
        return false;
    for (int k = 0; k < 6; ++k) {
        // A progress variable that is missing leaves its field's stored text as it is.
        const ZQCVariable* variable = ProgressVariable(k);
        if (variable == nullptr)
            continue;
        char text[kWidestProgress + 1] {};
        EncodeProgress(text, variable, kProgressFields[k].width);
        if (m_UserRecord.PutString(kProgressFields[k].name, text) != 0)
            return false;
    }
    // A value the one-digit field cannot hold keeps the field's previous text.
    if (const ZQCVariable* setVariable = ProgressVariable(kSetVariable)) {
        const std::int32_t set = ReadElementOne(*setVariable);
        if (set >= 0 && set <= 9 && m_UserRecord.PutInt("SET", set) != 0)
            return false;
    }
    if (m_UserTable.AppendRecord(m_UserRecord) != 0)
        return false;
    if (found && m_UserTable.Goto(oldRecord) == 0)
        (void)m_UserTable.DeleteCurrentRecord();
    if (m_UserTable.GetRecordCount() > kMostUsers && m_UserTable.GoTop() == 0)
        (void)m_UserTable.DeleteCurrentRecord();
    return true;
}
