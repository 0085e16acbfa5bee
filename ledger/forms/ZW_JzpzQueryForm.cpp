/*
 * Lists voucher headers by date range, word and audit state, and opens or prints the vouchers
 * found. run() refills the result from VoucherQuery::List, and the ID of a row is then the key for
 * opening the voucher and for fetching its print layout. Printing walks down from the current row
 * and moves the current row along with it. The column traits are set by decorate(), once after the
 * result is defined and again after each layout is applied.
 */
#include "forms/ZW_JzpzQueryForm.h"

#include "DataModule.h"
#include "GridLayout.h"
#include "OpenDJForm.h"
#include "Prompter.h"
#include "ReportErrors.h"
#include "Rights.h"
#include "VoucherModel.h"
#include "forms/DataGrid.h"
#include "forms/VoucherForm.h"
#include "forms/PrintFormat_ALLForm.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>

namespace {
QString S(const char *text) { return QString::fromUtf8(text); }

// A free function because its value goes to the base class constructor, before any member of the
// window exists.
ReportWindow::Options options()
{
    ReportWindow::Options o;
    o.objectName = QStringLiteral("TFormZW_JzpzQuery");
    o.caption = S("凭证查询");
    o.departments = false;
    o.columnSetUp = false;
    o.formatButton = true;
    return o;
}
} // namespace

TFormZW_JzpzQuery::TFormZW_JzpzQuery(QWidget *parent) : ReportWindow(options(), parent)
{
    ComboBox_PZZ = new QComboBox(this);
    ComboBox_PZZ->setObjectName(QStringLiteral("ComboBox_PZZ"));
    ComboBox_PZZ->setEditable(true);
    ComboBox_PZZ->addItems({QString(), S("记"), S("收"), S("付"), S("转")});
    // The empty first entry is the start value, so the query gets an empty word until the clerk
    // picks or types one.
    ComboBox_PZZ->setCurrentIndex(0);
    ComboBox_PZZ->setMinimumWidth(64);
    addFilter(S("凭证字："), ComboBox_PZZ);
    auto *state = new QGroupBox(S("凭证状态"), this);
    state->setObjectName(QStringLiteral("RadioGroup_SH"));
    auto *states = new QHBoxLayout(state);
    rbAll = new QRadioButton(S("全部"), state);
    rbAudited = new QRadioButton(S("已审核"), state);
    rbUnaudited = new QRadioButton(S("未审核"), state);
    for (QRadioButton *b : {rbAll, rbAudited, rbUnaudited})
        states->addWidget(b);
    // Radio buttons with the same parent exclude each other, so with this start value one of the
    // three states is checked from the beginning.
    rbAll->setChecked(true);
    addFilter(QString(), state);

    defineResult({{"ID", S("凭证编号"), FieldKind::Text, 30, 18},
                  {"RQ", S("编制日期"), FieldKind::Date, 0, 10},
                  {"PZZ", S("凭证字"), FieldKind::Text, 10, 6},
                  {"FJS", S("附件数量"), FieldKind::Integer, 0, 8},
                  {"ZDR", S("制单人"), FieldKind::Text, 20, 10},
                  {"SHR", S("审核人"), FieldKind::Text, 20, 10},
                  {"DJMC", S("原始单据|类型"), FieldKind::Text, 20, 12},
                  {"DJID", S("原始单据|编号"), FieldKind::Text, 30, 18},
                  {"SH", S("审核"), FieldKind::Text, 1, 4}});
    setBillFields(QStringLiteral("DJMC"), QStringLiteral("DJID"), true);
    DBGridEh1->setToolTip(S("双击 － 打开原始单据"));
    // The column is looked up by field at the time of the click, so the button keeps working when
    // ID is not the first column; buttons of other columns are ignored here.
    connect(DBGridEh1, &DataGrid::editButtonClicked, this, [this](int column, int row) {
        if (column == DBGridEh1->gridLayout().indexOfField(QStringLiteral("ID")))
            DBGridEh1Columns0EditButtonClick(row);
    });
    decorate();
}

