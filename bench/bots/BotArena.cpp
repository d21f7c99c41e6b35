// The arena of the computer players: seeded deals, played once with every
// rotation of the seats, so that every level plays every seat of the same
// deal. It prints, per table, how often each level was the loser of the
// decided games, with a 95 % interval, and how long the hard players thought
// per choice (median and 99th percentile; each game runs on one thread).
//
//   bench_arena [--deals N] [--threads T] [--samples S] [TABLE ...]
//
// A TABLE is a comma-separated list of levels, one per seat: hard,easy.
// Without tables it plays those of the goals: hard,easy  hard,normal
// normal,easy  hard,normal,easy  hard,easy,easy,easy  normal,easy,easy,easy.
#include "server/bots/SelfPlay.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

struct TArenaOptions
{
    // Each of the 100 default deals is played once per rotation of the seats, so a two-seat table
    // plays 200 games. The budget keeps the default sample count with a zero-millisecond time
    // part, and main can change only the sample count.
    int deals = 100;
    int threads = 1;
    TThinkBudget budget{TThinkBudget::DefaultSamples, std::chrono::milliseconds(0)};
    std::vector<std::vector<TBotLevel>> tables;
};

// Each game adds one to games and then to exactly one of unfinished, draws or the loser's level,
// so decided games are games minus draws minus unfinished. Losses are keyed by level, not seat, so
// the three easy seats of hard,easy,easy,easy share one count.
struct TTally
{
    int games = 0;
    int draws = 0;
    int unfinished = 0;
    std::map<TBotLevel, int> losses;
    std::vector<double> hardThinkMs;
};

// Wilson's score interval for k of n at 95 %.
std::pair<double, double> Interval(int k, int n)
{
    // With no decided games the interval is the whole range from 0 to 1.
    if (n == 0)
        return {0, 1};
    const double z = 1.96;
    const double p = static_cast<double>(k) / n;
    // For 5 of 10 at z 1.96 the centre is (0.5 + 0.192) / 1.384 = 0.5 and the half width is 1.96 ×
    // sqrt(0.025 + 0.0096) / 1.384 ≈ 0.263, giving about [0.237, 0.763].
    const double centre = (p + z * z / (2 * n)) / (1 + z * z / n);
    const double half = z * std::sqrt(p * (1 - p) / n + z * z / (4.0 * n * n)) / (1 + z * z / n);
    return {centre - half, centre + half};
}

double Percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // Nearest rank: with 10 values, 0.5 picks the 5th smallest (index 4), and both 0.99 and 1.0
    // pick the 10th, which Report prints as the maximum.
    const auto index = static_cast<std::size_t>(std::ceil(fraction * values.size())) - 1;
    return values[std::min(index, values.size() - 1)];
}

QString TableName(const std::vector<TBotLevel> &table)
{
    QStringList names;
    for (TBotLevel level : table)
        names << QString::fromLatin1(BotLevelName(level));
    return names.join(QLatin1Char(','));
}

TTally Play(const std::vector<TBotLevel> &table, const TArenaOptions &options)
{
    TTally tally;
    std::mutex lock;
    const int seats = static_cast<int>(table.size());
    // One work item per deal and rotation, taken from the atomic counter so each index is played
    // once whichever thread takes it. With 2 seats, index 7 is deal 3 at rotation 1.
    const int total = options.deals * seats;
    std::atomic<int> next{0};
    const auto work = [&] {
        for (int index = next++; index < total; index = next++) {
            const int deal = index / seats;
            const int rotation = index % seats;
            std::vector<TBotLevel> levels(seats);
            for (int seat = 0; seat < seats; ++seat)
                levels[seat] = table[(seat + rotation) % seats];
            std::vector<double> thinks;
            TSelfPlayOptions play;
            play.budget = options.budget;
            // Times are gathered in this game's own vector without the lock and kept only for
            // seats holding a hard player.
            play.afterThinking = [&](int seat, std::chrono::nanoseconds took) {
                if (levels[seat] == TBotLevel::Hard)
                    thinks.push_back(std::chrono::duration<double, std::milli>(took).count());
            };
            // The seed is deal + 1, so every rotation of one deal replays the same seed and seeds
            // start at 1.
            const TSelfPlayResult result = PlaySelfGame(static_cast<std::uint64_t>(deal) + 1, levels, play);
            // Only the merge into the shared tally is locked, so the games themselves run in
            // parallel.
            const std::lock_guard<std::mutex> guard(lock);
            ++tally.games;
            if (!result.over)
                ++tally.unfinished;
            else if (result.loserSeat < 0)
                ++tally.draws;
            else
                ++tally.losses[levels[result.loserSeat]];
            tally.hardThinkMs.insert(tally.hardThinkMs.end(), thinks.begin(), thinks.end());
        }
    };
    std::vector<std::thread> threads;
    // With --threads 0 no worker starts and the table reports zero games.
    for (int i = 0; i < options.threads; ++i)
        threads.emplace_back(work);
    for (std::thread &thread : threads)
        thread.join();
    return tally;
}

