/*
 * Shows a customer's history in an upper grid and the goods of its current row in a lower one. The
 * constructor runs the history query first, because the texts it returns fill the label and the
 * two memos. After that, a change of the current row reaches ClientDataSet1AfterScroll, which
 * queries the lines of that row and loads them into the lower grid. m_built holds this back until
 * both grids are laid out.
 */
#include "forms/CX_XFJLForm.h"

#include "DataModule.h"
#include "GridRules.h"
#include "forms/DataGrid.h"
#include "forms/FormFont.h"

#include <QColor>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

QString S(const char *latin) { return QString::fromLatin1(latin); }

struct LineField {
    const char *name;
    const char *label;
};
// The columns of the lower grid in their order: the field name looked up in the loaded rows and
// its heading. The headings are Chinese and go through fromUtf8, as S() reads Latin-1 and would
// garble them.
const LineField kLineFields[] = {{"NB", "序号"},     {"YPBM", "药品编码"}, {"YPMC", "药品名称"}, {"YPGG", "规格"},
                                 {"JXMC", "剂型"},   {"SCCJ", "生产厂家"}, {"SCPH", "生产批号"}, {"YXQZ", "有效期至"},
                                 {"JLDW", "单位"},   {"SL", "数量"},       {"YJ", "原价"},       {"ZK", "折扣(%)"},
                                 {"DJ", "单价"},     {"JE", "金额"},       {"SE", "税额"},       {"HJ", "价税合计"}};

} // namespace

TFormCX_XFJL::TFormCX_XFJL(QWidget *owner, const QString &customerCode) : QDialog(owner)
{
    setObjectName(QStringLiteral("FormCX_XFJL"));
    setWindowTitle(QStringLiteral("客户消费记录"));
    setFont(DMForm::FormFont());
    resize(900, 560);
    const QDate today = FormDM->WorkDate.isValid() ? FormDM->WorkDate : QDate::currentDate();
    m_texts = CustomerLookups::FillHistory(FormDM->MainConnection, m_rows, customerCode, today);
    for (const LineField &f : kLineFields) {
        DataField d;
        d.name = S(f.name);
        d.label = QString::fromUtf8(f.label);
        if (d.name == QLatin1String("YXQZ")) {
            d.kind = FieldKind::DateTime;
            d.displayFormat = S("yyyy/MM/dd");
        }
        m_lines.addField(d);
    }
    m_lines.setClientDataSet(true);
    m_lines.open();

    auto *top = new QVBoxLayout(this);
    Label1 = new QLabel(m_texts.consumption, this);
    Label1->setObjectName(S("Label1"));
    top->addWidget(Label1);
    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(S("DBGridEh1"));
    DBGridEh1->setDataSet(&m_rows);
    DBGridEh1->gridLayout().setReadOnly(true);
    top->addWidget(DBGridEh1, 3);
    auto *memos = new QHBoxLayout;
    Memo1 = new QPlainTextEdit(m_texts.points, this);
    Memo1->setObjectName(S("Memo1"));
    Memo2 = new QPlainTextEdit(m_texts.storedValue, this);
    Memo2->setObjectName(S("Memo2"));
    for (QPlainTextEdit *m : {Memo1, Memo2}) {
        m->setReadOnly(true);
        m->setMaximumHeight(70);
        memos->addWidget(m);
    }
    top->addLayout(memos);
    DBGridEh2 = new DataGrid(this);
    DBGridEh2->setObjectName(S("DBGridEh2"));
    DBGridEh2->setDataSet(&m_lines);
    DBGridEh2->gridLayout().setReadOnly(true);
    top->addWidget(DBGridEh2, 2);
    connect(&m_rows, &RowSetModel::currentRowChanged, this, &TFormCX_XFJL::ClientDataSet1AfterScroll);
    DMForm::ApplyGridLayout(DBGridEh1->gridLayout(), {}, {});
    DMForm::ApplyGridLayout(DBGridEh2->gridLayout(), {}, {});
    // Row changes reported during the layout were ignored, so the lines of the first current row
    // are fetched by the direct call that follows.
    m_built = true;
    ClientDataSet1AfterScroll();
}

QVariant TFormCX_XFJL::HistoryRows::data(const QModelIndex &index, int role) const
{
    // The column is not looked at, so the whole row turns red when WJS is not 0, negative amounts
    // included. The totals row is recognised by its exact LX text, with two spaces between the
    // characters.
    if (role == Qt::ForegroundRole && index.isValid() && value(index.row(), S("WJS")).toDouble() != 0
        && value(index.row(), S("LX")).toString() != QStringLiteral("合  计"))
        return QColor(Qt::red);
    return RowSetModel::data(index, role);
}

TFormCX_XFJL::~TFormCX_XFJL()
{
    m_rows.close();
    m_lines.close();
}

void TFormCX_XFJL::ClientDataSet1AfterScroll()
{
    if (!m_built)
        return;
    const int row = m_rows.currentRow();
    Db::Rows found;
    // With no current row, or after a failed query, found stays empty and the load below clears
    // the lower grid, so it does not keep showing the lines of the row left behind.
    if (row >= 0 && row < m_rows.rowCount()) {
        try {
            found = CustomerLookups::HistoryLines(FormDM->MainConnection, m_rows.value(row, S("LX")).toString(),
                                                  m_rows.value(row, S("ID")).toString());
        } catch (const Db::Error &e) {
            FormDM->prompter().error(e.message());
        }
    }
    m_lines.load(found);
}
