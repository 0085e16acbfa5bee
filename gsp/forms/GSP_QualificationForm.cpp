/*
 * Runs an approval dialog that shows one record in bound editors, collects opinions and signatures
 * for three levels, and saves, audits, un-audits, deletes or prints it. The record lives in
 * m_approval; m_bindings ties each editor to a part and column of it. Data flows out through
 * showRecord, which fills the editors and sets which buttons work, and back through takeTyped,
 * which has to run before an action that needs what the user typed. m_filling marks the dialog's
 * own writes so that they are not taken for typing, and m_codeChanged marks a typed code still to
 * be loaded. The widget builders must have run before showRecord, which uses the buttons, the code
 * box and the message label without checking them.
 */
#include "forms/GSP_QualificationForm.h"

#include "BusinessHelpers.h"
#include "DataModule.h"
#include "Prompter.h"
#include "ReportErrors.h"
#include "ReportLayout.h"
#include "ReportPrintFormats.h"
#include "Rights.h"
#include "RowSet.h"
#include "forms/BusinessHelperWidgets.h"
#include "forms/DrugPickLists.h"
#include "forms/FormFont.h"
#include "forms/Keyboard.h"
#include "forms/ReportPreview.h"
#include "forms/PrintFormat_ALLForm.h"
#include "forms/SignForm.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {
// The sign buttons keep their level, 1 to 3, in the same "Tag" property. That is under the
// threshold of 5, so locking an audited record leaves them to canSign.
constexpr int kLockTag = 9; // disabled while the record is audited (DMForm::EnableEditors from 5)
const QString kCaption = QStringLiteral("提示：");
} // namespace

// Hands m_approval two callbacks for the moments it needs the user: choosing among several
// matching rows, and getting a signer for a post. The first keeps a reference to kind and may run
// long after construction, so kind must outlive the dialog.
TFormGSP_Qualification::TFormGSP_Qualification(const Gsp::ApprovalKind &kind, QWidget *owner)
    : QDialog(owner),
      m_approval(
          kind, FormDM->MainConnection,
          [&kind](const Db::Rows &rows) {
              if (kind.isDrug())
                  return DMForm::ChooseAmongDrugs(rows);
              // The partner list reports a cancel through a flag of its own; it is turned into -1
              // here because the callback can return nothing but an index.
              bool cancelled = false;
              const int chosen = DMForm::ChooseAmongPartners(rows, cancelled);
              return cancelled ? -1 : chosen;
          },
          [](const QString &post, QString &name) {
              QString code;
              return BLL_2::SignedBy(QString(), post, code, name);
          })
{
    setWindowTitle(kind.caption);
    setFont(DMForm::FormFont());
}

// Opens the dialog's first record. With an empty code nothing is loaded, and showRecord presents
// the approval in its unopened state. A load that fails is reported, and the editors are still
// brought in line with whatever m_approval then holds.
void TFormGSP_Qualification::start(const QString &code)
{
    if (!code.isEmpty()) {
        m_filling = true;
        Edit_BM->setText(code);
        m_filling = false;
        DMForm::ReportErrors([&] { m_approval.load(code, false); });
    }
    showRecord();
}

// Replaces the current record by one picked from a list. An empty code means nothing was picked
// and changes nothing; a "no" to the question keeps the present record open.
void TFormGSP_Qualification::loadPicked(const QString &code)
{
    if (code.isEmpty())
        return;
    if (m_approval.hasPendingChanges() && !FormDM->prompter().askYesNo(QStringLiteral("数据没有保存，您确信要退出吗"),
                                                                         QStringLiteral("提示"), PromptButton::No))
        return;
    DMForm::ReportErrors([&] {
        m_approval.close();
        m_approval.load(code, false);
    });
    // Cleared before showRecord, which writes the loaded code into the box only while this is
    // false; it also keeps Edit_BMExit from loading a second time.
    m_codeChanged = false;
    showRecord();
}

