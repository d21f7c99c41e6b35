/*
 * Keeps a row's card widgets as its child items, one per card index. A widget's place in
 * childItems is the position given to the callbacks, hit tests and CardAtIndex. An update is a
 * mark and sweep. StartDataUpdate clears each card's touched mark. AddCard and AddDeadCard find or
 * create a widget and mark it. EndDataUpdate drops the unmarked widgets and names the row again
 * for the screen reader. LayoutCards sizes and places the children from the row's own size and
 * runs on every resize. Pointer, key and focus events go to optional callbacks that are
 * std::function values.
 */
#include "cards/UnitCardHandLayout.h"

#include "cards/TAccessible.h"
#include "cards/TImageList.h"
#include "cards/TPlainLabel.h"
#include "cards/uCardHelper.h"
#include "log/LoggingUnit.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

// The log lines print numbers with two decimals.
QString Num(qreal value)
{
    return QString::number(value, 'f', 2);
}

QString RectText(const QQuickItem *item)
{
    // Gives left, top, right and bottom, not width and height: an item at (5,5) sized 100x150
    // prints "[5.00,5.00,105.00,155.00]".
    return QStringLiteral("[%1,%2,%3,%4]")
        .arg(Num(item->x()), Num(item->y()), Num(item->x() + item->width()), Num(item->y() + item->height()));
}

} // namespace

TCardHandLayout::TCardHandLayout(QQuickItem *parent) : QQuickItem(parent)
{
    setAcceptedMouseButtons(Qt::AllButtons);
    // Touches reach the mouse handlers through Qt's touch-to-mouse synthesis.
    setAcceptTouchEvents(false);
    setAcceptHoverEvents(true);
    setActiveFocusOnTab(true);
    // itemChange calls Follow again whenever the parent changes.
    FParentFill.Follow(this, parent);
}

QList<TCardLayout *> TCardHandLayout::Cards() const
{
    QList<TCardLayout *> cards;
    const QList<QQuickItem *> children = childItems();
    cards.reserve(children.size());
    // Every child item is cast to a card without a check. The row relies on EnsureCard being the
    // only way a child item is added.
    for (QQuickItem *child : children)
        cards << static_cast<TCardLayout *>(child);
    return cards;
}

void TCardHandLayout::AddCard(int ACardIndex)
{
    if (IsCardIndex(ACardIndex))
        EnsureCard(ACardIndex)->SetTouched(true);
}

void TCardHandLayout::AddDeadCard(int ACardIndex, int AKillCardIndex)
{
    if (!IsCardIndex(ACardIndex))
        return;
    // No beating card (a negative index) is index -1, whose face is the
    // image list's first, the ace of clubs: the card still shows beaten.
    if (!IsCardIndex(AKillCardIndex))
        AKillCardIndex = -1;
    TCardLayout *card = EnsureCard(ACardIndex);
    // A beaten card keeps the first card that beat it.
    if (!card->IsDead())
        card->SetKillCard(AKillCardIndex, GetCardImage(AKillCardIndex));
    card->SetTouched(true);
}

void TCardHandLayout::RemoveCard(int /*ACardIndex*/) {}

TCardLayout *TCardHandLayout::EnsureCard(int ACardIndex)
{
    TCardLayout *card = FindCard(ACardIndex);
    if (card == nullptr) {
        card = CreateCard(ACardIndex);
        // Becoming a child item appends the widget to childItems, so a new card goes to the right
        // end of the row.
        card->setParentItem(this);
        // The widget is also the context, so both connections go away with it. The lambdas look up
        // the position when the action fires, which reflects any cards swept since the widget was
        // created.
        TAccessible::OnPress(card, card, [this, card] {
            if (OnCardPress)
                OnCardPress(this, PositionOf(card));
        });
        TAccessible::OnToggle(card, card, [this, card] {
            if (OnCardToggle)
                OnCardToggle(this, PositionOf(card));
        });
    }
    return card;
}

int TCardHandLayout::PositionOf(const QQuickItem *ACard) const
{
    // A widget that EndDataUpdate has already unparented is no longer a child, so this gives -1
    // for it.
    return static_cast<int>(childItems().indexOf(const_cast<QQuickItem *>(ACard)));
}

void TCardHandLayout::SetAccessibleTitle(const QString &ATitle, const QString &ACardActions)
{
    FAccessibleTitle = ATitle;
    FAccessibleCardActions = ACardActions;
    // Describes the row again right away, so the new title is spoken without waiting for the next
    // update.
    DescribeCards();
}

