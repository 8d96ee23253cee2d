#pragma once
// Fills the node kinds' panel registry (logic::PropertyPanels::registerPanel) with
// every settings panel of the editors, the settings-free panels with their help
// links, and the bare panel for every other kind. The program calls it once at
// start; tests call it in their set-up.

namespace ui::nodeproperties {

class Panels {
public:
    static void registerAll();
};

}  // namespace ui::nodeproperties
