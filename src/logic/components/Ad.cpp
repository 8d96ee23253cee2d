/*
 * A behaviour node that shows and hides banner and full-screen ads through AdPlatform. Its
 * settings are statics, so all Ad nodes share one set of ids, one gravity and one test mode.
 * Creating a node reads its settings and then sets up the service once. The banner inputs fire
 * their outputs at once, whereas a full-screen request waits in `pending` until the service
 * reports "CLOSED", and only then does its output fire.
 */
#include "logic/components/Ad.h"

#include "core/Entity.h"
#include "logic/components/AdPlatform.h"
#include "logic/components/Rows.h"
#include "util/Log.h"
#include "util/Numbers.h"

namespace logic::components {

namespace {

// The vendor's published sample identifiers, which only ever serve test ads.
constexpr const char* SAMPLE_APP = "ca-app-pub-3940256099942544~3347511713";
constexpr const char* SAMPLE_BANNER = "ca-app-pub-3940256099942544/6300978111";
constexpr const char* SAMPLE_INTERSTITIAL = "ca-app-pub-3940256099942544/1033173712";

// The setting is a template argument, so each one gets its own plain function without captures,
// whose address can stand in a settings row. An unset text is given as JSON null.
template <std::optional<std::string>* S>
Node::Json getShared(const Node&) {
    return *S ? Node::Json(**S) : Node::Json();
}
template <std::optional<std::string>* S>
void setShared(Node&, const Node::Json& v) {
    *S = util::loose::toText(v);
}
template <std::optional<std::string>* S>
constexpr Node::Setting sharedRow(const char* name) {
    return {name, &getShared<S>, &setShared<S>};
}

Node::Json getTest(const Node&) { return Ad::testMode; }
// Takes a boolean as it is and anything else through a number: 0 turns test mode off, 1 or 2 turns
// it on.
void setTest(Node&, const Node::Json& v) { Ad::testMode = v.is_boolean() ? v.get<bool>() : util::loose::toInt(v) != 0; }

// Each row reads and writes a static, so setting it through one node changes it for all of them.
const Node::Setting adSettings[] = {sharedRow<&Ad::bannerIdIos>("bannerIdIos"),
                                  sharedRow<&Ad::bannerIdAndroid>("bannerIdAndroid"),
                                  sharedRow<&Ad::interstitialIdIos>("interstitialIdIos"),
                                  sharedRow<&Ad::interstitialIdAndroid>("interstitialIdAndroid"),
                                  {"testMode", &getTest, &setTest},
                                  sharedRow<&Ad::gravityMode>("gravityMode"),
                                  sharedRow<&Ad::appIdIos>("appIdIos"),
                                  sharedRow<&Ad::appIdAndroid>("appIdAndroid")};

// Gives the word "null" for an unset text, so the log lines and the service calls never read an
// empty optional.
std::string idText(const std::optional<std::string>& t) { return t ? *t : std::string("null"); }

}  // namespace

std::optional<std::string> Ad::bannerIdIos, Ad::bannerIdAndroid, Ad::interstitialIdIos, Ad::interstitialIdAndroid;
std::optional<std::string> Ad::appIdIos, Ad::appIdAndroid;
std::optional<std::string> Ad::gravityMode;
bool Ad::testMode = true;
bool Ad::admobInitialized = false;
std::vector<Ad::Pending> Ad::pending;

// Also forgets waiting requests and the finished setup, so the next create() sets the service up
// again. It assigns the statics defined above, so the start-up call stands below them, where they
// are already constructed.
void Ad::resetStatics() {
    bannerIdIos = bannerIdAndroid = SAMPLE_BANNER;
    interstitialIdIos = interstitialIdAndroid = SAMPLE_INTERSTITIAL;
    appIdIos = appIdAndroid = SAMPLE_APP;
    gravityMode = "TOP";
    testMode = true;
    admobInitialized = false;
    pending.clear();
}

namespace {
// The statics above start at the sample values.
const bool initialised = (Ad::resetStatics(), true);
}  // namespace

std::shared_ptr<Ad> Ad::create(const std::weak_ptr<core::EntityClass>& cls, const Json* record) {
    (void)initialised;
    LOG("New AdMob Node");
    auto n = std::make_shared<Ad>(cls);
    n->name = "Ad";
    n->iconName = "wtf.png";
    n->behaviorType = PATH;
    // The order of the names fixes the indices: evaluate() switches on 0, 1 and 2 for these
    // inputs, and output 1, "close", is the one fired when a full-screen ad has closed.
    n->inputNames = {"banner", "full", "hide"};
    n->outputNames = {"out", "close", "out"};
    n->passIndices = {true, true, true};
    n->setup(record, 3, 3);
    // Must come before admobInit(), which acts on `testMode` and the gravity as they stand at that
    // moment.
    n->serializable(record, adSettings);
    admobInit();
    return n;
}

void Ad::admobInit() {
    // Only the first node sets up the service; later ones leave it as it is.
    if (admobInitialized) return;
    auto& service = AdPlatform::get();
    LOG(STARS);
    if (testMode) {
        LOG("TEST MODE ENABLED");
        service.enableTestingAds();
    } else {
        LOG("TEST MODE DISABLED");
    }
    LOG(STARS);
    if (!gravityMode) {
        LOG("Error: GravityMode cannot be null!");
        gravityMode = "TOP";
    }
    LOG("testMode:", testMode);
    LOG("bannerIdAndroid:", idText(bannerIdAndroid));
    LOG("bannerIdIos:", idText(bannerIdIos));
    LOG("interstitialIdAndroid:", idText(interstitialIdAndroid));
    LOG("interstitialIdIos:", idText(interstitialIdIos));
    // A static function serves all nodes, so the event carries no node; `pending` tells whose
    // request it answers.
    service.onInterstitialEvent = &Ad::onInterstitialEvent;
    admobInitialized = true;
}

void Ad::evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& txt, const List& list) {
    Node::evaluate(entity, index, value, txt, list);
    LOG(STARS);
    LOG("Evaluate ad behavior");
    LOG(STARS);
    LOG("admobInitialized:", admobInitialized);
    LOG("testMode:", testMode);
    LOG("bannerIdAndroid:", idText(bannerIdAndroid));
    LOG("bannerIdIos:", idText(bannerIdIos));
    LOG("interstitialIdAndroid:", idText(interstitialIdAndroid));
    LOG("interstitialIdIos:", idText(interstitialIdIos));
    auto& service = AdPlatform::get();
    switch (index) {
        case 0:
            LOG("show banner");
            service.showBanner(idText(bannerIdAndroid), idText(gravityMode));
            evaluateOutputs(entity, 0, value, txt, list);
            break;
        case 1:
            LOG("show interstitial");
            // Requests that get no answer would pile up, so at the limit the oldest makes room for
            // the new one.
            if (pending.size() >= MAX_PENDING) {
                LOG("dropping the oldest full-screen ad request: none was answered");
                pending.erase(pending.begin());
            }
            // Stored before the ad is shown, so a close reported during that very call already
            // finds its request. A missing value becomes 0; the text and list are not kept.
            pending.push_back({entity, util::toInt32Checked(value.value_or(0.0)),
                               std::static_pointer_cast<Ad>(shared_from_this())});
            // No output is evaluated in this case yet, so the profile is ended here.
            endProfile();
            service.showInterstitial(idText(interstitialIdAndroid));
            break;
        case 2:
            LOG("hide banner");
            service.hideBanner();
            evaluateOutputs(entity, 2, value, txt, list);
            break;
        default: endProfile(); break;
    }
}

// Events other than "CLOSED" are only logged and leave the requests waiting.
void Ad::onInterstitialEvent(const std::string& event) {
    LOG("*** Ad event: ", event, " ***");
    if (event != "CLOSED") return;
    LOG("Ad was closed");
    if (pending.empty()) return;
    // One close answers one request: the newest.
    Pending p = pending.back();
    // Taken off before the outputs run, since they may ask for another ad and add to the list.
    // With A and then B waiting, the first close answers B and the next one A.
    pending.pop_back();
    auto entity = p.entity.lock();
    // The request is used up even when its entity has gone.
    if (!entity || !entity->entityClass) return;  // the object is gone
    LOG(">>> Evaluate outputs - e:", entity->toString(), " v:", p.value);
    // The stored value goes out again as a double, with no text and no list; if the node has gone,
    // nothing fires.
    if (auto node = p.node.lock()) node->evaluateOutputs(entity, 1, double(p.value), std::nullopt, nullptr);
}

}  // namespace logic::components
