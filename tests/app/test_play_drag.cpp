// Dragging a card from the hand onto the table, driven by synthesised mouse
// and touch events on the real window offscreen.
#include "test_play_support.h"

#include "cards/UnitCardHandLayout.h"
#include "cards/UnitCardImage.h"

#include <QPointingDevice>
#include <cmath>

namespace {

// Shows the form and sets the player id to 7, which is why every expected call reads
// "PlayCard/7/..." or "KillCard/7/...".
class DragTest : public PlayTest
{
protected:
    void SetUp() override
    {
        PlayTest::SetUp();
        ShowForm();
        Form->SetPlayerID(7);
    }

    // Adds the cards inside one StartDataUpdate/EndDataUpdate pair and then lays them out, so each
    // card has its place before a test maps a point onto it.
    static void Fill(TCardHandLayout &ARow, std::initializer_list<int> ACards)
    {
        ARow.StartDataUpdate();
        for (int card : ACards)
            ARow.AddCard(card);
        ARow.EndDataUpdate();
        ARow.LayoutCards();
    }

    // The hand 2♣ 3♣ 4♣ (indexes 0, 1, 2) and the given cards in play.
    void Table(std::initializer_list<int> AInPlay)
    {
        // The hand is always indexes 0, 1 and 2, so HandCard(1) is the 3♣, whose index is the last
        // number in "PlayCard/7/1".
        Fill(*Form->CardLayout(), {0, 1, 2});
        Fill(*Form->InPlayLayout(), AInPlay);
    }

    // The scene point at the centre of the card at that position in the hand, rounded to whole
    // pixels because the QTest mouse calls take a QPoint.
    QPoint HandCard(int APosition) const
    {
        const TCardLayout *card = Form->CardLayout()->CardAtIndex(APosition);
        return card->mapToScene(QPointF(card->width() / 2, card->height() / 2)).toPoint();
    }
    // Turns in-play coordinates, such as ClearOfCards, into the scene point the window events
    // need.
    QPoint InPlay(QPointF ALocal) const { return Form->InPlayLayout()->mapToScene(ALocal).toPoint(); }

    // Whether the drag card is centred on the point, up to the precision of
    // its float position.
    bool DragCardCentredOn(QPoint APoint) const
    {
        // Dereferences the drag card without a check, so it is only called after a press has
        // created one.
        const TCard *card = Form->DragCard();
        const QPointF centre = card->mapToScene(QPointF(card->width() / 2, card->height() / 2));
        return std::abs(centre.x() - APoint.x()) < 1e-3 && std::abs(centre.y() - APoint.y()) < 1e-3;
    }

    // The events go to the window at scene points, so the item under the point receives them as it
    // would from a user.
    void Press(QPoint AAt) { QTest::mousePress(Form->Window(), Qt::LeftButton, {}, AAt); }
    void Move(QPoint ATo) { QTest::mouseMove(Form->Window(), ATo); }
    void Release(QPoint AAt) { QTest::mouseRelease(Form->Window(), Qt::LeftButton, {}, AAt); }
    // One move between press and release is enough for the form to follow the pointer to the drop
    // point.
    void Drag(QPoint AFrom, QPoint ATo)
    {
        Press(AFrom);
        Move(ATo);
        Release(ATo);
    }

