/*
 * Runs one shader effect on the whole level, on some of its layers or on single objects, as the
 * mode says. "On" builds the shader from runtimeSettings and attaches it; "off" detaches it, and a
 * time signal moves its clock between the two. The settings list holds the configured values,
 * while inputs change only runtimeSettings, which reset copies back from settings. A non-null
 * shaderFilter is the sign that the effect is running, also per object, where the tile gets the
 * shader itself. A stage resize detaches and attaches a running effect again.
 */
#include "logic/properties/Shader.h"

#include <cmath>

#include "core/Entity.h"
#include "display/Clock.h"
#include "display/DisplayObject.h"
#include "display/Event.h"
#include "display/Stage.h"
#include "display/Tile.h"
#include "display/Timer.h"
#include "game/Level.h"
#include "game/World.h"
#include "logic/Port.h"
#include "shaders/Blur.h"
#include "shaders/Calibration.h"
#include "shaders/DotScreen.h"
#include "shaders/FilmShader.h"
#include "shaders/Glitch.h"
#include "shaders/GrayScale.h"
#include "shaders/Hexagonate.h"
#include "shaders/Hq2x.h"
#include "shaders/HueShift.h"
#include "shaders/Invert.h"
#include "shaders/Pixelated.h"
#include "shaders/Scanline.h"
#include "shaders/ShaderFilter.h"
#include "shaders/Shockwave.h"
#include "shaders/Threshold.h"
#include "shaders/ViewContext.h"
#include "shaders/Wavy.h"
#include "util/Log.h"
#include "util/LooseJson.h"
#include "util/Numbers.h"
#if __has_include("render/TileRenderSurface.h")
#include "display/Tilemap.h"
#include "render/TileRenderSurface.h"
// Without this macro targets() finds no foreground or background tilemap, and the interface mode
// reaches only the level's uiLayer.
#define PEBBLE_HAS_TILE_SURFACE 1
#endif

