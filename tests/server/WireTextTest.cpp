// The wire's text layers: path segments and the ASCII JSON writer.
#include "server/host/TAddressKey.h"
#include "server/host/TAsciiJson.h"
#include "server/host/TRestPath.h"

#include <QHostAddress>
#include <gtest/gtest.h>

namespace {

// Each case decodes one segment on its own, so %2F yields a slash only after splitting. A plus
// sign stays literal, hex digits match in either case, an empty segment gives a null QString, and
// a truncated or non-hex escape gives nullopt.
TEST(RestPath, DecodesEachSegmentAlone)
{
    const struct
    {
        QByteArray segment;
        std::optional<QString> decoded;
    } cases[] = {
        {"Ann", QStringLiteral("Ann")},
        {"A%2Fb", QStringLiteral("A/b")},
        {"a+b", QStringLiteral("a+b")},
        {"a%20b", QStringLiteral("a b")},
        {"%c3%a9%C3%A9", QStringLiteral("\u00e9\u00e9")},
        {"", QString()},
        {"%", std::nullopt},
        {"%4", std::nullopt},
        {"%ZZ", std::nullopt},
        {"abc%G1", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DecodeSegment(c.segment), c.decoded) << c.segment.constData();
}

// The leading slash and one trailing slash are dropped. With "//" at the end, one empty segment
// survives, and an encoded %2F stays whole inside its segment.
TEST(RestPath, SplitsOnRawSlashesWithOneTrailingSlashAllowed)
{
    using L = QList<QByteArray>;
    EXPECT_EQ(SplitRawPath("/datasnap/rest/C/M/"), (L{"datasnap", "rest", "C", "M"}));
    EXPECT_EQ(SplitRawPath("/datasnap/rest/C/M"), (L{"datasnap", "rest", "C", "M"}));
    EXPECT_EQ(SplitRawPath("/C/M//"), (L{"C", "M", ""}));
    EXPECT_EQ(SplitRawPath("/C/M/a%2Fb/"), (L{"C", "M", "a%2Fb"}));
    EXPECT_TRUE(SplitRawPath("/").isEmpty());
}

TEST(AsciiJson, WritesEveryCharacterOutside32To126AsAnUpperCaseEscape)
{
    const TServerJson value = {{"na\tme", "J\u00f6rg/\U0001F600\x01\x7f\n\t\r\"\\~ "},
                               {"id", 7},
                               {"list", {true, nullptr, -1.5}}};
    EXPECT_EQ(AsciiJson(value), QByteArray(R"({"na\u0009me":"J\u00F6rg\/\uD83D\uDE00\u0001\u007F\u000A\u0009\u000D\"\\~ ",)"
                                           R"("id":7,"list":[true,null,-1.5]})"));
    EXPECT_EQ(serverjson::Parse(AsciiJson(value).toStdString()), value) << "it reads back as the same value";
}

TEST(AsciiJson, InvalidUtf8NeverThrows)
{
    EXPECT_EQ(AsciiJson(TServerJson(std::string("a\xff"))), QByteArray(R"("a\uFFFD")"));
}

TEST(MachineKeys, LoopbackIsOneMachineAndMappedIPv4IsPlainIPv4)
{
    // Every 127.x address and ::1 share one key, and a v4-mapped address keys as its plain dotted
    // form.
    const auto key = [](const char *address) { return TMachineKeys{}.KeyOf(QHostAddress(address)); };
    EXPECT_EQ(key("127.0.0.1"), key("127.0.0.2"));
    EXPECT_EQ(key("::1"), key("127.0.0.1"));
    EXPECT_EQ(key("::ffff:127.0.0.1"), key("127.0.0.1"));
    EXPECT_EQ(key("::ffff:192.168.1.20"), "192.168.1.20");
    EXPECT_NE(key("192.168.1.20"), key("192.168.1.21"));
    EXPECT_NE(key("127.0.0.1"), ServerAddressKey());
}

} // namespace
