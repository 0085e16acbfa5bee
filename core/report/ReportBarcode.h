#pragma once
// The modules of barcodes and QR codes, worked out before painting so that a page can be
// checked without a screen and painted at any resolution.

#include <QString>

#include <cstdint>
#include <vector>

namespace Report {

/// Dark and light modules of a symbol: one row for a barcode, a square for a QR code.
struct Symbol {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> modules; ///< row by row, 1 dark

    bool isNull() const { return width == 0; }
    bool dark(int x, int y) const { return modules[size_t(y) * size_t(width) + size_t(x)] != 0; }
    bool operator==(const Symbol &) const = default;
};

/// The bars of `text` in the named symbology (barcodeSymbologies()), without quiet zones.
/// False with the reason in `error` when the text cannot be written in it (letters in an
/// EAN-13, a wrong check digit, an unknown symbology).
bool encodeBarcode(const QString &symbology, const QString &text, Symbol &symbol, QString *error);

/// The QR code of `text` (UTF-8 bytes) with the error-correction level "L", "M", "Q" or "H"
/// (any other: "M"), without the quiet zone.
bool encodeQrCode(const QString &text, const QString &level, Symbol &symbol, QString *error);

} // namespace Report
