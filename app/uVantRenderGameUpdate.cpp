// The table update: redraws the window from the player's game state document.
#include "app/uVantRenderGame.h"

#include "app/TTableMotion.h"
#include "app/uFormControl.h"
#include "cards/UnitCardHandLayout.h"
#include "cards/UnitPlayerLayout.h"
#include "cards/uCardHelper.h"
#include "log/LoggingUnit.h"
#include "net/ClientClassesUnitREST.h"
#include "platform/TBatchUpdate.h"
#include "platform/TMainThreadQueue.h"
#include "platform/TShownText.h"

#include <QLocale>
#include <QScopeGuard>
#include <bitset>
#include <vector>

namespace {

// The player row shows at most this many frames: more than a server
// registers (twelve, the local player among them), and beyond what the
// strip of a small screen shows.
constexpr int MaxPlayerFrames = 12;

// The integer member AName of a card or play object, which must hold one.
int RequiredInteger(const TJSONValue &AObject, const char *AName)
{
    const TJSONValue *value = AObject.Find(AName);
    if (!value)
        throw EJSONError(QStringLiteral("card object lacks '%1'").arg(QLatin1String(AName)).toStdString());
    return vantjson::ReadInteger(*value);
}

// The array at APath of ADoc, nullptr when there is no member there; a member
// that is not an array is a malformed document.
const TJSONValue *ArrayAt(const TJSONValue &ADoc, const QString &APath)
{
    const TJSONValue *value = vantjson::FindValue(ADoc, APath);
    if (value && !value->IsArray())
        throw EJSONError(QStringLiteral("'%1' is not an array").arg(APath).toStdString());
    return value;
}

} // namespace

// What a document asked to show beyond what the screen holds: counted while
// drawing and logged in one line, so that a hostile document costs one line.
struct TFormRenderGame::TLeftOut
{
    int Cards = 0;
    int Players = 0;
    int Texts = 0;

    // The text of a value as a label may show it.
    QString Shown(const TJSONValue &AValue)
    {
        bool cut = false;
        QString text = ShownText(vantjson::ValueText(AValue), &cut);
        Texts += cut ? 1 : 0;
        return text;
    }

    // The text at APath, or the empty text when there is none.
    QString ShownAt(const TJSONValue &ARoot, const QString &APath)
    {
        const TJSONValue *value = vantjson::FindValue(ARoot, APath);
        return value ? Shown(*value) : QString();
    }

    void Log() const
    {
        if (Cards + Players + Texts > 0)
            TLogging::LogI(QStringLiteral("Vant Client Render left out %1 cards that are not cards of the deck, "
                                          "%2 players beyond %3, and cut %4 texts to %5 characters")
                               .arg(Cards)
                               .arg(Players)
                               .arg(MaxPlayerFrames)
                               .arg(Texts)
                               .arg(MaxShownLength));
    }
};

