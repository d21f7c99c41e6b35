// Play without a pointer: the keys of the card rows and of the window, and
// what the screen reader reads and activates. The keys only choose a card
// and a target; every move goes through the pointer's handlers, so it makes
// the same server calls, shows the same dialogs and writes the same log
// lines. The keyboard adds no rule of its own.
#include "app/uVantRenderGame.h"

#include "app/uFormControl.h"
#include "cards/TAccessible.h"
#include "cards/UnitCardHandLayout.h"
#include "cards/uCardHelper.h"

#include <QQuickWindow>
#include <algorithm>

namespace {

QString Counted(const QString &ACount, const char *AOne, const char *AMany)
{
    return ACount + u' ' + QLatin1String(ACount == QLatin1String("1") ? AOne : AMany);
}

} // namespace

void TFormRenderGame::ConnectKeys()
{
    FCardLayout1->SetAccessibleTitle(QStringLiteral("your hand"),
                                     QStringLiteral("Press to play it; toggle to choose it for beating a card"));
    FInPlayLayout1->SetAccessibleTitle(QStringLiteral("the table"), QStringLiteral("Press to beat it with the chosen card"));
    for (TCardHandLayout *row : {FCardLayout1, FInPlayLayout1}) {
        row->OnKeyPress = [this](TCardHandLayout *ARow, int AKey, Qt::KeyboardModifiers) {
            bool used = false;
            TExceptionGuard::Run(ARow, [&] { used = RowKeyPressed(ARow, AKey); });
            return used;
        };
        row->OnFocusChange = [this](TCardHandLayout *ARow, bool AFocused, Qt::FocusReason AReason) {
            TExceptionGuard::Run(ARow, [&] {
                // Reached by Tab, the row shows where the keys are at once.
                if (AFocused && (AReason == Qt::TabFocusReason || AReason == Qt::BacktabFocusReason))
                    FKeyboardUsed = true;
                ShowKeyRing(false);
            });
        };
    }
    // A screen reader's actions: a hand card plays as Return does, or is
    // chosen as Space does; a card on the table is beaten by the chosen card.
    FCardLayout1->OnCardPress = [this](TCardHandLayout *ARow, int APosition) {
        TExceptionGuard::Run(ARow, [&] { PlayHandCard(APosition); });
    };
    FCardLayout1->OnCardToggle = [this](TCardHandLayout *ARow, int APosition) {
        TExceptionGuard::Run(ARow, [&] { ToggleHandCard(APosition); });
    };
    FInPlayLayout1->OnCardPress = [this](TCardHandLayout *ARow, int APosition) {
        TExceptionGuard::Run(ARow, [&] { BeatTableCard(APosition); });
    };
}

bool TFormRenderGame::RowKeyPressed(TCardHandLayout *ARow, int AKey)
{
    const bool hand = ARow == FCardLayout1;
    int &cursor = hand ? FKeyHand : FKeyTable;
    const int last = static_cast<int>(ARow->childItems().size()) - 1;
    FKeyboardUsed = true;
    // Moves of the cursor: the ring follows, and the card is said.
    switch (AKey) {
    case Qt::Key_Left:
        cursor = std::max(0, cursor - 1);
        ShowKeyRing(true);
        return true;
    case Qt::Key_Right:
        cursor = std::min(last, cursor + 1);
        ShowKeyRing(true);
        return true;
    case Qt::Key_Home:
        cursor = 0;
        ShowKeyRing(true);
        return true;
    case Qt::Key_End:
        cursor = last;
        ShowKeyRing(true);
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down: {
        // Directions, never a toggle: up is the table, down the hand.
        TCardHandLayout *to = AKey == Qt::Key_Up ? FInPlayLayout1 : FCardLayout1;
        if (to != ARow && !to->childItems().isEmpty()) {
            to->forceActiveFocus(Qt::TabFocusReason);
            ShowKeyRing(true);
        }
        return true;
    }
    default:
        break;
    }
    // With a card chosen, the hand's keys choose again, or put it back on
    // the chosen card itself: a card is only played by P or onto the table.
    if (hand && FIsDragging && (AKey == Qt::Key_Return || AKey == Qt::Key_Enter || AKey == Qt::Key_Space)) {
        ToggleHandCard(cursor);
        ShowKeyRing(false);
        return true;
    }
    // Actions: what they did is said, not the card under the ring.
    switch (AKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (hand)
            PlayHandCard(cursor);
        else
            BeatTableCard(cursor);
        break;
    case Qt::Key_Space:
        if (hand)
            ToggleHandCard(cursor);
        else
            BeatTableCard(cursor);
        break;
    case Qt::Key_P:
        // The chosen card onto the table, clear of every card there. The
        // keys go to the hand first, so that a refusal's dialog gives them
        // back there.
        if (!FIsDragging)
            return false;
        FCardLayout1->forceActiveFocus(Qt::OtherFocusReason);
        DropChosenCard(-1);
        break;
    case Qt::Key_Escape:
        if (!FIsDragging && hand)
            return false;
        CancelChosenCard();
        FCardLayout1->forceActiveFocus(Qt::OtherFocusReason);
        break;
    default:
        return false;
    }
    ShowKeyRing(false);
    return true;
}

