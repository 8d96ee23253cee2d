#pragma once
// Puts one of the fifteen effect shaders over the running game and takes it
// off again: over the whole level, one render layer, the HUD layer or only the
// object that sent "on". Parameter inputs change a running effect; as a
// trigger node it advances the effect's time every frame.

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "logic/properties/PropertyNode.h"

namespace display {
class DisplayObject;
class Event;
class Stage;
class Timer;
}  // namespace display
namespace shaders {
class Shader;
class ShaderFilter;
}  // namespace shaders

namespace logic::properties {

class Shader : public PropertyNode {
public:
    using PropertyNode::PropertyNode;
    ~Shader() override;
    static constexpr const char* PATH = "logic.properties.Shader";
    static std::shared_ptr<Shader> make(const std::weak_ptr<core::EntityClass>& cls, const Json* record);

    static constexpr const char* SHADER_CRT = "retro tv";
    static constexpr const char* SHADER_GLITCH = "glitch";
    static constexpr const char* SHADER_DOT = "dot screen";
    static constexpr const char* SHADER_BLUR = "blur";
    static constexpr const char* SHADER_SHOCKWAVE = "shockwave";
    static constexpr const char* SHADER_WAVY = "wavy";
    static constexpr const char* SHADER_FILM = "film";
    static constexpr const char* SHADER_HEX = "hexagon";
    static constexpr const char* SHADER_GRAY = "grayscale";
    static constexpr const char* SHADER_PIXELIZE = "pixelize";
    static constexpr const char* SHADER_INVERT = "invert";
    static constexpr const char* SHADER_HUE = "color shift";
    static constexpr const char* SHADER_THRESH = "threshold";
    static constexpr const char* SHADER_HQ2X = "hq2x";
    static constexpr const char* SHADER_CALIBRATE = "calibration";
    static const std::array<const char*, 15> shaderNames;

    static constexpr int32_t MODE_WORLD = 1;
    static constexpr int32_t MODE_FG = 2;
    static constexpr int32_t MODE_BG = 3;
    static constexpr int32_t MODE_UI = 4;
    static constexpr int32_t MODE_OBJECT = 5;
    static constexpr int32_t MODE_TEXT = 6;

    // The saved parameters, and the working copy that parameter inputs change.
    std::vector<double> settings;
    std::vector<double> runtimeSettings;
    // The effect built last; kept after it is taken off.
    std::shared_ptr<shaders::Shader> shader;
    // The filter of the running effect; none while no effect runs.
    std::shared_ptr<shaders::ShaderFilter> shaderFilter;
    // The objects whose tile carries this node's effect.
    std::map<std::weak_ptr<core::Entity>, bool, std::owner_less<std::weak_ptr<core::Entity>>> shadedEntities;
    // Seconds on the system timer at the last "on" or "off".
    double startedAt = 0;

    const std::string& get_type() const { return _type; }
    const std::string& set_type(const std::string& type);
    int32_t get_mode() const { return _mode; }
    int32_t set_mode(int32_t mode);
    void resetDefaults();
    void applySettings();
    void addShader(const EntityPtr& entity);
    void removeShader(const EntityPtr& entity);
    // Rebuilds a running effect after the stage changed size.
    void resizeHandler();
    void onStageResize(display::Event& event);

    void trigger(const EntityPtr& entity, double time) override;
    void evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text,
                  const List& list = nullptr) override;
    void onDespawn(const EntityPtr& entity) override;
    void reset(bool editing) override;
    void cleanup(Json* removedNodes = nullptr, Json* removedLinks = nullptr) override;

private:
    std::string _type = SHADER_CRT;
    int32_t _mode = MODE_WORLD;
    std::shared_ptr<display::Timer> _readd;
    // The stage whose "resize" the node follows, once the world is on one.
    std::weak_ptr<display::Stage> _stage;

    void listenForResize();

    std::shared_ptr<shaders::Shader> build() const;
    // The display objects whose filter list the mode replaces.
    std::vector<std::shared_ptr<display::DisplayObject>> targets() const;
    static std::vector<std::string> inputNamesFor(const std::string& type);
    static bool known(const std::string& type);
};

}  // namespace logic::properties
