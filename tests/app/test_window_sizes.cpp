// Every control and its text inside the window, at the sizes of a small
// laptop, a netbook and a large screen: the real window drawn from a busy
// document, the status line shown, its every visible item measured.
#include "test_play_support.h"

#include "cards/UnitCardImage.h"

#include <QQuickWindow>

namespace {

class WindowSizes : public PlayTest
{
protected:
    void SetUp() override
    {
        PlayTest::SetUp();
        ShowSeatedAnn();
    }

    // Ann defends six cards against five players with long names.
    void DrawBusyTable()
    {
        std::string players;
        for (const char *name : {"Bartholomew", "Maximiliane", "Normal Robot 2", "Hard Robot 3", "Christopher"})
            players += std::string(R"(,"player)") + name + R"(":{"displayname":")" + name +
                       R"(","hand":{"count":"12"},"losses":3,"games":11})";
        Script("PlayerUpdate",
               {Result(R"({"playerANN":{"id":7,"mode":1,"displayname":"Ann","hand":{"count":"8","cards":[)"
                       R"({"card":0},{"card":1},{"card":2},{"card":19},{"card":30},{"card":41},{"card":50},{"card":12}]}})" +
                       players +
                       R"(,"currentplayer":"Bartholomew","inplay":{"cards":[{"card":17,"killingcard":18},)"
                       R"({"card":16,"killingcard":-1},{"card":3,"killingcard":-1}]},"cardsremaining":"24",)"
                       R"("cardsdead":"12","trumpcard":4,"rules":"36 cards, passing on, everyone adds"})")});
        Form->QueueUpdate(TJSONValue(true));
    }

    // What of AItem's subtree shows outside the window: visible items (but
    // the cards, which the hand's layout may set 5 past its edge) and the
    // text each label draws.
    void CollectOutside(QQuickItem *AItem, const QRectF &AWindow, QStringList &AOutside)
    {
        if (!AItem->isVisible() || AItem->opacity() == 0)
            return;
        if (qobject_cast<TCardLayout *>(AItem))
            return;
        const QRectF box = AItem->mapRectToScene(AItem->boundingRect());
        const bool drawn = AItem->flags().testFlag(QQuickItem::ItemHasContents) && box.width() > 0 && box.height() > 0;
        if (drawn && !AWindow.adjusted(-1, -1, 1, 1).contains(box))
            AOutside << QStringLiteral("%1 (%2) at %3,%4 %5x%6")
                            .arg(AItem->objectName(), QString::fromLatin1(AItem->metaObject()->className()))
                            .arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height());
        if (AItem->metaObject()->indexOfProperty("contentWidth") >= 0 && AItem->property("text").isValid()) {
            const qreal painted = AItem->property("contentWidth").toReal();
            const qreal high = AItem->property("contentHeight").toReal();
            if (painted > AItem->width() + 1 || high > AItem->height() + 1)
                AOutside << QStringLiteral("text of %1 \"%2\" is %3x%4 in %5x%6")
                                .arg(AItem->objectName(), AItem->property("text").toString().left(30))
                                .arg(painted).arg(high).arg(AItem->width()).arg(AItem->height());
        }
        for (QQuickItem *child : AItem->childItems())
            CollectOutside(child, AWindow, AOutside);
    }
};

TEST_F(WindowSizes, EveryControlAndItsTextStayInsideTheWindow)
{
    DrawBusyTable();
    QTest::keyClick(Form->Window(), Qt::Key_S); // the status line too
    Form->LabelStatus->setProperty("text", QStringLiteral("VantClient Registered abcdefghijklmnopqrstuvwxyzABCDEF "
                                                          "Host 192.168.100.200"));
    for (const QSize size : {QSize(800, 480), QSize(1024, 600), QSize(1920, 1080)}) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        Form->Window()->resize(size);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Form->Window()->contentItem()->size() == QSizeF(size); }, 10000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return Form->LayoutStatus->opacity() == 1.0; }, 10000));
        QStringList outside;
        CollectOutside(Form->Window()->contentItem(), QRectF(QPointF(0, 0), QSizeF(size)), outside);
        EXPECT_TRUE(outside.isEmpty()) << outside.join(u'\n').toStdString();
    }
}

} // namespace
