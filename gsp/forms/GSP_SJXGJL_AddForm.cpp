/*
 * Lets the user enter, view and save one data-modification request in a dialog. Values pass
 * between the widgets and m_request through two opposite methods: bind() shows the request and
 * take() copies the free texts, the history flag and the item back. The department handler and
 * lookUp() write their fields straight into the request as the user picks them. load() swaps in
 * another request and binds it, and saving runs take(), then the check for missing fields, then
 * the store. m_changed records user edits for the question on closing, while m_binding keeps
 * program-made changes from counting as edits.
 */
#include "forms/GSP_SJXGJL_AddForm.h"

#include "BusinessHelpers.h"
#include "CodeLookups.h"
#include "DataModule.h"
#include "Prompter.h"
#include "ReportErrors.h"
#include "forms/CodePickLists.h"
#include "forms/DrugPickLists.h"
#include "forms/FormFont.h"
#include "forms/Keyboard.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// For Latin-1 text such as object and field names only; Chinese captions have to go through
// QStringLiteral, or their bytes would turn into wrong characters.
QString S(const char *latin) { return QString::fromLatin1(latin); }
// Falls back to the computer's date while no valid work date is set, so the date box always starts
// on a real day.
QDate workDate() { return FormDM->WorkDate.isValid() ? FormDM->WorkDate : QDate::currentDate(); }
} // namespace