namespace logic::properties {

// known() accepts exactly these names. A new type also needs a branch in build() and, if it takes
// numbers, in resetDefaults() and applySettings().
const std::array<const char*, 15> Shader::shaderNames = {
    SHADER_CRT,  SHADER_GLITCH, SHADER_DOT,      SHADER_BLUR,   SHADER_SHOCKWAVE, SHADER_WAVY, SHADER_FILM,
    SHADER_HEX,  SHADER_GRAY,   SHADER_PIXELIZE, SHADER_INVERT, SHADER_HUE,       SHADER_THRESH, SHADER_HQ2X,
    SHADER_CALIBRATE};

namespace {
Shader& shaderOf(Node& n) { return static_cast<Shader&>(n); }
const Shader& shaderOf(const Node& n) { return static_cast<const Shader&>(n); }

// The type stands before the settings because set_type replaces the settings with defaults; a
// saved list read before it would be lost.
const Node::Setting shaderSettings[] = {
    {"mode", [](const Node& n) { return Node::Json(shaderOf(n).get_mode()); },
     [](Node& n, const Node::Json& v) {
         // A record without a mode keeps the whole-level default.
         if (!v.is_null()) shaderOf(n).set_mode(util::loose::toInt(v));
     }},
    {"type", [](const Node& n) { return Node::Json(shaderOf(n).get_type()); },
     [](Node& n, const Node::Json& v) {
         if (auto t = util::loose::toText(v)) shaderOf(n).set_type(*t);
     }},
    {"settings",
     [](const Node& n) {
         Node::Json list = Node::Json::array();
         for (double d : shaderOf(n).settings) list.push_back(d);
         return list;
     },
     [](Node& n, const Node::Json& v) {
         // Anything but an array leaves the list that is already there.
         if (!v.is_array()) return;
         std::vector<double> list;
         for (const auto& item : v) list.push_back(util::loose::toNumber(item));
         shaderOf(n).settings = std::move(list);
     }},
};

// addShader sets _active for these types; it does not clear it for the others.
bool animated(const std::string& type) {
    return type == Shader::SHADER_FILM || type == Shader::SHADER_WAVY || type == Shader::SHADER_GLITCH ||
           type == Shader::SHADER_CRT || type == Shader::SHADER_SHOCKWAVE;
}

std::string listText(const std::vector<double>& list) {
    std::string out = "[";
    for (size_t i = 0; i < list.size(); ++i) out += (i ? "," : "") + util::numberToText(list[i]);
    return out + "]";
}

// Clock milliseconds as seconds, so 2500 gives 2.5; a clock at or below zero gives 0.
double secondsNow() {
    auto ms = display::Clock::getTimer();
    return ms <= 0 ? 0 : static_cast<double>(ms) / 1000;
}
}  // namespace

// Stops a re-add still waiting after a resize.
Shader::~Shader() {
    if (_readd) _readd->stop();
}

std::shared_ptr<Shader> Shader::make(const std::weak_ptr<core::EntityClass>& cls, const Json* record) {
    auto node = std::make_shared<Shader>(cls);
    node->frame(PATH, "Shader", "things_digital.png", {"on", "off"}, {"on", "off"}, record, std::vector<bool>{true});
    node->serializable(record, shaderSettings);
    resetOnToggleMode[node] = true;
    // An empty saved list counts as no settings. Types that take no numbers therefore pass through
    // resetDefaults each time, which leaves their list empty.
    if (!node->settings.empty()) {
        LOG("SETTINGS LOADED:");
        for (double d : node->settings) LOG("SETTING:", d);
    } else {
        // A node without saved settings starts from its type's defaults.
        LOG("NO SHADER SETTINGS.");
        node->resetDefaults();
    }
    node->isTrigger = true;
    node->_active = true;
    return node;
}

bool Shader::known(const std::string& type) {
    for (const char* n : shaderNames)
        if (type == n) return true;
    return false;
}

// Puts the type's defaults into both lists. Known types without a branch get an empty list; an
// unknown type leaves both lists as they were.
void Shader::resetDefaults() {
    std::vector<double> d;
    if (_type == SHADER_CRT)
        d = {100, 6};
    else if (_type == SHADER_GLITCH)
        d = {0.03, 0.2, 5, 30, 0.02};
    else if (_type == SHADER_DOT)
        d = {3, 4.5};
    else if (_type == SHADER_BLUR)
        d = {256};
    else if (_type == SHADER_SHOCKWAVE) {
        // The wave starts in the middle of the view: 800 by 600 gives 400 and 300, in pixels.
        auto view = shaders::ViewContext::current();
        d = {view.viewWidth * 0.5, view.viewHeight * 0.5, 10, 0.8, 1};
    } else if (_type == SHADER_WAVY)
        d = {10, 10, 0.01};
    else if (_type == SHADER_FILM)
        d = {0.5, 0.3, 400};
    else if (_type == SHADER_HEX)
        d = {5};
    else if (_type == SHADER_PIXELIZE)
        d = {2048};
    else if (_type == SHADER_HUE || _type == SHADER_THRESH)
        d = {50};
    else if (_type == SHADER_CALIBRATE)
        d = {0.15, 1.2, 1.5};
    else if (!known(_type)) {
        LOG("Error - unknown shader type:", _type, ", abort!");
        return;
    }
    settings = d;
    runtimeSettings = d;
    LOG("Shader reset to default settings, type:", _type, " settings:", listText(d));
}

// "on" and "off" must stay the last two names: evaluate finds them by counting back from the end,
// and takes the inputs before them as settings by their index.
std::vector<std::string> Shader::inputNamesFor(const std::string& type) {
    if (type == SHADER_BLUR) return {"focus", "on", "off"};
    if (type == SHADER_HUE) return {"shift", "on", "off"};
    if (type == SHADER_THRESH) return {"limit", "on", "off"};
    if (type == SHADER_CALIBRATE) return {"brite", "contr", "sat", "on", "off"};
    if (type == SHADER_SHOCKWAVE) return {"xpos", "ypos", "on", "off"};
    return {"on", "off"};
}

const std::string& Shader::set_type(const std::string& type) {
    set_status(type);
    // Setting the same type again must not throw away its settings or rebuild its ports.
    if (type == _type) return _type;
    _type = type;
    resetDefaults();
    // A running effect is replaced at once; this comes after resetDefaults because build() reads
    // the new runtimeSettings.
    if (shaderFilter) addShader(nullptr);
    inputNames = inputNamesFor(type);
    // Ports are rebuilt only when their number changes. Blur to hue keeps its three ports and
    // renames them, while blur to calibration goes from three to five and makes new ones.
    if (inputNames.size() != inputs.size()) {
        while (!inputs.empty()) {
            auto port = inputs.back();
            inputs.pop_back();
            port->cleanup();
        }
        buildPorts(static_cast<int32_t>(inputNames.size()), static_cast<int32_t>(outputs.size()), nullptr, nullptr,
                   nullptr);
    }
    for (size_t i = 0; i < inputs.size() && i < inputNames.size(); ++i) inputs[i]->name = inputNames[i];
    portsChanged();
    return _type;
}

int32_t Shader::set_mode(int32_t mode) {
    if (mode != _mode && shaderFilter) {
        // The order matters: removeShader finds its targets through the old _mode. The filter is
        // then cleared so that addShader does not run removeShader again under the new mode.
        removeShader(nullptr);
        shaderFilter = nullptr;
        _mode = mode;
        addShader(nullptr);
    } else {
        _mode = mode;
    }
    return _mode;
}

// Makes a new shader from the working values, with 0 for a missing one. Hue and threshold are
// percentages, so 50 becomes 0.5. An unknown type gives null, which callers must check.
std::shared_ptr<shaders::Shader> Shader::build() const {
    auto s = [this](size_t i) { return i < runtimeSettings.size() ? runtimeSettings[i] : 0.0; };
    const std::string& t = _type;
    if (t == SHADER_CRT) return std::make_shared<shaders::Scanline>(s(0), s(1));
    if (t == SHADER_GLITCH) return std::make_shared<shaders::Glitch>(s(0), s(1), s(2), s(3), s(4));
    if (t == SHADER_DOT) return std::make_shared<shaders::DotScreen>(s(0), s(1));
    if (t == SHADER_BLUR) return std::make_shared<shaders::Blur>(s(0));
    if (t == SHADER_SHOCKWAVE) return std::make_shared<shaders::Shockwave>(s(0), s(1), s(2), s(3), s(4));
    if (t == SHADER_WAVY) return std::make_shared<shaders::Wavy>(s(0), s(1), s(2));
    if (t == SHADER_FILM) return std::make_shared<shaders::FilmShader>(s(0), s(1), s(2));
    if (t == SHADER_HEX) return std::make_shared<shaders::Hexagonate>(s(0));
    if (t == SHADER_GRAY) return std::make_shared<shaders::GrayScale>();
    if (t == SHADER_PIXELIZE) return std::make_shared<shaders::Pixelated>(s(0));
    if (t == SHADER_INVERT) return std::make_shared<shaders::Invert>();
    if (t == SHADER_HUE) return std::make_shared<shaders::HueShift>(s(0) / 100);
    if (t == SHADER_THRESH) return std::make_shared<shaders::Threshold>(s(0) / 100);
    if (t == SHADER_HQ2X) return std::make_shared<shaders::Hq2x>();
    if (t == SHADER_CALIBRATE) return std::make_shared<shaders::Calibration>(s(0), s(1), s(2));
    return nullptr;
}

// Lists what the current mode filters, without null entries; it is empty when there is no level or
// in the per-object mode. The interface mode can give two targets, the tilemap and the uiLayer.
std::vector<std::shared_ptr<display::DisplayObject>> Shader::targets() const {
    std::vector<std::shared_ptr<display::DisplayObject>> list;
    const auto& level = game::World::get_instance()->get_currentLevel();
    if (!level) return list;
    if (_mode == MODE_WORLD) list.push_back(level);
#ifdef PEBBLE_HAS_TILE_SURFACE
    if (auto* surface = dynamic_cast<render::TileRenderSurface*>(level->renderSurface.get())) {
        if (_mode == MODE_FG) list.push_back(surface->tilemapFG);
        if (_mode == MODE_BG) list.push_back(surface->tilemapBG);
        if (_mode == MODE_UI) list.push_back(surface->tilemapUI);
    }
#endif
    if (_mode == MODE_UI || _mode == MODE_TEXT) list.push_back(level->uiLayer);
    std::erase(list, nullptr);
    return list;
}

void Shader::listenForResize() {
    // While the remembered stage lives the listener is already on it, so repeated "on" signals do
    // not add another.
    if (!_stage.expired()) return;
    auto stage = game::World::get_instance()->get_stage();
    if (!stage) return;
    _stage = stage;
    auto me = std::static_pointer_cast<Shader>(shared_from_this());
    stage->addEventListener(display::Event::RESIZE, me, &Shader::onStageResize, false, 0, true);
}

void Shader::onStageResize(display::Event&) { resizeHandler(); }

void Shader::addShader(const EntityPtr& entity) {
    listenForResize();
    // Building comes first, so an unknown type leaves the running effect untouched.
    auto built = build();
    if (!built) {
        LOG("Error - unknown shader type:", _type, ", abort!");
        return;
    }
    shader = built;
    if (animated(_type)) _active = true;
    // Takes off the previous effect before the new filter is stored; with an object given in
    // per-object mode, only that object is cleared.
    if (shaderFilter) removeShader(entity);
    shaderFilter = std::make_shared<shaders::ShaderFilter>(shader);
    if (_mode == MODE_OBJECT) {
        if (!entity) {
            LOG("Warning - unable ");
            return;
        }
        // An object without a tile is still recorded in shadedEntities, so it counts as switched
        // on.
        if (entity->tile) entity->tile->shader = shader;
        shadedEntities[entity] = true;
        if (entity->get_id() < 0 && entity->nodeRefs) {
            auto me = shared_from_this();
            auto& refs = *entity->nodeRefs;
            // The search keeps the node from being listed twice, since "on" and a resize can both
            // come here again for the same object.
            if (std::find(refs.begin(), refs.end(), me) == refs.end()) refs.push_back(me);
        }
        return;
    }
    if (_mode < MODE_WORLD || _mode > MODE_TEXT) {
        LOG("Error - unknown shader mode:", _mode, ", abort!");
        return;
    }
    // The filter list is set as a whole, so this filter takes the place of those the target had.
    for (const auto& target : targets()) target->set_filters({shaderFilter});
}

// In per-object mode an object clears just that object, and null clears all the shaded ones. The
// shaderFilter field is left alone, so the caller decides whether the effect still counts as
// running.
void Shader::removeShader(const EntityPtr& entity) {
    if (_mode == MODE_OBJECT) {
        if (entity) {
            if (entity->tile) entity->tile->shader = nullptr;
            shadedEntities.erase(entity);
            return;
        }
        for (auto& [weak, _] : shadedEntities)
            if (auto e = weak.lock(); e && e->tile) e->tile->shader = nullptr;
        shadedEntities.clear();
        return;
    }
    if (_mode < MODE_WORLD || _mode > MODE_TEXT) {
        LOG("Error - unknown shader mode:", _mode, ", in remove filter abort!");
        return;
    }
    for (const auto& target : targets()) target->set_filters({});
}

// Takes over edited settings: a shader of the current type gets them as parameters without being
// rebuilt, and runtimeSettings is replaced for later builds.
void Shader::applySettings() {
    if (!known(_type)) {
        LOG("Error - unknown shader type:", _type, ", abort!");
        return;
    }
    auto s = [this](size_t i) { return i < settings.size() ? settings[i] : 0.0; };
    // The probe serves only to compare class names. The kept shader can be of an earlier type, as
    // set_type does not rebuild it when no effect is running, and it would not have these
    // parameters.
    auto probe = build();
    if (shader && probe && shader->className() == probe->className()) {
        auto set = [this](const char* uniform, double value) { shader->setParameter(uniform, {value}); };
        const std::string& t = _type;
        if (t == SHADER_CRT) {
            set("scanlines", s(0));
            set("curve", s(1));
        } else if (t == SHADER_GLITCH) {
            set("shake_power", s(0));
            set("shake_rate", s(1));
            set("shake_speed", s(2));
            set("shake_block_size", s(3));
            set("shake_color_rate", s(4));
        } else if (t == SHADER_DOT) {
            set("scale", M_PI / s(0));
            set("angle", s(1));
        } else if (t == SHADER_BLUR) {
            set("textureSize", s(0));
        } else if (t == SHADER_SHOCKWAVE) {
            auto view = shaders::ViewContext::current();
            // Pixels become a fraction of the view: x 400 with scroll 0 in a view 800 wide gives
            // 0.5.
            shader->setParameter("center", {(s(0) + view.scrollX) / view.viewWidth,
                                            (s(1) + view.scrollY) / view.viewHeight});
            set("sx", s(2));
            set("sy", s(3));
            set("speed", s(4));
        } else if (t == SHADER_WAVY) {
            set("speed", s(0));
            set("wavy", s(1));
            set("depth", s(2));
        } else if (t == SHADER_FILM) {
            set("nIntensity", s(0));
            set("sIntensity", s(1));
            set("sCount", s(2));
        } else if (t == SHADER_HEX) {
            set("scale", s(0));
        } else if (t == SHADER_PIXELIZE) {
            set("pixelization", s(0));
        } else if (t == SHADER_HUE) {
            set("colorShift", s(0) / 100);
        } else if (t == SHADER_THRESH) {
            set("thresh", s(0) / 100);
        } else if (t == SHADER_CALIBRATE) {
            set("brightness", s(0));
            set("contrast", s(1));
            set("saturation", s(2));
        }
    }
    runtimeSettings = settings;
}

// The time travels as the value under index -1, which no input port uses, so evaluate can tell it
// from a signal.
void Shader::trigger(const EntityPtr& entity, double time) { evaluate(entity, -1, time, std::nullopt, nullptr); }

void Shader::evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text, const List& list) {
    Node::evaluate(entity, index, value, text, list);
    double v = number(value);
    auto setWorking = [this](size_t i, double d) {
        // A short list is filled up with zeros so that the index exists.
        if (runtimeSettings.size() <= i) runtimeSettings.resize(i + 1, 0.0);
        runtimeSettings[i] = d;
    };
    if (index >= 0) {
        // Setting inputs store the value for the next build and, if the effect is running, also
        // change the live shader. They fire no output, so each closes the profile itself. The
        // scaling must match build(): a hue of 50 is sent as 0.5.
        if (_type == SHADER_BLUR && index == 0) {
            setWorking(0, v);
            if (shaderFilter && shader) shader->setParameter("textureSize", {v});
            endProfile();
            return;
        }
        if (_type == SHADER_HUE && index == 0) {
            setWorking(0, v);
            if (shaderFilter && shader) shader->setParameter("colorShift", {v / 100});
            endProfile();
            return;
        }
        if (_type == SHADER_THRESH && index == 0) {
            setWorking(0, v);
            if (shaderFilter && shader) shader->setParameter("thresh", {v / 100});
            endProfile();
            return;
        }
        if (_type == SHADER_CALIBRATE && index <= 2) {
            setWorking(index, v);
            static const char* uniforms[] = {"brightness", "contrast", "saturation"};
            if (shaderFilter && shader) shader->setParameter(uniforms[index], {v});
            endProfile();
            return;
        }
        if (_type == SHADER_SHOCKWAVE && index <= 1) {
            // Takes effect at the next "on".
            setWorking(index, v);
            endProfile();
            return;
        }
    }
    if (index == -1) {
        // Time since the effect's start: started at 12 and triggered at 12.5, the shader gets 0.5.
        if (shader) shader->setParameter("uTime", {v - startedAt});
        endProfile();
        return;
    }
    // Setting inputs and time signals have returned by now, so they do not restart the effect's
    // clock.
    startedAt = secondsNow();
    auto n = static_cast<int32_t>(inputs.size());
    // With calibration's five inputs "on" is 3 and "off" is 4; with a plain type they are 0 and 1.
    if (index == n - 2) {
        addShader(entity);
        fire(entity, 0, value, std::nullopt, nullptr);
    } else if (index == n - 1) {
        // This must run before the test below, which looks at whether any shaded object is left.
        removeShader(entity);
        // "off" ends the effect until the next "on"; per object, once the last
        // object has switched off.
        if (_mode != MODE_OBJECT || shadedEntities.empty()) shaderFilter = nullptr;
        fire(entity, 1, value, std::nullopt, nullptr);
    } else {
        endProfile();
    }
}

