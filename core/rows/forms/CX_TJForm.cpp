/*
 * Builds a dialog in which the user picks a condition item, enters a value on the input page for
 * that item's kind, and collects conditions in a list. The QueryConditions object owns the items
 * and the kept conditions; the widgets only mirror it, so a change goes to that object first and
 * the kept list is then redrawn. A code has to be resolved to a name through the database before
 * it can be added. Confirming stores the outcome in m_result, while cancelling leaves that member
 * untouched.
 */
#include "forms/CX_TJForm.h"

#include "DataModule.h"
#include "IniFile.h"
#include "forms/FormFont.h"
#include "forms/PeriodChoice.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The values are the indexes of the widgets in the stacked widget, so their order must match the
// order of the addWidget calls in the constructor. NumberPage is 2, for example, and shows the
// third widget added.
enum Page { LookupPage, CodePage, NumberPage, TextPage, DatePage, NoPage };

// Kinds are matched with regard to case. Lookup kinds need only the prefix, the others the whole
// word. Anything else, including the empty kind that stands for no current item, falls through to
// the blank page.
Page pageOf(const QString &kind)
{
    if (kind.startsWith(QLatin1String("Lookup")))
        return LookupPage;
    if (kind == QLatin1String("choice1") || kind == QLatin1String("choice2"))
        return CodePage;
    if (kind == QLatin1String("numeric"))
        return NumberPage;
    if (kind == QLatin1String("string"))
        return TextPage;
    if (kind == QLatin1String("date"))
        return DatePage;
    return NoPage;
}

} // namespace

// The one set of pickers is created on the first call and shared by every dialog. A picker may be
// unset, so the callers test it before calling it.
ConditionPickers &ConditionPickers::instance()
{
    static ConditionPickers pickers;
    return pickers;
}

