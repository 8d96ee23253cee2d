#pragma once
// The SoundEffect node: "play" plays the node's sound for the evaluating
// object, "stop" stops the object's sound, "volume" sets its volume (percent);
// every signal passes on unchanged. The sound is a library sound picked in the
// editor (built in or the user's upload), a web address of an MP3, or a legacy
// sound tag; the setters' side effects decide which. Sounds come from the
// world's sound library, one shared sound per location, so "stop" and
// "volume" reach every channel of that sound. A looping sound started for a
// run-time object stops when the object leaves the game.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "assets/SoundType.h"
#include "display/SoundTransform.h"
#include "logic/Node.h"

namespace assets {
class VantSound;
}
namespace display {
class Event;
}

namespace logic::components {

class SoundEffect : public Node {
public:
    static constexpr const char* PATH = "logic.components.SoundEffect";

    struct Playing {
        std::shared_ptr<assets::VantSound> sound;
        bool loop = false;
    };

    using Node::Node;
    static std::shared_ptr<SoundEffect> create(const std::weak_ptr<core::EntityClass>& cls, const Json* record);

    // The user prefix of an uploaded sound's name ("12u" of "12u/boom.mp3"), if any.
    static std::optional<std::string> getUserPrefix(const std::string& name);
    // The name without its upload prefix.
    static std::string stripUserPrefix(const std::string& name);

    bool loop = false;
    assets::SoundType soundType = assets::SoundType::Unknown;
    // Volume of later plays, volume / 100.
    display::SoundTransform transform;
    // Object (held weakly: its class owns this node) -> the sound played for it last.
    std::map<std::weak_ptr<core::Entity>, Playing, std::owner_less<std::weak_ptr<core::Entity>>> states;

    const std::optional<std::string>& get_sound() const { return _sound; }
    const std::optional<std::string>& set_sound(const std::optional<std::string>& tag);
    const std::optional<std::string>& get_url() const { return _url; }
    const std::optional<std::string>& set_url(const std::optional<std::string>& address);
    const std::optional<std::string>& get_soundName() const { return _soundName; }
    const std::optional<std::string>& set_soundName(const std::optional<std::string>& name);
    const std::optional<std::string>& get_soundURL() const { return _soundURL; }
    const std::optional<std::string>& set_soundURL(const std::optional<std::string>& location);
    int32_t get_volume() const { return _volume; }
    int32_t set_volume(int32_t percent);

    void validate() override;
    // The status names what plays: the address, else the sound's name (a
    // loaded record shows what its setters leave).
    void syncState() override;
    void evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text,
                  const List& list = nullptr) override;
    void onDespawn(const EntityPtr& entity) override;
    void cleanup(Json* removedNodes = nullptr, Json* removedLinks = nullptr) override;
    void reset(bool editing) override;
    void resetEntity(const EntityPtr& entity) override;
    std::string toString() const override;
    void onSoundLoad(display::Event& event);

private:
    std::optional<std::string> _sound;
    int32_t _volume = 100;
    std::optional<std::string> _url;
    std::optional<std::string> _soundName;
    std::optional<std::string> _soundURL;
};

}  // namespace logic::components
