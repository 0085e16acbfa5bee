/*
 * Adds a person-number filter to the summary's report and puts in the detail download with its own
 * columns. The inherited run() calls download() for the file, fills the columns by position and
 * then calls finishRows(), which relabels the last row as the totals.
 */
#include "YB_Yinhai_DetailForm.h"

#include "YinhaiModule.h"

#include <QLineEdit>

namespace {

using ReportFrame::Column;

Column text(const char *name, const char *label, int size) { return {QLatin1String(name), QString::fromUtf8(label), FieldKind::Text, size}; }
Column amount(const char *name, const char *label) { return {QLatin1String(name), QString::fromUtf8(label), FieldKind::Bcd}; }

} // namespace

// The columns stand in the order of the values in the file: run() pairs them by index, so moving
// one here puts data under the wrong heading.
TFormYB_Yinhai_Detail::TFormYB_Yinhai_Detail(QWidget *parent)
    : TFormYB_Yinhai_Summary(Kind{"TFormYB_Yinhai_Detail", "医保结算明细表",
                                  {text("KH", "卡号", 20), text("GRBH", "个人编号", 20), text("XM", "姓名", 20),
                                   text("ZFLX", "支付类别", 20), text("JZBH", "就诊编号", 20), amount("ZFY", "总费用"),
                                   amount("ZFFY", "自费费用"), amount("JBYLZF", "基本医疗支付"), amount("DEYLZF", "大额医疗支付"),
                                   amount("GRZHZF", "个人账户支付"), amount("GRXJZF", "个人现金支付"),
                                   text("JSSJ", "结算时间", 20)}},
                             parent)
{
    Edit_GRBH = new QLineEdit(this);
    Edit_GRBH->setObjectName(QStringLiteral("Edit_GRBH"));
    addFilter(QStringLiteral("个人编号："), Edit_GRBH);
}

bool TFormYB_Yinhai_Detail::download(const QString &from, const QString &to, QString &fileName)
{
    TFormYB_Yinhai *m = yinhai();
    return m && m->DownloadDetail46(from, to, Edit_GRBH->text().trimmed(), fileName);
}

void TFormYB_Yinhai_Detail::finishRows()
{
    // The file's last line is its totals line.
    RowSetModel &r = result();
    if (r.rowCount() == 0)
        return;
    const int last = r.rowCount() - 1;
    // Read before the cell is overwritten: the totals line has its count in the GRBH position, so
    // "35" becomes "人次:35".
    const QString count = r.value(last, QStringLiteral("GRBH")).toString();
    r.setValue(last, QStringLiteral("KH"), QStringLiteral("合计"));
    r.setValue(last, QStringLiteral("GRBH"), QStringLiteral("人次:") + count);
}
