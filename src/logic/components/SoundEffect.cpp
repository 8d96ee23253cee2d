/*
 * Plays, stops and adjusts one configured sound on behalf of many objects. The setters clear each
 * other's fields and choose soundType, which later decides the location that evaluate() asks the
 * sound library for. A play records the sound under its object in states, and stop, volume,
 * despawn and reset find it there again. A sound that is still loading is started later by
 * onSoundLoad(), through a listener that removes itself once the load event arrives.
 */
#include "logic/components/SoundEffect.h"

#include <algorithm>

#include "assets/SoundLibrary.h"
#include "assets/VantSound.h"
#include "core/Entity.h"
#include "events/AudioEvent.h"
#include "game/World.h"
#include "logic/components/Rows.h"
#include "util/Log.h"
#include "util/Numbers.h"

namespace logic::components {

namespace {

using OptText = std::optional<std::string>;
Node::Json soundText(const OptText& t) { return t ? Node::Json(*t) : Node::Json(); }

// Apart from loop, the rows write through the setters, so loading a record has the same side
// effects on the other fields, soundType and the status as an edit.
const Node::Setting soundEffectSettings[] = {
    {"sound", [](const Node& n) { return soundText(static_cast<const SoundEffect&>(n).get_sound()); },
     [](Node& n, const Node::Json& v) { static_cast<SoundEffect&>(n).set_sound(util::loose::toText(v)); }},
    flagRow<SoundEffect, &SoundEffect::loop>("loop"),
    {"volume", [](const Node& n) { return Node::Json(static_cast<const SoundEffect&>(n).get_volume()); },
     [](Node& n, const Node::Json& v) { static_cast<SoundEffect&>(n).set_volume(util::loose::toInt(v)); }},
    {"url", [](const Node& n) { return soundText(static_cast<const SoundEffect&>(n).get_url()); },
     [](Node& n, const Node::Json& v) { static_cast<SoundEffect&>(n).set_url(util::loose::toText(v)); }},
    {"soundName", [](const Node& n) { return soundText(static_cast<const SoundEffect&>(n).get_soundName()); },
     [](Node& n, const Node::Json& v) { static_cast<SoundEffect&>(n).set_soundName(util::loose::toText(v)); }},
    {"soundURL", [](const Node& n) { return soundText(static_cast<const SoundEffect&>(n).get_soundURL()); },
     [](Node& n, const Node::Json& v) { static_cast<SoundEffect&>(n).set_soundURL(util::loose::toText(v)); }}};

std::string orNull(const OptText& t) { return t ? *t : std::string("null"); }

}  // namespace

// The text before the first slash counts as a user prefix when it ends in 'u': "12u/boom.mp3"
// gives "12u", while "effects/boom.mp3", "/boom.mp3" and a name without a slash give nothing.
std::optional<std::string> SoundEffect::getUserPrefix(const std::string& name) {
    auto slash = name.find('/');
    if (slash == std::string::npos) return std::nullopt;
    std::string first = name.substr(0, slash);
    if (!first.empty() && first.back() == 'u') return first;
    LOG("prefix found, but not a valid user:", first);
    return std::nullopt;
}

// Returns what lies between the first "u/" and the second, or the end: in "12u/boom.mp3" the first
// is at 2, so the result starts at 4 and is "boom.mp3". A name without "u/" comes back whole, so
// callers ask getUserPrefix() first.
std::string SoundEffect::stripUserPrefix(const std::string& name) {
    auto start = name.find("u/");
    if (start == std::string::npos) return name;
    start += 2;
    auto end = name.find("u/", start);
    return name.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::shared_ptr<SoundEffect> SoundEffect::create(const std::weak_ptr<core::EntityClass>& cls, const Json* record) {
    auto n = std::make_shared<SoundEffect>(cls);
    n->name = "SoundEffect";
    n->iconName = "speaker.png";
    n->behaviorType = PATH;
    n->passIndices = {true, true, true};
    n->inputNames = {"play", "stop", "volume"};
    // A fourth output is made only when a saved record asks for it; nothing is sent there.
    n->outputNames = {"play", "stop", "vol.", "done"};
    n->setup(record, 3, 3);
    resetOnToggleMode[n] = true;
    n->serializable(record, soundEffectSettings);
    return n;
}

// Works the status out from the fields alone. This matters after a load, since set_soundName()
// with no name blanks the status even when an address was set before it.
void SoundEffect::syncState() {
    if (_url)
        set_status(*_url);
    else if (_soundName)
        set_status(getUserPrefix(*_soundName) ? stripUserPrefix(*_soundName) : *_soundName);
    else
        set_status("");
}

// Clearing the tag leaves soundType alone; the other setters rely on this when they clear it after
// choosing their own type.
const OptText& SoundEffect::set_sound(const OptText& tag) {
    LOG("set legacy sound tag: ", orNull(tag));
    _sound = tag;
    if (tag) soundType = assets::SoundType::Legacy;
    return _sound;
}

// An address displaces the tag, the name and the library location. The nested calls pass no value,
// and without one no setter here calls another, so the chain ends there.
const OptText& SoundEffect::set_url(const OptText& address) {
    LOG("set new S3 url: ", orNull(address));
    _url = address;
    if (address) {
        set_sound(std::nullopt);
        set_soundName(std::nullopt);
        set_soundURL(std::nullopt);
        // Must follow set_soundName(), which blanks the status when it clears the name.
        set_status(*address);
        soundType = assets::SoundType::URL;
    }
    return _url;
}

// The name decides between the upload and the built-in type, but evaluate() takes the path from
// _soundURL, so a library sound needs both fields. Clearing the name leaves soundType and the
// other fields as they are.
const OptText& SoundEffect::set_soundName(const OptText& value) {
    _soundName = value;
    if (!value) {
        set_status("");
        return _soundName;
    }
    LOG("determine sound type from name:", *value);
    if (getUserPrefix(*value)) {
        LOG("This is an uploaded S3 url");
        soundType = assets::SoundType::Upload;
        set_status(stripUserPrefix(*value));
    } else {
        LOG("This is a built in S3 url");
        soundType = assets::SoundType::S3;
        set_status(*value);
    }
    set_sound(std::nullopt);
    set_url(std::nullopt);
    return _soundName;
}

// Leaves soundType to set_soundName(). An empty location is stored but does not displace an
// address or a tag.
const OptText& SoundEffect::set_soundURL(const OptText& location) {
    _soundURL = location;
    if (location && !location->empty()) {
        set_url(std::nullopt);
        set_sound(std::nullopt);
    }
    return _soundURL;
}

// Keeps the percentage for saving and the fraction for playing: 50 gives a transform volume of
// 0.5. The number is not clamped.
int32_t SoundEffect::set_volume(int32_t percent) {
    _volume = percent;
    transform.volume = percent / 100.0;
    return _volume;
}

std::string SoundEffect::toString() const {
    return util::str("[SoundEffect Node] name:'", orNull(_soundName), "' soundUrl:'", orNull(_soundURL), "' url:'",
                     orNull(_url), "' v:'", _volume, "' loop:'", loop, "' sound:'", orNull(_sound), "'");
}

// No address, or an empty one, passes, since the sound may come from another field. When both
// tests fail, the MP3 message replaces the first one.
void SoundEffect::validate() {
    errorMessage.reset();
    if (!_url || _url->empty()) return;
    if (_url->rfind("http", 0) != 0) errorMessage = "URL must start with 'http:' or 'https:'.";
    std::string lower = *_url;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : char(c); });
    // Searched for anywhere in the lowered text, so ".MP3" and an address with more text after the
    // extension both pass.
    if (lower.find(".mp3") == std::string::npos) errorMessage = "URL must point to an .MP3 file";
}