    // A drag counts as ended only if the drag card exists and is hidden, so a press that never
    // made a drag card does not pass as an ended drag.
    bool DragEnded() const { return !Form->IsDragging() && Form->DragCard() && !Form->DragCard()->isVisible(); }
};

// Drag card 100 x 150 centred on the drop point; cards in play 100 x 150 at
// x = 5 and 125, y = 5 (in-play coordinates).
const QPointF ClearOfCards(600, 80);
// At x = 115 the drag card spans 65 to 165, overlapping the first card (5 to 105) and the second
// (125 to 225); at 155 it spans 105 to 205, meeting the first card only at its edge x = 105; at
// 600 it spans 550 to 650, clear of both.
const QPointF AcrossTwoCards(115, 80);
const QPointF OnlyTouchingFirstCardsRightEdge(155, 80);

// One press lands 10 px to the right of the first card, the other 5 px below it; neither may
// create a drag card or send a call.
TEST_F(DragTest, PressInAGapOrBelowTheCardsStartsNothing)
{
    Table({});
    const TCardLayout *first = Form->CardLayout()->CardAtIndex(0);
    const QPointF gap = first->mapToScene(QPointF(first->width() + 10, 20));
    const QPointF below = first->mapToScene(QPointF(10, first->height() + 5));
    for (QPointF at : {gap, below}) {
        Press(at.toPoint());
        Release(at.toPoint());
    }
    EXPECT_EQ(Form->DragCard(), nullptr);
    EXPECT_FALSE(Form->IsDragging());
    EXPECT_TRUE(Calls().empty());
}

TEST_F(DragTest, DragCardIsACopyCentredOnThePointerThatFollowsItOverBothRows)
{
    Table({});
    // The press is offset (7, -9) from the card's centre, so the check below shows the drag card
    // is centred on the pointer rather than on the card.
    const QPoint start = HandCard(1) + QPoint(7, -9);
    Press(start);
    ASSERT_NE(Form->DragCard(), nullptr);
    const TCard *dragCard = Form->DragCard();
    EXPECT_TRUE(Form->IsDragging());
    EXPECT_TRUE(dragCard->isVisible());
    EXPECT_EQ(dragCard->CardIndex(), 1);
    EXPECT_EQ(dragCard->size(), QSizeF(100, 150));
    EXPECT_EQ(dragCard->Bitmap().size(), QSize(100, 150)) << "the face is rendered at the drag size";
    EXPECT_TRUE(DragCardCentredOn(start));
    EXPECT_EQ(Form->CardLayout()->childItems().size(), 3) << "the pressed card stays in the hand";
    EXPECT_TRUE(Logged("Found card index 1"));

    const QPoint overHand = HandCard(2);
    Move(overHand);
    EXPECT_TRUE(DragCardCentredOn(overHand));
    const QPoint overTable = InPlay(ClearOfCards);
    Move(overTable);
    EXPECT_TRUE(DragCardCentredOn(overTable));
    // Over the deck the card stays where it was last placed.
    const QPoint overDeck = Form->ImageCardDeck->mapToScene(QPointF(10, 10)).toPoint();
    Move(overDeck);
    // The deck lies outside both rows, so the move over it leaves the card centred on the last
    // point over the table.
    EXPECT_TRUE(DragCardCentredOn(overTable));

    // Releasing over the hand ends the drag without a call.
    Release(overHand);
    EXPECT_TRUE(DragEnded());
    EXPECT_TRUE(Calls().empty()) << "a release on the hand cancels the move";

    // The same drag card serves the next press; it is made once.
    Press(HandCard(0));
    EXPECT_EQ(Form->DragCard(), dragCard);
    EXPECT_EQ(dragCard->CardIndex(), 0);
    Release(HandCard(0));
    // Counting the log line across both presses shows the drag card was created once, at 100 x
    // 150.
    EXPECT_EQ(Log.Texts().count("Create Drag Card Width 100 Height 150"), 1);
}

// One drop scenario. Answers are scripted for both PlayCard and KillCard, so they serve whichever
// command the drop sends; Calls and Dialogs are what that drop alone must produce.
struct TDropCase
{
    const char *Name;
    std::initializer_list<int> InPlay;
    QPointF DropAt;
    std::vector<TScriptedReply> Answers; // of PlayCard or KillCard
    std::vector<std::string> Calls;
    std::vector<QString> Dialogs;
};

// When one kill is accepted, the refusal "Too low" shows no dialog. When both are refused, the two
// texts are joined with no separator into a single warning.
TEST_F(DragTest, DropSendsAPlayOrOneKillPerOverlappedCardAndShowsOnlyRefusals)
{
    // The dragged card is 3♣ (index 1); 2♦ is 13, 3♦ is 14.
    const TDropCase cases[] = {
        {"clear, accepted", {13, 14}, ClearOfCards, {Result(R"("")")}, {"PlayCard/7/1"}, {}},
        {"clear, refused", {13}, ClearOfCards, {Result(R"("Not your turn")")}, {"PlayCard/7/1"}, {"Not your turn"}},
        {"edge only", {13}, OnlyTouchingFirstCardsRightEdge, {Result(R"("")")}, {"PlayCard/7/1"}, {}},
        {"two, one accepted",
         {13, 14},
         AcrossTwoCards,
         {Result(R"("Too low")"), Result(R"("")")},
         {"KillCard/7/1/13", "KillCard/7/1/14"},
         {}},
        {"two, both refused",
         {13, 14},
         AcrossTwoCards,
         {Result(R"("Too low.")"), Result(R"("Wrong suit.")")},
         {"KillCard/7/1/13", "KillCard/7/1/14"},
         {"Too low.Wrong suit."}},
    };
    // Calls() accumulates over all the cases, so each case records how many calls came before it
    // and clears the dialog record before it drops.
    for (const TDropCase &c : cases) {
        SCOPED_TRACE(c.Name);
        Table(c.InPlay);
        Script("PlayCard", c.Answers);
        Script("KillCard", c.Answers);
        const size_t callsBefore = Calls().size();
        Dialogs->Calls.clear();

        Drag(HandCard(1), InPlay(c.DropAt));

        const std::vector<std::string> all = Calls();
        // Only the calls after callsBefore are compared; the cast gives the iterator offset a
        // signed type.
        EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<long>(callsBefore), all.end()), c.Calls);
        EXPECT_EQ(DialogTexts(), c.Dialogs);
        // Every dialog a drop shows is a warning with a single OK button.
        for (const auto &call : Dialogs->Calls) {
            EXPECT_EQ(call.DlgType, TMsgDlgType::mtWarning);
            EXPECT_EQ(call.Buttons, TMsgDlgButtons::mbOK);
        }
        EXPECT_TRUE(DragEnded());
    }
}

