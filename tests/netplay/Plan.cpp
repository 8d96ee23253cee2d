#include "Plan.h"

#include <algorithm>
#include <random>
#include <sstream>

namespace netplay {

namespace {

constexpr int RUN_RIGHT = 39, RUN_LEFT = 37, PICK = 80, DROP = 68, TOKEN = 84, PET = 75, EMIT = 69, SCORE = 86, NEXT = 71,
              PREVIOUS = 66, RESTART = 82;

struct Draw {
    std::mt19937_64 random;
    int64_t operator()(int64_t low, int64_t high) {
        return high <= low ? low : low + static_cast<int64_t>(random() % static_cast<uint64_t>(high - low + 1));
    }
    bool chance(double p) { return static_cast<double>(random() % 1000000) < p * 1000000.0; }
};

}  // namespace

const std::set<std::string> Plan::AVOIDABLE = {"carried", "drop", "level-objects", "takeover", "slow-link"};

Plan Plan::make(uint64_t seed, int programs, int attackers, const std::set<std::string>& avoid, int64_t playRounds) {
    Plan plan;
    plan.seed = seed;
    Draw draw{std::mt19937_64(seed * 7919 + 3)};
    std::ostringstream summary;
    plan.playRounds = playRounds;  // 420: about 27 s of game time, then the rest
    for (int i = 1; i <= programs; ++i) plan.programs.push_back("P" + std::to_string(i));
    auto add = [&](Event e) { plan.events.push_back(std::move(e)); };

    // Everyone starts at once and loads; P1 joins first, the others later.
    std::vector<int64_t> joins;
    for (const auto& p : plan.programs) {
        add({0, Event::Start, p});
        joins.push_back(p == "P1" ? 2 : draw(6, 80));
    }

    bool avoidLevels = avoid.count("level-objects") > 0;
    std::vector<int64_t> levelChanges;
    auto actions = [&](const std::string& p, int64_t from, int64_t to, bool first) {
        // With level-objects avoided, a player either makes objects or changes
        // levels, never both; the first (likely the host) only makes.
        bool maker = !avoidLevels || first || draw.chance(0.5);
        bool mover = !avoidLevels || (!first && !maker);
        bool holding = false;
        int pets = 0;
        for (int64_t r = from + draw(4, 20); r < to; r += draw(6, 24)) {
            int64_t pick = draw(0, 99);
            if (pick < 30) {
                int key = draw.chance(0.5) ? RUN_RIGHT : RUN_LEFT;
                add({r, Event::KeyDown, p, key});
                add({r + draw(3, 12), Event::KeyUp, p, key});
                continue;
            }
            int key = 0;
            if (pick < 40 && maker && !avoid.count("carried")) {
                if (!holding) key = PICK;
                holding = true;
            } else if (pick < 48 && maker && holding && !avoid.count("drop")) {
                key = DROP;
                holding = false;
            }
            else if (pick < 58 && maker) key = TOKEN;
            else if (pick < 62 && maker && pets < 2) key = PET, ++pets;
            else if (pick < 72) key = EMIT;
            else if (pick < 86) key = SCORE;
            else if (mover && !holding) {
                int64_t which = draw(0, 3);
                key = which < 2 ? NEXT : which == 2 ? PREVIOUS : RESTART;
                levelChanges.push_back(r);
            }
            if (!key) continue;
            add({r, Event::KeyDown, p, key});
            add({r + 2, Event::KeyUp, p, key});
        }
    };
    for (size_t i = 0; i < plan.programs.size(); ++i) {
        add({joins[i], Event::Connect, plan.programs[i]});
        actions(plan.programs[i], joins[i] + 30, plan.playRounds - 20, i == 0);
    }
    // A tour: one player makes objects in a level, goes on to the next where
    // another waits, back and on again (A, B, A, B), as players do.
    if (!avoidLevels && programs >= 3 && draw.chance(0.5)) {
        const std::string& maker = plan.programs[1];
        const std::string& host = plan.programs[2];
        int64_t at = draw(150, 220);
        for (int i = 0; i < 2; ++i) {
            add({at + 3 * i, Event::KeyDown, maker, TOKEN});
            add({at + 3 * i + 1, Event::KeyUp, maker, TOKEN});
        }
        add({at + 10, Event::KeyDown, host, NEXT});
        add({at + 12, Event::KeyUp, host, NEXT});
        int64_t r = at + 30;
        for (int key : {NEXT, PREVIOUS, NEXT}) {
            add({r, Event::KeyDown, maker, key});
            add({r + 2, Event::KeyUp, maker, key});
            levelChanges.push_back(r);
            r += 40;
        }
        summary << maker << " tours from round " << at << " (makes, next, back, next) with " << host << " ahead; ";
    }
    // One joins while another loads the level it goes to.
    if (!levelChanges.empty() && plan.programs.size() > 2) {
        int64_t change = levelChanges[static_cast<size_t>(draw(0, int64_t(levelChanges.size()) - 1))];
        auto& e = *std::find_if(plan.events.begin(), plan.events.end(), [&](const Event& x) {
            return x.kind == Event::Connect && x.who == plan.programs.back();
        });
        if (change + 1 > e.round) {
            e.round = change + 1;
            std::string who = e.who;
            // It plays only once it has joined.
            plan.events.erase(std::remove_if(plan.events.begin(), plan.events.end(),
                                             [&](const Event& x) {
                                                 return x.who == who && (x.kind == Event::KeyDown || x.kind == Event::KeyUp) &&
                                                        x.round < change + 31;
                                             }),
                              plan.events.end());
            summary << who << " joins during a level load at round " << change + 1 << "; ";
        }
    }

    if (programs >= 2 && draw.chance(0.4)) {
        std::string a = plan.programs[static_cast<size_t>(draw(0, programs - 1))], b;
        do b = plan.programs[static_cast<size_t>(draw(0, programs - 1))];
        while (b == a);
        // Beyond the 30 s a listing waits for its link, unless avoided.
        int64_t frames = !avoid.count("slow-link") && draw.chance(0.3) ? draw(1900, 2300) : draw(30, 300);
        add({0, Event::LateLink, a, 0, b, frames});
        summary << "link " << a << "-" << b << " reported " << frames << " frames late; ";
        if (frames > 1000) plan.playRounds = std::max<int64_t>(plan.playRounds, frames / FRAMES + 200);
    }
    if (!avoid.count("takeover")) {
        if (draw.chance(0.4)) {
            std::string who = draw.chance(0.5) ? "P1" : plan.programs[static_cast<size_t>(draw(0, programs - 1))];
            int64_t at = draw(120, 200) * plan.playRounds / 420, length = draw(160, 230);
            add({at, Event::Silent, who});
            add({at + length, Event::Speak, who});
            summary << who << " falls silent at round " << at << " for " << length << "; ";
        }
        if (draw.chance(0.35)) {
            std::string who = draw.chance(0.5) ? "P1" : plan.programs[static_cast<size_t>(draw(0, programs - 1))];
            int64_t at = draw(150, 300);
            add({at, Event::Kill, who});
            std::string next = "N" + who.substr(1);
            plan.programs.push_back(next);
            add({at + 5, Event::Start, next});
            add({at + 25, Event::Connect, next});
            actions(next, at + 60, plan.playRounds - 20, false);
            summary << who << " is killed at round " << at << ", " << next << " joins in its place; ";
        }
    }
    for (int i = 1; i <= attackers; ++i) {
        std::string a = "X" + std::to_string(i);
        plan.attackers.push_back(a);
        static const char* kinds[] = {"bytes", "flood", "share", "low-id", "high-id", "host-claim"};
        for (int64_t r = draw(60, 100); r < plan.playRounds - 20; r += draw(10, 40))
            add({r, Event::Attack, a, 0, kinds[draw(0, 5)]});
        summary << a << " attacks; ";
    }
    std::stable_sort(plan.events.begin(), plan.events.end(),
                     [](const Event& a, const Event& b) { return a.round < b.round; });
    plan.summary = summary.str();
    return plan;
}

}  // namespace netplay
