/*
 * Converts a log-viewer message to a compact JSON datagram and back, and formats it as one display
 * line. ToDatagram writes pid, kind, text and, only for object messages, class and name.
 * FromDatagram rejects anything that is not an object with a numeric pid, a string text and one of
 * the three kind names. It sets hasObject from whether a "class" key is present. DisplayLine
 * escapes control characters in every piece of text it shows.
 */
#include "log/TLogViewMessage.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

struct TKindName
{
    TLogViewMessage::TKind kind;
    QLatin1StringView name;
};

// Both ToDatagram and FromDatagram use this one table, so the names written and the names accepted
// cannot drift apart.
constexpr TKindName KindNames[] = {
    {TLogViewMessage::TKind::send, QLatin1StringView("send")},
    {TLogViewMessage::TKind::enter, QLatin1StringView("enter")},
    {TLogViewMessage::TKind::exit, QLatin1StringView("exit")},
};

QString EscapeControls(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // Backslashes are doubled first so escapes stay unambiguous: a literal backslash-n in the
        // text shows as "\\n", while a newline shows as "\n".
        if (u == u'\\')
            out += QStringLiteral("\\\\");
        else if (u == u'\n')
            out += QStringLiteral("\\n");
        else if (u == u'\r')
            out += QStringLiteral("\\r");
        else if (u == u'\t')
            out += QStringLiteral("\\t");
        else if (u < 0x20 || (u >= 0x7f && u < 0xa0))
            out += QStringLiteral("\\x%1").arg(int(u), 2, 16, QChar(u'0'));
        else
            out += c;
    }
    return out;
}

} // namespace

QByteArray TLogViewMessage::ToDatagram() const
{
    QJsonObject o;
    o.insert(QStringLiteral("pid"), pid);
    // A kind missing from the table writes no "kind" key, and FromDatagram then rejects the
    // datagram.
    for (const TKindName &k : KindNames) {
        if (k.kind == kind)
            o.insert(QStringLiteral("kind"), k.name);
    }
    o.insert(QStringLiteral("text"), text);
    if (hasObject) {
        o.insert(QStringLiteral("class"), objectClass);
        o.insert(QStringLiteral("name"), objectName);
    }
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

std::optional<TLogViewMessage> TLogViewMessage::FromDatagram(const QByteArray &datagram)
{
    const QJsonDocument doc = QJsonDocument::fromJson(datagram);
    if (!doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    const QJsonValue pid = o.value(QStringLiteral("pid"));
    const QJsonValue kind = o.value(QStringLiteral("kind"));
    const QJsonValue text = o.value(QStringLiteral("text"));
    if (!pid.isDouble() || !kind.isString() || !text.isString())
        return std::nullopt;

    TLogViewMessage m;
    // isDouble also accepts 12.5; toInteger returns 0 for a value that is not a whole qint64.
    m.pid = pid.toInteger();
    const TKindName *found = nullptr;
    for (const TKindName &k : KindNames) {
        if (kind.toString() == k.name)
            found = &k;
    }
    if (!found)
        return std::nullopt;
    m.kind = found->kind;
    m.text = text.toString();
    // "name" belongs to the object: without "class" there is none.
    m.hasObject = o.contains(QStringLiteral("class"));
    if (m.hasObject) {
        m.objectClass = o.value(QStringLiteral("class")).toString();
        m.objectName = o.value(QStringLiteral("name")).toString();
    }
    return m;
}

QString TLogViewMessage::DisplayLine() const
{
    // For example, pid 42 starts the line with "[pid 42] ", and an enter message then adds "-> ".
    QString line = QStringLiteral("[pid %1] ").arg(pid);
    switch (kind) {
    case TKind::send: break;
    case TKind::enter: line += QStringLiteral("-> "); break;
    case TKind::exit: line += QStringLiteral("<- "); break;
    }
    line += EscapeControls(text);
    if (hasObject) {
        line += objectClass.isEmpty()
            ? QStringLiteral("  (no object)")
            : QStringLiteral("  (%1 \"%2\")").arg(EscapeControls(objectClass),
                                                  EscapeControls(objectName));
    }
    return line;
}