TFormGSP_SJXGJL_Add::TFormGSP_SJXGJL_Add(QWidget *owner, RowSetModel *listed)
    : QDialog(owner), m_listed(listed), m_request(Gsp::ChangeRequest::fresh(FormDM->MainConnection))
{
    setObjectName(S("FormGSP_SJXGJL_Add"));
    setWindowTitle(QStringLiteral("数据修改申请") + (listed ? QStringLiteral("－编辑") : QStringLiteral("－新增")));
    setFont(DMForm::FormFont());
    // Makes a line edit that sets m_changed when the user types. textEdited is not emitted by
    // setText(), so bind() can fill the boxes without marking the request as changed.
    const auto edit = [this](const char *name, bool readOnly = false) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setReadOnly(readOnly);
        if (readOnly) // shown only: Enter passes it by
            e->setFocusPolicy(Qt::NoFocus);
        else
            connect(e, &QLineEdit::textEdited, this, [this] { m_changed = true; });
        return e;
    };
    auto *top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("部    门："), this), 0, 0);
    DBLookupComboboxEh_CK = new QComboBox(this);
    DBLookupComboboxEh_CK->setObjectName(S("DBLookupComboboxEh_CK"));
    DMForm::ReportErrors([&] {
        DMForm::OpenDepartments(m_departments, false, true);
        // Items are added in row order, so combo index r is also row r of m_departments. The
        // activated handler relies on this, so sorting the combo or putting an extra item in front
        // would fetch the wrong department's name.
        for (int r = 0; r < m_departments.rowCount(); ++r)
            DBLookupComboboxEh_CK->addItem(m_departments.value(r, S("MC")).toString(), m_departments.value(r, S("BM")));
    });
    // activated comes from the user's choice alone, not from setCurrentIndex() in bind(). The list
    // displays MC, but the name stored in BMMC is the row's MZ.
    connect(DBLookupComboboxEh_CK, &QComboBox::activated, this, [this] {
        const int r = DBLookupComboboxEh_CK->currentIndex();
        m_request.setValue(S("BMBM"), DBLookupComboboxEh_CK->currentData());
        m_request.setValue(S("BMMC"), r >= 0 ? m_departments.value(r, S("MZ")).toString() : QString());
        DBEdit_BMMC->setText(m_request.text(S("BMMC")));
        m_changed = true;
    });
    top->addWidget(DBLookupComboboxEh_CK, 0, 1);
    DBEdit_BMMC = edit("DBEdit_BMMC", true);
    top->addWidget(DBEdit_BMMC, 0, 2);
    top->addWidget(new QLabel(QStringLiteral("申请日期："), this), 0, 3);
    DateTimePicker_RQ = new QDateEdit(workDate(), this);
    DateTimePicker_RQ->setObjectName(S("DateTimePicker_RQ"));
    DateTimePicker_RQ->setDisplayFormat(S("yyyy-MM-dd"));
    DateTimePicker_RQ->setCalendarPopup(true);
    DateTimePicker_RQ->setEnabled(!FormDM->GlobalSettings.BillDateLocked);
    top->addWidget(DateTimePicker_RQ, 0, 4);

    // One index ties everything together: ChangeKinds(), RB, groups and the four name tables
    // below. Index 2, for example, means RB3, DBEdit_DWBM1, DBEdit_DWMC1 and btChoiceWLDW1 on grid
    // row 3. ChangeKinds() must therefore hold at least five kinds in this order.
    const std::vector<Gsp::ChangeKind> &kinds = Gsp::ChangeKinds();
    const char *const codes[] = {"DBEdit_YPBM1", "DBEdit_YPBM2", "DBEdit_DWBM1", "DBEdit_DWBM2", "DBEdit_DJBH"};
    const char *const names[] = {"DBEdit_YPMC1", "DBEdit_YPMC2", "DBEdit_DWMC1", "DBEdit_DWMC2", "DBEdit_DJRQ"};
    const char *const items[] = {"DBComboBox_YPXM1", "DBComboBox_YPXM2", "DBComboBox_DWXM1", "DBComboBox_DWXM2",
                                 "DBComboBox_DJLX"};
    const char *const picks[] = {"btChoiceYPZL1", "btChoiceYPZL2", "btChoiceWLDW1", "btChoiceWLDW2", nullptr};
    for (int i = 0; i < 5; ++i) {
        const int row = i + 1;
        RB[size_t(i)] = new QRadioButton(kinds[size_t(i)].caption, this);
        RB[size_t(i)]->setObjectName(S("RB") + QString::number(i + 1));
        connect(RB[size_t(i)], &QRadioButton::clicked, this, [this, i] { RB1Click(i); });
        top->addWidget(RB[size_t(i)], row, 0);
        Group &g = groups[size_t(i)];
        // The last group is for bills: its item box is a fixed list of bill kinds, with no pick
        // button, so g.pick stays null and has to be tested before use. The other four have an
        // editable item box.
        if (i == 4) {
            g.item = new QComboBox(this);
            g.item->setObjectName(QLatin1String(items[i]));
            for (const auto &[kind, table] : Gsp::ChangeBillKinds())
                g.item->addItem(kind);
            // Adding the first item to an empty combo selects it; this takes the selection back,
            // so that the user has to choose the bill kind.
            g.item->setCurrentIndex(-1);
            top->addWidget(g.item, row, 1);
            top->addWidget(new QLabel(QStringLiteral("单据编号："), this), row, 2);
            g.code = edit(codes[i]);
            top->addWidget(g.code, row, 3);
            top->addWidget(new QLabel(QStringLiteral("单据日期："), this), row, 4);
            g.name = edit(names[i], true);
            top->addWidget(g.name, row, 5);
        } else {
            g.code = edit(codes[i]);
            top->addWidget(g.code, row, 1);
            g.pick = new QPushButton(S("..."), this);
            g.pick->setObjectName(QLatin1String(picks[i]));
            g.pick->setMaximumWidth(30);
            g.pick->setFocusPolicy(Qt::NoFocus); // the code box finds the drug or partner by keyboard
            connect(g.pick, &QPushButton::clicked, this, &TFormGSP_SJXGJL_Add::pickClick);
            top->addWidget(g.pick, row, 2);
            g.name = edit(names[i], true);
            top->addWidget(g.name, row, 3);
            top->addWidget(new QLabel(QStringLiteral("变更项目："), this), row, 4);
            g.item = new QComboBox(this);
            g.item->setObjectName(QLatin1String(items[i]));
            g.item->setEditable(true);
            top->addWidget(g.item, row, 5);
        }
        // editingFinished comes on Enter and again when the focus leaves. The modified flag lets a
        // typed code be looked up once, and tabbing through an untouched box looks nothing up.
        connect(g.code, &QLineEdit::editingFinished, this, [this, i] {
            if (checkedIndex() == i && groups[size_t(i)].code->isModified())
                lookUp(false);
        });
        // currentTextChanged also fires when the program changes the text, hence both tests:
        // m_binding covers bind(), and checkedIndex() covers filling the lists before a button is
        // checked.
        connect(g.item, &QComboBox::currentTextChanged, this, [this, i](const QString &text) {
            if (!m_binding && checkedIndex() == i) {
                m_request.setValue(S("XM"), text);
                m_changed = true;
            }
        });
    }
    auto *bottom = new QGridLayout;
    const auto labelled = [&](int row, const QString &label, QWidget *w) {
        bottom->addWidget(new QLabel(label, this), row, 0);
        bottom->addWidget(w, row, 1);
    };
    DBEdit_YNR = edit("DBEdit_YNR");
    DBEdit_XNR = edit("DBEdit_XNR");
    DBEdit_BGYY = edit("DBEdit_BGYY");
    DBEdit_SQR = edit("DBEdit_SQR", true);
    labelled(0, QStringLiteral("原 内 容："), DBEdit_YNR);
    labelled(1, QStringLiteral("新 内 容："), DBEdit_XNR);
    labelled(2, QStringLiteral("变更原因："), DBEdit_BGYY);
    DBCheckBox1 = new QCheckBox(QStringLiteral("在基础数据审批通过的同时修改历史记录"), this);
    DBCheckBox1->setObjectName(S("DBCheckBox1"));
    connect(DBCheckBox1, &QCheckBox::clicked, this, [this] { m_changed = true; });
    bottom->addWidget(DBCheckBox1, 3, 1);
    labelled(4, QStringLiteral("申 请 人："), DBEdit_SQR);
    bottom->addWidget(new QLabel(QStringLiteral("(业务数据的审批执行仅保留记录，单据的修改需审批人手工处理。)"), this), 5, 1);

    auto *buttons = new QHBoxLayout;
    const auto button = [&](QPushButton *&b, const char *name, const QString &caption, void (TFormGSP_SJXGJL_Add::*slot)()) {
        b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        // Push buttons in a QDialog are auto-default, so Enter in an edit could press one of them;
        // switching this off leaves Enter to the dialog's own key handling.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
    };
    buttons->addStretch(1);
    button(btPrior, "btPrior", QStringLiteral("上移(&U)"), &TFormGSP_SJXGJL_Add::btPriorClick);
    button(btNext, "btNext", QStringLiteral("下移(&D)"), &TFormGSP_SJXGJL_Add::btNextClick);
    button(btSave, "btSave", QStringLiteral("保存(&S)"), &TFormGSP_SJXGJL_Add::btSaveClick);
    button(btExit, "btExit", QStringLiteral("退出(&E)"), &TFormGSP_SJXGJL_Add::btExitClick);
    btPrior->setVisible(listed);
    btNext->setVisible(listed);

    auto *main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addLayout(bottom);
    main->addLayout(buttons);

    // The lists are filled before load() checks a radio button. While none is checked, the text
    // changes caused by clear() and addItems() do not reach XM in the request.
    fillItems();
    // Stays empty without a list or without a current row, and load() then starts a fresh request.
    std::optional<qint64> id;
    if (listed && listed->currentRow() >= 0)
        id = listed->value(listed->currentRow(), S("ID")).toLongLong();
    load(id);
}

