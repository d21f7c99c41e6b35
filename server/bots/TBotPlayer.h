// A computer player: one verb, a seat's view in and a move out. It is given
// nothing but the view (TSeatView), so it cannot play on what its seat could
// not see. Three levels:
// - easy: the cheapest card that does the job, a matching card added on one
//   toss out of two, trumps kept back, nothing remembered;
// - normal: rules of thumb on what the seat has seen (TTactics), and the end
//   of the game, once both hands are known, played perfectly;
// - hard: a search of guessed deals consistent with all the seat saw, each
//   played out to the end (THardPlayer).
#pragma once

#include "server/engine/TSeatView.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

enum class TBotLevel { Easy, Normal, Hard };

// "easy", "normal", "hard".
const char *BotLevelName(TBotLevel level);
std::optional<TBotLevel> ParseBotLevel(std::string_view name);

// How long the hard player thinks about one move: guesses of the deal, each
// played out once for every move it weighs, up to `samples` of them, and
// until `time` has passed (zero: no limit of that kind). With only a sample
// budget its choice depends on nothing but its seed and the view.
struct TThinkBudget
{
    static constexpr int DefaultSamples = 4000;
    static constexpr std::chrono::milliseconds DefaultCeiling{1000};

    int samples = DefaultSamples;
    std::chrono::milliseconds time = DefaultCeiling;
};

class TBotPlayer
{
public:
    virtual ~TBotPlayer() = default;

    // The move to make now, or none (not this seat's turn, or it chooses to
    // add nothing). Always one of view.moves.
    virtual std::optional<TGameMove> Choose(const TSeatView &view) = 0;
    // Asks a choice running on another thread to end as soon as it can.
    void Stop() { FStopped = true; }

protected:
    bool Stopped() const { return FStopped; }

private:
    std::atomic<bool> FStopped = false;
};

std::unique_ptr<TBotPlayer> MakeBot(TBotLevel level, std::uint64_t seed, const TThinkBudget &budget = {});
