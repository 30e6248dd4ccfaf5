// The title application object: what the engine calls of the title at start-up, and the 3D
// module the title owns.
#pragma once

#include "engine/ZQCTitleAppBase.h"
#include "foundation/ZQCString.h"
#include "title/ZQC3DModule.h"

class ZQCTitleApp : public ZQCTitleAppBase {
public:
    // Reads the "fadesound" setting; always true.
    ZQCBool Initialise() override;
    // FIXME: the title data block (keyed positions, options) is read with the title's screens;
    // until then the block is passed over.
    ZQCBool LoadFromStore(ZQCBinaryReader& reader) override;

    // The program's title, string 1200, read afresh into the title's own text on every call;
    // empty when the string table lacks it.
    const ZQCString& GetProgramTitle();

    ZQC3DModule& Get3DModule() { return m_3DModule; }
    ZQCBool IsFadeSoundOn() const { return m_FadeSound; }

private:
    ZQC3DModule m_3DModule;
    ZQCString m_ProgramTitle;
    ZQCBool m_FadeSound { true };
};
