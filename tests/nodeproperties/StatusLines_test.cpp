// What the panels show on their node on the canvas: the status line a
// setting leaves there, and the error balloon of a checked setting.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "PanelFixture.h"
#include "appstate/BuilderState.h"
#include "game/Library.h"
#include "game/World.h"
#include "logic/NodePopup.h"
#include "logic/components/Emitter.h"
#include "logic/components/Mailbox.h"
#include "logic/components/Message.h"
#include "logic/components/SoundEffect.h"
#include "logic/gameflow/NextLevel.h"
#include "logic/logic/Expression.h"
#include "logic/logic/Function.h"
#include "logic/logic/Random.h"
#include "ui/nodeproperties/EmitterProperties.h"
#include "ui/nodeproperties/ExpressionProperties.h"
#include "ui/nodeproperties/FunctionProperties.h"
#include "ui/nodeproperties/MailboxProperties.h"
#include "ui/nodeproperties/MessageProperties.h"
#include "ui/nodeproperties/NextLevelProperties.h"
#include "ui/nodeproperties/RandomProperties.h"
#include "ui/nodeproperties/SoundEffectProperties.h"
#include "widgets/ComboBox.h"
#include "widgets/InputText.h"
#include "widgets/NumericStepper.h"

namespace paneltest {
namespace {

using namespace ui::nodeproperties;

class StatusLines : public PanelTest {};

TEST_F(StatusLines, SettingsShowOnTheNodeAsTheyChange) {
    auto random = make<logic::logic::Random>(logic::logic::Random::PATH);
    auto host = open(random);
    auto rp = panelOf<RandomProperties>(*host);
    typeInto(rp->stepperMin, "1");
    EXPECT_EQ(random->statusText(), "1-10");
    typeInto(rp->stepperMax, "6");
    EXPECT_EQ(random->statusText(), "1-6");
    host->close();

    auto message = make<logic::components::Message>(logic::components::Message::PATH);
    host = open(message);
    typeInto(panelOf<MessageProperties>(*host)->labelValue, "ping");
    EXPECT_EQ(message->statusText(), "ping");
    host->close();

    // The mailbox shows the typed name at once and answers to it from commit on.
    auto mailbox = make<logic::components::Mailbox>(logic::components::Mailbox::PATH);
    host = open(mailbox);
    typeInto(panelOf<MailboxProperties>(*host)->labelValue, "inbox");
    EXPECT_EQ(mailbox->statusText(), "inbox");
    EXPECT_EQ(mailbox->msg, "Hello");
    host->close();
    EXPECT_EQ(mailbox->msg, "inbox");
}

TEST_F(StatusLines, CommitsShowTheirChoice) {
    auto function = make<logic::logic::Function>(logic::logic::Function::PATH);
    EXPECT_EQ(function->statusText(), "Sine");
    auto host = open(function);
    pick(panelOf<FunctionProperties>(*host)->mode, "Cosine");
    host->close();
    EXPECT_EQ(function->statusText(), "Cosine");

    auto expression = make<logic::logic::Expression>(logic::logic::Expression::PATH);
    host = open(expression);
    typeInto(panelOf<ExpressionProperties>(*host)->expr, "A*3");
    host->close();
    EXPECT_EQ(expression->statusText(), "A*3");

    auto next = make<logic::gameflow::NextLevel>(logic::gameflow::NextLevel::PATH);
    host = open(next);
    pick(panelOf<NextLevelProperties>(*host)->picker, "One");
    host->close();
    EXPECT_EQ(next->levelName, "One");
    EXPECT_EQ(next->statusText(), "One");

    auto world = game::World::get_instance();
    if (!world->library) world->library = std::make_shared<game::Library>();
    world->library->insert(makeClass(102, "spark"));
    auto emitter = make<logic::components::Emitter>(logic::components::Emitter::PATH);
    host = open(emitter);
    pick(panelOf<EmitterProperties>(*host)->picker, "spark");
    host->close();
    EXPECT_EQ(emitter->entityClassId, 102);
    EXPECT_EQ(emitter->statusText(), "spark");
}

TEST_F(StatusLines, SoundAddressCheckShowsInTheErrorBalloon) {
    ASSERT_FALSE(BuilderState::playOnly);  // the editor's program
    auto sound = make<logic::components::SoundEffect>(logic::components::SoundEffect::PATH);
    auto host = open(sound);
    typeInto(panelOf<SoundEffectProperties>(*host)->url, "ftp://example.invalid/a.wav");
    host->close();
    ASSERT_TRUE(sound->errorPopup);
    EXPECT_TRUE(sound->errorPopup->shown);
    EXPECT_EQ(sound->errorPopup->text, "URL must point to an .MP3 file");

    host = open(sound);
    typeInto(panelOf<SoundEffectProperties>(*host)->url, "https://example.invalid/a.mp3");
    host->close();
    EXPECT_FALSE(sound->errorPopup->shown);
    EXPECT_FALSE(sound->errorMessage);
}

}  // namespace
}  // namespace paneltest
