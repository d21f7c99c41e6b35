/*
 * Turns one HTTP request into a TRestReply. Listen installs a catch-all handler on Qt's HTTP
 * server that takes the verb, the still-encoded path, the Accept header and the caller's machine
 * key, and passes them to Handle. Handle splits the path and sends /datasnap/rest to HandleMethod
 * and /datasnap/cache to HandleCache. HandleMethod finds the method by name ignoring case, decodes
 * and type-checks each parameter, runs the handler and wraps the result or the error in a JSON
 * envelope. A cached call stores its result in FCache and answers with its path, which a later
 * cache request reads back through HandleCache.
 */
#include "server/host/TRestFace.h"

#include "server/host/TAddressKey.h"
#include "server/host/TAsciiJson.h"
#include "server/host/THttpConnectionGuard.h"
#include "server/host/TRestPath.h"

#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QMetaEnum>
#include <QRegularExpression>
#include <QUrl>

namespace {

const QByteArray JsonType = QByteArrayLiteral("application/json");
const QByteArray TextType = QByteArrayLiteral("text/plain");

// Every failure past routing (unknown class or method, bad parameter, thrown exception, missing
// cache entry) uses the default 500 with a body of the form {"error": message}.
TRestReply ErrorReply(const QString &message, int status = 500)
{
    TServerJson body = TServerJson::object();
    body["error"] = message.toStdString();
    return {status, JsonType, AsciiJson(body)};
}

TRestReply ResultReply(TServerJson body)
{
    return {200, JsonType, AsciiJson(body)};
}

// A segment that is not valid percent-encoded UTF-8 never matches any name.
bool SameName(const QByteArray &segment, const QString &name)
{
    const std::optional<QString> decoded = DecodeSegment(segment);
    return decoded && decoded->compare(name, Qt::CaseInsensitive) == 0;
}

// A decimal 32-bit integer: optional minus sign, then digits only.
std::optional<int> ParseInt32(const QString &text)
{
    // The pattern rejects "+5", " 5", "" and anything over ten digits, so toInt only has to decide
    // whether the value fits: "2147483647" parses, while "2147483648" matches the pattern but
    // fails toInt and gives nothing.
    static const QRegularExpression pattern(QStringLiteral("^-?[0-9]{1,10}$"));
    if (!pattern.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// Client-supplied names and paths in error texts and log lines are cut to 40 characters plus
// "...".
QString Abbreviated(const QString &text)
{
    constexpr qsizetype limit = 40;
    return text.size() <= limit ? text : text.left(limit) + QStringLiteral("...");
}

} // namespace

TRestFace::TRestFace(std::vector<TServerMethod> methods, TEventLog log, TMachineKeys machines, THoldsSeat holdsSeat,
                     QObject *parent)
    : QObject(parent),
      FMethods(std::move(methods)),
      FLog(std::move(log)),
      FMachines(machines),
      FHoldsSeat(std::move(holdsSeat))
{
}

TRestFace::~TRestFace() = default;

// Linear scan; the first method whose name matches ignoring case wins.
const TServerMethod *TRestFace::FindMethod(const QString &name) const
{
    for (const TServerMethod &method : FMethods) {
        if (method.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &method;
    }
    return nullptr;
}

TRestReply TRestFace::Handle(const QByteArray &verb, const QByteArray &rawPath, const QByteArray &accept,
                             const TCallContext &caller)
{
    // The length is checked before anything is split or decoded, so an overlong path costs no
    // further work.
    if (rawPath.size() > MaxPathLength)
        return ErrorReply(QStringLiteral("Request too long"), 414);
    const QList<QByteArray> segments = SplitRawPath(rawPath);
    // The path is checked before the verb: a POST to an unknown path gets 404, and a POST under
    // /datasnap gets 501.
    if (segments.size() < 2 || !SameName(segments.at(0), QStringLiteral("datasnap")))
        return {404, TextType, QByteArrayLiteral("Not Found")};
    if (verb != "GET")
        return {501, TextType, QByteArrayLiteral("Not Implemented")};
    // This is a plain substring test on the raw header, so "application/rest" anywhere in Accept
    // selects the cached reply.
    if (SameName(segments.at(1), QStringLiteral("rest")))
        return HandleMethod(segments.mid(2), accept.contains("application/rest"), caller);
    if (SameName(segments.at(1), QStringLiteral("cache")))
        return HandleCache(segments.mid(2));
    return {404, TextType, QByteArrayLiteral("Not Found")};
}

TRestReply TRestFace::HandleMethod(const QList<QByteArray> &segments, bool cached, const TCallContext &caller)
{
    if (segments.size() < 2)
        return ErrorReply(QStringLiteral("A class and a method name are required"));
    if (!SameName(segments.at(0), QLatin1String(ClassName)))
        return ErrorReply(QStringLiteral("Unknown class %1")
                              .arg(Abbreviated(DecodeSegment(segments.at(0)).value_or(QString()))));
    const QString methodName = DecodeSegment(segments.at(1)).value_or(QString());
    const TServerMethod *method = FindMethod(methodName);
    if (!method)
        return ErrorReply(QStringLiteral("Unknown method %1").arg(Abbreviated(methodName)));

    const QList<QByteArray> params = segments.mid(2);
    // Fewer parameters than declared are allowed and more are refused; for example, a call with 4
    // parameters to a 3-parameter method is refused.
    if (params.size() > static_cast<qsizetype>(method->Params.size()))
        return ErrorReply(QStringLiteral("%1 takes %2 parameters, not %3")
                              .arg(method->Name).arg(method->Params.size()).arg(params.size()));
    std::vector<std::variant<QString, int>> values;
    for (std::size_t i = 0; i < method->Params.size(); ++i) {
        const TParamSpec &spec = method->Params[i];
        const qsizetype index = static_cast<qsizetype>(i);
        // A missing trailing parameter reads as an empty string. That is fine for Text, but an
        // Integer needs digits, so "PlayCard/5" fails with "Parameter ACard must be a 32-bit
        // integer, not """.
        const std::optional<QString> text = index < params.size() ? DecodeSegment(params.at(index)) : QString();
        if (!text)
            return ErrorReply(QStringLiteral("Parameter %1 is not percent-encoded UTF-8").arg(spec.Name));
        if (spec.Kind == TParamKind::Text) {
            values.emplace_back(*text);
            continue;
        }
        const std::optional<int> number = ParseInt32(*text);
        if (!number)
            return ErrorReply(QStringLiteral("Parameter %1 must be a 32-bit integer, not \"%2\"")
                                  .arg(spec.Name, Abbreviated(*text)));
        values.emplace_back(*number);
    }

    std::optional<TServerJson> result;
    // EMethodError derives from std::runtime_error, so a method's own failure arrives here and its
    // message becomes the error text.
    try {
        result = method->Handler(TMethodArgs(std::move(values)), caller);
    } catch (const std::exception &e) {
        return ErrorReply(QString::fromUtf8(e.what()));
    }

    TServerJson body = TServerJson::object();
    body["result"] = TServerJson::array();
    // A method without a result answers {"result":[]}, whether or not the cached form was asked
    // for.
    if (!result)
        return ResultReply(std::move(body));
    if (!cached) {
        body["result"].push_back(std::move(*result));
        return ResultReply(std::move(body));
    }
    // The first cached call gets id 0 and answers {"result":["0/0/0"],"cacheId":0,"cmdIndex":0};
    // the value itself is read back later from /datasnap/cache/0/0/0.
    const int cacheId = FCache.Keep(std::move(*result));
    body["result"].push_back(TResultCache::CachePath(cacheId).toStdString());
    body["cacheId"] = cacheId;
    body["cmdIndex"] = 0;
    return ResultReply(std::move(body));
}

TRestReply TRestFace::HandleCache(const QList<QByteArray> &segments)
{
    // The segments are decoded one by one and joined with "/", so /datasnap/cache/3/0/0 looks up
    // "3/0/0". An undecodable segment becomes empty and cannot match any "<id>/0/0" path.
    QStringList parts;
    for (const QByteArray &segment : segments)
        parts.append(DecodeSegment(segment).value_or(QString()));
    const QString path = parts.join(QLatin1Char('/'));
    std::optional<TServerJson> value = FCache.Find(path);
    if (!value)
        return ErrorReply(QStringLiteral("No cached value at %1").arg(Abbreviated(path)));
    TServerJson body = TServerJson::object();
    body["result"] = std::move(*value);
    return ResultReply(std::move(body));
}

quint16 TRestFace::Listen(const QHostAddress &address, quint16 port, std::chrono::milliseconds idleTimeout)
{
    auto server = std::make_unique<QHttpServer>();
    server->setMissingHandler([this](const QHttpServerRequest &request, QHttpServerResponder &&responder) {
        // The method's enum key is uppercased so that it compares equal to the "GET" that Handle
        // tests for.
        const QByteArray verb = QByteArray(QMetaEnum::fromType<QHttpServerRequest::Method>()
                                               .valueToKey(static_cast<int>(request.method())))
                                    .toUpper();
        // The fully encoded form keeps the percent escapes, so the path is split on "/" before any
        // segment is decoded.
        const QByteArray rawPath = request.url().path(QUrl::FullyEncoded).toLatin1();
        const QString key = FMachines.KeyOf(request.remoteAddress());
        const TRestReply reply = Handle(verb, rawPath, request.value(QByteArrayLiteral("Accept")), {key});
        if (FLog)
            FLog(QStringLiteral("REST %1 %2 %3 -> %4").arg(key, QString::fromLatin1(verb),
                                                           Abbreviated(QString::fromLatin1(rawPath)))
                     .arg(reply.Status));
        responder.write(reply.Body, reply.ContentType,
                        static_cast<QHttpServerResponder::StatusCode>(reply.Status));
    });
    // If listening fails, the HTTP server made above is destroyed when this function returns, and
    // any server from an earlier successful Listen stays in FServer.
    auto *tcp = new TGuardedTcpServer(idleTimeout, FMachines, FHoldsSeat, server.get());
    if (!tcp->listen(address, port)) {
        delete tcp;
        return 0;
    }
    server->bind(tcp);
    // FServer owns the HTTP server from here on; a later successful Listen replaces it.
    FServer = std::move(server);
    return tcp->serverPort();
}
