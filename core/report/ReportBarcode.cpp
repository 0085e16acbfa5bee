/*
 * Turns text into a grid of dark and light modules, with ZXing for barcodes and libqrencode for QR
 * codes. Both encoders clear the caller's symbol first, refuse empty text and fill the symbol only
 * from a finished encoding, so after a false return it is null. The reason goes to the error
 * pointer, which may be null.
 */
#include "ReportBarcode.h"

#include <ZXing/BarcodeFormat.h>
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>
#include <qrencode.h>

#include <exception>

namespace Report {

namespace {

bool formatOf(const QString &name, ZXing::BarcodeFormat &format)
{
    static const struct {
        const char *name;
        ZXing::BarcodeFormat format;
    } kFormats[] = {
        {"Code128", ZXing::BarcodeFormat::Code128}, {"Code39", ZXing::BarcodeFormat::Code39},
        {"Code93", ZXing::BarcodeFormat::Code93},   {"EAN13", ZXing::BarcodeFormat::EAN13},
        {"EAN8", ZXing::BarcodeFormat::EAN8},       {"UPCA", ZXing::BarcodeFormat::UPCA},
        {"UPCE", ZXing::BarcodeFormat::UPCE},       {"ITF", ZXing::BarcodeFormat::ITF},
        {"Codabar", ZXing::BarcodeFormat::Codabar},
    };
    for (const auto &f : kFormats) {
        // Names match without regard to case, so "ean13" finds EAN13; an unknown name leaves the
        // format unset.
        if (name.compare(QLatin1String(f.name), Qt::CaseInsensitive) == 0) {
            format = f.format;
            return true;
        }
    }
    return false;
}

} // namespace

bool encodeBarcode(const QString &symbology, const QString &text, Symbol &symbol, QString *error)
{
    symbol = Symbol();
    ZXing::BarcodeFormat format;
    if (!formatOf(symbology, format)) {
        if (error)
            *error = QStringLiteral("未知的条码类型%1").arg(symbology);
        return false;
    }
    if (text.isEmpty()) {
        if (error)
            *error = QStringLiteral("条码内容为空");
        return false;
    }
    try {
        // Width 0 makes the writer use its natural size, one column per module, and height 1 gives
        // the single row that is read below. The library reports unsuitable text by throwing.
        const ZXing::BitMatrix bits =
            ZXing::MultiFormatWriter(format).setMargin(0).encode(text.toStdWString(), 0, 1);
        symbol.width = bits.width();
        symbol.height = 1;
        symbol.modules.resize(size_t(symbol.width));
        for (int x = 0; x < symbol.width; ++x)
            symbol.modules[size_t(x)] = bits.get(x, 0) ? 1 : 0;
        return true;
    } catch (const std::exception &e) {
        if (error)
            *error = QStringLiteral("“%1”不能写成%2条码：%3").arg(text, symbology, QString::fromUtf8(e.what()));
        // Clears whatever was filled in before the exception, so that failure leaves a null
        // symbol.
        symbol = Symbol();
        return false;
    }
}

bool encodeQrCode(const QString &text, const QString &level, Symbol &symbol, QString *error)
{
    symbol = Symbol();
    if (text.isEmpty()) {
        if (error)
            *error = QStringLiteral("二维码内容为空");
        return false;
    }
    QRecLevel ec = QR_ECLEVEL_M;
    // Spaces and case are ignored, so " h " selects H; anything unrecognised keeps M.
    const QString l = level.trimmed().toUpper();
    if (l == QLatin1String("L"))
        ec = QR_ECLEVEL_L;
    else if (l == QLatin1String("Q"))
        ec = QR_ECLEVEL_Q;
    else if (l == QLatin1String("H"))
        ec = QR_ECLEVEL_H;
    const QByteArray bytes = text.toUtf8();
    // Version 0 lets the library pick the smallest size that fits. The length is passed
    // explicitly, so the bytes need no terminator.
    QRcode *code = QRcode_encodeData(int(bytes.size()), reinterpret_cast<const unsigned char *>(bytes.constData()), 0, ec);
    if (!code) {
        if (error)
            *error = QStringLiteral("“%1”不能写成二维码").arg(text);
        return false;
    }
    symbol.width = code->width;
    symbol.height = code->width;
    symbol.modules.resize(size_t(code->width) * size_t(code->width));
    // Only the lowest bit of each libqrencode byte says dark or light; the others describe the
    // module's role and must be masked off for the 0 or 1 that Symbol holds.
    for (size_t i = 0; i < symbol.modules.size(); ++i)
        symbol.modules[i] = code->data[i] & 1;
    // The library owns this memory, so it is released only after the modules are copied.
    QRcode_free(code);
    return true;
}

} // namespace Report