void TFormRenderGame::Update(const TJSONValue & /*AValue*/)
{
    TBatchUpdate batch(*this);
    const TJSONValuePtr doc = FVantServer->PlayerUpdate(FPlayerName);
    FLastDataTime = QDateTime::currentDateTime();
    FLastData = doc;
    // The server names the player's members with the same casing.
    const QString name = QLocale().toUpper(FPlayerName);
    if (!doc || FPlayerName.isEmpty()) {
        TLogging::Send(QStringLiteral("Vant Client Render invalid data"), TLogSeverity::info);
        return;
    }
    const QString idKey = QStringLiteral("player%1.id").arg(name);
    TLogging::Send(QStringLiteral("Updating ") + idKey, TLogSeverity::info);
    const TJSONValue *id = vantjson::FindValue(*doc, idKey);
    if (!id) {
        TLogging::Send(QStringLiteral("Vant client update reregistering ") + FPlayerName, TLogSeverity::info);
        return;
    }
    TLeftOut leftOut;
    // Logged however the update ends: a failure part-way still reports what
    // was left out before it.
    const auto logLeftOut = qScopeGuard([&leftOut] { leftOut.Log(); });
    FTableMotion->BeforeUpdate();
    SetPlayerID(vantjson::ReadInteger(*id));
    // The caption names the mode of the previous document.
    SetCaption(QStringLiteral("%1:%2 [%3]").arg(FPlayerID).arg(FPlayerName, PlayModeName(FPlayMode)));
    // Whom the table waits for, before the play mode may make it "You".
    std::optional<QString> waiting;
    if (const TJSONValue *current = vantjson::FindValue(*doc, QStringLiteral("currentplayer")))
        waiting = FCurrentPlayer = leftOut.Shown(*current);
    if (const TJSONValue *mode = vantjson::FindValue(*doc, QStringLiteral("player%1.mode").arg(name)))
        UpdatePlayMode(vantjson::ParseInteger(vantjson::ValueText(*mode)));
    UpdatePlayerRow(*doc, leftOut);
    UpdateEvening(*doc, leftOut);
    // Nobody is waited for once the game is over; without currentplayer the mark stays.
    if (vantjson::FindValue(*doc, QStringLiteral("loser")))
        waiting = QString();
    if (waiting)
        FPlayerLayout1->SetWaitingPlayer(*waiting);
    // The hand is ringed when the table waits for the local player, which
    // the turn text does not tell: it says "Your turn" for the sender and the
    // defender alike, also while the table waits for the other one.
    RequiredControl(RectangleYourTurn, "RectangleYourTurn")
        .setVisible(FPlayerLayout1->Waits(FPlayerName));
    if (const TJSONValue *hand = ArrayAt(*doc, QStringLiteral("player%1.hand.cards").arg(name)))
        UpdateHand(*hand, leftOut);
    if (const TJSONValue *inPlay = ArrayAt(*doc, QStringLiteral("inplay.cards")))
        UpdateInPlay(*inPlay, leftOut);
    if (const TJSONValue *remaining = vantjson::FindValue(*doc, QStringLiteral("cardsremaining")))
        RequiredControl(LabelDeckCount, "LabelDeckCount").setProperty("text", leftOut.Shown(*remaining));
    if (const TJSONValue *dead = vantjson::FindValue(*doc, QStringLiteral("cardsdead")))
        RequiredControl(LabelBoneyardCount, "LabelBoneyardCount").setProperty("text", leftOut.Shown(*dead));
    if (const TJSONValue *trump = vantjson::FindValue(*doc, QStringLiteral("trumpcard"))) {
        const int trumpCard = vantjson::ReadInteger(*trump);
        if (IsCardIndex(trumpCard))
            ShowTrumpCard(trumpCard);
        else
            ++leftOut.Cards;
    }
    UpdateWinnerText(vantjson::FindValue(*doc, QStringLiteral("loser")), leftOut);
    FTableMotion->AfterUpdate(*doc, name);
    DescribeTable();
    ShowKeyRing(false);
}

void TFormRenderGame::UpdatePlayMode(int AMode)
{
    const int oldMode = FPlayMode;
    SetPlayMode(AMode);
    if (AMode < 2)
        FCurrentPlayer = QStringLiteral("You");
    if (AMode == oldMode)
        return;
    QQuickItem &layoutPlay = RequiredControl(LayoutPlay, "LayoutPlay");
    QQuickItem &layoutKill = RequiredControl(LayoutKill, "LayoutKill");
    QQuickItem &layoutSend = RequiredControl(LayoutSend, "LayoutSend");
    QQuickItem &buttonEndTurn = RequiredControl(ButtonEndTurn, "ButtonEndTurn");
    for (QQuickItem *item : {&layoutPlay, &layoutKill, &layoutSend, &buttonEndTurn})
        item->setVisible(false);
    // The animation turns the table between its design values 0 and 180. A
    // mode that turns the table first finishes a turn still running, so
    // that the angle read is where the table is heading: otherwise a mode
    // change right after a turn began would see 0 and leave the table turned
    // for good. Any other mode leaves a running turn alone.
    const auto rotation = [this] {
        FloatAnimationRotateCards.Complete();
        return RequiredControl(LayoutInPlay, "LayoutInPlay").rotation();
    };
    const auto turnTable = [this](bool AInverse) {
        FloatAnimationRotateCards.SetInverse(AInverse);
        FloatAnimationRotateCards.Start();
    };
    switch (AMode) {
    case 0:
        layoutSend.setVisible(true);
        if (rotation() != 0)
            turnTable(true);
        break;
    case 1:
        layoutKill.setVisible(true);
        buttonEndTurn.setVisible(true);
        if (rotation() != 0)
            turnTable(true);
        break;
    case 2:
        layoutPlay.setVisible(true);
        if (rotation() != 180)
            turnTable(false);
        break;
    default:
        break;
    }
}