// Can be repeated freely, since it sets fixed values. run() calls it again after applyLayout() so
// that these traits hold whatever the layout has put in place. A field without a column gives a
// negative index and is skipped.
void TFormZW_JzpzQuery::decorate()
{
    if (DataField *rq = result().field(QStringLiteral("RQ")))
        rq->displayFormat = QStringLiteral("yyyy/MM/dd");
    GridLayout &grid = DBGridEh1->gridLayout();
    GridLayout::Update update(grid);
    if (const int c = grid.indexOfField(QStringLiteral("ID")); c >= 0)
        grid.column(c).editButton = true;
    if (const int c = grid.indexOfField(QStringLiteral("SH")); c >= 0)
        grid.column(c).checkBox = true;
    if (const int c = grid.indexOfField(QStringLiteral("FJS")); c >= 0)
        grid.column(c).alignment = Qt::AlignHCenter;
    grid.notifyChanged();
}

void TFormZW_JzpzQuery::run()
{
    const VoucherQuery::State state = rbAudited->isChecked()     ? VoucherQuery::State::Audited
                                      : rbUnaudited->isChecked() ? VoucherQuery::State::Unaudited
                                                                 : VoucherQuery::State::All;
    // The old rows go before the query runs, so a query that throws leaves an empty list and not
    // one that contradicts the filters.
    table().clear();
    // The names repeat the fields of defineResult in the same order; change both lists together.
    table().append(VoucherQuery::List(FormDM->MainConnection, DateTimePicker1->date(), DateTimePicker2->date(),
                                      ComboBox_PZZ->currentText().trimmed(), state),
                   {"ID", "RQ", "PZZ", "FJS", "ZDR", "SHR", "DJMC", "DJID", "SH"});
    applyLayout();
    decorate();
}

QString TFormZW_JzpzQuery::exportTitle() const { return S("记账凭证清单"); }

void TFormZW_JzpzQuery::DBGridEh1Columns0EditButtonClick(int row)
{
    if (row < 0)
        row = result().currentRow();
    // Also covers an empty result: with rowCount() 0, row 0 is already out of range.
    if (!result().isOpen() || row < 0 || row >= result().rowCount())
        return;
    OpenDJForm::OpenBillByKind(S("记账凭证"), result().value(row, QStringLiteral("ID")).toString(), 0);
}

void TFormZW_JzpzQuery::tbPrintClick()
{
    if (!result().isOpen() || DMForm::LacksBillRight(QStringLiteral("JZPZ"), QStringLiteral("Print")))
        return;
    // The print goes through voucherServices(), so they are installed here, whether or not a
    // voucher window has been opened before.
    VoucherForm::InstallServices();
    Prompter &p = FormDM->prompter();
    // Without a current row (-1) the run starts at the first voucher.
    const int start = std::max(0, result().currentRow());
    int printed = 0;
    // A return inside leaves only this lambda and skips its last step, so the completion message
    // appears only when the rows have run out.
    DMForm::ReportErrors([&] {
        // With rows 0 to 4 and row 2 current, row 2 prints without a question and the clerk is
        // asked before rows 3 and 4. A no before row 4 leaves row 3 current, the last one printed.
        for (int row = start; row < result().rowCount(); ++row) {
            if (printed > 0 && !p.askYesNo(S("继续打印下一张凭证吗?"), S("提示："), PromptButton::Yes)) {
                result().setCurrentRow(row - 1);
                return;
            }
            result().setCurrentRow(row);
            // Reset for each voucher, so the preview choice of one layout does not carry over to
            // the next.
            bool preview = false;
            const Report::Document document =
                VoucherQuery::Layout(FormDM->MainConnection, result().value(row, QStringLiteral("ID")).toString(), &preview);
            // A cancelled print dialog or file choice (or a failed print, already shown) ends
            // the run: the clerk is not asked about the next voucher.
            if (!voucherServices().printDocument(document, preview))
                return;
            ++printed;
        }
        // A single voucher ends without a message; `printed` counts only those whose print
        // succeeded.
        if (printed > 1)
            p.inform(S("打印完成！"), S("提示："));
    });
}

void TFormZW_JzpzQuery::tbPrintFormatClick()
{
    DMForm::ReportErrors([&] { DMForm::EditPrintFormats(QStringLiteral("DJ"), QStringLiteral("JZPZ"), this); });
}
