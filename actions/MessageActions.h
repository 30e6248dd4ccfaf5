// Delay, which holds the action queue for a number of seconds; sendmessage, which hands a number
// to the display object with a message id; Quit, which closes the program; SaveUser, which writes
// the current user's record.
#pragma once

#include "actions/ActionKinds.h"

#include <cstdint>

// Runs until its time is up: Execute takes an engine timer slot, each 100 ms tick counts the time
// passed on the tick counter (wrapping), and the first tick at or after the end makes it done.
class ZQCDelayAction : public ZQCKeywordAction {
public:
    ZQCDelayAction() : ZQCKeywordAction(zq::act::Delay, NULL_RES) { }
    // Gives the timer back and, while it runs, marks itself done.
    ~ZQCDelayAction() override;
    void OnRetire() override;

    void OnTimer(const ZQCMessageInfo& message) override;
    // BE32 seconds.
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject* owner) override;
    // BE16 id, BE32 seconds.
    void WriteToStore(ZQCBinaryWriter& writer) override;
    // Starts the wait; a negative length waits as 0 does, until the first tick. False, and done at
    // once, when no timer slot can be had.
    ZQCBool Execute() override;
    ZQCBool IsRunning() override { return m_TimerActive; }
    // " %ld" of the seconds; 0.
    int GetParameterText(ZQCString& text) override;
    int SetParameterText(const ZQCStringRef&) override { return 5; }

    // 0 becomes 1.
    void SetSeconds(std::int32_t seconds) { m_Seconds = seconds != 0 ? seconds : 1; }

    std::int32_t m_Seconds { 0 };
    // The wait under way; a copy starts without one.
    zq::NotCopied<ZQCBool> m_TimerActive;
    zq::NotCopied<std::uint32_t> m_LastTick { 0 };
    zq::NotCopied<std::uint32_t> m_Remaining { 0 };

private:
    void StopTimer();
};

// Hands m_Value to the first display object whose message id is m_MessageId: in the owner's panel
// when the action has an owner, else in the open pages in order. A scheduled copy has no owner.
class ZQCSendMessageAction : public ZQCKeywordAction {
public:
    ZQCSendMessageAction() : ZQCKeywordAction(zq::act::sendmessage, NULL_RES) { }

    // BE16 message id, BE16 value (both sign-extended); the owner becomes the action's.
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject* owner) override;
    // The object's answer; true when no object has the message id.
    ZQCBool Execute() override;
    // A new sendmessage with the id and value and no owner, carrying the bindings.
    ZQCBool Fire() override;
    // "m_Objectname"; 0.
    int GetParameterText(ZQCString& text) override;

    ZQCBool SetParameters(std::int32_t messageId, std::int32_t value, ZQCEventObject* owner);

    std::int32_t m_MessageId { 0 };
    std::int32_t m_Value { 0 };
};

// A sendmessage that display objects make to describe a click on themselves, in the form tour
// files store it: BE16 id 15, BE16 message id, BE16 value. It reads back as a sendmessage.
class ZQCObjectMessageAction : public ZQCSendMessageAction {
public:
    void WriteToStore(ZQCBinaryWriter& writer) override;
};

// Posts WM_CLOSE to the main window, which closes the program its usual way. Stores nothing.
class ZQCQuitAction : public ZQCKeywordAction {
public:
    ZQCQuitAction() : ZQCKeywordAction(zq::act::Quit, NULL_RES) { }
    ZQCBool ReadFromStore(ZQCBinaryReader&, ZQCEventObject*) override { return true; }
    ZQCBool Execute() override;
};

// Has the title write the current user's record; true. Stores nothing.
class ZQCSaveUserAction : public ZQCKeywordAction {
public:
    ZQCSaveUserAction() : ZQCKeywordAction(zq::act::SaveUser, NULL_RES) { }
    ZQCBool ReadFromStore(ZQCBinaryReader&, ZQCEventObject*) override { return true; }
    ZQCBool Execute() override;
};
