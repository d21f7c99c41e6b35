// The motion of the table. Around each table update it notes where every
// card is drawn, asks the move function what happened between the last
// document and this one (motion/TTableMoves), and draws each move as a short
// glide from where the card came from to where it now is: a card widget that
// arrived glides in (TCardGlide), a card that went where no widget shows it
// (the boneyard, another player's frame) flies there as a picture that is
// dropped on arrival. Widgets that only changed place glide to the new one,
// so a document that comes while cards move retargets them from where they
// are drawn. Only drawing moves: every widget's geometry is final at once.
// Switched off, it draws nothing and the table changes in place.
#pragma once

#include "cards/uCardHelper.h"
#include "motion/TTableMoves.h"

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <array>
#include <map>
#include <optional>
#include <vector>

class QQuickItem;
class TCardGlide;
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

    // How long one card takes, and how long each step of a deal or of the
    // draws waits after the one before (ms).
    static constexpr int Duration = 300;
    static constexpr int Stagger = 50;

    explicit TTableMotion(const TScene &AScene, QObject *AParent = nullptr);
    ~TTableMotion() override;

    // Motion is on unless the environment holds VANT_MOTION=0.
    static bool WantedByEnvironment();
    bool Enabled() const { return FEnabled; }
    // Off puts every moving card where it is at once.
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
    // The pictures in flight (children of the layer).
    QQuickItem *Layer() const { return FLayer; }

private:
    struct TDrawn
    {
        QPointF Centre; // where it is drawn, in window coordinates
        qreal Height = 0;
        QPointF Home;   // its own centre in its parent, without any glide
    };
    struct TSource
    {
        QPointF Centre;
        qreal Height = 0; // 0: the destination's size
    };

    QQuickItem *Show(const TCardMove &AMove);
    std::optional<TSource> Source(const TCardMove &AMove);
    QQuickItem *Destination(const TCardMove &AMove) const;
    void Fly(const TCardMove &AMove, const TSource &AFrom, int ADelay);
    void Glide(QQuickItem *AItem, const std::optional<TSource> &AFrom, int ADelay);
    void Slide(const std::vector<QQuickItem *> &AMoved);
    void Remember(QQuickItem *AItem, int ACard);

    TScene FScene;
    QPointer<QQuickItem> FLayer;
    bool FEnabled = true;
    std::optional<TTableSnapshot> FPrevious;
    std::map<const QQuickItem *, TDrawn> FDrawnItems;
    std::array<std::optional<TDrawn>, CardCount> FDrawnCards;
    struct TDrop
    {
        int Card;
        QPointF Point;
    };
    std::optional<TDrop> FDrop;
    std::vector<QPointer<TCardGlide>> FGlides;
};
