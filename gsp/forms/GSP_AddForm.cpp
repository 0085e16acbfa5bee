/*
 * Builds an entry dialog from a Gsp::Record: its fields, line grid, stock panel and buttons become
 * widgets, and a GspEditor holds the row behind them. Data runs in a circle: takeTyped() and
 * takeDates() carry the boxes into the editor, the editor looks up, saves or approves, and
 * showRow() writes the row back and sets the locks. Handlers therefore take the boxes before they
 * act and show the row afterwards, or typed text would be lost. While showRow() or a list refill
 * runs, m_filling is set so that signals from the widgets are not mistaken for the operator's
 * input.
 */
#include "forms/GSP_AddForm.h"

#include "forms/CodePickLists.h"
#include "forms/ChoiceJyfwForm.h"

#include "BillNumbers.h"
#include "BusinessHelpers.h"
#include "CodeLookups.h"
#include "DataModule.h"
#include "DateTexts.h"
#include "Prompter.h"
#include "ReportErrors.h"
#include "ReportLayout.h"
#include "ReportPrintFormats.h"
#include "ReportVariables.h"
#include "Rights.h"
#include "forms/ReportPreview.h"
#include "forms/PrintFormat_ALLForm.h"
#include "forms/CodeLookupWidgets.h"
#include "forms/CodePickLists.h"
#include "forms/DataGrid.h"
#include "forms/DrugPickLists.h"
#include "forms/FormFont.h"
#include "forms/GSP_ConifgForm.h"
#include "forms/PickListDelegate.h"
#include "IniFile.h"
#include "PickListRecords.h"
#include "forms/Keyboard.h"
#include "forms/SignForm.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QTableView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {
// For ASCII names only: every byte becomes one character, so Chinese text has to go through
// QStringLiteral instead.
QString S(const char *latin) { return QString::fromLatin1(latin); }
// The working date, or today when none valid is set; the date pickers start on it.
QDate workDate() { return FormDM->WorkDate.isValid() ? FormDM->WorkDate : QDate::currentDate(); }
constexpr int kLockTag = 5; // editors disabled while the row is approved
} // namespace

