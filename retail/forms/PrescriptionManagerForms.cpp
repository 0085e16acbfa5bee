/*
 * Runs the windows around prescriptions: a list for submitting and reviewing them, a header
 * editor, a registration window tying prescriptions to bills, and the settings dialog. The widgets
 * hold little logic; they copy control values into PrescriptionManager, PrescriptionHeaderEdit,
 * PrescriptionRegistration-style members and settings objects, call them inside
 * DMForm::ReportErrors, then redraw from their state. In the list window most actions end in a new
 * query followed by updateButtons(). Settings saved in the dialog reach the list window when it
 * reloads them and restarts its timer.
 */
#include "forms/PrescriptionManagerForms.h"

#include "AmountSound.h"
#include "CodeLookups.h"
#include "GridRules.h"
#include "DataModule.h"
#include "Prompter.h"
#include "ReportErrors.h"
#include "Rights.h"
#include "WindowRegistry.h"
#include "forms/CodePickLists.h"
#include "forms/DataGrid.h"
#include "forms/DataSetOutput.h"
#include "forms/Keyboard.h"
#include "forms/MdiTabs.h"
#include "forms/PeriodChoice.h"
#include "forms/PrescriptionWindows.h"
#include "forms/XS_CF_Audit1Form.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The literals hold Chinese captions, so they are decoded as UTF-8; fromLatin1 would turn each
// byte into a character of its own. Object names are plain ASCII, where both decodings agree.
QString S(const char *text) { return QString::fromUtf8(text); }
QDate workDate() { return FormDM->WorkDate.isValid() ? FormDM->WorkDate : QDate::currentDate(); }

QDateEdit *dateBox(QWidget *owner, const char *name)
{
    auto *box = new QDateEdit(workDate(), owner);
    box->setObjectName(QString::fromLatin1(name));
    box->setCalendarPopup(true);
    box->setDisplayFormat(S("yyyy-MM-dd"));
    return box;
}

QPushButton *button(QWidget *owner, QLayout *layout, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, owner);
    b->setObjectName(QString::fromLatin1(name));
    layout->addWidget(b);
    return b;
}

// A maxLength of 0 leaves the line edit's default limit; only a positive value is applied.
QLineEdit *lineEdit(QWidget *owner, const char *name, int maxLength = 0)
{
    auto *e = new QLineEdit(owner);
    e->setObjectName(QString::fromLatin1(name));
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    return e;
}

// The box shows MC and carries BM as item data, which the queries read back through currentData().
// The entry for all departments is preselected; if it is absent the first one is taken. The model
// belongs to the window and is filled here along with the box.
void fillDepartments(RowSetModel &departments, QComboBox *box)
{
    DMForm::ReportErrors([&] {
        DMForm::OpenDepartments(departments, false, true, S("ALL"));
        for (int r = 0; r < departments.rowCount(); ++r)
            box->addItem(departments.value(r, S("MC")).toString(), departments.value(r, S("BM")).toString());
        const int all = box->findData(DMForm::kAllCode);
        box->setCurrentIndex(all >= 0 ? all : 0);
    });
}

} // namespace

// ---- 远程审方 ------------------------------------------------------------------------------------

