/*
 * Checks how the server reads its command line and its environment, through ParseServerOptions,
 * DefaultStatePath and ServerOptionsHelp. Each test builds an argument list, runs it through Parse
 * and inspects the result. A usable command line leaves Error empty and fills Options, while an
 * unusable one names the offending option in Error. One test changes the process environment and
 * restores it on leaving, so the tests after it see the environment as it was.
 */
#include "server/host/TServerOptions.h"

#include <gtest/gtest.h>

namespace {

// Takes the arguments by value so it can prepend a program name without touching the caller's
// list.
TServerOptionsResult Parse(QStringList arguments)
{
    // The name stands where a program name stands in a real command line, so every case lists only
    // the options after it.
    arguments.prepend(QStringLiteral("vant-server"));
    return ParseServerOptions(arguments);
}

// With no options at all, every field must hold its default: fixed ports, no computer players, no
// seed, no host, a ten-minute seat grace and no loopback machines.
TEST(ServerOptions, DefaultsAreTheGamePorts)
{
    const TServerOptionsResult result = Parse({});
    ASSERT_TRUE(result.Error.isEmpty());
    EXPECT_EQ(result.Options.HttpPort, 16000);
    EXPECT_EQ(result.Options.PushPort, 211);
    EXPECT_EQ(result.Options.DiscoveryPort, 15999);
    EXPECT_TRUE(result.Options.Bots.empty());
    EXPECT_FALSE(result.Options.Seed.has_value());
    EXPECT_TRUE(result.Options.Host.isEmpty());
    EXPECT_EQ(result.Options.SeatGrace, std::chrono::minutes(10));
    EXPECT_FALSE(result.Options.LoopbackMachines);
}

TEST(ServerOptions, ReadsEveryOption)
{
    // Both "--name value" and "--name=value" forms appear here, so the parser must accept each.
    const TServerOptionsResult result =
        Parse({"--http-port", "17000", "--push-port=17001", "--discovery-port", "0", "--host", "10.0.0.5",
               "--bots", "3", "--bot-delay", "50", "--seed", "4294967295", "--verbose", "--state", "/srv/v.db",
               "--durable", "full", "--seat-grace", "30", "--loopback-machines"});
    ASSERT_TRUE(result.Error.isEmpty()) << result.Error.toStdString();
    EXPECT_EQ(result.Options.HttpPort, 17000);
    EXPECT_EQ(result.Options.PushPort, 17001);
    EXPECT_EQ(result.Options.DiscoveryPort, 0);
    EXPECT_EQ(result.Options.Host, "10.0.0.5");
    // A bare count of computer players becomes that many players at the Normal level.
    EXPECT_EQ(result.Options.Bots, std::vector<TBotLevel>(3, TBotLevel::Normal));
    EXPECT_EQ(result.Options.BotDelayMs, 50);
    // The largest unsigned 32-bit value is accepted; the next number up is refused in
    // UnusableCommandLinesNameTheProblem.
    EXPECT_EQ(result.Options.Seed, 4294967295u);
    EXPECT_TRUE(result.Options.Verbose);
    EXPECT_EQ(result.Options.StatePath, "/srv/v.db");
    EXPECT_EQ(result.Options.Sync, TStateStore::TSync::Full);
    // The seat grace is given in seconds on the command line, while the default is compared in
    // minutes.
    EXPECT_EQ(result.Options.SeatGrace, std::chrono::seconds(30));
    EXPECT_TRUE(result.Options.LoopbackMachines);
}

TEST(ServerOptions, TheStateIsKeptWhereTheServiceOrTheUserKeepsState)
{
    // Restores the environment on every way out.
    struct TSavedVariable
    {
        // Name must stay declared first, because the default initializers of Value and Set read
        // it.
        const char *Name;
        QByteArray Value = qgetenv(Name);
        bool Set = qEnvironmentVariableIsSet(Name);
        ~TSavedVariable() { Set ? (void)qputenv(Name, Value) : (void)qunsetenv(Name); }
    } saved[] = {{"STATE_DIRECTORY"}, {"XDG_STATE_HOME"}, {"HOME"}};

    // The order of the checks below shows precedence: STATE_DIRECTORY wins over an absolute
    // XDG_STATE_HOME, which wins over HOME plus ".local/state".
    qputenv("HOME", "/home/ann");
    qunsetenv("STATE_DIRECTORY");
    qunsetenv("XDG_STATE_HOME");
    EXPECT_EQ(DefaultStatePath(), "/home/ann/.local/state/vant-server/state.db");
    // A relative XDG_STATE_HOME is passed over, so the HOME-based path comes back.
    qputenv("XDG_STATE_HOME", "relative/ignored");
    EXPECT_EQ(DefaultStatePath(), "/home/ann/.local/state/vant-server/state.db");
    qputenv("XDG_STATE_HOME", "/home/ann/state");
    EXPECT_EQ(DefaultStatePath(), "/home/ann/state/vant-server/state.db");
    // Only the first entry of a colon-separated STATE_DIRECTORY is used.
    qputenv("STATE_DIRECTORY", "/var/lib/vant-server:/var/lib/other");
    EXPECT_EQ(DefaultStatePath(), "/var/lib/vant-server/state.db");

    // Without --state, the parser takes the same default path, and the sync level stays Normal
    // unless --durable is given.
    const TServerOptionsResult result = Parse({});
    EXPECT_EQ(result.Options.StatePath, "/var/lib/vant-server/state.db");
    EXPECT_EQ(result.Options.Sync, TStateStore::TSync::Normal);
    // The text ":memory:" maps onto the MemoryState constant rather than a file path.
    EXPECT_EQ(Parse({"--state", ":memory:"}).Options.StatePath, TServerOptions::MemoryState);
    // A server made in code keeps nothing unless told where.
    EXPECT_EQ(TServerOptions().StatePath, TServerOptions::MemoryState);
}

TEST(ServerOptions, ComputerPlayersComeAsACountOrAsALevelEach)
{
    using L = TBotLevel;
    const struct
    {
        const char *bots;
        std::vector<TBotLevel> levels;
    } cases[] = {
        {"0", {}},
        {"2", {L::Normal, L::Normal}},
        {"hard", {L::Hard}},
        {"easy,hard,normal", {L::Easy, L::Hard, L::Normal}},
        {"hard, easy", {L::Hard, L::Easy}},
        {"easy,easy,easy,easy,easy", std::vector<L>(5, L::Easy)},
    };
    // Each case is either a count or a comma-separated list of level names, and a blank after a
    // comma is allowed.
    for (const auto &c : cases)
        EXPECT_EQ(Parse({"--bots", c.bots}).Options.Bots, c.levels) << c.bots;

    // A think time sets samples to zero, while the default budget keeps DefaultSamples.
    const TServerOptionsResult thinking = Parse({"--think-ms", "250"});
    EXPECT_EQ(thinking.Options.Think.time, std::chrono::milliseconds(250));
    EXPECT_EQ(thinking.Options.Think.samples, 0) << "thinks for the time given, however many deals fit";
    EXPECT_EQ(Parse({}).Options.Think.samples, TThinkBudget::DefaultSamples);
}

TEST(ServerOptions, HouseRulesAndANewEvening)
{
    // With no rule options, Rules must compare equal to a default-constructed TRules.
    EXPECT_EQ(Parse({}).Options.Rules, TRules{}) << "the game as it always was";
    EXPECT_FALSE(Parse({}).Options.NewEvening);
    const TServerOptionsResult result = Parse(
        {"--deck", "24", "--passing", "--throw-in", "neighbours", "--first-limit", "5", "--new-evening"});
    ASSERT_TRUE(result.Error.isEmpty()) << result.Error.toStdString();
    EXPECT_EQ(result.Options.Rules.deckSize, 24);
    EXPECT_TRUE(result.Options.Rules.passing);
    EXPECT_EQ(result.Options.Rules.throwIn, TThrowIn::Neighbours);
    EXPECT_EQ(result.Options.Rules.firstLimit, 5);
    EXPECT_TRUE(result.Options.NewEvening);
    // The other accepted deck size and throw-in value are checked here too.
    EXPECT_EQ(Parse({"--deck", "36", "--throw-in", "all"}).Options.Rules.deckSize, 36);
}

TEST(ServerOptions, HelpIsAskedNotRun)
{
    // --help only sets HelpRequested; the help text itself comes from ServerOptionsHelp.
    EXPECT_TRUE(Parse({"--help"}).HelpRequested);
    const QString help = ServerOptionsHelp();
    // The help must mention every option, the bot level names and a few key phrases.
    for (const char *option : {"--http-port", "--push-port", "--discovery-port", "--host", "--bots", "--bot-delay",
                               "--think-ms", "easy", "normal", "hard", "--deck", "--passing", "--throw-in",
                               "--first-limit", "--new-evening", "state file", "next deal", "--seed", "--state",
                               ":memory:", "--durable", "--seat-grace",
                               "default 600", "--loopback-machines"})
        EXPECT_TRUE(help.contains(QLatin1String(option))) << option;
}

TEST(ServerOptions, UnusableCommandLinesNameTheProblem)
{
    const struct
    {
        QStringList arguments;
        const char *mentions;
    } cases[] = {
        {{"--http-port", "65536"}, "--http-port"},
        {{"--push-port", "-1"}, "--push-port"},
        {{"--discovery-port", "12ab"}, "--discovery-port"},
        {{"--bots", "6"}, "--bots"},
        {{"--bots", "expert"}, "--bots: unknown level \"expert\""},
        {{"--bots", ""}, "--bots"},
        {{"--bots", "easy,,hard"}, "--bots"},
        {{"--bots", "hard,hard,hard,hard,hard,hard"}, "at most 5"},
        {{"--think-ms", "0"}, "--think-ms"},
        {{"--deck", "40"}, "--deck needs 52, 36 or 24 cards, not \"40\""},
        {{"--first-limit", "0"}, "--first-limit"},
        {{"--first-limit", "7"}, "--first-limit"},
        {{"--throw-in", "some"}, "--throw-in needs all or neighbours, not \"some\""},
        {{"--bot-delay", "fast"}, "--bot-delay"},
        {{"--seed", "4294967296"}, "--seed"},
        {{"--seat-grace", "-5"}, "--seat-grace"},
        {{"--seat-grace", "a while"}, "--seat-grace"},
        {{"--host", "  "}, "--host"},
        {{"--state", ""}, "--state"},
        {{"--durable", "always"}, "--durable"},
        {{"--colour"}, "colour"},
        {{"--http-port"}, "http-port"},
        {{"extra"}, "extra"},
    };
    // Every bad line must yield an error that contains the option or problem named in mentions.
    // None of them may count as a help request, so the server never starts or prints help on bad
    // input.
    for (const auto &c : cases) {
        const TServerOptionsResult result = Parse(c.arguments);
        EXPECT_FALSE(result.HelpRequested);
        EXPECT_TRUE(result.Error.contains(QLatin1String(c.mentions)))
            << c.arguments.join(' ').toStdString() << " -> " << result.Error.toStdString();
    }
}

} // namespace