// Covers the first four groups only; the fifth got its bill kinds in the constructor, and clearing
// it here would lose them.
void TFormGSP_SJXGJL_Add::fillItems()
{
    DMForm::ReportErrors([&] {
        for (int i = 0; i < 4; ++i) {
            groups[size_t(i)].item->clear();
            groups[size_t(i)].item->addItems(Gsp::ChangeItems(FormDM->MainConnection, Gsp::ChangeKinds()[size_t(i)]));
        }
    });
}

// Puts the stored request with this ID into the dialog, or a fresh one when there is no ID or
// nothing could be loaded. The date is set here because bind() does not touch the date box.
void TFormGSP_SJXGJL_Add::load(const std::optional<qint64> &id)
{
    std::optional<Gsp::ChangeRequest> stored;
    DMForm::ReportErrors([&] {
        if (id)
            stored = Gsp::ChangeRequest::load(FormDM->MainConnection, *id);
    });
    if (stored) {
        m_request = *stored;
        DateTimePicker_RQ->setDate(Db::toDate(m_request.value(S("RQ"))));
    } else {
        DMForm::ReportErrors([&] { m_request = Gsp::ChangeRequest::fresh(FormDM->MainConnection); });
        DateTimePicker_RQ->setDate(workDate());
    }
    btSave->setVisible(!m_request.isAgreed());
    bind();
    m_changed = false;
}