// An empty field list selects the QueryConditions constructor that takes only the report key. The
// conditions are built before the body runs, which reads the items and the auto-save state from
// them.
TFormCX_TJ::TFormCX_TJ(QWidget *parent, const QVector<QueryConditions::Field> &fields, const QString &reportKey)
    : QDialog(parent), m_conditions(fields.isEmpty() ? QueryConditions(reportKey) : QueryConditions(reportKey, fields))
{
    setObjectName(QStringLiteral("FormCX_TJ"));
    setWindowTitle(QStringLiteral("设置查询.检索.汇总条件"));
    setFont(DMForm::FormFont());
    auto *layout = new QHBoxLayout(this);

    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("条件项目"), this));
    lvItems = new QListWidget(this);
    lvItems->setObjectName(QStringLiteral("lvItems"));
    // Rows are added in the order of items(), so a row number of this list serves directly as the
    // item index in showItem, currentKind and btAddClick.
    for (const QueryConditions::Item &it : m_conditions.items())
        lvItems->addItem(it.caption);
    left->addWidget(lvItems, 1);
    lbValue = new QLabel(this);
    left->addWidget(lbValue);
    pages = new QStackedWidget(this);

    cbChoice = new QComboBox(pages);
    cbChoice->setObjectName(QStringLiteral("cbChoice"));
    pages->addWidget(cbChoice);

    auto *codePage = new QWidget(pages);
    auto *codeRow = new QHBoxLayout(codePage);
    edCode = new QLineEdit(codePage);
    edCode->setObjectName(QStringLiteral("edCode"));
    btCode = new QToolButton(codePage);
    btCode->setText(QStringLiteral("..."));
    lbCodeName = new QLabel(codePage);
    codeRow->addWidget(edCode);
    codeRow->addWidget(btCode);
    codeRow->addWidget(lbCodeName, 1);
    pages->addWidget(codePage);

    auto *numberPage = new QWidget(pages);
    auto *numberRow = new QHBoxLayout(numberPage);
    // The three buttons share a parent, which makes Qt keep them mutually exclusive.
    rbEq = new QRadioButton(QStringLiteral(" ="), numberPage);
    rbLt = new QRadioButton(QStringLiteral(" <"), numberPage);
    rbGt = new QRadioButton(QStringLiteral(" >"), numberPage);
    rbEq->setChecked(true);
    edNumber = new QLineEdit(numberPage);
    edNumber->setObjectName(QStringLiteral("edNumber"));
    // Digits and the decimal point only, also when pasted.
    edNumber->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), edNumber));
    for (QWidget *w : {static_cast<QWidget *>(rbEq), static_cast<QWidget *>(rbLt), static_cast<QWidget *>(rbGt),
                       static_cast<QWidget *>(edNumber)})
        numberRow->addWidget(w);
    pages->addWidget(numberPage);

    edText = new QLineEdit(pages);
    edText->setObjectName(QStringLiteral("edText"));
    pages->addWidget(edText);

    auto *datePage = new QWidget(pages);
    auto *dates = new QGridLayout(datePage);
    cbPeriod = new QComboBox(datePage);
    DMForm::FillPeriodNames(cbPeriod);
    dtFrom = new QDateEdit(FormDM->WorkDate, datePage);
    dtTo = new QDateEdit(FormDM->WorkDate, datePage);
    for (QDateEdit *d : {dtFrom, dtTo}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
    }
    dates->addWidget(cbPeriod, 0, 0, 1, 2);
    dates->addWidget(new QLabel(QStringLiteral("起始日期："), datePage), 1, 0);
    dates->addWidget(dtFrom, 1, 1);
    dates->addWidget(new QLabel(QStringLiteral("终止日期："), datePage), 2, 0);
    dates->addWidget(dtTo, 2, 1);
    pages->addWidget(datePage);
    // The blank widget at index 5, shown for NoPage.
    pages->addWidget(new QWidget(pages));
    left->addWidget(pages);
    layout->addLayout(left, 1);

    auto *middle = new QVBoxLayout;
    btAdd = new QPushButton(QStringLiteral("添加条件 >>"), this);
    btDelete = new QPushButton(QStringLiteral("<< 删除条件"), this);
    btClear = new QPushButton(QStringLiteral("清除(&E)"), this);
    btCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    btOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    for (QPushButton *b : {btAdd, btDelete, btClear, btCancel, btOK}) {
        // With auto-default off, a focused button does not handle Enter itself; the key travels up
        // to keyPressEvent, which does the click.
        b->setAutoDefault(false);
        middle->addWidget(b);
    }
    middle->addStretch();
    layout->addLayout(middle);

    auto *right = new QGroupBox(QStringLiteral("已定义查询.检索.汇总条件"), this);
    auto *rightLayout = new QVBoxLayout(right);
    lvKept = new QListWidget(right);
    lvKept->setObjectName(QStringLiteral("lvKept"));
    rightLayout->addWidget(lvKept, 1);
    chkAutoSave = new QCheckBox(QStringLiteral("自动保存查询条件"), right);
    chkAutoSave->setEnabled(m_conditions.autoSaveEnabled());
    chkAutoSave->setChecked(m_conditions.autoSave());
    rightLayout->addWidget(chkAutoSave);
    layout->addWidget(right, 1);

    connect(lvItems, &QListWidget::currentRowChanged, this, &TFormCX_TJ::showItem);
    connect(cbPeriod, &QComboBox::textActivated, this,
            [this](const QString &name) { DMForm::ApplyPeriod(name, dtFrom, dtTo); });
    // textEdited fires for the user's typing but not for setText. Typing therefore drops the name
    // of the earlier code, while a code filled in by lookUpCode keeps its name.
    connect(edCode, &QLineEdit::textEdited, lbCodeName, &QLabel::clear);
    connect(edCode, &QLineEdit::editingFinished, this, &TFormCX_TJ::edCodeExit);
    connect(btCode, &QToolButton::clicked, this, [this] {
        const bool partner = currentKind() == QLatin1String("choice1");
        const ConditionPickers &pickers = ConditionPickers::instance();
        QString code;
        const bool chosen = partner ? pickers.choosePartner && pickers.choosePartner(code, QStringLiteral("GHS"))
                                    : pickers.chooseDrug && pickers.chooseDrug(code);
        if (chosen) {
            edCode->setText(code);
            // The picker returned a complete code, so only an exact match is wanted to fetch its
            // name.
            lookUpCode(true);
        }
    });
    connect(btAdd, &QPushButton::clicked, this, &TFormCX_TJ::btAddClick);
    connect(btDelete, &QPushButton::clicked, this, [this] {
        m_conditions.remove(lvKept->currentRow());
        showKept();
    });
    connect(btClear, &QPushButton::clicked, this, [this] {
        m_conditions.clear();
        showKept();
    });
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btOK, &QPushButton::clicked, this, &TFormCX_TJ::btOKClick);
    // Selecting the first row emits currentRowChanged, which runs showItem, so the connections
    // must already exist. With no items nothing is emitted and showItem is called directly to set
    // up the blank page.
    if (lvItems->count() > 0)
        lvItems->setCurrentRow(0);
    else
        showItem();
    showKept();
    resize(760, 360);
}

QString TFormCX_TJ::currentKind() const
{
    const int i = lvItems->currentRow();
    return i >= 0 && i < m_conditions.items().size() ? m_conditions.items()[i].kind : QString();
}

// Prepares the input page for the current item. Choices and code are emptied each time, so a code
// resolved for one item cannot be added under another.
void TFormCX_TJ::showItem()
{
    const int i = lvItems->currentRow();
    const QString kind = currentKind();
    lbValue->setText(i >= 0 && i < m_conditions.items().size() ? m_conditions.items()[i].caption + QStringLiteral("：")
                                                                : QString());
    const Page page = pageOf(kind);
    cbChoice->clear();
    if (page == LookupPage)
        for (const QueryConditions::Choice &c : m_conditions.choices(i))
            cbChoice->addItem(c.second, c.first);
    edCode->clear();
    lbCodeName->clear();
    // The button appears only when a picker for this kind is set; without one the code can still
    // be typed and looked up.
    btCode->setVisible(kind == QLatin1String("choice1") ? bool(ConditionPickers::instance().choosePartner)
                                                         : bool(ConditionPickers::instance().chooseDrug));
    pages->setCurrentIndex(page);
}