// Finds the widget bound to a column, ignoring case. The first match wins, and null comes back for
// a column without an editor.
QWidget *TFormGSP_Qualification::editor(Part part, const QString &column) const
{
    for (const Binding &b : m_bindings)
        if (b.part == part && b.column.compare(column, Qt::CaseInsensitive) == 0)
            return b.widget;
    return nullptr;
}

// Creates a line edit and binds it. Read-only wins over lockable: such a box gets no lock tag, is
// filled by showRecord and is passed over by takeTyped.
QLineEdit *TFormGSP_Qualification::edit(Part part, const QString &column, bool lockable, bool readOnly)
{
    auto *e = new QLineEdit(this);
    e->setObjectName(QStringLiteral("DBEdit_") + column);
    e->setReadOnly(readOnly);
    if (readOnly)
        BLL_2::SetDbEditEditable(e, false);
    if (lockable && !readOnly)
        e->setProperty("Tag", kLockTag);
    m_bindings.push_back({part, column, e});
    return e;
}

QPlainTextEdit *TFormGSP_Qualification::memo(Part part, const QString &column, bool lockable)
{
    auto *e = new QPlainTextEdit(this);
    e->setObjectName(QStringLiteral("DBMemo_") + column);
    // Without this, Tab would put a tab character into the text instead of moving to the next
    // editor.
    e->setTabChangesFocus(true);
    e->setMaximumHeight(60);
    if (lockable)
        e->setProperty("Tag", kLockTag);
    m_bindings.push_back({part, column, e});
    return e;
}

// Creates a bound combo box. Whether it is editable decides what happens to a stored value missing
// from items: an editable box shows it as text, a fixed one shows no selection.
QComboBox *TFormGSP_Qualification::choice(Part part, const QString &column, const QStringList &items, bool editable,
                                          bool lockable)
{
    auto *c = new QComboBox(this);
    c->setObjectName(QStringLiteral("DBComboBox_") + column);
    c->setEditable(editable);
    c->addItems(items);
    if (lockable)
        c->setProperty("Tag", kLockTag);
    m_bindings.push_back({part, column, c});
    return c;
}

// Puts a label and its widget into the grid, where each pair takes two columns. For pair 1 with
// span 2 the label sits in column 2 and the widget starts in column 3 and covers 3 columns, 3 to
// 5, so pair 2 of that row must stay free.
void TFormGSP_Qualification::place(QGridLayout *grid, int row, int pair, const QString &label, QWidget *widget, int span)
{
    auto *l = new QLabel(label, this);
    l->setBuddy(widget);
    grid->addWidget(l, row, pair * 2, Qt::AlignRight);
    grid->addWidget(widget, row, pair * 2 + 1, 1, span * 2 - 1);
}

QPushButton *TFormGSP_Qualification::button(const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, this);
    b->setObjectName(QLatin1String(name));
    // Push buttons in a QDialog are auto-default otherwise, and Enter in an editor could then
    // click one of them.
    b->setAutoDefault(false);
    return b;
}

QWidget *TFormGSP_Qualification::codeRow(const QString &codeLabel)
{
    auto *w = new QWidget(this);
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    Edit_BM = new QLineEdit(w);
    Edit_BM->setObjectName(QStringLiteral("Edit_BM"));
    Edit_BM->setMaxLength(15);
    btTS = button("btTS", QStringLiteral("..."));
    stMessage = new QLabel(w);
    stMessage->setObjectName(QStringLiteral("stMessage"));
    stMessage->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    auto *label = new QLabel(codeLabel, w);
    label->setBuddy(Edit_BM);
    row->addWidget(label);
    row->addWidget(Edit_BM);
    row->addWidget(btTS);
    row->addStretch(1);
    row->addWidget(stMessage);
    // textEdited comes only from the user's typing, not from setText. editingFinished comes on
    // Enter or when the box loses the focus, so the record is loaded once the code is complete and
    // not at each key.
    connect(Edit_BM, &QLineEdit::textEdited, this, &TFormGSP_Qualification::Edit_BMChange);
    connect(Edit_BM, &QLineEdit::editingFinished, this, &TFormGSP_Qualification::Edit_BMExit);
    connect(btTS, &QPushButton::clicked, this, &TFormGSP_Qualification::btTSClick);
    return w;
}

