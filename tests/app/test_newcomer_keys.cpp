// The keys a newcomer guesses, on the real window with real key events: at
// every stop of Tab a ring shows where the keys are; Space on a card of the
// hand moves the ring to the first card it may beat; Up and Down go to the
// table and to the hand and never play a card; a warning takes the keys and
// any answering key closes it; the confirmation answers the focused button,
// Y and N.
#include "test_play_support.h"

#include "cards/UnitCardHandLayout.h"
#include "cards/UnitCardImage.h"

namespace {

// The opacity the item is drawn with: its own times every ancestor's.
qreal DrawnOpacity(const QQuickItem *AItem)
{
    qreal opacity = 1;
    for (; AItem; AItem = AItem->parentItem())
        opacity *= AItem->isVisible() ? AItem->opacity() : 0;
    return opacity;
}

class NewcomerKeys : public PlayTest
{
protected:
    void SetUp() override
    {
        PlayTest::SetUp();
        Dialogs.reset(); // the window's own dialogs
        ShowSeatedAnn();
    }

    // Ann defends: her hand 2♣ 3♣ 4♣ 8♦, and on the table 6♦ beaten by 7♦, then 5♦ unbeaten.
    void DrawDefence()
    {
        Script("PlayerUpdate",
               {Result(R"({"playerANN":{"id":7,"mode":1,"displayname":"Ann","hand":{"count":"4","cards":[)"
                       R"({"card":0},{"card":1},{"card":2},{"card":19}]}},"playerBOB":{"displayname":"Bob",)"
                       R"("hand":{"count":"5"}},"inplay":{"cards":[{"card":17,"killingcard":18},)"
                       R"({"card":16,"killingcard":-1}]},"cardsremaining":"34","cardsdead":"0","trumpcard":4})")});
        Form->QueueUpdate(TJSONValue(true));
    }

    void Key(Qt::Key AKey, Qt::KeyboardModifiers AModifiers = Qt::NoModifier)
    {
        QTest::keyClick(Form->Window(), AKey, AModifiers);
    }
    QQuickItem *Focused() const { return Form->Window()->activeFocusItem(); }

    std::vector<std::string> Moves() const
    {
        std::vector<std::string> moves;
        for (const std::string &call : Calls())
            if (call.rfind("PlayerUpdate", 0) != 0)
                moves.push_back(call);
        return moves;
    }

    // Where the ring of the focused control stands, in the window.
    std::optional<QRectF> RingOfFocused() const
    {
        QQuickItem *focused = Focused();
        if (!focused)
            return std::nullopt;
        if (focused == Form->CardLayout() || focused == Form->InPlayLayout()) {
            if (!Form->KeyboardRing->property("shown").toBool() || DrawnOpacity(Form->KeyboardRing) < 0.9)
                return std::nullopt;
            return Form->KeyboardRing->mapRectToScene(Form->KeyboardRing->boundingRect());
        }
        for (QQuickItem *child : focused->childItems())
            if (child->objectName() == QLatin1String("FocusRing") && child->isVisible() && DrawnOpacity(child) > 0.9)
                return child->mapRectToScene(child->boundingRect());
        return std::nullopt;
    }