// The editor gets three callbacks for the moments when the operator must choose or sign: a drug
// among several, a signature, a batch. With listRows the dialog edits the list's current row and
// can step through the list; with a null pointer it enters a new one.
TFormGSP_Add::TFormGSP_Add(const Gsp::Record &record, QWidget *owner, RowSetModel *listRows, const QVariantMap &presets)
    : QDialog(owner), m_record(record), m_listRows(listRows),
      m_editor(record, FormDM->MainConnection,
               [](const Db::Rows &drugs) { return DMForm::ChooseAmongDrugs(drugs); },
               [](const QString &department, const QString &post, QString &name) {
                   // The signer's code is asked for because the call needs a place for it, but
                   // only the name goes back to the editor.
                   QString code;
                   return BLL_2::SignedBy(department, post, code, name);
               },
               [](const QString &department, const QString &drug, QVariantMap &batch) {
                   TChoiceSCPH chosen;
                   // A cancelled choice returns before batch is assigned, so the caller's map
                   // stays as it was.
                   if (!DMForm::ChooseBatch(chosen, department, drug, QString(), FormDM->WorkDate, true))
                       return false;
                   batch = {{QStringLiteral("SCPH"), chosen.SCPH}, {QStringLiteral("SCRQ"), chosen.SCRQ},
                            {QStringLiteral("YXQZ"), chosen.YXQZ}, {QStringLiteral("CKBM"), chosen.CKBM},
                            {QStringLiteral("CKMC"), chosen.CKMC}, {QStringLiteral("HWBH"), chosen.HWBH},
                            {QStringLiteral("KYSL"), chosen.KYSL}, {QStringLiteral("DWMC"), chosen.DWMC}};
                   return true;
               })
{
    // The presets must be in the editor before step() at the end of the constructor loads the
    // first row.
    m_editor.setPresets(presets);
    setObjectName(S("FormGSP_") + record.member + S("_Add"));
    setWindowTitle(record.addCaption() + (listRows ? QStringLiteral("－编辑") : QStringLiteral("－新增")));
    setFont(DMForm::FormFont());

    auto *top = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    int cell = 0;
    // Fields of a tab page go into that page's own grid.
    QTabWidget *pages = nullptr;
    QHash<QString, std::pair<QGridLayout *, int>> pageGrids;
    QString page;
    // Puts a label and its control into the next cell, two cells to a row and two grid columns to
    // a cell. Cell 3, for example, is row 1 with the label in column 2 and the control in column
    // 3. A wide control needs a whole row: from cell 3 it moves on to cell 4, which is row 2, and
    // spans three columns.
    const auto place = [&](const QString &label, QWidget *control, bool wide = false) {
        QGridLayout *g = grid;
        int *at = &cell;
        if (!page.isEmpty()) {
            // Bound by reference, so advancing the cell is remembered for the page's next field.
            // The page must already be in the hash: an entry created here would hold no grid.
            auto &[pageGrid, pageCell] = pageGrids[page];
            g = pageGrid;
            at = &pageCell;
        }
        if (wide && *at % 2)
            ++*at;
        const int row = *at / 2, column = (*at % 2) * 2;
        auto *l = new QLabel(label, this);
        l->setBuddy(control);
        g->addWidget(l, row, column);
        control->setMinimumWidth(wide ? 0 : 180);
        g->addWidget(control, row, column + 1, 1, wide ? 3 : 1);
        *at += wide ? 2 : 1;
    };
    if (record.numbered()) {
        Edit_ID = new QLineEdit(this);
        Edit_ID->setObjectName(S("Edit_ID"));
        Edit_ID->setMaxLength(16); // the numbers' column holds 16 characters
        place(record.numberLabel.isEmpty() ? QStringLiteral("编    号：") : record.numberLabel, Edit_ID);
        // Leaving the box with a changed number loads the record of that number.
        connect(Edit_ID, &QLineEdit::editingFinished, this, &TFormGSP_Add::Edit_IDExit);
    }
    if (record.departments) {
        DBLookupComboboxEh_BM = new QComboBox(this);
        DBLookupComboboxEh_BM->setObjectName(S("DBLookupComboboxEh_BM"));
        DBLookupComboboxEh_BM->setProperty("Tag", kLockTag);
        // A blank first item lets the operator leave the department open.
        if (record.departmentOptional)
            DBLookupComboboxEh_BM->addItem(QString(), QString());
        DMForm::ReportErrors([&] {
            DMForm::OpenDepartments(m_departments, !record.clinics && !record.dialogClinics, true);
            for (int r = 0; r < m_departments.rowCount(); ++r)
                DBLookupComboboxEh_BM->addItem(m_departments.value(r, S("MC")).toString(), m_departments.value(r, S("BM")));
        });
        // activated comes only from the operator's own choice, so showing a row does not run the
        // department change.
        connect(DBLookupComboboxEh_BM, &QComboBox::activated, this, &TFormGSP_Add::DBLookupComboboxEh_BMKeyValueChanged);
        const QString label = !record.dialogDepartmentLabel.isEmpty() ? record.dialogDepartmentLabel
                              : !record.departmentLabel.isEmpty()     ? record.departmentLabel
                                                                      : QStringLiteral("部    门：");
        if (record.departmentNameBox) {
            auto *box = new QWidget(this);
            auto *row = new QHBoxLayout(box);
            row->setContentsMargins(0, 0, 0, 0);
            row->addWidget(DBLookupComboboxEh_BM, 1);
            Edit_BMMC = new QLineEdit(box);
            Edit_BMMC->setObjectName(S("Edit_BMMC"));
            Edit_BMMC->setReadOnly(true);
            Edit_BMMC->setFocusPolicy(Qt::NoFocus);
            row->addWidget(Edit_BMMC, 1);
            place(label, box);
            // Here currentIndexChanged is right, not activated: the name must also follow when
            // showRow() sets the department.
            connect(DBLookupComboboxEh_BM, &QComboBox::currentIndexChanged, this, &TFormGSP_Add::showDepartmentName);
        } else {
            place(label, DBLookupComboboxEh_BM);
        }
        m_controls.insert(S("BMBM"), DBLookupComboboxEh_BM);
    }
    for (const Gsp::Field &f : record.fields) {
        // Remembers whether there are item boxes at all; their contents depend on the department,
        // so showRow() has to fill them and a change of department takes a longer path.
        m_masters = m_masters || f.kind == Gsp::FieldKind::Master;
        if (f.hidden)
            continue;
        page = f.page;
        // The first field that names a page creates its tab, and the first page creates the tab
        // widget, so a record without pages gets none. Fields of one page need not stand next to
        // each other in the record.
        if (!page.isEmpty() && !pageGrids.contains(page)) {
            if (!pages) {
                pages = new QTabWidget(this);
                pages->setObjectName(S("PageControl1"));
            }
            auto *sheet = new QWidget(pages);
            auto *pageGrid = new QGridLayout(sheet);
            // The stretch on a row far below the fields takes up the spare height and keeps them
            // at the top of the page.
            pageGrid->setRowStretch(99, 1);
            pages->addTab(sheet, page);
            pageGrids.insert(page, {pageGrid, 0});
        }
        QWidget *control = makeControl(f);
        if (f.name.compare(S("YPBM"), Qt::CaseInsensitive) == 0 && record.hasDrugLookUp()) {
            auto *box = new QWidget(this);
            auto *row = new QHBoxLayout(box);
            row->setContentsMargins(0, 0, 0, 0);
            row->addWidget(control, 1);
            btChoice = new QPushButton(S("..."), box);
            btChoice->setObjectName(S("btChoice"));
            btChoice->setFixedWidth(28);
            btChoice->setProperty("Tag", kLockTag);
            row->addWidget(btChoice);
            connect(btChoice, &QPushButton::clicked, this, &TFormGSP_Add::btChoiceClick);
            place(f.label, box);
        } else if (!f.pick.isEmpty()) {
            auto *box = new QWidget(this);
            auto *row = new QHBoxLayout(box);
            row->setContentsMargins(0, 0, 0, 0);
            row->addWidget(control, 1);
            auto *pick = new QPushButton(S("..."), box);
            pick->setObjectName(f.pickButton);
            pick->setFixedWidth(28);
            pick->setAutoDefault(false);
            if (f.locks)
                pick->setProperty("Tag", kLockTag);
            row->addWidget(pick);
            // The click handler keeps a pointer into the caller's record, so that record must
            // live, with its field list unchanged, as long as the dialog.
            const Gsp::Field *field = &f;
            connect(pick, &QPushButton::clicked, this, [this, field] { pickClick(*field); });
            place(f.label, box, f.kind == Gsp::FieldKind::Memo);
        } else {
            place(f.label, control, f.kind == Gsp::FieldKind::Memo);
        }
    }
    top->addLayout(grid);
    if (pages)
        top->addWidget(pages, 1);
    if (!record.lines.isEmpty())
        makeLineGrid(top);
    if (!record.panel.isEmpty())
        makePanel(top);

    auto *buttons = new QHBoxLayout;
    const auto button = [this, buttons](QPushButton *&b, const char *name, QString caption) {
        // Only captions with exactly two characters before the bracket are spread. 审核通过(&T) has
        // its bracket at position 4 and stays as it is.
        if (m_record.spacedButtons && caption.indexOf(QLatin1Char('(')) == 2) // 保存(&S): 保    存(&S)
            caption.insert(1, S("    "));
        b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        buttons->addWidget(b);
    };
    button(btPrior, "btPrior", QStringLiteral("上移(&U)"));
    button(btNext, "btNext", QStringLiteral("下移(&D)"));
    buttons->addStretch(1);
    if (record.approval) {
        button(btOK, "btOK", QStringLiteral("审核通过(&T)"));
        button(btNotOK, "btNotOK", QStringLiteral("取消审核(&Q)"));
        connect(btOK, &QPushButton::clicked, this, &TFormGSP_Add::btOKClick);
        connect(btNotOK, &QPushButton::clicked, this, &TFormGSP_Add::btNotOKClick);
    }
    if (!record.dialogPrintKey.isEmpty()) {
        button(btPrint, "btPrint", QStringLiteral("打印(&P)"));
        connect(btPrint, &QPushButton::clicked, this, &TFormGSP_Add::btPrintClick);
        button(btFormat, "btFormat", QStringLiteral("格式(&F)"));
        connect(btFormat, &QPushButton::clicked, this, &TFormGSP_Add::btFormatClick);
    }
    if (record.remindButton) {
        button(btRemind, "btRemind", QStringLiteral("提醒设置(&R)"));
        connectRemind();
    }
    button(btSave, "btSave", QStringLiteral("保存(&S)"));
    button(btExit, "btExit", QStringLiteral("退出(&E)"));
    top->addLayout(buttons);
    connect(btPrior, &QPushButton::clicked, this, &TFormGSP_Add::btPriorClick);
    connect(btNext, &QPushButton::clicked, this, &TFormGSP_Add::btNextClick);
    connect(btSave, &QPushButton::clicked, this, &TFormGSP_Add::btSaveClick);
    connect(btExit, &QPushButton::clicked, this, &TFormGSP_Add::btExitClick);

    // Must come last: it loads and shows the first row, and setLocks() then uses the buttons, the
    // grid and the panel made above.
    step(QString());
}