TFormXS_CF_Manager::TFormXS_CF_Manager(QWidget *parent) : QWidget(parent)
{
    setObjectName(S("FormXS_CF_Manager"));
    setWindowTitle(S("远程审方"));
    // Closing the window destroys it, so no one may keep using a pointer to it afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    m_manager = std::make_unique<PrescriptionManager>(FormDM->MainConnection);

    auto *layout = new QVBoxLayout(this);
    auto *row1 = new QHBoxLayout;
    auto *period = new QComboBox(this);
    period->setObjectName(S("ComboBox_sd"));
    DateTimePicker1 = dateBox(this, "DateTimePicker1");
    DateTimePicker2 = dateBox(this, "DateTimePicker2");
    ComboBox_BM = new QComboBox(this);
    ComboBox_BM->setObjectName(S("ComboBox_BM"));
    Edit_Filter = lineEdit(this, "Edit_Filter", 16);
    row1->addWidget(new QLabel(S("日期(F1)："), this));
    row1->addWidget(DateTimePicker1);
    row1->addWidget(new QLabel(S("至"), this));
    row1->addWidget(DateTimePicker2);
    row1->addWidget(period);
    row1->addWidget(new QLabel(S("部门(F2)："), this));
    row1->addWidget(ComboBox_BM);
    row1->addWidget(new QLabel(S("过滤(F3)："), this));
    row1->addWidget(Edit_Filter);
    row1->addStretch();
    layout->addLayout(row1);

    auto *states = new QGroupBox(S("审方状态"), this);
    auto *statesLayout = new QHBoxLayout(states);
    RadioGroup1 = new QButtonGroup(this);
    const QStringList names = PrescriptionManager::StateNames();
    for (int i = 0; i < names.size(); ++i) {
        auto *radio = new QRadioButton(names[i], states);
        // The button id is the position in StateNames(), and btQueryClick passes checkedId() on as
        // the state. Reordering the names therefore changes what is queried. The list must not be
        // empty, since button 0 is checked right after the loop.
        RadioGroup1->addButton(radio, i);
        statesLayout->addWidget(radio);
    }
    RadioGroup1->button(0)->setChecked(true);
    layout->addWidget(states);

    auto *row2 = new QHBoxLayout;
    Edit_ID = lineEdit(this, "Edit_ID");
    Edit_XM = lineEdit(this, "Edit_XM");
    Edit_DZ = lineEdit(this, "Edit_DZ");
    Edit_DH = lineEdit(this, "Edit_DH");
    row2->addWidget(new QLabel(S("单号："), this));
    row2->addWidget(Edit_ID);
    row2->addWidget(new QLabel(S("姓名："), this));
    row2->addWidget(Edit_XM);
    row2->addWidget(new QLabel(S("地址："), this));
    row2->addWidget(Edit_DZ);
    row2->addWidget(new QLabel(S("电话："), this));
    row2->addWidget(Edit_DH);
    layout->addLayout(row2);

    auto *buttons = new QHBoxLayout;
    btAdd = button(this, buttons, "btAdd", S("新增[&N]"));
    btSubmit = button(this, buttons, "btSubmit", S("提交[&S]"));
    btReceive = button(this, buttons, "btReceive", S("接收[&J]"));
    btAudit = button(this, buttons, "btAudit", S("审方[&A]"));
    btEdit = button(this, buttons, "btEdit", S("编辑[&M]"));
    btDelete = button(this, buttons, "btDelete", S("删除[&D]"));
    btQuery = button(this, buttons, "btQuery", S("查询[&R]"));
    btOption = button(this, buttons, "btOption", S("配置[&O]"));
    auto *btExit = button(this, buttons, "btExit", S("退出[&E]"));
    buttons->addStretch();
    layout->addLayout(buttons);

    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(S("DBGridEh1"));
    layout->addWidget(DBGridEh1, 1);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(S("Timer1"));

    // The handlers open other windows and play sounds only through these callables, so they must
    // be set before a handler can run. Mode 0 serves adding and editing, mode 1 the remote review;
    // an empty number is passed for a new prescription.
    openPrescription = [this](const QString &number, int mode) {
        PrescriptionWindows::OpenPrescription(this, &m_incompatibilities, QString(), number, mode);
    };
    // A cancelled dialog gives nullopt, which btAuditClick takes as nothing to write. The result
    // is returned by value because the dialog ends with this call.
    onSiteReview = [this](const QString &department, const QString &type,
                          Prescription::VerifyMode verify) -> std::optional<PrescriptionReviewResult> {
        TFormXS_CF_Audit1 dialog(this, department, type, verify);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.reviewResult();
    };
    editHeader = [this](const QString &number) {
        TFormXS_CF_Edit dialog(this, number);
        dialog.exec();
    };
    editSettings = [] {
        TFormZL_CF dialog(nullptr);
        dialog.exec();
    };
    playSound = [](const QString &file) { PlaySound::PlayFile(file); };

    // The names are filled in before the signal is connected, so this does not change the date
    // boxes; only a later choice does.
    DMForm::FillPeriodNames(period);
    connect(period, &QComboBox::currentTextChanged, this,
            [this](const QString &name) { DMForm::ApplyPeriod(name, DateTimePicker1, DateTimePicker2); });
    fillDepartments(m_departments, ComboBox_BM);
    DMForm::ReportErrors([this] { Prescription::LoadIncompatibilities(FormDM->MainConnection, m_incompatibilities); });
    // The right is asked once, so an operator without it hears the refusal when the list opens.
    m_manager->setMayEditHeaders(!DMForm::LacksOtherRight(true, S("CFTZ")));

    connect(btAdd, &QPushButton::clicked, this, &TFormXS_CF_Manager::btAddClick);
    connect(btSubmit, &QPushButton::clicked, this, &TFormXS_CF_Manager::btSubmitClick);
    connect(btReceive, &QPushButton::clicked, this, &TFormXS_CF_Manager::btReceiveClick);
    connect(btAudit, &QPushButton::clicked, this, &TFormXS_CF_Manager::btAuditClick);
    connect(btEdit, &QPushButton::clicked, this, &TFormXS_CF_Manager::btEditClick);
    connect(btDelete, &QPushButton::clicked, this, &TFormXS_CF_Manager::btDeleteClick);
    connect(btQuery, &QPushButton::clicked, this, &TFormXS_CF_Manager::btQueryClick);
    connect(btOption, &QPushButton::clicked, this, &TFormXS_CF_Manager::btOptionClick);
    connect(btExit, &QPushButton::clicked, this, [this] { DMForm::CloseForm(this); });
    connect(Timer1, &QTimer::timeout, this, &TFormXS_CF_Manager::Timer1Timer);
    // Filtering can leave a different row current, or none, so the buttons are worked out again
    // after each change of the text.
    connect(Edit_Filter, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_manager->setFilter(text);
        updateButtons();
    });
    connect(&m_manager->rows(), &RowSetModel::currentRowChanged, this, [this] { updateButtons(); });
    connect(DBGridEh1->view(), &QTableView::doubleClicked, this, &TFormXS_CF_Manager::DBGridEh1DblClick);
    DBGridEh1->setDataSet(&m_manager->rows());
    if (m_manager->mayEditHeaders())
        DBGridEh1->view()->setToolTip(S("双击－编辑处方标题信息"));

    // These two calls come last: the first query reads the dates, department and state controls,
    // and both rely on m_manager and the grid being ready.
    applySettings();
    btQueryClick();
    resize(1100, 600);
}