QWidget *TFormGSP_Qualification::signatures()
{
    auto *box = new QGroupBox(QStringLiteral("审批意见"), this);
    auto *grid = new QGridLayout(box);
    for (int level = 1; level <= 3; ++level) {
        // Levels count from 1 in column names, tags and canSign, but from 0 in the arrays and grid
        // rows: level 2 uses levels[1], row 1 and the columns YJ2, QZ2 and RQ2.
        const Gsp::SignLevel &l = m_approval.kind().levels[size_t(level - 1)];
        // Bound without the lock tag, since showRecord sets each opinion box by canSign for its
        // level.
        QLineEdit *opinion = edit(Part::Approval, QStringLiteral("YJ%1").arg(level));
        auto *caption = new QLabel(l.auditOpinion + QStringLiteral("："), box);
        caption->setBuddy(opinion);
        grid->addWidget(caption, level - 1, 0, Qt::AlignRight);
        grid->addWidget(opinion, level - 1, 1);
        QPushButton *sign = button(QStringLiteral("btQZ%1").arg(level).toLatin1().constData(), QStringLiteral("签字"));
        sign->setProperty("Tag", level);
        btQZ[size_t(level - 1)] = sign;
        connect(sign, &QPushButton::clicked, this, [this, level] { btQZ1Click(level); });
        grid->addWidget(sign, level - 1, 2);
        // Signer and date are read-only: they change through sign, never through typing, and
        // showRecord brings them in.
        grid->addWidget(edit(Part::Approval, QStringLiteral("QZ%1").arg(level), false, true), level - 1, 3);
        grid->addWidget(new QLabel(QStringLiteral("签字日期："), box), level - 1, 4);
        grid->addWidget(edit(Part::Approval, QStringLiteral("RQ%1").arg(level), false, true), level - 1, 5);
    }
    grid->addWidget(new QLabel(QStringLiteral("审 核 人："), box), 3, 0, Qt::AlignRight);
    grid->addWidget(edit(Part::Approval, QStringLiteral("SHR"), false, true), 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("审核日期："), box), 3, 4);
    grid->addWidget(edit(Part::Approval, QStringLiteral("SHRQ"), false, true), 3, 5);
    grid->setColumnStretch(1, 1);
    return box;
}

QWidget *TFormGSP_Qualification::buttons(const QList<QPushButton *> &extra)
{
    auto *w = new QWidget(this);
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    btSave = button("btSave", QStringLiteral("保存[&S]"));
    btOK = button("btOK", QStringLiteral("审核通过[&T]"));
    btNotOK = button("btNotOK", QStringLiteral("取消审核[&Q]"));
    btDelete = button("btDelete", QStringLiteral("删除[&D]"));
    btExit = button("btExit", QStringLiteral("退出[&E]"));
    for (QPushButton *b : {btSave, btOK, btNotOK, btDelete})
        row->addWidget(b);
    row->addStretch(1);
    for (QPushButton *b : extra)
        row->addWidget(b);
    row->addWidget(btExit);
    connect(btSave, &QPushButton::clicked, this, &TFormGSP_Qualification::btSaveClick);
    connect(btOK, &QPushButton::clicked, this, &TFormGSP_Qualification::btOKClick);
    connect(btNotOK, &QPushButton::clicked, this, &TFormGSP_Qualification::btNotOKClick);
    connect(btDelete, &QPushButton::clicked, this, &TFormGSP_Qualification::btDeleteClick);
    connect(btExit, &QPushButton::clicked, this, &TFormGSP_Qualification::btExitClick);
    return w;
}

// ---- the rows in the editors ---------------------------------------------------------------