// The line grid of a header with lines: its columns, Down on the last line adds one, and the
// drug code of a line is looked up as it is typed or picked with its cell's button.
void TFormGSP_Add::makeLineGrid(QVBoxLayout *top)
{
    // The grid works directly on the editor's line model, so a cell edit reaches the editor
    // without takeTyped(), which covers the header's boxes alone.
    RowSetModel &lines = m_editor.lines();
    DBGridEh_MX = new DataGrid(this);
    DBGridEh_MX->setObjectName(S("DBGridEh_MX"));
    DBGridEh_MX->setDataSet(&lines);
    DBGridEh_MX->setProperty("Tag", kLockTag);
    {
        // Each column starts as wide as its title and what it holds (a drug code, a day, a
        // quantity), and widens to the lines' texts as they come.
        const QFontMetrics cells(DBGridEh_MX->view()->font());
        const QFontMetrics titles(DBGridEh_MX->view()->horizontalHeader()->font());
        GridLayout::Update update(DBGridEh_MX->gridLayout());
        DBGridEh_MX->gridLayout().clearColumns(); // the record's columns, not one per field as well
        for (const Gsp::GridColumn &c : m_record.lines.columns) {
            const bool code = c.name.compare(S("YPBM"), Qt::CaseInsensitive) == 0 || c.name.compare(S("SCPH"), Qt::CaseInsensitive) == 0;
            const QString sample = c.format.contains(QLatin1String("yyyy")) ? S("0000-00-00")
                                   : !c.format.isEmpty()                   ? S("00000.00")
                                   : code                                  ? S("000000000000")
                                                                           : S("00000000");
            // The wider of title and sample decides, each with 16 pixels of margin; a code column
            // that can be edited gets 20 more for its button. A column with a "yyyy" format is
            // measured by a ten-character day, other formatted ones by "00000.00".
            const int width = qMax(titles.horizontalAdvance(c.title) + 16, cells.horizontalAdvance(sample) + 16)
                              + (code && !c.readOnly ? 20 : 0); // the pick button
            GridColumn &column = DBGridEh_MX->gridLayout().column(DBGridEh_MX->gridLayout().addColumn(c.name, c.title, width));
            column.visible = !c.hidden;
            column.readOnly = c.readOnly;
            // The button appears only where the record says which columns a chosen drug or batch
            // fills; otherwise a click would have nothing to fill.
            column.editButton = (c.name.compare(S("YPBM"), Qt::CaseInsensitive) == 0 && !m_record.lines.drugColumns.empty())
                                || (c.name.compare(S("SCPH"), Qt::CaseInsensitive) == 0 && !m_record.lines.batchColumns.empty());
        }
    }
    for (const Gsp::GridColumn &c : m_record.lines.columns)
        if (!c.choices.isEmpty())
            DMForm::SetColumnPickList(DBGridEh_MX, c.name, c.choices, true);
    DBGridEh_MX->setEnterMovesOn(true);
    // appendLine() gives a negative number when no line was added, and the grid must hear that as
    // a refusal.
    DBGridEh_MX->setRowAppender([this] { return m_editor.appendLine() >= 0; });
    // Typed drug codes go through the editor's look-up instead of straight into the cell. taken
    // starts as false, so a code that is not found and an error on the way both end in refuse().
    if (DataField *code = lines.field(S("YPBM")); code && !m_record.lines.drugColumns.empty())
        code->setText = [this](EntryField &field, const QString &text) {
            bool taken = false;
            DMForm::ReportErrors([&] { taken = m_editor.enterLineDrug(m_editor.lines().currentRow(), text, false); });
            if (!taken)
                field.refuse();
        };
    // A batch typed into a line is checked by the record's own hook; without one the cell takes
    // the text as any other does.
    if (DataField *batch = lines.field(S("SCPH")); batch && m_record.hooks.lineBatch)
        batch->setText = [this](EntryField &field, const QString &text) {
            bool taken = false;
            DMForm::ReportErrors([&] { taken = m_record.hooks.lineBatch(m_editor, m_editor.lines().currentRow(), text); });
            if (!taken)
                field.refuse();
        };
    connect(DBGridEh_MX, &DataGrid::editButtonClicked, this, [this](int column, int row) {
        if (DBGridEh_MX->gridLayout().column(column).fieldName.compare(S("SCPH"), Qt::CaseInsensitive) == 0) {
            // The header's boxes go into the row first, since the choice of a batch may depend on
            // what was just typed there.
            takeTyped();
            DMForm::ReportErrors([&] { m_editor.chooseLineBatch(row); });
            return;
        }
        if (m_record.approval && m_editor.isApproved())
            return;
        // Without stock, one drug is chosen and put on the clicked line. The first entry of the
        // list carries the chosen code back.
        if (!m_record.lines.pickWithStock) {
            QStringList list{QString(), S("0")};
            if (DMForm::ChooseDrugs(list) && !list.isEmpty())
                DMForm::ReportErrors([&] { m_editor.enterLineDrug(row, list.first(), true); });
            return;
        }
        takeTyped();
        // A true result means that no department is selected, and stock cannot be offered without
        // one, so the choice ends here.
        if (BLL_2::CheckSelected(m_editor.text(S("BMBM")), QStringLiteral("部门")))
            return;
        TChoiceYP_KC choice;
        choice.DeptCode = m_editor.text(S("BMBM"));
        QStringList codes;
        if (!DMForm::ChooseDrugsWithStock(choice, codes))
            return;
        DMForm::ReportErrors([&] {
            int target = row;
            for (int i = 0; i < codes.size(); ++i) {
                if (i > 0) {
                    target = m_editor.appendLine();
                    if (target < 0)
                        return;
                    m_editor.lines().setCurrentRow(target);
                }
                m_editor.enterLineDrug(target, codes[i], true);
            }
        });
    });
    const auto widen = [this] { // once, after the lines came: a generation sets thousands of cells
        if (m_widenPending)
            return;
        m_widenPending = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Cleared when the queued call starts, so the next change of the lines can queue
                // another. Until then, any number of signals costs a single widening.
                m_widenPending = false;
                DBGridEh_MX->widenColumnsToContents();
            },
            Qt::QueuedConnection);
    };
    connect(&lines, &QAbstractItemModel::modelReset, this, widen);
    connect(&lines, &QAbstractItemModel::rowsInserted, this, widen);
    connect(&lines, &QAbstractItemModel::dataChanged, this, widen);
    DBGridEh_MX->setMinimumHeight(160);
    top->addWidget(DBGridEh_MX, 1);
    auto *row = new QHBoxLayout;
    btAddLine = new QPushButton(QStringLiteral("增行(&N)"), this);
    btAddLine->setObjectName(S("btAddLine"));
    btDeleteLine = new QPushButton(QStringLiteral("删行(&L)"), this);
    btDeleteLine->setObjectName(S("btDeleteLine"));
    for (QPushButton *b : {btAddLine, btDeleteLine}) {
        b->setAutoDefault(false);
        b->setProperty("Tag", kLockTag);
        row->addWidget(b);
    }
    row->addStretch(1);
    top->addLayout(row);
    connect(btAddLine, &QPushButton::clicked, this, &TFormGSP_Add::btAddLineClick);
    connect(btDeleteLine, &QPushButton::clicked, this, &TFormGSP_Add::btDeleteLineClick);
}

// The new line becomes the current one, so typing goes on there. When the editor refuses a line,
// the selection and the focus stay where they are.
void TFormGSP_Add::btAddLineClick()
{
    const int line = m_editor.appendLine();
    if (line < 0)
        return;
    m_editor.lines().setCurrentRow(line);
    DBGridEh_MX->setFocus();
}

void TFormGSP_Add::btDeleteLineClick() { m_editor.removeLine(m_editor.lines().currentRow()); }