TFormXS_CF_Manager::~TFormXS_CF_Manager() = default;

void TFormXS_CF_Manager::applySettings()
{
    // Stopping first makes this usable for every change of settings: an interval of zero or less
    // leaves the reminder off, and a positive one starts a full new period. QTimer counts in
    // milliseconds, so reminderInterval() is handed over in that unit.
    Timer1->stop();
    if (m_manager->reminderInterval() > 0) {
        Timer1->setInterval(m_manager->reminderInterval());
        Timer1->start();
    }
}

// Collects the controls into one Query, reloads the rows and rebuilds the grid's columns. It is
// also the refresh step after adding, submitting and receiving, and through requeryAt() after
// editing and reviewing.
void TFormXS_CF_Manager::btQueryClick()
{
    DMForm::ReportErrors([this] {
        PrescriptionManager::Query q;
        q.from = DateTimePicker1->date();
        q.to = DateTimePicker2->date();
        q.department = ComboBox_BM->currentData().toString();
        q.state = RadioGroup1->checkedId();
        q.id = Edit_ID->text().trimmed();
        q.name = Edit_XM->text().trimmed();
        q.address = Edit_DZ->text().trimmed();
        q.phone = Edit_DH->text().trimmed();
        {
            // A new query starts unfiltered. Without the blocker, clear() would emit textChanged
            // and run setFilter() and updateButtons() on the old rows just before they are
            // replaced. The inner braces end the blocking, so later typing filters again.
            const QSignalBlocker block(Edit_Filter);
            Edit_Filter->clear();
        }
        m_manager->query(q);
        GridLayout &g = DBGridEh1->gridLayout();
        g.beginUpdate();
        g.clearColumns();
        const bool veterinary = Prescription::IsVeterinary();
        // The flag human marks columns left out for a veterinary shop: XB, NL and DZ. Of the 19
        // columns listed, 16 are then shown. A new column needs the flag set only if it makes no
        // sense there.
        const struct {
            const char *field, *title;
            bool human;
        } columns[] = {{"ID", "处方单号", false},   {"RQ", "开方日期", false},    {"SFRQ", "审方日期", false},
                       {"SFZTMC", "审方状态", false}, {"PZ", "药师批注", false},    {"XM", "姓名", false},
                       {"XB", "性别", true},         {"NL", "年龄", true},         {"DZ", "家庭住址", true},
                       {"DH", "联系电话", false},     {"CFLY", "处方来源", false},  {"CFLX", "处方类型", false},
                       {"BMMC", "部门", false},       {"CFYS", "处方医师", false},  {"SFYS", "审方药师", false},
                       {"GJBM", "执业药师国家编码", false}, {"ZDR", "制单人", false}, {"YJ", "永久处方", false},
                       {"BZ", "备注", false}};
        for (const auto &c : columns) {
            if (veterinary && c.human)
                continue;
            // qstrcmp returns 0 for equal strings, so in a veterinary shop just the XM column gets
            // the other title, while its field stays the same.
            const QString title = veterinary && qstrcmp(c.field, "XM") == 0 ? S("畜主姓名") : S(c.title);
            const int i = g.addColumn(S(c.field), title, 90);
            // YJ holds "T" or "F" as text; the two values tell the grid how to draw it as a check
            // box.
            if (qstrcmp(c.field, "YJ") == 0) {
                g.column(i).checkBox = true;
                g.column(i).checkedValue = S("T");
                g.column(i).uncheckedValue = S("F");
            }
        }
        g.setReadOnly(true);
        g.endUpdate();
        updateButtons();
    });
}

// The decision which actions suit the current row lies wholly in PrescriptionManager::buttons();
// this only carries it to the widgets. The edit button's caption changes along with it. Call it
// after anything that changes the rows, the current row or the settings.
void TFormXS_CF_Manager::updateButtons()
{
    const PrescriptionManager::Buttons b = m_manager->buttons();
    btSubmit->setEnabled(b.submit);
    btReceive->setEnabled(b.receive);
    btAudit->setEnabled(b.review);
    btEdit->setEnabled(b.edit);
    btEdit->setText(b.editCaption);
    btDelete->setEnabled(b.remove);
}

// Reloads the list and then returns to the prescription just worked on. The order matters, because
// the query replaces the rows that locate() searches. The buttons are updated once more since the
// query did so before the row was found.
void TFormXS_CF_Manager::requeryAt(const QString &number)
{
    btQueryClick();
    if (!number.isEmpty())
        m_manager->locate(number);
    updateButtons();
}

void TFormXS_CF_Manager::btAddClick()
{
    openPrescription(QString(), 0);
    btQueryClick();
}

// Submitting can move a prescription into another state, so the list is queried again and shows
// only what fits the chosen state.
void TFormXS_CF_Manager::btSubmitClick()
{
    DMForm::ReportErrors([this] { m_manager->submit(); });
    btQueryClick();
}

void TFormXS_CF_Manager::btReceiveClick()
{
    DMForm::ReportErrors([this] { m_manager->receive(); });
    btQueryClick();
}