void TFormGSP_Qualification::showRecord()
{
    // Held until all widgets are filled, so a takeTyped or Edit_BMChange set off meanwhile returns
    // at once and cannot write half-filled editors back.
    m_filling = true;
    for (const Binding &b : m_bindings) {
        const QString value = m_approval.text(b.part, b.column);
        if (auto *e = qobject_cast<QLineEdit *>(b.widget))
            e->setText(value);
        else if (auto *m = qobject_cast<QPlainTextEdit *>(b.widget))
            m->setPlainText(value);
        else if (auto *c = qobject_cast<QComboBox *>(b.widget)) {
            // The index is -1 when the list lacks the value. A fixed box then shows nothing
            // selected, which takeTyped reads as "leave the stored value alone".
            const int index = c->findText(value);
            if (c->isEditable())
                c->setEditText(value);
            else
                c->setCurrentIndex(index);
        }
    }
    if (ComboBox_QYLX)
        ComboBox_QYLX->setCurrentIndex(m_approval.isOpen() ? m_approval.kindIndex() : -1);
    // While a typed code waits to be loaded, the box keeps the user's text instead of the code of
    // the closed approval.
    if (Edit_BM->text() != m_approval.code() && !m_codeChanged)
        Edit_BM->setText(m_approval.code());
    m_filling = false;

    const bool audited = m_approval.audited();
    btOK->setEnabled(!audited);
    btNotOK->setEnabled(audited);
    btDelete->setEnabled(!audited);
    DMForm::EnableEditors(this, !audited, 5);
    stMessage->setText(audited ? QStringLiteral("已审核") : QStringLiteral("未审核"));
    for (int level = 1; level <= 3; ++level) {
        const bool can = m_approval.canSign(level);
        btQZ[size_t(level - 1)]->setEnabled(can);
        BLL_2::SetDbEditEditable(editor(Part::Approval, QStringLiteral("YJ%1").arg(level)), can);
    }
    refreshState(audited);
}

// Does nothing here; showRecord calls it last, with the audit state, after the common buttons and
// editors have been set.
void TFormGSP_Qualification::refreshState(bool) {}

// Copies the editors into m_approval, writing only values that differ from the stored text, so
// merely showing a record writes nothing back. It does nothing during filling or when no record is
// open.
void TFormGSP_Qualification::takeTyped()
{
    if (m_filling || !m_approval.isOpen())
        return;
    for (const Binding &b : m_bindings) {
        QString value;
        bool readOnly = false;
        if (auto *e = qobject_cast<QLineEdit *>(b.widget)) {
            value = e->text();
            readOnly = e->isReadOnly();
        } else if (auto *m = qobject_cast<QPlainTextEdit *>(b.widget)) {
            value = m->toPlainText();
            readOnly = m->isReadOnly();
        } else if (auto *c = qobject_cast<QComboBox *>(b.widget)) {
            // A stored value the fixed list does not offer stays as it is.
            if (!c->isEditable() && c->currentIndex() < 0)
                continue;
            value = c->currentText();
        }
        if (readOnly || !b.widget->isEnabled())
            continue; // filled by the dialog itself
        if (value == m_approval.text(b.part, b.column))
            continue;
        // A number column keeps a number (an emptied one is NULL), so the server takes it.
        const int type = m_approval.value(b.part, b.column).typeId();
        // "12.5" is stored as the number 12.5, while an empty box or "abc" fails the conversion
        // and gives a null double. Whole-number columns are also handed a double, so "3" arrives
        // as 3.0.
        if (type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::Double) {
            bool ok = false;
            const double number = value.trimmed().toDouble(&ok);
            m_approval.setValue(b.part, b.column, ok ? QVariant(number) : QVariant(QMetaType::fromType<double>()));
        } else {
            m_approval.setValue(b.part, b.column, value);
        }
    }
    // Index -1 means no kind is selected and leaves the stored one unchanged.
    if (ComboBox_QYLX && ComboBox_QYLX->currentIndex() >= 0)
        m_approval.setKindIndex(ComboBox_QYLX->currentIndex());
}

// Moves the focus to the first editor bound to the column, whichever part it belongs to. QYLX
// falls back to its own combo box, and an unknown column leaves the focus where it is.
void TFormGSP_Qualification::focusColumn(const QString &column)
{
    for (const Binding &b : m_bindings)
        if (b.column.compare(column, Qt::CaseInsensitive) == 0) {
            b.widget->setFocus();
            return;
        }
    if (column == QLatin1String("QYLX") && ComboBox_QYLX)
        ComboBox_QYLX->setFocus();
}

