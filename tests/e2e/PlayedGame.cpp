#include "PlayedGame.h"

#include "cards/UnitCardHandLayout.h"
#include "cards/UnitCardImage.h"

#include <QDeadlineTimer>

namespace {

// Refusals the rules give to a move made from an up-to-date screen. Others
// ("You do not hold that card", "That card is not on the table", ...) would
// mean the client sent something it did not show.
const QStringList LegalRefusals = {
    QStringLiteral("That card does not beat it"),
    QStringLiteral("That card is already beaten"),
    QStringLiteral("Only cards of a value already on the table can be added"),
    QStringLiteral("The defender cannot take more cards"),
    QStringLiteral("The defender cannot add cards"),
    QStringLiteral("It is not your turn"),
};

// A refusal text is the reasons of the calls of one drop run together.
bool IsLegalRefusal(QString AText)
{
    while (!AText.isEmpty()) {
        const auto reason = std::find_if(LegalRefusals.begin(), LegalRefusals.end(),
                                         [&](const QString &r) { return AText.startsWith(r); });
        if (reason == LegalRefusals.end())
            return false;
        AText.remove(0, reason->size());
    }
    return true;
}

QPoint Centre(const QQuickItem &AItem)
{
    return AItem.mapToScene(QPointF(AItem.width() / 2, AItem.height() / 2)).toPoint();
}

} // namespace

QString TSeat::Loser() const
{
    const TJSONValuePtr doc = Form->LastData();
    const TJSONValue *loser = doc ? vantjson::FindValue(*doc, QStringLiteral("loser")) : nullptr;
    return loser ? vantjson::ValueText(*loser) : QString();
}

std::vector<std::pair<int, QPoint>> TSeat::Hand() const
{
    std::vector<std::pair<int, QPoint>> cards;
    const TCardHandLayout &row = *Form->CardLayout();
    for (int i = 0; i < row.childItems().size(); ++i) {
        const TCardLayout *card = row.CardAtIndex(i);
        // Pressed near the top-left corner, where no neighbour overlaps.
        cards.emplace_back(card->Card()->CardIndex(), card->mapToScene(QPointF(10, 10)).toPoint());
    }
    return cards;
}

std::vector<TShownTableCard> TSeat::Table() const
{
    std::vector<TShownTableCard> table;
    const TCardHandLayout &row = *Form->InPlayLayout();
    for (int i = 0; i < row.childItems().size(); ++i) {
        const TCardLayout *card = row.CardAtIndex(i);
        table.push_back({card->Card()->CardIndex(), card->IsDead(), Centre(*card)});
    }
    return table;
}

QPoint TSeat::TableClear() const
{
    return Centre(*Form->LayoutInPlay);
}

bool TSeat::EndTurnFree() const
{
    return Form->ButtonEndTurn->isVisible() && !Form->RectangleDisableEndTurn->isVisible();
}

PlayedGameTest::PlayedGameTest(QStringList AServerArguments) : Server(FreeServerPorts(), std::move(AServerArguments))
{
}

void PlayedGameTest::SetUp()
{
    QString error;
    ASSERT_TRUE(Server.Start(error)) << error.toStdString();
}

void PlayedGameTest::ShowAndRegister(TSeat &ASeat)
{
    ASeat.Form->Show();
    // The panel shows once the window has found this test's server.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return ASeat.Form->LayoutRegister->isVisible()
                   && ASeat.Form->DSRestConnection1->Port() == Server.Ports().Http;
        },
        10000))
        << Log.Texts().join(u'\n').toStdString();
    ASeat.Form->ComboEditPlayers->setProperty("editText", ASeat.Name);
    Click(ASeat, ASeat.Form->ImageRegister->mapToScene(QPointF(20, 20)).toPoint());
    ASSERT_FALSE(ASeat.Form->LayoutRegister->isVisible()) << Log.Texts().join(u'\n').toStdString();
    // The end-turn cover frees the button at its first tick: the game
    // needs no waiting for other players here.
    ASeat.Form->SetEndTurnDelay(0);
}

void PlayedGameTest::Click(TSeat &ASeat, QPoint AAt)
{
    QTest::mouseClick(ASeat.Form->Window(), Qt::LeftButton, {}, AAt);
}

void PlayedGameTest::Drag(TSeat &ASeat, QPoint AFrom, QPoint ATo)
{
    QQuickWindow *window = ASeat.Form->Window();
    QTest::mousePress(window, Qt::LeftButton, {}, AFrom);
    QTest::mouseMove(window, (AFrom + ATo) / 2);
    QTest::mouseMove(window, ATo);
    QTest::mouseRelease(window, Qt::LeftButton, {}, ATo);
}

void PlayedGameTest::Key(TSeat &ASeat, Qt::Key AKey)
{
    QTest::keyClick(ASeat.Form->Window(), AKey);
}

