// Motion on the table and the mark of whose turn it is: the real window,
// shown offscreen, drawn from documents a stub of PlayerUpdate returns.
// Ann is the local player, with Bob and Cy at the table.
#include "AppTestSupport.h"

#include "app/TCardGlide.h"
#include "app/TTableMotion.h"
#include "cards/UnitCardHandLayout.h"
#include "cards/UnitPlayerLayout.h"
#include "cards/uPlayerFrame.h"
#include "net/TDSRestConnection.h"
#include "tests/common/TTableDocument.h"
#include "tests/net/TStubRestServer.h"

#include <functional>
#include <vector>

namespace {

// A game through a deal, Bob's lead, Cy's beat, Ann's addition, and Cy
// picking the table up, after which Bob and Ann draw.
TTableDocument Dealt()
{
    // Each builder below starts from the one before it and changes only the fields its With lambda
    // sets, so a step's document is the whole game up to that step.
    TTableDocument doc;
    doc.Remaining = 34;
    return doc;
}
TTableDocument BobLeads()
{
    // Seat 1 is Bob, now at 5 cards. A table entry pairs a card with the card that beat it, or -1.
    // The commas join the assignments into one expression.
    return Dealt().With([](TTableDocument &d) { d.Seats[1].second = 5, d.Table = {{20, -1}}, d.Waiting = "Cy"; });
}
TTableDocument CyBeats()
{
    // Cy, seat 2, beats 20 with 33 and drops to 5 cards.
    return BobLeads().With([](TTableDocument &d) { d.Seats[2].second = 5, d.Table = {{20, 33}}, d.Waiting = "Bob"; });
}
TTableDocument AnnAdds()
{
    // Card 0 leaves Ann's hand and lies unbeaten beside the pair.
    return CyBeats().With([](TTableDocument &d) { d.Hand = {1, 2, 3, 4, 5}, d.Table = {{20, 33}, {0, -1}}, d.Waiting = "Cy"; });
}
TTableDocument CyPicksUp()
{
    // Cy takes the three table cards (20, 33, 0), going from 5 to 8. Ann draws 40 and Bob draws
    // one, going from 5 to 6, so the deck goes from 34 to 32.
    return AnnAdds().With([](TTableDocument &d) {
        d.Seats = {{"Ann", 0}, {"Bob", 6}, {"Cy", 8}};
        d.Hand = {1, 2, 3, 4, 5, 40};
        d.Table = {};
        d.Remaining = 32;
        d.Waiting = "Bob";
    });
}

// Each test draws the real form from documents the local stub serves, and judges the motion by the
// pictures on the motion layer.
class MotionTest : public FormTest
{
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        // Connecting comes before ShowForm, so the form reaches the stub from its first request
        // on.
        Connect(*Form);
        ShowForm();
    }

    void Connect(TFormRenderGame &AForm)
    {
        AForm.DSRestConnection1->SetHost(QStringLiteral("127.0.0.1"));
        AForm.DSRestConnection1->SetPort(Stub.Port());
        AForm.SetPlayerName(QStringLiteral("Ann"));
    }

    // Serves the document and runs one update of AForm as a push would.
    void Draw(const TTableDocument &ADoc, TFormRenderGame *AForm = nullptr)
    {
        // The stub returns the document inside a one-element "result" array.
        Stub.SetReply({200, R"({"result":[)" + ADoc.Json() + "]}"});
        (AForm ? AForm : Form.get())->QueueUpdate(TJSONValue(true));
    }

