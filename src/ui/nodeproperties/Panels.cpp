/*
 * Maps each node class path to a callback that builds the settings panel for a node, so the
 * editors can open a panel knowing nothing but the node. Nothing is built while registering: a
 * callback creates its panel when it is called with a node. Kinds with settings go through add(),
 * which casts the node to the kind the panel expects and falls back to the bare panel when the
 * cast fails. Kinds without settings come from the PLAIN table and differ only in path and help
 * link.
 */
#include "ui/nodeproperties/Panels.h"

#include <memory>
#include <string>

#include "logic/Node.h"
#include "logic/PropertyPanels.h"
#include "ui/nodeproperties/AdProperties.h"
#include "ui/nodeproperties/AlertProperties.h"
#include "ui/nodeproperties/AnimationProperties.h"
#include "ui/nodeproperties/AttachmentProperties.h"
#include "ui/nodeproperties/BarProperties.h"
#include "ui/nodeproperties/BlendingProperties.h"
#include "ui/nodeproperties/CollisionProperties.h"
#include "ui/nodeproperties/ControllerProperties.h"
#include "ui/nodeproperties/EaseProperties.h"
#include "ui/nodeproperties/EmitterProperties.h"
#include "ui/nodeproperties/EndpointProperties.h"
#include "ui/nodeproperties/ExpressionProperties.h"
#include "ui/nodeproperties/ExtractorProperties.h"
#include "ui/nodeproperties/FilterProperties.h"
#include "ui/nodeproperties/FlipFlopProperties.h"
#include "ui/nodeproperties/FlipProperties.h"
#include "ui/nodeproperties/FullScreenProperties.h"
#include "ui/nodeproperties/FunctionProperties.h"
#include "ui/nodeproperties/GameCenterProperties.h"
#include "ui/nodeproperties/GateProperties.h"
#include "ui/nodeproperties/GlobalProperties.h"
#include "ui/nodeproperties/InViewProperties.h"
#include "ui/nodeproperties/KeyboardProperties.h"
#include "ui/nodeproperties/LabelProperties.h"
#include "ui/nodeproperties/LinkProperties.h"
#include "ui/nodeproperties/ListEachProperties.h"
#include "ui/nodeproperties/ListModifyProperties.h"
#include "ui/nodeproperties/ListOrderProperties.h"
#include "ui/nodeproperties/MailboxProperties.h"
#include "ui/nodeproperties/MessageProperties.h"
#include "ui/nodeproperties/MouseClickProperties.h"
#include "ui/nodeproperties/MouseMoveProperties.h"
#include "ui/nodeproperties/NextLevelProperties.h"
#include "ui/nodeproperties/NodeGroupProperties.h"
#include "ui/nodeproperties/OnceProperties.h"
#include "ui/nodeproperties/PauseProperties.h"
#include "ui/nodeproperties/PlainProperties.h"
#include "ui/nodeproperties/PlayerCountProperties.h"
#include "ui/nodeproperties/PositionProperties.h"
#include "ui/nodeproperties/ProximityProperties.h"
#include "ui/nodeproperties/RandomProperties.h"
#include "ui/nodeproperties/RayCastProperties.h"
#include "ui/nodeproperties/RepeaterProperties.h"
#include "ui/nodeproperties/RouterProperties.h"
#include "ui/nodeproperties/ShaderProperties.h"
#include "ui/nodeproperties/SoundEffectProperties.h"
#include "ui/nodeproperties/SharedValueProperties.h"
#include "ui/nodeproperties/Spawn2Properties.h"
#include "ui/nodeproperties/SpawnProperties.h"
#include "ui/nodeproperties/StartListProperties.h"
#include "ui/nodeproperties/StorageProperties.h"
#include "ui/nodeproperties/SwitchProperties.h"
#include "ui/nodeproperties/TextBlockProperties.h"
#include "ui/nodeproperties/TextCaseProperties.h"
#include "ui/nodeproperties/TextCompareProperties.h"
#include "ui/nodeproperties/TimerProperties.h"
#include "ui/nodeproperties/ValueProperties.h"
#include "ui/nodeproperties/ViewProperties.h"