bool TFormRenderGame::ChooseHandCard(int APosition)
{
    if (APosition < 0 || APosition >= FCardLayout1->childItems().size())
        return false;
    // A press near the card's top edge, as a player takes a card: the drag
    // card stands lifted above the hand, and the table stays in sight.
    const TCardLayout *card = FCardLayout1->CardAtIndex(APosition);
    HandCardMouseDown(FCardLayout1, Qt::LeftButton, 0, static_cast<float>(card->x() + card->width() / 2),
                      static_cast<float>(card->y() + 1));
    return FIsDragging;
}

void TFormRenderGame::ToggleHandCard(int APosition)
{
    if (FIsDragging && FDragSourceID == APosition) {
        CancelChosenCard();
        return;
    }
    if (!ChooseHandCard(APosition))
        return;
    Announce(QStringLiteral("Chose the %1; choose a card on the table to beat, or press P to play it")
                 .arg(SpokenCardName(FDragCard->CardIndex())));
    // The ring goes to the first card there is to beat.
    FKeyTable = 0;
    const int onTable = static_cast<int>(FInPlayLayout1->childItems().size());
    while (FKeyTable < onTable - 1 && FInPlayLayout1->CardAtIndex(FKeyTable)->IsDead())
        ++FKeyTable;
    FInPlayLayout1->forceActiveFocus(Qt::OtherFocusReason);
}

void TFormRenderGame::PlayHandCard(int APosition)
{
    if (ChooseHandCard(APosition))
        DropChosenCard(-1);
}

void TFormRenderGame::BeatTableCard(int APosition)
{
    if (APosition < 0 || APosition >= FInPlayLayout1->childItems().size())
        return;
    if (!FIsDragging) {
        Announce(QStringLiteral("Choose a card from your hand first"));
        return;
    }
    // The keys go back to the hand before the drop: a refusal's dialog takes
    // them from there and gives them back there.
    FCardLayout1->forceActiveFocus(Qt::OtherFocusReason);
    DropChosenCard(APosition);
}

void TFormRenderGame::DropChosenCard(int ATarget)
{
    // The point of the drop, in the table's coordinates: the target's centre,
    // or the place right of the last card where a played card would land.
    const int count = static_cast<int>(FInPlayLayout1->childItems().size());
    QPointF point(5, 5);
    if (ATarget >= 0) {
        const TCardLayout *target = FInPlayLayout1->CardAtIndex(ATarget);
        point = target->position() + QPointF(target->width() / 2, target->height() / 2);
    } else if (count > 0) {
        const TCardLayout *lastCard = FInPlayLayout1->CardAtIndex(count - 1);
        point = QPointF(std::min(lastCard->x() + lastCard->width() + 10, FInPlayLayout1->width() - 1), lastCard->y());
    }
    const QList<int> targets = ATarget >= 0 ? QList<int>{ATarget} : QList<int>{};
    DropDragCard(static_cast<float>(point.x()), static_cast<float>(point.y()), &targets);
}

void TFormRenderGame::CancelChosenCard()
{
    if (!FIsDragging || !FDragCard)
        return;
    // As the pointer does: the card put back on the hand, nothing sent.
    const QPointF back = FCardLayout1->mapFromScene(FDragCard->mapToScene(
        QPointF(FDragCard->width() / 2, FDragCard->height() / 2)));
    HandCardMouseUp(FCardLayout1, Qt::LeftButton, 0, static_cast<float>(back.x()), static_cast<float>(back.y()));
}