    static void Settle(TFormRenderGame &AForm)
    {
        // Waits up to 20 s for every flight to finish.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !AForm.TableMotion()->Moving(); }, 20000));
        // Runs deferred deletions, so objects scheduled with deleteLater are gone before the
        // layer's children or the rows are counted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Every card widget of the rows, its kill card and the trump card.
    static std::vector<QQuickItem *> Cards(const TFormRenderGame &AForm)
    {
        std::vector<QQuickItem *> cards;
        // Every child of both rows is taken as a TCardLayout. Each one adds two entries, the
        // widget and its kill card.
        for (const TCardHandLayout *row : {AForm.CardLayout(), AForm.InPlayLayout()})
            for (QQuickItem *child : row->childItems()) {
                cards.push_back(child);
                cards.push_back(static_cast<TCardLayout *>(child)->KillCard());
            }
        // The cast filter keeps only the deck's card widgets, which is the trump card.
        for (QQuickItem *child : AForm.ImageCardDeck->childItems())
            if (qobject_cast<TCardLayout *>(child))
                cards.push_back(child);
        return cards;
    }

    // What a player and every hit test see: each card and frame, where it
    // is, its size, whether and how it is drawn.
    static QStringList Screen(const TFormRenderGame &AForm)
    {
        QStringList screen;
        for (const QQuickItem *card : Cards(AForm)) {
            const auto *widget = qobject_cast<const TCardLayout *>(card);
            // An entry that is no TCardLayout is a kill card, read as a TCard.
            const int index = widget ? widget->Card()->CardIndex() : static_cast<const TCard *>(card)->CardIndex();
            // One line per item, so comparing two screens with EXPECT_EQ names the card or frame
            // that differs.
            screen << QStringLiteral("card %1 at %2,%3 %4x%5 %6 opacity %7")
                          .arg(index)
                          .arg(card->x())
                          .arg(card->y())
                          .arg(card->width())
                          .arg(card->height())
                          .arg(card->isVisible() ? "shown" : "hidden")
                          .arg(card->opacity());
        }
        for (const TFramePlayer *frame : AForm.PlayerLayout()->Frames())
            screen << QStringLiteral("frame %1 at %2,%3 %4").arg(frame->PlayerName()).arg(frame->x()).arg(frame->y()).arg(frame->CardsLeft());
        return screen;
    }

    // No picture in flight; every card shows, none carries a transform.
    static bool DrawnInPlace(const TFormRenderGame &AForm)
    {
        const std::vector<QQuickItem *> cards = Cards(AForm);
        // In place means an empty motion layer, no glide on any card, and every card fully opaque.
        return AForm.TableMotion()->Layer()->childItems().isEmpty()
               && std::all_of(cards.begin(), cards.end(), [](const QQuickItem *ACard) {
                      return !TCardGlide::Find(ACard) && ACard->opacity() == 1;
                  });
    }

    static QPointF Centre(const QQuickItem *AItem)
    {
        // Scene coordinates, so items under different parents can be compared.
        return AItem->mapToScene(QPointF(AItem->width() / 2, AItem->height() / 2));
    }

    // Where a card is drawn: its picture's place while it flies.
    QPointF Drawn(const TCard *ACard) const
    {
        // A flying card stays hidden at its place, so its picture's place is where the player sees
        // it.
        const QQuickItem *flight = Form->TableMotion()->FlightTo(ACard);
        return Centre(flight ? flight : ACard);
    }

    // A tolerance of 1.5 px in Manhattan distance, against rounding.
    static bool Near(QPointF A, QPointF B) { return (A - B).manhattanLength() < 1.5; }

    QPointF FrameCentre(const char *AName) const
    {
        const TFramePlayer *frame = Form->PlayerLayout()->FindPlayer(QString::fromLatin1(AName));
        // EXPECT, not ASSERT, so the function can still return a value. A missing frame gives the
        // null point.
        EXPECT_NE(frame, nullptr) << AName << " has a frame";
        return frame ? Centre(frame) : QPointF();
    }

    TStubRestServer Stub;
};

} // namespace

TEST_F(MotionTest, MotionOffChangesTheTableInPlaceAndMotionOnEndsOnTheSameScreen)
{
    // A second form with motion off gives the reference screen for every document.
    TFormRenderGame still;
    Silence.Quiet(still);
    Connect(still);
    still.TableMotion()->SetEnabled(false);
    still.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(still.Window()));

    // From no game through each step and back to no game. Each document goes to both forms, and
    // once the moving form has settled, both screens must match line for line.
    for (const TTableDocument &doc : {TTableDocument::NoGame(), Dealt(), BobLeads(), CyBeats(), AnnAdds(), CyPicksUp(), TTableDocument::NoGame()}) {
        SCOPED_TRACE(doc.Json());
        Draw(doc, &still);
        EXPECT_FALSE(still.TableMotion()->Moving());
        EXPECT_TRUE(DrawnInPlace(still)) << "no card is drawn away from its place, none fades";
        Draw(doc);
        Settle(*Form);
        EXPECT_TRUE(DrawnInPlace(*Form));
        EXPECT_EQ(Screen(*Form), Screen(still));
    }
}

