// The table update: the real window, offscreen, drawn from game state
// documents that a scripted stand-in of the server's PlayerUpdate returns.
#include "AppTestSupport.h"

#include "cards/UnitCardHandLayout.h"
#include "cards/UnitPlayerLayout.h"
#include "cards/uPlayerFrame.h"
#include "net/TDSRestConnection.h"
#include "platform/TShownText.h"
#include "tests/net/TStubRestServer.h"

#include <QThread>
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// The window, its REST connection pointed at a stub that answers every call
// with the document last given to Serve.
class UpdateTest : public FormTest
{
protected:
    // The player name must be set before any update, because it forms both the PlayerUpdate path
    // and the upper-cased member name that is looked up.
    void SetUp() override
    {
        FormTest::SetUp();
        Form->DSRestConnection1->SetHost(QStringLiteral("127.0.0.1"));
        Form->DSRestConnection1->SetPort(Stub.Port());
        Form->SetPlayerName(QStringLiteral("Ann"));
    }

    // Every call to the stub gets this same reply until Serve or SetReply changes it.
    void Serve(const std::string &ADocument) { Stub.SetReply({200, R"({"result":[)" + ADocument + "]}"}); }

    // Serves the document and runs one update as a push would.
    void Draw(const std::string &ADocument)
    {
        Serve(ADocument);
        // Called on the main thread, the update has run by the time QueueUpdate returns. The
        // checks that follow each Draw rely on this.
        Form->QueueUpdate(TJSONValue(true));
        ASSERT_EQ(Form->UpdateDepth(), 0) << "the batch update is ended";
    }

    // Ann (id 4) in play mode AMode, with whatever else AMembers holds.
    static std::string Ann(int AMode, const std::string &AMembers = {})
    {
        // Any extra members follow a comma as further top-level members. For example, Ann(1,
        // "\"loser\":\"x\"") gives {"playerANN":{...,"mode":1,...},"loser":"x"}.
        return R"({"playerANN":{"id":4,"mode":)" + std::to_string(AMode) +
               R"(,"displayname":"Ann","hand":{"count":"0","cards":[]}})" + (AMembers.empty() ? "" : ",") + AMembers +
               "}";
    }

    QString Text(QQuickItem *AItem) const { return AItem->property("text").toString(); }

    // Lets a table turn run to its end.
    void WaitForTurn()
    {
        // Polls for up to ten seconds until the table's rotation animation has stopped.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !Form->FloatAnimationRotateCards.Running(); }, 10000));
    }

    // Pass the log size taken before an action to get only the lines that action wrote.
    QStringList LinesFrom(qsizetype AFirst) const { return Log.Texts().mid(AFirst); }

    static std::vector<int> CardIndexes(const TCardHandLayout *ARow)
    {
        std::vector<int> indexes;
        for (QQuickItem *child : ARow->childItems())
            indexes.push_back(static_cast<TCardLayout *>(child)->Card()->CardIndex());
        return indexes;
    }

    static std::vector<TCardLayout *> DeckCards(QQuickItem *ADeck)
    {
        std::vector<TCardLayout *> cards;
        for (QQuickItem *child : ADeck->childItems())
            if (auto *card = qobject_cast<TCardLayout *>(child))
                cards.push_back(card);
        return cards;
    }

    // The index among siblings is the stacking order: a higher index is drawn in front.
    static qsizetype StackIndex(QQuickItem *AItem) { return AItem->parentItem()->childItems().indexOf(AItem); }

    // Card sizes are held as float: equal up to that precision.
    static void ExpectSize(const QSizeF &AActual, const QSizeF &AExpected, const char *AWhat)
    {
        EXPECT_NEAR(AActual.width(), AExpected.width(), 1e-3) << AWhat;
        EXPECT_NEAR(AActual.height(), AExpected.height(), 1e-3) << AWhat;
    }

    TStubRestServer Stub;
};

} // namespace

// Neither an empty player name nor an empty result array draws anything. In both cases the fetch
// still runs, one invalid-data line is logged, the caption and id stay, and the last-data time is
// still refreshed.
TEST_F(UpdateTest, NoNameOrNoDocumentDrawsNothing)
{
    struct TCase
    {
        const char *Name;
        const char *Reply;
        const char *Target;
    };
    for (const TCase &c :
         {TCase{"", R"({"result":[{"playerANN":{"id":4}}]})", "/datasnap/rest/TServerMethods1/PlayerUpdate//"},
          TCase{"Ann", R"({"result":[]})", "/datasnap/rest/TServerMethods1/PlayerUpdate/Ann/"}}) {
        SCOPED_TRACE(c.Name);
        Form->SetPlayerName(QString::fromUtf8(c.Name));
        const QString caption = Form->Caption();
        const qsizetype lines = Log.Texts().size();
        const qsizetype requests = Stub.Requests().size();
        // Setting the time to the epoch first lets the check below show that the fetch refreshed
        // it.
        Form->SetLastDataTime(QDateTime::fromMSecsSinceEpoch(0));
        Stub.SetReply({200, c.Reply});
        Form->QueueUpdate(TJSONValue(true));

        ASSERT_EQ(Stub.Requests().size(), requests + 1) << "the fetch runs even so";
        EXPECT_EQ(Stub.Requests().back().Target, c.Target);
        EXPECT_EQ(LinesFrom(lines), QStringList{"Vant Client Render invalid data"});
        EXPECT_EQ(Form->Caption(), caption);
        EXPECT_EQ(Form->PlayerID(), 0);
        EXPECT_LE(QDateTime::currentDateTime().toMSecsSinceEpoch() - Form->LastDataTime().toMSecsSinceEpoch(), 60000);
        EXPECT_EQ(Form->UpdateDepth(), 0);
    }
    // After the second case, the empty result array leaves no stored document.
    EXPECT_EQ(Form->LastData(), nullptr) << "the last fetch brought no document";
}