// Makes the editor for one field and registers it in m_controls. Partner, DateTime and Signature
// return a box around their editor but register the inner widget, because showRow() and
// takeTyped() look for the editor itself. These three return early, so they set their own lock
// tags and are not passed to watchChange().
QWidget *TFormGSP_Add::makeControl(const Gsp::Field &f)
{
    QWidget *control = nullptr;
    // m_controls and m_times are keyed by the upper-case name, so every look-up has to convert the
    // name in the same way.
    const QString column = f.name.toUpper();
    switch (f.kind) {
    case Gsp::FieldKind::Text:
    case Gsp::FieldKind::Number: {
        // A remembered field offers the values already stored in its column, of this record's
        // table or of the one named in remembersFrom, and still accepts new text.
        if (f.remembered) {
            auto *combo = new QComboBox(this);
            combo->setEditable(true);
            const QString table = f.remembersFrom.isEmpty() ? m_record.table : f.remembersFrom;
            DMForm::ReportErrors([&] { DMForm::FillDistinctDbCombo(column + S(" from ") + table, combo); });
            control = combo;
            combo->setObjectName(S("DBComboBox_") + column);
            break;
        }
        auto *edit = new QLineEdit(this);
        if (f.kind == Gsp::FieldKind::Number) {
            auto *validator = new QDoubleValidator(edit);
            validator->setDecimals(f.decimals);
            validator->setNotation(QDoubleValidator::StandardNotation);
            edit->setValidator(validator);
            edit->setAlignment(Qt::AlignRight);
        }
        edit->setReadOnly(f.readOnly);
        edit->setObjectName(S("DBEdit_") + column);
        control = edit;
        if (column == QLatin1String("YPBM") && m_record.hasDrugLookUp())
            connect(edit, &QLineEdit::editingFinished, this, [this, edit] {
                // editingFinished also comes when the box is merely left, so an unchanged code
                // must not be looked up again.
                if (m_filling || !edit->isModified())
                    return;
                // Cleared before the look-up: a choice window opened by it takes the focus away,
                // which can send editingFinished a second time.
                edit->setModified(false);
                takeTyped();
                bool taken = false;
                DMForm::ReportErrors([&] { taken = m_editor.enterDrug(edit->text(), false); });
                if (!taken)
                    m_editor.setValue(S("YPBM"), m_editor.value(S("YPBM"))); // keeps the code it had
                showRow();
            });
        break;
    }
    case Gsp::FieldKind::Partner: {
        auto *box = new QWidget(this);
        auto *row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        auto *edit = new QLineEdit(box);
        edit->setObjectName(S("DBEdit_") + column);
        auto *pick = new QPushButton(S("..."), box);
        pick->setObjectName(S("btChoiceWLDW"));
        pick->setFixedWidth(28);
        pick->setAutoDefault(false);
        row->addWidget(edit, 1);
        row->addWidget(pick);
        if (f.locks) {
            edit->setProperty("Tag", kLockTag);
            pick->setProperty("Tag", kLockTag);
        }
        const QString name = f.name;
        const QString kind = f.partnerKind;
        // Typed text and the pick-list's code both go through the partner look-up.
        connect(edit, &QLineEdit::editingFinished, this, [this, edit, name] {
            if (m_filling || !edit->isModified())
                return;
            edit->setModified(false);
            takeTyped();
            // Starts as true, so the focus goes back only when the editor turns the text down, not
            // when an error was reported instead.
            bool taken = true;
            DMForm::ReportErrors([&] { taken = m_editor.enterPartner(name, edit->text(), false); });
            showRow();
            if (!taken)
                edit->setFocus();
        });
        connect(pick, &QPushButton::clicked, this, [this, name, kind] {
            takeTyped();
            QString code, partnerName;
            if (!DMForm::ChoosePartner(code, partnerName, kind))
                return;
            // The code comes from the pick-list, so it is entered with the flag set to true,
            // whereas typed text above passes false.
            DMForm::ReportErrors([&] { m_editor.enterPartner(name, code, true); });
            showRow();
        });
        m_controls.insert(column, edit);
        return box;
    }
    case Gsp::FieldKind::Memo: {
        auto *memo = new QPlainTextEdit(this);
        memo->setObjectName(S("DBMemo_") + column);
        // Tab leaves the memo like the other boxes instead of putting a tab character into the
        // text.
        memo->setTabChangesFocus(true);
        memo->setMaximumHeight(70);
        control = memo;
        break;
    }
    case Gsp::FieldKind::Date: {
        if (f.readOnly) { // shown, never typed: a text box that can also be empty
            auto *edit = new QLineEdit(this);
            edit->setObjectName(S("DBEdit_") + column);
            edit->setReadOnly(true);
            control = edit;
            break;
        }
        auto *date = new QDateEdit(workDate(), this);
        date->setObjectName(S("DateTimePicker_") + column);
        date->setDisplayFormat(S("yyyy-MM-dd"));
        date->setCalendarPopup(true);
        control = date;
        break;
    }
    case Gsp::FieldKind::DateTime: {
        auto *box = new QWidget(this);
        auto *row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        auto *date = new QDateEdit(workDate(), box);
        date->setObjectName(S("DateTimePicker_") + column);
        date->setDisplayFormat(S("yyyy-MM-dd"));
        date->setCalendarPopup(true);
        auto *time = new QTimeEdit(box);
        time->setObjectName(S("TimePicker_") + column);
        time->setDisplayFormat(f.timeFormat.isEmpty() ? S("HH:mm:ss") : f.timeFormat);
        row->addWidget(date);
        row->addWidget(time);
        if (f.locks) {
            date->setProperty("Tag", kLockTag);
            time->setProperty("Tag", kLockTag);
        }
        m_controls.insert(column, date);
        // The time picker has the same key as its date, which is how showRow(), setLocks() and
        // takeDates() find the pair. A date without an entry here counts as a plain day.
        m_times.insert(column, time);
        return box;
    }
    case Gsp::FieldKind::Choice: {
        auto *combo = new QComboBox(this);
        combo->setObjectName(S("DBComboBox_") + column);
        combo->setEditable(!f.fixed);
        combo->addItems(f.choices);
        control = combo;
        // A value typed or chosen goes into the row at once, for the record's hook.
        const QString name = f.name;
        const auto entered = [this, name, combo] {
            // Choosing an item can be followed by editingFinished when the box is left. The second
            // call finds the row already holding the text and stops, so the record's hook does not
            // run twice for one entry.
            if (m_filling || combo->currentText() == m_editor.text(name))
                return;
            DMForm::ReportErrors([&] { m_editor.enter(name, combo->currentText()); });
            showRow();
        };
        connect(combo, &QComboBox::activated, this, entered);
        if (combo->lineEdit())
            connect(combo->lineEdit(), &QLineEdit::editingFinished, this, entered);
        break;
    }
    case Gsp::FieldKind::Master: {
        auto *combo = new QComboBox(this); // filled with the items of the row's department
        combo->setObjectName(S("DBLookupComboboxEh_") + column);
        // The chosen item goes into the row at once, and the row is then shown again with whatever
        // the editor derived from it.
        connect(combo, &QComboBox::activated, this, [this] {
            if (m_filling)
                return;
            takeTyped();
            showRow();
        });
        control = combo;
        break;
    }
    case Gsp::FieldKind::Carrier:
    case Gsp::FieldKind::Employee: {
        auto *combo = new QComboBox(this);
        combo->setObjectName(S("DBLookupComboboxEh_") + column);
        // The dialog owns the model as its parent. Carriers do not depend on the row and are
        // loaded here once; an employee box stays empty until fillEmployees() knows the
        // department.
        auto *rows = new RowSetModel(this);
        m_lookups.push_back(rows);
        DMForm::ReportErrors([&] {
            if (f.kind == Gsp::FieldKind::Carrier) {
                DMForm::OpenCarriers(*rows);
                for (int r = 0; r < rows->rowCount(); ++r)
                    combo->addItem(rows->value(r, S("MC")).toString(), rows->value(r, S("BM")));
            } else {
                combo->setEditable(true); // filled with the row's department's employees
                combo->setProperty("post", f.post);
            }
        });
        control = combo;
        break;
    }
    case Gsp::FieldKind::Signature: {
        auto *box = new QWidget(this);
        auto *row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        auto *edit = new QLineEdit(box);
        edit->setObjectName(S("DBEdit_") + column);
        // The box cannot be typed in: a name gets into it only through the editor's sign() and the
        // showRow() that follows.
        edit->setReadOnly(true);
        row->addWidget(edit, 1);
        auto *sign = new QPushButton(QStringLiteral("签字"), box);
        sign->setObjectName(S("btSign_") + column);
        sign->setAutoDefault(false);
        if (f.locks)
            sign->setProperty("Tag", kLockTag);
        row->addWidget(sign);
        const QString name = f.name;
        connect(sign, &QPushButton::clicked, this, [this, name] {
            takeTyped();
            DMForm::ReportErrors([&] {
                if (m_editor.sign(name))
                    showRow();
                else if (DBLookupComboboxEh_BM && m_editor.text(S("BMBM")).trimmed().isEmpty())
                    DBLookupComboboxEh_BM->setFocus();
            });
        });
        m_controls.insert(column, edit);
        return box;
    }
    }
    if (f.locks)
        control->setProperty("Tag", kLockTag);
    m_controls.insert(column, control);
    // Watching every box costs a take and a redraw each time one is left, so it is done only for
    // records with a changed hook.
    if (m_record.hooks.changed)
        watchChange(control);
    return control;
}