TEST_F(MotionTest, EachMoveStartsWhereTheCardCameFromAndEndsInPlace)
{
    Draw(TTableDocument::NoGame());
    // The deal follows a no-game document, so it is a change the form animates.
    Draw(Dealt());
    ASSERT_TRUE(Form->TableMotion()->Moving());
    EXPECT_FALSE(DrawnInPlace(*Form)) << "the deal moves";
    Settle(*Form);

    // The helpers return lambdas, so each start point is measured when its step runs, just before
    // its update, after the earlier steps have settled.
    const auto frame = [this](const char *AName) { return [this, AName] { return FrameCentre(AName); }; };
    const auto handCard = [this](int ACard) {
        return [this, ACard] { return Centre(Form->CardLayout()->FindCard(ACard)); };
    };
    const auto deck = [this] { return Centre(Form->ImageCardDeck); };
    struct TStep
    {
        const char *What;
        TTableDocument Doc;
        TCardHandLayout *Row; // where the card that arrived is
        int Card;
        int Beaten;                   // the card it beats, or -1
        std::function<QPointF()> From; // where it comes from, before the update
        int Flights; // pictures in flight: the card's, those of cards that close up, those to frames
    };
    for (const TStep &s : {
             // Flight counts: Bob's lead is one. Ann's addition is her card plus the five that
             // close up, 6. Cy's pickup is three to Cy, one face down for Bob, and Ann's 40, 5.
             TStep{"Bob leads", BobLeads(), Form->InPlayLayout(), 20, -1, frame("Bob"), 1},
             TStep{"Cy beats", CyBeats(), Form->InPlayLayout(), 33, 20, frame("Cy"), 1},
             TStep{"Ann adds: her other five cards close up", AnnAdds(), Form->InPlayLayout(), 0, -1, handCard(0), 6},
             TStep{"Cy picks up, then Ann and Bob draw: 3 fly to Cy, Bob's card flies face down", CyPicksUp(),
                   Form->CardLayout(), 40, -1, deck, 5},
         }) {
        SCOPED_TRACE(s.What);
        const QPointF from = s.From();
        Draw(s.Doc);
        // For a beat, the beaten card's widget is found and its kill card is checked instead.
        TCardLayout *widget = s.Row->FindCard(s.Beaten >= 0 ? s.Beaten : s.Card);
        ASSERT_NE(widget, nullptr);
        const TCard *card = s.Beaten >= 0 ? widget->KillCard() : widget->Card();
        EXPECT_EQ(card->opacity(), 0) << "hidden until its picture lands on it";
        EXPECT_TRUE(Near(Drawn(card), from)) << "its picture starts where it came from";
        EXPECT_EQ(Form->TableMotion()->Layer()->childItems().size(), s.Flights);
        const QQuickItem *flight = Form->TableMotion()->FlightTo(card);
        ASSERT_NE(flight, nullptr);
        // The picture's centre in scene coordinates must already match the card's resting centre.
        EXPECT_TRUE(Near(flight->parentItem()->mapToScene(flight->position() +
                                                          QPointF(flight->width() / 2, flight->height() / 2)),
                         Centre(card)))
            << "the picture lands where the card is, and the card never moves";

        Settle(*Form);
        EXPECT_EQ(Form->TableMotion()->FlightTo(card), nullptr);
        EXPECT_TRUE(DrawnInPlace(*Form)) << "every picture has handed over";
    }
}

