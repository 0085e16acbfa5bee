#pragma once
// GBK at the edges that need bytes: receipt printers, fixed-width byte columns, digests of
// passwords, files and messages that are GBK on the wire.

#include <QByteArray>
#include <QString>

namespace Gbk {
QByteArray encode(const QString &text);
QString decode(const QByteArray &bytes);
/// Width of a text in GBK bytes (a Chinese character counts 2).
int byteWidth(const QString &text);
/// True when the bytes are valid UTF-8.
bool isValidUtf8(const QByteArray &bytes);
/// UTF-8 when the bytes are valid UTF-8, GBK otherwise.
QString decodeUtf8OrGbk(const QByteArray &bytes);
} // namespace Gbk
