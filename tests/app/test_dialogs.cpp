// The message dialog of the real window, answered with real keys and clicks:
// no key deals unless the player chose Yes.
#include "test_play_support.h"

#include "cards/UnitCardHandLayout.h"

#include <QAccessible>
#include <QScopeGuard>

namespace {

class DialogTest : public PlayTest
{
protected:
    void SetUp() override
    {
        PlayTest::SetUp();
        // The window's dialog has to be in place before ShowForm, so each test answers the dialog
        // a player sees and not the recorded one.
        Dialogs.reset(); // the window's own dialog, not the double
        ShowForm();
    }

    // Reads the dialog's "opened" property, so a helper that waits on it returns only once the
    // dialog is fully up.
    bool Open() const { return Form->DialogMessage->property("opened").toBool(); }
    // Closed tests "visible" rather than negating Open, so a wait on it lasts until the dialog has
    // left the screen, closing transition included.
    bool Closed() const { return !Form->DialogMessage->property("visible").toBool(); }
    QString Text() const { return Form->DialogMessage->property("messageText").toString(); }
    QQuickItem *Button(const char *AName) const { return FindVisible(Form->Window()->contentItem(), AName); }

    // Counts "Deal" entries in the whole call log, so within one test the count only grows: two
    // deals read 2, not 1.
    long Deals() const
    {
        const std::vector<std::string> calls = Calls();
        return std::count(calls.begin(), calls.end(), "Deal");
    }

    void AskToDeal()
    {
        Click(Form->ImageDeal);
        ASSERT_TRUE(QTest::qWaitFor([this] { return Open(); }, 10000));
        ASSERT_EQ(Text(), "Start a new game?");
    }

    // A server's refusal as a player meets it: a click on the blocked button.
    void Warn()
    {
        // Calls the blocked button's click handler directly, passing the cover itself as sender,
        // as a pointer click on it would.
        Form->RectangleDisableEndTurnClick(Form->RectangleDisableEndTurn);
        ASSERT_TRUE(QTest::qWaitFor([this] { return Open(); }, 10000));
        ASSERT_EQ(Text(), "Please give the other players time to respond");
    }

    void Press(Qt::Key AKey)
    {
        // The key goes to the window, not to a button, so whichever item holds the focus decides
        // what the key does.
        QTest::keyClick(Form->Window(), AKey);
        ASSERT_TRUE(QTest::qWaitFor([this] { return Closed(); }, 10000)) << "the key answered the dialog";
    }
};

TEST_F(DialogTest, NoKeyAnswersYesToANewGame)
{
    enum class TBefore { Nothing, AWarning, AConfirmation };
    // Twelve runs: each earlier state with each key, on one form, so each run starts with whatever
    // the previous dialogs left behind.
    for (const TBefore before : {TBefore::Nothing, TBefore::AWarning, TBefore::AConfirmation}) {
        for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
            // The enum prints as its position: Nothing 0, AWarning 1, AConfirmation 2.
            SCOPED_TRACE(testing::Message() << "before: " << static_cast<int>(before) << ", key " << key);
            if (before == TBefore::AWarning) {
                Warn();
                Press(Qt::Key_Return);
            } else if (before == TBefore::AConfirmation) {
                AskToDeal();
                Press(Qt::Key_Escape);
            }
            AskToDeal();
            EXPECT_TRUE(Button("DialogNo")->hasActiveFocus()) << "the focus starts on the default, No";
            Press(key);
            // The count is cumulative, so it stays 0 only if none of the runs so far has dealt.
            EXPECT_EQ(Deals(), 0);
        }
    }
}

TEST_F(DialogTest, TheKeysGoBackWhereTheyWereOnceTheDialogIsAnswered)
{
    Form->CardLayout()->forceActiveFocus();
    AskToDeal();
    EXPECT_FALSE(Form->CardLayout()->hasActiveFocus());
    Press(Qt::Key_Escape);
    EXPECT_TRUE(Form->CardLayout()->hasActiveFocus());
}

TEST_F(DialogTest, SpaceAnswersTheFocusedButtonAndAClickOnYesDeals)
{
    // Shown first so the end of the test can check that a confirmed deal hides it.
    Form->LabelWinner->setVisible(true);
    AskToDeal();
    // Tab moves the focus from No, where it starts, to Yes.
    QTest::keyClick(Form->Window(), Qt::Key_Tab);
    ASSERT_TRUE(Button("DialogYes")->hasActiveFocus());
    Press(Qt::Key_Space);
    EXPECT_EQ(Deals(), 1) << "the player moved to Yes and pressed it";

    AskToDeal();
    Click(Button("DialogYes"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return Closed(); }, 10000));
    EXPECT_EQ(Deals(), 2);
    EXPECT_FALSE(Form->LabelWinner->isVisible());
}

TEST_F(DialogTest, AScreenReaderAnswersThroughTheButtonsActions)
{
    // As when a screen reader is running: Qt Quick's controls are read.
    QAccessible::setActive(true);
    // The guard turns accessibility off again even when an ASSERT ends the test early.
    const auto inactive = qScopeGuard([] { QAccessible::setActive(false); });
    // Each button with the cumulative deal count after pressing it: No leaves 0, then Yes makes it
    // 1.
    for (const auto &[name, deals] : {std::pair{"DialogNo", 0}, std::pair{"DialogYes", 1}}) {
        SCOPED_TRACE(name);
        AskToDeal();
        QAccessibleInterface *button = QAccessible::queryAccessibleInterface(Button(name));
        ASSERT_NE(button, nullptr);
        // mid(6) drops the "Dialog" prefix, so "DialogNo" must read "No" and "DialogYes" must read
        // "Yes".
        EXPECT_EQ(button->text(QAccessible::Name), QString::fromLatin1(name).mid(6));
        button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        ASSERT_TRUE(QTest::qWaitFor([this] { return Closed(); }, 10000));
        EXPECT_EQ(Deals(), deals);
    }
}

TEST_F(DialogTest, EveryKeyThatAnswersClosesAWarning)
{
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space, Qt::Key_Escape}) {
        SCOPED_TRACE(key);
        Warn();
        EXPECT_TRUE(Button("DialogOK")->hasActiveFocus());
        Press(key);
    }
    // Neither the warnings nor the keys that closed them reached the server.
    EXPECT_TRUE(Calls().empty());
}

} // namespace