// ---- the code box --------------------------------------------------------------------------

void TFormGSP_Qualification::Edit_BMChange(const QString &text)
{
    if (m_filling)
        return;
    // Typing a new code drops what is not saved only after the question.
    if (!m_codeChanged) {
        // Done on the first changed character only. After that the approval is closed, so further
        // typing has nothing to lose and asks nothing.
        takeTyped();
        if (m_approval.hasPendingChanges()
            && !FormDM->prompter().askYesNo(QStringLiteral("数据没有保存，您确信要退出吗"), QStringLiteral("提示"),
                                            PromptButton::No)) {
            // Refused: the typed character is undone by putting the open record's code back, and
            // m_codeChanged stays false.
            m_filling = true;
            Edit_BM->setText(m_approval.code());
            m_filling = false;
            return;
        }
    }
    // Set before showRecord, which would otherwise replace the typed text by the closed approval's
    // code.
    m_codeChanged = true;
    m_approval.close();
    showRecord();
    m_filling = true;
    Edit_BM->setText(text);
    m_filling = false;
}

// Loads the record for a newly typed code when the box is left. It does nothing if the code was
// not edited, or while the dialog is closing.
void TFormGSP_Qualification::Edit_BMExit()
{
    if (!m_codeChanged || m_closing)
        return;
    // Cleared before the load, so if the box finishes editing again while a question or list is
    // open, no second load starts.
    m_codeChanged = false;
    bool loaded = false;
    DMForm::ReportErrors([&] { loaded = m_approval.load(Edit_BM->text(), true); });
    // Nothing was found or chosen: the box is emptied and takes the focus again, ready for another
    // code.
    if (!loaded && !m_approval.isOpen()) {
        m_filling = true;
        Edit_BM->clear();
        m_filling = false;
        Edit_BM->setFocus();
    }
    showRecord();
}

// ---- the actions ---------------------------------------------------------------------------

void TFormGSP_Qualification::btQZ1Click(int level)
{
    takeTyped();
    QString focus;
    bool changed = false;
    // sign may name a column that needs attention; the focus goes there. The editors are refilled
    // only if signing changed something.
    DMForm::ReportErrors([&] { changed = m_approval.sign(level, &focus); });
    if (!focus.isEmpty())
        focusColumn(focus);
    if (changed)
        showRecord();
}

void TFormGSP_Qualification::btSaveClick()
{
    takeTyped();
    DMForm::ReportErrors([&] { m_approval.save(Gsp::QualificationApproval::SaveMode::Plain); });
    showRecord();
}

void TFormGSP_Qualification::btOKClick()
{
    if (DMForm::LacksBillRight(m_approval.kind().rights, QStringLiteral("OK")))
        return;
    takeTyped();
    QString focus;
    bool done = false;
    DMForm::ReportErrors([&] { done = m_approval.save(Gsp::QualificationApproval::SaveMode::Audit, &focus); });
    // The audit stopped at a column. Returning before showRecord leaves the editors as they are,
    // with the focus on that column.
    if (!focus.isEmpty()) {
        focusColumn(focus);
        return;
    }
    showRecord();
    if (done)
        FormDM->prompter().inform(QStringLiteral("审核成功！"), kCaption);
}

void TFormGSP_Qualification::btNotOKClick()
{
    if (DMForm::LacksBillRight(m_approval.kind().rights, QStringLiteral("Not OK")))
        return;
    takeTyped();
    bool done = false;
    DMForm::ReportErrors([&] { done = m_approval.save(Gsp::QualificationApproval::SaveMode::UnAudit); });
    showRecord();
    if (done)
        FormDM->prompter().inform(QStringLiteral("取消审核成功！"), kCaption);
}

void TFormGSP_Qualification::btDeleteClick()
{
    bool done = false;
    DMForm::ReportErrors([&] { done = m_approval.remove(); });
    if (done) {
        // Emptied before showRecord, so the deleted code does not stay in the box; m_filling marks
        // this as the dialog's own change.
        m_filling = true;
        Edit_BM->clear();
        m_filling = false;
        showRecord();
    }
}

