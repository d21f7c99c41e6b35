// Playing without a pointer: real key events on the real window make the
// same server calls and show the same dialogs as the pointer; the screen
// reader finds every part of the table by role and name.
#include "test_play_support.h"

#include "cards/UnitCardHandLayout.h"
#include "cards/UnitCardImage.h"

#include <QAccessible>
#include <functional>

namespace {

class KeysTest : public PlayTest
{
protected:
    void SetUp() override
    {
        PlayTest::SetUp();
        ShowSeatedAnn();
    }

    // Ann's table: her hand, the cards in play (each a card and the card
    // that beat it, or -1), and what the other players hold.
    void Draw(const std::string &AHand, const std::string &APlays, const std::string &AMore = {})
    {
        Script("PlayerUpdate",
               {Result(R"({"playerANN":{"id":7,"mode":1,"displayname":"Ann","hand":{"count":"3","cards":[)" + AHand +
                       R"(]}},"playerBOB":{"displayname":"Bob","hand":{"count":"5"}},"inplay":{"cards":[)" + APlays +
                       R"(]},"cardsremaining":"34","cardsdead":"0","trumpcard":4)" + AMore + "}")});
        Form->QueueUpdate(TJSONValue(true));
    }

    void Key(Qt::Key AKey) { QTest::keyClick(Form->Window(), AKey); }

    // Calls after the document fetches.
    std::vector<std::string> Moves() const
    {
        std::vector<std::string> moves;
        for (const std::string &call : Calls())
            if (call != "PlayerUpdate/Ann")
                moves.push_back(call);
        return moves;
    }

