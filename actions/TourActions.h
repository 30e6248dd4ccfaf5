// The actions through which pages drive tours: Tour sends one of ten commands to the tour panel
// that holds it, SaveTour names the recorded tour and saves it under a new file name, LoadTour
// opens the tour page and loads a saved tour into it, DeleteTour keeps an object id.
#pragma once

#include "actions/ActionKinds.h"
#include "foundation/ZQCString.h"

#include <cstdint>

class ZQCTourFilePanel;

class ZQCTourAction : public ZQCKeywordAction {
public:
    // The commands in the order of their stored codes; the first code the command equals wins.
    enum Command : int { kSave, kLoad, kRemoveLastPlace, kPlay, kStop, kPause, kResume, kRecord, kStepForward, kStepBack, kCommandCount };

    ZQCTourAction() : ZQCKeywordAction(zq::act::Tour, NULL_RES) { }

    // Ten BE16 codes, BE16 command, then the name (save and load) or a BE16 play flag (play);
    // the owner becomes the action's.
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject* owner) override;
    void WriteToStore(ZQCBinaryWriter& writer) override;
    // Runs the command on the tour panel of the owner's panel. Save and load answer the file's
    // result; everything else, an owner outside a tour panel and a command no code names, true.
    ZQCBool Execute() override;
    // The command's number, then "," and the name for save and load, else " %d" of the play flag.
    int GetParameterText(ZQCString& text) override;
    int SetParameterText(const ZQCStringRef&) override { return 5; }

    // The command the stored command code names; kCommandCount for none.
    int MatchCommand() const;

    std::int32_t m_Codes[kCommandCount] {};
    std::int32_t m_Command { 0 };
    ZQCString m_Name;
    ZQCBool m_PlayFlag { true };
};

// Names the tour of the last open page with a tour panel by the text of an edit box of the
// owner's panel, and saves it under a new file name. True in every case.
class ZQCSaveTourAction : public ZQCKeywordAction {
public:
    ZQCSaveTourAction() : ZQCKeywordAction(zq::act::SaveTour, NULL_RES) { }
    // BE16 object id of the edit box; the owner becomes the action's.
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject* owner) override;
    ZQCBool Execute() override;

    std::int32_t m_NameBoxId { -1 };
};

// Made in code by the saved-tour lists: closes what is open over the first page, opens the tour
// page and loads the tour into its panel, showing the tour's name in an object of it. Stores
// nothing. True in every case.
class ZQCLoadTourAction : public ZQCKeywordAction {
public:
    ZQCLoadTourAction() : ZQCKeywordAction(zq::act::LoadTour, NULL_RES) { }
    ZQCBool ReadFromStore(ZQCBinaryReader&, ZQCEventObject*) override { return true; }
    ZQCBool Execute() override;

    ZQCBool SetParameters(std::int32_t pageId, std::int32_t nameDisplayId, const ZQCStringRef& path, ZQCEventObject* owner);

    std::int32_t m_PageId { 0 };
    std::int32_t m_NameDisplayId { -1 };
    ZQCString m_Path;
};

// Keeps an object id and changes nothing; saved tours are deleted from their list.
class ZQCDeleteTourAction : public ZQCKeywordAction {
public:
    ZQCDeleteTourAction() : ZQCKeywordAction(zq::act::DeleteTour, NULL_RES) { }
    // BE16 object id; the owner becomes the action's.
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject* owner) override;
    ZQCBool Execute() override { return true; }

    std::int32_t m_ObjectId { -1 };
};

namespace zq {

// The tour panel of the last open page that has one (its first panel of kind TourPanel); null
// when none has.
ZQCTourFilePanel* FindOpenTourPanel();

}