// The member is named "player" plus the upper-cased name, for example "aNn" looks up "playerANN".
// "A.nn" gives "playerA.NN", whose dot splits the lookup path, so the id is never found, a
// reregistering line follows and the caption stays the bare name.
TEST_F(UpdateTest, LocalPlayerIsFoundByTheUpperCaseName)
{
    struct TCase
    {
        const char *Name;
        bool Found;
    };
    // The server names the member with the upper-cased name; a full stop
    // splits the path, so that name is never found.
    for (const TCase &c : {TCase{"ann", true}, TCase{"aNn", true}, TCase{"A.nn", false}}) {
        SCOPED_TRACE(c.Name);
        const QString name = QString::fromUtf8(c.Name);
        const QString member = QStringLiteral("player") + name.toUpper();
        Form->SetPlayerName(name);
        const qsizetype lines = Log.Texts().size();
        Draw(QStringLiteral(R"({"%1":{"id":4,"displayname":"%2","hand":{"count":"0"}}})")
                 .arg(member, name)
                 .toStdString());

        const QString idKey = member + QStringLiteral(".id");
        if (c.Found) {
            EXPECT_EQ(LinesFrom(lines), QStringList{"Updating " + idKey});
            EXPECT_EQ(Form->Caption(), "4:" + name + " [Unknown]");
        } else {
            EXPECT_EQ(LinesFrom(lines),
                      (QStringList{"Updating " + idKey, "Vant client update reregistering " + name}));
            EXPECT_EQ(Form->Caption(), name) << "nothing is drawn";
        }
        EXPECT_NE(Form->LastData(), nullptr);
    }
}

// Steps run in order on one window, and each caption names the mode of the step before. Mode 1
// shows the kill panel and End Turn. Mode 2 shows the play panel and turns the table to 180. Mode
// 0 shows the send panel. Modes 7 and -1 show none of the panels and read as Unknown.
TEST_F(UpdateTest, PlayModesSetCaptionPanelsAndTableTurn)
{
    QQuickItem *table = Form->LayoutInPlay;
    struct TStep
    {
        int Mode;
        const char *Caption; // names the previous document's mode
        bool Play, Kill, Send, EndTurn;
        qreal Rotation;
    };
    const TStep steps[] = {
        {1, "4:Ann [Unknown]", false, true, false, true, 0},
        {1, "4:Ann [Defending]", false, true, false, true, 0},
        {2, "4:Ann [Defending]", true, false, false, false, 180},
        {1, "4:Ann [Other Player]", false, true, false, true, 0},
        {2, "4:Ann [Defending]", true, false, false, false, 180},
        {0, "4:Ann [Other Player]", false, false, true, false, 0},
        {7, "4:Ann [Sending]", false, false, false, false, 0},
        {-1, "4:Ann [Unknown]", false, false, false, false, 0},
    };
    for (const TStep &s : steps) {
        SCOPED_TRACE(s.Mode);
        const qreal before = table->rotation();
        Draw(Ann(s.Mode));
        EXPECT_EQ(Form->Caption(), s.Caption);
        EXPECT_EQ(Form->PlayMode(), s.Mode);
        EXPECT_EQ(Form->LayoutPlay->isVisible(), s.Play);
        EXPECT_EQ(Form->LayoutKill->isVisible(), s.Kill);
        EXPECT_EQ(Form->LayoutSend->isVisible(), s.Send);
        EXPECT_EQ(Form->ButtonEndTurn->isVisible(), s.EndTurn);
        // A turn of the table is animated, never a jump.
        EXPECT_EQ(Form->FloatAnimationRotateCards.Running(), before != s.Rotation);
        if (before != s.Rotation) {
            EXPECT_EQ(table->rotation(), before);
        }
        WaitForTurn();
        EXPECT_EQ(table->rotation(), s.Rotation);
    }
}

