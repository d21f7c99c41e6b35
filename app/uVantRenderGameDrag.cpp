// Card drag and drop: from the hand onto the table.
#include "app/uVantRenderGame.h"

#include "app/TTableMotion.h"

#include "cards/TImageList.h"
#include "cards/UnitCardHandLayout.h"
#include "cards/UnitCardImage.h"
#include "log/LoggingUnit.h"
#include "net/ClientClassesUnitREST.h"
#include "platform/TShownText.h"

#include <QQuickWindow>
#include <QScopeGuard>
#include <cmath>
#include <stdexcept>

namespace {

// A number rounded to a whole number, without decimals.
QString Whole(double AValue)
{
    // Formats with no decimal places, so the value is rounded rather than cut: 12.6 gives "13" and
    // 80.4 gives "80".
    return QString::number(AValue, 'f', 0);
}

// True only for an existing, visible container whose own contains() accepts the scene point after
// it is mapped into the container's coordinates.
bool IsUnder(const QQuickItem *AContainer, QPointF AScenePoint)
{
    return AContainer && AContainer->isVisible() && AContainer->contains(AContainer->mapFromScene(AScenePoint));
}

// The topmost item under a point that takes pointer input, as Qt Quick
// delivers a press there: children before their parent, the later drawn
// first; null when none does.
QQuickItem *PointerTargetAt(QQuickItem *AItem, QPointF AScenePoint)
{
    // An invisible or disabled item hides its whole subtree from the search.
    if (!AItem->isVisible() || !AItem->isEnabled())
        return nullptr;
    const bool inside = AItem->contains(AItem->mapFromScene(AScenePoint));
    // A clipping item can't show children outside its bounds, so a point outside it ends the
    // search; a non-clipping item's children may lie outside it and are still searched.
    if (AItem->clip() && !inside)
        return nullptr;
    QList<QQuickItem *> children = AItem->childItems();
    // The stable sort by z keeps sibling order among equal z, so walking it backwards tries the
    // highest z first and, among equal z, the later child first.
    std::stable_sort(children.begin(), children.end(), [](const QQuickItem *a, const QQuickItem *b) { return a->z() < b->z(); });
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (QQuickItem *target = PointerTargetAt(*it, AScenePoint))
            return target;
    // The item itself counts only when the point is inside it and it accepts at least one mouse
    // button.
    return inside && AItem->acceptedMouseButtons() != Qt::NoButton ? AItem : nullptr;
}

// Walks up the parent chain: true when the item is the container or lies anywhere below it; a null
// item gives false.
bool IsWithin(const QQuickItem *AItem, const QQuickItem *AContainer)
{
    for (; AItem; AItem = AItem->parentItem())
        if (AItem == AContainer)
            return true;
    return false;
}

// Centres the drag card on a point in window coordinates.
void PlaceCentred(TCard &ADragCard, QPointF AScenePoint)
{
    // The card's position is relative to its parent, so the point is mapped into the parent first;
    // with no parent, scene coordinates are used as they are.
    const QPointF centre = ADragCard.parentItem() ? ADragCard.parentItem()->mapFromScene(AScenePoint) : AScenePoint;
    // An 80 by 120 card centred on (200, 300) gets its top-left corner at (160, 240).
    ADragCard.setPosition(centre - QPointF(ADragCard.width() / 2, ADragCard.height() / 2));
}

// A move over a row: the drag card follows the pointer, converted through
// the row's container (which the row fills from its top-left corner).
void FollowPointer(const TFormRenderGame &AForm, QObject *Sender, const QQuickItem *AContainer, float X, float Y)
{
    TCard *dragCard = AForm.DragCard();
    // Coordinates at or below -1, a sender that is not a Qt Quick item, or no drag in progress
    // leave the card where it is.
    if (!Sender || X <= -1 || Y <= -1 || !AForm.IsDragging() || !dragCard || !qobject_cast<QQuickItem *>(Sender))
        return;
    // A missing container is an error, thrown to the caller's TExceptionGuard, rather than a
    // silent return.
    if (!AContainer)
        throw std::runtime_error("the drag card's container is gone");
    PlaceCentred(*dragCard, AContainer->mapToScene(QPointF(X, Y)));
}

// Tries to beat each overlapped card in play with the drag card; returns
// the text to show: empty when any attempt was accepted.
QString BeatCards(TServerMethods1Client &AServer, const TCardHandLayout &AInPlay, int APlayerID,
                  const TCard &ADragCard, const QList<int> &ATargets)
{
    QString message;
    bool accepted = false;
    // Each target gets its own KillCard call; answers are appended with no separator between them.
    for (int position : ATargets) {
        if (position < 0 || position >= AInPlay.childItems().size()) {
            // An out-of-range position replaces the message gathered so far instead of adding to
            // it.
            message = QStringLiteral("Target card not assigned");
            continue;
        }
        const TCard *target = AInPlay.CardAtIndex(position)->Card();
        TLogging::LogI(QStringLiteral("Inplay Mouse up dropped on card %1 %2").arg(target->CardIndex()).arg(target->Description()));
        const QString answer =
            TFormRenderGame::ResultText(AServer.KillCard(APlayerID, ADragCard.CardIndex(), target->CardIndex()));
        // An empty answer from the server means that attempt was accepted.
        if (answer.isEmpty())
            accepted = true;
        else
            message += answer;
    }
    // With targets {0, 5} and three cards in play, an accepted beat of card 0 makes the result
    // empty despite the bad position 5.
    return accepted ? QString() : message;
}

} // namespace

