#pragma once
// Settings of the Advertisement nodes, shared by every Ad node of the game:
// the application, banner and full-screen ids for iOS and Android, the banner
// position and the test mode; written at commit. A field the user left as it
// was writes nothing, so an unknown banner position stays as it was.

#include <memory>
#include <string>

#include "logic/components/Ad.h"
#include "ui/nodeproperties/NodePanel.h"

namespace ui::nodeproperties {

class AdProperties : public NodePanel<logic::components::Ad> {
public:
    static std::shared_ptr<AdProperties> create(const std::shared_ptr<logic::components::Ad>& node);

    std::shared_ptr<widgets::InputText> appIdIos, bannerIdIos, interstitialIdIos;
    std::shared_ptr<widgets::InputText> appIdAndroid, bannerIdAndroid, interstitialIdAndroid;
    std::shared_ptr<widgets::ComboBox> position;
    std::shared_ptr<widgets::CheckBox> testMode;

    void populate() override;
    void commit() override;

    std::string className() const override { return "AdProperties"; }

private:
    friend class NodePanel<logic::components::Ad>;
    AdProperties() = default;
};

}  // namespace ui::nodeproperties
