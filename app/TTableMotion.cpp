#include "app/TTableMotion.h"

#include "app/TCardGlide.h"
#include "cards/TBitmapImage.h"
#include "cards/TImageList.h"
#include "cards/UnitCardHandLayout.h"
#include "cards/UnitCardImage.h"
#include "cards/UnitPlayerLayout.h"
#include "cards/uPlayerFrame.h"

#include <QQuickItem>
#include <algorithm>

namespace {

using TKind = TTablePlace::TKind;

// A card seen face down: the back the deck shows.
const TImageList &CardBacks()
{
    static const TImageList backs(QStringList{QStringLiteral(":/res/pictures/deck.svg")});
    return backs;
}

QPointF SceneCentre(const QQuickItem *AItem)
{
    return AItem->mapToScene(QPointF(AItem->width() / 2, AItem->height() / 2));
}

// The item's own centre in its parent: where it is, whatever is drawn.
QPointF Home(const QQuickItem *AItem)
{
    return AItem->position() + QPointF(AItem->width() / 2, AItem->height() / 2);
}

// A card drawn in a box of that height, in the proportions of the faces.
QSizeF CardIn(qreal AHeight)
{
    return {AHeight * 2 / 3, AHeight};
}

} // namespace

TTableMotion::TTableMotion(const TScene &AScene, QObject *AParent) : QObject(AParent), FScene(AScene)
{
    // Over the table and the player row, under the panels and dialogs that
    // follow; owned by the window, since its items go with the window.
    QQuickItem *parent = FScene.Above->parentItem();
    FLayer = new QQuickItem(parent);
    FLayer->setParent(parent);
    FLayer->stackAfter(FScene.Above);
}

TTableMotion::~TTableMotion()
{
    SetEnabled(false);
}

bool TTableMotion::WantedByEnvironment()
{
    return qEnvironmentVariable("VANT_MOTION") != QLatin1String("0");
}

void TTableMotion::SetEnabled(bool AValue)
{
    FEnabled = AValue;
    if (AValue)
        return;
    for (const QPointer<TCardGlide> &glide : FGlides)
        if (glide)
            glide->Finish();
    FGlides.clear();
    if (FLayer)
        for (QQuickItem *flight : FLayer->childItems()) {
            flight->setParentItem(nullptr);
            flight->deleteLater();
        }
}

void TTableMotion::NoteDrop(int ACard, QPointF AScenePoint)
{
    FDrop = TDrop{ACard, AScenePoint};
}

void TTableMotion::Remember(QQuickItem *AItem, int ACard)
{
    const TDrawn drawn{SceneCentre(AItem), AItem->mapRectToScene(AItem->boundingRect()).height(), Home(AItem)};
    FDrawnItems[AItem] = drawn;
    if (IsCardIndex(ACard))
        FDrawnCards[static_cast<std::size_t>(ACard)] = drawn;
}

void TTableMotion::BeforeUpdate()
{
    FDrawnItems.clear();
    FDrawnCards.fill(std::nullopt);
    if (!FEnabled)
        return;
    for (TCardHandLayout *row : {FScene.Hand, FScene.Table})
        for (QQuickItem *child : row->childItems()) {
            auto *card = static_cast<TCardLayout *>(child);
            Remember(card, card->Card()->CardIndex());
            if (card->IsDead())
                Remember(card->KillCard(), card->KillCard()->CardIndex());
        }
}

void TTableMotion::AfterUpdate(const TJSONValue &ADoc, const QString &ALocalName)
{
    if (!FEnabled) {
        // Switched on later, motion starts from the next document.
        FPrevious.reset();
        return;
    }
    std::optional<TTableSnapshot> next = TTableSnapshot::Read(ADoc, ALocalName);
    const std::optional<TTableSnapshot> previous = std::exchange(FPrevious, std::move(next));
    FGlides.erase(std::remove_if(FGlides.begin(), FGlides.end(), [](const auto &AGlide) { return !AGlide; }),
                  FGlides.end());
    std::vector<QQuickItem *> moved;
    if (previous && FPrevious)
        for (const TCardMove &move : TableMoves(*previous, *FPrevious))
            if (QQuickItem *item = Show(move))
                moved.push_back(item);
    Slide(moved);
}

QQuickItem *TTableMotion::Show(const TCardMove &AMove)
{
    const int delay = AMove.Step * Stagger;
    if (AMove.TurnOver) {
        // The trump card turns over on the deck once the deal is out.
        for (QQuickItem *child : FScene.Deck->childItems())
            if (auto *trump = qobject_cast<TCardLayout *>(child); trump && trump->Card()->CardIndex() == AMove.Card) {
                FGlides.push_back(TCardGlide::Of(trump));
                FGlides.back()->Start({{}, {0, 1}, 1}, delay, Duration);
                return trump;
            }
        return nullptr;
    }
    const std::optional<TSource> from = Source(AMove);
    if (QQuickItem *destination = Destination(AMove)) {
        Glide(destination, from, delay);
        return destination;
    }
    // A card that goes where no widget shows it, from nowhere known, just goes.
    if (from)
        Fly(AMove, *from, delay);
    return nullptr;
}