void TCardHandLayout::DescribeCards()
{
    const QList<TCardLayout *> cards = Cards();
    // Title "your hand" with one card gives "your hand, 1 card"; with six cards it gives "your
    // hand, 6 cards".
    TAccessible::Describe(this, QAccessible::List,
                          QStringLiteral("%1, %2 %3")
                              .arg(FAccessibleTitle)
                              .arg(cards.size())
                              .arg(cards.size() == 1 ? QStringLiteral("card") : QStringLiteral("cards")));
    for (TCardLayout *card : cards) {
        QString name = SpokenCardName(card->Card()->CardIndex());
        if (card->IsDead())
            name += IsCardIndex(card->KillCard()->CardIndex())
                ? QStringLiteral(", beaten by the ") + SpokenCardName(card->KillCard()->CardIndex())
                : QStringLiteral(", beaten");
        TAccessible::Describe(card, QAccessible::Button, name, FAccessibleCardActions);
    }
}

TCardLayout *TCardHandLayout::FindCard(int ACardIndex) const
{
    // One pass over at most 52 widgets, with no copy of the child list.
    for (QQuickItem *child : childItems())
        if (auto *card = static_cast<TCardLayout *>(child); card->Card()->CardIndex() == ACardIndex)
            return card;
    return nullptr;
}

TCardLayout *TCardHandLayout::CreateCard(int CardIndex)
{
    auto *card = new TCardLayout;
    // The QObject parent alone makes the row own the widget and delete it with the row, even
    // before it has a parent item. The bitmap and size come from the row's stored card size, which
    // LayoutCards later overrides for each widget.
    card->setParent(this);
    card->Card()->SetBitmap(GetCardImage(CardIndex));
    card->Card()->SetCardIndex(CardIndex);
    card->setSize(QSizeF(FCardWidth, FCardHeight));
    return card;
}

QImage TCardHandLayout::GetCardImage(int CardIndex) const
{
    // With no image list set, every card gets a null bitmap.
    if (FImageListCards == nullptr)
        return {};
    return FImageListCards->Bitmap(TranslateIndexForImage(CardIndex), QSizeF(FCardWidth, FCardHeight));
}

int TCardHandLayout::TranslateIndexForImage(int ACardIndex)
{
    // The pictures put the ace first in each suit; card numbers put it last.
    const int suit = ACardIndex / 13;
    // Examples: index 12 (the last number of suit 0) gives 0, index 0 gives 1, and index 25 gives
    // 13. Index -1 also gives 0, because -1 / 13 is 0 and -1 % 13 is -1.
    const int number = ACardIndex % 13;
    const int position = number == 12 ? 0 : number + 1;
    return suit * 13 + position;
}

void TCardHandLayout::StartDataUpdate()
{
    for (TCardLayout *card : Cards())
        card->SetTouched(false);
}

void TCardHandLayout::EndDataUpdate()
{
    const QList<TCardLayout *> cards = Cards();
    for (auto it = cards.rbegin(); it != cards.rend(); ++it) {
        // The reverse walk is over a copy, so unparenting a widget does not disturb the loop.
        if ((*it)->Touched())
            continue;
        // A card that left the table is dropped for good; a returning card
        // gets a new widget. Deferred, as an event handler may still hold it.
        (*it)->setParentItem(nullptr);
        (*it)->deleteLater();
    }
    // The swept widgets are no longer children, so the count spoken here already leaves them out.
    DescribeCards();
}

void TCardHandLayout::LayoutCards()
{
    const QList<TCardLayout *> cards = Cards();
    if (cards.isEmpty())
        return;
    // Example: width 600 with 4 cards gives step 120 and cw 100, leaving a 20-pixel gap between
    // cards. With 10 cards, step and cw are both 60. A height of 200 gives available 150 and ch =
    // min(150, 150) = 150. Because cw never exceeds step, laid-out cards never overlap.
    const float step = std::min(static_cast<float>(width()) / static_cast<float>(cards.size()), 120.0f);
    const float cw = std::trunc(std::min(step, 100.0f));
    const float available = std::min(static_cast<float>(height()) - 30.0f, 150.0f);
    // A row too low for any card shows them with no height rather than a negative one.
    const float ch = std::max(std::trunc(std::min(cw * 1.5f, available)), 0.0f);
    for (int i = 0; i < cards.size(); ++i) {
        TCardLayout *card = cards.at(i);
        card->setSize(QSizeF(cw, ch));
        card->SetCardHeight(ch);
        card->SetCardWidth(cw);
        // Cards sit 5 pixels in from the left and top, at x = 5, 125, 245 and so on for step 120.
        card->setPosition(QPointF(static_cast<float>(i) * step + 5.0f, 5.0));
        card->update();
    }
}

TCardLayout *TCardHandLayout::CardAtIndex(int AIndex) const
{
    const QList<QQuickItem *> children = childItems();
    if (AIndex < 0 || AIndex >= children.size())
        throw std::out_of_range("card index " + std::to_string(AIndex) + " outside the row's "
                                + std::to_string(children.size()) + " cards");
    return static_cast<TCardLayout *>(children.at(AIndex));
}

