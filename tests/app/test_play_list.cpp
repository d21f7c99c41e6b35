// The player list panel: opening, filling from the server and deleting.
#include "test_play_support.h"

#include "app/TPlayerListModel.h"

#include <functional>

namespace {

// Shows the form; each test then opens the list by a gesture or directly, using replies scripted
// for "Players".
class PlayerListTest : public PlayTest
{
protected:
    void SetUp() override
    {
        PlayTest::SetUp();
        ShowForm();
    }

    // The model's texts in index order, one per row.
    QStringList Rows() const
    {
        QStringList rows;
        for (int i = 0; i < Form->PlayerListModel()->Count(); ++i)
            rows << Form->PlayerListModel()->Text(i);
        return rows;
    }

    // The strip above the table, clear of the deal button.
    QPoint Strip(int AX) const { return Form->LayoutTop->mapToScene(QPointF(AX, 50)).toPoint(); }

    // Coordinates are along the strip at y = 50 in LayoutTop; for example, Swipe(500, 350) presses
    // at 500, moves to 425 and releases at 350, a leftward swipe.
    void Swipe(int AFromX, int AToX)
    {
        QTest::mousePress(Form->Window(), Qt::LeftButton, {}, Strip(AFromX));
        QTest::mouseMove(Form->Window(), Strip((AFromX + AToX) / 2));
        QTest::mouseRelease(Form->Window(), Qt::LeftButton, {}, Strip(AToX));
    }
};

// Delegates are items of the view, not its QObject children: search the
// items. The visible ones of that name, top to bottom.
QList<QQuickItem *> VisibleItems(QQuickItem *ARoot, const char *AName)
{
    // Searches depth first through every item under the root, recursing into children even when
    // they are not collected, then sorts by scene y so that index 0 is the top row.
    QList<QQuickItem *> found;
    const std::function<void(QQuickItem *)> search = [&](QQuickItem *AItem) {
        for (QQuickItem *child : AItem->childItems()) {
            if (child->objectName() == QLatin1String(AName) && child->isVisible())
                found << child;
            search(child);
        }
    };
    search(ARoot);
    std::sort(found.begin(), found.end(),
              [](QQuickItem *a, QQuickItem *b) { return a->mapToScene({}).y() < b->mapToScene({}).y(); });
    return found;
}

// Four players with ids 1 to 4; the space in "Cy Ng" later shows as %20 in the DeletePlayer call.
const std::string FourPlayers =
    R"({"player1":{"name":"Ann","id":1},"player2":{"name":"Bob","id":2},)"
    R"("player3":{"name":"Cy Ng","id":3},"player4":{"name":"Dee","id":4}})";

TEST_F(PlayerListTest, EachOpeningRefillsTheListFromTheServer)
{
    Script("Players",
           {Result(FourPlayers),
            // Skipped: no name, and a member not named player*; "players" is listed.
            Result(R"({"player1":{"name":"Ann","id":1},"player2":{"id":2},"count":{"name":"X","id":9},)"
                   R"("players":{"name":"Eve","id":5}})")});
    // A double click on the strip opens the list and uses the first scripted reply.
    QTest::mouseDClick(Form->Window(), Qt::LeftButton, {}, Strip(300));
    EXPECT_TRUE(Form->LayoutPlayerList->isVisible());
    EXPECT_EQ(Rows(), QStringList({"Ann", "Bob", "Cy Ng", "Dee"}));
    // The tag of the third row is Cy Ng's id, 3.
    EXPECT_EQ(Form->PlayerListModel()->Tag(2), 3);

    // The dimmed background around the list.
    QTest::mouseClick(Form->Window(), Qt::LeftButton, {}, Form->Rectangle6->mapToScene(QPointF(10, 10)).toPoint());
    EXPECT_FALSE(Form->LayoutPlayerList->isVisible());

    // A leftward swipe opens the list again and takes the second reply, which replaces the rows
    // rather than adding to them.
    Swipe(500, 350);
    EXPECT_TRUE(Form->LayoutPlayerList->isVisible());
    EXPECT_EQ(Rows(), QStringList({"Ann", "Eve"}));
    EXPECT_EQ(Calls(), std::vector<std::string>({"Players", "Players"}));
}

// A rightward swipe, a vertical drag from y = 50 to 95, and a direct call of the gesture handler
// with 2 all leave the list closed and fetch nothing.
TEST_F(PlayerListTest, SwipesOtherThanLeftwardOpenNothing)
{
    Script("Players", {Result(FourPlayers)});
    Swipe(300, 500);
    QTest::mousePress(Form->Window(), Qt::LeftButton, {}, Strip(300));
    QTest::mouseRelease(Form->Window(), Qt::LeftButton, {}, Form->LayoutTop->mapToScene(QPointF(300, 95)).toPoint());
    Form->LayoutTopGesture(Form->LayoutTop, 2);
    EXPECT_FALSE(Form->LayoutPlayerList->isVisible());
    EXPECT_TRUE(Calls().empty());
}

TEST_F(PlayerListTest, ASwipeOrTheDeleteControlRevealsDeleteAndOnlyItsClickDeletes)
{
    Script("Players", {Result(FourPlayers)});
    QTest::mouseDClick(Form->Window(), Qt::LeftButton, {}, Strip(300));
    QQuickItem *list = Form->ListViewPlayerList;
    QList<QQuickItem *> controls;
    // Waits until all four rows' delete controls are visible before any is used.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (controls = VisibleItems(list, "PlayerRowDelete")).size() == 4; }, 10000));

    // A real swipe to the left on the third row reveals its Delete.
    const QPointF rowCentre = controls[2]->parentItem()->mapToScene(
        QPointF(controls[2]->parentItem()->width() / 2, controls[2]->parentItem()->height() / 2));
    QTest::mousePress(Form->Window(), Qt::LeftButton, {}, rowCentre.toPoint());
    // Twenty moves of 10 px take the pointer 200 px to the left, so the row's swipe sees a real
    // drag.
    for (int dx = 10; dx <= 200; dx += 10)
        QTest::mouseMove(Form->Window(), (rowCentre - QPointF(dx, 0)).toPoint());
    QTest::mouseRelease(Form->Window(), Qt::LeftButton, {}, (rowCentre - QPointF(200, 0)).toPoint());
    // The one revealed Delete, once its row has slid open and stands still.
    const auto revealedDelete = [&]() -> QQuickItem * {
        QList<QQuickItem *> revealed;
        const bool open = QTest::qWaitFor(
            [&] {
                revealed = VisibleItems(list, "PlayerRowConfirmDelete");
                return revealed.size() == 1 &&
                       revealed[0]->parentItem()->property("swipe").value<QObject *>()->property("complete").toBool();
            },
            10000);
        return open ? revealed[0] : nullptr;
    };
    QQuickItem *confirm = revealedDelete();
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(Calls(), std::vector<std::string>{"Players"}) << "revealing deletes nothing";
    Click(confirm);
    EXPECT_EQ(Calls().back(), "DeletePlayer/Cy%20Ng");
    EXPECT_EQ(Rows(), QStringList({"Ann", "Bob", "Dee"}));

    // The visible control of Bob's row only reveals its Delete.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return VisibleItems(list, "PlayerRowConfirmDelete").isEmpty() &&
                   (controls = VisibleItems(list, "PlayerRowDelete")).size() == 3;
        },
        10000))
        << "the deleted row is gone";
    // After sorting by y, index 1 is Bob's row.
    Click(controls[1]);
    confirm = revealedDelete();
    ASSERT_NE(confirm, nullptr);
    // The two calls are the "Players" fetch and Cy Ng's delete; revealing Bob's Delete added none.
    EXPECT_EQ(Calls().size(), 2u) << "one click on the control sends nothing";
    Click(confirm);
    EXPECT_EQ(Calls().back(), "DeletePlayer/Bob");
    EXPECT_EQ(Rows(), QStringList({"Ann", "Dee"}));

    // Out of range: nothing sent, nothing removed.
    EXPECT_FALSE(Form->ListViewPlayerListDeletingItem(list, 3));
    EXPECT_EQ(Calls().size(), 3u);
}

