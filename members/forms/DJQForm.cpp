/*
 * Three windows work over cash-voucher batches: a list for a period, a dialog that creates or
 * edits one batch, and a dialog for the option flags and discount tiers in GG_XTBL. For editing,
 * the list passes its own RowSetModel to the dialog, so stepping inside the dialog moves the
 * list's current row, and that change refills the voucher grid. After the add or edit dialog
 * closes, the list is queried again instead of being patched. Numbering, storing and deleting go
 * through CashVouchers; the code here keeps the entry order of count, first number, last number.
 */
#include "forms/DJQForm.h"

#include "BusinessHelpers.h"
#include "DataModule.h"
#include "forms/DataSetOutput.h"
#include "forms/Keyboard.h"
#include "forms/MdiTabs.h"
#include "forms/PeriodChoice.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The narrow literals hold UTF-8 bytes, so Chinese captions must pass through here; a conversion
// by the local code page could garble them.
QString S(const char *s) { return QString::fromUtf8(s); }
const QString kHint = QStringLiteral("提示：");
// The prompter and the connection are fetched from FormDM at the moment of use, so FormDM must
// exist before a window here is built.
Prompter &prompter() { return FormDM->prompter(); }
Db::Connection &db() { return FormDM->MainConnection; }

// The object name is what style sheets and findChild see, and it differs from the member name:
// Edit_PH is called DBEdit_PH. The owner deletes the widget through Qt's parent link.
QLineEdit *edit(QWidget *owner, const char *name)
{
    auto *e = new QLineEdit(owner);
    e->setObjectName(S(name));
    return e;
}

QDateEdit *picker(QWidget *owner, const char *name)
{
    auto *p = new QDateEdit(owner);
    p->setObjectName(S(name));
    p->setDisplayFormat(S("yyyy-MM-dd"));
    p->setCalendarPopup(true);
    return p;
}

// NoFocus takes the box out of the tab order as well as blocking clicks. Nothing here undoes a
// lock, so a box stays grey until its dialog is destroyed.
void lock(QLineEdit *e)
{
    e->setReadOnly(true);
    e->setStyleSheet(S("background: #d4d0c8"));
    e->setFocusPolicy(Qt::NoFocus);
}

} // namespace

// ---- the batch dialog ------------------------------------------------------------------------------

