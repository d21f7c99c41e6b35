#include "DSRestWire.h"

#include "net/ERestError.h"

#include <QStringList>
#include <cstring>

namespace dsrest {
namespace {

// The platform's set: every byte outside 0x21-0x7E, and | \ { } ^ / ? # % : .
// are encoded; everything else stays literal.
bool IsLiteral(unsigned char AByte)
{
    return AByte >= 0x21 && AByte <= 0x7E && std::strchr("|\\{}^/?#%:.", AByte) == nullptr;
}

template <typename Keep>
std::string Encode(std::string_view AUtf8, Keep AKeep)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string result;
    result.reserve(AUtf8.size());
    for (const char c : AUtf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (AKeep(byte)) {
            result += c;
        } else {
            result += '%';
            result += Hex[byte >> 4];
            result += Hex[byte & 0x0F];
        }
    }
    return result;
}

// A text with its control characters as blanks: a raw NUL would end an
// error's text where C reads it.
std::string Printable(std::string AText)
{
    for (char &c : AText)
        if (static_cast<unsigned char>(c) < 0x20)
            c = ' ';
    return AText;
}

// A text shortened to a readable length and printable, for error messages
// built from a body that is not an error reply.
std::string Excerpt(std::string_view ABody)
{
    return Printable(std::string(ABody.substr(0, 200)));
}

} // namespace

std::string EncodeSegment(const QString &AText)
{
    return Encode(AText.toStdString(), IsLiteral);
}

std::string MethodPath(const QString &ACommandText)
{
    const qsizetype dot = ACommandText.indexOf(QLatin1Char('.'));
    std::string path = "/datasnap/rest/";
    if (dot < 0)
        return path + EncodeSegment(ACommandText) + '/';
    return path + EncodeSegment(ACommandText.left(dot)) + '/' + EncodeSegment(ACommandText.mid(dot + 1)) + '/';
}

std::string CachePath(const QString &AItemPath)
{
    std::string path = "/datasnap/cache";
    for (const QString &part : AItemPath.split(QLatin1Char('/')))
        path += '/' + EncodeSegment(part);
    return path;
}

std::string EncodeQuery(const QString &AFilter)
{
    return Encode(AFilter.toStdString(), [](unsigned char AByte) { return AByte > 0x20 && AByte < 0x7F && AByte != '#'; });
}

TJSONValue ReadReplyMember(int AStatus, std::string_view ABody, const char *AMember)
{
    TJSONValue document;
    std::string unreadable; // why the body is no JSON, in the parser's words
    try {
        document = vantjson::Parse(ABody);
    } catch (const EJSONError &e) {
        unreadable = Excerpt(e.what());
    }
    if (AStatus < 200 || AStatus > 202) {
        if (const TJSONValue *error = document.Find("error"); error && error->IsString())
            throw ERestError(Printable(error->Text()), AStatus);
        throw ERestError("The server answered HTTP " + std::to_string(AStatus) +
                             (ABody.empty() ? std::string() : ": " + Excerpt(ABody)),
                         AStatus);
    }
    if (!unreadable.empty())
        throw ERestError("The server's reply cannot be read: " + unreadable, AStatus);
    if (!document.IsObject())
        throw ERestError("The server's reply is not a JSON object: " + Excerpt(ABody), AStatus);
    const TJSONValue *member = document.Find(AMember);
    if (!member)
        throw ERestError(std::string("The server's reply has no \"") + AMember + "\": " + Excerpt(ABody), AStatus);
    return *member;
}

} // namespace dsrest