// A record that reacts to its fields sees what was typed as soon as the box is left.
void TFormGSP_Add::watchChange(QWidget *control)
{
    // The take hands the new value to the editor, and the redraw shows the other fields that the
    // record changed in answer. Without the m_filling test the redraw's own signals could start
    // the cycle again.
    const auto taken = [this] {
        if (m_filling)
            return;
        takeTyped();
        showRow();
    };
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        connect(edit, &QLineEdit::editingFinished, this, taken);
    if (auto *combo = qobject_cast<QComboBox *>(control)) {
        connect(combo, &QComboBox::activated, this, taken);
        if (combo->lineEdit())
            connect(combo->lineEdit(), &QLineEdit::editingFinished, this, taken);
    }
}

// Moves to the prior ("P") or next ("N") row of the list, or stays for an empty direction, and
// loads what is then current. The step buttons show only for a dialog opened from a list whose
// record allows stepping.
void TFormGSP_Add::step(const QString &direction)
{
    const BLL_2::StepButtons b = BLL_2::StepRecord(m_listRows, direction);
    btPrior->setVisible(m_listRows != nullptr && m_record.steps);
    btNext->setVisible(m_listRows != nullptr && m_record.steps);
    btPrior->setEnabled(b.priorEnabled);
    btNext->setEnabled(b.nextEnabled);
    // The key is the ID of the list's current row, or else a fresh number for a numbered record.
    // It stays invalid for a new record without numbers, and the editor is then loaded with no
    // key.
    QVariant key;
    if (m_listRows && m_listRows->currentRow() >= 0)
        key = m_listRows->value(m_listRows->currentRow(), S("ID"));
    else if (m_record.numbered())
        DMForm::ReportErrors([&] { key = DMForm::NextBillNumber(m_record.numberKind); });
    loadKey(key);
}

// The common way into a record, for stepping and for a typed number. A missing record is reported
// but still shown, and setLocks() then disables saving.
void TFormGSP_Add::loadKey(const QVariant &key)
{
    DMForm::ReportErrors([&] {
        if (m_editor.load(key) == GspEditor::Loaded::Missing)
            FormDM->prompter().warn(QStringLiteral("当前记录已不存在！"), BLL_2::kCheckCaption);
    });
    if (Panel_Limit)
        Panel_Limit->setVisible(m_editor.isNew());
    // The flag holds for this one showRow(): it lets empty date fields start at their default.
    // Later redraws of the same row leave the pickers alone.
    m_freshRow = true;
    showRow();
    m_freshRow = false;
}

// Refills the choice boxes from the record's hook, or from the field's fixed list when the hook
// has no answer. The previous m_filling is put back at the end instead of false, so that a caller
// already filling is not cut short.
void TFormGSP_Add::refreshChoices()
{
    const bool filling = m_filling;
    m_filling = true;
    for (const Gsp::Field &f : m_record.fields) {
        auto *combo = qobject_cast<QComboBox *>(m_controls.value(f.name.toUpper()));
        if (!combo || f.kind != Gsp::FieldKind::Choice)
            continue;
        const QStringList items = m_editor.choices(f.name).value_or(f.choices);
        QStringList shown;
        for (int i = 0; i < combo->count(); ++i)
            shown << combo->itemText(i);
        // An unchanged list is left alone, which spares the box being cleared and its text being
        // set again on every redraw.
        if (shown == items)
            continue;
        const QString text = combo->currentText();
        combo->clear();
        combo->addItems(items);
        // An editable box keeps its text even if the new list lacks it. A fixed one can show only
        // what it lists, so a vanished value leaves it with nothing selected.
        if (combo->isEditable())
            combo->setEditText(text);
        else
            combo->setCurrentIndex(combo->findText(text));
    }
    m_filling = filling;
}

// Writes the editor's row into the boxes. The lists are filled first, because a value can be
// selected only once its item is there; then come the values and last the locks.
void TFormGSP_Add::showRow()
{
    fillEmployees();
    refreshChoices();
    if (m_masters)
        fillMasters();
    m_filling = true;
    if (Edit_ID)
        Edit_ID->setText(m_editor.text(S("ID")));
    if (DBLookupComboboxEh_BM)
        DBLookupComboboxEh_BM->setCurrentIndex(DBLookupComboboxEh_BM->findData(m_editor.text(S("BMBM"))));
    for (const Gsp::Field &f : m_record.fields) {
        QWidget *w = m_controls.value(f.name.toUpper());
        const QVariant v = m_editor.value(f.name);
        if (f.kind == Gsp::FieldKind::Date && qobject_cast<QLineEdit *>(w)) {
            const QDate d = Db::toDate(v);
            qobject_cast<QLineEdit *>(w)->setText(d.isValid() ? d.toString(S("yyyy-MM-dd")) : QString());
            continue;
        }
        if (auto *date = qobject_cast<QDateEdit *>(w)) {
            // A row without the date starts on the working date, or at the server's clock where
            // the time is kept too.
            QTimeEdit *time = m_times.value(f.name.toUpper());
            QDateTime at = Db::toDateTime(v);
            if (!at.isValid() && !m_freshRow)
                continue; // the pickers keep what the operator set since the row was loaded
            // With a time beside it the default is the server's present moment; a plain day gets
            // the working date at midnight.
            if (!at.isValid())
                at = time ? DMForm::ServerNow() : QDateTime(workDate(), QTime(0, 0));
            date->setDate(at.date());
            if (time)
                time->setTime(at.time());
        } else if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            // A number is shown with the field's decimals, so 2.5 with two decimals reads "2.50",
            // while a null leaves the box empty instead of showing a zero.
            edit->setText(f.kind == Gsp::FieldKind::Number && !v.isNull() ? QString::number(v.toDouble(), 'f', f.decimals)
                                                                          : v.toString());
            edit->setModified(false);
        } else if (auto *memo = qobject_cast<QPlainTextEdit *>(w)) {
            memo->setPlainText(v.toString());
        } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
            if (f.kind == Gsp::FieldKind::Carrier || f.kind == Gsp::FieldKind::Master) {
                // The items carry their IDs as decimal text, so the row's number is turned into
                // the same form: 12 is looked up as "12". A value that is not listed gives -1 and
                // clears the selection.
                combo->setCurrentIndex(combo->findData(v.isNull() ? QString() : QString::number(v.toLongLong())));
            } else {
                // Text found in the list selects its item. Otherwise an editable box shows it as
                // typed text, so an old value that is no longer offered stays visible.
                const int i = combo->findText(v.toString());
                if (i >= 0 || !combo->isEditable())
                    combo->setCurrentIndex(i);
                else
                    combo->setEditText(v.toString());
            }
        }
    }
    // Still under m_filling: disabling the box that has the focus makes it lose the focus, and the
    // editingFinished this sends must not be taken as input.
    setLocks();
    m_filling = false;
}

