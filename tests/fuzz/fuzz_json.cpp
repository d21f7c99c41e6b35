// JSON values and result texts as the client reads them from the network:
// any bytes as a JSON text, as a reply envelope and as an integer.
// Properties: a parse fails only with EJSONError; a parsed value dumps to a
// text that parses back to the same value; ParseCut reads the same value and
// cuts nothing wherever Parse succeeds; a result text is shown whole or cut
// to a prefix with an ellipsis that splits no surrogate pair; an integer is
// read exactly when the text is a sign and digits within 32 bits, and then
// equals them; a reply envelope fails only with ERestError.
#include "tests/fuzz/FuzzTarget.h"

#include "net/DSRestWire.h"
#include "net/ERestError.h"
#include "platform/TJSONValue.h"
#include "platform/TShownText.h"

#include <QRegularExpression>

namespace {

using vantfuzz::Check;

// Whether the text is a decimal 32-bit integer, decided on the digits
// themselves, and which one.
std::optional<int> ExpectedInteger(const QString &AText)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("([+-]?)0*([0-9]+)")));
    const QRegularExpressionMatch match = pattern.match(AText);
    if (!match.hasMatch())
        return std::nullopt;
    const QString digits = match.captured(2);
    const bool negative = match.captured(1) == u"-";
    const QString limit = negative ? QStringLiteral("2147483648") : QStringLiteral("2147483647");
    if (digits.size() > limit.size() || (digits.size() == limit.size() && digits > limit))
        return std::nullopt;
    const long long magnitude = digits.toLongLong();
    return static_cast<int>(negative ? -magnitude : magnitude);
}

void CheckInteger(const QString &AText)
{
    std::optional<int> read;
    try {
        read = vantjson::ParseInteger(AText);
    } catch (const EJSONError &) {
    }
    Check(read == ExpectedInteger(AText), "ParseInteger disagrees with the digits of " + AText.left(80).toStdString());
}

void CheckShown(const QString &AText)
{
    bool cut = false;
    const QString shown = ShownText(AText, &cut);
    if (!cut) {
        Check(shown == AText && AText.size() <= MaxShownLength, "a short text is shown whole");
        return;
    }
    Check(shown.endsWith(QChar(0x2026)) && shown.size() <= MaxShownLength + 1, "a cut text ends in an ellipsis");
    const QString kept = shown.chopped(1);
    Check(AText.startsWith(kept), "a cut text is a prefix of the text");
    Check(kept.isEmpty() || !kept.back().isHighSurrogate(), "a cut never splits a surrogate pair");
}

struct TJsonHarness
{
    void operator()(std::string_view AInput)
    {
        CheckInteger(QString::fromUtf8(AInput.data(), static_cast<qsizetype>(AInput.size())));
        try {
            (void)dsrest::ReadReplyMember(200, AInput, "result");
            (void)dsrest::ReadReplyMember(500, AInput, "result");
        } catch (const ERestError &) {
        }

        std::optional<TJSONValue> parsed;
        try {
            parsed = vantjson::Parse(AInput);
        } catch (const EJSONError &) {
        }
        std::optional<vantjson::TCutValue> cut;
        try {
            cut = vantjson::ParseCut(AInput);
        } catch (const EJSONError &) {
        }
        if (!parsed) {
            Check(!cut || cut->Cut, "ParseCut reads whole what Parse refuses");
            return;
        }
        Check(cut && !cut->Cut && cut->Value == *parsed, "ParseCut reads what Parse reads");
        Check(vantjson::Parse(parsed->Dump()) == *parsed, "a dumped value parses back to the same value");

        const TJSONValue &value = *parsed;
        const QString text = vantjson::ValueText(value);
        CheckShown(text);
        if (value.IsNumber() || value.IsString()) {
            CheckInteger(text);
        } else {
            bool refused = false;
            try {
                (void)vantjson::ReadInteger(value);
            } catch (const EJSONError &) {
                refused = true;
            }
            Check(refused, "only a number or a string reads as an integer");
        }
        for (const auto &[name, member] : value.Members()) {
            Check(value.Find(name) != nullptr, "every member is found by its name");
            CheckShown(vantjson::ValueText(member));
            if (name.find('.') == std::string::npos)
                Check(vantjson::FindValue(value, QString::fromStdString(name)) != nullptr,
                      "a member is found by its path");
        }
    }
};

} // namespace

VANT_FUZZ_TARGET(json, TJsonHarness)