void TFormXS_CF_Manager::btAuditClick()
{
    // The number is kept before any dialog opens, because the row has to be found again after the
    // list is reloaded.
    const QString number = m_manager->currentId();
    if (number.isEmpty())
        return;
    DMForm::ReportErrors([this, number] {
        // None returns from the lambda, so the list is not even reloaded. The remote way opens the
        // prescription window in mode 1 and writes nothing here. The on-site way takes department
        // and type from the current row and writes only an accepted result. After either of these
        // two, cancelled or not, the list is reloaded at the same number.
        switch (m_manager->reviewWay()) {
        case PrescriptionManager::ReviewWay::None:
            return;
        case PrescriptionManager::ReviewWay::RemoteForm:
            openPrescription(number, 1);
            break;
        case PrescriptionManager::ReviewWay::OnSiteDialog: {
            RowSetModel &rows = m_manager->rows();
            const std::optional<PrescriptionReviewResult> result =
                onSiteReview(rows.text(S("BMBM")), rows.text(S("CFLX")), m_manager->verifyMode());
            if (result)
                m_manager->writeOnSiteReview(*result);
            break;
        }
        }
        requeryAt(number);
    });
}

void TFormXS_CF_Manager::btEditClick()
{
    // Read before the window opens, so that requeryAt() can return to the same prescription after
    // the reload.
    const QString number = m_manager->currentId();
    openPrescription(number, 0);
    requeryAt(number);
}

// Unlike the other actions this does not query again; the filter text and the remaining rows stay,
// and only the buttons follow the row that is now current.
void TFormXS_CF_Manager::btDeleteClick()
{
    DMForm::ReportErrors([this] { m_manager->removeCurrent(); });
    updateButtons();
}

// The dialog works on a settings object of its own, so the manager must load the settings again
// before applySettings() reads the interval from it. This happens after a cancelled dialog too,
// and then restarts the reminder period.
void TFormXS_CF_Manager::btOptionClick()
{
    editSettings();
    m_manager->loadSettings();
    applySettings();
    updateButtons();
}

// The right was asked when the window was built and is only looked up here, so a double click
// without it does nothing and shows no message.
void TFormXS_CF_Manager::DBGridEh1DblClick()
{
    if (!m_manager->mayEditHeaders())
        return;
    const QString number = m_manager->currentId();
    if (number.isEmpty())
        return;
    editHeader(number);
    requeryAt(number);
}

// Runs on each tick of the reminder. Without new submissions it stays silent, and a missing sound
// file is skipped as well.
void TFormXS_CF_Manager::Timer1Timer()
{
    DMForm::ReportErrors([this] {
        if (!m_manager->hasNewSubmissions())
            return;
        const QString file = m_manager->soundFile();
        if (QFileInfo::exists(file))
            playSound(file);
    });
}

// F1 to F3 jump to the controls whose labels name these keys; change label and key together. They
// return early, so the base class does not see them.
void TFormXS_CF_Manager::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_F1:
        DateTimePicker1->setFocus();
        return;
    case Qt::Key_F2:
        ComboBox_BM->setFocus();
        return;
    case Qt::Key_F3:
        Edit_Filter->setFocus();
        return;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

// ---- 处方标题信息编辑 ------------------------------------------------------------------------------