void TFormRenderGame::EndTurnKey()
{
    TExceptionGuard::Run(ButtonEndTurn, [&] {
        if (!RequiredControl(ButtonEndTurn, "ButtonEndTurn").isVisible())
            return;
        // Blocked, the key gets the same refusal as a click on the cover.
        if (RequiredControl(RectangleDisableEndTurn, "RectangleDisableEndTurn").isVisible())
            RectangleDisableEndTurnClick(RectangleDisableEndTurn);
        else
            ButtonEndTurn2Click(ButtonEndTurn);
    });
}

void TFormRenderGame::StatusKey()
{
    TExceptionGuard::Run(LayoutStatus, [&] {
        QQuickItem &status = RequiredControl(LayoutStatus, "LayoutStatus");
        if (status.isVisible() && status.opacity() > 0.9) {
            LayoutStatusClick(&status);
            return;
        }
        LayoutMessagesClick(LayoutMessages);
        if (status.opacity() <= 0.9)
            ColorButton1Click(ColorButton1);
    });
}

void TFormRenderGame::EscapeKey()
{
    TExceptionGuard::Run(FormRenderGame, [&] {
        if (FIsDragging) {
            CancelChosenCard();
            FCardLayout1->forceActiveFocus(Qt::OtherFocusReason);
        } else if (RequiredControl(LayoutPlayerList, "LayoutPlayerList").isVisible()) {
            Rectangle6Click(Rectangle6);
        } else if (RequiredControl(LayoutStatus, "LayoutStatus").isVisible()) {
            LayoutStatusClick(LayoutStatus);
        }
    });
}

void TFormRenderGame::ShowKeyRing(bool ASayCard)
{
    if (!KeyboardRing)
        return;
    // The ring goes round the card under the cursor of the row that has the
    // keys, once the keys are in use; the pointer alone never shows it.
    TCardHandLayout *row = FCardLayout1 && FCardLayout1->hasActiveFocus()     ? FCardLayout1
                           : FInPlayLayout1 && FInPlayLayout1->hasActiveFocus() ? FInPlayLayout1
                                                                                 : nullptr;
    const int count = row ? static_cast<int>(row->childItems().size()) : 0;
    if (!row || !FKeyboardUsed || count == 0) {
        KeyboardRing->setProperty("shown", false);
        return;
    }
    int &cursor = row == FCardLayout1 ? FKeyHand : FKeyTable;
    cursor = std::clamp(cursor, 0, count - 1);
    const TCardLayout *card = row->CardAtIndex(cursor);
    QQuickItem *layer = KeyboardRing->parentItem();
    // Round the card, but never past the window's edge.
    const QRectF box = card->mapRectToItem(layer, card->boundingRect()).adjusted(-7, -7, 7, 7)
                           .intersected(QRectF(QPointF(0, 0), layer->size()));
    KeyboardRing->setPosition(box.topLeft());
    KeyboardRing->setSize(box.size());
    KeyboardRing->setProperty("shown", true);
    if (ASayCard)
        Announce(TAccessible::Name(card));
}

void TFormRenderGame::DescribeTable()
{
    QString deck = QStringLiteral("deck, ") +
                   Counted(RequiredControl(LabelDeckCount, "LabelDeckCount").property("text").toString(), "card", "cards");
    for (QQuickItem *child : RequiredControl(ImageCardDeck, "ImageCardDeck").childItems())
        if (const auto *trump = qobject_cast<TCardLayout *>(child))
            deck += QStringLiteral(", trump ") + SpokenCardName(trump->Card()->CardIndex());
    TAccessible::Describe(ImageCardDeck, QAccessible::StaticText, deck);
    TAccessible::Describe(
        ImageBoneYard, QAccessible::StaticText,
        QStringLiteral("boneyard, ") +
            Counted(RequiredControl(LabelBoneyardCount, "LabelBoneyardCount").property("text").toString(), "card", "cards"));
}

void TFormRenderGame::Announce(const QString &AText)
{
    if (Announcer)
        Announcer->setProperty("text", AText);
}
