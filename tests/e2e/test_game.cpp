// Whole games end to end against vant-server with one computer player:
// two client windows offscreen played only through pointer events, and one
// played only through key events, each until the loser is announced.
#include "PlayedGame.h"

namespace {

class GameE2eTest : public PlayedGameTest
{
protected:
    // Runs the server with one computer player, a 20 bot delay and seed 7, the same for each test
    // in this fixture.
    GameE2eTest() : PlayedGameTest({"--bots", "1", "--bot-delay", "20", "--seed", "7"}) {}
};

TEST_F(GameE2eTest, TwoWindowsAndAComputerPlayerPlayAWholeGameByPointer)
{
    TSeat ann(MakeClientWindow(Server.Ports()), QStringLiteral("Ann"));
    TSeat bob(MakeClientWindow(Server.Ports()), QStringLiteral("Bob"));
    // The windows install their own dialog services; ours answers for the player.
    TDialogService::TInstall answersForThePlayer(Dialogs);
    ASSERT_NO_FATAL_FAILURE(ShowAndRegister(ann));
    ASSERT_NO_FATAL_FAILURE(ShowAndRegister(bob));

    // Clicks the deal image at a point given in its own coordinates, mapped into the window's
    // scene where the click is sent.
    Click(ann, ann.Form->ImageDeal->mapToScene(QPointF(46, 45)).toPoint());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ann.Hand().empty() && !bob.Hand().empty(); }, 10000))
        << "the deal reaches both screens: " << Log.Texts().join(u'\n').toStdString();

    // Each seat acts by pointer in turn until the game ends; the move count returned only feeds
    // the failure message below.
    const int moves = PlayToTheEnd({&ann, &bob}, [this](TSeat &ASeat) { return Act(ASeat); });

    // On failure the message records each window's play mode and table rotation, to show where the
    // game stalled.
    ASSERT_FALSE(ann.Loser().isEmpty()) << "no loser after " << moves << " moves; Ann mode " << ann.Form->PlayMode()
                                        << " turned " << ann.Form->LayoutInPlay->rotation() << ", Bob mode "
                                        << bob.Form->PlayMode() << " turned " << bob.Form->LayoutInPlay->rotation()
                                        << ", last dialog " << Dialogs.Calls.back().Text.toStdString();
    // Both windows must name the same loser, and each shows that name in its winner label.
    EXPECT_EQ(ann.Loser(), bob.Loser());
    for (TSeat *seat : {&ann, &bob}) {
        EXPECT_TRUE(seat->Form->LabelWinner->isVisible());
        EXPECT_EQ(seat->Form->LabelWinner->property("text").toString(), seat->Loser());
    }
    ExpectOnlyLegalRefusals();
}

TEST_F(GameE2eTest, OneWindowAndAComputerPlayerPlayAWholeGameByKeys)
{
    TSeat ann(MakeClientWindow(Server.Ports()), QStringLiteral("Ann"));
    TDialogService::TInstall answersForThePlayer(Dialogs);
    ann.Form->Show();
    // Waits until the name box holds the focus, or the letter keys below would not reach it.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return ann.Form->LayoutRegister->isVisible() && ann.Form->Window()->activeFocusItem() &&
                     ann.Form->ComboEditPlayers->isAncestorOf(ann.Form->Window()->activeFocusItem()); }, 10000))
        << "the name box takes the keys when the panel shows: " << Log.Texts().join(u'\n').toStdString();
    // Without a shift modifier the letters arrive lower case, so the registered name is "ann".
    for (const Qt::Key key : {Qt::Key_A, Qt::Key_N, Qt::Key_N})
        QTest::keyClick(ann.Form->Window(), key);
    Key(ann, Qt::Key_Return);
    ASSERT_FALSE(ann.Form->LayoutRegister->isVisible()) << Log.Texts().join(u'\n').toStdString();
    EXPECT_EQ(ann.Form->PlayerName(), "ann");
    // With no end-turn delay the key-driven loop need not wait between turns.
    ann.Form->SetEndTurnDelay(0);

    // D deals; the wait proves the keystroke reached the server.
    Key(ann, Qt::Key_D);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ann.Hand().empty(); }, 10000)) << Log.Texts().join(u'\n').toStdString();
    const int moves = PlayToTheEnd({&ann}, [this](TSeat &ASeat) { return ActByKeys(ASeat); });
    ASSERT_FALSE(ann.Loser().isEmpty()) << "no loser after " << moves << " moves by keys";
    // In the key-driven game the announcer line carries the loser's name.
    EXPECT_EQ(ann.Form->Announcer->property("text").toString(), ann.Loser()) << "the loser is announced";
    ExpectOnlyLegalRefusals();
}

} // namespace