TFormDJQ_Add::TFormDJQ_Add(QWidget *owner, RowSetModel *list) : QDialog(owner), m_list(list)
{
    setObjectName(S("TFormDJQ_Add"));
    // The title follows the list pointer alone, while m_new is set later by load() from whether a
    // row was found.
    setWindowTitle(S("代金券信息") + (list ? S("－编辑") : S("－新增")));
    auto *layout = new QHBoxLayout(this);
    auto *form = new QFormLayout;
    Edit_PH = edit(this, "DBEdit_PH");
    Edit_MC = edit(this, "DBEdit_MC");
    Edit_MZ = edit(this, "DBEdit_MZ");
    Edit_SL = edit(this, "DBEdit_SL");
    Edit_QH = edit(this, "DBEdit_QH");
    Edit_ZH = edit(this, "DBEdit_ZH");
    // The last number is never typed: takeFirstNumber() derives it from the count and the first
    // number.
    lock(Edit_ZH);
    Picker_RQ = picker(this, "DateTimePicker_RQ");
    Picker_QQ = picker(this, "DateTimePicker_QQ");
    Picker_ZQ = picker(this, "DateTimePicker_ZQ");
    Memo_BZ = new QPlainTextEdit(this);
    Memo_BZ->setObjectName(S("DBMemo_BZ"));
    Memo_BZ->setMaximumHeight(60);
    form->addRow(S("批号："), Edit_PH);
    form->addRow(S("代金券名称："), Edit_MC);
    form->addRow(S("面值："), Edit_MZ);
    form->addRow(S("发行数量："), Edit_SL);
    form->addRow(S("起始号码："), Edit_QH);
    form->addRow(S("截止号码："), Edit_ZH);
    form->addRow(S("发行日期："), Picker_RQ);
    form->addRow(S("起始效期："), Picker_QQ);
    form->addRow(S("截止效期："), Picker_ZQ);
    form->addRow(S("备注："), Memo_BZ);
    layout->addLayout(form);
    auto *side = new QVBoxLayout;
    stAdvice = new QLabel(S("为了避免不同批次的\n代金券编号重复，建\n议起止号码以批号开\n头。"), this);
    stAdvice->setObjectName(S("stAdvice"));
    side->addWidget(stAdvice);
    side->addStretch();
    auto *saveButton = new QPushButton(S("保存(&S)"), this);
    saveButton->setObjectName(S("btSave"));
    btPrior = new QPushButton(S("上移(&U)"), this);
    btPrior->setObjectName(S("btPrior"));
    btNext = new QPushButton(S("下移(&D)"), this);
    btNext->setObjectName(S("btNext"));
    auto *exit = new QPushButton(S("退出(&E)"), this);
    exit->setObjectName(S("btExit"));
    for (QPushButton *b : {saveButton, btPrior, btNext, exit})
        side->addWidget(b);
    layout->addLayout(side);
    // Without a list there is nothing to step through, and step() returns at once in that case.
    btPrior->setVisible(list != nullptr);
    btNext->setVisible(list != nullptr);
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(btPrior, &QPushButton::clicked, this, [this] { step(S("P")); });
    connect(btNext, &QPushButton::clicked, this, [this] { step(S("N")); });
    // editingFinished also fires when the focus merely leaves the box, so isModified() limits the
    // check to typed text. Resetting the flag afterwards keeps a second visit without typing from
    // asking the database again. A refused number brings the focus back.
    connect(Edit_PH, &QLineEdit::editingFinished, this, [this] {
        if (m_new && Edit_PH->isModified() && !takeBatchNumber(Edit_PH->text()))
            Edit_PH->setFocus();
        Edit_PH->setModified(false);
    });
    // The modified test matters most here, because takeCount() wipes both voucher numbers; without
    // it, tabbing through the count would empty them.
    connect(Edit_SL, &QLineEdit::editingFinished, this, [this] {
        if (m_new && Edit_SL->isModified())
            takeCount(Edit_SL->text());
        Edit_SL->setModified(false);
    });
    // An existing batch is skipped through m_new: its numbers are locked and come from the stored
    // row.
    connect(Edit_QH, &QLineEdit::editingFinished, this, [this] {
        if (m_new && Edit_QH->isModified())
            takeFirstNumber(Edit_QH->text());
        Edit_QH->setModified(false);
    });
    // textEdited reports typing but not setText(), so filling the boxes in load() does not count
    // as a change.
    for (QLineEdit *e : {Edit_PH, Edit_MC, Edit_MZ, Edit_SL, Edit_QH})
        connect(e, &QLineEdit::textEdited, this, &TFormDJQ_Add::markChanged);
    // QPlainTextEdit has no signal for typing alone; textChanged also fires for setPlainText(), so
    // m_loading tells the two apart.
    connect(Memo_BZ, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_loading)
            m_changed = true;
    });
    // This comes last because load() writes to the widgets made above. An empty batch number, from
    // a missing list or a list without a current row, starts a new batch.
    load(list && list->currentRow() >= 0 ? list->value(list->currentRow(), S("PH")).toString() : QString());
}

// Fills the dialog from one DJQ_ZB row and resets the change tracking. Finding no row is what
// makes the batch new, and m_new then decides whether save() reads the boxes or the stored count
// and first number.
void TFormDJQ_Add::load(const QString &batch)
{
    m_loading = true;
    // An empty number skips the query and yields an empty row, which the count test below treats
    // like a batch that was not found.
    const Db::Row r = batch.isEmpty() ? Db::Row() : db().first(S("select * from DJQ_ZB where PH=?"), {batch});
    m_new = r.count() == 0;
    const QDate today = FormDM->WorkDate;
    const auto text = [&r](const char *f) { return r.count() > 0 ? r.text(S(f)) : QString(); };
    Edit_PH->setText(text("PH"));
    Edit_MC->setText(text("MC"));
    Edit_MZ->setText(m_new ? QString() : QString::number(r.value(S("MZ")).toDouble(), 'f', 2));
    // m_count and m_first hold the accepted values beside the text boxes: takeFirstNumber() falls
    // back on m_first after a refusal, and save() uses both for an existing batch.
    m_count = m_new ? 0 : r.value(S("SL")).toInt();
    Edit_SL->setText(m_new ? QString() : QString::number(m_count));
    m_first = text("QH");
    Edit_QH->setText(m_first);
    Edit_ZH->setText(text("ZH"));
    Memo_BZ->setPlainText(text("BZ"));
    // A new batch starts with the three dates on the program's work date, which need not be the
    // computer's date.
    Picker_RQ->setDate(m_new ? today : r.dateTime(S("RQ")).date());
    Picker_QQ->setDate(m_new ? today : r.dateTime(S("QQ")).date());
    Picker_ZQ->setDate(m_new ? today : r.dateTime(S("ZQ")).date());
    stAdvice->setVisible(m_new);
    // For a stored batch the number is its key, and the count and first number determine its
    // number range, so these three can no longer be typed.
    if (!m_new)
        for (QLineEdit *e : {Edit_PH, Edit_SL, Edit_QH})
            lock(e);
    // The empty direction is used just to learn which buttons apply to the list's present row.
    if (m_list) {
        const BLL_2::StepButtons b = BLL_2::StepRecord(m_list, QString());
        btPrior->setEnabled(b.priorEnabled);
        btNext->setEnabled(b.nextEnabled);
    }
    // Cleared after the boxes are filled and before m_loading is released, so a freshly loaded
    // batch can be left without a question.
    m_changed = false;
    m_loading = false;
}

