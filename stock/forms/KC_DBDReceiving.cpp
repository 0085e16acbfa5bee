/*
 * Lets staff receive or accept transfer bills, with one widget class serving both steps and a
 * small dialog asking for the transport. The filter bar feeds tbHZClick, which loads m_bills; the
 * current bill makes SQL_ZBAfterScroll load m_lines; in acceptance the current line then fills the
 * panel through showCurrentLine. Panel, temperature, shelf and signature edits go into m_lines and
 * wait there until sbCmdClick hands both row sets to StockTransfer. Reloading the list or choosing
 * another bill replaces m_lines, so edits count only if the command follows them. The checked
 * radio button decides whether that command confirms or cancels.
 */
#include "forms/KC_DBDReceiving.h"

#include "forms/CodeLookupWidgets.h"

#include "BusinessHelpers.h"
#include "CodeLookups.h"
#include "DataModule.h"
#include "Database.h"
#include "GridRules.h"
#include "Rights.h"
#include "StockTransfer.h"
#include "WindowRegistry.h"
#include "forms/DataGrid.h"
#include "forms/MdiTabs.h"
#include "forms/SignForm.h"

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QTableView>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }
const QString kHint = QStringLiteral("提示：");

// Parses a time typed by the operator, ignoring surrounding blanks. fromString has to match the
// whole text, so a longer input cannot pass as a shorter format: "2024-05-06 08:30" fails the
// first format and matches the second, while "2024-05-06" matches only the third and becomes
// midnight. Blank or unreadable text gives an invalid QDateTime.
QDateTime dateTimeOf(const QString &text)
{
    for (const char *format : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd"}) {
        const QDateTime t = QDateTime::fromString(text.trimmed(), S(format));
        if (t.isValid())
            return t;
    }
    return {};
}

} // namespace

