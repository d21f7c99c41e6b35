/*
 * Checks single card items, the widget that stacks a card, a kill card and a name label, and the
 * image list that renders card faces and avatars from picture files. A card is set by index and
 * reports its suit, number and names from it. A widget shows its card, a kill card offset over it
 * and a label above both. The image list turns an index and a box size into a bitmap, or a null
 * image when it cannot.
 */
#include "cards/TImageList.h"
#include "cards/TPlainLabel.h"
#include "cards/UnitCardImage.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

// One-colour 10 x 15 image, so that a single pixel tells which picture a kill card holds.
QImage Face(QColor colour)
{
    QImage image(10, 15, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

TEST(Card, IndexIsSuitAndNumber)
{
    TCard card;
    EXPECT_EQ(card.CardIndex(), 0);
    for (int index : {0, 12, 13, 37, 51, -1}) {
        card.SetCardIndex(index);
        EXPECT_EQ(card.CardIndex(), index);
    }
    // After the loop the index is -1, which reads as clubs with number -1 and the description nil.
    EXPECT_EQ(card.CardSuit(), TSuit::Clubs);
    EXPECT_EQ(card.CardNumber(), -1);
    EXPECT_EQ(card.Description(), "nil");
    card.SetCardIndex(37);
    EXPECT_EQ(card.CardName(), "king");
    EXPECT_EQ(card.SuitName(), "hearts");
    // A card accepts neither mouse buttons nor touches, which leaves pointer input to the row
    // beneath it.
    EXPECT_EQ(card.acceptedMouseButtons(), Qt::NoButton);
    EXPECT_FALSE(card.acceptTouchEvents());
}

TEST(CardLayout, NewWidgetShowsOnlyItsCard)
{
    TCardLayout widget;
    EXPECT_EQ(widget.size(), QSizeF(100, 150));
    EXPECT_EQ(widget.Card()->position(), QPointF(0, 0));
    EXPECT_EQ(widget.Card()->size(), QSizeF(100, 150));
    EXPECT_TRUE(widget.Card()->isVisible());
    EXPECT_FALSE(widget.KillCard()->isVisible());
    EXPECT_FALSE(widget.CardLabel()->isVisible());
    // The kill card starts offset by 20 on both axes from the card.
    EXPECT_EQ(widget.KillCard()->position(), QPointF(20, 20));
    EXPECT_FALSE(widget.IsDead());
    EXPECT_EQ(widget.CardDescription(), "two of clubs [0]");
    EXPECT_EQ(widget.CardName(), "two");
    EXPECT_EQ(widget.CardSuitName(), "clubs");
    EXPECT_EQ(widget.acceptedMouseButtons(), Qt::NoButton);
    // Paint order: card, kill card over it, label over both.
    const QList<QQuickItem *> children = widget.childItems();
    ASSERT_EQ(children.size(), 3);
    EXPECT_EQ(children[0], widget.Card());
    EXPECT_EQ(children[1], widget.KillCard());
    // The label is above the kill card by z, not by child position.
    EXPECT_GT(widget.CardLabel()->z(), widget.KillCard()->z());
}

TEST(CardLayout, KillReplaceAndUnKill)
{
    TCardLayout widget;
    widget.SetKillCard(5, Face(Qt::red));
    // The second kill replaces the first: both the index and the pixel colour are those of the
    // blue face.
    widget.SetKillCard(6, Face(Qt::blue));
    EXPECT_TRUE(widget.IsDead());
    EXPECT_TRUE(widget.KillCard()->isVisible());
    EXPECT_EQ(widget.KillCard()->CardIndex(), 6);
    EXPECT_EQ(widget.KillCard()->Bitmap().pixelColor(0, 0), QColor(Qt::blue));

    widget.UnKill();
    EXPECT_FALSE(widget.IsDead());
    EXPECT_FALSE(widget.KillCard()->isVisible());
    // UnKill only hides the kill card; it keeps index 6 and still describes it.
    EXPECT_EQ(widget.KillCardDescription(), "eight of clubs [6]");
}

TEST(CardLayout, CardSizeLeavesWidgetSizeAlone)
{
    TCardLayout widget;
    // Card sizes go to the card and the kill card, never to the widget, which stays 100 x 150.
    widget.SetCardWidth(70);
    widget.SetCardHeight(105);
    EXPECT_EQ(widget.size(), QSizeF(100, 150));
    EXPECT_EQ(widget.Card()->size(), QSizeF(70, 105));
    EXPECT_EQ(widget.KillCard()->size(), QSizeF(70, 105));
    // The offset is applied at creation only.
    widget.SetKillOffset(40);
    EXPECT_EQ(widget.KillCard()->position(), QPointF(20, 20));
}

} // namespace

namespace {

TEST(ImageList, RendersWholePixelsAndNothingWithoutAPicture)
{
    const TImageList faces(CardImagePaths());
    ASSERT_EQ(faces.Count(), 52);
    // A fractional box is rounded to whole pixels: 70.4 x 97.6 gives 70 x 98.
    const QImage face = faces.Bitmap(51, QSizeF(70.4, 97.6));
    ASSERT_FALSE(face.isNull());
    EXPECT_EQ(face.size(), QSize(70, 98));
    EXPECT_NE(face, faces.Bitmap(50, QSizeF(70, 98)));
    // Indexes outside 0 to 51, a box of zero width and a path with no file behind it each give a
    // null image, not an error.
    for (int index : {-1, 52})
        EXPECT_TRUE(faces.Bitmap(index, QSizeF(70, 97)).isNull()) << index;
    EXPECT_TRUE(faces.Bitmap(0, QSizeF(0, 97)).isNull());
    EXPECT_TRUE(TImageList({":/no/such.svg"}).Bitmap(0, QSizeF(10, 10)).isNull());
}

TEST(ImageList, APictureKeepsItsProportionsInABoxOfAnotherShape)
{
    // The opaque rows and columns of a bitmap: where the picture was drawn.
    const auto drawn = [](const QImage &AImage) {
        // Grows to the bounding box of every pixel with any opacity.
        QRect area;
        for (int y = 0; y < AImage.height(); ++y)
            for (int x = 0; x < AImage.width(); ++x)
                if (qAlpha(AImage.pixel(x, y)) > 0)
                    area |= QRect(x, y, 1, 1);
        return area;
    };
    // A card face (70 x 97) in the deck's tall box, an avatar (a circle in a
    // square) in a frame's wide one: centred, as large as fits.
    const QRect face = drawn(TImageList(CardImagePaths()).Bitmap(0, QSizeF(180, 380)));
    EXPECT_NEAR(face.width(), 180, 2);
    EXPECT_NEAR(face.height(), 180.0 * 97 / 70, 3);
    EXPECT_NEAR(face.center().y(), 190, 2);
    const QRect avatar = drawn(TImageList(AvatarImagePaths()).Bitmap(0, QSizeF(320, 240)));
    EXPECT_NEAR(avatar.width(), avatar.height(), 3) << "a circle stays round";
    EXPECT_NEAR(avatar.center().x(), 160, 3);
}

} // namespace