TEST_F(MotionTest, ANewDocumentRetargetsMovingCardsFromWhereTheyAreDrawn)
{
    Draw(TTableDocument::NoGame());
    Draw(Dealt());
    Settle(*Form);

    // Ann plays her first two cards in quick succession: the rest of the hand
    // closes up twice, the second time while still moving.
    Draw(AnnAdds().With([](TTableDocument &d) { d.Table = {{0, -1}}, d.Seats = {{"Ann", 0}, {"Bob", 6}, {"Cy", 6}}; }));
    QQuickItem *flight = Form->TableMotion()->FlightTo(Form->CardLayout()->FindCard(5)->Card());
    ASSERT_NE(flight, nullptr);
    const TCardGlide *glide = TCardGlide::Find(flight);
    ASSERT_NE(glide, nullptr);
    // A glide that is under way has a nonzero offset. The wait then checks that the offset
    // changes, which shows the glide is moving.
    const QPointF start = glide->Offset();
    ASSERT_FALSE(start.isNull());
    ASSERT_TRUE(QTest::qWaitFor([&] { return glide->Offset() != start; }, 10000)) << "under way";

    // Positions taken mid-glide. drawn[card - 2] holds card 2 at index 0.
    std::vector<QPointF> drawn;
    for (int card = 2; card <= 5; ++card)
        drawn.push_back(Drawn(Form->CardLayout()->FindCard(card)->Card()));
    // Card 1 is played too, so cards 2 to 5 close up again while still moving.
    Draw(AnnAdds().With([](TTableDocument &d) {
        d.Hand = {2, 3, 4, 5};
        d.Table = {{0, -1}, {1, -1}};
        d.Seats = {{"Ann", 0}, {"Bob", 6}, {"Cy", 6}};
    }));
    for (int card = 2; card <= 5; ++card) {
        SCOPED_TRACE(card);
        // Read right after the update, so a restart from the resting place or the target would
        // show as a jump.
        EXPECT_TRUE(Near(Drawn(Form->CardLayout()->FindCard(card)->Card()), drawn[card - 2]))
            << "goes on from where it was drawn, no jump";
    }
    Settle(*Form);
    EXPECT_TRUE(DrawnInPlace(*Form));
}

TEST_F(MotionTest, TheFrameOrTheHandOfThePlayerTheTableWaitsForIsRinged)
{
    struct TStep
    {
        const char *What;
        TTableDocument Doc;
        bool Bob, Cy, Hand;
    };
    const auto waiting = [](const char *AName, int AMode) {
        TTableDocument doc = Dealt();
        doc.Waiting = AName;
        doc.Mode = AMode;
        return doc;
    };
    // The order matters: the two empty-name rows expect the mark that the row before each of them
    // left.
    for (const TStep &s : {
             TStep{"waits for Bob", waiting("Bob", 2), true, false, false},
             TStep{"waits for Cy, named in other letter case", waiting("cY", 2), false, true, false},
             TStep{"no currentplayer: the mark stays", waiting("", 2), false, true, false},
             TStep{"Ann sent, Bob defends: the turn text says yours, the table waits for Bob", waiting("Bob", 0), true,
                   false, false},
             TStep{"the table waits for Ann, the defender", waiting("ANN", 1), false, false, true},
             TStep{"no currentplayer: the hand's mark stays too", waiting("", 1), false, false, true},
             TStep{"the game is over", TTableDocument::NoGame(), false, false, false},
         }) {
        SCOPED_TRACE(s.What);
        Draw(s.Doc);
        // Both the frame's Waiting() and its TurnRing child must agree.
        for (const auto &[name, ringed] : {std::pair{"Bob", s.Bob}, std::pair{"Cy", s.Cy}}) {
            TFramePlayer *frame = Form->PlayerLayout()->FindPlayer(QString::fromLatin1(name));
            ASSERT_NE(frame, nullptr);
            EXPECT_EQ(frame->Waiting(), ringed) << name;
            const auto *ring = frame->findChild<QQuickItem *>(QStringLiteral("TurnRing"));
            ASSERT_NE(ring, nullptr);
            EXPECT_EQ(ring->isVisible(), ringed) << name;
        }
        // A wait for Ann rings her hand, not a frame.
        EXPECT_EQ(Form->RectangleYourTurn->isVisible(), s.Hand);
    }
}
