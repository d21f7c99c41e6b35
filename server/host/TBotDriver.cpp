#include "server/host/TBotDriver.h"

#include "server/engine/TVantGame.h"

#include <QTimer>
#include <algorithm>

namespace {

bool AllBeaten(const TVantGame &game)
{
    const std::vector<TTableCard> &table = game.Table();
    return !table.empty()
        && std::all_of(table.begin(), table.end(), [](const TTableCard &p) { return p.killingCard >= 0; });
}

} // namespace

TBotDriver::TBotDriver(TVantGame &game, int delayMs, TThinkBudget budget, TKeeper keep, TEventLog log,
                       QObject *parent)
    : QObject(parent),
      FGame(game),
      FDelayMs(delayMs),
      FBudget(budget),
      FKeep(std::move(keep)),
      FLog(std::move(log)),
      FTimer(new QTimer(this))
{
    FTimer->setSingleShot(true);
    connect(FTimer, &QTimer::timeout, this, &TBotDriver::Tick);
    FWorker.setMaxThreadCount(1);
}

TBotDriver::~TBotDriver()
{
    if (FThinking)
        FThinking->Stop();
    FWorker.waitForDone();
}

void TBotDriver::AddBot(int playerId, TBotLevel level, std::uint64_t seed)
{
    FBots.push_back(std::make_unique<TSeatedBot>());
    FBots.back()->id = playerId;
    FBots.back()->bot = MakeBot(level, seed, FBudget);
    Schedule();
}

void TBotDriver::Schedule()
{
    if (!FBots.empty())
        FTimer->start(FDelayMs);
}

QString TBotDriver::NameOf(int playerId) const
{
    return FGame.PlayerName(playerId);
}

void TBotDriver::Tick()
{
    // The answer of the one thinking now comes back by itself.
    if (FThinking)
        return;
    // Players removed from the table stop playing.
    std::erase_if(FBots, [this](const std::unique_ptr<TSeatedBot> &seated) { return NameOf(seated->id).isEmpty(); });
    bool waiting = false;
    for (const std::unique_ptr<TSeatedBot> &seated : FBots) {
        if (!seated->asked || seated->askedAt != FGame.Revision()) {
            TSeatView view = FGame.SeatView(seated->id);
            if (!view.moves.empty()) {
                Think(*seated, view);
                return;
            }
            seated->asked = true;
            seated->askedAt = view.revision;
            seated->answer.reset();
        }
        if (!seated->answer)
            continue;
        if (!Move(*seated)) {
            waiting = true;
            continue;
        }
        return;
    }
    // Someone waits for a delay to run out (an end of turn): look again later.
    if (waiting)
        Schedule();
}

void TBotDriver::Think(TSeatedBot &seated, const TSeatView &view)
{
    FThinking = seated.bot.get();
    if (FLog)
        FLog(QStringLiteral("%1 thinks about change %2").arg(NameOf(seated.id)).arg(view.revision));
    FWorker.start([this, bot = FThinking, view, id = seated.id] {
        std::optional<TGameMove> move = bot->Choose(view);
        QMetaObject::invokeMethod(this, [this, id, revision = view.revision, move] { Thought(id, revision, move); },
                                  Qt::QueuedConnection);
    });
}

void TBotDriver::Thought(int playerId, std::uint64_t revision, std::optional<TGameMove> move)
{
    FThinking = nullptr;
    const auto seated = std::find_if(FBots.begin(), FBots.end(),
                                     [playerId](const std::unique_ptr<TSeatedBot> &s) { return s->id == playerId; });
    if (seated != FBots.end()) {
        (*seated)->asked = true;
        (*seated)->askedAt = revision;
        (*seated)->answer = move;
    }
    // A game that moved on meanwhile is looked at afresh, after the delay.
    if (revision != FGame.Revision()) {
        if (FLog)
            FLog(QStringLiteral("%1 thought about change %2, but the game moved on").arg(NameOf(playerId)).arg(revision));
        Schedule();
        return;
    }
    Tick();
}

bool TBotDriver::Move(TSeatedBot &seated)
{
    const TGameMove move = *seated.answer;
    if (move.kind == TGameMove::Kind::EndTurn && AllBeaten(FGame)) {
        // Everything is beaten: give the others time to add before ending.
        if (FBeatenAt != FGame.Revision() || !FBeatenSince.isValid()) {
            FBeatenAt = FGame.Revision();
            FBeatenSince.start();
        }
        if (FBeatenSince.elapsed() < std::max(3 * FDelayMs, 1))
            return false;
    }
    seated.answer.reset();
    const QString refusal = FGame.Make(seated.id, move);
    if (FLog)
        FLog(QStringLiteral("%1 %2").arg(NameOf(seated.id), refusal.isEmpty() ? QStringLiteral("moved")
                                                                           : QStringLiteral("was refused: ") + refusal));
    // An accepted move changes the game, which schedules the next tick. One
    // that was refused, or not kept (and so undone), is asked for again
    // later, so that a full disk is not hammered.
    if (refusal.isEmpty() && (!FKeep || FKeep()))
        return true;
    seated.asked = false;
    FTimer->start(std::max(FDelayMs, RetryMs));
    return true;
}
