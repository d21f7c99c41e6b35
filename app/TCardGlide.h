// How a flying card picture is drawn while it moves: a transform on the item
// that draws it away from where it is (shifted, scaled about its centre) and
// eases back to identity, while its x, y, width and height stay where it
// lands. Starting a glide again while one runs replaces it, from where the
// caller says the picture is drawn at that moment.
#pragma once

#include <QEasingCurve>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QSizeF>

class QSequentialAnimationGroup;

class TCardGlide : public QQuickTransform
{
    Q_OBJECT
    Q_PROPERTY(QPointF Offset READ Offset WRITE SetOffset)
    Q_PROPERTY(QSizeF Scale READ Scale WRITE SetScale)

public:
    // Where a glide starts, relative to the item's own place: the offset is
    // in the item's parent's coordinates, the scale about its centre; a card
    // whose source is unknown fades in from Opacity.
    struct TFrom
    {
        QPointF Offset;
        QSizeF Scale{1, 1};
        qreal Opacity = 1;
    };

    // The glide of AItem, made and attached the first time; it goes with the item.
    static TCardGlide *Of(QQuickItem *AItem);
    // The glide of AItem, or nullptr when it never had one.
    static TCardGlide *Find(const QQuickItem *AItem);

    // Draws the item at AFrom, waits ADelay ms (hidden: the card has not
    // left its source yet), then eases it home in ADuration ms.
    void Start(const TFrom &AFrom, int ADelay, int ADuration);

    QPointF Offset() const { return FOffset; }
    void SetOffset(QPointF AValue);
    QSizeF Scale() const { return FScale; }
    void SetScale(QSizeF AValue);
    // Whether the item is drawn exactly where it is.
    bool IsIdentity() const { return FOffset.isNull() && FScale == QSizeF(1, 1); }

    void applyTo(QMatrix4x4 *AMatrix) const override;

signals:
    // The glide ran out: the item is home.
    void Finished();

private:
    explicit TCardGlide(QQuickItem *AItem);

    QPointer<QQuickItem> FItem;
    QSequentialAnimationGroup *FAnimation = nullptr;
    QPointF FOffset;
    QSizeF FScale{1, 1};
};
