// The store version record's reader and the check of the data's edition and version.
#include "foundation/ZQCVersionRecord.h"

#include "foundation/ErrorReporting.h"
#include "foundation/Language.h"
#include "foundation/Messages.h"
#include "foundation/Settings.h"
#include "foundation/ZQCVersionInfo.h"
#include "platform/win32/Types.h"

namespace {

// Reads version records from a binary stream and decides whether the data fits the running
// program. CheckStoreVersion compares the record's country code with the current language and its
// version with GetShortVersion, and puts a mismatch to the user through ReportVersionMismatch. The
// answer to that box decides whether the check repeats, passes or fails.
const char* TextOf(const ZQCStringRef& text)
{
    return text.GetText() ? text.GetText() : "";
}

void ReadBaseTexts(ZQCBinaryReader& reader, ZQCVersionRecord& record)
{
    // The stream has no field names, so these calls must keep the stored order.
    reader.ReadString(record.m_ProductCode);
    reader.ReadString(record.m_Version);
    reader.ReadString(record.m_Extra1);
    reader.ReadString(record.m_Extra2);
    reader.ReadString(record.m_CountryCode);
}

}

ZQCBinaryReader& ReadVersionRecord(ZQCBinaryReader& reader, ZQCVersionRecord& record)
{
    // Reading into a fresh record keeps texts of an earlier read from surviving in the caller's
    // record when the stream is short.
    ZQCVersionRecord fresh;
    ReadBaseTexts(reader, fresh);
    record = fresh;
    return reader;
}

ZQCBinaryReader& ReadStoreVersionRecord(ZQCBinaryReader& reader, ZQCStoreVersionRecord& record)
{
    ZQCStoreVersionRecord fresh;
    ReadBaseTexts(reader, fresh);
    reader.ReadString(fresh.m_Line1);
    reader.ReadString(fresh.m_Line2);
    record = fresh;
    return reader;
}

int ReportVersionMismatch(zq::msg::Choice<zq::msg::Arg::Text, zq::msg::Arg::Text> developerId,
    zq::msg::Choice<zq::msg::Arg::Text, zq::msg::Arg::Text> userId, const char* expected, const char* found)
{
    if (IsDeveloperMode())
        return ErrorBoxAbortRetryIgnore(developerId, expected, found);
    return ErrorBoxRetryCancel(userId, expected, found);
}

ZQCString zq::ShownVersion(const ZQCStringRef& code)
{
    const char* text = TextOf(code);
    if (text[0] == '\0' || text[1] == '\0')
        return ZQCString(text);
    // Only the first two characters count, so "20" and "205" both show as "2.0".
    const char shown[] = { text[0], '.', text[1], '\0' };
    return ZQCString(shown);
}

ZQCBool CheckStoreVersion(const ZQCStoreVersionRecord& record)
{
    int answer = IDOK;
    do {
        answer = IDOK;
        // Fetched inside the loop, so Retry compares against the language current at that moment.
        const char* language = GetLanguageCode();
        const ZQCString expectedCountry(language ? language : "");
        if (expectedCountry != record.m_CountryCode) {
            answer = ReportVersionMismatch(zq::msg::kWrongCountryDataPath, zq::msg::kWrongCountryCd, TextOf(expectedCountry),
                TextOf(record.m_CountryCode));
            // Jumps to the loop's condition, not its top: Retry starts over, and any other answer
            // ends the check without comparing versions.
            continue;
        }
        const ZQCString expectedVersion(GetShortVersion());
        if (expectedVersion != record.m_Version) {
            const ZQCString shownExpected = zq::ShownVersion(expectedVersion);
            const ZQCString shownFound = zq::ShownVersion(record.m_Version);
            answer = ReportVersionMismatch(zq::msg::kWrongVersionDataPath, zq::msg::kWrongVersionCd, TextOf(shownExpected),
                TextOf(shownFound));
        }
    } while (answer == IDRETRY);
    // Abort and Cancel both come out as false.
    return answer == IDOK || answer == IDIGNORE;
}