    QString Announced() const { return Form->Announcer->property("text").toString(); }
};

// The hand 2♣ 3♣ 4♣ and, on the table, 6♦ and 7♦ unbeaten.
const std::string Hand = R"({"card":0},{"card":1},{"card":2})";
const std::string TwoPlays = R"({"card":17,"killingcard":-1},{"card":18,"killingcard":-1})";

TEST_F(KeysTest, TheHandPlaysAndBeatsThroughThePointersCalls)
{
    Draw(Hand, TwoPlays);
    Form->CardLayout()->forceActiveFocus();

    // Return on the second card plays it, as a drop clear of the table does.
    Key(Qt::Key_Right);
    Log.Clear();
    Key(Qt::Key_Return);
    EXPECT_EQ(Moves(), std::vector<std::string>{"PlayCard/7/1"});
    for (const char *line : {"Found card index 1", "Inplay mouse up turning off drag card"})
        EXPECT_TRUE(Logged(QString::fromLatin1(line))) << line << "\n" << Log.Texts().join(u'\n').toStdString();
    EXPECT_FALSE(Form->IsDragging());

    // Space chooses a card; the keys go to the table, where Return beats
    // the card under the cursor with it.
    Key(Qt::Key_Left);
    Key(Qt::Key_Space);
    EXPECT_TRUE(Form->IsDragging());
    EXPECT_TRUE(Form->InPlayLayout()->hasActiveFocus());
    EXPECT_TRUE(Form->KeyboardRing->isVisible());
    Key(Qt::Key_Right);
    Key(Qt::Key_Return);
    EXPECT_EQ(Moves().back(), "KillCard/7/0/18");
    EXPECT_TRUE(Logged(QStringLiteral("Inplay Mouse up dropped on card 18 seven of diamonds [18]")));
    EXPECT_TRUE(Form->CardLayout()->hasActiveFocus()) << "the keys go back to the hand";

    // P plays the chosen card; Escape puts it back, sending nothing.
    Key(Qt::Key_Space);
    Key(Qt::Key_P);
    EXPECT_EQ(Moves().back(), "PlayCard/7/0");
    Key(Qt::Key_Space);
    Key(Qt::Key_Escape);
    EXPECT_FALSE(Form->IsDragging());
    EXPECT_EQ(Moves().size(), 3u);

    // A table card with no card chosen only says what to do.
    Key(Qt::Key_Up);
    Key(Qt::Key_Return);
    EXPECT_EQ(Moves().size(), 3u);
    EXPECT_EQ(Announced(), "Choose a card from your hand first");
}

TEST_F(KeysTest, RefusalsShowTheSameDialogsAsThePointer)
{
    Draw(Hand, TwoPlays);
    Script("KillCard", {Result(R"("Card 0 does not beat card 17")")});
    Form->CardLayout()->forceActiveFocus();
    Key(Qt::Key_Space);
    Key(Qt::Key_Return);
    EXPECT_EQ(DialogTexts(), std::vector<QString>{"Card 0 does not beat card 17"});

    // E ends the turn once the cover has counted down, and before that gets
    // the cover's refusal.
    Dialogs->Calls.clear();
    ASSERT_TRUE(Form->RectangleDisableEndTurn->isVisible());
    Key(Qt::Key_E);
    EXPECT_EQ(DialogTexts(), std::vector<QString>{"Please give the other players time to respond"});
    Form->RectangleDisableEndTurn->setVisible(false);
    Script("EndTurn", {Result("true")});
    Key(Qt::Key_E);
    EXPECT_EQ(Moves().back(), "EndTurn/7");

    // D asks before it deals.
    Dialogs->Calls.clear();
    Key(Qt::Key_D);
    ASSERT_EQ(DialogTexts(), std::vector<QString>{"Start a new game?"});
    EXPECT_EQ(Dialogs->Calls[0].DefaultButton, TMsgDlgBtn::mbNo);
}

TEST_F(KeysTest, ThePlayerListOpensAndDeletesWithTheSameSecondStep)
{
    Script("Players", {Result(R"({"player1":{"name":"Ann","id":1},"player2":{"name":"Bob","id":2}})")});
    Key(Qt::Key_L);
    ASSERT_TRUE(Form->LayoutPlayerList->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form->ListViewPlayerList->hasActiveFocus(); }, 10000));
    // Whether Bob's row stands open with its Delete revealed, or closed.
    const auto bobRow = [&] {
        QQuickItem *row = Form->ListViewPlayerList->property("currentItem").value<QQuickItem *>();
        return row ? row->property("swipe").value<QObject *>() : nullptr;
    };
    const auto revealed = [&] {
        return bobRow()->property("position").toReal() == -1 && bobRow()->property("complete").toBool();
    };
    Key(Qt::Key_Down);
    Key(Qt::Key_Delete); // reveals Bob's Delete
    ASSERT_TRUE(QTest::qWaitFor(revealed, 10000));
    EXPECT_EQ(Moves(), std::vector<std::string>{"Players"});
    Key(Qt::Key_Escape); // hides it again
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return bobRow()->property("position").toReal() == 0 && !bobRow()->property("complete").toBool(); }, 10000))
        << "slid shut";
    Key(Qt::Key_Return); // reveals
    ASSERT_TRUE(QTest::qWaitFor(revealed, 10000));
    EXPECT_EQ(Moves(), std::vector<std::string>{"Players"});
    Key(Qt::Key_Return); // deletes
    EXPECT_EQ(Moves().back(), "DeletePlayer/Bob");
    // Once Bob's row has gone, Escape closes the list.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QQuickItem *row = Form->ListViewPlayerList->property("currentItem").value<QQuickItem *>();
            return row && row->property("text").toString() == "Ann";
        },
        10000));
    Key(Qt::Key_Escape);
    EXPECT_FALSE(Form->LayoutPlayerList->isVisible());
}

TEST_F(KeysTest, HelpAndTheStatusLineComeAndGoWithTheirKeys)
{
    QQuickItem *help = Form->Window()->findChild<QQuickItem *>(QStringLiteral("HelpOverlay"));
    ASSERT_NE(help, nullptr);
    Key(Qt::Key_F1);
    EXPECT_TRUE(help->isVisible());
    Key(Qt::Key_Escape);
    EXPECT_FALSE(help->isVisible());

    Key(Qt::Key_S);
    EXPECT_TRUE(Form->LayoutStatus->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return Form->LayoutStatus->opacity() == 1.0; }, 10000));
    Key(Qt::Key_S);
    EXPECT_FALSE(Form->LayoutStatus->isVisible());
}