void TFormGSP_Qualification::btExitClick() { close(); }

// Answers the template's variables: SHZT is the audit state as shown in the message label, SHRQ
// the audit date. An invalid value means the name is unknown, and printClick passes that on as
// nullopt.
QVariant TFormGSP_Qualification::reportValue(const QString &name) const
{
    if (name == QLatin1String("SHZT"))
        return stMessage->text();
    if (name == QLatin1String("SHRQ"))
        return m_approval.text(Part::Approval, QStringLiteral("SHRQ"));
    return {};
}

// Prints the saved record: typed values are taken and saved first, and a save that fails or is
// declined ends the printing.
void TFormGSP_Qualification::printClick(const QString &reportKey)
{
    takeTyped();
    bool saved = false;
    DMForm::ReportErrors([&] { saved = m_approval.save(Gsp::QualificationApproval::SaveMode::Silent); });
    showRecord();
    if (!saved)
        return;
    DMForm::ReportErrors([&] {
        Report::Template report;
        const PrintFormats::Resolution format = DMForm::ResolveGspPrintFormat(reportKey, report);
        // No format file, or no print right, ends the printing here; the record has been saved by
        // then.
        if (format.fileName.isEmpty() || DMForm::LacksBillRight(m_approval.kind().rights, QStringLiteral("Print")))
            return;
        MapRowSet row;
        row.appendRow();
        // The approval row, and the subject's columns under their own names where the approval has none.
        const Gsp::QualificationApproval &a = m_approval;
        // The order matters: the approval's values are written second and replace the subject's
        // wherever both have a column of the same name.
        for (Part p : {Part::Subject, Part::Approval})
            for (const Binding &b : m_bindings)
                if (b.part == p)
                    row.setValue(0, b.column, a.value(p, b.column));
        // Adds ZH0 to ZH10 and XQ0 to XQ10, 22 columns, from the approval, so a template can use
        // them even where no editor is bound to them.
        for (int i = 0; i <= 10; ++i)
            for (const QString &c : {QStringLiteral("ZH%1").arg(i), QStringLiteral("XQ%1").arg(i)})
                row.setValue(0, c, a.value(Part::Approval, c));
        Report::ReportData data;
        data.addRowSet(QStringLiteral("SQL_MX"), row);
        data.setValueRequest([this](const QString &name) -> std::optional<QVariant> {
            const QVariant v = reportValue(name);
            if (!v.isValid())
                return std::nullopt;
            return v;
        });
        const Report::Document document = Report::layoutReport(report, data);
        // The message appears only after direct printing; with a preview the user has already seen
        // the result.
        if (Report::printReport(document, format.preview, this) && !format.preview)
            FormDM->prompter().inform(QStringLiteral("打印完成！"), kCaption);
    });
}

void TFormGSP_Qualification::designClick(const QString &reportKey)
{
    DMForm::ReportErrors([&] { DMForm::EditPrintFormats(QStringLiteral("GSP"), reportKey, this); });
}

// ---- keys and closing ------------------------------------------------------------------------

void TFormGSP_Qualification::keyPressEvent(QKeyEvent *event)
{
    // Escape goes through close(), so closeEvent can take the typed values and ask about unsaved
    // ones. Enter is offered to EnterMovesOn before the dialog's own key handling.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    if (DMForm::EnterMovesOn(this, event))
        return;
    QDialog::keyPressEvent(event);
}

void TFormGSP_Qualification::closeEvent(QCloseEvent *event)
{
    // Needed before the question, since text still only in the editors would not count as a
    // pending change.
    takeTyped();
    if (m_approval.hasPendingChanges()
        && !FormDM->prompter().askYesNo(QStringLiteral("数据没有保存，您确信要退出吗"), QStringLiteral("提示"),
                                        PromptButton::No)) {
        event->ignore();
        return;
    }
    // Set before the approval and window close, so that Edit_BMExit, called as the code box loses
    // the focus, does not load a record into a closing dialog.
    m_closing = true;
    m_approval.close();
    QDialog::closeEvent(event);
}