// The employee boxes offer the employees of the row's department (of a post where one is named).
void TFormGSP_Add::fillEmployees()
{
    // The employees are read again only when the department differs from the last one, so the
    // frequent redraws do not query the database each time.
    const QString department = m_editor.text(S("BMBM"));
    if (department == m_employeesOf)
        return;
    m_employeesOf = department;
    for (const Gsp::Field &f : m_record.fields) {
        if (f.kind != Gsp::FieldKind::Employee)
            continue;
        auto *combo = qobject_cast<QComboBox *>(m_controls.value(f.name.toUpper()));
        // Kept across the refill: a name already in the box stays, even if its bearer does not
        // belong to the new department.
        const QString shown = combo->currentText();
        const bool filling = m_filling;
        m_filling = true;
        combo->clear();
        DMForm::ReportErrors([&] {
            RowSetModel employees;
            DMForm::OpenEmployees(employees, department, f.post);
            for (int r = 0; r < employees.rowCount(); ++r)
                combo->addItem(employees.value(r, S("MC")).toString());
        });
        combo->setEditText(shown);
        m_filling = filling;
    }
}

// Sets what can be edited, from the general to the particular. The lock tag switches whole groups
// of widgets first, and the loop over the fields then narrows this by right and by hook. In the
// other order the group switch would open fields again that a missing right had closed.
void TFormGSP_Add::setLocks()
{
    const bool missing = m_editor.isMissing();
    const bool approved = m_record.approval && m_editor.isApproved();
    const bool signedByOther = m_editor.isSignedByOther();
    btSave->setEnabled(!approved && !missing && !signedByOther);
    // A record that is signed but not approved is locked as soon as someone else has signed it;
    // records with approval are locked by that instead.
    if (!m_record.signerColumn.isEmpty() && !m_record.approval)
        DMForm::EnableEditors(this, !signedByOther, kLockTag);
    if (btPrint)
        btPrint->setEnabled(!missing);
    if (m_record.approval) {
        btOK->setEnabled(!approved && !missing);
        btNotOK->setEnabled(approved && !missing);
        DMForm::EnableEditors(this, !approved, kLockTag);
        if (DBGridEh_MX)
            DBGridEh_MX->gridLayout().setReadOnly(approved);
    }
    for (const Gsp::Field &f : m_record.fields) {
        QWidget *w = m_controls.value(f.name.toUpper());
        if (!w)
            continue;
        QWidget *time = m_times.value(f.name.toUpper());
        if (!f.right.isEmpty()) {
            w->setEnabled(!approved && !DMForm::LacksOtherRight(false, f.right));
            if (time) // the time of a date and time goes with its date
                time->setEnabled(w->isEnabled());
        }
        if (m_record.hooks.editable) {
            const bool open = m_record.hooks.editable(m_editor, f.name);
            // This replaces the state set above, so the lock, the missing row and the right have
            // to be asked again here. A field that the hook calls open still stays closed when the
            // operator lacks its right.
            w->setEnabled(open && !(approved && f.locks) && !missing
                          && (f.right.isEmpty() || !DMForm::LacksOtherRight(false, f.right)));
        }
    }
}

// What the boxes show goes into the row before an action; the date pickers only on saving.
void TFormGSP_Add::takeTyped()
{
    for (const Gsp::Field &f : m_record.fields) {
        if (f.readOnly || f.hidden || f.kind == Gsp::FieldKind::Partner) // the look-up takes a partner
            continue;
        QWidget *w = m_controls.value(f.name.toUpper());
        const QVariant before = m_editor.value(f.name);
        QVariant now;
        if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            if (f.kind == Gsp::FieldKind::Signature)
                continue;
            if (f.kind == Gsp::FieldKind::Number) {
                // An empty box over a null stays null. If the row did hold a number, an emptied
                // box reads as 0.
                if (edit->text().trimmed().isEmpty() && before.isNull())
                    continue;
                now = QLocale::c().toDouble(edit->text().trimmed());
                // qFuzzyCompare does not work against zero, so 1 is added to both sides: a stored
                // 0 and the shown "0.00" compare as 1 and 1, and the row is not touched.
                if (!before.isNull() && qFuzzyCompare(1 + before.toDouble(), 1 + now.toDouble()))
                    continue;
            } else {
                now = edit->text();
            }
        } else if (auto *memo = qobject_cast<QPlainTextEdit *>(w)) {
            now = memo->toPlainText();
        } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
            if (f.kind == Gsp::FieldKind::Carrier || f.kind == Gsp::FieldKind::Master) {
                // The item's ID text is turned back into a number. Null is compared separately,
                // because toLongLong() gives 0 for it and a cleared choice would otherwise equal
                // an ID of 0.
                const QVariant id = combo->currentData();
                now = id.isValid() ? QVariant(id.toString().toLongLong()) : QVariant();
                if (now.toLongLong() == before.toLongLong() && now.isNull() == before.isNull())
                    continue;
            } else {
                now = combo->currentText();
            }
        } else {
            continue;
        }
        // Only real differences are written, and null counts the same as empty text. Otherwise
        // merely opening and closing the dialog could leave pending changes and bring up the
        // question about unsaved data.
        if (now.toString() != before.toString() || now.isNull() != before.isNull())
            if (!(now.toString().isEmpty() && before.toString().isEmpty()))
                m_editor.setValue(f.name, now);
    }
}

// A date picker cannot be empty, so this gives every field with a picker a value, at midnight
// where there is no time box. That is why it stays apart from takeTyped(): looking up a drug or
// closing must not write a default day into the row.
void TFormGSP_Add::takeDates()
{
    for (const Gsp::Field &f : m_record.fields)
        if (auto *date = qobject_cast<QDateEdit *>(m_controls.value(f.name.toUpper()))) {
            const QTimeEdit *time = m_times.value(f.name.toUpper());
            m_editor.setValue(f.name, QDateTime(date->date(), time ? time->time() : QTime(0, 0)));
        }
}

// Takes the column that the editor names when it refuses to save. A name beginning with "MX."
// means the lines and leads to the grid as a whole; a column without a widget moves nothing.
void TFormGSP_Add::focusField(const QString &column)
{
    if (column.startsWith(QLatin1String("MX.")) && DBGridEh_MX) {
        DBGridEh_MX->setFocus();
        return;
    }
    if (QWidget *w = m_controls.value(column.toUpper()))
        w->setFocus();
}

void TFormGSP_Add::btPriorClick() { step(S("P")); }
void TFormGSP_Add::btNextClick() { step(S("N")); }

// The boxes and dates must be in the row before save() checks it. On success the row is shown
// again with its new locks; on failure the boxes keep what was typed and the focus goes to the
// column at fault, if one was named.
void TFormGSP_Add::btSaveClick()
{
    takeTyped();
    takeDates();
    QString focus;
    bool saved = false;
    DMForm::ReportErrors([&] { saved = m_editor.save(true, &focus); });
    if (saved)
        showRow();
    else if (!focus.isEmpty())
        focusField(focus);
}