TFormXS_CF_Edit::TFormXS_CF_Edit(QWidget *owner, const QString &number) : QDialog(owner)
{
    setObjectName(S("FormXS_CF_Edit"));
    setWindowTitle(S("处方标题信息编辑"));
    // If the constructor throws, m_edit stays null while the dialog is still built. That is why
    // the methods and lambdas below test it: the fields are then empty, nothing is stored and
    // closing is not held up.
    DMForm::ReportErrors([this, &number] {
        m_edit = std::make_unique<PrescriptionHeaderEdit>(FormDM->MainConnection, number);
    });
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    // Editable, so a value that is not among the offered items can be typed and is also displayed
    // when loaded.
    const auto combo = [this](const QStringList &items) {
        auto *box = new QComboBox(this);
        box->setEditable(true);
        box->addItems(items);
        return box;
    };
    const QStringList empty;
    // One row per input. The field name serves as object name, as key in m_fields and as column of
    // the header row, so all three must stay equal. Kind 0 makes a line edit and any other kind a
    // combo box, whose items are then picked by name.
    const struct {
        const char *field, *caption;
        int kind; // 0 line, 1 list of the edit, 2 fixed list
    } fields[] = {{"ID", "处方单号", 0},  {"XM", "姓名", 0},       {"XB", "性别", 2},       {"NL", "年龄", 2},
                  {"SR", "出生日期", 0},  {"DZ", "家庭住址", 0},   {"DH", "联系电话", 0},   {"SFZH", "身份证号", 0},
                  {"CFLY", "处方来源", 1}, {"CFLX", "处方类型", 1}, {"CFYS", "处方医师", 1}, {"TPRY", "调配人员", 1},
                  {"SFYS", "审方药师", 1}};
    for (const auto &f : fields) {
        QWidget *w = nullptr;
        const QString name = S(f.field);
        if (f.kind == 0) {
            auto *e = lineEdit(this, f.field);
            e->setReadOnly(name == S("ID"));
            // textEdited fires only for the user's typing, not for setText(), so showFields() can
            // fill the line edits without writing values back.
            connect(e, &QLineEdit::textEdited, this, [this, name](const QString &text) {
                if (!m_edit)
                    return;
                // The birth date goes through setBirthDate() instead of setValue(). All fields are
                // then shown again, so whatever that call changed in the header appears at once.
                if (name == S("SR"))
                    m_edit->setBirthDate(text);
                else
                    m_edit->setValue(name, text);
                if (name == S("SR"))
                    showFields();
            });
            w = e;
        } else {
            QStringList items;
            if (name == S("XB"))
                items = {S("男"), S("女")};
            else if (name == S("NL"))
                items = {S("小孩"), S("成人"), S("老人")};
            else if (m_edit) {
                // The last branch serves SFYS, the one kind 1 field not named before it. Another
                // kind 1 field would get the pharmacists too unless it has a branch of its own
                // here.
                items = name == S("CFLY")   ? m_edit->sources()
                        : name == S("CFLX") ? m_edit->types()
                        : name == S("CFYS") ? m_edit->doctors()
                        : name == S("TPRY") ? m_edit->dispensers()
                                            : m_edit->pharmacists();
            }
            auto *box = combo(items);
            box->setObjectName(name);
            // Unlike textEdited, currentTextChanged also fires when the program sets the text, so
            // m_loading keeps showFields() from writing the loaded values back as edits.
            connect(box, &QComboBox::currentTextChanged, this, [this, name](const QString &text) {
                if (m_edit && !m_loading)
                    m_edit->setValue(name, text);
            });
            w = box;
        }
        m_fields.insert(name, w);
        form->addRow(S(f.caption), w);
    }
    layout->addLayout(form);
    auto *buttons = new QHBoxLayout;
    auto *btCustomer = button(this, buttons, "btCustomer", S("选择客户"));
    btSave = button(this, buttons, "btSave", S("保存[&S]"));
    auto *btExit = button(this, buttons, "btExit", S("退出[&E]"));
    layout->addLayout(buttons);
    connect(btCustomer, &QPushButton::clicked, this, &TFormXS_CF_Edit::btCustomerClick);
    connect(btSave, &QPushButton::clicked, this, &TFormXS_CF_Edit::btSaveClick);
    connect(btExit, &QPushButton::clicked, this, &QDialog::close);
    showFields();
}

TFormXS_CF_Edit::~TFormXS_CF_Edit() = default;

// Copies the header into the widgets, finding each one's value by its key in m_fields. m_loading
// must be set for the whole loop, as every combo box change calls its handler.
void TFormXS_CF_Edit::showFields()
{
    if (!m_edit)
        return;
    m_loading = true;
    for (auto it = m_fields.begin(); it != m_fields.end(); ++it) {
        const QString value = m_edit->header().text(it.key());
        if (auto *e = qobject_cast<QLineEdit *>(it.value()))
            e->setText(value);
        else if (auto *box = qobject_cast<QComboBox *>(it.value()))
            box->setCurrentText(value);
    }
    m_loading = false;
}

// save() can name a field through the pointer, and the cursor is then put there. If the name is
// empty or unknown, value() gives a null pointer and the focus stays. The dialog remains open
// after saving.
void TFormXS_CF_Edit::btSaveClick()
{
    if (!m_edit)
        return;
    QString focus;
    DMForm::ReportErrors([this, &focus] { m_edit->save(&focus); });
    if (QWidget *w = m_fields.value(focus))
        w->setFocus();
}

// fillCustomer() changes the header, not the widgets, so showFields() has to follow. Leaving the
// partner choice without a result changes nothing.
void TFormXS_CF_Edit::btCustomerClick()
{
    if (!m_edit)
        return;
    QString code, name;
    if (!DMForm::ChoosePartner(code, name, S("KH")))
        return;
    DMForm::ReportErrors([this, &code] { m_edit->fillCustomer(code); });
    showFields();
}

// The event is accepted here without calling QDialog::closeEvent, which would call reject() and so
// put closeQuery() a second time. An answer against closing ignores the event and the dialog
// stays.
void TFormXS_CF_Edit::closeEvent(QCloseEvent *event)
{
    if (m_edit && !m_edit->closeQuery()) {
        event->ignore();
        return;
    }
    event->accept();
}

// Escape comes here without a close event, so the same question is needed on this path too.
void TFormXS_CF_Edit::reject()
{
    if (m_edit && !m_edit->closeQuery())
        return;
    QDialog::reject();
}

// EnterAsTab() gets the key by reference; a null character afterwards means it dealt with Enter,
// and the event ends here. Otherwise the dialog handles Enter in its usual way.
void TFormXS_CF_Edit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        QChar key(QChar::CarriageReturn);
        DMForm::EnterAsTab(this, focusWidget(), key, 0);
        if (key.isNull())
            return;
    }
    QDialog::keyPressEvent(event);
}

// ---- 处方登记 ------------------------------------------------------------------------------------

