/*
 * Parses the server's command line into TServerOptions, an error text or a help request.
 * TParserSetup builds one QCommandLineParser holding every option, and it serves both parsing and
 * ServerOptionsHelp. ParseServerOptions reads the options in a fixed order, and each value read
 * first checks that no error is set, so the reported Error is the first bad option. Plain flags
 * are read even after an error. Value options left out keep the defaults of TServerOptions, and
 * StatePath falls back to DefaultStatePath.
 */
#include "server/host/TServerOptions.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDir>

namespace {

// The options are kept as members so that ParseServerOptions can ask the parser about each one by
// its object.
struct TParserSetup
{
    QCommandLineParser Parser;
    QCommandLineOption HttpPort{QStringLiteral("http-port"),
        QStringLiteral("TCP port of the REST methods (default 16000)."), QStringLiteral("port")};
    QCommandLineOption PushPort{QStringLiteral("push-port"),
        QStringLiteral("TCP port of the WebSocket push channels (default 211; below 1024 needs root "
                       "or CAP_NET_BIND_SERVICE)."), QStringLiteral("port")};
    QCommandLineOption DiscoveryPort{QStringLiteral("discovery-port"),
        QStringLiteral("UDP port answering \"Hello\" (default 15999)."), QStringLiteral("port")};
    QCommandLineOption Host{QStringLiteral("host"),
        QStringLiteral("Host announced to clients (default: the address of the interface the "
                       "request came in on)."), QStringLiteral("address")};
    QCommandLineOption Bots{QStringLiteral("bots"),
        QStringLiteral("Computer players that join: a number from 0 to 5, who play at normal, or a "
                       "comma-separated list of levels, one per player: easy, normal or hard (say "
                       "--bots hard or --bots easy,hard,normal). They are named for their level, "
                       "\"Hard Robot 1\". Computer players kept in the state file play on at their "
                       "level; the list only adds those missing (default 0)."),
        QStringLiteral("n|levels")};
    // The help text of --think-ms takes its default figures from TThinkBudget.
    QCommandLineOption Think{QStringLiteral("think-ms"),
        QStringLiteral("Milliseconds a hard computer player thinks about each move, playing out as "
                       "many guessed deals as fit (default: %1 deals, at most %2 ms).")
            .arg(TThinkBudget::DefaultSamples).arg(TThinkBudget::DefaultCeiling.count()),
        QStringLiteral("ms")};
    QCommandLineOption BotDelay{QStringLiteral("bot-delay"),
        QStringLiteral("Milliseconds a computer player waits before it moves (default 800)."),
        QStringLiteral("ms")};
    QCommandLineOption Deck{QStringLiteral("deck"),
        QStringLiteral("The deck: 52 cards, or 36 (from the six up) or 24 (from the nine up); a short deck "
                       "deals in five or three players at most (default 52)."),
        QStringLiteral("52|36|24")};
    QCommandLineOption Passing{QStringLiteral("passing"),
        QStringLiteral("While no card on the table is beaten, the defender may pass the attack on to the next "
                       "player by playing a card of the same value, if that player holds as many cards as the "
                       "table then will; the passer then attacks (default: no passing on).")};
    QCommandLineOption ThrowIn{QStringLiteral("throw-in"),
        QStringLiteral("Who may add cards: all (everyone but the defender) or neighbours (only the sender and "
                       "the player after the defender) (default all)."),
        QStringLiteral("all|neighbours")};
    QCommandLineOption FirstLimit{QStringLiteral("first-limit"),
        QStringLiteral("At most this many cards, 1 to 6, in the first exchange of a game; later exchanges "
                       "take up to six (default 6). The house rules (--deck, --passing, --throw-in, "
                       "--first-limit) are kept in the state file with the game: a game kept there by other "
                       "rules goes on by them, the server says which differ, and the next deal uses these."),
        QStringLiteral("n")};
    QCommandLineOption NewEvening{QStringLiteral("new-evening"),
        QStringLiteral("Start a fresh evening: every player's games lost and played back to nothing; the "
                       "players and the game stay.")};
    QCommandLineOption SeatGrace{QStringLiteral("seat-grace"),
        QStringLiteral("Seconds a player's seat stays theirs after their push channels drop: until their "
                       "machine comes back, their game ends or this time passes, nobody else can register the "
                       "name (default 600, ten minutes)."),
        QStringLiteral("seconds")};
    QCommandLineOption LoopbackMachines{QStringLiteral("loopback-machines"),
        QStringLiteral("Count every loopback address (127.0.0.2, 127.0.0.3 ...) as a machine of its own, as "
                       "tests of several machines on one computer need; 127.0.0.1 is then the server's own.")};
    QCommandLineOption Seed{QStringLiteral("seed"),
        QStringLiteral("Seed of the shuffles, for repeatable games (default: from the clock)."),
        QStringLiteral("n")};
    QCommandLineOption State{QStringLiteral("state"),
        QStringLiteral("SQLite file that keeps the players and the game across restarts, crashes and "
                       "updates; created when missing, refused when it is another program's, newer or "
                       "damaged (default: %1; under systemd's StateDirectory= the service's state "
                       "directory). :memory: keeps nothing.").arg(DefaultStatePath()),
        QStringLiteral("path")};
    QCommandLineOption Durable{QStringLiteral("durable"),
        QStringLiteral("normal: every change survives the server being killed; full: it survives a "
                       "power cut too, at the cost of a disk sync per change (default normal)."),
        QStringLiteral("normal|full")};
    QCommandLineOption Verbose{QStringLiteral("verbose"),
        QStringLiteral("Write one line per request and event to standard error.")};