// Redraws the whole list in the order of kept(), so that the row number can be handed to remove()
// as the index of the condition.
void TFormCX_TJ::showKept()
{
    lvKept->clear();
    for (const QueryConditions::Kept &k : m_conditions.kept())
        lvKept->addItem(k.item + QLatin1Char(' ') + k.op + QLatin1Char(' ') + k.shown);
}

// An empty name label marks a code not yet looked up. Testing it avoids a second query when focus
// leaves a box whose code is already resolved.
void TFormCX_TJ::edCodeExit()
{
    if (!edCode->text().trimmed().isEmpty() && lbCodeName->text().isEmpty())
        lookUpCode(false);
}

// Finds the record for the code box and fills in code and name. A typed text may equal a code or
// occur within the searched columns: "ab" gives the pattern "%ab%". No match warns and empties the
// box; several matches are put to the user.
void TFormCX_TJ::lookUpCode(bool exactOnly)
{
    const QString text = edCode->text().trimmed();
    const bool partner = currentKind() == QLatin1String("choice1");
    Db::Connection &db = FormDM->MainConnection;
    const QString pattern = QLatin1Char('%') + Db::escapeLike(text) + QLatin1Char('%');
    Db::Rows rows;
    if (exactOnly)
        rows = db.select(partner ? QStringLiteral("select * from BM_WLDW where BM=?")
                                 : QStringLiteral("select * from BM_YP where BM=?"),
                         {text});
    else if (partner)
        rows = db.select(QStringLiteral("select * from BM_WLDW where BM=? or ") + db.dialect().likeCaseless("JP")
                             + QStringLiteral(" order by BM"),
                         {text, pattern});
    else
        rows = db.select(QStringLiteral("select * from BM_YP where BM=? or TM=? or ") + db.dialect().likeCaseless("JP")
                             + QStringLiteral(" or ") + db.dialect().likeCaseless("MC") + QStringLiteral(" or ")
                             + db.dialect().likeCaseless("PZWH") + QStringLiteral(" order by LB,BM"),
                         {text, text, pattern, pattern, pattern});
    if (rows.empty()) {
        FormDM->prompter().warn(partner ? QStringLiteral("无符合条件的往来单位！") : QStringLiteral("无符合条件的药品！"),
                                QStringLiteral("提示："));
        edCode->clear();
        lbCodeName->clear();
        return;
    }
    int chosen = 0;
    if (rows.size() > 1) {
        const auto &among = partner ? ConditionPickers::instance().amongPartners : ConditionPickers::instance().amongDrugs;
        // Without a chooser the first row is taken, which for typed text is the first in the
        // query's sort order. A negative answer means the user cancelled.
        chosen = among ? among(rows) : 0;
        if (chosen < 0)
            return; // cancelled: the box stays as typed
    }
    edCode->setText(rows[chosen].text("BM"));
    lbCodeName->setText(rows[chosen].text("MC"));
}

void TFormCX_TJ::btAddClick()
{
    const int i = lvItems->currentRow();
    QString value, op = QStringLiteral("=");
    switch (pageOf(currentKind())) {
    case LookupPage:
        value = cbChoice->currentIndex() >= 0 ? cbChoice->currentData().toString() : QString();
        break;
    case CodePage:
        // A code counts only while its name is displayed. Text left in the box after a cancelled
        // choice is passed on as an empty value.
        value = lbCodeName->text().isEmpty() ? QString() : edCode->text();
        break;
    case NumberPage:
        value = edNumber->text();
        op = rbLt->isChecked() ? QStringLiteral("<") : rbGt->isChecked() ? QStringLiteral(">") : QStringLiteral("=");
        break;
    case TextPage:
        value = edText->text();
        break;
    // The date page passes no text; its range travels in the two dates, which are handed to add()
    // for every kind.
    default:
        break;
    }
    if (m_conditions.add(i, value, op, dtFrom->date(), dtTo->date()))
        showKept();
}

// The auto-save choice is set before confirm() runs, and the result is stored before the dialog
// closes, so it is ready for the caller once the dialog has been accepted.
void TFormCX_TJ::btOKClick()
{
    m_conditions.setAutoSave(chkAutoSave->isChecked());
    m_result = m_conditions.confirm(m_columns);
    accept();
}

// Enter clicks the focused push button or else moves to the next input. It returns without calling
// QDialog, whose own handling of Enter would look for a default button; other keys, such as
// Escape, keep their usual effect.
void TFormCX_TJ::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (auto *b = qobject_cast<QPushButton *>(focusWidget()))
            b->click();
        else
            focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}