// An array, a player without an id, and an id that is not a number each add exactly one log line,
// and the list stays hidden.
TEST_F(PlayerListTest, UnreadableListIsLoggedAndNotShown)
{
    for (const std::string &players : {std::string(R"([1,2])"), std::string(R"({"player1":{"name":"Ann"}})"),
                                       std::string(R"({"player1":{"name":"Ann","id":"x"}})")}) {
        SCOPED_TRACE(players);
        Script("Players", {Result(players)});
        const qsizetype before = Log.Texts().size();
        Form->LayoutTopDblClick(Form->LayoutTop);
        EXPECT_FALSE(Form->LayoutPlayerList->isVisible());
        EXPECT_EQ(Log.Texts().size(), before + 1);
        EXPECT_TRUE(Log.Texts().last().startsWith("Form Vant Server ")) << Log.Texts().join(u'\n').toStdString();
    }
}

TEST_F(PlayerListTest, ALongNameIsCutOnTheScreenOnlyAndDeletedWhole)
{
    // A name of 300 characters, long enough for the label to show it cut.
    const QString longName = QStringLiteral("Z").repeated(300);
    Script("Players", {Result(R"({"player1":{"name":"Ann","id":1},"player2":{"name":")" + longName.toStdString() +
                              R"(","id":2}})")});
    QTest::mouseDClick(Form->Window(), Qt::LeftButton, {}, Strip(300));
    QList<QQuickItem *> controls;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (controls = VisibleItems(Form->ListViewPlayerList, "PlayerRowDelete")).size() == 2; }, 10000));
    QQuickItem *row = controls[1]->parentItem();
    EXPECT_LT(row->property("text").toString().size(), 300) << "the label shows a cut name";
    Click(controls[1]);
    QQuickItem *confirm = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QList<QQuickItem *> revealed = VisibleItems(Form->ListViewPlayerList, "PlayerRowConfirmDelete");
            confirm = revealed.size() == 1 && row->property("swipe").value<QObject *>()->property("complete").toBool()
                ? revealed[0]
                : nullptr;
            return confirm != nullptr;
        },
        10000));
    Click(confirm);
    // The delete call carries all 300 characters, not the shortened label text.
    EXPECT_EQ(Calls().back(), "DeletePlayer/" + longName.toStdString()) << "the server gets the whole name";
}

// Opens the list directly; a server error on DeletePlayer makes the delete return false and leaves
// all four rows.
TEST_F(PlayerListTest, FailedDeleteKeepsTheRow)
{
    Script("Players", {Result(FourPlayers)});
    Script("DeletePlayer", {ServerError()});
    Form->ShowPlayerList();
    EXPECT_FALSE(Form->ListViewPlayerListDeletingItem(Form->ListViewPlayerList, 0));
    EXPECT_EQ(Rows().size(), 4);
}

} // namespace