// Moves the list's own current row first and then loads the batch found there, so the list window
// behind the dialog follows along.
void TFormDJQ_Add::step(const QString &direction)
{
    if (!m_list)
        return;
    const BLL_2::StepButtons b = BLL_2::StepRecord(m_list, direction);
    load(m_list->value(m_list->currentRow(), S("PH")).toString());
    // load() has just set the buttons from a call without a direction; the answer to the real step
    // replaces that.
    btPrior->setEnabled(b.priorEnabled);
    btNext->setEnabled(b.nextEnabled);
}

// A blank number passes here without a query. A number already in use empties the box and returns
// false, on which the caller restores the focus.
bool TFormDJQ_Add::takeBatchNumber(const QString &text)
{
    const QString batch = text.trimmed();
    if (!batch.isEmpty() && CashVouchers::BatchExists(db(), batch)) {
        prompter().warn(S("该批号已经使用！"), kHint);
        Edit_PH->clear();
        return false;
    }
    return true;
}

// A new count makes the old number range wrong, so both numbers are dropped and the first has to
// be entered again. Text that is no number counts as 0 and negatives are raised to 0: " 100 "
// gives 100, "abc" and "-5" give 0, and takeFirstNumber() then refuses.
void TFormDJQ_Add::takeCount(const QString &text)
{
    m_first.clear();
    Edit_QH->clear();
    Edit_ZH->clear();
    m_count = qMax(0, text.trimmed().toInt());
}

bool TFormDJQ_Add::takeFirstNumber(const QString &text)
{
    // True means the count is zero. The box returns to the last accepted number, which is empty
    // right after takeCount(), and the focus moves to the count because it has to come first.
    if (BLL_2::CheckNotZero(S("发行数量"), m_count)) {
        Edit_QH->setText(m_first);
        Edit_SL->setFocus();
        return false;
    }
    // An empty result for text that is not blank signals a number LastNumber could not use. Blank
    // text is let through and simply clears the stored first number.
    const QString last = CashVouchers::LastNumber(m_count, text);
    if (!text.trimmed().isEmpty() && last.isEmpty()) {
        prompter().warn(S("[起止号码]必须为数字！"), kHint);
        Edit_QH->setText(m_first);
        return false;
    }
    // Refusals have returned by now, so m_first changes only to a value that passed, and the
    // earlier branches can rely on it for restoring.
    m_first = text.trimmed();
    Edit_QH->setText(m_first);
    Edit_ZH->setText(last);
    return true;
}

// Collects the fields into a Batch and leaves the storing to CashVouchers::SaveBatch. The dialog
// closes on success alone; after a failure it stays open with the input intact.
bool TFormDJQ_Add::save()
{
    CashVouchers::Batch b;
    b.ph = Edit_PH->text().trimmed();
    b.name = Edit_MC->text().trimmed();
    b.faceValue = Edit_MZ->text().trimmed().toDouble();
    // A new batch takes the count and first number from the boxes; an existing one uses the values
    // load() kept, whatever the locked boxes show.
    b.count = m_new ? Edit_SL->text().trimmed().toInt() : m_count;
    b.first = m_new ? Edit_QH->text().trimmed() : m_first;
    b.issued = Picker_RQ->date();
    b.validFrom = Picker_QQ->date();
    b.validTo = Picker_ZQ->date();
    // Cuts the note without a message: of 300 characters the first 250 are stored.
    b.note = Memo_BZ->toPlainText().left(250);
    try {
        // A false result keeps the dialog open with no message from here; a database error takes
        // the catch below.
        if (!CashVouchers::SaveBatch(db(), b, m_new))
            return false;
    } catch (const Db::Error &e) {
        prompter().warn(S("保存失败！") + S("原因：") + e.message(), kHint);
        return false;
    }
    prompter().inform(S("保存成功！"), kHint);
    m_changed = false;
    accept();
    return true;
}