// Approval works on what is on the screen, so the boxes and dates are taken first, as for saving.
void TFormGSP_Add::btOKClick()
{
    takeTyped();
    takeDates();
    DMForm::ReportErrors([&] { m_editor.approve(true); });
    showRow();
}

// Cancelling an approval does not take the boxes: only the stored state changes, and the redraw
// then opens the editors again.
void TFormGSP_Add::btNotOKClick()
{
    DMForm::ReportErrors([&] { m_editor.approve(false); });
    showRow();
}

void TFormGSP_Add::btPrintClick()
{
    if (!m_record.billRights.isEmpty() && DMForm::LacksBillRight(m_record.billRights, S("Print")))
        return;
    takeTyped();
    takeDates();
    DMForm::ReportErrors([&] {
        // An approved record is printed as it stands. Any other is saved first, and a save that
        // fails ends the printing, so paper and database agree.
        if (!m_editor.isApproved() && !m_editor.save(false))
            return;
        showRow();
        Report::Template report;
        const PrintFormats::Resolution format = DMForm::ResolveGspPrintFormat(m_record.dialogPrintKey, report);
        if (format.fileName.isEmpty()) {
            FormDM->prompter().warn(QStringLiteral("打印格式文件不存在！"), BLL_2::kCheckCaption);
            return;
        }
        MapRowSet header = m_editor.rowSet();
        Report::ReportData data;
        fillReportData(data, header);
        const Report::Document document = Report::layoutReport(report, data);
        // The message about finished printing is left out for a preview, where nothing need have
        // been printed yet.
        if (Report::printReport(document, format.preview, this) && !format.preview)
            FormDM->prompter().inform(QStringLiteral("打印完成！"), BLL_2::kCheckCaption);
    });
}

// Gives the report its rows and its variables, for printing and for the format editor alike. The
// header comes by reference and has to outlive data, so both callers declare it before data.
void TFormGSP_Add::fillReportData(Report::ReportData &data, MapRowSet &header)
{
    // Static, so that it still exists after this function returns, when the report asks for its
    // variables.
    static const MapRowSet noLines;
    const QString title = m_record.printTitle.isEmpty() ? m_record.addCaption() : m_record.printTitle;
    data.addRowSet(S("SQL_ZB"), header);
    if (m_record.lines.isEmpty()) {
        data.setValueRequest(DMForm::ReportVariables(header, noLines, title, 0));
    } else { // the report runs over the lines
        data.addRowSet(S("SQL_MX"), m_editor.lines());
        data.setValueRequest(DMForm::ReportVariables(header, m_editor.lines(), title, 0));
    }
}

void TFormGSP_Add::btFormatClick()
{
    // The print takes the template afresh each time, so an edited format is used at once.
    DMForm::ReportErrors([&] {
        takeTyped();
        takeDates();
        MapRowSet header = m_editor.rowSet();
        Report::ReportData data;
        fillReportData(data, header);
        DMForm::EditPrintFormats(S("GSP"), m_record.dialogPrintKey, this, &data);
    });
}

// Goes through closeEvent(), so the question about unsaved data comes here too.
void TFormGSP_Add::btExitClick() { close(); }

void TFormGSP_Add::pickClick(const Gsp::Field &field)
{
    takeTyped();
    QString value;
    DMForm::ReportErrors([&] {
        // The field's key decides the window, which opens with the field's present text. value
        // stays empty after a cancel or for any other key, and the field is then left unchanged.
        if (field.pick == QLatin1String("TSFL")) {
            TFormChoiceTsyp dialog(this, m_editor.text(field.name));
            if (dialog.exec() == QDialog::Accepted)
                value = dialog.result();
        } else if (field.pick == QLatin1String("JYFW")) {
            TFormChoiceJyfw dialog(this, m_editor.text(field.name));
            if (dialog.exec() == QDialog::Accepted)
                value = dialog.result();
        }
        if (!value.isEmpty())
            m_editor.enter(field.name, value);
    });
    showRow();
}

void TFormGSP_Add::btChoiceClick()
{
    // Some records look drugs up within a department; without one the click ends here, with the
    // focus on the department box.
    if (m_record.drugNeedsDepartment && BLL_2::CheckFilled(m_editor.text(S("BMBM")).trimmed(), QStringLiteral("部门"))) {
        if (DBLookupComboboxEh_BM)
            DBLookupComboboxEh_BM->setFocus();
        return;
    }
    QStringList list{QString(), S("0")};
    if (!DMForm::ChooseDrugs(list) || list.isEmpty())
        return;
    // Taken only after a drug was chosen, so cancelling the window leaves the row as it was. It
    // must still come before enterDrug(), whose redraw would overwrite boxes not yet taken.
    takeTyped();
    bool taken = false;
    DMForm::ReportErrors([&] { taken = m_editor.enterDrug(list.first(), true); });
    if (taken)
        showRow();
}

// The chosen department's name as listed, without its indentation; empty without one.
void TFormGSP_Add::showDepartmentName()
{
    if (!Edit_BMMC || !DBLookupComboboxEh_BM)
        return;
    const QString code = DBLookupComboboxEh_BM->currentData().toString();
    QString name;
    // The name is read from MZ, since the box's own text comes from MC and carries the indentation
    // of the department tree. With an empty code the loop does not run and the name stays empty.
    for (int r = 0; r < m_departments.rowCount() && !code.isEmpty(); ++r)
        if (m_departments.value(r, S("BM")).toString() == code)
            name = m_departments.value(r, S("MZ")).toString().trimmed();
    Edit_BMMC->setText(name);
}

void TFormGSP_Add::DBLookupComboboxEh_BMKeyValueChanged()
{
    if (m_filling || !DBLookupComboboxEh_BM)
        return;
    // With item boxes the whole row has to be redrawn for the new department, so the typed text is
    // taken first. Other records refill only the lists that depend on the department and leave the
    // remaining boxes untouched.
    if (m_masters) {
        takeTyped();
        DMForm::ReportErrors([&] { m_editor.chooseDepartment(DBLookupComboboxEh_BM->currentData().toString()); });
        showRow();
        return;
    }
    DMForm::ReportErrors([&] { m_editor.chooseDepartment(DBLookupComboboxEh_BM->currentData().toString()); });
    fillEmployees();
    refreshChoices(); // what the department's rows offer (the readings' areas)
}

// The item boxes offer the items of the row's department by their number.
void TFormGSP_Add::fillMasters()
{
    const QString department = m_editor.text(S("BMBM"));
    // The second flag is needed for the first call: an empty department equals the initial
    // m_mastersOf, and without the flag the boxes would never be filled for it.
    if (department == m_mastersOf && m_mastersFilled)
        return;
    m_mastersOf = department;
    m_mastersFilled = true;
    for (const Gsp::Field &f : m_record.fields) {
        if (f.kind != Gsp::FieldKind::Master)
            continue;
        auto *combo = qobject_cast<QComboBox *>(m_controls.value(f.name.toUpper()));
        const bool filling = m_filling;
        m_filling = true;
        combo->clear();
        DMForm::ReportErrors([&] {
            const Db::Connection &db = FormDM->MainConnection;
            // Table and column names cannot be bound as values, so they pass through
            // checkedIdent(); the department is bound.
            const QString number = db.dialect().checkedIdent(f.masterNumber);
            const Db::Rows items = FormDM->MainConnection.select(
                S("select * from ") + db.dialect().checkedIdent(f.master) + S(" where BMBM=? order by ") + number + S(",ID"),
                {department});
            for (const Db::Row &item : items) {
                // An item shows its number and then the columns of masterShows, two spaces apart,
                // such as "3  " followed by a name. Its ID is kept as text, the form in which
                // showRow() searches.
                QStringList shown{item.text(f.masterNumber)};
                for (const QString &c : f.masterShows)
                    shown << item.text(c);
                combo->addItem(shown.join(S("  ")), QString::number(item.value(S("ID")).toLongLong()));
            }
        });
        m_filling = filling;
    }
}

