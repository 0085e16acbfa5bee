/*
 * Fills a result table with the lines of the profit statement and their two amounts. The
 * constructor sets up the columns and shows the bare definition, so the lines stand there before
 * the first run. run() loads the definition again, has the amounts computed into that vector and
 * hands it to show(), which rebuilds the table.
 */
#include "forms/ZW_LRBForm.h"

#include "DataModule.h"
#include "ReportErrors.h"
#include "forms/ZW_LRB_DYForm.h"

#include <QDateEdit>
#include <QProgressBar>

#include <algorithm>

namespace {
QString S(const char *text) { return QString::fromUtf8(text); }
} // namespace

TFormZW_LRB::TFormZW_LRB(QWidget *parent) : BookWindow(QStringLiteral("TFormZW_LRB"), S("利润表"), QStringLiteral("ZW301"), parent)
{
    addDefineButton(tbExit, [](QWidget *owner) {
        TFormZW_LRB_DY dialog(owner);
        dialog.exec();
    });
    addProgressBar();
    defineResult({{"XM", S("项目"), FieldKind::Text, 50, 30},
                  {"HC", S("行次"), FieldKind::Integer, 0, 6},
                  {"BQ", S("本期数"), FieldKind::Bcd, 0, 14},
                  {"LJ", S("本年累计数"), FieldKind::Bcd, 0, 14},
                  {"KMBM", "KMBM", FieldKind::Text, 10, 10, false},
                  {"YSF", "YSF", FieldKind::Text, 2, 4, false}});
    DMForm::ReportErrors([&] { show(Statements::LoadProfitDefinition(FormDM->MainConnection)); });
}

void TFormZW_LRB::show(const std::vector<Statements::ProfitLine> &lines)
{
    // The old rows go first; otherwise a second run would append its lines below those of the
    // first.
    table().clear();
    RowSetModel &m = result();
    for (const Statements::ProfitLine &l : lines) {
        const int row = m.appendRow();
        m.setValue(row, QStringLiteral("XM"), l.caption);
        // A line number that is missing or 0 becomes a null value and leaves the cell blank; 5 is
        // stored as 5.
        m.setValue(row, QStringLiteral("HC"), l.hc && *l.hc != 0 ? QVariant(*l.hc) : QVariant());
        m.setValue(row, QStringLiteral("KMBM"), l.account);
        m.setValue(row, QStringLiteral("YSF"), l.op);
        SetAmount(m, row, QStringLiteral("BQ"), l.bq);
        SetAmount(m, row, QStringLiteral("LJ"), l.lj);
    }
    for (const char *f : {"BQ", "LJ"})
        if (DataField *field = m.field(QLatin1String(f)))
            field->displayFormat = QStringLiteral("0.00");
    applyLayout();
}

void TFormZW_LRB::run()
{
    // A refused range ends the run before the table is touched, so the previous result stays on
    // show.
    if (!checkOneYear())
        return;
    std::vector<Statements::ProfitLine> lines = Statements::LoadProfitDefinition(FormDM->MainConnection);
    // An empty definition gives the range 1 to 1 instead of 1 to 0; 20 lines give 1 to 20, which
    // the callback below steps through.
    ProgressBar1->setRange(1, std::max<int>(1, int(lines.size())));
    Statements::ComputeProfit(lines, DateTimePicker1->date(), DateTimePicker2->date(),
                              [this](int line) { ProgressBar1->setValue(line); });
    show(lines);
}

QString TFormZW_LRB::pageHeader() const { return S("日期范围:") + period().from + S("至") + period().to; }