// The exit button, Esc and the window's close box all arrive here in a QDialog, so this one
// question covers the three ways of leaving. accept() does not pass through it.
void TFormDJQ_Add::reject()
{
    if (m_changed && !prompter().askYesNo(S("数据还没有保存，您确信要退出吗？"), S("提示")))
        return;
    QDialog::reject();
}

void TFormDJQ_Add::keyPressEvent(QKeyEvent *event)
{
    // QDialog would answer Enter by clicking its default button, which could save a half-filled
    // batch. Enter moves to the next field instead, except in the note, where it belongs to the
    // text.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && focusWidget() != Memo_BZ) {
        QChar key = QLatin1Char('\r');
        DMForm::EnterAsTab(this, focusWidget(), key, 0);
        return;
    }
    QDialog::keyPressEvent(event);
}

// ---- the options --------------------------------------------------------------------------------------

TFormDJQ_Option::TFormDJQ_Option(QWidget *owner) : QDialog(owner)
{
    setObjectName(S("TFormDJQ_Option"));
    setWindowTitle(S("代金券选项"));
    auto *layout = new QVBoxLayout(this);
    // The two arrays run in step with CheckBox[], and save() repeats the column order. Reordering
    // them means changing both places, and also the fixed index 3 that save() uses for DJQ_JF.
    const char *flags[] = {"DJQ_QY", "DJQ_DZ", "DJQ_HY", "DJQ_JF", "DJQ_BH"};
    const char *captions[] = {"启用代金券促销", "特价(不打折)药品除外", "仅适用于会员", "允许积分", "忽略代金券编号"};
    // If the read fails, the row stays empty and the dialog still opens, with the boxes unticked
    // and the amounts at 0.
    Db::Row x;
    try {
        x = db().first(S("select * from GG_XTBL"));
    } catch (const Db::Error &e) {
        prompter().error(e.message());
    }
    for (int i = 0; i < 5; ++i) {
        CheckBox[i] = new QCheckBox(S(captions[i]), this);
        CheckBox[i]->setObjectName(S("DBCheckBox_") + S(flags[i]));
        CheckBox[i]->setChecked(x.count() > 0 && x.flag(S(flags[i])));
        layout->addWidget(CheckBox[i]);
    }
    auto *grid = new QGridLayout;
    // The columns are numbered from 1 and the arrays from 0: i = 0 shows DJQ_MZJE1 beside
    // DJQ_DKJE1, i = 4 shows the fifth pair.
    for (int i = 0; i < 5; ++i) {
        Edit_MZJE[i] = new QLineEdit(x.count() > 0 ? QString::number(x.value(QStringLiteral("DJQ_MZJE%1").arg(i + 1)).toDouble()) : S("0"), this);
        Edit_MZJE[i]->setObjectName(QStringLiteral("DBEdit_MZJE%1").arg(i + 1));
        Edit_DKJE[i] = new QLineEdit(x.count() > 0 ? QString::number(x.value(QStringLiteral("DJQ_DKJE%1").arg(i + 1)).toDouble()) : S("0"), this);
        Edit_DKJE[i]->setObjectName(QStringLiteral("DBEdit_DKJE%1").arg(i + 1));
        grid->addWidget(new QLabel(S("消费金额满："), this), i, 0);
        grid->addWidget(Edit_MZJE[i], i, 1);
        grid->addWidget(new QLabel(S("抵扣金额："), this), i, 2);
        grid->addWidget(Edit_DKJE[i], i, 3);
    }
    layout->addLayout(grid);
    layout->addWidget(new QLabel(S("消费金额从上至下应由小到大填写"), this));
    auto *buttons = new QHBoxLayout;
    auto *saveButton = new QPushButton(S("保存"), this);
    saveButton->setObjectName(S("btSave"));
    auto *exit = new QPushButton(S("退出"), this);
    exit->setObjectName(S("btExit"));
    buttons->addStretch();
    buttons->addWidget(saveButton);
    buttons->addWidget(exit);
    layout->addLayout(buttons);
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
}