// A second document with an unchanged mode does not reapply the panels or the rotation. The test
// hides a panel and sets the table to 90 by hand to show that nothing is reset.
TEST_F(UpdateTest, SameModeLeavesPanelsAndTurnAsTheyAre)
{
    Draw(Ann(2));
    WaitForTurn();
    Form->LayoutPlay->setVisible(false);
    Form->LayoutInPlay->setRotation(90);

    Draw(Ann(2));
    EXPECT_FALSE(Form->LayoutPlay->isVisible());
    EXPECT_FALSE(Form->FloatAnimationRotateCards.Running());
    EXPECT_EQ(Form->LayoutInPlay->rotation(), 90);
}

// Mode 0 arriving while the turn to 180 runs still ends with the table at 0. Mode 7, by contrast,
// lets the running turn finish at 180.
TEST_F(UpdateTest, ModeChangeDuringATurnEndsWithTheTableWhereTheNewModeWantsIt)
{
    Draw(Ann(1));
    Draw(Ann(2)); // starts turning the table to 180
    ASSERT_TRUE(Form->FloatAnimationRotateCards.Running());
    Draw(Ann(0)); // before the turn has moved it
    WaitForTurn();
    EXPECT_EQ(Form->LayoutInPlay->rotation(), 0) << "the sender's table is not left turned";

    // A mode beyond the three leaves a running turn alone: it goes on to its end.
    Draw(Ann(2));
    ASSERT_TRUE(Form->FloatAnimationRotateCards.Running());
    Draw(Ann(7));
    EXPECT_TRUE(Form->FloatAnimationRotateCards.Running()) << "the turn was not finished at once";
    EXPECT_LT(Form->LayoutInPlay->rotation(), 180);
    WaitForTurn();
    EXPECT_EQ(Form->LayoutInPlay->rotation(), 180);
}

// The loser text stops the turn that mode 2 started and sets the table to 0 at once. It also
// raises the winner label above the cards. A later turn text with the same mode puts the label
// back behind the cards and starts no turn.
TEST_F(UpdateTest, LoserPutsTheTableBackAtOnceAndInFront)
{
    Draw(Ann(1));
    // The change to mode 2 starts a turn that the loser must cut short.
    Draw(Ann(2, R"("loser":"Bob lost")"));
    EXPECT_EQ(Form->LayoutInPlay->rotation(), 0);
    EXPECT_EQ(Text(Form->LabelWinner), "Bob lost");
    EXPECT_TRUE(Form->LabelWinner->isVisible());
    EXPECT_GT(StackIndex(Form->LabelWinner), StackIndex(Form->InPlayLayout())) << "in front of the cards";
    WaitForTurn();
    EXPECT_EQ(Form->LayoutInPlay->rotation(), 0) << "no turn goes on after the loser";

    Draw(Ann(2, R"("currentplayer":"Bob")"));
    EXPECT_FALSE(Form->FloatAnimationRotateCards.Running());
    EXPECT_EQ(Form->LayoutInPlay->rotation(), 0) << "the unchanged mode does not turn the table";
    EXPECT_EQ(Text(Form->LabelWinner), "Bob's turn");
    EXPECT_LT(StackIndex(Form->LabelWinner), StackIndex(Form->InPlayLayout())) << "behind the cards";
}

// In mode 2 the label names the current player, while modes 0 and 1 read "Your turn". The name
// "You" also reads "Your turn". Markup in a name is shown as written.
TEST_F(UpdateTest, TurnTextNamesThePlayerOrYou)
{
    struct TCase
    {
        int Mode;
        const char *Current;
        const char *Text;
    };
    for (const TCase &c : {TCase{2, R"("currentplayer":"Bob")", "Bob's turn"},
                           TCase{0, R"("currentplayer":"Bob")", "Your turn"},
                           TCase{1, R"("currentplayer":"Bob")", "Your turn"},
                           TCase{2, "", "Your turn"}, // the previous turn name stays
                           TCase{2, R"("currentplayer":"You")", "Your turn"},
                           TCase{2, R"("currentplayer":"<b>Eve</b>")", "<b>Eve</b>'s turn"}}) {
        SCOPED_TRACE(c.Text);
        Draw(Ann(c.Mode, c.Current));
        EXPECT_EQ(Text(Form->LabelWinner), c.Text);
        EXPECT_TRUE(Form->LabelWinner->isVisible());
    }
    EXPECT_EQ(Form->LabelWinner->property("textFormat").toInt(), 0) << "plain text";
}