    TParserSetup()
    {
        Parser.setApplicationDescription(QStringLiteral("Vant game server: REST methods, discovery "
                                                        "and push channels on one event loop."));
        Parser.addHelpOption();
        // The options are listed in this order in the help text.
        Parser.addOptions({HttpPort, PushPort, DiscoveryPort, Host, Bots, BotDelay, Think, Deck, Passing, ThrowIn,
                           FirstLimit, NewEvening, SeatGrace, LoopbackMachines, Seed, State, Durable, Verbose});
    }
};

// A whole decimal number in [low, high]; the error names the option.
std::optional<qint64> ReadNumber(const QString &text, qint64 low, qint64 high, const QString &option,
                                 QString &error)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    // toLongLong refuses empty text, non-digits and overflow, but it accepts surrounding spaces,
    // which the trimmed comparison rejects: " 80" fails, and "70000" for a port fails as above
    // 65535.
    if (!ok || text.trimmed() != text || value < low || value > high) {
        error = QStringLiteral("--%1 needs a whole number from %2 to %3, not \"%4\"")
                    .arg(option).arg(low).arg(high).arg(text);
        return std::nullopt;
    }
    return value;
}

// --bots: a count of normal players, or a list of levels.
std::optional<std::vector<TBotLevel>> ReadBots(const QString &text, QString &error)
{
    // The "%2" is left open here and filled with the offending text at each use.
    const QString wrong = QStringLiteral("--bots needs a number from 0 to %1 or a comma-separated list of "
                                         "levels (easy, normal, hard), not \"%2\"").arg(TServerOptions::MaxBots);
    bool isNumber = false;
    const int count = text.toInt(&isNumber, 10);
    // A plain number gives that many Normal players: "3" gives three, and "-1" is refused.
    if (isNumber && text.trimmed() == text) {
        if (count < 0 || count > TServerOptions::MaxBots) {
            error = wrong.arg(text);
            return std::nullopt;
        }
        return std::vector<TBotLevel>(static_cast<std::size_t>(count), TBotLevel::Normal);
    }
    std::vector<TBotLevel> levels;
    // Otherwise the text is a comma-separated list, each entry trimmed, so "hard, easy" works. An
    // empty entry (as in "hard,,easy") gets the general message, and an unknown word gets a
    // message naming it.
    for (const QString &name : text.split(QLatin1Char(','))) {
        const std::optional<TBotLevel> level = ParseBotLevel(name.trimmed().toStdString());
        if (!level) {
            error = name.trimmed().isEmpty() ? wrong.arg(text)
                                             : QStringLiteral("--bots: unknown level \"%1\" (easy, normal or hard)")
                                                   .arg(name.trimmed());
            return std::nullopt;
        }
        levels.push_back(*level);
    }
    // The length is checked only after every entry has been parsed, so a bad level is reported
    // before too many levels.
    if (static_cast<int>(levels.size()) > TServerOptions::MaxBots) {
        error = QStringLiteral("--bots: at most %1 computer players, not %2").arg(TServerOptions::MaxBots)
                    .arg(levels.size());
        return std::nullopt;
    }
    return levels;
}

} // namespace