// An entry left behind would keep shadedEntities from becoming empty, and the last "off" would
// then not end the effect.
void Shader::onDespawn(const EntityPtr& entity) { shadedEntities.erase(entity); }

void Shader::resizeHandler() {
    LOG("--- resize shader ---");
    if (!shaderFilter) {
        LOG("no shader running, ignore...");
        return;
    }
    if (_mode == MODE_OBJECT) {
        // removeShader and addShader change shadedEntities, so the living objects are gathered
        // first and the map is not walked while it changes.
        std::vector<EntityPtr> shaded;
        for (auto& [weak, _] : shadedEntities)
            if (auto e = weak.lock()) shaded.push_back(e);
        for (const auto& e : shaded) {
            removeShader(e);
            addShader(e);
        }
        return;
    }
    if (_mode < MODE_WORLD || _mode > MODE_TEXT) {
        LOG("Error - unknown shader mode:", _mode, ", in remove filter abort!");
        return;
    }
    auto list = targets();
    // Only the first target is looked at; if it carries no filter, there is nothing to renew.
    if (list.empty() || list.front()->get_filters().empty()) return;
    LOG("add and remove global shader");
    removeShader(nullptr);
    // A second resize before the delay has passed replaces the waiting re-add, so only one is
    // pending.
    if (_readd) _readd->stop();
    // The timer holds the node weakly, so a pending re-add does not keep it alive.
    std::weak_ptr<Node> me = shared_from_this();
    _readd = display::Timer::delay(
        [me]() {
            if (auto node = std::static_pointer_cast<Shader>(me.lock()); node && !node->cleanedUp)
                node->addShader(nullptr);
        },
        2);
}

// Clears the level's filters in whatever mode, then the shaded tiles, then the mode's own targets.
// Values that came through inputs are dropped in favour of the configured settings.
void Shader::reset(bool editing) {
    if (const auto& level = game::World::get_instance()->get_currentLevel()) level->set_filters({});
    for (auto& [weak, _] : shadedEntities)
        if (auto e = weak.lock(); e && e->tile) e->tile->shader = nullptr;
    shadedEntities.clear();
    removeShader(nullptr);
    shaderFilter = nullptr;
    runtimeSettings = settings;
    Node::reset(editing);
}

void Shader::cleanup(Json* removedNodes, Json* removedLinks) {
    // The listener is removed here and not in the destructor, because shared_from_this no longer
    // works once the last owner is gone.
    if (auto stage = _stage.lock())
        stage->removeEventListener(display::Event::RESIZE, std::static_pointer_cast<Shader>(shared_from_this()),
                                   &Shader::onStageResize);
    _stage.reset();
    if (_readd) {
        _readd->stop();
        _readd.reset();
    }
    Node::cleanup(removedNodes, removedLinks);
}

}  // namespace logic::properties