void TFormRenderGame::ShowWarning(const QString &AText)
{
    TDialogService *service = TDialogService::Current();
    // Throws instead of dropping the warning when no dialog service is installed.
    if (!service)
        throw std::runtime_error("no dialog service installed");
    // The text is the server's: a hostile one must not freeze the dialog.
    service->MessageDialog(ShownText(AText, nullptr, MaxDialogLength), TMsgDlgType::mtWarning, TMsgDlgButtons::mbOK, TMsgDlgBtn::mbOK, 0, {});
}

QString TFormRenderGame::ResultText(const TJSONValuePtr &AValue)
{
    // A null result gives empty text, which callers read as accepted.
    return AValue ? vantjson::ValueText(*AValue) : QString();
}

TServerMethods1Client &TFormRenderGame::RequiredVantServer() const
{
    if (!FVantServer)
        throw std::runtime_error("the server proxy is gone");
    return *FVantServer;
}

// Makes the item its parent's last child, so it draws above siblings of equal z; an item with no
// parent is left alone.
void TFormRenderGame::BringToFront(QQuickItem &AItem)
{
    QQuickItem *parent = AItem.parentItem();
    if (!parent)
        return;
    const QList<QQuickItem *> siblings = parent->childItems();
    if (siblings.back() != &AItem)
        AItem.stackAfter(siblings.back());
}

void TFormRenderGame::HandRowMouseMove(QObject *Sender, int Shift, float X, float Y)
{
    const auto *row = qobject_cast<QQuickItem *>(Sender);
    const QPointF scenePoint = row ? row->mapToScene(QPointF(X, Y)) : QPointF();
    // Over the visible table, the move is handed to the table's handler in the in-play row's own
    // coordinates.
    if (row && FInPlayLayout1 && IsUnder(LayoutInPlay, scenePoint)) {
        const QPointF local = FInPlayLayout1->mapFromScene(scenePoint);
        LayoutInPlayMouseMove(FInPlayLayout1, Shift, static_cast<float>(local.x()), static_cast<float>(local.y()));
    } else if (!row || IsUnder(LayoutCards, scenePoint)) {
        HandCardMouseMove(Sender, Shift, X, Y);
    }
}