    bool DialogOpen() const { return Form->DialogMessage && Form->DialogMessage->property("opened").toBool(); }
    bool DialogClosed() const { return !Form->DialogMessage->property("visible").toBool(); }
    QQuickItem *DialogButtonNamed(const char *AName) const { return FindVisible(Form->Window()->contentItem(), AName); }
};

TEST_F(NewcomerKeys, EveryStopOfTabShowsARingInsideTheWindow)
{
    DrawDefence();
    Form->LayoutStatus->setVisible(true); // the status line is a stop once it shows
    const QRectF window(QPointF(0, 0), Form->Window()->size());
    std::vector<QQuickItem *> stops;
    for (int press = 0; press < 16; ++press) {
        Key(Qt::Key_Tab);
        QQuickItem *focused = Focused();
        ASSERT_NE(focused, nullptr);
        SCOPED_TRACE(focused->objectName().toStdString());
        const std::optional<QRectF> ring = RingOfFocused();
        ASSERT_TRUE(ring) << "a ring shows where the keys are";
        EXPECT_TRUE(window.contains(*ring)) << "the whole ring is inside the window";
        if (std::find(stops.begin(), stops.end(), focused) == stops.end())
            stops.push_back(focused);
    }
    for (const QQuickItem *control : {static_cast<QQuickItem *>(Form->ColorButton1), static_cast<QQuickItem *>(Form->ImageDeal),
                                      static_cast<QQuickItem *>(Form->ButtonEndTurn), static_cast<QQuickItem *>(Form->LayoutTop),
                                      static_cast<QQuickItem *>(Form->CardLayout()), static_cast<QQuickItem *>(Form->InPlayLayout())})
        EXPECT_NE(std::find(stops.begin(), stops.end(), control), stops.end()) << control->objectName().toStdString();
}

TEST_F(NewcomerKeys, SpaceTakesTheRingToTheFirstCardToBeatAndNoArrowPlaysACard)
{
    DrawDefence();
    Form->CardLayout()->forceActiveFocus();
    Key(Qt::Key_End); // the eight of diamonds
    Key(Qt::Key_Space);
    ASSERT_TRUE(Form->IsDragging());
    ASSERT_TRUE(Form->InPlayLayout()->hasActiveFocus());
    const QRectF ring = Form->KeyboardRing->mapRectToScene(Form->KeyboardRing->boundingRect());
    const TCardLayout *unbeaten = Form->InPlayLayout()->CardAtIndex(1);
    EXPECT_TRUE(ring.contains(unbeaten->mapRectToScene(unbeaten->boundingRect()))) << "on the five, not the beaten six";

    // Up is the table already, Down the hand and Down again stays there; the
    // arrows never play the chosen card.
    for (const Qt::Key key : {Qt::Key_Up, Qt::Key_Up, Qt::Key_Down, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right,
                              Qt::Key_Up})
        Key(key);
    EXPECT_TRUE(Form->InPlayLayout()->hasActiveFocus());
    EXPECT_TRUE(Moves().empty());
    // The ring is where Space put it: Return beats the five with the eight.
    Key(Qt::Key_Return);
    EXPECT_EQ(Moves(), std::vector<std::string>{"KillCard/7/19/16"});
}

TEST_F(NewcomerKeys, WithACardChosenTheHandsKeysNeverPlayAnother)
{
    DrawDefence();
    Form->CardLayout()->forceActiveFocus();
    Key(Qt::Key_Space); // chooses the two of clubs; the keys go to the table
    ASSERT_TRUE(Form->InPlayLayout()->hasActiveFocus());
    // Back to the hand, as a newcomer may: Return there plays nothing, and
    // Return on another card chooses that one instead.
    Key(Qt::Key_Down);
    ASSERT_TRUE(Form->CardLayout()->hasActiveFocus());
    Key(Qt::Key_Right);
    Key(Qt::Key_Return);
    EXPECT_TRUE(Moves().empty());
    EXPECT_TRUE(Form->IsDragging());
    EXPECT_EQ(Form->DragCard()->CardIndex(), 1) << "the three of clubs is chosen now";
    // Return on the chosen card puts it back.
    Key(Qt::Key_Down);
    Key(Qt::Key_Return);
    EXPECT_FALSE(Form->IsDragging());
    EXPECT_TRUE(Moves().empty());
    // With nothing chosen, Return on a card of the hand plays it, as always.
    Key(Qt::Key_Return);
    EXPECT_EQ(Moves(), std::vector<std::string>{"PlayCard/7/1"});
}

TEST_F(NewcomerKeys, AWarningTakesTheKeysAndEveryAnsweringKeyClosesIt)
{
    DrawDefence();
    Script("KillCard", {Result(R"("That card does not beat it")")});
    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Space}) {
        SCOPED_TRACE(key);
        Form->CardLayout()->forceActiveFocus();
        Key(Qt::Key_Home);
        Key(Qt::Key_Space);
        Key(Qt::Key_Return); // two of clubs on the five of diamonds: refused
        ASSERT_TRUE(QTest::qWaitFor([this] { return DialogOpen(); }, 10000));
        EXPECT_TRUE(DialogButtonNamed("DialogOK")->hasActiveFocus());
        // Tab stays in the dialog.
        Key(Qt::Key_Tab);
        EXPECT_TRUE(DialogButtonNamed("DialogOK")->hasActiveFocus());
        Key(key);
        ASSERT_TRUE(QTest::qWaitFor([this] { return DialogClosed(); }, 10000));
        EXPECT_TRUE(Form->CardLayout()->hasActiveFocus()) << "the keys are back in the hand";
    }
}

TEST_F(NewcomerKeys, TheConfirmationAnswersTheFocusedButtonAndYAndN)
{
    const auto deals = [this] {
        const std::vector<std::string> moves = Moves();
        return std::count(moves.begin(), moves.end(), "Deal");
    };
    const auto ask = [this] {
        Key(Qt::Key_D);
        ASSERT_TRUE(QTest::qWaitFor([this] { return DialogOpen(); }, 10000));
        ASSERT_TRUE(DialogButtonNamed("DialogNo")->hasActiveFocus()) << "the focus starts on No";
    };
    const auto answered = [this] { ASSERT_TRUE(QTest::qWaitFor([this] { return DialogClosed(); }, 10000)); };

    ask();
    Key(Qt::Key_Tab);
    ASSERT_TRUE(DialogButtonNamed("DialogYes")->hasActiveFocus());
    Key(Qt::Key_Return);
    answered();
    EXPECT_EQ(deals(), 1) << "Return pressed the focused Yes";

    ask();
    Key(Qt::Key_N);
    answered();
    EXPECT_EQ(deals(), 1);
    ask();
    Key(Qt::Key_Y);
    answered();
    EXPECT_EQ(deals(), 2);
    ask();
    Key(Qt::Key_Return);
    answered();
    EXPECT_EQ(deals(), 2) << "Return on the default No";
}

} // namespace
