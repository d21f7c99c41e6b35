// The motion of the table. Around each table update it notes where every
// card is drawn, asks the move function what happened between the last
// document and this one (motion/TTableMoves), and draws each move as a
// picture of the card flying from where it came from to where it now is
// (TCardGlide eases it): a card that arrived in a row is hidden until its
// picture lands on it and hands over; a card that went where no card is
// shown (the boneyard, another player's frame) flies there and the picture
// is dropped on arrival. Cards that only changed place fly to it, and a card
// whose picture is still flying when the next document comes is retargeted
// from where the picture is drawn. The card widgets themselves never move:
// their geometry is final at once and they carry no transform, so every hit
// test, drop and test sees the table as it is. Switched off, nothing flies
// and the table changes in place.
#pragma once

#include "cards/uCardHelper.h"
#include "motion/TTableMoves.h"

#include <QImage>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <array>
#include <optional>
#include <vector>

class QQuickItem;
class TBitmapImage;
class TCard;
class TCardHandLayout;
class TImageList;
class TPlayerLayout;

class TTableMotion : public QObject
{
    Q_OBJECT

public:
    // The places cards move between, all items of one window.
    struct TScene
    {
        QQuickItem *Above = nullptr; // flying pictures are drawn right above this item
        TCardHandLayout *Hand = nullptr;
        TCardHandLayout *Table = nullptr;
        TPlayerLayout *Players = nullptr;
        QQuickItem *Deck = nullptr;
        QQuickItem *Boneyard = nullptr;
        const TImageList *Faces = nullptr;
    };

    // How long one card flies, and how long each step of a deal or of the
    // draws waits after the one before (ms).
    static constexpr int Duration = 300;
    static constexpr int Stagger = 50;

    explicit TTableMotion(const TScene &AScene, QObject *AParent = nullptr);
    ~TTableMotion() override;

    // Motion is on unless the environment holds VANT_MOTION=0.
    static bool WantedByEnvironment();
    bool Enabled() const { return FEnabled; }
    // Off lands every flying card at once.
    void SetEnabled(bool AValue);

    // The player dropped ACard on the table at that point (window coordinates):
    // if the next documents show it played, it starts from there.
    void NoteDrop(int ACard, QPointF AScenePoint);
    // Before the table update changes anything: where every card is drawn.
    void BeforeUpdate();
    // After it: the moves from the last document to ADoc, drawn. ALocalName
    // is the local player's name upper-cased, as the document names it.
    void AfterUpdate(const TJSONValue &ADoc, const QString &ALocalName);

    // Whether any card is still moving.
    bool Moving() const;
    // The pictures in flight are children of the layer.
    QQuickItem *Layer() const { return FLayer; }
    // The picture flying to ACard (a card of a row or on the deck), or nullptr.
    QQuickItem *FlightTo(const TCard *ACard) const;

private:
    struct TSource
    {
        QPointF Centre;   // in window coordinates
        qreal Height = 0; // 0: the size it lands at
    };
    struct TFlight
    {
        QPointer<TCard> Card; // hidden until the picture lands on it; null: nowhere
        QPointer<TBitmapImage> Picture;
    };

    void Show(const TCardMove &AMove);
    std::optional<TSource> Source(const TCardMove &AMove);
    TCard *Destination(const TCardMove &AMove) const;
    void FlyTo(TCard &ACard, const std::optional<TSource> &AFrom, int ADelay, QSizeF AScale = {1, 1});
    void FlyAway(const TCardMove &AMove, const TSource &AFrom, int ADelay);
    TBitmapImage *Launch(const QImage &AImage, QPointF ACentre, QSizeF ASize, qreal ARotation);
    void Glide(TBitmapImage &APicture, const std::optional<TSource> &AFrom, int ADelay, QSizeF AScale);
    void Land(TBitmapImage *APicture);
    void Slide(const std::vector<TCard *> &AMoved);
    std::vector<TCard *> RowCards() const;
    QPointF Drawn(const TCard *ACard) const;

    TScene FScene;
    QPointer<QQuickItem> FLayer;
    bool FEnabled = true;
    std::optional<TTableSnapshot> FPrevious;
    std::vector<TFlight> FFlights;
    // Where each card of the rows was drawn before the update, by card
    // index, with its drawn height.
    struct TDrawn
    {
        QPointF Centre;
        qreal Height = 0;
    };
    std::array<std::optional<TDrawn>, CardCount> FDrawnCards;
    struct TDrop
    {
        int Card;
        QPointF Point;
    };
    std::optional<TDrop> FDrop;
};
