/*
 * Builds one player's panel from a QML layout. The constructor creates the component, adopts its
 * root as a child item and looks up four named items in it, throwing if any is missing or
 * duplicated. The name and count setters push their text into the labels and rebuild the
 * screen-reader description. SetWaiting sets the root's "waiting" property, and SetImage draws an
 * avatar from the image list. The root is resized along with the frame.
 */
#include "cards/uPlayerFrame.h"

#include "cards/CardsQmlTypes.h"
#include "cards/TAccessible.h"
#include "cards/TBitmapImage.h"
#include "cards/TImageList.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <stdexcept>

namespace {

const QUrl LayoutUrl(QStringLiteral("qrc:/cards/qml/FramePlayer.qml"));

// Exactly one child of that name and type, or the layout and the code disagree.
template <typename T>
T *RequireChild(QObject *root, const QString &name)
{
    // findChildren searches the whole subtree under the root, not only its direct children.
    const QList<T *> found = root->findChildren<T *>(name);
    // Both a missing item (0) and a duplicated one (2 or more) throw, and the message gives the
    // count found.
    if (found.size() != 1)
        throw std::runtime_error(QStringLiteral("%1 holds %2 %3 named %4")
                                     .arg(LayoutUrl.toString())
                                     .arg(found.size())
                                     .arg(QString::fromLatin1(T::staticMetaObject.className()), name)
                                     .toStdString());
    return found.first();
}

} // namespace

TFramePlayer::TFramePlayer(QQmlEngine *engine, const TImageList *imageListIcons, QQuickItem *parent)
    : QQuickItem(parent), FImageListIcons(imageListIcons)
{
    RegisterCardsQmlTypes();
    QQmlComponent component(engine, LayoutUrl);
    QObject *created = component.create();
    FRoot = qobject_cast<QQuickItem *>(created);
    // A null result covers both a failed load and a root that is not a QQuickItem; in the second
    // case the created object is deleted here.
    if (FRoot == nullptr) {
        delete created;
        throw std::runtime_error(QStringLiteral("%1 did not load: %2").arg(LayoutUrl.toString(), component.errorString()).toStdString());
    }
    // setParent makes the frame own the root so it is deleted with the frame, and setParentItem
    // makes it draw inside the frame.
    FRoot->setParent(this);
    FRoot->setParentItem(this);
    FLayout1 = RequireChild<QQuickItem>(FRoot, QStringLiteral("Layout1"));
    FImagePlayer = RequireChild<TBitmapImage>(FRoot, QStringLiteral("ImagePlayer"));
    FLabelCardCount = RequireChild<QQuickItem>(FRoot, QStringLiteral("LabelCardCount"));
    FLabelPlayerName = RequireChild<QQuickItem>(FRoot, QStringLiteral("LabelPlayerName"));
    setSize(FRoot->size());
}

void TFramePlayer::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // FRoot stays null until the constructor assigns it, so resizes before that point are ignored.
    if (FRoot != nullptr)
        FRoot->setSize(newGeometry.size());
}

void TFramePlayer::SetPlayerName(const QString &value)
{
    FPlayerName = value;
    FLabelPlayerName->setProperty("text", value);
    Describe();
}

void TFramePlayer::SetCardsLeft(const QString &value)
{
    FCardsLeft = value;
    FLabelCardCount->setProperty("text", value);
    Describe();
}

void TFramePlayer::Describe()
{
    // Only the exact text "1" takes the singular: "Robot 1, 1 card", while "01" still gives
    // "cards".
    const QString cards = FCardsLeft == QLatin1String("1") ? QStringLiteral("card") : QStringLiteral("cards");
    TAccessible::Describe(this, QAccessible::StaticText,
                          QStringLiteral("%1, %2 %3%4")
                              .arg(FPlayerName, FCardsLeft, cards,
                                   FWaiting ? QStringLiteral(", the table waits for them") : QString()));
}

void TFramePlayer::SetWaiting(bool value)
{
    // Returning on an unchanged value avoids redundant property writes and a WaitingChanged
    // signal.
    if (FWaiting == value)
        return;
    FWaiting = value;
    FRoot->setProperty("waiting", value);
    Describe();
    emit WaitingChanged();
}

void TFramePlayer::SetImage(int AIndex)
{
    if (FImageListIcons == nullptr)
        return;
    // Rendered at the frame's current size; the avatar scales it to fit later.
    const QImage picture = FImageListIcons->Bitmap(AIndex, size());
    // A null picture leaves the avatar unchanged instead of blanking it.
    if (picture.isNull())
        return;
    FImagePlayer->SetBitmap(picture);
}