namespace ui::nodeproperties {

namespace {

// The panel class P for nodes of P's kind; a node of another class under the
// same path (a stand-in) gets the bare panel.
template <class P>
void add(const std::string& classPath) {
    // P has to supply a NodeKind type and a static create() taking a shared pointer to it. The
    // lambda captures nothing, as P is fixed at compile time, so each add<P> call yields its own
    // callback.
    logic::PropertyPanels::registerPanel(classPath, [](const logic::Node::Ptr& node) -> logic::PropertyPanels::PanelPtr {
        // The cast checks the real class of the node, not its path, so P::create never receives a
        // node of a foreign kind. A null node fails the cast as well and goes on to createBare.
        if (auto kind = std::dynamic_pointer_cast<typename P::NodeKind>(node)) return P::create(kind);
        // createBare takes its help link from the node itself, and it accepts a null node by
        // building a panel without a link.
        return PropertyLayout::createBare(node);
    });
}

// Kinds that save no setting of their own, with their help links.
struct Plain {
    // Both members point at string literals, which live as long as the program, so the table can
    // be constexpr and needs no cleanup.
    const char* classPath;
    const char* helpLink;
};
// The help link is a name of its own and need not match the last part of the path:
// logic.properties.Scale opens "Size", logic.properties.Physics opens "Velocity" and
// logic.components.ExitGame opens "Exit". Derive neither from the other when adding a row.
constexpr Plain PLAIN[] = {
    {"logic.triggers.Always", "Always"},
    {"logic.triggers.Shake", "Shake"},
    {"logic.logic.DeviceCheck", "DeviceCheck"},
    {"logic.multiplayer.PlayerCheck", ""},
    {"logic.gameflow.FrameRate", "FrameRate"},
    {"logic.gameflow.RestartGame", "RestartGame"},
    {"logic.components.ExitGame", "Exit"},
    {"logic.components.Clock", "Clock"},
    {"logic.components.Calendar", "Calendar"},
    {"logic.components.Destroyer", "Destroyer"},
    {"logic.components.PointAt", "PointAt"},
    {"logic.components.Motor", "Motor"},
    {"logic.components.Impulse", "Impulse"},
    {"logic.properties.Scale", "Size"},
    {"logic.properties.Physics", "Velocity"},
    {"logic.properties.Alpha", "Alpha"},
    {"logic.properties.Colors", "Colors"},
    {"logic.properties.Material", "Material"},
    {"logic.properties.Rotation", "Rotation"},
    {"logic.properties.Enabled", "Enabled"},
    {"logic.hud.Cursor", "Cursor"},
};

}  // namespace

// Has to run before panels are asked for, since the registrations made here are what connects a
// path to its panel. It keeps no state of its own; all of it goes into logic::PropertyPanels.
void Panels::registerAll() {
    // No cast is made here, because the bare panel uses only what every node has: its help link
    // and its notes.
    logic::PropertyPanels::registerPanel(
        "", [](const logic::Node::Ptr& node) -> logic::PropertyPanels::PanelPtr { return PropertyLayout::createBare(node); });
    for (const auto& plain : PLAIN) {
        // The link is copied into a string that the lambda then captures by value. The callback
        // outlives this loop, so capturing the loop variable by reference would leave it dangling.
        std::string link = plain.helpLink;
        // The node is passed on without a class check, since PlainProperties takes a node of any
        // kind. Only the link tells these panels apart.
        logic::PropertyPanels::registerPanel(plain.classPath, [link](const logic::Node::Ptr& node) -> logic::PropertyPanels::PanelPtr {
            return PlainProperties::create(node, link);
        });
    }
    // From here on the path comes from the node class's PATH constant and follows it when it
    // changes, while the paths in PLAIN are literals to be kept in step by hand. The compiler does
    // not check that panel and path belong together: pairing TimerProperties with the path of Once
    // would compile, but the cast in add() would fail for Once nodes and they would show the bare
    // panel.
    add<TimerProperties>(logic::triggers::Timer::PATH);
    add<OnceProperties>(logic::triggers::Once::PATH);
    add<InViewProperties>(logic::triggers::InView::PATH);
    add<MouseClickProperties>(logic::triggers::MouseClick::PATH);
    add<MouseMoveProperties>(logic::triggers::MouseMove::PATH);
    add<KeyboardProperties>(logic::triggers::Keyboard::PATH);
    add<ControllerProperties>(logic::triggers::Controller::PATH);
    add<CollisionProperties>(logic::triggers::Collision::PATH);
    add<ProximityProperties>(logic::triggers::Proximity::PATH);
    // This panel class has no header of its own name among the includes, and neither has the next
    // one; both arrive through another panel's header. Check for such companions before dropping
    // an include.
    add<ProximityNapeProperties>(logic::triggers::ProximityNape::PATH);
    add<Prox2Properties>(logic::components::Prox2::PATH);
    add<ValueProperties>(logic::logic::Value::PATH);
    add<RandomProperties>(logic::logic::Random::PATH);
    add<RepeaterProperties>(logic::logic::Repeater::PATH);
    add<FlipFlopProperties>(logic::logic::FlipFlop::PATH);
    add<SwitchProperties>(logic::logic::Switch::PATH);
    add<GateProperties>(logic::logic::Gate::PATH);
    add<FilterProperties>(logic::logic::Filter::PATH);
    add<FunctionProperties>(logic::logic::Function::PATH);
    add<EaseProperties>(logic::logic::Ease::PATH);
    add<RouterProperties>(logic::logic::Router::PATH);
    add<GlobalProperties>(logic::logic::Global::PATH);
    add<CustomPropertyProperties>(logic::properties::CustomProperty::PATH);
    add<StorageProperties>(logic::logic::Storage::PATH);
    add<CloudStorageProperties>(logic::logic::CloudStorage::PATH);
    add<ExpressionProperties>(logic::logic::Expression::PATH);
    add<NumberListProperties>(logic::data::NumberList::PATH);
    add<TextListProperties>(logic::data::TextList::PATH);
    add<TextBlockProperties>(logic::data::TextBlock::PATH);
    add<TextCaseProperties>(logic::data::TextCase::PATH);
    add<TextCompareProperties>(logic::data::TextCompare::PATH);
    add<ListModifyProperties>(logic::data::ListModify::PATH);
    add<ListOrderProperties>(logic::data::ListOrder::PATH);
    add<ListEachProperties>(logic::data::ListEach::PATH);
    // A group and its input and output nodes are three kinds with three paths, so each needs its
    // own line.
    add<NodeGroupProperties>(logic::NodeGroup::PATH);
    add<NodeGroupInputProperties>(logic::NodeGroupInput::PATH);
    add<NodeGroupOutputProperties>(logic::NodeGroupOutput::PATH);
    add<SharedValueProperties>(logic::multiplayer::SharedValue::PATH);
    // Registration is the same whether a panel writes to its node at once, as Pause and Position
    // do, or waits for commit(), as this one does.
    add<PlayerCountProperties>(logic::multiplayer::PlayerCount::PATH);
    add<ShaderProperties>(logic::properties::Shader::PATH);
    add<AnimationProperties>(logic::properties::Animation::PATH);
    add<FlipProperties>(logic::properties::Flip::PATH);
    add<BlendingProperties>(logic::properties::Blending::PATH);
    add<PositionProperties>(logic::properties::Position::PATH);
    add<ViewProperties>(logic::components::View::PATH);
    add<FullScreenProperties>(logic::components::FullScreen::PATH);
    add<SpawnProperties>(logic::components::Spawn::PATH);
    add<Spawn2Properties>(logic::components::Spawn2::PATH);
    add<EmitterProperties>(logic::components::Emitter::PATH);
    add<AttachmentProperties>(logic::components::Attachment::PATH);
    add<MessageProperties>(logic::components::Message::PATH);
    add<MailboxProperties>(logic::components::Mailbox::PATH);
    add<RayCastProperties>(logic::components::RayCast::PATH);
    add<AdProperties>(logic::components::Ad::PATH);
    add<GameCenterProperties>(logic::components::GameCenter::PATH);
    add<NextLevelProperties>(logic::gameflow::NextLevel::PATH);
    add<LinkProperties>(logic::gameflow::Link::PATH);
    add<PauseProperties>(logic::gameflow::Pause::PATH);
    add<AlertProperties>(logic::hud::Alert::PATH);
    add<BarProperties>(logic::hud::Bar::PATH);
    add<LabelProperties>(logic::hud::Label::PATH);
    add<ExtractorProperties>(logic::properties::Extractor::PATH);
    // A new kind with settings needs its panel's header and a line like these; one without
    // settings needs only a row in PLAIN.
    add<SoundEffectProperties>(logic::components::SoundEffect::PATH);
}

}  // namespace ui::nodeproperties