QList<int> TCardHandLayout::CardAtPoint(QPointF Point) const
{
    TLogging::LogI(QStringLiteral("Looking for card at [%1,%2]").arg(Num(Point.x()), Num(Point.y())));
    QList<int> result;
    const QList<TCardLayout *> cards = Cards();
    for (int i = 0; i < cards.size(); ++i) {
        const TCardLayout *card = cards.at(i);
        TLogging::LogI(QStringLiteral("Checking card at %1 %2").arg(RectText(card), card->CardDescription()));
        // Left and top edges belong to the card, right and bottom do not.
        if (card->x() <= Point.x() && Point.x() < card->x() + card->width() && card->y() <= Point.y()
            && Point.y() < card->y() + card->height()) {
            result << i;
            TLogging::LogI(QStringLiteral("Found %1 card at [%2,%3]").arg(card->CardDescription(), Num(Point.x()), Num(Point.y())));
        }
    }
    return result;
}

QList<int> TCardHandLayout::CardTouches(const TCard *ACard) const
{
    TLogging::LogI(QStringLiteral("Looking for card intersection with [%1,%2,w%3,h%4]")
            .arg(Num(ACard->x()), Num(ACard->y()), Num(ACard->width()), Num(ACard->height())));
    // The corners go through the full transformation and are not reordered:
    // under a 180-degree turn the test rectangle comes out inverted.
    const QPointF topLeft = mapFromScene(QPointF(ACard->x(), ACard->y()));
    const QPointF bottomRight = mapFromScene(QPointF(ACard->x() + ACard->width(), ACard->y() + ACard->height()));
    QList<int> result;
    const QList<TCardLayout *> cards = Cards();
    for (int i = 0; i < cards.size(); ++i) {
        const TCardLayout *card = cards.at(i);
        TLogging::LogI(QStringLiteral("Checking card at %1 %2").arg(RectText(card), card->CardDescription()));
        const qreal left = card->x();
        const qreal top = card->y();
        const qreal right = left + card->width();
        const qreal bottom = top + card->height();
        // The strict comparisons mean rectangles that only share an edge do not count as touching.
        if (bottomRight.x() > left && right > topLeft.x() && bottomRight.y() > top && bottom > topLeft.y()) {
            result << i;
            TLogging::LogI(QStringLiteral("Found %1 card touches %2").arg(card->CardDescription(), ACard->Description()));
        }
    }
    return result;
}

void TCardHandLayout::SetNamesVisible(bool value)
{
    FNamesVisible = value;
    // Sets the label visibility on each widget currently in the row.
    for (TCardLayout *card : Cards())
        card->CardLabel()->setVisible(value);
}

void TCardHandLayout::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // Only a change of size lays the cards out again; a move alone does not.
    if (newGeometry.size() != oldGeometry.size())
        LayoutCards();
}

void TCardHandLayout::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    // Following the new parent keeps the row filling whichever item now holds it.
    if (change == ItemParentHasChanged)
        FParentFill.Follow(this, value.item);
}

void TCardHandLayout::mousePressEvent(QMouseEvent *event)
{
    // Any button starts a drag; accepting keeps the grab for the moves and release.
    event->accept();
    if (OnMouseDown)
        OnMouseDown(this, event->button(), event->modifiers(), event->position().x(), event->position().y());
}

void TCardHandLayout::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    if (OnMouseMove)
        OnMouseMove(this, event->modifiers(), event->position().x(), event->position().y());
}

void TCardHandLayout::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (OnMouseUp)
        OnMouseUp(this, event->button(), event->modifiers(), event->position().x(), event->position().y());
}

void TCardHandLayout::keyPressEvent(QKeyEvent *event)
{
    // When OnKeyPress is unset, or returns false, the event stays unaccepted and goes on to the
    // window.
    event->setAccepted(OnKeyPress && OnKeyPress(this, event->key(), event->modifiers()));
}

void TCardHandLayout::focusInEvent(QFocusEvent *event)
{
    // The base handler runs first, so the item's focus state is already updated when the callback
    // sees it.
    QQuickItem::focusInEvent(event);
    if (OnFocusChange)
        OnFocusChange(this, true, event->reason());
}

void TCardHandLayout::focusOutEvent(QFocusEvent *event)
{
    QQuickItem::focusOutEvent(event);
    if (OnFocusChange)
        OnFocusChange(this, false, event->reason());
}

void TCardHandLayout::hoverMoveEvent(QHoverEvent *event)
{
    // Hover moves go to the same callback as drags, so a listener also sees the pointer move with
    // no button held.
    if (OnMouseMove)
        OnMouseMove(this, event->modifiers(), event->position().x(), event->position().y());
}
