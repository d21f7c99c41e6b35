#include "app/TTableMotion.h"

#include "app/TCardGlide.h"
#include "cards/TBitmapImage.h"
#include "cards/TImageList.h"
#include "cards/UnitCardHandLayout.h"
#include "cards/UnitCardImage.h"
#include "cards/UnitPlayerLayout.h"
#include "cards/uPlayerFrame.h"

#include <QLineF>
#include <QQuickItem>
#include <algorithm>
#include <cmath>

namespace {

using TKind = TTablePlace::TKind;

// A card seen face down: the back the deck shows.
const TImageList &CardBacks()
{
    static const TImageList backs(QStringList{QStringLiteral(":/res/pictures/deck.svg")});
    return backs;
}

// Where an item's centre is drawn, in window coordinates.
QPointF SceneCentre(const QQuickItem *AItem)
{
    return AItem->mapToScene(QPointF(AItem->width() / 2, AItem->height() / 2));
}

// How large and how turned an item is drawn: the in-play row is turned
// half round for a player who watches an exchange.
qreal SceneScale(const QQuickItem *AItem)
{
    return QLineF(AItem->mapToScene(QPointF(0, 0)), AItem->mapToScene(QPointF(0, 1))).length();
}

qreal SceneRotation(const QQuickItem *AItem)
{
    return QLineF(AItem->mapToScene(QPointF(0, 0)), AItem->mapToScene(QPointF(1, 0))).angle() * -1;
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
    while (!FFlights.empty())
        Land(FFlights.back().Picture);
}

void TTableMotion::NoteDrop(int ACard, QPointF AScenePoint)
{
    FDrop = TDrop{ACard, AScenePoint};
}

std::vector<TCard *> TTableMotion::RowCards() const
{
    std::vector<TCard *> cards;
    for (const TCardHandLayout *row : {FScene.Hand, FScene.Table})
        for (QQuickItem *child : row->childItems()) {
            auto *widget = static_cast<TCardLayout *>(child);
            cards.push_back(widget->Card());
            if (widget->IsDead())
                cards.push_back(widget->KillCard());
        }
    return cards;
}

QQuickItem *TTableMotion::FlightTo(const TCard *ACard) const
{
    const auto flight = std::find_if(FFlights.begin(), FFlights.end(),
                                     [ACard](const TFlight &AFlight) { return AFlight.Card == ACard; });
    return flight == FFlights.end() ? nullptr : flight->Picture.data();
}

QPointF TTableMotion::Drawn(const TCard *ACard) const
{
    const QQuickItem *picture = FlightTo(ACard);
    return SceneCentre(picture ? picture : ACard);
}

void TTableMotion::BeforeUpdate()
{
    FDrawnCards.fill(std::nullopt);
    if (!FEnabled)
        return;
    for (const TCard *card : RowCards())
        if (IsCardIndex(card->CardIndex()))
            FDrawnCards[static_cast<std::size_t>(card->CardIndex())] =
                TDrawn{Drawn(card), card->height() * SceneScale(card)};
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
    // A card that left its row while flying to it has nowhere to land: its
    // move now starts where its picture was drawn.
    for (std::size_t i = FFlights.size(); i-- > 0;)
        if (const TCard *card = FFlights[i].Card; card && card->parentItem() && !card->parentItem()->parentItem())
            Land(FFlights[i].Picture);
    std::vector<TCard *> moved;
    if (previous && FPrevious)
        for (const TCardMove &move : TableMoves(*previous, *FPrevious)) {
            if (move.TurnOver) {
                // The trump card turns over on the deck once the deal is out.
                for (QQuickItem *child : FScene.Deck->childItems())
                    if (auto *trump = qobject_cast<TCardLayout *>(child); trump && trump->Card()->CardIndex() == move.Card)
                        FlyTo(*trump->Card(), TSource{SceneCentre(trump->Card()), 0}, move.Step * Stagger, {0, 1});
                continue;
            }
            const std::optional<TSource> from = Source(move);
            if (TCard *card = Destination(move)) {
                FlyTo(*card, from, move.Step * Stagger);
                moved.push_back(card);
            } else if (from) {
                // A card that goes where no card shows it, from nowhere known, just goes.
                FlyAway(move, *from, move.Step * Stagger);
            }
        }
    Slide(moved);
}

// Where the card starts: the deck, a frame, where it was drawn before the
// update (the dropped card: where it was dropped). Unknown, also for a frame
// that is not shown: the card fades in where it lands.
std::optional<TTableMotion::TSource> TTableMotion::Source(const TCardMove &AMove)
{
    switch (AMove.From.Kind) {
    case TKind::Deck:
        return TSource{SceneCentre(FScene.Deck), 0};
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

// The card of a row that now shows the moved card, when one does.
TCard *TTableMotion::Destination(const TCardMove &AMove) const
{
    switch (AMove.To.Kind) {
    case TKind::Hand:
        if (TCardLayout *widget = FScene.Hand->FindCard(AMove.Card))
            return widget->Card();
        return nullptr;
    case TKind::Table:
        if (AMove.To.OnCard < 0) {
            TCardLayout *widget = FScene.Table->FindCard(AMove.Card);
            return widget ? widget->Card() : nullptr;
        }
        if (TCardLayout *beaten = FScene.Table->FindCard(AMove.To.OnCard);
            beaten && beaten->IsDead() && beaten->KillCard()->CardIndex() == AMove.Card)
            return beaten->KillCard();
        return nullptr;
    default:
        return nullptr;
    }
}

TBitmapImage *TTableMotion::Launch(const QImage &AImage, QPointF ACentre, QSizeF ASize, qreal ARotation)
{
    auto *picture = new TBitmapImage(FLayer);
    picture->SetBitmap(AImage);
    picture->setSize(ASize);
    picture->setPosition(FLayer->mapFromScene(ACentre) - QPointF(ASize.width() / 2, ASize.height() / 2));
    picture->setRotation(ARotation);
    connect(TCardGlide::Of(picture), &TCardGlide::Finished, this, [this, picture] { Land(picture); });
    return picture;
}

// The card is hidden and its picture flies onto it; a card whose picture is
// already flying gets it redirected from where it is drawn.
void TTableMotion::FlyTo(TCard &ACard, const std::optional<TSource> &AFrom, int ADelay, QSizeF AScale)
{
    const qreal scale = SceneScale(&ACard);
    const QSizeF size(ACard.width() * scale, ACard.height() * scale);
    auto *picture = static_cast<TBitmapImage *>(FlightTo(&ACard));
    if (picture) {
        picture->setSize(size);
        picture->setPosition(FLayer->mapFromScene(SceneCentre(&ACard)) - QPointF(size.width() / 2, size.height() / 2));
    } else {
        picture = Launch(ACard.Bitmap(), SceneCentre(&ACard), size, SceneRotation(&ACard));
        FFlights.push_back({&ACard, picture});
    }
    ACard.setOpacity(0);
    Glide(*picture, AFrom, ADelay, AScale);
}

// A picture of the card flies to the boneyard or a frame and is dropped on
// arrival: the count there shows it then.
void TTableMotion::FlyAway(const TCardMove &AMove, const TSource &AFrom, int ADelay)
{
    const QQuickItem *to = nullptr;
    if (AMove.To.Kind == TKind::Boneyard)
        to = FScene.Boneyard;
    else if (AMove.To.Kind == TKind::Player)
        to = FScene.Players->FindPlayer(AMove.To.Player);
    if (!to)
        return;
    const QSizeF size = CardIn(std::min(to->height(), to->width() * 3 / 2) * 0.6);
    if (size.isEmpty())
        return;
    const QImage image = IsCardIndex(AMove.Card)
                             ? FScene.Faces->Bitmap(TCardHandLayout::TranslateIndexForImage(AMove.Card), size)
                             : CardBacks().Bitmap(0, size);
    TBitmapImage *picture = Launch(image, SceneCentre(to), size, 0);
    FFlights.push_back({nullptr, picture});
    Glide(*picture, AFrom, ADelay, {1, 1});
}

void TTableMotion::Glide(TBitmapImage &APicture, const std::optional<TSource> &AFrom, int ADelay, QSizeF AScale)
{
    TCardGlide::TFrom from;
    from.Scale = AScale;
    if (AFrom) {
        const QPointF home = APicture.position() + QPointF(APicture.width() / 2, APicture.height() / 2);
        from.Offset = FLayer->mapFromScene(AFrom->Centre) - home;
        if (AFrom->Height > 0 && APicture.height() > 0) {
            const qreal scale = std::clamp(AFrom->Height / APicture.height(), 0.25, 3.0);
            from.Scale = {scale, scale};
        }
    } else {
        from.Opacity = 0;
    }
    TCardGlide::Of(&APicture)->Start(from, ADelay, Duration);
}

// The picture has arrived (or motion stops): the card it flew to shows again.
void TTableMotion::Land(TBitmapImage *APicture)
{
    const auto flight = std::find_if(FFlights.begin(), FFlights.end(),
                                     [APicture](const TFlight &AFlight) { return AFlight.Picture == APicture; });
    if (flight == FFlights.end())
        return;
    if (flight->Card)
        flight->Card->setOpacity(1);
    FFlights.erase(flight);
    if (APicture) {
        APicture->setParentItem(nullptr);
        APicture->deleteLater();
    }
}

// Cards that stayed but whose place changed (the hand closing up, the table
// laid out anew) fly from where they were drawn to the new place; one still
// flying is redirected. One whose place did not change goes on as it was.
void TTableMotion::Slide(const std::vector<TCard *> &AMoved)
{
    for (TCard *card : RowCards()) {
        if (std::find(AMoved.begin(), AMoved.end(), card) != AMoved.end())
            continue;
        if (!IsCardIndex(card->CardIndex()))
            continue;
        const std::optional<TDrawn> &drawn = FDrawnCards[static_cast<std::size_t>(card->CardIndex())];
        if (!drawn)
            continue;
        const QPointF place = FLayer->mapFromScene(SceneCentre(card));
        // Where it is heading: its picture's place while it flies, else where it was.
        const QQuickItem *picture = FlightTo(card);
        const QPointF heading = picture ? picture->position() + QPointF(picture->width() / 2, picture->height() / 2)
                                        : FLayer->mapFromScene(drawn->Centre);
        if (QLineF(place, heading).length() < 0.5)
            continue;
        FlyTo(*card, TSource{drawn->Centre, 0}, 0);
    }
}

bool TTableMotion::Moving() const
{
    return std::any_of(FFlights.begin(), FFlights.end(), [](const TFlight &AFlight) { return AFlight.Picture; });
}