// Writes the options in one UPDATE with 15 parameters: five flags, then five pairs of amounts.
// There is no WHERE clause, so GG_XTBL is treated as a table with a single row, matching the
// constructor's read of its first row.
bool TFormDJQ_Option::save()
{
    const char *flags[] = {"DJQ_QY", "DJQ_DZ", "DJQ_HY", "DJQ_JF", "DJQ_BH"};
    QString sql = S("update GG_XTBL set ");
    Db::Params params;
    for (int i = 0; i < 5; ++i) {
        // Column text and parameter must be appended together, since the placeholders are matched
        // by position. Each flag can end in a comma because the amounts follow.
        sql += S(flags[i]) + S("=?,");
        params << (CheckBox[i]->isChecked() ? S("T") : S("F"));
    }
    for (int i = 0; i < 5; ++i) {
        // The comma is left off after the fifth pair, where the statement ends.
        sql += QStringLiteral("DJQ_MZJE%1=?,DJQ_DKJE%1=?").arg(i + 1) + (i < 4 ? S(",") : QString());
        // An empty or non-numeric amount is stored as 0.
        params << Edit_MZJE[i]->text().trimmed().toDouble() << Edit_DKJE[i]->text().trimmed().toDouble();
    }
    try {
        // commit() is reached only when the update did not throw; an error skips it and goes to
        // the message below.
        Db::Transaction t(db());
        db().exec(sql, params);
        t.commit();
    } catch (const Db::Error &e) {
        prompter().warn(S("保存失败！") + S("原因：") + e.message(), kHint);
        return false;
    }
    // DJQ_JF is also kept in the running program's settings, so it is updated there once the
    // database has accepted it. The dialog stays open after saving.
    FormDM->GlobalSettings.DJQ_JF = CheckBox[3]->isChecked();
    prompter().inform(S("保存成功！"), kHint);
    return true;
}

// ---- the list -------------------------------------------------------------------------------------------

