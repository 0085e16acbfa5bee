#pragma once
// The insurer's QR codes of a sale (insurance vendor "东软二维码"): the insured person pays through
// the insurer's mobile application by scanning one code per group of five lines, at most six
// codes. Each code is an image the maker's web API makes from the group's payload.

#include "RowSet.h"
#include "Database.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace InsuranceQrcode {

/// Lines per image and images per sale.
inline constexpr int kLinesPerImage = 5;
inline constexpr int kImages = 6;

/// The refusal shown before any image is asked (institution number, region, too many lines);
/// empty when the images can be asked.
QString Refusal(int lineCount);

/// The insurer's code of the drug (the YB_YPXX row its BM_YP.YBBM names); empty when unmapped.
QString InsuranceDrugCode(Db::Connection &db, const QString &drug);

/// The payload of the image of `count` lines from `first`: the header fields "02", the
/// institution number, the last ten characters of the bill ID and ZJE, each closed by "^"; per
/// line ten fields each closed by "|" and the line closed by "$"; then "^".
QString Payload(const RowSet &header, const RowSet &lines, int first, int count,
                const std::function<QString(const QString &drug)> &insuranceCode);

/// The payloads of all images of the bill, in order.
QStringList Payloads(Db::Connection &db, const RowSet &header, const RowSet &lines);

/// The image the maker's web API gives for a payload; empty when the request failed.
QByteArray FetchImage(const QString &payload);

} // namespace InsuranceQrcode