void PlayedGameTest::Cursor(TSeat &ASeat, int APosition)
{
    Key(ASeat, Qt::Key_Home);
    for (int i = 0; i < APosition; ++i)
        Key(ASeat, Qt::Key_Right);
}

bool PlayedGameTest::Steady(TSeat &ASeat)
{
    TFormRenderGame &form = *ASeat.Form;
    if (ASeat.TriedOn != form.LastData()) {
        ASeat.TriedOn = form.LastData();
        ASeat.Tried.clear();
    }
    // While the table turns, its cards are not where they will be.
    if (form.FloatAnimationRotateCards.Running() || !form.LastData())
        return false;
    // The push of the last move may still be on its way: a screen that
    // shows an older table than the server holds is not played from.
    const TJSONValuePtr current = Observer.Server().PlayerUpdate(ASeat.Name);
    return current && current->Dump() == form.LastData()->Dump();
}

std::optional<PlayedGameTest::TTry> PlayedGameTest::NextTry(TSeat &ASeat)
{
    TFormRenderGame &form = *ASeat.Form;
    if (!Steady(ASeat))
        return std::nullopt;
    const std::vector<TShownTableCard> table = ASeat.Table();
    const auto hand = ASeat.Hand();
    if (form.PlayMode() == 0 && table.empty()) {
        for (int h = 0; h < static_cast<int>(hand.size()); ++h)
            if (ASeat.Tried.insert({hand[h].first, -1}).second)
                return TTry{h, -1};
    }
    if (form.PlayMode() != 1 || table.empty())
        return std::nullopt;
    for (int t = 0; t < static_cast<int>(table.size()); ++t) {
        if (table[t].Beaten)
            continue;
        for (int h = 0; h < static_cast<int>(hand.size()); ++h)
            if (ASeat.Tried.insert({hand[h].first, table[t].Card}).second)
                return TTry{h, t};
    }
    // Everything beaten, or nothing more to try: kill or pick up.
    if (!ASeat.EndTurnFree() || !ASeat.Tried.insert({-1, -1}).second)
        return std::nullopt;
    return TTry{};
}

bool PlayedGameTest::Act(TSeat &ASeat)
{
    const std::optional<TTry> next = NextTry(ASeat);
    if (!next)
        return false;
    if (next->Hand < 0)
        Click(ASeat, ASeat.Form->ButtonEndTurn->mapToScene(QPointF(42, 26)).toPoint());
    else
        Drag(ASeat, ASeat.Hand()[next->Hand].second,
             next->Table < 0 ? ASeat.TableClear() : ASeat.Table()[next->Table].At);
    return true;
}

bool PlayedGameTest::ActByKeys(TSeat &ASeat)
{
    const std::optional<TTry> next = NextTry(ASeat);
    if (!next)
        return false;
    ASeat.Form->CardLayout()->forceActiveFocus();
    if (next->Hand < 0) {
        Key(ASeat, Qt::Key_E);
        return true;
    }
    Cursor(ASeat, next->Hand);
    if (next->Table >= 0) {
        Key(ASeat, Qt::Key_Space); // chosen: the keys go to the table
        Cursor(ASeat, next->Table);
    }
    Key(ASeat, Qt::Key_Return);
    return true;
}

int PlayedGameTest::PlayToTheEnd(std::initializer_list<TSeat *> ASeats, const std::function<bool(TSeat &)> &AAct,
                                 const std::function<void()> &AMeanwhile)
{
    const QDeadlineTimer deadline(50000);
    int moves = 0;
    const auto over = [&] {
        return std::all_of(ASeats.begin(), ASeats.end(), [](const TSeat *s) { return !s->Loser().isEmpty(); });
    };
    while (!deadline.hasExpired() && !over()) {
        bool acted = false;
        for (TSeat *seat : ASeats) {
            const TJSONValuePtr before = seat->Form->LastData();
            const size_t dialogs = Dialogs.Calls.size();
            if (seat->Loser().isEmpty() && AAct(*seat)) {
                acted = true;
                ++moves;
                // A refusal answers at once; an accepted move redraws on its push.
                const bool answered = QTest::qWaitFor(
                    [&] { return Dialogs.Calls.size() > dialogs || seat->Form->LastData() != before; }, 5000);
                // A move that sends nothing waits here in vain.
                EXPECT_TRUE(answered) << seat->Name.toStdString() << " got no answer to move " << moves;
            }
        }
        if (AMeanwhile)
            AMeanwhile();
        if (!acted)
            QTest::qWait(20);
    }
    return moves;
}

void PlayedGameTest::ExpectOnlyLegalRefusals() const
{
    ASSERT_FALSE(Dialogs.Calls.empty());
    EXPECT_EQ(Dialogs.Calls.front().Text, "Start a new game?");
    for (size_t i = 1; i < Dialogs.Calls.size(); ++i)
        EXPECT_TRUE(IsLegalRefusal(Dialogs.Calls[i].Text)) << Dialogs.Calls[i].Text.toStdString();
}
