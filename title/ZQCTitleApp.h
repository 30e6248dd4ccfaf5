// The title application object: what the engine calls of the title at start-up, and the 3D
// module the title owns.
#pragma once

#include "engine/ZQCTitleAppBase.h"
#include "foundation/ZQCString.h"
#include "graphics/ZQCStyle.h"
#include "title/ZQC3DModule.h"

#include <memory>

class ZQCTitleApp : public ZQCTitleAppBase {
public:
    // Reads the "fadesound" setting; always true.
    ZQCBool Initialise() override;
    // Reads the title data block as far as its style table: the two part offsets, the option list
    // (passed over) and the style table. False only when the table cannot be made or read; the
    // table is then dropped. FIXME: the rest of the block (the find sites, the second part, the
    // link table, the options' states) is read with the title's screens.
    ZQCBool LoadFromStore(ZQCBinaryReader& reader) override;
    // The title's text styles; null until they are read.
    ZQCStyleTable* GetStyleTable() override { return m_StyleTable.get(); }

    // The program's title, string 1200, read afresh into the title's own text on every call;
    // empty when the string table lacks it.
    const ZQCString& GetProgramTitle();

    ZQC3DModule& Get3DModule() { return m_3DModule; }
    ZQCBool IsFadeSoundOn() const { return m_FadeSound; }

private:
    ZQC3DModule m_3DModule;
    std::unique_ptr<ZQCStyleTable> m_StyleTable;
    ZQCString m_ProgramTitle;
    ZQCBool m_FadeSound { true };
};