// ---- the screen reader ----

// Every accessible name under AInterface, in tree order, with its role.
void CollectNames(QAccessibleInterface *AInterface, std::vector<std::pair<QAccessible::Role, QString>> &ANames)
{
    if (!AInterface)
        return;
    ANames.emplace_back(AInterface->role(), AInterface->text(QAccessible::Name));
    for (int i = 0; i < AInterface->childCount(); ++i)
        CollectNames(AInterface->child(i), ANames);
}

TEST_F(KeysTest, TheScreenReaderFindsTheTableByRoleAndName)
{
    Draw(Hand, R"({"card":17,"killingcard":29},{"card":18,"killingcard":-1})", R"(,"currentplayer":"Bob")");
    const auto names = [this] {
        std::vector<std::pair<QAccessible::Role, QString>> found;
        CollectNames(QAccessible::queryAccessibleInterface(Form->Window()), found);
        return found;
    };
    const auto has = [](const auto &AFound, QAccessible::Role ARole, const QString &AName) {
        return std::find(AFound.begin(), AFound.end(), std::pair{ARole, AName}) != AFound.end();
    };
    auto found = names();
    for (const auto &[role, name] :
         std::vector<std::pair<QAccessible::Role, QString>>{{QAccessible::List, "your hand, 3 cards"},
                                                           {QAccessible::Button, "two of clubs"},
                                                           {QAccessible::List, "the table, 2 cards"},
                                                           {QAccessible::Button, "six of diamonds, beaten by the five of hearts"},
                                                           {QAccessible::Button, "seven of diamonds"},
                                                           {QAccessible::StaticText, "Bob, 5 cards, the table waits for them"},
                                                           {QAccessible::StaticText, "deck, 34 cards, trump six of clubs"},
                                                           {QAccessible::StaticText, "boneyard, 0 cards"},
                                                           {QAccessible::Button, "Deal"},
                                                           {QAccessible::Button, "Pick Up, blocked for 5 seconds"},
                                                           {QAccessible::StaticText, "Your turn"}})
        EXPECT_TRUE(has(found, role, name)) << name.toStdString();

    // Names follow the next document.
    Draw(R"({"card":0})", "", R"(,"loser":"Bob is the loser")");
    found = names();
    EXPECT_TRUE(has(found, QAccessible::List, "your hand, 1 card"));
    EXPECT_TRUE(has(found, QAccessible::List, "the table, 0 cards"));
    EXPECT_TRUE(has(found, QAccessible::StaticText, "Bob is the loser"));
    EXPECT_EQ(Announced(), "Bob is the loser") << "the loser is announced";
}

TEST_F(KeysTest, AScreenReadersActionsPlayChooseAndBeat)
{
    Draw(Hand, TwoPlays);
    // The actions of the accessible cards, as a screen reader calls them.
    const auto act = [](QQuickItem *ACard, const QString &AAction) {
        QAccessibleInterface *card = QAccessible::queryAccessibleInterface(ACard);
        ASSERT_NE(card, nullptr);
        ASSERT_NE(card->actionInterface(), nullptr);
        ASSERT_TRUE(card->actionInterface()->actionNames().contains(AAction)) << AAction.toStdString();
        card->actionInterface()->doAction(AAction);
    };
    act(Form->CardLayout()->CardAtIndex(2), QAccessibleActionInterface::pressAction());
    EXPECT_EQ(Moves(), std::vector<std::string>{"PlayCard/7/2"});
    act(Form->CardLayout()->CardAtIndex(0), QAccessibleActionInterface::toggleAction());
    act(Form->InPlayLayout()->CardAtIndex(0), QAccessibleActionInterface::pressAction());
    EXPECT_EQ(Moves().back(), "KillCard/7/0/17");
}

} // namespace
