// The turn controls: end turn, the end-turn clock, dealing and the status layers.
#include "test_play_support.h"

#include <QDateTime>

namespace {

using TurnTest = PlayTest;

// Four scripted answers go through one fixture. Only the bare JSON value true ends the turn
// without a dialog. The empty string, the string "True" and any other text each give exactly one
// warning, whose text is the answer unquoted, so the empty answer warns with empty text.
TEST_F(TurnTest, EndTurnShowsEveryAnswerButExactlyTrue)
{
    // The id goes into the call path, so each click is expected to reach the stub as "EndTurn/4".
    Form->SetPlayerID(4);
    struct TCase
    {
        std::string Answer;
        std::optional<QString> Dialog;
    };
    for (const TCase &c : {TCase{"true", std::nullopt},
                           {R"("")", QString()},
                           {R"("True")", QStringLiteral("True")},
                           {R"("You are not defending")", QStringLiteral("You are not defending")}}) {
        SCOPED_TRACE(c.Answer);
        // Only the dialogs are cleared between cases. The server's calls accumulate, which is why
        // each case checks only the last call and the total is checked after the loop.
        Dialogs->Calls.clear();
        // Script replaces any earlier replies for EndTurn, so each case's single reply is the one
        // every later EndTurn call gets.
        Script("EndTurn", {Result(c.Answer)});
        Form->ButtonEndTurn2Click(Form->ButtonEndTurn);
        EXPECT_EQ(Calls().back(), "EndTurn/4");
        ASSERT_EQ(Dialogs->Calls.size(), c.Dialog ? 1u : 0u);
        if (c.Dialog) {
            EXPECT_EQ(Dialogs->Calls[0].Text, *c.Dialog);
            EXPECT_EQ(Dialogs->Calls[0].DlgType, TMsgDlgType::mtWarning);
        }
    }
    // One EndTurn per case and nothing else reached the stub.
    EXPECT_EQ(Calls().size(), 4u);
}

// While the cover over the button is visible, a click shows a message and sends nothing. Hiding
// the cover lets the same click reach the server.
TEST_F(TurnTest, ClickOnTheBlockedButtonOnlyAsksForPatience)
{
    ShowForm();
    Form->ButtonEndTurn->setVisible(true);
    Form->RectangleDisableEndTurn->setVisible(true);
    Click(Form->ButtonEndTurn);
    EXPECT_EQ(DialogTexts(), std::vector<QString>{"Please give the other players time to respond"});
    EXPECT_TRUE(Calls().empty());

    // Once free, the same click ends the turn.
    Form->RectangleDisableEndTurn->setVisible(false);
    Script("EndTurn", {Result("true")});
    Click(Form->ButtonEndTurn);
    // No player id is set in this test, so the call carries 0.
    EXPECT_EQ(Calls(), std::vector<std::string>{"EndTurn/0"});
}

// Each case shows the cover, starts the timer, backdates the last document and fires one tick by
// calling the handler directly. In these cases the count is five minus the whole seconds elapsed,
// so 1500 ms shows "4", and at 5500 ms the cover hides and the timer stops.
TEST_F(TurnTest, ClockCountsDownFromTheLatestDocumentThenFreesTheButton)
{
    QObject &timer = *Form->TimerEndTurnClock;
    // Milliseconds since the last document -> the count shown, or "" once free.
    // Offsets sit mid-second so the test's own run time cannot cross a second.
    struct TCase
    {
        qint64 Since;
        const char *Shown;
    };
    for (const TCase &c : {TCase{200, "5"}, {1500, "4"}, {2500, "3"}, {3500, "2"}, {4500, "1"}, {5500, ""},
                           // A later document restarts the count.
                           {300, "5"}, {3300, "2"}}) {
        SCOPED_TRACE(c.Since);
        Form->RectangleDisableEndTurn->setVisible(true);
        timer.setProperty("running", true);
        Form->SetLastDataTime(QDateTime::currentDateTime().addMSecs(-c.Since));
        Form->TimerEndTurnClockTimer(&timer);
        // An empty expected text marks the freed case, where the label is not checked.
        const bool free = *c.Shown == '\0';
        EXPECT_EQ(Form->RectangleDisableEndTurn->isVisible(), !free);
        EXPECT_EQ(timer.property("running").toBool(), !free);
        if (!free) {
            EXPECT_EQ(Form->LabelEndTurnTimer->property("text").toString(), c.Shown);
        }
    }
}

// No last-data time is set here, so the very first tick already counts as expired.
TEST_F(TurnTest, BeforeAnyDocumentTheFirstTickFreesTheButton)
{
    Form->TimerEndTurnClockTimer(Form->TimerEndTurnClock);
    EXPECT_FALSE(Form->RectangleDisableEndTurn->isVisible());
    EXPECT_FALSE(Form->TimerEndTurnClock->property("running").toBool());
}

// The answer No comes first, then Yes. Calls() accumulates, so after Yes the list must hold
// exactly one Deal. The winner label is hidden only after Yes.
TEST_F(TurnTest, DealAsksFirstAndDealsOnlyOnYes)
{
    ShowForm();
    for (TModalResult answer : {TModalResult::mrNo, TModalResult::mrYes}) {
        Form->LabelWinner->setVisible(true);
        Dialogs->Answer = answer;
        Click(Form->ImageDeal);
        const bool yes = answer == TModalResult::mrYes;
        EXPECT_EQ(Calls(), yes ? std::vector<std::string>{"Deal"} : std::vector<std::string>{});
        EXPECT_EQ(Form->LabelWinner->isVisible(), !yes);
    }
    // One confirmation per click. Its type, buttons and default are checked on the first, with No
    // as the default.
    ASSERT_EQ(Dialogs->Calls.size(), 2u);
    EXPECT_EQ(Dialogs->Calls[0].Text, "Start a new game?");
    EXPECT_EQ(Dialogs->Calls[0].DlgType, TMsgDlgType::mtConfirmation);
    EXPECT_EQ(Dialogs->Calls[0].Buttons, TMsgDlgButtons::mbYesNo);
    EXPECT_EQ(Dialogs->Calls[0].DefaultButton, TMsgDlgBtn::mbNo);
}

TEST_F(TurnTest, FailingEndTurnIsLoggedAndShowsNothing)
{
    Script("EndTurn", {ServerError()});
    Form->ButtonEndTurn2Click(Form->ButtonEndTurn);
    EXPECT_TRUE(Dialogs->Calls.empty());
    // A failed call is only logged with this prefix. On failure the whole log is printed to show
    // what was written instead.
    EXPECT_GT(Log.StartingWith("Form Vant Server "), 0) << Log.Texts().join(u'\n').toStdString();
}

// Clicking the messages layer shows the status layer and makes it the last child of Layout2, so it
// is drawn on top. Clicking the status layer hides it again and raises LabelStatus among
// Rectangle5's siblings. Each swatch click fades the status layer in or out, so the opacity is
// polled for up to ten seconds.
TEST_F(TurnTest, MessagesAndStatusLayerSwapAndTheSwatchFadesTheStatus)
{
    ShowForm();
    Form->LayoutKill->setVisible(true);
    Click(Form->LayoutMessages);
    EXPECT_TRUE(Form->LayoutStatus->isVisible());
    EXPECT_EQ(Form->Layout2->childItems().last(), Form->LayoutStatus.data()) << "status over the messages";
    Click(Form->LayoutStatus);
    EXPECT_FALSE(Form->LayoutStatus->isVisible());
    EXPECT_EQ(Form->Rectangle5->parentItem()->childItems().last(), Form->LabelStatus.data());

    Form->LayoutStatus->setVisible(true);
    Click(Form->ColorButton1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Form->LayoutStatus->opacity() == 1.0; }, 10000));
    Click(Form->ColorButton1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Form->LayoutStatus->opacity() == 0.0; }, 10000));
}

} // namespace
