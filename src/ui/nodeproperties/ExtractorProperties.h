#pragma once
// Settings of an Extractor node: the object it reads (the one running the
// behaviour, or another placed object) and the property it sends (a standard
// one, or an object value of the target's class and its ancestors). Each
// choice is written at once; commit detaches the panel from its lists.

#include <memory>
#include <string>

#include "logic/properties/Extractor.h"
#include "ui/nodeproperties/NodePanel.h"

namespace core {
class EntityClass;
}

namespace ui::nodeproperties {

class ExtractorProperties : public NodePanel<logic::properties::Extractor> {
public:
    static std::shared_ptr<ExtractorProperties> create(const std::shared_ptr<logic::properties::Extractor>& node);

    std::shared_ptr<widgets::RadioButton> currentObject;
    std::shared_ptr<widgets::RadioButton> selectObject;
    std::shared_ptr<widgets::ComboBox> entityClassPicker;
    std::shared_ptr<widgets::ComboBox> entityPicker;
    std::shared_ptr<widgets::ComboBox> propPicker;

    void populate() override;
    void commit() override;
    void targetTypeSelected();
    void entityClassSelected();
    void entitySelected();
    void propSelected();
    // The standard names, then the object values of `cls` and its ancestors.
    void populateProps(const std::shared_ptr<core::EntityClass>& cls);
    void addPropsForClass(const std::shared_ptr<core::EntityClass>& cls);
    // Back to "x" when the list stands on an object-value name.
    void resetPropSelection();

    std::string className() const override { return "ExtractorProperties"; }

private:
    friend class NodePanel<logic::properties::Extractor>;
    ExtractorProperties() = default;
    void listen(const std::shared_ptr<widgets::ComboBox>& picker, const std::string& key, Handler handler);
};

}  // namespace ui::nodeproperties