// Gives -1 while no button is checked, which is the case until the first bind(); callers test for
// it before indexing groups.
int TFormGSP_SJXGJL_Add::checkedIndex() const
{
    for (int i = 0; i < 5; ++i)
        if (RB[size_t(i)]->isChecked())
            return i;
    return -1;
}

// Shows the request in the group of its kind, and blanks and disables the other four. If the kind
// has index 2, RB[2] is checked, groups[2] gets BM, MC and XM, and groups 0, 1, 3 and 4 are
// emptied. A kind that matches no name shows in group 0.
void TFormGSP_SJXGJL_Add::bind()
{
    // Without this flag, setting the checked group's item box would run the currentTextChanged
    // handler, which writes XM back and marks an untouched request as changed.
    m_binding = true;
    const std::vector<Gsp::ChangeKind> &kinds = Gsp::ChangeKinds();
    int checked = 0;
    for (int i = 0; i < 5; ++i)
        if (kinds[size_t(i)].name == m_request.kind())
            checked = i;
    RB[size_t(checked)]->setChecked(true);
    for (int i = 0; i < 5; ++i) {
        Group &g = groups[size_t(i)];
        const bool on = i == checked;
        g.code->setText(on ? m_request.text(S("BM")) : QString());
        g.code->setModified(false);
        g.code->setEnabled(on);
        g.name->setText(on ? m_request.text(S("MC")) : QString());
        g.item->setEnabled(on);
        // An editable box takes XM as free text, even when it is not in the list. The fixed list
        // of bill kinds can only select an entry, and shows nothing when findText() returns -1.
        if (g.item->isEditable())
            g.item->setEditText(on ? m_request.text(S("XM")) : QString());
        else
            g.item->setCurrentIndex(on ? g.item->findText(m_request.text(S("XM"))) : -1);
        if (g.pick)
            g.pick->setEnabled(on);
    }
    // A department code not in the list leaves the combo blank, while DBEdit_BMMC still shows the
    // name kept in the request.
    DBLookupComboboxEh_CK->setCurrentIndex(DBLookupComboboxEh_CK->findData(m_request.text(S("BMBM"))));
    DBEdit_BMMC->setText(m_request.text(S("BMMC")));
    DBEdit_YNR->setText(m_request.text(S("YNR")));
    DBEdit_XNR->setText(m_request.text(S("XNR")));
    DBEdit_BGYY->setText(m_request.text(S("BGYY")));
    DBEdit_SQR->setText(m_request.text(S("SQR")));
    DBCheckBox1->setChecked(m_request.text(S("BS")) == QLatin1String("T"));
    m_binding = false;
}

