// The file actions FileSaveAs and FileOpen: placed in a file hotspot's handlers, they run the
// hotspot's file command.
#pragma once

#include "actions/ActionKinds.h"

// Runs the file command of the file hotspot that holds it and answers its result; an owner that
// is not a file hotspot (or none) answers false and nothing happens. FileSaveAs and FileOpen
// behave alike: the hotspot decides what its command does.
class ZQCFileCommandAction : public ZQCKeywordAction {
public:
    using ZQCKeywordAction::ZQCKeywordAction;
    // Stores nothing; the owner is recorded.
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject* owner) override { return ReadOwnerOnly(reader, owner); }
    ZQCBool Execute() override;
};

class ZQCFileSaveAsAction : public ZQCFileCommandAction {
public:
    ZQCFileSaveAsAction() : ZQCFileCommandAction(zq::act::FileSaveAs, NULL_RES) { }
};

class ZQCFileOpenAction : public ZQCFileCommandAction {
public:
    ZQCFileOpenAction() : ZQCFileCommandAction(zq::act::FileOpen, NULL_RES) { }
};