TFormXS_CF_BDCF::TFormXS_CF_BDCF(QWidget *parent) : QWidget(parent), m_registration(FormDM->MainConnection)
{
    setObjectName(S("FormXS_CF_BDCF"));
    setWindowTitle(S("处方登记"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QToolBar(this);
    const auto tool = [bar](const char *name, const QString &caption) {
        auto *b = new QToolButton(bar);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(caption);
        bar->addWidget(b);
        return b;
    };
    connect(tool("tbHZ", S("汇总[&H]")), &QToolButton::clicked, this, &TFormXS_CF_BDCF::tbHZClick);
    // Kept in a member because its caption changes with the current bill; showLines() and
    // tbBDClick() set it.
    tbBD = tool("tbBD", S("登记处方[&B]"));
    connect(tbBD, &QToolButton::clicked, this, &TFormXS_CF_BDCF::tbBDClick);
    connect(tool("tbExit", S("退出[&E]")), &QToolButton::clicked, this, [this] { DMForm::CloseForm(this); });
    layout->addWidget(bar);
    auto *filters = new QHBoxLayout;
    auto *period = new QComboBox(this);
    period->setObjectName(S("ComboBox_sd"));
    DateTimePicker1 = dateBox(this, "DateTimePicker1");
    DateTimePicker2 = dateBox(this, "DateTimePicker2");
    ComboBox_BM = new QComboBox(this);
    ComboBox_BM->setObjectName(S("ComboBox_BM"));
    CheckBox1 = new QCheckBox(S("仅显示未登记单据"), this);
    CheckBox1->setObjectName(S("CheckBox1"));
    CheckBox1->setChecked(true);
    filters->addWidget(new QLabel(S("日期范围："), this));
    filters->addWidget(DateTimePicker1);
    filters->addWidget(new QLabel(S("至"), this));
    filters->addWidget(DateTimePicker2);
    filters->addWidget(period);
    filters->addWidget(new QLabel(S("部门"), this));
    filters->addWidget(ComboBox_BM);
    filters->addWidget(CheckBox1);
    filters->addStretch();
    layout->addLayout(filters);
    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(S("DBGridEh1"));
    DBGridEh2 = new DataGrid(this);
    DBGridEh2->setObjectName(S("DBGridEh2"));
    layout->addWidget(DBGridEh1, 2);
    layout->addWidget(DBGridEh2, 1);

    DMForm::FillPeriodNames(period);
    connect(period, &QComboBox::currentTextChanged, this,
            [this](const QString &name) { DMForm::ApplyPeriod(name, DateTimePicker1, DateTimePicker2); });
    fillDepartments(m_departments, ComboBox_BM);
    DMForm::ReportErrors([this] { Prescription::LoadIncompatibilities(FormDM->MainConnection, m_incompatibilities); });
    // Takes the customer code of a bill and returns just the number of the chosen prescription; an
    // empty number means that none was chosen.
    choosePrescription = [this](const QString &customer) {
        return PrescriptionWindows::ChoosePrescription(this, &m_incompatibilities, customer).id;
    };
    // Moving to another bill reloads the lower grid and the button caption. No query runs while
    // the window is built, so the user starts the first one with tbHZ.
    connect(&m_registration.bills(), &RowSetModel::currentRowChanged, this, [this] { showLines(); });
    connect(DBGridEh1->view(), &QTableView::doubleClicked, this, &TFormXS_CF_BDCF::tbBDClick);
    connect(DBGridEh2->view(), &QTableView::doubleClicked, this, &TFormXS_CF_BDCF::tbBDClick);
    resize(1000, 600);
}

TFormXS_CF_BDCF::~TFormXS_CF_BDCF() = default;

void TFormXS_CF_BDCF::tbHZClick()
{
    // The wait cursor covers the query and the rebuilding of both grids; setOverrideCursor()
    // stacks, so it needs exactly one matching restore at the end.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    DMForm::ReportErrors([this] {
        m_registration.query(DateTimePicker1->date(), DateTimePicker2->date(), ComboBox_BM->currentData().toString(),
                             CheckBox1->isChecked());
        GridLayout &bills = DBGridEh1->gridLayout();
        bills.beginUpdate();
        bills.clearColumns();
        bills.endUpdate();
        DBGridEh1->setDataSet(&m_registration.bills());
        // The columns are cleared once more after the rows are attached, so the grid starts from
        // exactly the ten listed here before the stored layout is applied over them.
        bills.beginUpdate();
        bills.clearColumns();
        const struct {
            const char *field, *title;
        } columns[] = {{"RQ", "开单日期"}, {"ID", "单据编号"}, {"BMMC", "部门"},      {"DWMC", "客户"},
                       {"ZSL", "总数量"},  {"ZJE", "总金额"},  {"ID_CFD", "处方单号"}, {"ZDR", "制单人"},
                       {"SHR", "审核人"},  {"BZ", "备注"}};
        for (const auto &c : columns)
            bills.addColumn(S(c.field), S(c.title), 90);
        bills.setReadOnly(true);
        bills.endUpdate();
        DMForm::ApplyGridLayout(bills, S("TFormXS_CF_BDCF"), S("[ZJE]"));
        // Called directly as well, so the lines and the caption fit the new list even if the query
        // emitted no change of the current row.
        showLines();
    });
    QApplication::restoreOverrideCursor();
}