// Leaves out the department, code and name, which are already in the request from their own
// handlers, and the date, which goes to save() as an argument.
void TFormGSP_SJXGJL_Add::take()
{
    m_request.setValue(S("YNR"), DBEdit_YNR->text());
    m_request.setValue(S("XNR"), DBEdit_XNR->text());
    m_request.setValue(S("BGYY"), DBEdit_BGYY->text());
    m_request.setValue(S("BS"), DBCheckBox1->isChecked() ? S("T") : S("F"));
    const int i = checkedIndex();
    if (i >= 0)
        m_request.setValue(S("XM"), groups[size_t(i)].item->currentText());
}

// take() comes first because bind() refills the text boxes from the request, and anything typed
// since would be lost. The clicked button is already checked by then, so going from group 0 to
// group 2 takes XM from group 2, which the last bind() left empty.
void TFormGSP_SJXGJL_Add::RB1Click(int index)
{
    take();
    m_request.chooseKind(Gsp::ChangeKinds()[size_t(index)].name);
    m_changed = true;
    bind();
}

// Searches for the text in the checked group's code box and writes the BM and MC of the row found
// to the request and the boxes. With no hit or a cancelled choice, the request keeps its values.
void TFormGSP_SJXGJL_Add::lookUp(bool exact)
{
    const int i = checkedIndex();
    if (i < 0)
        return;
    Group &g = groups[size_t(i)];
    const QString text = g.code->text().trimmed();
    // Cleared before any message or choice list opens: these take the focus from the box, and a
    // flag still set would start the same lookup again from editingFinished.
    g.code->setModified(false);
    if (text.isEmpty())
        return;
    const Gsp::ChangeKind &kind = Gsp::ChangeKinds()[size_t(i)];
    DMForm::ReportErrors([&] {
        // An empty table name marks the bill kind, whose search also needs the kind of bill from
        // the item box.
        if (kind.table.isEmpty() && g.item->currentText().isEmpty()) {
            BLL_2::CheckSelected(QString(), QStringLiteral("单据类型"));
            g.item->setFocus();
            return;
        }
        const Db::Rows found = Gsp::FindChangeTargets(FormDM->MainConnection, kind, text, exact, g.item->currentText());
        if (found.empty()) {
            FormDM->prompter().warn(kind.notFound, QStringLiteral("提示："));
            g.code->setFocus();
            return;
        }
        // A single hit is row 0. Among several, drugs and partners are offered in their own choice
        // lists, where a negative index or the cancelled flag ends the lookup; for bills the first
        // row is taken.
        size_t chosen = 0;
        if (found.size() > 1) {
            if (kind.drug) {
                const int c = DMForm::ChooseAmongDrugs(found);
                if (c < 0)
                    return;
                chosen = size_t(c);
            } else if (!kind.table.isEmpty()) {
                bool cancelled = false;
                const int c = DMForm::ChooseAmongPartners(found, cancelled);
                if (cancelled)
                    return;
                chosen = size_t(c);
            }
        }
        const Db::Row &row = found[chosen];
        m_request.setValue(S("BM"), row.text(S("BM")));
        // For a bill, MC holds its date, so it is stored as text such as 2024-03-05 and fills the
        // box labelled 单据日期.
        m_request.setValue(S("MC"), kind.table.isEmpty() ? Db::toDate(row.value(S("MC"))).toString(S("yyyy-MM-dd"))
                                                         : row.text(S("MC")));
        g.code->setText(m_request.text(S("BM")));
        g.code->setModified(false);
        g.name->setText(m_request.text(S("MC")));
        m_changed = true;
    });
}