// If any table card has killingcard -1, meaning it is not beaten, the End Turn face reads "Pick
// Up" with the pick-up image; otherwise it reads "Kill", including for an empty table. Numbers
// given as strings are accepted. Every document that carries inplay.cards shows the cover again,
// resets the count to 5 and restarts the clock.
TEST_F(UpdateTest, CardsInPlaySetTheEndTurnFaceAndCover)
{
    struct TCase
    {
        const char *InPlay;
        std::vector<int> Cards;
        const char *Label;
        bool PickUp;
    };
    for (const TCase &c : {
             TCase{R"([{"card":3,"killingcard":-1},{"card":20,"killingcard":0}])", {3, 20}, "Pick Up", true},
             TCase{R"([{"card":3,"killingcard":9},{"card":20,"killingcard":0}])", {3, 20}, "Kill", false},
             TCase{R"([{"card":"7","killingcard":"-1"}])", {7}, "Pick Up", true},
             TCase{"[]", {}, "Kill", false},
         }) {
        SCOPED_TRACE(c.InPlay);
        // The previous document's cover has counted down and gone.
        Form->RectangleDisableEndTurn->setVisible(false);
        Form->LabelEndTurnTimer->setProperty("text", "1");
        Form->TimerEndTurnClock->setProperty("running", false);

        Draw(Ann(1, std::string(R"("inplay":{"cards":)") + c.InPlay + "}"));
        EXPECT_EQ(CardIndexes(Form->InPlayLayout()), c.Cards);
        EXPECT_EQ(Text(Form->LabelEndTurn), c.Label);
        EXPECT_EQ(Form->ImagePickUp->isVisible(), c.PickUp);
        EXPECT_EQ(Form->ImageKill->isVisible(), !c.PickUp);
        EXPECT_TRUE(Form->RectangleDisableEndTurn->isVisible());
        EXPECT_EQ(Text(Form->LabelEndTurnTimer), "5");
        EXPECT_TRUE(Form->TimerEndTurnClock->property("running").toBool());
    }
    // Without inplay.cards the table, the face and the cover stay.
    Draw(Ann(1, R"("inplay":{"cards":[{"card":3,"killingcard":0}]})"));
    Form->RectangleDisableEndTurn->setVisible(false);
    Draw(Ann(1));
    EXPECT_EQ(CardIndexes(Form->InPlayLayout()), std::vector<int>{3});
    // Killingcard 0 is card index 0, a real card, so card 3 counts as beaten.
    EXPECT_TRUE(Form->InPlayLayout()->FindCard(3)->IsDead());
    EXPECT_EQ(Form->InPlayLayout()->FindCard(3)->KillCard()->CardIndex(), 0);
    EXPECT_FALSE(Form->RectangleDisableEndTurn->isVisible());
}

// A card listed twice on the table gets a single widget. Its killer is the first listing with a
// killingcard of 0 or more. Any unbeaten listing makes the face "Pick Up".
TEST_F(UpdateTest, ACardListedTwiceOnTheTableIsDrawnAsListed)
{
    struct TCase
    {
        const char *InPlay;
        int KilledBy; // -1: not beaten
        const char *Label;
    };
    for (const TCase &c : {
             TCase{R"([{"card":3,"killingcard":-1},{"card":3,"killingcard":9}])", 9, "Pick Up"},
             TCase{R"([{"card":3,"killingcard":9},{"card":3,"killingcard":-1}])", 9, "Pick Up"},
             TCase{R"([{"card":3,"killingcard":9},{"card":3,"killingcard":10}])", 9, "Kill"},
             TCase{R"([{"card":3,"killingcard":-1},{"card":3,"killingcard":-1}])", -1, "Pick Up"},
         }) {
        SCOPED_TRACE(c.InPlay);
        // Clearing the table first makes each case draw its card fresh.
        Draw(Ann(1, R"("inplay":{"cards":[]})"));
        Draw(Ann(1, std::string(R"("inplay":{"cards":)") + c.InPlay + "}"));
        EXPECT_EQ(CardIndexes(Form->InPlayLayout()), std::vector<int>{3}) << "one widget";
        const TCardLayout *card = Form->InPlayLayout()->FindCard(3);
        EXPECT_EQ(card->IsDead(), c.KilledBy >= 0);
        if (c.KilledBy >= 0) {
            EXPECT_EQ(card->KillCard()->CardIndex(), c.KilledBy) << "the first card that beat it";
        }
        EXPECT_EQ(Text(Form->LabelEndTurn), c.Label) << "every listing counts for the face";
    }
}