// Loads the lines of the current bill and attaches them again with fresh columns. The caption is
// set after the block, since it depends on the bill and not on the grid.
void TFormXS_CF_BDCF::showLines()
{
    DMForm::ReportErrors([this] {
        m_registration.showLines();
        GridLayout &lines = DBGridEh2->gridLayout();
        lines.beginUpdate();
        lines.clearColumns();
        lines.endUpdate();
        DBGridEh2->setDataSet(&m_registration.lines());
        lines.setReadOnly(true);
        DMForm::ApplyGridLayout(lines, S("TFormXS_CF_BDCF_MX"), S("[DJ][JE]"));
    });
    tbBD->setText(m_registration.buttonCaption());
}

// Started by the button and by a double click in either grid. It needs a current bill, whose DWBM
// is passed on as the customer for the choice. After registering, only the caption is refreshed;
// the list is not queried again.
void TFormXS_CF_BDCF::tbBDClick()
{
    RowSetModel &bills = m_registration.bills();
    if (bills.rowCount() == 0 || bills.currentRow() < 0)
        return;
    const QString number = choosePrescription(bills.text(S("DWBM")));
    if (number.isEmpty())
        return;
    DMForm::ReportErrors([this, &number] { m_registration.registerPrescription(number); });
    tbBD->setText(m_registration.buttonCaption());
}

// ---- 选项配置 ------------------------------------------------------------------------------------

TFormZL_CF::TFormZL_CF(QWidget *owner) : QDialog(owner), m_settings(FormDM->MainConnection)
{
    setObjectName(S("FormZL_CF"));
    setWindowTitle(S("选项配置"));
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    const auto box = [this](const char *name, const QStringList &items, bool editable) {
        auto *b = new QComboBox(this);
        b->setObjectName(QString::fromLatin1(name));
        b->addItems(items);
        b->setEditable(editable);
        return b;
    };
    cbCapture = box("cbCapture",
                    {QString(), S("普通摄像头"), S("远程审方专用高拍仪(1)"), S("远程审方专用高拍仪(2)"), S("远程审方专用高拍仪(3)"),
                     S("远程审方专用高拍仪(4)"), S("远程审方专用高拍仪(5)")},
                    false);
    cbFingerprint = box("cbFingerprint", {QString(), S("设备(1)"), S("设备(2)")}, false);
    cbModel = box("cbModel", {QString(), S("DKQ-116D"), S("DKQ-A16D")}, false);
    cbPort = box("cbPort", {QString(), S("COM1"), S("COM2"), S("COM3"), S("COM4"), S("COM5"), S("COM6"), S("COM7"), S("COM8"), S("USB")},
                 false);
    // The positions in this list and the next are what the settings store: 0 is remote review or
    // fingerprint, 1 is on-site review or password. Adding entries anywhere but at the end would
    // change the meaning of saved values.
    cbReview = box("cbReview", {S("远程审方"), S("现场审方")}, false);
    cbVerify = box("cbVerify", {S("指纹验证"), S("密码验证")}, false);
    edInterval = lineEdit(this, "edInterval");
    edSound = lineEdit(this, "edSound");
    auto *browse = new QPushButton(S("浏览..."), this);
    browse->setObjectName(S("btBrowse"));
    // The label uses row r and the last widget of the row advances it. The sound row has three
    // widgets, so r++ stands only at the browse button: label, edit and button all land in row 3.
    int r = 0;
    grid->addWidget(new QLabel(S("处方拍照设备"), this), r, 0);
    grid->addWidget(cbCapture, r++, 1, 1, 2);
    grid->addWidget(new QLabel(S("指纹识别设备"), this), r, 0);
    grid->addWidget(cbFingerprint, r++, 1, 1, 2);
    grid->addWidget(new QLabel(S("间隔时间(秒)"), this), r, 0);
    grid->addWidget(edInterval, r++, 1, 1, 2);
    grid->addWidget(new QLabel(S("提示音"), this), r, 0);
    grid->addWidget(edSound, r, 1);
    grid->addWidget(browse, r++, 2);
    grid->addWidget(new QLabel(S("型号"), this), r, 0);
    grid->addWidget(cbModel, r++, 1, 1, 2);
    grid->addWidget(new QLabel(S("端口"), this), r, 0);
    grid->addWidget(cbPort, r++, 1, 1, 2);
    grid->addWidget(new QLabel(S("审方模式"), this), r, 0);
    grid->addWidget(cbReview, r++, 1, 1, 2);
    grid->addWidget(new QLabel(S("验证模式"), this), r, 0);
    grid->addWidget(cbVerify, r++, 1, 1, 2);
    layout->addLayout(grid);

    auto *listBar = new QHBoxLayout;
    cbKind = new QComboBox(this);
    cbKind->setObjectName(S("cbKind"));
    // The second part of the pair is the visible name, the first the code stored as item data,
    // which openKind() reads.
    for (const auto &k : PrescriptionSettings::Kinds())
        cbKind->addItem(k.second, k.first);
    listBar->addWidget(new QLabel(S("资料类型"), this));
    listBar->addWidget(cbKind);
    auto *append = button(this, listBar, "btAppend", S("增加"));
    auto *remove = button(this, listBar, "btDelete", S("删除"));
    listBar->addStretch();
    layout->addLayout(listBar);
    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(S("DBGridEh1"));
    layout->addWidget(DBGridEh1, 1);
    auto *buttons = new QHBoxLayout;
    auto *save = button(this, buttons, "btSave", S("保存[&S]"));
    auto *exportButton = button(this, buttons, "btExport", S("导出[&O]"));
    auto *print = button(this, buttons, "btPrint", S("打印[&P]"));
    auto *exit = button(this, buttons, "btExit", S("退出[&E]"));
    layout->addLayout(buttons);

    // These boxes are not editable, so a stored text that is not among the items selects nothing
    // new and the blank first entry stays.
    cbCapture->setCurrentText(m_settings.captureDevice);
    cbFingerprint->setCurrentText(m_settings.fingerprint);
    edInterval->setText(m_settings.interval);
    edSound->setText(m_settings.sound);
    cbModel->setCurrentText(m_settings.readerModel);
    cbPort->setCurrentText(m_settings.readerPort);
    // Keeps a stored number within the two entries: 5 becomes 1 and -1 becomes 0, so one entry is
    // always selected.
    cbReview->setCurrentIndex(qBound(0, m_settings.reviewMode, 1));
    cbVerify->setCurrentIndex(qBound(0, m_settings.verifyMode, 1));

    const auto openKind = [this] {
        DMForm::ReportErrors([this] { m_settings.openKind(cbKind->currentData().toString()); });
        DBGridEh1->setDataSet(&m_settings.list());
    };
    // Filling cbKind selected its first entry before the signal was connected, so the first kind
    // has to be opened by hand.
    openKind();
    connect(cbKind, &QComboBox::currentIndexChanged, this, openKind);
    connect(browse, &QPushButton::clicked, this, &TFormZL_CF::btBrowseClick);
    connect(append, &QPushButton::clicked, this, &TFormZL_CF::btAppendClick);
    connect(remove, &QPushButton::clicked, this, &TFormZL_CF::btDeleteClick);
    connect(save, &QPushButton::clicked, this, &TFormZL_CF::btSaveClick);
    connect(exportButton, &QPushButton::clicked, this, [this] {
        DMForm::ExportGridToExcel(*DBGridEh1, cbKind->currentText(), S("黑体"), 18, this);
    });
    connect(print, &QPushButton::clicked, this, [this] {
        DMForm::PrintDataSetTable(windowTitle(), QString(), QString(), *DBGridEh1->gridLayout().tableModel(), 9, false,
                                  Qt::AlignCenter, Qt::AlignLeft, this);
    });
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    resize(560, 640);
}