void TFormRenderGame::HandRowMouseUp(QObject *Sender, int Button, int Shift, float X, float Y)
{
    const auto *row = qobject_cast<QQuickItem *>(Sender);
    const QPointF scenePoint = row ? row->mapToScene(QPointF(X, Y)) : QPointF();
    // The release belongs to the topmost control there that takes the
    // pointer: a panel over the table (the registration panel) takes it
    // from the table.
    const QQuickItem *target = row ? PointerTargetAt(FormRenderGame->contentItem(), scenePoint) : nullptr;
    // A drop on the table needs both the point over the table and the topmost pointer target
    // inside it; a panel above the table turns the release into a plain one.
    if (row && FInPlayLayout1 && IsUnder(LayoutInPlay, scenePoint) && IsWithin(target, LayoutInPlay)) {
        const QPointF local = FInPlayLayout1->mapFromScene(scenePoint);
        LayoutInPlayMouseUp(FInPlayLayout1, Button, Shift, static_cast<float>(local.x()),
                            static_cast<float>(local.y()));
    } else if (!row || IsUnder(LayoutCards, scenePoint)) {
        HandCardMouseUp(Sender, Button, Shift, X, Y);
    } else {
        // Anywhere else the release only ends the drag, given window coordinates.
        FormMouseUp(FormRenderGame, Button, Shift, static_cast<float>(scenePoint.x()),
                    static_cast<float>(scenePoint.y()));
    }
}

void TFormRenderGame::FormMouseUp(QObject *Sender, int /*Button*/, int /*Shift*/, float /*X*/, float /*Y*/)
{
    TExceptionGuard::Run(Sender, [&] { StopDragging(); });
}

void TFormRenderGame::HandCardMouseDown(QObject *Sender, int /*Button*/, int /*Shift*/, float X, float Y)
{
    TExceptionGuard::Run(Sender, [&] {
        if (!FCardLayout1 || !FormRenderGame)
            throw std::runtime_error("the hand row is gone");
        const QList<int> found = FCardLayout1->CardAtPoint(QPointF(X, Y));
        // A press on no card, or on several overlapping ones, starts nothing.
        if (found.size() != 1)
            return;
        const int position = found.front();
        TLogging::LogI(QStringLiteral("Found card index %1").arg(position));
        const TCard *pressed = FCardLayout1->CardAtIndex(position)->Card();
        // One drag card is created on the first press and reused by every later one.
        if (!FDragCard) {
            // Owned by the window's content, so its position is in window
            // coordinates; like every card it takes no pointer input.
            FDragCard = new TCard(FormRenderGame->contentItem());
            TLogging::LogI(QStringLiteral("Create Drag Card Width %1 Height %2").arg(Whole(FCardWidth), Whole(FCardHeight)));
        }
        FDragCard->setSize(QSizeF(FCardWidth, FCardHeight));
        // The bitmap is asked for at whole-pixel size: 80.7 by 120.4 becomes 80 by 120.
        const QSizeF bitmapSize(std::trunc(FCardWidth), std::trunc(FCardHeight));
        FDragCard->SetBitmap(
            ImageListCards->Bitmap(TCardHandLayout::TranslateIndexForImage(pressed->CardIndex()), bitmapSize));
        FDragCard->SetCardIndex(pressed->CardIndex());
        FDragCard->setVisible(true);
        BringToFront(*FDragCard);
        const QPointF scenePoint = FCardLayout1->mapToScene(QPointF(X, Y));
        PlaceCentred(*FDragCard, scenePoint);
        // The hand position is kept so that choosing the same card again can be recognised as a
        // cancel.
        FDragSourceID = position;
        TLogging::LogI(QStringLiteral("Mouse down at [%1,%2] card %3 %4")
                .arg(Whole(scenePoint.x()), Whole(scenePoint.y()))
                .arg(FDragCard->CardIndex())
                .arg(FDragCard->Description()));
        // Set last, so a throw earlier in the press leaves no drag in progress.
        FIsDragging = true;
    });
}

