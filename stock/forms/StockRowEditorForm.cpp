/*
 * Keeps the boxes of a modal dialog in step with the row set inside a StockRowEditor. The
 * constructor builds the widgets, connects them and then opens the editor for the key. After that
 * the row set holds the data: its signals run showRow(), which refills the boxes, while typed()
 * carries a finished entry the other way into the current row. Saving flushes the boxes through
 * typed() first and hands the picker's date to the editor separately.
 */
#include "forms/StockRowEditorForm.h"

#include "BusinessHelpers.h"
#include "DataModule.h"
#include "Prompter.h"
#include "ReportErrors.h"
#include "Rights.h"
#include "forms/FormFont.h"
#include "forms/Keyboard.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The order is the layout order, and the first string is both the column name looked up in the row
// set and the key in m_edits.
const char *const kFields[][2] = {{"KCSL", "库存数量："}, {"YDSL", "预订数量："}, {"JCSL", "借出数量："},
                                  {"JRSL", "借入数量："}, {"KYSL", "可用数量："}, {"CBJJ", "成本均价："},
                                  {"KCJE", "库存金额："}, {"SCPH", "生产批号："}, {"HWBH", "货位编号："}};

} // namespace

TFormKC_KCTZ::TFormKC_KCTZ(QWidget *owner, const QString &department, const QString &departmentName,
                           const QString &warehouse, const QString &warehouseName, const QString &drug,
                           const QString &drugName, const QString &batch)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("TFormKC_KCTZ"));
    setWindowTitle(QStringLiteral("库存调整") + QStringLiteral("[部门:") + departmentName + QStringLiteral("][仓库:")
                   + warehouseName + QStringLiteral("][品名:") + drugName + QStringLiteral("]"));
    setFont(DMForm::FormFont());
    auto *grid = new QGridLayout;
    int i = 0;
    for (const auto &f : kFields) {
        const QString field = QLatin1String(f[0]);
        auto *box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("DBEdit_") + field);
        // This flag also matters at saving: BitBtn1Click() skips read-only boxes, so these two
        // columns are never written from their text.
        const bool readOnly = field == QLatin1String("KYSL") || field == QLatin1String("SCPH");
        box->setReadOnly(readOnly);
        if (readOnly) {
            QPalette grey = box->palette();
            grey.setColor(QPalette::Base, palette().color(QPalette::Window));
            box->setPalette(grey);
            box->setFocusPolicy(Qt::NoFocus);
        } else {
            // editingFinished comes on Enter or when the focus leaves, so the row changes once per
            // entry and not per keystroke.
            connect(box, &QLineEdit::editingFinished, this, [this, field] { typed(field); });
        }
        m_edits.insert(field, box);
        // Two label and box pairs fit on a grid row: i = 4 gives row 2, columns 0 and 1; i = 5
        // gives row 2, columns 2 and 3. After the nine fields i is 9, which puts the expiry picker
        // in row 4, columns 2 and 3.
        grid->addWidget(new QLabel(QString::fromUtf8(f[1]), this), i / 2, (i % 2) * 2);
        grid->addWidget(box, i / 2, (i % 2) * 2 + 1);
        ++i;
    }
    lbExpiry = new QLabel(QStringLiteral("有效期至："), this);
    DateTimePicker1 = new QDateEdit(this);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    DateTimePicker1->setCalendarPopup(true);
    grid->addWidget(lbExpiry, i / 2, (i % 2) * 2);
    grid->addWidget(DateTimePicker1, i / 2, (i % 2) * 2 + 1);

    auto *navigator = new QHBoxLayout;
    auto button = [this](QPushButton *&b, const char *name, const QString &text) {
        b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        // Push buttons in a QDialog are auto-default otherwise, and Enter would click one instead
        // of moving between the boxes.
        b->setAutoDefault(false);
        return b;
    };
    RowSetModel &rows = m_editor.rows();
    connect(button(btFirst, "btFirst", QStringLiteral("|<")), &QPushButton::clicked, this, [&rows] { rows.setCurrentRow(0); });
    connect(button(btPrior, "btPrior", QStringLiteral("<")), &QPushButton::clicked, this,
            [&rows] { rows.setCurrentRow(std::max(0, rows.currentRow() - 1)); });
    // The clamp holds the cursor on the last row: with three rows and row 2 current, min(2, 3)
    // stays at 2.
    connect(button(btNext, "btNext", QStringLiteral(">")), &QPushButton::clicked, this,
            [&rows] { rows.setCurrentRow(std::min(rows.rowCount() - 1, rows.currentRow() + 1)); });
    connect(button(btLast, "btLast", QStringLiteral(">|")), &QPushButton::clicked, this,
            [&rows] { rows.setCurrentRow(rows.rowCount() - 1); });
    // The surplus row goes without a question, as the message asks.
    connect(button(btDelete, "btDelete", QStringLiteral("-")), &QPushButton::clicked, this, [this] {
        m_editor.deleteCurrent();
        SQL_ZBAfterDelete();
    });
    for (QPushButton *b : {btFirst, btPrior, btNext, btLast, btDelete})
        navigator->addWidget(b);
    navigator->addStretch(1);

    lbMessage = new QLabel(this);
    lbMessage->setObjectName(QStringLiteral("lbMessage"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(button(BitBtn1, "BitBtn1", QStringLiteral("保存(&S)")));
    buttons->addWidget(button(BitBtn2, "BitBtn2", QStringLiteral("退出(&E)")));
    connect(BitBtn1, &QPushButton::clicked, this, &TFormKC_KCTZ::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormKC_KCTZ::BitBtn2Click);

    auto *main = new QVBoxLayout(this);
    main->addLayout(navigator);
    main->addLayout(grid);
    main->addWidget(lbMessage);
    main->addLayout(buttons);

    // Connected once all the widgets exist, because showRow() uses the boxes, the label and the
    // picker without checking them.
    connect(&rows, &RowSetModel::currentRowChanged, this, [this] { showRow(); });
    connect(&rows, &QAbstractItemModel::dataChanged, this, [this] { showRow(); });
    m_editor.open({department, warehouse, drug, batch});
    SQL_ZBAfterDelete();
}

void TFormKC_KCTZ::OpenForRow(QWidget *owner, const DrugDrillDowns::DrugScope &row)
{
    // The order counts: a row without a drug ends here before any right is checked, and the silent
    // check comes before the one that shows a message.
    if (row.drugCode.isEmpty() || DMForm::LacksOtherRight(false, QStringLiteral("SEE_CB"))
        || DMForm::LacksOtherRight(true, QStringLiteral("KCTZ")))
        return;
    DMForm::ReportErrors([&] {
        // Drill-downs write "every batch" as "%", while the constructor expects an empty string
        // for it.
        const QString batch = row.batchPattern == QLatin1String("%") ? QString() : row.batchPattern;
        // Built inside the lambda so that a Db::Error thrown while the rows are read reaches
        // ReportErrors too.
        TFormKC_KCTZ dialog(owner, row.deptCode, row.deptName, row.warehouseCode, row.warehouseName, row.drugCode,
                            row.drugName, batch);
        dialog.exec();
    });
}

void TFormKC_KCTZ::SQL_ZBAfterDelete()
{
    lbMessage->setText(m_editor.message());
    showRow();
}

void TFormKC_KCTZ::showRow()
{
    RowSetModel &rows = m_editor.rows();
    const int r = rows.currentRow();
    const bool has = r >= 0 && r < rows.rowCount();
    const int fieldCount = rows.fieldCount();
    for (auto i = m_edits.cbegin(); i != m_edits.cend(); ++i) {
        const int f = rows.indexOfField(i.key());
        // The box with the focus keeps its text while there is a row, so a refresh caused by
        // another field does not wipe a half-typed entry. Without a row it is emptied like the
        // others.
        if (!i.value()->hasFocus() || !has)
            i.value()->setText(has && f >= 0 && f < fieldCount ? rows.displayText(r, f) : QString());
    }
    const bool expiry = m_editor.hasShelfLife();
    lbExpiry->setVisible(expiry);
    DateTimePicker1->setVisible(expiry);
    if (expiry) {
        const QDate d = Db::toDate(rows.value(r, "YXQZ"));
        // QDateEdit ignores an invalid date and would go on showing the previous row's, so a row
        // without one shows today.
        DateTimePicker1->setDate(d.isValid() ? d : QDate::currentDate());
    }
}

void TFormKC_KCTZ::typed(const QString &field)
{
    RowSetModel &rows = m_editor.rows();
    const int r = rows.currentRow();
    if (r < 0 || r >= rows.rowCount())
        return;
    QLineEdit *box = m_edits.value(field);
    const int f = rows.indexOfField(field);
    // Comparing with the displayed text means that leaving a box untouched does not write its
    // formatted text back over the stored value.
    if (!box || f < 0 || box->text() == rows.displayText(r, f))
        return;
    rows.setText(r, field, box->text());
    // Read back so that the box shows the value as the row formats it; showRow() passes over this
    // box while it has the focus.
    box->setText(rows.displayText(r, f));
}

void TFormKC_KCTZ::BitBtn1Click()
{
    // The box being typed in counts, as when the button takes the focus.
    for (auto i = m_edits.cbegin(); i != m_edits.cend(); ++i)
        if (!i.value()->isReadOnly())
            typed(i.key());
    try {
        m_editor.save(DateTimePicker1->date());
        FormDM->prompter().inform(QStringLiteral("保存成功！"), QStringLiteral("提示："));
    } catch (const Db::Error &e) {
        // The dialog stays open after a failure as after a success, with the entries still in the
        // row set.
        BLL_2::MessageBoxWithReason(QStringLiteral("保存失败！"), e.message(), QStringLiteral("提示："), BLL_2::MB_ICONWARNING);
    }
}

void TFormKC_KCTZ::BitBtn2Click() { reject(); }

void TFormKC_KCTZ::keyPressEvent(QKeyEvent *event)
{
    if (DMForm::EnterMovesOn(this, event))
        return;
    QDialog::keyPressEvent(event);
}