void SoundEffect::evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text, const List& list) {
    Node::evaluate(entity, index, value, text, list);
    // Without a library or an object nothing is played, yet the signal still goes out at the end.
    auto lib = game::World::get_instance()->soundLib;
    if (index == 0 && entity && lib) {
        LOG("play ", toString());
        std::string path;
        switch (soundType) {
            case assets::SoundType::Legacy: path = assets::SoundLibrary::pathTo(_sound.value_or(""), soundType); break;
            case assets::SoundType::S3:
            case assets::SoundType::Upload:
                path = assets::SoundLibrary::pathTo(_soundURL.value_or(""), soundType);
                break;
            default: path = _url.value_or(""); break;
        }
        auto sound = lib->get(path, loop, soundType);
        // Replaces the object's earlier entry, so a later stop reaches the latest sound. The loop
        // flag is copied because onDespawn() needs the value this play began with, even if the
        // setting changes.
        states[entity] = {sound, loop};
        // Objects with a negative id get this node in their nodeRefs, once, however often they
        // play.
        if (entity->get_id() < 0 && entity->nodeRefs) {
            auto me = shared_from_this();
            auto& refs = *entity->nodeRefs;
            if (std::find(refs.begin(), refs.end(), me) == refs.end()) refs.push_back(me);
        }
        if (sound->state == assets::SoundState::Loading) {
            // Registering again while it loads changes nothing: one start per node.
            auto self = std::static_pointer_cast<SoundEffect>(shared_from_this());
            sound->addEventListener(events::AudioEvent::SOUND_LOADED, display::Listener(self, &SoundEffect::onSoundLoad),
                                    false, 0, true);
        } else {
            sound->play(loop, &transform);
        }
    } else if (index == 1 && entity) {
        LOG("stop ", toString());
        auto it = states.find(entity);
        if (it != states.end()) {
            // Copied before the erase, which destroys the entry that holds it.
            auto sound = it->second.sound;
            states.erase(it);
            sound->stop();
        } else {
            LOG("ERROR: unable to stop sound '", orNull(_sound), "' - channel not found");
        }
    } else if (index == 2 && entity) {
        // Acts on the sound already playing and leaves transform untouched, so the next play
        // starts from the setting again. A null value counts as 0, and 50 becomes 0.5.
        auto it = states.find(entity);
        if (it != states.end())
            it->second.sound->volume(value.value_or(0.0) / 100);
        else
            LOG("ERROR: unable to set volume to:", value ? util::numberToText(*value) : std::string("null"),
                " for sound:", "null", " in entity:", entity->toString());
    }
    evaluateOutputs(entity, index, value, text, list);
}

