#pragma once
// Settings of an effect (Shader) node: the effect, what it covers (six
// targets), and up to five parameters of the chosen effect. Every change is
// written at once; a parameter change also reaches a running effect. The five
// parameter rows are built once and shown per effect from one table; a row
// keeps a step or a number of decimals the table leaves open from the effect
// it showed before. A parameter change writes the whole list, with the stored
// value of each row the user left alone.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "logic/properties/Shader.h"
#include "ui/nodeproperties/NodePanel.h"

namespace ui::nodeproperties {

class ShaderProperties : public NodePanel<logic::properties::Shader> {
public:
    static constexpr int32_t ROWS = 5;

    static std::shared_ptr<ShaderProperties> create(const std::shared_ptr<logic::properties::Shader>& node);

    std::shared_ptr<widgets::ComboBox> shaders;
    std::shared_ptr<widgets::RadioButton> affectObject, affectWorld, affectFG, affectBG, affectUI, affectText;
    std::shared_ptr<widgets::VBox> settingsVBox;
    std::vector<std::shared_ptr<widgets::HBox>> hboxes;
    std::vector<std::shared_ptr<widgets::Label>> labels;
    std::vector<std::shared_ptr<widgets::NumericStepper>> steppers;

    void populate() override;
    void setType();
    void setMode();
    // Writes the shown rows' values as the node's settings and applies them.
    void step();
    // Shows the rows of the node's current effect and sends "resize".
    void syncType();
    void hideSettings();
    // How many rows the effect shows; 0 for effects without parameters and
    // unknown names.
    static int32_t rowCount(const std::string& type);

    std::string className() const override { return "ShaderProperties"; }

private:
    friend class NodePanel<logic::properties::Shader>;
    ShaderProperties() = default;
};

}  // namespace ui::nodeproperties