void TFormRenderGame::HandCardMouseMove(QObject *Sender, int /*Shift*/, float X, float Y)
{
    TExceptionGuard::Run(Sender, [&] { FollowPointer(*this, Sender, LayoutCards, X, Y); });
}

void TFormRenderGame::HandCardMouseUp(QObject *Sender, int /*Button*/, int /*Shift*/, float X, float Y)
{
    TExceptionGuard::Run(Sender, [&] {
        // A release over the hand sends nothing to the server; it only hides the drag card.
        if (FIsDragging && FDragCard) {
            TLogging::LogI(QStringLiteral("Mouse up at [%1,%2] card %3 %4")
                    .arg(Whole(X), Whole(Y))
                    .arg(FDragCard->CardIndex())
                    .arg(FDragCard->Description()));
            StopDragging();
        } else {
            TLogging::LogI(QStringLiteral("Mouse up at [%1,%2] card undefined").arg(Whole(X), Whole(Y)));
        }
    });
}

void TFormRenderGame::LayoutInPlayMouseMove(QObject *Sender, int /*Shift*/, float X, float Y)
{
    TExceptionGuard::Run(Sender, [&] { FollowPointer(*this, Sender, LayoutInPlay, X, Y); });
}

void TFormRenderGame::LayoutInPlayMouseUp(QObject *Sender, int /*Button*/, int /*Shift*/, float X, float Y)
{
    // A null target list makes the drop work out the overlapped cards itself.
    TExceptionGuard::Run(Sender, [&] { DropDragCard(X, Y, nullptr); });
}

void TFormRenderGame::DropDragCard(float X, float Y, const QList<int> *ATargets)
{
    // The drag ends whatever the drop does, failures included.
    const auto endDrag = qScopeGuard([this] { StopDragging(); });
    // A release without a drag still passes through the guard above, which hides any leftover drag
    // card.
    if (!FIsDragging || !FDragCard) {
        TLogging::LogI(QStringLiteral("Mouse up at [%1,%2] card undefined").arg(Whole(X), Whole(Y)));
        return;
    }
    try {
        TLogging::LogI(QStringLiteral("Inplay Mouse up at [%1,%2] card %3 %4")
                .arg(Whole(X), Whole(Y))
                .arg(FDragCard->CardIndex())
                .arg(FDragCard->Description()));
        // Thrown inside the try, so it is only logged, and the guard still ends the drag.
        if (!FInPlayLayout1)
            throw std::runtime_error("the in-play row is gone");
        // The card goes on from where it was let go, once the table shows it.
        FTableMotion->NoteDrop(FDragCard->CardIndex(),
                               FDragCard->mapToScene(QPointF(FDragCard->width() / 2, FDragCard->height() / 2)));
        TServerMethods1Client &server = RequiredVantServer();
        // Explicit targets are used as given; otherwise the cards the drag card overlaps are the
        // targets.
        const QList<int> targets = ATargets ? *ATargets : FInPlayLayout1->CardTouches(FDragCard);
        // No target plays the card; any target tries to beat those cards.
        const QString message = targets.isEmpty()
                                    ? ResultText(server.PlayCard(FPlayerID, FDragCard->CardIndex()))
                                    : BeatCards(server, *FInPlayLayout1, FPlayerID, *FDragCard, targets);
        if (!message.isEmpty())
            ShowWarning(message);
        TLogging::LogI(QStringLiteral("Inplay mouse up turning off drag card"));
    } catch (const std::exception &E) {
        TLogging::LogI(QStringLiteral("LayoutInPlayMouseUp Exception %1").arg(QString::fromUtf8(E.what())));
    }
}

void TFormRenderGame::StopDragging()
{
    // The drag card is only hidden, never destroyed, and the source position is kept until the
    // next press.
    FIsDragging = false;
    if (FDragCard)
        FDragCard->setVisible(false);
}
