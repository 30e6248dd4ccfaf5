// The registration of the title's own kinds.
#include "title/TitleKinds.h"

// Fills the caller's registry with the title's actions, display objects and panels, one table per
// family, each row tying an identifier to a kind built from the class that serves it.
void RegisterTitleKinds(zq::KindRegistry& kinds)
{
    // GlobeLink alone builds its kind from two action classes; the other rows name one each.
    kinds.RegisterActions({
        { zq::act::GlobeLink, zq::KeywordActionKind<ZQCGlobeLinkAction, ZQCPageLinkAction>() },
        { zq::act::LoadEnv, zq::KeywordActionKind<ZQCLoadEnvAction>() },
        { zq::act::UnloadEnv, zq::KeywordActionKind<ZQCUnloadEnvAction>() },
        { zq::act::Habitat, zq::KeywordActionKind<ZQCHabitatAction>() },
    });
    // MakeKind takes the family's base class first, then the row's own class.
    kinds.RegisterDisplayObjects({
        { zq::obj::IndexGroupCollage, zq::MakeKind<ZQCDisplayObject, ZQCIndexGroupCollage> },
        { zq::obj::VideoGroupCollage, zq::MakeKind<ZQCDisplayObject, ZQCVideoGroupCollage> },
        { zq::obj::KFGroupCollage, zq::MakeKind<ZQCDisplayObject, ZQCKFGroupCollage> },
        { zq::obj::HabitatControl, zq::MakeKind<ZQCDisplayObject, ZQCHabitatControl> },
    });
    // The login panel follows in a second call, so RegisterPanels has to add to these rows, not
    // replace them.
    kinds.RegisterPanels({
        { zq::panel::KeyFactsPanel, zq::MakeKind<zq::PanelBase, ZQCKeyFactsPanel> },
        { zq::panel::GlobePanel, zq::MakeKind<zq::PanelBase, ZQCGlobePanel> },
        { zq::panel::HabitatPanel, zq::MakeKind<zq::PanelBase, ZQCHabitatPanel> },
    });
    // The login panel reads the title's user table, so it is this floor's kind.
    kinds.RegisterPanels({ { zq::panel::LoginPanel, zq::MakeKind<zq::PanelBase, ZQCLoginPanel> } });
}