TFormKC_DRSH_QR::TFormKC_DRSH_QR(QWidget *parent) : QDialog(parent)
{
    setObjectName(S("TFormKC_DRSH_QR"));
    setWindowTitle(S("收货确认"));
    auto *form = new QFormLayout(this);
    ComboBox_YSGJ = new QComboBox(this);
    ComboBox_YSGJ->setObjectName(S("ComboBox_YSGJ"));
    ComboBox_YSGJ->setEditable(true);
    ComboBox_YSGJ->addItems({S("厢式货车"), S("保温箱"), S("冷藏箱"), S("冷藏车")});
    // addItems on an empty box makes its first entry current; without this reset an untouched box
    // would report 厢式货车 as the vehicle.
    ComboBox_YSGJ->setCurrentText(QString());
    Edit_QYSJ = new QLineEdit(this);
    Edit_QYSJ->setObjectName(S("Edit_QYSJ"));
    Edit_DHSJ = new QLineEdit(this);
    Edit_DHSJ->setObjectName(S("Edit_DHSJ"));
    form->addRow(S("运输工具"), ComboBox_YSGJ);
    form->addRow(S("起运时间"), Edit_QYSJ);
    form->addRow(S("到货时间"), Edit_DHSJ);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *btSave = buttons->addButton(S("确定(&O)"), QDialogButtonBox::AcceptRole);
    btSave->setObjectName(S("btSave"));
    QPushButton *btCancel = buttons->addButton(S("取消(&C)"), QDialogButtonBox::RejectRole);
    btCancel->setObjectName(S("btCancel"));
    form->addRow(buttons);
    disconnect(buttons, nullptr, this, nullptr);
    // OK goes through btSaveClick instead of straight to accept(), so an unreadable time keeps the
    // dialog open. Cancel rejects without any check.
    connect(btSave, &QPushButton::clicked, this, &TFormKC_DRSH_QR::btSaveClick);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The getters return trimmed text that may be empty. sbCmdClick parses the two times with
// dateTimeOf, the same function btSaveClick checks them with, so after OK only a blank time can
// come out invalid.
QString TFormKC_DRSH_QR::vehicle() const { return ComboBox_YSGJ->currentText().trimmed(); }
QString TFormKC_DRSH_QR::departed() const { return Edit_QYSJ->text().trimmed(); }
QString TFormKC_DRSH_QR::arrived() const { return Edit_DHSJ->text().trimmed(); }

// Checks departure first, then arrival, and stops at the first bad entry with the focus in its
// box. Blank times pass and the vehicle is taken as typed, so the caller must cope with empty
// values.
void TFormKC_DRSH_QR::btSaveClick()
{
    for (const auto &[box, caption] : {std::pair{Edit_QYSJ, "起运时间"}, std::pair{Edit_DHSJ, "到货时间"}})
        if (!box->text().trimmed().isEmpty() && !dateTimeOf(box->text()).isValid()) {
            FormDM->prompter().warn(S("[") + S(caption) + S("]不是有效的日期时间！"), kHint);
            box->setFocus();
            return;
        }
    accept();
}

// m_acceptance has to be set before build(), which chooses captions, columns and widgets by it.
// Widgets that belong only to the other window stay null, so code shared by both must test
// m_acceptance or the pointer before using them.
TFormKC_DRList::TFormKC_DRList(bool acceptance, QWidget *parent) : QWidget(parent), m_acceptance(acceptance)
{
    setObjectName(acceptance ? S("TFormKC_DRYS") : S("TFormKC_DRSH"));
    setWindowTitle(acceptance ? S("调入验收") : S("调入收货"));
    // Closing destroys the window, so a pointer to it must not be used after close().
    setAttribute(Qt::WA_DeleteOnClose);
    build();
    tbHZClick();
}

TFormKC_DRList::~TFormKC_DRList() = default;

void TFormKC_DRList::build()
{
    auto *outer = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    outer->addLayout(bar);
    const auto tool = [this, bar](const char *name, const char *caption) {
        auto *b = new QToolButton(this);
        b->setObjectName(S(name));
        b->setText(S(caption));
        bar->addWidget(b);
        return b;
    };
    tbHZ = tool("tbHZ", "汇总[&H]");
    tbGetHWBH = tool("tbGetHWBH", "提取货位编号[&G]");
    // Created without a caption: rbClick sets the text, since it depends on both the window and
    // the chosen list.
    sbCmd = new QPushButton(this);
    sbCmd->setObjectName(S("sbCmd"));
    bar->addWidget(sbCmd);
    if (m_acceptance) {
        btSign = new QPushButton(S("签字"), this);
        btSign->setObjectName(S("btSign"));
        bar->addWidget(btSign);
        connect(btSign, &QPushButton::clicked, this, &TFormKC_DRList::btSignClick);
        btPicture = new QPushButton(S("图片"), this);
        btPicture->setObjectName(S("btPicture"));
        bar->addWidget(btPicture);
        connect(btPicture, &QPushButton::clicked, this, &TFormKC_DRList::btPictureClick);
    }
    tbExit = tool("tbExit", "退出[&E]");
    bar->addStretch();

    auto *filter = new QHBoxLayout;
    outer->addLayout(filter);
    DBLookupComboboxEh_BM = new QComboBox(this);
    DBLookupComboboxEh_BM->setObjectName(S("DBLookupComboboxEh_BM"));
    // If the departments cannot be loaded the window still opens. The box then has no entries, its
    // current data is empty, and tbHZClick falls back to the department scope clause.
    try {
        DMForm::OpenDepartments(m_departments, false, true, S("ALL"));
    } catch (const Db::Error &e) {
        FormDM->prompter().error(e.message());
    }
    for (int r = 0; r < m_departments.rowCount(); ++r)
        DBLookupComboboxEh_BM->addItem(m_departments.value(r, S("MC")).toString(), m_departments.value(r, S("BM")));
    // Preselects the "%" entry, which tbHZClick treats as no single department. findData returns
    // -1 when there is none, and qMax turns that into the first entry.
    DBLookupComboboxEh_BM->setCurrentIndex(qMax(0, DBLookupComboboxEh_BM->findData(S("%"))));
    // The period defaults to the month so far of the program's work date, or of the system date if
    // no work date is set: 2024-03-15 gives 2024-03-01 to 2024-03-15.
    const QDate today = FormDM->WorkDate.isValid() ? FormDM->WorkDate : QDate::currentDate();
    DateTimePicker1 = new QDateEdit(QDate(today.year(), today.month(), 1), this);
    DateTimePicker1->setObjectName(S("DateTimePicker1"));
    DateTimePicker2 = new QDateEdit(today, this);
    DateTimePicker2->setObjectName(S("DateTimePicker2"));
    for (QDateEdit *d : {DateTimePicker1, DateTimePicker2}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(S("yyyy-MM-dd"));
    }
    rb1 = new QRadioButton(m_acceptance ? S("待验收调拨单") : S("待收货调拨单"), this);
    rb1->setObjectName(S("rb1"));
    rb2 = new QRadioButton(m_acceptance ? S("已验收调拨单") : S("已收货调拨单"), this);
    rb2->setObjectName(S("rb2"));
    rb1->setChecked(true);
    filter->addWidget(new QLabel(S("部门"), this));
    filter->addWidget(DBLookupComboboxEh_BM);
    filter->addWidget(new QLabel(S("日期"), this));
    filter->addWidget(DateTimePicker1);
    filter->addWidget(new QLabel(S("至"), this));
    filter->addWidget(DateTimePicker2);
    filter->addWidget(rb1);
    filter->addWidget(rb2);
    // Temperatures are entered at receipt only. In the acceptance window both pointers stay null,
    // which is what rbClick tests.
    if (!m_acceptance) {
        Edit_WD1 = new QLineEdit(this);
        Edit_WD1->setObjectName(S("Edit_WD1"));
        Edit_WD2 = new QLineEdit(this);
        Edit_WD2->setObjectName(S("Edit_WD2"));
        filter->addWidget(new QLabel(S("起运温度"), this));
        filter->addWidget(Edit_WD1);
        filter->addWidget(new QLabel(S("到货温度"), this));
        filter->addWidget(Edit_WD2);
        connect(Edit_WD1, &QLineEdit::editingFinished, this, &TFormKC_DRList::Edit_WD1Exit);
        connect(Edit_WD2, &QLineEdit::editingFinished, this, &TFormKC_DRList::Edit_WD2Exit);
    }
    filter->addStretch();

    auto *split = new QSplitter(Qt::Vertical, this);
    outer->addWidget(split, 1);
    DBGridEh1 = new DataGrid(split);
    DBGridEh1->setObjectName(S("DBGridEh1"));
    DBGridEh1->setDataSet(&m_bills);
    DBGridEh2 = new DataGrid(split);
    DBGridEh2->setObjectName(S("DBGridEh2"));
    DBGridEh2->setDataSet(&m_lines);
    // Without the SEE_CB right the amount column ZJE of the bills and the price and amount columns
    // DJ and JE of the lines are never added to the grids. The rows are still loaded with these
    // fields, so other code can read them.
    const bool seesCost = !DMForm::LacksOtherRight(false, S("SEE_CB"));
    GridLayout &h = DBGridEh1->gridLayout();
    for (const auto &[f, t, w] : {std::tuple{"ID", "单据编号", 120}, std::tuple{"RQ", "单据日期", 90},
                                  std::tuple{"DCBMMC", "调出部门", 100}, std::tuple{"DCCKMC", "调出仓库", 90},
                                  std::tuple{"DRBMMC", "调入部门", 100}, std::tuple{"DRCKMC", "调入仓库", 90},
                                  std::tuple{"ZSL", "总数量", 70}, std::tuple{"ZJE", "总金额", 80}, std::tuple{"QRR", "收货人", 70},
                                  std::tuple{"YSR", "验收人", 70}, std::tuple{"BZ", "备注", 150}})
        if (seesCost || QLatin1String(f) != QLatin1String("ZJE"))
            h.addColumn(S(f), S(t), w);
    GridLayout &l = DBGridEh2->gridLayout();
    for (const auto &[f, t, w] :
         {std::tuple{"NB", "序号", 36}, std::tuple{"YPBM", "药品编码", 90}, std::tuple{"YPMC", "药品名称", 150},
          std::tuple{"YPGG", "规格", 90}, std::tuple{"SCPH", "生产批号", 80}, std::tuple{"YXQZ", "有效期至", 80},
          std::tuple{"JLDW", "单位", 40}, std::tuple{"SL", "数量", 70}, std::tuple{"DJ", "调拨价", 60},
          std::tuple{"JE", "调拨金额", 70}, std::tuple{"HWBM", "调入货位", 70}, std::tuple{"QYWD", "起运温度", 60},
          std::tuple{"DHWD", "到货温度", 60}, std::tuple{"YSJL", "验收结论", 60}, std::tuple{"YSR2", "验收人二", 60}})
        if (seesCost || (QLatin1String(f) != QLatin1String("DJ") && QLatin1String(f) != QLatin1String("JE")))
            l.addColumn(S(f), S(t), w);

    if (m_acceptance) {
        auto *panel = new QHBoxLayout;
        outer->addLayout(panel);
        panel->addWidget(new QLabel(S("当前行药品验收情况："), this));
        for (const auto &[f, t] : {std::pair{"CY_SL", "抽样数量"}, std::pair{"CY_HG", "抽样合格数量"}, std::pair{"HGSL", "验收合格数量"}}) {
            auto *e = new QLineEdit(this);
            e->setObjectName(S("Edit_") + S(f));
            e->setMaximumWidth(70);
            panel->addWidget(new QLabel(S(t), this));
            panel->addWidget(e);
            m_numbers << qMakePair(S(f), e);
            // Stores the number in the current line when editing ends. A blank box skips the
            // parser and stores null, which keeps "not entered" apart from 0; text that does not
            // parse leaves the line as it was. In the done list nothing is written.
            connect(e, &QLineEdit::editingFinished, this, [this, f = S(f), e, t = S(t)] {
                const int row = m_lines.currentRow();
                double value = 0;
                if (row < 0 || done() || (!e->text().trimmed().isEmpty() && !BLL_2::TryParseFloat(e->text(), t, value)))
                    return;
                m_lines.setValue(row, f, e->text().trimmed().isEmpty() ? QVariant() : QVariant(value));
            });
        }
        for (const auto &[f, t, yes] :
             {std::tuple{"CY_WG", "抽样外观", true}, std::tuple{"CY_BZ", "抽样包装", true}, std::tuple{"CY_BQ", "抽样标签", true},
              std::tuple{"CY_SMS", "抽样说明书", false}, std::tuple{"CY_HGZ", "合格证", false}, std::tuple{"JYBGS", "检验报告书", false},
              std::tuple{"YSJL", "验收结论", true}}) {
            auto *c = new QComboBox(this);
            c->setObjectName(S("ComboBox_") + S(f));
            c->addItems(yes ? QStringList{S("合格"), S("不合格")} : QStringList{S("有"), S("无")});
            panel->addWidget(new QLabel(S(t), this));
            panel->addWidget(c);
            m_panel << qMakePair(S(f), c);
            // activated fires only on a choice by the user, so showCurrentLine can set the box
            // from the row without the value being written back.
            connect(c, &QComboBox::activated, this, [this, f = S(f), c] {
                const int row = m_lines.currentRow();
                if (row >= 0 && !done())
                    m_lines.setValue(row, f, c->currentText());
            });
        }
        lbYSR2 = new QLabel(this);
        lbYSR2->setObjectName(S("lbYSR2"));
        panel->addWidget(new QLabel(S("验收人二"), this));
        panel->addWidget(lbYSR2);
        panel->addStretch();
        connect(&m_lines, &RowSetModel::currentRowChanged, this, &TFormKC_DRList::showCurrentLine);
    }

    // clicked is used for the radio buttons rather than toggled, which would fire for both buttons
    // on one switch and load the list twice.
    connect(tbHZ, &QToolButton::clicked, this, &TFormKC_DRList::tbHZClick);
    connect(tbGetHWBH, &QToolButton::clicked, this, &TFormKC_DRList::tbGetHWBHClick);
    connect(tbExit, &QToolButton::clicked, this, &TFormKC_DRList::tbExitClick);
    connect(sbCmd, &QPushButton::clicked, this, &TFormKC_DRList::sbCmdClick);
    connect(rb1, &QRadioButton::clicked, this, &TFormKC_DRList::rbClick);
    connect(rb2, &QRadioButton::clicked, this, &TFormKC_DRList::rbClick);
    connect(&m_bills, &RowSetModel::currentRowChanged, this, &TFormKC_DRList::SQL_ZBAfterScroll);
    connect(DBGridEh1->view(), &QAbstractItemView::doubleClicked, this, &TFormKC_DRList::sbCmdClick);
    connect(DBGridEh2->view(), &QAbstractItemView::doubleClicked, this, &TFormKC_DRList::sbCmdClick);
    // Has to come last: it sets the command's caption and loads the list, which needs the filter
    // widgets, the grids and, in acceptance, the panel.
    rbClick();
}

// Tells which list is shown, not the state of a bill. Since the query filters on the same choice,
// the two agree for the rows just loaded.
bool TFormKC_DRList::done() const { return rb2->isChecked(); }

// Switching lists turns the command round, e.g. from 确认收货 to 取消收货, and hides the temperature boxes
// in the done list, where applyTemperature must not change lines.
void TFormKC_DRList::rbClick()
{
    const bool waiting = rb1->isChecked();
    sbCmd->setText(m_acceptance ? (waiting ? S("确认验收[Q]") : S("取消验收[Q]")) : (waiting ? S("确认收货[Q]") : S("取消收货[Q]")));
    if (Edit_WD1) {
        Edit_WD1->setVisible(waiting);
        Edit_WD2->setVisible(waiting);
    }
    tbHZClick();
}

// Builds the query from the filter bar. The placeholders are positional, so params must be filled
// in the order the conditions are appended: department or scope, then the flag, then the two
// dates. Receipt filters on QR; acceptance requires QR='T' and filters on YS, so a bill appears
// there only once it is received.
void TFormKC_DRList::tbHZClick()
{
    QString sql = S("select * from DBD_ZB where SH='T'");
    Db::Params params;
    if (m_acceptance)
        sql += S(" and QR='T'");
    const QString department = DBLookupComboboxEh_BM->currentData().toString();
    // A chosen department matches by prefix, so code 01 also finds 0102. The code is escaped to
    // keep a "_" or "%" in it from acting as a wildcard. For "%" or no choice, the scope clause
    // limits the list instead.
    if (!department.isEmpty() && department != QLatin1String("%")) {
        sql += S(" and DRBMBM like ? escape '\\'");
        params << Db::escapeLike(department) + S("%");
    } else {
        const ScopeClause scope = DMForm::DepartmentScopeClause(S("DRBMBM"), S("and"));
        sql += scope.clause;
        params += scope.params;
    }
    sql += (m_acceptance ? S(" and YS=?") : S(" and QR=?")) + S(" and RQ between ? and ? order by RQ,ID");
    // The end date is extended to 23:59:59 so that bills with a time on the last day are included.
    params << (rb1->isChecked() ? S("F") : S("T")) << QDateTime(DateTimePicker1->date(), QTime(0, 0, 0))
           << QDateTime(DateTimePicker2->date(), QTime(23, 59, 59));
    try {
        m_bills.load(FormDM->MainConnection.select(sql, params));
        if (m_bills.rowCount() > 0)
            m_bills.setCurrentRow(0);
        // Called directly as well as through the signal, because an empty result sets no current
        // row and the lines of the previous bill would otherwise remain.
        SQL_ZBAfterScroll();
    } catch (const Db::Error &e) {
        FormDM->prompter().error(e.message());
    }
}

// Loads the lines of the current bill, or empties them when there is none. It replaces whatever
// was entered in m_lines and not yet passed to the command.
void TFormKC_DRList::SQL_ZBAfterScroll()
{
    const int row = m_bills.currentRow();
    if (row < 0) {
        m_lines.load({});
        showCurrentLine();
        return;
    }
    m_lines.load(FormDM->MainConnection.select(S("select * from DBD_MX where ID=? order by NB"), {m_bills.value(row, S("ID"))}));
    if (m_lines.rowCount() > 0)
        m_lines.setCurrentRow(0);
    if (m_acceptance) {
        const bool accepted = m_bills.value(row, S("YS")).toString() == QLatin1String("T");
        // Defaults are filled only for bills not yet accepted, so recorded results are shown as
        // stored. This happens after the first line became current, hence the second
        // showCurrentLine below, which brings the defaults into the panel.
        if (!accepted)
            StockTransfer::FillAcceptanceDefaults(m_lines);
        btSign->setEnabled(!accepted);
        showCurrentLine();
    }
}

// Copies the current line into the acceptance panel and locks the inputs when there is no line or
// the done list is shown. A null number is shown as blank, matching the way the number boxes store
// a blank.
void TFormKC_DRList::showCurrentLine()
{
    if (!m_acceptance)
        return;
    const int row = m_lines.currentRow();
    for (const auto &[field, box] : m_panel) {
        box->setCurrentText(row >= 0 ? m_lines.value(row, field).toString() : QString());
        box->setEnabled(row >= 0 && !done());
    }
    for (const auto &[field, edit] : m_numbers) {
        edit->setText(row >= 0 && !m_lines.value(row, field).isNull() ? m_lines.value(row, field).toString() : QString());
        edit->setEnabled(row >= 0 && !done());
    }
    lbYSR2->setText(row >= 0 ? m_lines.value(row, S("YSR2")).toString() : QString());
}

// Writes one temperature to every line of the current bill: 5.5 with three lines loaded sets the
// field three times. A blank box leaves the lines alone, so clearing it does not erase values
// already entered. Unparsable text changes nothing and returns the focus to the box.
void TFormKC_DRList::applyTemperature(QLineEdit *box, const QString &caption, const QString &field)
{
    if (box->text().trimmed().isEmpty())
        return;
    double value = 0;
    if (!BLL_2::TryParseFloat(box->text(), caption, value)) {
        box->setFocus();
        return;
    }
    for (int r = 0; r < m_lines.rowCount(); ++r)
        m_lines.setValue(r, field, value);
}

void TFormKC_DRList::Edit_WD1Exit() { applyTemperature(Edit_WD1, S("起运温度"), S("QYWD")); }
void TFormKC_DRList::Edit_WD2Exit() { applyTemperature(Edit_WD2, S("到货温度"), S("DHWD")); }

// Changes m_lines only for a bill in the waiting list; the shelves are passed on with the other
// line fields when the command runs.
void TFormKC_DRList::tbGetHWBHClick()
{
    if (m_bills.currentRow() < 0 || done())
        return;
    StockTransfer::FillReceivingShelves(m_bills, m_lines);
}

// Records a second acceptor for the current line only, signed for under the receiving department
// and the post 验收岗. YSR2 takes the name, not the code. If the signing does not succeed, the line
// keeps its value.
void TFormKC_DRList::btSignClick()
{
    const int row = m_lines.currentRow();
    if (row < 0 || m_bills.currentRow() < 0)
        return;
    QString code, name;
    if (BLL_2::SignedBy(m_bills.value(m_bills.currentRow(), S("DRBMBM")).toString(), S("验收岗"), code, name)) {
        m_lines.setValue(row, S("YSR2"), name);
        showCurrentLine();
    }
}

// Looks up the purchase acceptance by drug and batch, then loads its matching line for the picture
// window. The drug code is trimmed before the search, while the batch number is used exactly as
// stored. If no acceptance is found, the operator is told and no window opens.
void TFormKC_DRList::btPictureClick()
{
    const int row = m_lines.currentRow();
    if (row < 0)
        return;
    const QString drug = m_lines.value(row, S("YPBM")).toString().trimmed();
    const QString batch = m_lines.value(row, S("SCPH")).toString();
    try {
        QString id;
        bool audited = false;
        if (!StockTransfer::LatestPurchaseAcceptance(FormDM->MainConnection, drug, batch, id, audited)) {
            FormDM->prompter().inform(S("未找到该药品的验收记录！"));
            return;
        }
        MapRowSet line = MapRowSet::fromRows(
            FormDM->MainConnection.select(S("select * from YSD_MX where ID=? and YPBM=? and SCPH=?"), {id, drug, batch}));
        DMForm::ShowInspectionPictures(this, line, audited);
    } catch (const Db::Error &e) {
        FormDM->prompter().error(e.message());
    }
}

// Runs the window's command on the current bill, also on a double click in either grid. The
// waiting list confirms and the done list cancels.
void TFormKC_DRList::sbCmdClick()
{
    if (m_bills.currentRow() < 0)
        return;
    const bool forward = !done();
    bool ok = false;
    if (m_acceptance) {
        ok = StockTransfer::Accept(FormDM->MainConnection, m_bills, m_lines, forward);
    } else {
        StockTransfer::Transport transport;
        // Transport is asked for only when confirming a receipt whose bill is not accepted yet.
        // Otherwise Receive gets a default Transport, and times left blank in the dialog arrive as
        // invalid QDateTime values.
        if (forward && m_bills.value(m_bills.currentRow(), S("YS")).toString() != QLatin1String("T")) {
            TFormKC_DRSH_QR dialog(this);
            // Cancelling the dialog abandons the confirmation.
            if (dialog.exec() != QDialog::Accepted)
                return;
            transport = {dialog.vehicle(), dateTimeOf(dialog.departed()), dateTimeOf(dialog.arrived())};
        }
        ok = StockTransfer::Receive(FormDM->MainConnection, m_bills, m_lines, forward, transport);
    }
    Q_UNUSED(ok);
    // The list is reloaded whether or not the command succeeded, so the screen shows the stored
    // state and a processed bill moves to the other list. After a failure, entries made in the
    // lines have to be made again.
    tbHZClick();
}

void TFormKC_DRList::tbExitClick() { close(); }

void TFormKC_DRList::closeEvent(QCloseEvent *event)
{
    m_bills.close();
    m_lines.close();
    QWidget::closeEvent(event);
}

namespace TransferReceivingWindows {

// The flag alone separates the two menu items: false builds the receipt window, true the
// acceptance window. Each factory call must create a new object, because a closed window deletes
// itself.
void Register()
{
    WindowRegistry::instance().registerSingle(S("KC_DRSH"), [] { return new TFormKC_DRList(false); });
    WindowRegistry::instance().registerSingle(S("KC_DRYS"), [] { return new TFormKC_DRList(true); });
}

} // namespace TransferReceivingWindows