void SoundEffect::onSoundLoad(display::Event& event) {
    auto* loaded = dynamic_cast<events::AudioEvent*>(&event);
    auto sound = loaded ? loaded->vSound : nullptr;
    if (!sound) return;
    // Uses the loop and volume settings as they are now, not as they were when the play was asked
    // for. A sound that did not become ready is skipped, but the listener still goes.
    if (sound->state == assets::SoundState::Ready) sound->play(loop, &transform);
    auto self = std::static_pointer_cast<SoundEffect>(shared_from_this());
    sound->removeEventListener(events::AudioEvent::SOUND_LOADED, display::Listener(self, &SoundEffect::onSoundLoad));
}

void SoundEffect::onDespawn(const EntityPtr& entity) {
    auto it = states.find(entity);
    if (it == states.end()) return;
    // A copy, so the sound and its flag outlive the erased entry.
    auto playing = it->second;
    states.erase(it);
    // A one-shot sound plays out; a loop would otherwise sound for the rest of the run.
    if (playing.loop && playing.sound->state == assets::SoundState::Playing) playing.sound->stop();
}

void SoundEffect::cleanup(Json* removedNodes, Json* removedLinks) {
    if (auto lib = game::World::get_instance()->soundLib) lib->stopPreview();
    Node::cleanup(removedNodes, removedLinks);
}

// Stops the object's sound whether it loops or not, unlike onDespawn(). A null object has no entry
// and ends in the log line.
void SoundEffect::resetEntity(const EntityPtr& entity) {
    auto it = states.find(entity);
    if (it == states.end()) {
        LOG("ERROR! missing channel data for sound - unable to stop sound on entity",
            entity ? entity->toString() : std::string("null"));
        return;
    }
    LOG("reset sound:", _url ? *_url : orNull(_sound));
    auto sound = it->second.sound;
    states.erase(it);
    sound->stop();
}

// Objects are gathered first because resetEntity() erases from states, which would invalidate the
// iterator of a loop still walking it. Entries whose object is gone are dropped, and objects that
// may not be reset keep their sound.
void SoundEffect::reset(bool) {
    std::vector<EntityPtr> objects;
    for (auto it = states.begin(); it != states.end();) {
        auto e = it->first.lock();
        if (!e) {
            it = states.erase(it);
            continue;
        }
        if (e->get_canReset()) objects.push_back(e);
        ++it;
    }
    for (const auto& e : objects) resetEntity(e);
}

}  // namespace logic::components