TFormDJQ_Main::TFormDJQ_Main(QWidget *parent) : QWidget(parent)
{
    setObjectName(S("TFormDJQ_Main"));
    setWindowTitle(S("代金券管理"));
    auto *layout = new QVBoxLayout(this);
    auto *tools = new QHBoxLayout;
    const auto tool = [this, tools](const char *name, const char *caption) {
        auto *b = new QToolButton(this);
        b->setObjectName(S(name));
        b->setText(S(caption));
        tools->addWidget(b);
        return b;
    };
    QToolButton *sum = tool("tbSum", "汇总[&H]"), *add = tool("tbAdd", "新增[&A]"), *editButton = tool("tbEdit", "编辑[&E]"),
                *remove = tool("tbDelete", "删除[&D]"), *options = tool("tbOption", "选项[X]"), *exportButton = tool("tbExport", "导出[&O]"),
                *print = tool("tbPrint", "打印[&P]"), *exit = tool("tbExit", "退出[&E]");
    tools->addStretch();
    layout->addLayout(tools);
    auto *period = new QHBoxLayout;
    ComboBox_Period = new QComboBox(this);
    ComboBox_Period->setObjectName(S("ComboBox_Period"));
    DMForm::FillPeriodNames(ComboBox_Period);
    // The default period runs from 1 January of the work date's year to the work date: 2024-05-20
    // gives 2024-01-01 to 2024-05-20.
    Picker_From = new QDateTimeEdit(QDate(FormDM->WorkDate.year(), 1, 1).startOfDay(), this);
    Picker_From->setObjectName(S("DateTimePicker1"));
    Picker_From->setDisplayFormat(S("yyyy-MM-dd"));
    Picker_To = new QDateTimeEdit(FormDM->WorkDate.startOfDay(), this);
    Picker_To->setObjectName(S("DateTimePicker2"));
    Picker_To->setDisplayFormat(S("yyyy-MM-dd"));
    period->addWidget(ComboBox_Period);
    period->addWidget(Picker_From);
    period->addWidget(new QLabel(S("至"), this));
    period->addWidget(Picker_To);
    period->addStretch();
    layout->addLayout(period);
    auto *splitter = new QSplitter(this);
    DBGridEh1 = new QTableView(splitter);
    DBGridEh1->setObjectName(S("DBGridEh1"));
    DBGridEh1->setModel(&m_batches);
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto *right = new QWidget(splitter);
    auto *rv = new QVBoxLayout(right);
    auto *radios = new QHBoxLayout;
    rbAll = new QRadioButton(S("全部"), right);
    rbUnused = new QRadioButton(S("未使用"), right);
    rbUsed = new QRadioButton(S("已使用"), right);
    // Ticked before the signals are connected: showVouchers() would otherwise run while stSum and
    // DBGridEh2 are still null.
    rbAll->setChecked(true);
    for (QRadioButton *r : {rbAll, rbUnused, rbUsed}) {
        radios->addWidget(r);
        // Changing the choice toggles two buttons, one off and one on; reacting to the one
        // switched on gives a single query.
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                showVouchers();
        });
    }
    rv->addLayout(radios);
    stSum = new QLabel(right);
    stSum->setObjectName(S("stSum"));
    rv->addWidget(stSum);
    DBGridEh2 = new QTableWidget(right);
    DBGridEh2->setObjectName(S("DBGridEh2"));
    DBGridEh2->setColumnCount(2);
    DBGridEh2->setHorizontalHeaderLabels({S("代金券编号"), S("销售单编号")});
    DBGridEh2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    rv->addWidget(DBGridEh2);
    splitter->setStretchFactor(0, 3);
    layout->addWidget(splitter);

    // Choosing a period just fills the two dates. The list keeps its rows until it is summarised
    // again.
    connect(ComboBox_Period, &QComboBox::activated, this,
            [this] { DMForm::ApplyPeriod(ComboBox_Period->currentText(), Picker_From, Picker_To); });
    connect(sum, &QToolButton::clicked, this, &TFormDJQ_Main::summarise);
    connect(add, &QToolButton::clicked, this, &TFormDJQ_Main::addBatch);
    connect(editButton, &QToolButton::clicked, this, &TFormDJQ_Main::editBatch);
    connect(remove, &QToolButton::clicked, this, &TFormDJQ_Main::deleteBatch);
    connect(options, &QToolButton::clicked, this, [this] {
        TFormDJQ_Option dialog(this);
        dialog.exec();
    });
    // Export and print do nothing until a first summarise has succeeded, since the columns get
    // their titles there.
    connect(exportButton, &QToolButton::clicked, this, [this] {
        if (m_summarised)
            DMForm::ExportDataSetToExcel(m_batches, windowTitle(), S("黑体"), 18, this);
    });
    connect(print, &QToolButton::clicked, this, [this] {
        if (m_summarised)
            DMForm::PrintDataSetTable(windowTitle(), QString(), S("制表日期：") + FormDM->WorkDate.toString(S("yyyy-MM-dd")), m_batches,
                                      9, false, 2, 0, this);
    });
    connect(exit, &QToolButton::clicked, this, [this] { DMForm::CloseForm(this); });
    // A click travels in one direction: the grid's selection sets the model's current row, and the
    // model's signal refills the vouchers.
    connect(&m_batches, &RowSetModel::currentRowChanged, this, [this] { showVouchers(); });
    // The selection model exists only after setModel(). Giving the grid another model later would
    // replace it and leave this connection without effect.
    connect(DBGridEh1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &index) { m_batches.setCurrentRow(index.row()); });
}

// Reloads the batches of the chosen period, titles the columns and makes the first row current.
// Callers that want another row must select it afterwards.
void TFormDJQ_Main::summarise()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        m_batches.load(CashVouchers::Batches(db(), Picker_From->date(), Picker_To->date()));
        const struct {
            const char *field, *title;
        } columns[] = {{"MC", "代金券名称"}, {"RQ", "发行日期"}, {"SL", "发行数量"}, {"MZ", "面值"},   {"PH", "批号"},
                       {"QH", "起始号码"},   {"ZH", "截止号码"}, {"QQ", "起始效期"}, {"ZQ", "截止效期"}, {"CZY", "操作员"},
                       {"BZ", "备注"}};
        // A column absent from the result is skipped, as field() then gives null. PH gets a title
        // but stays hidden: it is the key that showVouchers(), editBatch() and deleteBatch() read
        // from the row.
        for (const auto &c : columns)
            if (DataField *f = m_batches.field(S(c.field))) {
                f->label = S(c.title);
                f->visible = QLatin1String(c.field) != QLatin1String("PH");
            }
        // Fields left with an empty label are hidden as well, so a further column in the query
        // does not show up untitled.
        for (int i = 0; i < m_batches.fieldCount(); ++i)
            DBGridEh1->setColumnHidden(i, !m_batches.fieldAt(i).visible || m_batches.fieldAt(i).label.isEmpty());
        m_summarised = true;
        if (m_batches.rowCount() > 0)
            m_batches.setCurrentRow(0);
    } catch (const Db::Error &e) {
        prompter().error(e.message());
    }
    QApplication::restoreOverrideCursor();
    // Called directly as well, because an empty result or an unchanged row number may bring no row
    // signal and would leave the old vouchers on screen.
    showVouchers();
}