// With the table turned by 180 degrees, even a drop across two cards sends one PlayCard and no
// KillCard.
TEST_F(DragTest, WhileTheTableIsTurnedEveryDropIsAPlay)
{
    Table({13, 14});
    Form->LayoutInPlay->setRotation(180);
    Drag(HandCard(1), InPlay(AcrossTwoCards));
    EXPECT_EQ(Calls(), std::vector<std::string>{"PlayCard/7/1"});
}

// A server error on the first KillCard stops the loop: the second kill is never sent, one
// exception line is logged, the normal "turning off" line is not, and no dialog shows, yet the
// drag still ends.
TEST_F(DragTest, FailingServerCallLogsOnceSkipsTheRestAndStillEndsTheDrag)
{
    Table({13, 14});
    Script("KillCard", {ServerError()});
    Drag(HandCard(1), InPlay(AcrossTwoCards));
    EXPECT_EQ(Calls(), std::vector<std::string>{"KillCard/7/1/13"});
    EXPECT_EQ(Log.StartingWith("LayoutInPlayMouseUp Exception "), 1) << Log.Texts().join(u'\n').toStdString();
    EXPECT_FALSE(Logged("Inplay mouse up turning off drag card"));
    EXPECT_TRUE(Dialogs->Calls.empty());
    EXPECT_TRUE(DragEnded());
}

// A release over the deck ends the drag with no call. A later click on the table, with no drag,
// only logs its local point, with each coordinate rounded to a whole number.
TEST_F(DragTest, ReleaseAwayFromBothRowsEndsTheDragAndAClickOnTheTableOnlyLogs)
{
    Table({13});
    const QPoint overDeck = Form->ImageCardDeck->mapToScene(QPointF(10, 10)).toPoint();
    Drag(HandCard(1), overDeck);
    EXPECT_TRUE(DragEnded());

    const QPoint table = InPlay(ClearOfCards);
    Press(table);
    Release(table);
    const QPointF local = Form->InPlayLayout()->mapFromScene(QPointF(table));
    EXPECT_TRUE(Logged(QStringLiteral("Mouse up at [%1,%2] card undefined")
                           .arg(QString::number(local.x(), 'f', 0), QString::number(local.y(), 'f', 0))))
        << Log.Texts().join(u'\n').toStdString();
    EXPECT_TRUE(Calls().empty());
}

TEST_F(DragTest, AReleaseOverTheRegistrationPanelIsNoMove)
{
    Table({});
    Form->LayoutRegister->setVisible(true);
    // The panel stands in the middle of the window, over the table.
    const QPoint overPanel = Form->LayoutRegister->mapToScene(QPointF(20, 20)).toPoint();
    // Shows that the panel point also lies inside the table's area, so a drop there would count as
    // a table drop if the panel did not block it.
    ASSERT_TRUE(Form->LayoutInPlay->contains(Form->LayoutInPlay->mapFromScene(QPointF(overPanel))));
    Drag(HandCard(1), overPanel);
    EXPECT_TRUE(Calls().empty());
    EXPECT_TRUE(DragEnded());
    // Beside the panel, the table takes the drop as ever.
    Drag(HandCard(1), InPlay(ClearOfCards));
    EXPECT_EQ(Calls(), std::vector<std::string>{"PlayCard/7/1"});
}

// The touch device is deleted when the test ends, which unregisters it. A touch press starts the
// drag at once, and the release sends the play of the card at position 2.
TEST_F(DragTest, TouchDragsLikeTheMouse)
{
    Table({});
    // Qt keeps the device registered until it is deleted.
    const std::unique_ptr<QPointingDevice> touchDevice(QTest::createTouchDevice());
    QPointingDevice *touchScreen = touchDevice.get();
    const QPoint from = HandCard(2);
    const QPoint to = InPlay(ClearOfCards);
    QTest::touchEvent(Form->Window(), touchScreen).press(0, from, Form->Window());
    EXPECT_TRUE(Form->IsDragging());
    QTest::touchEvent(Form->Window(), touchScreen).move(0, to, Form->Window());
    // Qt Quick delivers touch moves with the next frame.
    EXPECT_TRUE(QTest::qWaitFor([&] { return DragCardCentredOn(to); }, 10000));
    QTest::touchEvent(Form->Window(), touchScreen).release(0, to, Form->Window());
    EXPECT_EQ(Calls(), std::vector<std::string>{"PlayCard/7/2"});
    EXPECT_TRUE(DragEnded());
}

} // namespace