void TFormRenderGame::UpdatePlayerRow(const TJSONValue &ADoc, TLeftOut &ALeftOut)
{
    FPlayerLayout1->StartDataUpdate();
    int shown = 0;
    for (const auto &[name, entry] : ADoc.Members()) {
        if (!name.starts_with("player"))
            continue;
        if (shown == MaxPlayerFrames) {
            ++ALeftOut.Players;
            continue;
        }
        ++shown;
        // A missing member gives the empty text, never another player's.
        FPlayerLayout1->UpdatePlayer(ALeftOut.ShownAt(entry, QStringLiteral("displayname")),
                                     ALeftOut.ShownAt(entry, QStringLiteral("hand.count")));
    }
    FPlayerLayout1->EndDataUpdate();
}

void TFormRenderGame::UpdateEvening(const TJSONValue &ADoc, TLeftOut &ALeftOut)
{
    // Members no Part reads: one that is not a whole number is not a score,
    // and never stops the update.
    const auto count = [](const TJSONValue &AEntry, const char *AName) -> std::optional<int> {
        const TJSONValue *value = AEntry.Find(AName);
        if (!value)
            return std::nullopt;
        try {
            return vantjson::ReadInteger(*value);
        } catch (const EJSONError &) {
            return std::nullopt;
        }
    };
    std::vector<TScoreBoard::TLine> lines;
    for (const auto &[name, entry] : ADoc.Members()) {
        if (!name.starts_with("player") || !entry.IsObject() || static_cast<int>(lines.size()) == MaxPlayerFrames)
            continue;
        const std::optional<int> losses = count(entry, "losses");
        const std::optional<int> games = count(entry, "games");
        if (losses && games)
            lines.push_back({ALeftOut.ShownAt(entry, QStringLiteral("displayname")), *losses, *games});
    }
    FScoreBoard.Set(std::move(lines));
    if (const TJSONValue *rules = vantjson::FindValue(ADoc, QStringLiteral("rules"))) {
        if (const QString text = ALeftOut.Shown(*rules); text != FRulesText) {
            FRulesText = text;
            emit RulesTextChanged();
        }
    }
}

void TFormRenderGame::UpdateHand(const TJSONValue &ACards, TLeftOut &ALeftOut)
{
    // The whole list is read before the row changes: a card object that
    // fails leaves the row as it was. A card listed twice is one widget.
    std::vector<int> cards;
    std::bitset<CardCount> listed;
    for (const TJSONValue &card : ACards.Elements()) {
        const int index = RequiredInteger(card, "card");
        if (!IsCardIndex(index)) {
            ++ALeftOut.Cards;
        } else if (!listed.test(index)) {
            listed.set(index);
            cards.push_back(index);
        }
    }
    FCardLayout1->StartDataUpdate();
    for (const int card : cards)
        FCardLayout1->AddCard(card);
    FCardLayout1->EndDataUpdate();
    FCardLayout1->LayoutCards();
}

void TFormRenderGame::UpdateInPlay(const TJSONValue &APlays, TLeftOut &ALeftOut)
{
    struct TPlay
    {
        int Card;
        int KillingCard;
    };
    // Read whole before the row changes, as the hand is. A card listed
    // twice is added twice, as listed: the row keeps one widget for it,
    // beaten from the first listing that beats it on, and each listing
    // counts for the end-turn button's face.
    std::vector<TPlay> plays;
    for (const TJSONValue &play : APlays.Elements()) {
        const int card = RequiredInteger(play, "card");
        const int killingCard = RequiredInteger(play, "killingcard");
        if (!IsCardIndex(card) || killingCard >= CardCount) {
            ++ALeftOut.Cards;
            continue;
        }
        plays.push_back({card, killingCard});
    }
    FInPlayLayout1->StartDataUpdate();
    bool allBeaten = true;
    for (const TPlay &play : plays) {
        if (play.KillingCard >= 0) {
            FInPlayLayout1->AddDeadCard(play.Card, play.KillingCard);
        } else {
            FInPlayLayout1->AddCard(play.Card);
            allBeaten = false;
        }
    }
    FInPlayLayout1->EndDataUpdate();
    FInPlayLayout1->LayoutCards();

    QQuickItem &imagePickUp = RequiredControl(ImagePickUp, "ImagePickUp");
    QQuickItem &imageKill = RequiredControl(ImageKill, "ImageKill");
    imagePickUp.setVisible(false);
    imageKill.setVisible(false);
    RequiredControl(LabelEndTurn, "LabelEndTurn")
        .setProperty("text", allBeaten ? QStringLiteral("Kill") : QStringLiteral("Pick Up"));
    (allBeaten ? imageKill : imagePickUp).setVisible(true);

    // The end-turn clock counts afresh from this document.
    QMetaObject::invokeMethod(&RequiredControl(TimerEndTurnClock, "TimerEndTurnClock"), "restart");
    RequiredControl(LabelEndTurnTimer, "LabelEndTurnTimer").setProperty("text", QString::number(FEndTurnDelay));
    RequiredControl(RectangleDisableEndTurn, "RectangleDisableEndTurn").setVisible(true);
}

