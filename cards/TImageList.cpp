/*
 * Renders each path in the list to a bitmap on request and keeps every result in a map keyed by
 * index and whole-pixel size, so a repeat request at the same size returns the stored image. A
 * file that does not render is stored as a null image too. Requests with a bad index or an empty
 * size are never stored. Two free functions build the card and avatar path lists in the order
 * their indexes expect.
 */
#include "cards/TImageList.h"

#include <QPainter>
#include <QSvgRenderer>

TImageList::TImageList(QStringList paths) : FPaths(std::move(paths)) {}

int TImageList::Count() const
{
    return static_cast<int>(FPaths.size());
}

QImage TImageList::Bitmap(int index, QSizeF size) const
{
    // Rounding happens before the key is made, so 99.6x149.4 and 100.4x148.6 both map to 100x149
    // and share one cache entry.
    const QSize pixels = size.toSize();
    if (index < 0 || index >= Count() || pixels.isEmpty())
        return {};
    const Key key{index, pixels.width(), pixels.height()};
    if (const auto found = FCache.find(key); found != FCache.end())
        return found->second;

    QImage image;
    QSvgRenderer renderer(FPaths.at(index));
    if (renderer.isValid()) {
        image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        // A picture keeps its proportions: as large as fits, centred, the
        // rest of the bitmap transparent.
        const QSizeF fitted = QSizeF(renderer.defaultSize()).scaled(QSizeF(pixels), Qt::KeepAspectRatio);
        const QRectF target(QPointF((pixels.width() - fitted.width()) / 2, (pixels.height() - fitted.height()) / 2),
                            fitted);
        QPainter painter(&image);
        renderer.render(&painter, target);
    }
    FCache.emplace(key, image);
    return image;
}

QStringList CardImagePaths()
{
    QStringList paths;
    for (const QChar suit : QStringLiteral("cdhs"))
        for (int n = 1; n <= 13; ++n)
            paths << QStringLiteral(":/res/cards/%1%2.svg").arg(suit).arg(n, 2, 10, QLatin1Char('0'));
    return paths;
}

QStringList AvatarImagePaths()
{
    QStringList paths;
    for (int n = 0; n <= 18; ++n)
        paths << QStringLiteral(":/res/avatars/avatar%1.svg").arg(n, 2, 10, QLatin1Char('0'));
    return paths;
}