TFormZL_CF::~TFormZL_CF() = default;

// The controls do not write to m_settings while they are edited; this copies them all at once just
// before saving. A new setting needs a line here and one in the constructor.
void TFormZL_CF::takeControls()
{
    m_settings.captureDevice = cbCapture->currentText();
    m_settings.fingerprint = cbFingerprint->currentText();
    m_settings.interval = edInterval->text();
    m_settings.sound = edSound->text();
    m_settings.readerModel = cbModel->currentText();
    m_settings.readerPort = cbPort->currentText();
    m_settings.reviewMode = cbReview->currentIndex();
    m_settings.verifyMode = cbVerify->currentIndex();
}

void TFormZL_CF::btSaveClick()
{
    takeControls();
    DMForm::ReportErrors([this] { m_settings.save(); });
}

void TFormZL_CF::btBrowseClick()
{
    const QString file = QFileDialog::getOpenFileName(this, S("选择提示音"), FormDM->programPath(S("Sound")),
                                                      S("声音文件 (*.wav)"));
    // A cancelled file dialog returns an empty name, and the sound already entered is kept.
    if (file.isEmpty())
        return;
    // A file of the program's Sound folder is kept by its name, as the manager looks there.
    const QFileInfo chosen(file);
    // absolutePath() is the folder without the file name, so "Sound/a.wav" under the program path
    // matches and is stored as "a.wav". A file in a subfolder of Sound does not match and keeps
    // its full path.
    const bool inSoundFolder = chosen.absolutePath() == QFileInfo(FormDM->programPath(S("Sound"))).absoluteFilePath();
    edSound->setText(inSoundFolder ? chosen.fileName() : file);
}

void TFormZL_CF::btAppendClick()
{
    // appendRow() returns the index of the new row, which becomes current so that the user can
    // fill it in directly.
    m_settings.list().setCurrentRow(m_settings.appendRow());
}

void TFormZL_CF::btDeleteClick()
{
    const int row = m_settings.list().currentRow();
    // With an empty list or no current row the index is out of range, and the button does nothing.
    if (row >= 0 && row < m_settings.list().rowCount())
        m_settings.removeRow(row);
}

// The exit button, Escape and the window's close box all arrive here, as QDialog::closeEvent calls
// reject(). One check is therefore enough, and this class has no closeEvent of its own.
void TFormZL_CF::reject()
{
    if (!m_settings.closeQuery())
        return;
    QDialog::reject();
}

// ---- registration ----------------------------------------------------------------------------------

namespace PrescriptionManagerWindows {

// Only stores the factories; a window is built when its code is opened. Both classes set
// WA_DeleteOnClose, so a factory has to create a new object each time and must not hand out a kept
// one.
void Register()
{
    WindowRegistry &r = WindowRegistry::instance();
    r.registerSingle(S("FZ_YCSF"), [] { return new TFormXS_CF_Manager; });
    r.registerSingle(S("FZ_BDCF"), [] { return new TFormXS_CF_BDCF; });
}

} // namespace PrescriptionManagerWindows