void TFormRenderGame::UpdateWinnerText(const TJSONValue *ALoser, TLeftOut &ALeftOut)
{
    QQuickItem &labelWinner = RequiredControl(LabelWinner, "LabelWinner");
    // A new turn or the loser is announced to a screen reader.
    const QString before = labelWinner.property("text").toString();
    const auto announce = qScopeGuard([&] {
        if (const QString now = labelWinner.property("text").toString(); now != before)
            Announce(now);
    });
    if (ALoser) {
        labelWinner.setProperty("text", ALeftOut.Shown(*ALoser));
        labelWinner.setVisible(true);
        labelWinner.stackAfter(FInPlayLayout1);
        // A turn still running would carry the table away from 0 again.
        FloatAnimationRotateCards.Stop();
        RequiredControl(LayoutInPlay, "LayoutInPlay").setRotation(0);
        return;
    }
    labelWinner.setProperty("text", FCurrentPlayer == QLatin1String("You")
                                        ? QStringLiteral("Your turn")
                                        : FCurrentPlayer + QStringLiteral("'s turn"));
    labelWinner.setVisible(true);
    labelWinner.stackBefore(FInPlayLayout1);
}

void TFormRenderGame::QueueUpdate(TJSONValue AValue)
{
    // The procedure may run after the window is gone: it then does nothing.
    TMainThreadQueue::Procedure update = [form = QPointer<TFormRenderGame>(this), value = std::move(AValue)] {
        if (form)
            form->Update(value);
    };
    if (TMainThreadQueue::IsMainThread())
        TExceptionGuard::Run(nullptr, update);
    else
        TMainThreadQueue::Queue(std::move(update));
}

QString TFormRenderGame::PlayModeName(int AMode) const
{
    switch (AMode) {
    case 0:
        return QStringLiteral("Sending");
    case 1:
        return QStringLiteral("Defending");
    case 2:
        return QStringLiteral("Other Player");
    default:
        return QStringLiteral("Unknown");
    }
}

void TFormRenderGame::ShowTrumpCard(int ACardIndex)
{
    QQuickItem &deck = RequiredControl(ImageCardDeck, "ImageCardDeck");
    bool shown = false;
    const QList<QQuickItem *> children = deck.childItems();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto *card = qobject_cast<TCardLayout *>(*it);
        if (!card)
            continue;
        if (card->Card()->CardIndex() == ACardIndex)
            shown = true;
        else
            delete card;
    }
    if (shown)
        return;
    TCardLayout *card = FCardLayout1->CreateCard(ACardIndex);
    card->setParentItem(&deck);
    card->setPosition(QPointF(10, 10));
    // The drag card takes the deck picture's size from now on.
    FCardHeight = static_cast<float>(deck.height());
    FCardWidth = static_cast<float>(deck.width());
    card->setSize(QSizeF(FCardWidth, FCardHeight));
    card->SetCardHeight(FCardHeight);
    card->SetCardWidth(FCardWidth);
    // The deck count stays readable over the trump card.
    BringToFront(RequiredControl(Rectangle2, "Rectangle2"));
    BringToFront(RequiredControl(LabelDeckCount, "LabelDeckCount"));
}

void TFormRenderGame::LayoutCardDeckResize(QObject *Sender)
{
    TExceptionGuard::Run(Sender, [&] {
        QQuickItem &deck = RequiredControl(ImageCardDeck, "ImageCardDeck");
        const QList<QQuickItem *> children = deck.childItems();
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            auto *card = qobject_cast<TCardLayout *>(*it);
            if (!card)
                continue;
            card->SetCardHeight(static_cast<float>(deck.height()));
            card->SetCardWidth(static_cast<float>(deck.width()));
            card->setSize(deck.size());
        }
    });
}
