// The house rules and the evening's score on the real window: the rules
// head the keys help, and the score shows by itself when a game ends, on the
// G key and on the Score button, with real keys and a real pointer.
#include "test_play_support.h"

namespace {

class EveningTest : public PlayTest
{
protected:
    void SetUp() override
    {
        PlayTest::SetUp();
        ShowForm();
        Form->SetPlayerName(QStringLiteral("Ann"));
    }

    // Ann's and Bob's members, each with the score given (or none), and more.
    void Draw(const std::string &AAnnScore, const std::string &ABobScore, const std::string &AMore = {})
    {
        Script("PlayerUpdate",
               {Result(R"({"playerANN":{"id":7,"mode":2,"displayname":"Ann","hand":{"count":"0","cards":[]})" +
                       AAnnScore + R"(},"playerBOB":{"displayname":"Bob","hand":{"count":"5"})" + ABobScore +
                       R"(},"inplay":{"cards":[]},"cardsremaining":"0","cardsdead":"0")" + AMore + "}")});
        Form->QueueUpdate(TJSONValue(true));
    }
    static std::string Score(int ALosses, int AGames)
    {
        return R"(,"losses":)" + std::to_string(ALosses) + R"(,"games":)" + std::to_string(AGames);
    }

    QQuickItem *Item(const char *AName) const
    {
        return Form->Window()->findChild<QQuickItem *>(QLatin1String(AName));
    }
    void Key(Qt::Key AKey) { QTest::keyClick(Form->Window(), AKey); }
    bool ScoreShown() const { return Item("ScoreOverlay")->isVisible(); }
};

TEST_F(EveningTest, TheScoreShowsWhenAGameEndsAndOnDemandByKeyAndByPointer)
{
    Draw(Score(0, 0), Score(0, 0));
    ASSERT_TRUE(Item("ButtonScore")->isVisible());
    EXPECT_FALSE(ScoreShown());

    // A game ends: Bob lost it. The score comes up by itself.
    Draw(Score(0, 1), Score(1, 1), R"(,"loser":"Bob lost the game")");
    ASSERT_TRUE(ScoreShown());
    EXPECT_EQ(Form->ScoreBoard()->Summary(), "Ann: lost 0 of 1 game. Bob: lost 1 of 1 game");
    // A click puts it away; the next document with the same score leaves it so.
    Click(Item("ScoreOverlay"));
    EXPECT_FALSE(ScoreShown());
    Draw(Score(0, 1), Score(1, 1), R"(,"loser":"Bob lost the game")");
    EXPECT_FALSE(ScoreShown());

    // G shows and hides it; Escape puts it away too.
    Key(Qt::Key_G);
    EXPECT_TRUE(ScoreShown());
    Key(Qt::Key_G);
    EXPECT_FALSE(ScoreShown());
    Key(Qt::Key_G);
    Key(Qt::Key_Escape);
    EXPECT_FALSE(ScoreShown());

    // The button, for a pointer or a finger.
    Click(Item("ButtonScore"));
    EXPECT_TRUE(ScoreShown());
    Click(Item("ButtonScore"));
    EXPECT_FALSE(ScoreShown());
}

TEST_F(EveningTest, TheHouseRulesHeadTheKeysHelp)
{
    QQuickItem *rules = Item("HelpRules");
    Key(Qt::Key_H);
    ASSERT_TRUE(Item("HelpOverlay")->isVisible());
    EXPECT_FALSE(rules->isVisible()) << "no rules told yet";
    Key(Qt::Key_Escape);
    Draw(Score(0, 0), Score(0, 0), R"(,"rules":"36 cards, passing on, everyone adds, 5 cards at most in the first exchange")");
    Key(Qt::Key_H);
    EXPECT_TRUE(rules->isVisible());
    EXPECT_EQ(rules->property("text").toString(),
              "House rules: 36 cards, passing on, everyone adds, 5 cards at most in the first exchange");
}

TEST_F(EveningTest, AServerThatKeepsNoScoreGetsNoScoreButton)
{
    Draw({}, {});
    EXPECT_FALSE(Item("ButtonScore")->isVisible());
    // A score that is no number is no score, and the table is drawn all the same.
    Draw(R"(,"losses":"many","games":2)", Score(0, 2), R"(,"loser":"Bob lost the game")");
    EXPECT_EQ(Form->ScoreBoard()->Summary(), "Bob: lost 0 of 2 games");
    EXPECT_EQ(Form->LabelWinner->property("text").toString(), "Bob lost the game");
}

} // namespace
