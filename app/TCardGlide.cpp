/*
 * Draws a card item shifted and scaled away from its place and eases it back, without touching its
 * geometry. Of attaches one glide per item, which Find later locates as the item's direct child.
 * Start builds a pause-then-move animation that drives the Offset and Scale properties and the
 * item's opacity. Each setter calls update(), which makes the scene ask applyTo for the matrix
 * again.
 */
#include "app/TCardGlide.h"

#include <QMatrix4x4>
#include <QParallelAnimationGroup>
#include <QPauseAnimation>
#include <QPropertyAnimation>
#include <QSequentialAnimationGroup>

namespace {

// Slow out of the source, so that where a card came from is seen, and slow into its place.
const QEasingCurve Easing(QEasingCurve::InOutCubic);

// All three channels of a glide share this curve, so position, scale and fade arrive together.
QPropertyAnimation *Animate(QObject *ATarget, const char *AProperty, const QVariant &AFrom, const QVariant &ATo,
                            int ADuration)
{
    auto *animation = new QPropertyAnimation(ATarget, AProperty);
    animation->setStartValue(AFrom);
    animation->setEndValue(ATo);
    animation->setDuration(ADuration);
    animation->setEasingCurve(Easing);
    return animation;
}

} // namespace

// Passing the item as QObject parent makes the glide a direct child, which is what Find searches
// for.
TCardGlide::TCardGlide(QQuickItem *AItem) : QQuickTransform(AItem), FItem(AItem)
{
    appendToItem(AItem);
}

TCardGlide *TCardGlide::Of(QQuickItem *AItem)
{
    // Reusing an existing glide keeps one transform per item instead of stacking a second one.
    if (TCardGlide *glide = Find(AItem))
        return glide;
    return new TCardGlide(AItem);
}

TCardGlide *TCardGlide::Find(const QQuickItem *AItem)
{
    return AItem->findChild<TCardGlide *>(QString(), Qt::FindDirectChildrenOnly);
}

// The pause and the move live in one sequential group, so deleting it stops both. Its parent is
// the glide, so the group goes with the item.
void TCardGlide::Start(const TFrom &AFrom, int ADelay, int ADuration)
{
    // A glide under way is replaced: the caller's AFrom is where it is drawn now.
    delete FAnimation;
    FAnimation = new QSequentialAnimationGroup(this);
    SetOffset(AFrom.Offset);
    SetScale(AFrom.Scale);
    // During the delay the item stays fully hidden, whatever AFrom.Opacity says; the move then
    // fades it from AFrom.Opacity.
    if (ADelay > 0) {
        FItem->setOpacity(0);
        FAnimation->addPause(ADelay);
    } else {
        FItem->setOpacity(AFrom.Opacity);
    }
    auto *move = new QParallelAnimationGroup;
    move->addAnimation(Animate(this, "Offset", AFrom.Offset, QPointF(), ADuration));
    move->addAnimation(Animate(this, "Scale", AFrom.Scale, QSizeF(1, 1), ADuration));
    move->addAnimation(Animate(FItem, "opacity", AFrom.Opacity, 1.0, ADuration));
    FAnimation->addAnimation(move);
    // deleteLater, because the group is still emitting finished when this runs.
    connect(FAnimation, &QAbstractAnimation::finished, this, [this] {
        FAnimation->deleteLater();
        FAnimation = nullptr;
        emit Finished();
    });
    FAnimation->start();
}

void TCardGlide::SetOffset(QPointF AValue)
{
    if (FOffset == AValue)
        return;
    FOffset = AValue;
    update();
}

void TCardGlide::SetScale(QSizeF AValue)
{
    if (FScale == AValue)
        return;
    FScale = AValue;
    update();
}

void TCardGlide::applyTo(QMatrix4x4 *AMatrix) const
{
    // Identity adds nothing to the matrix, and without the item there is no centre to scale about.
    if (IsIdentity() || !FItem)
        return;
    // This maps p to (p - centre) * scale + centre + offset. For a 60 x 90 item with offset (10,
    // 0) and scale 2, (0, 0) is drawn at (-20, -45).
    const QPointF centre(FItem->width() / 2, FItem->height() / 2);
    AMatrix->translate(static_cast<float>(FOffset.x() + centre.x()), static_cast<float>(FOffset.y() + centre.y()));
    AMatrix->scale(static_cast<float>(FScale.width()), static_cast<float>(FScale.height()));
    AMatrix->translate(static_cast<float>(-centre.x()), static_cast<float>(-centre.y()));
}
