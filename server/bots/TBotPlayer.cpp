/*
 * Maps each level to its text through one table used both ways, and builds the player of a level:
 * the easy and hard ones take the seed, only the hard one takes the budget.
 */
#include "server/bots/TBotPlayer.h"

#include "server/bots/TEasyPlayer.h"
#include "server/bots/THardPlayer.h"
#include "server/bots/TNormalPlayer.h"

namespace {

struct TLevelName
{
    TBotLevel level;
    const char *name;
};

constexpr TLevelName LevelNames[] = {
    {TBotLevel::Easy, "easy"},
    {TBotLevel::Normal, "normal"},
    {TBotLevel::Hard, "hard"},
};

} // namespace

const char *BotLevelName(TBotLevel level)
{
    for (const TLevelName &entry : LevelNames)
        if (entry.level == level)
            return entry.name;
    return "";
}

std::optional<TBotLevel> ParseBotLevel(std::string_view name)
{
    // Matching is exact and case-sensitive; text not in the table gives no level.
    for (const TLevelName &entry : LevelNames)
        if (name == entry.name)
            return entry.level;
    return std::nullopt;
}

std::unique_ptr<TBotPlayer> MakeBot(TBotLevel level, std::uint64_t seed, const TThinkBudget &budget)
{
    switch (level) {
    case TBotLevel::Easy:
        return std::make_unique<TEasyPlayer>(seed);
    case TBotLevel::Normal:
        return std::make_unique<TNormalPlayer>();
    case TBotLevel::Hard:
        return std::make_unique<THardPlayer>(seed, budget);
    }
    return nullptr;
}