// Every other player's member, including the one named "players", becomes a frame in document
// order. Hand card indexes may be numbers or strings. The second document, which has no Bob and no
// deck count, empties the frames, reuses card 17's widget and keeps the deck count.
TEST_F(UpdateTest, PlayerRowHandAndCounts)
{
    Draw(R"({"playerBOB":{"displayname":"Bob","hand":{"count":"6"}},)"
         R"("playerANN":{"id":4,"mode":1,"displayname":"Ann","hand":{"count":"3",)"
         R"("cards":[{"card":51},{"card":"0"},{"card":17}]}},)"
         R"("players":{"displayname":"Cy"},"cardsremaining":20,"cardsdead":"7"})");

    QStringList names, counts;
    for (const TFramePlayer *frame : Form->PlayerLayout()->Frames()) {
        names << frame->PlayerName();
        counts << frame->CardsLeft();
    }
    EXPECT_EQ(names, (QStringList{"Bob", "Cy"})) << "document order, the local player left out";
    EXPECT_EQ(counts, (QStringList{"6", ""})) << "a missing count is empty, never another player's";
    EXPECT_EQ(CardIndexes(Form->CardLayout()), (std::vector<int>{51, 0, 17}));
    EXPECT_EQ(Text(Form->LabelDeckCount), "20");
    EXPECT_EQ(Text(Form->LabelBoneyardCount), "7");

    // Bob left; the hand keeps the widgets of the cards that stayed.
    TCardLayout *kept = Form->CardLayout()->FindCard(17);
    Draw(R"({"playerANN":{"id":4,"displayname":"Ann","hand":{"count":"2","cards":[{"card":17},{"card":5}]}}})");
    EXPECT_TRUE(Form->PlayerLayout()->Frames().isEmpty());
    EXPECT_EQ(CardIndexes(Form->CardLayout()), (std::vector<int>{17, 5}));
    EXPECT_EQ(Form->CardLayout()->FindCard(17), kept);
    EXPECT_EQ(Text(Form->LabelDeckCount), "20") << "a missing count stays";
}

// The first of two members with the same name is taken for the local player, so the id is 4 and
// the mode 1. Both playerBOB entries become frames. Counts keep their written form, such as 20.50,
// -0 and a 23-digit integer.
TEST_F(UpdateTest, NumbersShowAsWrittenAndTheFirstOfTwoLikeNamesCounts)
{
    Draw(R"({"playerANN":{"id":4,"mode":1,"displayname":"Ann","hand":{"count":1E+2,"cards":[]}},)"
         R"("playerANN":{"id":5,"mode":2,"displayname":"Ann"},"playerBOB":{"displayname":"Bob","hand":{"count":-0}},)"
         R"("playerBOB":{"displayname":"Bobby","hand":{"count":2}},"cardsremaining":20.50,"cardsdead":12345678901234567890123})");
    EXPECT_EQ(Form->PlayerID(), 4) << "the first playerANN is the local player's";
    EXPECT_EQ(Form->PlayMode(), 1);
    EXPECT_EQ(Text(Form->LabelDeckCount), "20.50");
    EXPECT_EQ(Text(Form->LabelBoneyardCount), "12345678901234567890123");
    QStringList frames;
    for (const TFramePlayer *frame : Form->PlayerLayout()->Frames())
        frames << frame->PlayerName() + "=" + frame->CardsLeft();
    EXPECT_EQ(frames, (QStringList{"Bob=-0", "Bobby=2"})) << "every player entry in document order";
}

