/*
 * Turns the reports of several programs into a list of broken rules, gathering every finding
 * instead of stopping at the first. The helpers read loosely typed JSON, and players() picks the
 * programs worth judging at rest. atRest() starts from the findings of checkpoint(), groups the
 * players by user and level, then looks both ways: from each owner to the viewers of its level,
 * and from each viewer back to an owner. The global-follows rule knows just the names that earlier
 * remember() calls stored. The two log readers stand apart and scan a text file line by line.
 */
#include "Checker.h"

#include <cmath>
#include <fstream>
#include <sstream>

namespace netplay {

namespace {

using Json = nlohmann::json;

// A missing key, a value of another type or a non-object all give an empty string, so callers can
// compare the result without checking first.
std::string str(const Json& j, const char* key) {
    return j.is_object() && j.contains(key) && j[key].is_string() ? j[key].get<std::string>() : std::string();
}
bool flag(const Json& j, const char* key) {
    return j.is_object() && j.contains(key) && j[key].is_boolean() && j[key].get<bool>();
}
int64_t level(const Json& j) { return j.is_object() && j.contains("level") && j["level"].is_number() ? j["level"].get<int64_t>() : 0; }

// The programs that play: connected, signed in and in a loaded level.
std::vector<const Seen*> players(const std::vector<Seen>& seen) {
    // The pointers lead into the caller's vector, so they hold only while it lives and is not
    // changed.
    std::vector<const Seen*> out;
    for (const auto& s : seen)
        if (flag(s.report, "connected") && flag(s.report, "playing") && !str(s.report, "user").empty() &&
            level(s.report) > 0)
            out.push_back(&s);
    return out;
}

// Returns every match, not the first, because compare() needs the number of copies as well as
// their content.
std::vector<const Json*> named(const Json& report, const std::string& name) {
    std::vector<const Json*> out;
    if (report.contains("objects"))
        for (const auto& o : report["objects"])
            if (str(o, "name") == name) out.push_back(&o);
    return out;
}

// A peer's copy reads like "Gem b:7 (peer of b) at 32,64 values {}"; other owners leave out the
// "of" part.
std::string describe(const Json& o) {
    std::ostringstream s;
    s << str(o, "className") << " " << str(o, "name") << " (" << str(o, "own");
    if (!str(o, "of").empty() && str(o, "own") == "peer") s << " of " << str(o, "of");
    s << ") at " << o.value("x", 0.0) << "," << o.value("y", 0.0) << " values " << o.value("values", Json::object()).dump();
    return s.str();
}

// `copy` stands as `original` does: the owner's place and values.
void compare(std::vector<Finding>& out, const char* rule, const Seen& owner, const Json& original, const Seen& viewer,
             bool atRest) {
    auto copies = named(viewer.report, str(original, "name"));
    std::string where = " at " + viewer.program + " (owner " + owner.program + " has " + describe(original) + ")";
    if (copies.empty()) {
        out.push_back({rule, "missing" + where});
        return;
    }
    // Extra copies are filed under "duplicate" whatever rule was passed in, and the first copy is
    // still compared below.
    if (copies.size() > 1) out.push_back({"duplicate", std::to_string(copies.size()) + " copies" + where});
    const Json& c = *copies.front();
    if (!atRest) return;
    // The owner's y decides, not the copy's: with the owner at 700 and the copy at 630 the
    // position is skipped, while an owner at exactly 640 is still compared. A gap of exactly one
    // pixel passes: 100 against 101 is fine, 100 against 101.5 is a finding.
    const bool falling = original.value("y", 0.0) > Checker::WORLD_BOTTOM;
    if (!falling && (std::abs(c.value("x", 0.0) - original.value("x", 0.0)) > Checker::PIXEL ||
        std::abs(c.value("y", 0.0) - original.value("y", 0.0)) > Checker::PIXEL))
        out.push_back({rule, "position " + describe(c) + where});
    // Outside the falling test, so values must match even for an object that has left the world.
    // The comparison has no tolerance, and a missing "values" counts as an empty object.
    if (c.value("values", Json::object()) != original.value("values", Json::object()))
        out.push_back({rule, "values " + describe(c) + where});
}

}  // namespace

// Names are only ever added, so a name stored by one call is still expected by atRest() after
// later calls.
void Checker::remember(const std::vector<Seen>& seen) {
    for (const auto* p : players(seen))
        for (const auto& o : p->report["objects"])
            if (str(o, "own") == "me" && str(o, "persistence") == "global")
                _globals[str(p->report, "user")].insert(str(o, "name"));
}

std::vector<Finding> Checker::checkpoint(const std::vector<Seen>& seen) const {
    std::vector<Finding> out;
    for (const auto& s : seen) {
        std::map<std::string, int> count;
        if (s.report.contains("objects"))
            for (const auto& o : s.report["objects"]) ++count[str(o, "name")];
        for (const auto& [name, n] : count)
            if (n > 1) out.push_back({"duplicate", s.program + " shows " + name + " " + std::to_string(n) + " times"});
    }
    return out;
}

// The colon belongs to the prefix test: ignoring "al" matches "al:5" but not "al2:5". The name is
// tested besides "of" because a shared object can carry a user's prefix without naming that user
// as owner.
bool Checker::ignored(const Json& o) const {
    for (const auto& user : _ignored)
        if (str(o, "of") == user || str(o, "name").rfind(user + ":", 0) == 0) return true;
    return false;
}

std::vector<Finding> Checker::atRest(const std::vector<Seen>& seen) const {
    auto out = checkpoint(seen);
    auto all = players(seen);
    std::map<std::string, const Seen*> byUser;
    for (const auto* p : all) byUser[str(p->report, "user")] = p;
    // An attacker's program runs the real code and may fairly be elected;
    // what it owns, and what it says as a host, are its own word.
    auto attacker = [&](const Seen* p) { return _ignored.count(str(p->report, "user")) > 0; };

    std::map<int64_t, std::vector<const Seen*>> levels;
    for (const auto* p : all) levels[level(p->report)].push_back(p);
    std::map<int64_t, const Seen*> hosts;
    for (const auto& [lv, ps] : levels) {
        std::vector<const Seen*> h;
        for (const auto* p : ps)
            if (flag(p->report, "host")) h.push_back(p);
        // Both no host and several hosts are findings. With several, the first in report order
        // stands as the reference for shared objects; with none, the level gets no entry in
        // `hosts`, and its shared objects end up as ghosts below.
        if (h.size() != 1) {
            std::string names;
            for (const auto* p : h) names += " " + p->program;
            out.push_back({"one-host", "level " + std::to_string(lv) + " has " + std::to_string(h.size()) +
                                           " hosts:" + names});
        }
        if (!h.empty()) hosts[lv] = h.front();
        // Pairs are taken in both orders, since a may list b while b does not list a.
        for (const auto* a : ps)
            for (const auto* b : ps) {
                if (a == b || attacker(a) || attacker(b)) continue;
                bool knows = false;
                for (const auto& u : a->report.value("levelPeers", Json::array()))
                    if (u.is_string() && u.get<std::string>() == str(b->report, "user")) knows = true;
                if (!knows) out.push_back({"peers-meet", a->program + " does not list " + b->program + " in level " + std::to_string(lv)});
            }
    }

    for (const auto* owner : all) {
        if (attacker(owner)) continue;
        int64_t lv = level(owner->report);
        for (const auto& o : owner->report["objects"]) {
            bool mine = str(o, "own") == "me";
            // count() comes first because operator[] would insert a null host for the level, which
            // later lookups would take for a real one.
            bool hosted = str(o, "own") == "shared" && hosts.count(lv) && hosts[lv] == owner;
            if (!mine && !hosted) continue;
            for (const auto* viewer : levels[lv])
                if (viewer != owner && !attacker(viewer))
                    compare(out, mine ? "owned-copy" : "shared", *owner, o, *viewer, true);
        }
    }

    // What stands at a viewer has an owner that has it.
    for (const auto* viewer : all) {
        if (attacker(viewer)) continue;
        int64_t lv = level(viewer->report);
        for (const auto& o : viewer->report["objects"]) {
            std::string own = str(o, "own");
            if (own == "me" || ignored(o)) continue;
            // Shared objects are measured against the host's report, so they go unjudged when the
            // host is an ignored user.
            if (own != "peer" && hosts.count(lv) && attacker(hosts[lv])) continue;
            const Seen* owner = nullptr;
            if (own == "peer") {
                auto it = byUser.find(str(o, "of"));
                owner = it == byUser.end() ? nullptr : it->second;
                // An owner that moved on counts as absent: a copy still standing in level 3 while
                // its owner is in level 4 is a ghost.
                if (owner && level(owner->report) != lv) owner = nullptr;
            } else {
                owner = hosts.count(lv) ? hosts[lv] : nullptr;
                if (owner == viewer) continue;
            }
            // The name alone is not enough: the owner must hold a peer's object as "me", and the
            // host must hold a shared one as "shared".
            bool had = false;
            if (owner)
                for (const auto* c : named(owner->report, str(o, "name")))
                    if (str(*c, "own") == (own == "peer" ? "me" : "shared")) had = true;
            if (!had)
                out.push_back({"ghost", viewer->program + " shows " + describe(o) + " that " +
                                            (owner ? owner->program + " does not have" : std::string("no owner in its level has"))});
        }
    }

    for (const auto& [user, names] : _globals) {
        auto it = byUser.find(user);
        // A user who is not among the current players has no report to search, so its names are
        // passed over.
        if (it == byUser.end()) continue;
        for (const auto& name : names) {
            bool kept = false;
            // Holding the object as a copy or as shared does not count as keeping it.
            for (const auto* c : named(it->second->report, name))
                if (str(*c, "own") == "me") kept = true;
            if (!kept) out.push_back({"global-follows", it->second->program + " lost its global object " + name});
        }
    }
    return out;
}

std::vector<std::string> Checker::layerErrors(const std::string& logPath) {
    std::vector<std::string> out;
    // A log that cannot be opened yields no lines and so an empty list.
    std::ifstream in(logPath);
    for (std::string line; std::getline(in, line);) {
        // The layer's own lines name their source file under server/ or messages/.
        bool layer = line.rfind("server/", 0) == 0 || line.rfind("messages/", 0) == 0;
        if (layer && line.find("ERROR") != std::string::npos) out.push_back(line);
    }
    return out;
}

std::optional<std::string> Checker::leakReport(const std::string& logPath) {
    std::ifstream in(logPath);
    bool found = false;
    for (std::string line; std::getline(in, line);) {
        // The summary counts only after this heading, because other sanitizer reports end with a
        // line of the same prefix.
        if (line.find("LeakSanitizer: detected memory leaks") != std::string::npos) found = true;
        if (found && line.rfind("SUMMARY: ", 0) == 0) return line;
    }
    // A report cut off before its summary still counts as a leak, while nullopt means no heading
    // was found.
    if (found) return std::string("a leak report without its summary");
    return std::nullopt;
}

}  // namespace netplay
