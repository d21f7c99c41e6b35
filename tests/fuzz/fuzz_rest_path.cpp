// The raw request path of the server's REST face: split on "/" first, each
// segment percent-decoded by itself.
// Properties: the segments joined again are the path less one leading and
// one trailing "/"; a segment decodes unless a "%" lacks two hex digits or
// its bytes are not UTF-8; and whatever text the client's encoder makes of a
// segment decodes back to the same text, for the text of the input and for
// each decoded segment.
#include "tests/fuzz/FuzzTarget.h"

#include "net/DSRestWire.h"
#include "server/host/TRestPath.h"

#include <cctype>

namespace {

using vantfuzz::Check;

bool WellEncoded(const QByteArray &ASegment)
{
    for (qsizetype at = ASegment.indexOf('%'); at >= 0; at = ASegment.indexOf('%', at + 3))
        if (at + 2 >= ASegment.size() || !std::isxdigit(static_cast<unsigned char>(ASegment.at(at + 1))) ||
            !std::isxdigit(static_cast<unsigned char>(ASegment.at(at + 2))))
            return false;
    return QByteArrayView(QByteArray::fromPercentEncoding(ASegment)).isValidUtf8();
}

void CheckRoundTrip(const QString &AText)
{
    const QByteArray encoded = QByteArray::fromStdString(dsrest::EncodeSegment(AText));
    Check(!encoded.contains('/'), "an encoded segment holds no slash");
    Check(DecodeSegment(encoded) == AText, "the server decodes what the client encodes");
}

struct TRestPathHarness
{
    void operator()(std::string_view AInput)
    {
        const QByteArray path(AInput.data(), static_cast<qsizetype>(AInput.size()));
        const QList<QByteArray> segments = SplitRawPath(path);
        QByteArray inner = path;
        if (inner.startsWith('/'))
            inner.remove(0, 1);
        if (inner.endsWith('/'))
            inner.chop(1);
        Check(segments.join('/') == inner, "the segments make up the path");
        for (const QByteArray &segment : segments) {
            const std::optional<QString> decoded = DecodeSegment(segment);
            Check(decoded.has_value() == WellEncoded(segment), "a segment decodes exactly when it is well encoded");
            if (decoded)
                CheckRoundTrip(*decoded);
        }
        CheckRoundTrip(QString::fromUtf8(path));
    }
};

} // namespace

VANT_FUZZ_TARGET(rest_path, TRestPathHarness)