void TFormGSP_SJXGJL_Add::pickClick()
{
    const int i = checkedIndex();
    if (i < 0 || i > 3)
        return;
    QString code;
    if (Gsp::ChangeKinds()[size_t(i)].drug) {
        if (!DMForm::ChooseOneDrug(code))
            return;
    } else {
        QString name;
        if (!DMForm::ChoosePartner(code, name, S("GHS")))
            return;
    }
    // setText() does not emit editingFinished, so the lookup has to be called here. It also
    // fetches the name, which is why the one returned by ChoosePartner is not used.
    groups[size_t(i)].code->setText(code);
    lookUp(true);
}

void TFormGSP_SJXGJL_Add::btSaveClick()
{
    if (m_request.isAgreed())
        return;
    take();
    QString focus;
    const QString missing = m_request.missing(focus);
    if (!missing.isEmpty()) {
        FormDM->prompter().warn(missing, QStringLiteral("提示："));
        const int i = checkedIndex();
        // missing() names the field to fill in, and this finds its widget: "XNR" gives DBEdit_XNR,
        // and a name not listed gives the checked group's code box. The casts are needed because
        // QComboBox and QLineEdit pointers have no common type in a conditional expression.
        QWidget *target = focus == QLatin1String("BMBM") ? static_cast<QWidget *>(DBLookupComboboxEh_CK)
                          : focus == QLatin1String("YNR") ? DBEdit_YNR
                          : focus == QLatin1String("XNR") ? DBEdit_XNR
                          : focus == QLatin1String("BGYY") ? DBEdit_BGYY
                          : i < 0 ? nullptr
                          : focus == QLatin1String("XM") ? static_cast<QWidget *>(groups[size_t(i)].item)
                                                         : groups[size_t(i)].code;
        if (target)
            target->setFocus();
        return;
    }
    // m_changed is cleared only once save() has returned. After a Db::Error it stays as it was, so
    // closing still asks about unsaved edits.
    try {
        m_request.save(FormDM->MainConnection, DateTimePicker_RQ->date());
        m_changed = false;
        FormDM->prompter().inform(QStringLiteral("保存成功！"), QStringLiteral("提示："));
    } catch (const Db::Error &e) {
        FormDM->prompter().warn(QStringLiteral("保存失败！") + QStringLiteral("\n原因：") + e.message(), QStringLiteral("提示："));
    }
}

void TFormGSP_SJXGJL_Add::btPriorClick()
{
    // Stops at the first row, and also at -1 when the list has no current row.
    if (!m_listed || m_listed->currentRow() <= 0)
        return;
    m_listed->setCurrentRow(m_listed->currentRow() - 1);
    load(m_listed->value(m_listed->currentRow(), S("ID")).toLongLong());
}

// The move is made in the caller's own list model, so its current row follows the dialog. With 5
// rows and row 4 current, 4 + 1 >= 5 ends the walk.
void TFormGSP_SJXGJL_Add::btNextClick()
{
    if (!m_listed || m_listed->currentRow() + 1 >= m_listed->rowCount())
        return;
    m_listed->setCurrentRow(m_listed->currentRow() + 1);
    load(m_listed->value(m_listed->currentRow(), S("ID")).toLongLong());
}

// Leaves through close() so that closeEvent() can ask about unsaved edits.
void TFormGSP_SJXGJL_Add::btExitClick() { close(); }

void TFormGSP_SJXGJL_Add::keyPressEvent(QKeyEvent *event)
{
    if (DMForm::DialogKeyTaken(this, event))
        return;
    QDialog::keyPressEvent(event);
}

// An agreed request never asks, as it can't be saved. Answering anything but yes ignores the event
// and keeps the dialog open. The result is Rejected even after a successful save, because saving
// does not accept the dialog.
void TFormGSP_SJXGJL_Add::closeEvent(QCloseEvent *event)
{
    if (m_changed && !m_request.isAgreed()
        && !FormDM->prompter().askYesNo(QStringLiteral("数据还没有保存，您确信要退出吗？"), QStringLiteral("提示"),
                                        PromptButton::No)) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
    reject();
}