TServerOptionsResult ParseServerOptions(const QStringList &arguments)
{
    TParserSetup setup;
    TServerOptionsResult result;
    QCommandLineParser &parser = setup.Parser;
    // Unknown options and missing values come back as the parser's own error text.
    if (!parser.parse(arguments)) {
        result.Error = parser.errorText();
        return result;
    }
    // Help is checked before positional arguments, so --help with extra words still asks for help.
    if (parser.isSet(QStringLiteral("help"))) {
        result.HelpRequested = true;
        return result;
    }
    if (!parser.positionalArguments().isEmpty()) {
        result.Error = QStringLiteral("Unexpected argument \"%1\"").arg(parser.positionalArguments().first());
        return result;
    }

    TServerOptions &options = result.Options;
    QString &error = result.Error;
    // The lambda skips the option once an error is set or when the option is absent; its error
    // names the option by its first name, for example "http-port".
    const auto port = [&](const QCommandLineOption &option, quint16 &target) {
        if (!error.isEmpty() || !parser.isSet(option))
            return;
        if (const auto value = ReadNumber(parser.value(option), 0, 65535, option.names().first(), error))
            target = static_cast<quint16>(*value);
    };
    port(setup.HttpPort, options.HttpPort);
    port(setup.PushPort, options.PushPort);
    port(setup.DiscoveryPort, options.DiscoveryPort);
    // The value is trimmed, so a host made only of spaces is refused.
    if (error.isEmpty() && parser.isSet(setup.Host)) {
        options.Host = parser.value(setup.Host).trimmed();
        if (options.Host.isEmpty())
            error = QStringLiteral("--host needs an address");
    }
    if (error.isEmpty() && parser.isSet(setup.Bots)) {
        if (auto levels = ReadBots(parser.value(setup.Bots), error))
            options.Bots = std::move(*levels);
    }
    if (error.isEmpty() && parser.isSet(setup.BotDelay)) {
        if (const auto value = ReadNumber(parser.value(setup.BotDelay), 0, 600000,
                                          QStringLiteral("bot-delay"), error))
            options.BotDelayMs = static_cast<int>(*value);
    }
    if (error.isEmpty() && parser.isSet(setup.Think)) {
        // The first field of Think is set to 0 along with the given milliseconds, which must be at
        // least 1.
        if (const auto value = ReadNumber(parser.value(setup.Think), 1, 600000, QStringLiteral("think-ms"), error))
            options.Think = {0, std::chrono::milliseconds(*value)};
    }
    if (error.isEmpty() && parser.isSet(setup.Deck)) {
        const QString deck = parser.value(setup.Deck);
        bool ok = false;
        const int size = deck.toInt(&ok, 10);
        // TRules::ValidDeckSize decides which sizes pass, with the same digits-only, no-spaces
        // test as the other numbers.
        if (ok && deck.trimmed() == deck && TRules::ValidDeckSize(size))
            options.Rules.deckSize = size;
        else
            error = QStringLiteral("--deck needs 52, 36 or 24 cards, not \"%1\"").arg(deck);
    }
    // The on/off options (--passing, --new-evening, --loopback-machines, --verbose) are read even
    // when an error is already set.
    options.Rules.passing = parser.isSet(setup.Passing);
    if (error.isEmpty() && parser.isSet(setup.ThrowIn)) {
        const QString throwIn = parser.value(setup.ThrowIn);
        // Matching is exact and case-sensitive; "all" leaves the default way of adding cards
        // unchanged.
        if (throwIn == QLatin1String("neighbours"))
            options.Rules.throwIn = TThrowIn::Neighbours;
        else if (throwIn != QLatin1String("all"))
            error = QStringLiteral("--throw-in needs all or neighbours, not \"%1\"").arg(throwIn);
    }
    if (error.isEmpty() && parser.isSet(setup.FirstLimit)) {
        // The first exchange takes 1 up to TRules::HandSize cards.
        if (const auto value = ReadNumber(parser.value(setup.FirstLimit), 1, TRules::HandSize,
                                          QStringLiteral("first-limit"), error))
            options.Rules.firstLimit = static_cast<int>(*value);
    }
    options.NewEvening = parser.isSet(setup.NewEvening);
    if (error.isEmpty() && parser.isSet(setup.SeatGrace)) {
        // The grace time runs from 0 up to 86400 seconds, one day.
        if (const auto value = ReadNumber(parser.value(setup.SeatGrace), 0, 24 * 3600, QStringLiteral("seat-grace"),
                                          error))
            options.SeatGrace = std::chrono::seconds(*value);
    }
    options.LoopbackMachines = parser.isSet(setup.LoopbackMachines);
    if (error.isEmpty() && parser.isSet(setup.Seed)) {
        // The top bound 0xFFFFFFFF keeps every accepted seed inside std::uint32_t.
        if (const auto value = ReadNumber(parser.value(setup.Seed), 0, 0xFFFFFFFFLL,
                                          QStringLiteral("seed"), error))
            options.Seed = static_cast<std::uint32_t>(*value);
    }
    // ":memory:" passes through unchanged; only an explicitly empty --state is refused.
    options.StatePath = parser.isSet(setup.State) ? parser.value(setup.State) : DefaultStatePath();
    if (error.isEmpty() && options.StatePath.isEmpty())
        error = QStringLiteral("--state needs a path, or :memory:");
    if (error.isEmpty() && parser.isSet(setup.Durable)) {
        const QString durable = parser.value(setup.Durable);
        // "normal" keeps the default sync, and any other word than "normal" or "full" is an error.
        if (durable == QLatin1String("full"))
            options.Sync = TStateStore::TSync::Full;
        else if (durable != QLatin1String("normal"))
            error = QStringLiteral("--durable needs normal or full, not \"%1\"").arg(durable);
    }
    options.Verbose = parser.isSet(setup.Verbose);
    // On error, Options holds whatever was read before the failure, and Error is non-empty.
    return result;
}

QString DefaultStatePath()
{
    // The file name starts with "/", so it is appended directly to each directory.
    const QString file = QStringLiteral("/state.db");
    // systemd may list several directories, separated by colons.
    const QString service = qEnvironmentVariable("STATE_DIRECTORY").section(QLatin1Char(':'), 0, 0);
    if (!service.isEmpty())
        return service + file;
    // XDG_STATE_HOME counts only as an absolute path; a relative one is ignored.
    const QString xdg = qEnvironmentVariable("XDG_STATE_HOME");
    if (xdg.startsWith(QLatin1Char('/')))
        return xdg + QStringLiteral("/vant-server") + file;
    // With neither variable usable, the file lives under the home directory's .local/state.
    return QDir::homePath() + QStringLiteral("/.local/state/vant-server") + file;
}

QString ServerOptionsHelp()
{
    // A fresh setup holds the same options as parsing, so the help always matches what is parsed.
    return TParserSetup().Parser.helpText();
}
