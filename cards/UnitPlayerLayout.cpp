/*
 * Keeps one TFramePlayer child item per other player and lays them out as a wrapping grid of equal
 * cells. A data update runs in three steps: StartDataUpdate clears every frame's touched mark,
 * UpdatePlayer creates or refreshes and marks the frame of each listed player, and EndDataUpdate
 * releases every unmarked frame. The current player is skipped throughout, so any frame of theirs
 * is released at the end. The waiting name is stored so that frames made later get the same mark.
 * LayoutCells reruns whenever the cell size, the row's size or its children change.
 */
#include "cards/UnitPlayerLayout.h"

#include "cards/TImageList.h"
#include "cards/uPlayerFrame.h"

#include <QLocale>
#include <QSet>

namespace {

// Player names are compared ignoring case under the user's locale.
bool SameName(const QString &a, const QString &b)
{
    // Both sides are upper-cased on every call, so "bob" and "BOB" name the same player.
    const QLocale locale = QLocale::system();
    return locale.toUpper(a) == locale.toUpper(b);
}

const TImageList *AvatarImageList()
{
    // Built once, on the first call, and shared by every row; a row points at it until
    // SetImageListIcons replaces it.
    static const TImageList avatars(AvatarImagePaths());
    return &avatars;
}

// Object names allow identifier characters only.
QString IdentifierOf(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        // Only ASCII letters, digits and underscore pass, so "Zoë" becomes "Zo_" and "Bob!"
        // becomes "Bob_".
        const bool allowed = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
        result += allowed ? c : u'_';
    }
    return result;
}

} // namespace

TPlayerLayout::TPlayerLayout(QQmlEngine *engine, QQuickItem *parent)
    : QQuickItem(parent), FEngine(engine), FImageListIcons(AvatarImageList())
{
    // itemChange calls Follow again whenever the parent changes.
    FParentFill.Follow(this, parent);
    // Square cells as high as the row until the window sets the cell size.
    FItemHeight = static_cast<float>(height());
    FItemWidth = static_cast<float>(height());
}

QList<TFramePlayer *> TPlayerLayout::Frames() const
{
    QList<TFramePlayer *> frames;
    // The cast is unchecked, so every child item of the row must be a TFramePlayer.
    for (QQuickItem *child : childItems())
        frames << static_cast<TFramePlayer *>(child);
    return frames;
}

void TPlayerLayout::StartDataUpdate()
{
    for (TFramePlayer *frame : Frames())
        frame->SetTouched(false);
}

void TPlayerLayout::UpdatePlayer(const QString &AName, const QString &ANumCards)
{
    // Returning before the touched mark is set means EndDataUpdate releases any frame the current
    // player still has.
    if (SameName(AName, FCurrentPlayer))
        return;
    TFramePlayer *frame = FindPlayer(AName);
    if (frame != nullptr) {
        frame->SetCardsLeft(ANumCards);
    } else {
        // Frames detached in EndDataUpdate are no longer child items, so they do not count. With
        // three frames in the row, the new frame gets picture 3.
        const int arrival = static_cast<int>(childItems().size());
        frame = new TFramePlayer(FEngine, FImageListIcons);
        // Ownership is set before the name is chosen, so UniqueFrameName already sees the new
        // frame, whose name is still empty.
        frame->setParent(this);
        frame->SetPlayerName(AName);
        frame->setObjectName(UniqueFrameName(AName));
        frame->SetCardsLeft(ANumCards);
        // Avatars go by arrival: the picture is the number of frames now.
        frame->SetImage(arrival);
        frame->setSize(QSizeF(100, 100));
        frame->SetWaiting(Waits(AName));
        // Adding the child fires ItemChildAddedChange, and LayoutCells then replaces the 100 x 100
        // size with the cell size.
        frame->setParentItem(this);
    }
    frame->setVisible(true);
    frame->SetTouched(true);
}

void TPlayerLayout::EndDataUpdate()
{
    const QList<TFramePlayer *> frames = Frames();
    // The loop runs over a copy, so detaching frames while it runs does not disturb it.
    for (auto it = frames.rbegin(); it != frames.rend(); ++it) {
        // A frame is kept only if it was marked in this update and does not belong to the player
        // now set as current.
        if ((*it)->Touched() && !SameName((*it)->PlayerName(), FCurrentPlayer))
            continue;
        // A frame that leaves the row is released rather than kept detached:
        // a returning player gets a new frame anyway.
        (*it)->setParentItem(nullptr);
        (*it)->deleteLater();
    }
}

void TPlayerLayout::SetWaitingPlayer(const QString &AName)
{
    FWaitingPlayer = AName;
    for (TFramePlayer *frame : Frames())
        frame->SetWaiting(Waits(frame->PlayerName()));
}

bool TPlayerLayout::Waits(const QString &AName) const
{
    return !FWaitingPlayer.isEmpty() && SameName(AName, FWaitingPlayer);
}

TFramePlayer *TPlayerLayout::FindPlayer(const QString &AName) const
{
    for (TFramePlayer *frame : Frames())
        if (SameName(frame->PlayerName(), AName))
            return frame;
    return nullptr;
}

QString TPlayerLayout::UniqueFrameName(const QString &AName) const
{
    // Unique among every object the row owns, detached frames awaiting
    // deletion included, compared ignoring case: one pass collects the names.
    QSet<QString> taken;
    for (const QObject *object : children())
        taken.insert(object->objectName().toLower());
    const QString base = QStringLiteral("Player") + IdentifierOf(AName);
    QString name = base;
    // If "PlayerBob" is taken the name becomes "PlayerBob_2", then "PlayerBob_3".
    for (int suffix = 2; taken.contains(name.toLower()); ++suffix)
        name = QStringLiteral("%1_%2").arg(base).arg(suffix);
    return name;
}

void TPlayerLayout::SetItemWidth(float value)
{
    FItemWidth = value;
    LayoutCells();
}

void TPlayerLayout::SetItemHeight(float value)
{
    FItemHeight = value;
    LayoutCells();
}

void TPlayerLayout::LayoutCells()
{
    qreal x = 0;
    qreal y = 0;
    for (QQuickItem *child : childItems()) {
        // The x > 0 test places a cell wider than the row alone on its own line, without leaving
        // an empty line above it. With width 250 and cells of 100, cells go to x 0 and 100, and
        // the third wraps to (0, 100).
        if (x > 0 && x + FItemWidth > width()) {
            x = 0;
            y += FItemHeight;
        }
        child->setPosition(QPointF(x, y));
        child->setSize(QSizeF(FItemWidth, FItemHeight));
        x += FItemWidth;
    }
}

void TPlayerLayout::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // Moves alone do not relayout, because cell positions are relative to the row.
    if (newGeometry.size() != oldGeometry.size())
        LayoutCells();
}

void TPlayerLayout::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemParentHasChanged)
        FParentFill.Follow(this, value.item);
    else if (change == ItemChildAddedChange || change == ItemChildRemovedChange)
        LayoutCells();
}