void TFormDJQ_Main::showVouchers()
{
    // Emptied before the row test, so a list without a current batch shows no vouchers and no
    // total.
    DBGridEh2->setRowCount(0);
    stSum->clear();
    const int row = m_batches.currentRow();
    if (row < 0 || row >= m_batches.rowCount())
        return;
    const QString batch = m_batches.value(row, S("PH")).toString();
    // The state passed to the query is 0 for the full list, 1 for unused and 2 for used vouchers.
    const int state = rbUnused->isChecked() ? 1 : rbUsed->isChecked() ? 2 : 0;
    try {
        const Db::Rows rows = CashVouchers::Vouchers(db(), batch, state);
        // The rows must exist first, because QTableWidget does not add rows in setItem().
        DBGridEh2->setRowCount(int(rows.size()));
        for (int r = 0; r < int(rows.size()); ++r) {
            DBGridEh2->setItem(r, 0, new QTableWidgetItem(rows[size_t(r)].text(S("HM"))));
            DBGridEh2->setItem(r, 1, new QTableWidgetItem(rows[size_t(r)].text(S("ID"))));
        }
        // The total covers the vouchers listed, so it follows the radio buttons: a face value of
        // 10 with 25 unused vouchers shows 250.00.
        const double value = m_batches.value(row, S("MZ")).toDouble() * double(rows.size());
        stSum->setText(S("( 共") + QString::number(rows.size()) + S(" 张 ; 面值 ") + QString::number(value, 'f', 2) + S(" )"));
    } catch (const Db::Error &e) {
        prompter().error(e.message());
    }
}

void TFormDJQ_Main::addBatch()
{
    TFormDJQ_Add dialog(this);
    dialog.exec();
    // The list is reloaded even when the dialog was cancelled. summarise() selects the first row,
    // so the last one is chosen after it.
    summarise();
    if (m_batches.rowCount() > 0)
        m_batches.setCurrentRow(m_batches.rowCount() - 1);
}

void TFormDJQ_Main::editBatch()
{
    if (m_batches.rowCount() == 0 || m_batches.currentRow() < 0)
        return;
    TFormDJQ_Add dialog(this, &m_batches);
    dialog.exec();
    // Read after the dialog, because stepping in it may have moved the current row, and before
    // summarise(), which goes back to the first row. The loop then finds the batch again by its
    // number.
    const QString batch = m_batches.value(m_batches.currentRow(), S("PH")).toString();
    summarise();
    for (int r = 0; r < m_batches.rowCount(); ++r)
        if (m_batches.value(r, S("PH")).toString() == batch)
            m_batches.setCurrentRow(r);
}

void TFormDJQ_Main::deleteBatch()
{
    if (m_batches.rowCount() == 0 || m_batches.currentRow() < 0)
        return;
    const QString batch = m_batches.value(m_batches.currentRow(), S("PH")).toString();
    try {
        // Used vouchers are looked for before the question, so the user is not asked about a
        // deletion that would be refused. A false result from DeleteBatch gets the same message,
        // as a voucher may be used while the question is open.
        if (CashVouchers::HasUsedVoucher(db(), batch)) {
            prompter().warn(S("该代金券已有使用记录，不能删除！"), kHint);
            return;
        }
        if (!prompter().askYesNo(S("您确信要删除当前行吗?"), kHint))
            return;
        if (!CashVouchers::DeleteBatch(db(), batch))
            prompter().warn(S("该代金券已有使用记录，不能删除！"), kHint);
    } catch (const Db::Error &e) {
        prompter().error(e.message());
    }
    // Reached after a deletion, a refusal by DeleteBatch or a database error, so the list shows
    // what the table now holds. The two early returns leave it untouched.
    summarise();
}
