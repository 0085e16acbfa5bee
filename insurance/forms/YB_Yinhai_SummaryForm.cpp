/*
 * Runs a report over a date range: a file is downloaded and its lines are copied into the result
 * set by column position. run() fixes the order of the steps, while the Kind given to the
 * constructor and the virtual download() and finishRows() let a derived report change the columns,
 * the file and the treatment of the last row.
 */
#include "YB_Yinhai_SummaryForm.h"

#include "DataModule.h"
#include "InsuranceSwitchboard.h"
#include "YinhaiModule.h"
#include "InsuranceWindows.h"

#include <QDateEdit>

namespace {

using ReportFrame::Column;

Column text(const char *name, const char *label, int size) { return {QLatin1String(name), QString::fromUtf8(label), FieldKind::Text, size}; }
Column integer(const char *name, const char *label) { return {QLatin1String(name), QString::fromUtf8(label), FieldKind::Integer}; }
Column amount(const char *name, const char *label) { return {QLatin1String(name), QString::fromUtf8(label), FieldKind::Bcd}; }

} // namespace

TFormYB_Yinhai_Summary::TFormYB_Yinhai_Summary(QWidget *parent)
    : TFormYB_Yinhai_Summary(Kind{"TFormYB_Yinhai_Summary", "医保结算汇总表",
                                  {integer("XH", "序号"), text("XZLX", "险种类型", 30), integer("RC", "人次"),
                                   amount("ZFY", "总费用"), amount("ZFFY", "自费费用"), amount("JBYLZF", "基本医疗支付"),
                                   amount("GRZHZF", "个人账户支付"), amount("DEYLZF", "大额医疗支付")}},
                             parent)
{
}

// The count is kept because run() needs it twice, to read the file and to limit the fields it
// fills.
TFormYB_Yinhai_Summary::TFormYB_Yinhai_Summary(const Kind &kind, QWidget *parent)
    : ReportWindow(InsuranceWindows::ReportOptions(kind.objectName, kind.caption), parent), m_columnCount(int(kind.columns.size()))
{
    defineResult(kind.columns);
}

TFormYB_Yinhai *TFormYB_Yinhai_Summary::yinhai()
{
    if (!DMForm::IsInsuranceConfigured())
        return nullptr;
    return dynamic_cast<TFormYB_Yinhai *>(Vendor::ModuleOf(kYinhaiInterface));
}

bool TFormYB_Yinhai_Summary::download(const QString &from, const QString &to, QString &fileName)
{
    TFormYB_Yinhai *m = yinhai();
    return m && m->DownloadSummaryQ99A(from, to, fileName);
}

void TFormYB_Yinhai_Summary::run()
{
    RowSetModel &r = result();
    // Done before the download, so a failure does not leave the rows of an earlier period on view.
    r.clearRows();
    const QString from = DateTimePicker1->date().toString(QStringLiteral("yyyy-MM-dd"));
    const QString to = DateTimePicker2->date().toString(QStringLiteral("yyyy-MM-dd"));
    QString fileName;
    if (!download(from, to, fileName))
        return;
    QStringList fields;
    for (int c = 0; c < r.fieldCount() && c < m_columnCount; ++c)
        fields << r.fieldAt(c).name;
    for (const QStringList &values : TFormYB_Yinhai::ReadReportFile(fileName, m_columnCount)) {
        const int row = r.appendRow();
        // A line of five values fills the first five fields and leaves the rest unset; surplus
        // values are dropped. Empty values are skipped, so a number column is not handed an empty
        // string.
        for (int c = 0; c < values.size() && c < fields.size(); ++c)
            if (!values.at(c).isEmpty())
                r.setValue(row, fields.at(c), values.at(c));
    }
    // Also reached when the file gave no lines, so an override must cope with an empty result set.
    finishRows();
    applyLayout();
}

QString TFormYB_Yinhai_Summary::pageHeader() const
{
    return QStringLiteral("日期范围:") + DateTimePicker1->date().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("至")
           + DateTimePicker2->date().toString(QStringLiteral("yyyy-MM-dd"));
}