void Report(const std::vector<TBotLevel> &table, const TTally &tally)
{
    const int decided = tally.games - tally.draws - tally.unfinished;
    std::printf("%-26s games %5d  draws %4d  decided %5d\n", qPrintable(TableName(table)), tally.games,
                tally.draws, decided);
    // Counts the seats each level holds; the chance column is that share of the table, 75 % for
    // easy in hard,easy,easy,easy.
    std::map<TBotLevel, int> seats;
    for (TBotLevel level : table)
        ++seats[level];
    for (const auto &[level, count] : seats) {
        // A level that never lost has no entry in losses and counts as 0.
        const int lost = tally.losses.count(level) ? tally.losses.at(level) : 0;
        const auto [low, high] = Interval(lost, decided);
        std::printf("    %-6s x%d  loser %5.1f %%  [%5.1f, %5.1f]  (chance %4.1f %%)\n", BotLevelName(level), count,
                    decided ? 100.0 * lost / decided : 0.0, 100 * low, 100 * high,
                    100.0 * count / static_cast<double>(table.size()));
    }
    if (!tally.hardThinkMs.empty())
        std::printf("    hard think per choice: median %.1f ms, p99 %.1f ms, max %.1f ms over %zu choices\n",
                    Percentile(tally.hardThinkMs, 0.5), Percentile(tally.hardThinkMs, 0.99),
                    Percentile(tally.hardThinkMs, 1.0), tally.hardThinkMs.size());
    // Flushed so each table's lines appear as soon as it is played.
    std::fflush(stdout);
}

std::vector<TBotLevel> ParseTable(const std::string &text)
{
    std::vector<TBotLevel> table;
    for (const QString &name : QString::fromStdString(text).split(QLatin1Char(','))) {
        const std::optional<TBotLevel> level = ParseBotLevel(name.toStdString());
        if (!level) {
            std::fprintf(stderr, "bench_arena: unknown level \"%s\" (easy, normal, hard)\n", qPrintable(name));
            std::exit(2);
        }
        table.push_back(*level);
    }
    return table;
}

} // namespace

int main(int argc, char **argv)
{
    TArenaOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // A flag without a following value falls through and is parsed as a table.
        if (arg == "--deals" && i + 1 < argc)
            options.deals = std::stoi(argv[++i]);
        else if (arg == "--threads" && i + 1 < argc)
            options.threads = std::stoi(argv[++i]);
        else if (arg == "--samples" && i + 1 < argc)
            options.budget.samples = std::stoi(argv[++i]);
        else
            options.tables.push_back(ParseTable(arg));
    }
    if (options.tables.empty())
        for (const char *table : {"hard,easy", "hard,normal", "normal,easy", "hard,normal,easy", "hard,easy,easy,easy",
                                  "normal,easy,easy,easy"})
            options.tables.push_back(ParseTable(table));
    std::printf("Arena: %d deals per table, every rotation of the seats; hard players: %d samples per choice\n",
                options.deals, options.budget.samples);
    // Tables are played one after another, each report printed before the next table starts.
    for (const std::vector<TBotLevel> &table : options.tables)
        Report(table, Play(table, options));
    return 0;
}