// Where the card starts: the deck, a frame, where it was drawn before the
// update (the dropped card: where it was dropped). Unknown, also for a frame
// that is not shown: the card fades in where it lands.
std::optional<TTableMotion::TSource> TTableMotion::Source(const TCardMove &AMove)
{
    switch (AMove.From.Kind) {
    case TKind::Deck:
        return TSource{SceneCentre(FScene.Deck), FScene.Deck->height()};
    case TKind::Boneyard:
        return TSource{SceneCentre(FScene.Boneyard), 0};
    case TKind::Player:
        if (const TFramePlayer *frame = FScene.Players->FindPlayer(AMove.From.Player))
            return TSource{SceneCentre(frame), frame->height() / 2};
        return std::nullopt;
    case TKind::Hand:
        if (FDrop && FDrop->Card == AMove.Card) {
            const QPointF point = FDrop->Point;
            FDrop.reset();
            return TSource{point, 0};
        }
        [[fallthrough]];
    case TKind::Table:
        if (IsCardIndex(AMove.Card))
            if (const std::optional<TDrawn> &drawn = FDrawnCards[static_cast<std::size_t>(AMove.Card)])
                return TSource{drawn->Centre, drawn->Height};
        return std::nullopt;
    case TKind::Unknown:
        return std::nullopt;
    }
    return std::nullopt;
}

// The widget that now shows the card, when one does.
QQuickItem *TTableMotion::Destination(const TCardMove &AMove) const
{
    switch (AMove.To.Kind) {
    case TKind::Hand:
        return FScene.Hand->FindCard(AMove.Card);
    case TKind::Table:
        if (AMove.To.OnCard < 0)
            return FScene.Table->FindCard(AMove.Card);
        if (TCardLayout *beaten = FScene.Table->FindCard(AMove.To.OnCard);
            beaten && beaten->IsDead() && beaten->KillCard()->CardIndex() == AMove.Card)
            return beaten->KillCard();
        return nullptr;
    default:
        return nullptr;
    }
}

void TTableMotion::Glide(QQuickItem *AItem, const std::optional<TSource> &AFrom, int ADelay)
{
    TCardGlide::TFrom from;
    if (AFrom) {
        from.Offset = AItem->parentItem()->mapFromScene(AFrom->Centre) - Home(AItem);
        const qreal height = AItem->mapRectToScene(AItem->boundingRect()).height();
        if (AFrom->Height > 0 && height > 0) {
            const qreal scale = std::clamp(AFrom->Height / height, 0.25, 3.0);
            from.Scale = {scale, scale};
        }
    } else {
        from.Opacity = 0;
    }
    FGlides.push_back(TCardGlide::Of(AItem));
    FGlides.back()->Start(from, ADelay, Duration);
}

// A picture of the card placed where it ends, drawn from where it starts,
// and dropped on arrival: the frame's or the boneyard's count shows it then.
void TTableMotion::Fly(const TCardMove &AMove, const TSource &AFrom, int ADelay)
{
    const QQuickItem *to = nullptr;
    if (AMove.To.Kind == TKind::Boneyard)
        to = FScene.Boneyard;
    else if (AMove.To.Kind == TKind::Player)
        to = FScene.Players->FindPlayer(AMove.To.Player);
    if (!to || !FLayer)
        return;
    const QSizeF size = CardIn(std::min(to->height(), to->width() * 3 / 2) * 0.6);
    if (size.isEmpty())
        return;
    auto *picture = new TBitmapImage(FLayer);
    picture->SetBitmap(IsCardIndex(AMove.Card)
                           ? FScene.Faces->Bitmap(TCardHandLayout::TranslateIndexForImage(AMove.Card), size)
                           : CardBacks().Bitmap(0, size));
    picture->setSize(size);
    picture->setPosition(FLayer->mapFromScene(SceneCentre(to)) - QPointF(size.width() / 2, size.height() / 2));
    Glide(picture, AFrom, ADelay);
    connect(FGlides.back(), &TCardGlide::Finished, picture, &QObject::deleteLater);
}

// Widgets that stayed but whose place changed (the hand closing up, the
// table laid out anew) glide from where they were drawn to the new place;
// one still moving is retargeted from where it is drawn. One whose place did
// not change goes on as it was.
void TTableMotion::Slide(const std::vector<QQuickItem *> &AMoved)
{
    for (TCardHandLayout *row : {FScene.Hand, FScene.Table})
        for (QQuickItem *card : row->childItems()) {
            if (std::find(AMoved.begin(), AMoved.end(), card) != AMoved.end())
                continue;
            const auto drawn = FDrawnItems.find(card);
            if (drawn == FDrawnItems.end())
                continue;
            const QPointF home = Home(card);
            if ((home - drawn->second.Home).manhattanLength() < 0.5)
                continue;
            Glide(card, TSource{drawn->second.Centre, 0}, 0);
        }
}

bool TTableMotion::Moving() const
{
    if (FLayer && !FLayer->childItems().isEmpty())
        return true;
    return std::any_of(FGlides.begin(), FGlides.end(), [](const auto &AGlide) { return AGlide && AGlide->Running(); });
}
