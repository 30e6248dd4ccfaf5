// The version record at the head of the packed page store: the texts that name the product, the
// version and the language edition of the data, their reader, and the check that refuses data of
// another edition or version.
#pragma once

#include "foundation/MessageId.h"
#include "foundation/ZQCBinaryStream.h"
#include "foundation/ZQCObject.h"
#include "foundation/ZQCString.h"

#include <cstdint>

class ZQCVersionRecord : public ZQCObject {
public:
    ZQCVersionRecord() = default;
    ZQCVersionRecord(const ZQCVersionRecord&) = default;
    ZQCVersionRecord& operator=(const ZQCVersionRecord&) = default;
    ~ZQCVersionRecord() override = default;

    ZQCString GetVersion() const { return m_Version; }
    ZQCString GetCountryCode() const { return m_CountryCode; }

    ZQCString m_ProductCode;
    // Two characters: the major and the minor digit.
    ZQCString m_Version;
    // Carried unchanged; nothing reads them.
    ZQCString m_Extra1;
    ZQCString m_Extra2;
    // The two-letter language code of the data's edition.
    ZQCString m_CountryCode;
    // Not stored; false after construction and after a read.
    ZQCBool m_Valid;
};

// The store's form adds the two lines of a note, carried unchanged.
class ZQCStoreVersionRecord : public ZQCVersionRecord {
public:
    ZQCStoreVersionRecord() = default;
    ZQCStoreVersionRecord(const ZQCStoreVersionRecord&) = default;
    ZQCStoreVersionRecord& operator=(const ZQCStoreVersionRecord&) = default;
    ~ZQCStoreVersionRecord() override = default;

    ZQCString m_Line2;
    ZQCString m_Line1;
};

// Read texts 1 to 5 (and, for the store's form, the two note lines) into a fresh record and
// assign it to the one given. A short stream leaves the missing texts empty; the reader's state
// tells the caller.
ZQCBinaryReader& ReadVersionRecord(ZQCBinaryReader& reader, ZQCVersionRecord& record);
ZQCBinaryReader& ReadStoreVersionRecord(ZQCBinaryReader& reader, ZQCStoreVersionRecord& record);

// True when the page store may be used: its country code is the current language's and its
// version the program's (letter case ignored). A mismatch is shown in a box; Retry shows it again,
// Cancel answers false, Ignore (developer mode) answers true at once.
ZQCBool CheckStoreVersion(const ZQCStoreVersionRecord& record);

// Shows developerId in an Abort/Retry/Ignore box in developer mode, userId in a Retry/Cancel box
// otherwise, both filled with the expected and the found text; the box's answer.
int ReportVersionMismatch(zq::msg::Choice<zq::msg::Arg::Text, zq::msg::Arg::Text> developerId,
    zq::msg::Choice<zq::msg::Arg::Text, zq::msg::Arg::Text> userId, const char* expected, const char* found);

namespace zq {

// A two-character version code as shown to the user: "20" shows as "2.0". Only the characters
// the code has are used, so "2" shows as "2" and "" as "".
ZQCString ShownVersion(const ZQCStringRef& code);

}