// Five texts are huge: Zed's name and count, the current player, the deck count and the loser.
// Each is cut to MaxShownLength W's plus an ellipsis. Everything that was dropped is reported in
// one log line.
TEST_F(UpdateTest, HugeDocumentsDrawOnlyWhatTheScreenHolds)
{
    // 600 cards counting 0 to 59 over and over: 80 of them are 52 to 59.
    std::string hand;
    for (int i = 0; i < 600; ++i)
        hand += std::string(i ? "," : "") + R"({"card":)" + std::to_string(i % 60) + "}";
    // Texts of 1,000 characters, five times what a label shows.
    const std::string huge(1'000, 'W');
    std::string players = R"("playerZED":{"displayname":")" + huge + R"(","hand":{"count":")" + huge + R"("}},)";
    for (int i = 0; i < 60; ++i) {
        // Distinct non-ASCII names: each would ask for a frame of its own.
        const std::string name = QString(QChar(0x4E00 + i)).toStdString();
        players += R"("player)" + name + R"(":{"displayname":")" + name + R"(","hand":{"count":"1"}},)";
    }
    Draw("{" + players + R"("playerANN":{"id":4,"mode":2,"displayname":"Ann","hand":{"count":"1","cards":[)" + hand +
         R"(]}},"currentplayer":")" + huge + R"(","cardsremaining":")" + huge + R"(","loser":")" + huge + R"("})");

    const QString cut = QString(MaxShownLength, u'W') + QChar(0x2026);
    // The 80 indexes from 52 to 59 are dropped. The ten copies of each index from 0 to 51 share
    // one widget, which gives 52.
    EXPECT_EQ(CardIndexes(Form->CardLayout()).size(), 52u) << "one widget per card of the deck";
    const QList<TFramePlayer *> frames = Form->PlayerLayout()->Frames();
    ASSERT_EQ(frames.size(), 12);
    EXPECT_EQ(frames.front()->PlayerName(), cut);
    EXPECT_EQ(frames.front()->CardsLeft(), cut);
    EXPECT_EQ(Text(Form->LabelDeckCount), cut);
    EXPECT_EQ(Text(Form->LabelWinner), cut);
    EXPECT_EQ(Log.Texts().filter(QStringLiteral("Vant Client Render left out")),
              QStringList{"Vant Client Render left out 80 cards that are not cards of the deck, 50 players "
                          "beyond 12, and cut 5 texts to 200 characters"})
        << "one line for all that was left out";
}

TEST_F(UpdateTest, ADocumentNoTableCouldHoldIsRefusedWithTheParsersReason)
{
    // This first draw sets the deck count to 30 as the baseline that each refused document must
    // leave alone.
    Draw(Ann(1, R"("cardsremaining":"30")"));
    const struct
    {
        std::string Document;
        const char *Reason;
    } cases[] = {
        {std::string(70, '[') + std::string(70, ']'), "JSON nests deeper than 64 levels"},
        {Ann(1, R"("inplay":{"cards":[)" + [] {
             std::string plays;
             for (int i = 0; i < 2'000; ++i)
                 plays += std::string(i ? "," : "") + R"({"card":1,"killingcard":-1})";
             return plays;
         }() + "]}"),
         "JSON holds more than 2048 values"},
        {Ann(1, R"("loser":")" + std::string(5'000, 'W') + R"(")"), "JSON holds a text longer than 4096 bytes"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Reason);
        // Clearing the log makes the count of the reason line per case.
        Log.Clear();
        Draw(c.Document);
        EXPECT_EQ(Log.Texts().filter(QLatin1String(c.Reason)).size(), 1) << Log.Texts().join(u'\n').toStdString();
        EXPECT_EQ(Text(Form->LabelDeckCount), "30") << "the table stays as it was";
    }
}

// Only indexes from 0 to 51 are drawn. In the hand, -14, 3328 and 52 are dropped. On the table, 60
// and -1 are dropped, and 5 is dropped with its killer 77, while 6 beaten by 7 stays. The trump 60
// is ignored, and all of these give one left-out line.
TEST_F(UpdateTest, IndicesOutsideTheDeckAreNotCards)
{
    ShowForm();
    Draw(Ann(1, R"("trumpcard":12)"));
    Draw(R"({"playerANN":{"id":4,"mode":1,"displayname":"Ann","hand":{"count":"5","cards":)"
         R"([{"card":-14},{"card":-14},{"card":3328},{"card":0},{"card":1},{"card":52}]}},)"
         R"("inplay":{"cards":[{"card":60,"killingcard":-1},{"card":5,"killingcard":77},)"
         R"({"card":6,"killingcard":7},{"card":-1,"killingcard":-1}]},"trumpcard":60})");

    EXPECT_EQ(CardIndexes(Form->CardLayout()), (std::vector<int>{0, 1}));
    EXPECT_EQ(CardIndexes(Form->InPlayLayout()), (std::vector<int>{6}));
    EXPECT_EQ(Form->InPlayLayout()->FindCard(6)->KillCard()->CardIndex(), 7);
    const std::vector<TCardLayout *> trump = DeckCards(Form->ImageCardDeck);
    ASSERT_EQ(trump.size(), 1u);
    EXPECT_EQ(trump.front()->Card()->CardIndex(), 12) << "a trump that is no card leaves the deck as it was";
    EXPECT_EQ(Log.Texts().filter(QStringLiteral("left out")).size(), 1);
}

// A hand entry with "kard" in place of "card" fails the refill, so the hand keeps card 5 at the
// same position and card 9 is not added. A table entry without killingcard likewise keeps the
// table at card 8.
TEST_F(UpdateTest, AFailedRefillLeavesTheRowAsItWas)
{
    ShowForm();
    const std::string ann = R"({"playerANN":{"id":4,"mode":1,"displayname":"Ann","hand":{"count":"1","cards":)";
    Draw(ann + R"([{"card":5}]}},"inplay":{"cards":[{"card":8,"killingcard":-1}]}})");
    const QPointF where = Form->CardLayout()->FindCard(5)->position();

    Draw(ann + R"([{"card":5},{"card":9},{"kard":1}]}},"inplay":{"cards":[{"card":8,"killingcard":-1}]}})");
    EXPECT_EQ(CardIndexes(Form->CardLayout()), std::vector<int>{5});
    EXPECT_EQ(Form->CardLayout()->FindCard(5)->position(), where);

    Draw(ann + R"([{"card":5}]}},"inplay":{"cards":[{"card":9,"killingcard":-1},{"card":10}]}})");
    EXPECT_EQ(CardIndexes(Form->InPlayLayout()), std::vector<int>{8});
}

// The trump widget sits at (10, 10) and takes the deck's size, and the drag card's size follows
// it. The same trump, even written as "12", keeps its widget and leaves a changed card width
// alone. Resizing the window resizes the trump. A new trump replaces the widget.
TEST_F(UpdateTest, TrumpCardIsReplacedOnlyWhenItChanges)
{
    ShowForm();
    QQuickItem *deck = Form->ImageCardDeck;
    const QSizeF deckSize = deck->size();
    ASSERT_FALSE(deckSize.isEmpty());

    Draw(Ann(1, R"("trumpcard":12)"));
    std::vector<TCardLayout *> cards = DeckCards(deck);
    ASSERT_EQ(cards.size(), 1u);
    TCardLayout *trump = cards.front();
    EXPECT_EQ(trump->Card()->CardIndex(), 12);
    EXPECT_EQ(trump->position(), QPointF(10, 10));
    ExpectSize(trump->size(), deckSize, "widget");
    ExpectSize(QSizeF(trump->CardWidth(), trump->CardHeight()), deckSize, "card");
    ExpectSize(QSizeF(Form->CardWidth(), Form->CardHeight()), deckSize, "the drag card takes the deck's size");
    const QList<QQuickItem *> stack = deck->childItems();
    // The last two children of the deck are the rectangle and the count label, drawn in front of
    // the trump.
    EXPECT_EQ(stack.mid(stack.size() - 2), (QList<QQuickItem *>{Form->Rectangle2, Form->LabelDeckCount}))
        << "the deck count stays over the trump card";

    Form->SetCardWidth(1);
    Draw(Ann(1, R"("trumpcard":"12")"));
    EXPECT_EQ(DeckCards(deck), std::vector<TCardLayout *>{trump});
    EXPECT_EQ(Form->CardWidth(), 1) << "the same card changes nothing";

    // The deck area grows: the card fills the picture where it was placed.
    Form->Window()->resize(Form->Window()->size() + QSize(200, 100));
    ASSERT_TRUE(QTest::qWaitFor([&] { return deck->size() != deckSize; }, 10000));
    ExpectSize(trump->size(), deck->size(), "widget after resize");
    ExpectSize(QSizeF(trump->CardWidth(), trump->CardHeight()), deck->size(), "card after resize");
    EXPECT_EQ(trump->position(), QPointF(10, 10));

    QPointer<TCardLayout> old(trump);
    Draw(Ann(1, R"("trumpcard":40)"));
    cards = DeckCards(deck);
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(cards.front()->Card()->CardIndex(), 40);
    ExpectSize(QSizeF(Form->CardWidth(), Form->CardHeight()), deck->size(), "drag card after the change");
    // Deferred deletions are flushed first, so the pointer shows whether the old widget is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull()) << "the old trump card is freed";
}

// The failing cases show the drawing order: caption, hand, table, deck count, trump, then loser. A
// bad hand leaves the hand and count undrawn, a bad table card leaves the count, and a bad trump
// stops before the loser. Each case logs exactly the id line and one queue error.
TEST_F(UpdateTest, MalformedDocumentStopsWhereItFailsWithOneLine)
{
    // Each document draws the caption, fails part-way and must leave the
    // parts after the failure as they were.
    struct TCase
    {
        const char *Why;
        std::string Document;
        bool HandDrawn;
        const char *DeckCount;
    };
    const std::string hand = R"("playerANN":{"id":4,"mode":1,"displayname":"Ann","hand":{"count":"1","cards":)";
    for (const TCase &c : {
             TCase{"hand not an array", "{" + hand + R"({"card":1}}},"cardsremaining":9})", false, "0"},
             TCase{"card not whole", "{" + hand + R"([{"card":1.5}]}},"cardsremaining":9})", false, "0"},
             TCase{"card missing", "{" + hand + R"([{"kard":1}]}},"cardsremaining":9})", false, "0"},
             TCase{"no killingcard",
                   "{" + hand + R"([{"card":1}]}},"inplay":{"cards":[{"card":2}]},"cardsremaining":9})", true, "0"},
             TCase{"trump not whole",
                   "{" + hand + R"([{"card":1}]}},"trumpcard":"x","cardsremaining":9,"loser":"Z"})", true, "9"},
         }) {
        SCOPED_TRACE(c.Why);
        // Mode -1 makes the caption read Unknown. The empty update below clears the hand row, and
        // the labels are reset, so that each later part shows whether it was drawn.
        Form->SetPlayMode(-1);
        Form->SetCaption(QStringLiteral("before"));
        Form->CardLayout()->StartDataUpdate();
        Form->CardLayout()->EndDataUpdate();
        Form->LabelDeckCount->setProperty("text", "0");
        Form->LabelWinner->setProperty("text", "");
        const qsizetype lines = Log.Texts().size();

        Draw(c.Document);
        EXPECT_EQ(Form->Caption(), "4:Ann [Unknown]") << "drawn before the failure";
        EXPECT_EQ(CardIndexes(Form->CardLayout()), c.HandDrawn ? std::vector<int>{1} : std::vector<int>{});
        EXPECT_EQ(Text(Form->LabelDeckCount), c.DeckCount) << "the count comes before the trump card";
        EXPECT_EQ(Text(Form->LabelWinner), "") << "nothing after the failure";
        const QStringList logged = LinesFrom(lines);
        ASSERT_EQ(logged.size(), 2) << logged.join(u'\n').toStdString();
        EXPECT_EQ(logged[0], "Updating playerANN.id");
        EXPECT_TRUE(logged[1].startsWith("Form Vant Server TMainThreadQueue ")) << logged[1].toStdString();
    }
}

// A failed fetch, including nesting 200,000 deep, logs one line. An id that is not whole, one with
// a NUL, or a mode that is not a number logs the id line first, then the error. The play mode
// stays -1 throughout.
TEST_F(UpdateTest, FailedFetchOrBadIdLeavesTheTable)
{
    struct TCase
    {
        const char *Why;
        TScriptedReply Reply;
        int Lines;
    };
    const std::string deep = std::string(200'000, '[') + std::string(200'000, ']');
    for (const TCase &c : {TCase{"server error", {500, R"({"error":"no game"})"}, 1},
                           TCase{"nested 200,000 deep", {200, R"({"result":[)" + deep + "]}"}, 1},
                           TCase{"id not whole", {200, R"({"result":[{"playerANN":{"id":"four"}}]})"}, 2},
                           TCase{"id with a NUL", {200, R"({"result":[{"playerANN":{"id":"12\u0000xyz"}}]})"}, 2},
                           TCase{"mode not a number",
                                 {200, R"({"result":[{"playerANN":{"id":4,"mode":"one"}}]})"}, 2}}) {
        SCOPED_TRACE(c.Why);
        Form->SetCaption(QStringLiteral("before"));
        const qsizetype lines = Log.Texts().size();
        Stub.SetReply(c.Reply);
        Form->QueueUpdate(TJSONValue(true));

        EXPECT_EQ(Form->UpdateDepth(), 0);
        EXPECT_EQ(Form->PlayMode(), -1);
        const QStringList logged = LinesFrom(lines);
        ASSERT_EQ(logged.size(), c.Lines) << logged.join(u'\n').toStdString();
        EXPECT_TRUE(logged.back().startsWith("Form Vant Server TMainThreadQueue ")) << logged.back().toStdString();
    }
    // The last case's id of 4 was applied before its mode failed.
    EXPECT_EQ(Form->Caption(), "4:Ann [Unknown]") << "the id was read before the mode failed";
    Draw(Ann(1));
    EXPECT_EQ(Form->PlayMode(), 1) << "the window goes on";
}

// The stub handler counts overlapping requests, and the debug sink records the thread of each
// update's log line. Twenty updates are pushed from four threads.
TEST_F(UpdateTest, QueuedFromManyThreadsRunsOnTheMainThreadOneAtATime)
{
    std::atomic<int> inFlight{0};
    std::atomic<int> mostInFlight{0};
    Stub.SetHandler([&](const std::string &) {
        const int now = ++inFlight;
        mostInFlight = std::max(mostInFlight.load(), now);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        --inFlight;
        return TScriptedReply{200, R"({"result":[)" + Ann(1) + "]}"};
    });
    std::mutex mutex;
    std::vector<QThread *> updateThreads;
    TLogging::SetDebugSink([&](const QString &AText) {
        if (AText.contains(QLatin1String("Updating ")) || AText.contains(QLatin1String("Form Vant Server"))) {
            const std::lock_guard lock(mutex);
            updateThreads.push_back(QThread::currentThread());
        }
    });

    constexpr int Threads = 4;
    constexpr int PerThread = 5;
    std::vector<std::thread> pushers;
    for (int t = 0; t < Threads; ++t)
        pushers.emplace_back([this] {
            for (int i = 0; i < PerThread; ++i)
                Form->QueueUpdate(TJSONValue(i));
        });
    for (std::thread &pusher : pushers)
        pusher.join();
    // Right after the threads join, no request has reached the stub yet, so none of the updates
    // ran on the pushing threads.
    EXPECT_TRUE(Stub.Requests().empty()) << "QueueUpdate from another thread returns before the update runs";

    EXPECT_TRUE(QTest::qWaitFor([&] { return Stub.Requests().size() == Threads * PerThread; }, 10000));
    // Processing events once more lets the last update finish writing its log line before the
    // lines are counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(mostInFlight.load(), 1);
    const std::lock_guard lock(mutex);
    // Each update logs exactly one matching line. A failure would log an extra "Form Vant Server"
    // line and break this count.
    ASSERT_EQ(updateThreads.size(), size_t(Threads * PerThread)) << "every update ran once, without failure";
    for (QThread *thread : updateThreads)
        EXPECT_EQ(thread, QCoreApplication::instance()->thread());
}

// The update is queued from another thread and the window is destroyed before events run. The
// later event processing must then send no PlayerUpdate.
TEST_F(UpdateTest, UpdateQueuedForAClosedWindowDoesNothing)
{
    Serve(Ann(1));
    std::thread([this] { Form->QueueUpdate(TJSONValue(true)); }).join();
    Form.reset();
    QCoreApplication::processEvents();
    for (const TRecordedRequest &request : Stub.Requests())
        EXPECT_EQ(request.Target.find("PlayerUpdate"), std::string::npos) << request.Target;
}
