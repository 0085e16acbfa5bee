/*
 * Fills the balance sheet, whose rows each hold a left and a right statement line. Both sides have
 * the same six columns, told apart by the suffix 1 or 2 on the field name; the constructor defines
 * them and show() builds the same names to fill them. run() loads the definition afresh, has it
 * computed as of the end date and shows it.
 */
#include "forms/ZW_ZCFZBForm.h"

#include "DataModule.h"
#include "Prompter.h"
#include "ReportErrors.h"
#include "forms/ZW_ZCFZB_DYForm.h"

#include <QDateEdit>

namespace {
QString S(const char *text) { return QString::fromUtf8(text); }
} // namespace

TFormZW_ZCFZB::TFormZW_ZCFZB(QWidget *parent)
    : BookWindow(QStringLiteral("TFormZW_ZCFZB"), S("资产负债表"), QStringLiteral("ZW302"), parent, true, true)
{
    addDefineButton(tbBL, [](QWidget *owner) {
        TFormZW_ZCFZB_DY dialog(owner);
        dialog.exec();
    });
    std::vector<ReportFrame::Column> columns;
    // The first pass adds KMMC1 to YE1 and the second KMMC2 to YE2, so the left half stands before
    // the right. A column renamed here must be renamed in show() too.
    for (const char *side : {"1", "2"}) {
        const QString n = QLatin1String(side);
        columns.insert(columns.end(), {{"KMMC" + n, n == "1" ? S("资产") : S("负债及所有者权益"), FieldKind::Text, 50, 24},
                                       {"HC" + n, S("行次"), FieldKind::Integer, 0, 5},
                                       {"NC" + n, S("年初数"), FieldKind::Bcd, 0, 13},
                                       {"JF" + n, S("借方发生额"), FieldKind::Bcd, 0, 13, false},
                                       {"DF" + n, S("贷方发生额"), FieldKind::Bcd, 0, 13, false},
                                       {"YE" + n, S("期末数"), FieldKind::Bcd, 0, 13}});
    }
    defineResult(columns);
    DMForm::ReportErrors([&] { show(Statements::LoadSheetDefinition(FormDM->MainConnection)); });
}

void TFormZW_ZCFZB::show(const std::vector<Statements::SheetRow> &rows)
{
    table().clear();
    RowSetModel &m = result();
    for (const Statements::SheetRow &r : rows) {
        const int row = m.appendRow();
        // Both sides go into the same row: side 1 writes r.left to NC1, side 2 writes r.right to
        // NC2, and so on.
        for (int side = 1; side <= 2; ++side) {
            const Statements::SheetLine &l = side == 1 ? r.left : r.right;
            const QString n = QString::number(side);
            m.setValue(row, QStringLiteral("KMMC") + n, l.caption);
            // A missing or zero line number is stored as null, which leaves the cell blank.
            m.setValue(row, QStringLiteral("HC") + n, l.hc && *l.hc != 0 ? QVariant(*l.hc) : QVariant());
            SetAmount(m, row, QStringLiteral("NC") + n, l.nc);
            SetAmount(m, row, QStringLiteral("JF") + n, l.jf);
            SetAmount(m, row, QStringLiteral("DF") + n, l.df);
            SetAmount(m, row, QStringLiteral("YE") + n, l.ye);
        }
    }
    // Chosen by kind instead of by name, so the four amount columns of each side get two decimals,
    // JF and DF included.
    for (int f = 0; f < m.fieldCount(); ++f)
        if (m.fieldAt(f).kind == FieldKind::Bcd)
            m.fieldAt(f).displayFormat = QStringLiteral("0.00");
    applyLayout();
}

void TFormZW_ZCFZB::run()
{
    std::vector<Statements::SheetRow> rows = Statements::LoadSheetDefinition(FormDM->MainConnection);
    // Only the end date matters here. A refusal comes back as text, and the rows are shown all the
    // same, before the warning appears.
    const QString refusal = Statements::ComputeSheet(rows, DateTimePicker2->date());
    show(rows);
    if (!refusal.isEmpty())
        FormDM->prompter().warn(refusal, S("提示："));
}

QString TFormZW_ZCFZB::pageHeader() const { return S("截止日期：") + period().to; }
