/*
 * Converts text to and from GBK through a codec looked up on first use, with the system's 8-bit
 * encoding in its place when Qt offers none.
 */
#include "Gbk.h"

#include <QStringDecoder>
#include <QTextCodec>

namespace Gbk {

static QTextCodec *codec()
{
    static QTextCodec *c = QTextCodec::codecForName("GBK");
    return c;
}

QByteArray encode(const QString &text) { return codec() ? codec()->fromUnicode(text) : text.toLocal8Bit(); }
QString decode(const QByteArray &bytes) { return codec() ? codec()->toUnicode(bytes) : QString::fromLocal8Bit(bytes); }
int byteWidth(const QString &text) { return encode(text).size(); }

bool isValidUtf8(const QByteArray &bytes)
{
    // Stateless makes a sequence cut short at the end an error, not a start to be continued.
    QStringDecoder d(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Decoding happens when the result becomes a QString, so hasError has to be asked after this
    // line.
    const QString s = d.decode(bytes);
    return !d.hasError();
}

QString decodeUtf8OrGbk(const QByteArray &bytes)
{
    if (isValidUtf8(bytes)) {
        QByteArray b = bytes;
        if (b.startsWith("\xEF\xBB\xBF"))
            b.remove(0, 3);
        return QString::fromUtf8(b);
    }
    return decode(bytes);
}

} // namespace Gbk