void TFormGSP_Add::Edit_IDExit()
{
    if (m_filling || !Edit_ID || !Edit_ID->isModified())
        return;
    // Reset before loading, since the warning about a missing record takes the focus and could
    // send editingFinished again for the same number.
    Edit_ID->setModified(false);
    loadKey(Edit_ID->text().trimmed());
}

void TFormGSP_Add::keyPressEvent(QKeyEvent *event)
{
    // Accepting the event here keeps Esc from QDialog, which would close the window. Other keys go
    // to the shared dialog keys first and reach QDialog only if those do not use them.
    if (!m_record.escCloses && event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    if (DMForm::DialogKeyTaken(this, event))
        return;
    QDialog::keyPressEvent(event);
}

void TFormGSP_Add::closeEvent(QCloseEvent *event)
{
    // Text still in a box counts as a change, so it is taken before the pending changes are asked
    // about.
    takeTyped();
    if (!m_editor.isApproved() && m_editor.hasPendingChanges()
        && !FormDM->prompter().askYesNo(QStringLiteral("数据还没有保存，您确信要退出吗？"), QStringLiteral("提示"),
                                        PromptButton::No)) {
        event->ignore();
        return;
    }
    // Reached only when the dialog really closes, so a declined exit writes no days to the ini
    // file.
    writePanelDays();
    QDialog::closeEvent(event);
    // The dialog's result is Rejected on this path even after a successful save, so a caller
    // cannot tell from it whether anything was stored.
    reject();
}

// The stock panel: the category box, the filters with their day boxes (from the record's ini
// section) and the buttons that turn stock rows into lines. Offered only for a record not stored.
void TFormGSP_Add::makePanel(QVBoxLayout *top)
{
    const Gsp::StockPanel &panel = m_record.panel;
    Panel_Limit = new QWidget(this);
    Panel_Limit->setObjectName(S("Panel_Limit"));
    // The filters on one row and the buttons under them: on one row they were wider than the
    // screen.
    auto *rows = new QVBoxLayout(Panel_Limit);
    rows->setContentsMargins(0, 0, 0, 0);
    auto *row = new QHBoxLayout;
    auto *buttons = new QHBoxLayout;
    rows->addLayout(row);
    rows->addLayout(buttons);
    if (panel.category) {
        row->addWidget(new QLabel(QStringLiteral("药品类别："), Panel_Limit));
        DBLookupComboboxEh_LB = new QComboBox(Panel_Limit);
        DBLookupComboboxEh_LB->setObjectName(S("DBLookupComboboxEh_LB"));
        DBLookupComboboxEh_LB->setProperty("Tag", kLockTag);
        DMForm::ReportErrors([&] {
            RowSetModel categories;
            DMForm::IndentTree(categories, S("select * from BM_YPLB where QY_FLAG='T' order by BM"), {}, S("ALL"));
            for (int r = 0; r < categories.rowCount(); ++r)
                DBLookupComboboxEh_LB->addItem(categories.value(r, S("MC")).toString(), categories.value(r, S("BM")));
        });
        // Starts on the entry with the code "%", or on the first one if the list has no such
        // entry, where findData() gives -1.
        DBLookupComboboxEh_LB->setCurrentIndex(qMax(0, DBLookupComboboxEh_LB->findData(S("%"))));
        row->addWidget(DBLookupComboboxEh_LB);
    }
    const IniFile *ini = FormDM->DefaultIni.get();
    for (const Gsp::PanelFilter &f : panel.filters) {
        auto *box = new QCheckBox(f.caption, Panel_Limit);
        box->setObjectName(S("CheckBox_") + f.name);
        row->addWidget(box);
        if (f.dayKey.isEmpty())
            continue;
        auto *days = new QLineEdit(Panel_Limit);
        days->setObjectName(S("Edit_") + f.dayKey);
        days->setMaximumWidth(50);
        // The days last used come from the ini file; without a file or an entry the filter's own
        // default stands.
        days->setText(ini ? ini->ReadString(panel.iniSection, f.dayKey, f.dayDefault) : f.dayDefault);
        row->addWidget(days);
    }
    for (const Gsp::PanelButton &b : panel.buttons) {
        auto *button = new QPushButton(b.caption, Panel_Limit);
        button->setObjectName(b.name);
        button->setAutoDefault(false);
        button->setProperty("Tag", kLockTag);
        buttons->addWidget(button);
        // Points into the record's panel, so the list of buttons must stay unchanged while the
        // dialog is open.
        const Gsp::PanelButton *run = &b;
        connect(button, &QPushButton::clicked, this, [this, run] {
            takeTyped();
            Gsp::PanelChoice choice;
            if (DBLookupComboboxEh_LB && DBLookupComboboxEh_LB->currentData().isValid())
                choice.category = DBLookupComboboxEh_LB->currentData().toString();
            // Checked filters and day texts are collected at the click, through the object names
            // given above. Renaming those widgets would silently drop the filter from the choice.
            for (const Gsp::PanelFilter &f : m_record.panel.filters) {
                if (auto *box = Panel_Limit->findChild<QCheckBox *>(S("CheckBox_") + f.name); box && box->isChecked())
                    choice.checked << f.name;
                if (auto *days = Panel_Limit->findChild<QLineEdit *>(S("Edit_") + f.dayKey); days && !f.dayKey.isEmpty())
                    choice.days.insert(f.dayKey, days->text());
            }
            // The button's own function turns the choice into lines of the editor; the redraw
            // afterwards brings header fields and locks up to date.
            DMForm::ReportErrors([&] { run->run(m_editor, choice); });
            showRow();
        });
    }
    if (panel.remindButton) {
        btRemind = new QPushButton(QStringLiteral("提醒设置(&R)"), Panel_Limit);
        btRemind->setObjectName(S("btRemind"));
        btRemind->setAutoDefault(false);
        buttons->addWidget(btRemind);
        connectRemind();
    }
    row->addStretch(1);
    buttons->addStretch(1);
    top->addWidget(Panel_Limit);
}

// Serves both places where the button can stand, the bottom row and the stock panel. btRemind must
// already be created when this is called.
void TFormGSP_Add::connectRemind()
{
    connect(btRemind, &QPushButton::clicked, this, [this] {
        TFormGSP_Conifg settings(this);
        settings.exec();
    });
}

// Keeps the day boxes for the next time under the keys from which makePanel() reads them. The
// panel need not be visible: for a stored record it is hidden, but its boxes still hold their
// texts.
void TFormGSP_Add::writePanelDays()
{
    if (!Panel_Limit || !FormDM->DefaultIni)
        return;
    for (const Gsp::PanelFilter &f : m_record.panel.filters)
        if (auto *days = Panel_Limit->findChild<QLineEdit *>(S("Edit_") + f.dayKey); days && !f.dayKey.isEmpty())
            FormDM->DefaultIni->WriteString(m_record.panel.iniSection, f.dayKey, days->text());
}
