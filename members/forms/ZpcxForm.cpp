/*
 * Edits gift and discount schemes per department, edits the whole-store discount, and assigns
 * drugs to a scheme. The scheme dialog reads a department into m_rows as field maps; the grid and
 * the detail boxes are redrawn from these maps, edits go back into them, and save() writes them
 * out together, while deleting a scheme drops its drug assignments at once. The whole-store dialog
 * loads one settings object and writes it back whole. The manager lists drugs for a chosen
 * department, scheme and category, keeps grid rows and m_rows at the same index, and writes each
 * move immediately.
 */
#include "forms/ZpcxForm.h"

#include "CodeLookups.h"
#include "DataModule.h"
#include "ListFilters.h"
#include "Pinyin.h"
#include "Promotions.h"
#include "forms/CategoryTreeView.h"
#include "forms/DataSetOutput.h"
#include "forms/DrugPickLists.h"
#include "forms/MdiTabs.h"
#include "forms/PagedListWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The code a scheme row was read or last saved under, kept beside its fields.
const QString kStoredCode = QStringLiteral("__stored_BM");


// Literals here hold Chinese text as UTF-8 bytes, so they are decoded explicitly. Field names go
// through the same helper, which lets plain char tables be used for both.
QString S(const char *s) { return QString::fromUtf8(s); }
const QString kHint = QStringLiteral("提示：");
// This accessor and the next go through FormDM on each call, so the data module must exist before
// any of these windows is built.
Prompter &prompter() { return FormDM->prompter(); }
Db::Connection &db() { return FormDM->MainConnection; }

// Fills the box with department names, with the code as item data. A failed read is reported and
// the box is filled from whatever rows holds.
void fillDepartments(QComboBox *box, RowSetModel &rows)
{
    try {
        DMForm::OpenDepartments(rows, true, true, S("ALL"));
    } catch (const Db::Error &e) {
        prompter().error(e.message());
    }
    box->clear();
    for (int r = 0; r < rows.rowCount(); ++r) {
        const QString code = rows.value(r, S("BM")).toString();
        // Both spellings of "every department" become the one key ALL, so the lookup below and the
        // later queries need to know a single value.
        box->addItem(rows.value(r, S("MC")).toString().trimmed(), code == S("全部") || code == S("%") ? S("ALL") : code);
    }
    const int all = box->findData(S("ALL"));
    // Without an ALL entry the first department is chosen; on an empty box this selects nothing,
    // and currentData() then reads as an empty string.
    box->setCurrentIndex(all >= 0 ? all : 0);
}

// Copies the named fields out of the database row, so a scheme can be edited by field name and can
// carry extra keys such as kStoredCode.
QVariantMap toMap(const Db::Row &r, const QStringList &fields)
{
    QVariantMap m;
    for (const QString &f : fields)
        m.insert(f, r.value(f));
    return m;
}

// One list drives the copy from the database, the column list of the insert and the order of its
// bound values. Because save() deletes and reinserts each row, a column left out here would not
// survive a save.
const QStringList kSchemeFields{S("BM"),   S("MC"),   S("JP"),   S("LX"),   S("QSSJ"), S("JZSJ"), S("PTKH"), S("HYKH"),
                                S("MZSL"), S("MZJE"), S("ZSSL"), S("ZSJE"), S("ZSZK"), S("YQFB"), S("ZPBM"), S("ZPMC"),
                                S("ZPGG"), S("JXMC"), S("SCCJ"), S("JLDW"), S("ZPSL"), S("JE1"),  S("ZS1"),  S("JE2"),
                                S("ZS2"),  S("JE3"),  S("ZS3"),  S("BMBM"), S("BMMC"), S("QY_FLAG")};

} // namespace

// ---- the schemes ----------------------------------------------------------------------------------

TFormZL_ZPCX::TFormZL_ZPCX(QWidget *owner) : QDialog(owner)
{
    setObjectName(S("TFormZL_ZPCX"));
    setWindowTitle(S("赠品促销方案"));
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    ComboBox_BM = new QComboBox(this);
    ComboBox_BM->setObjectName(S("ComboBox_BM"));
    top->addWidget(new QLabel(S("适用部门："), this));
    top->addWidget(ComboBox_BM);
    // Each call appends its button to the toolbar, so the order of the calls below is the order on
    // screen.
    const auto tool = [this, top](const char *name, const char *caption) {
        auto *b = new QToolButton(this);
        b->setObjectName(S(name));
        b->setText(S(caption));
        top->addWidget(b);
        return b;
    };
    // The navigator: first, prior, next, last, then insert and delete.
    const struct {
        const char *name;
        const char *caption;
        // A step of -2 or 2 jumps to the first or last row; -1 and 1 move relative to the current
        // row.
        int step;
    } moves[] = {{"btFirst", "|<", -2}, {"btPrior", "<", -1}, {"btNext", ">", 1}, {"btLast", ">|", 2}};
    for (const auto &mv : moves) {
        // The grid is created further down. That works because the lambda reads DBGridEh1 through
        // this at click time; capturing the pointer by value here would not.
        connect(tool(mv.name, mv.caption), &QToolButton::clicked, this, [this, step = mv.step] {
            const int rows = DBGridEh1->rowCount();
            if (rows == 0)
                return;
            // The clamp stops at the ends: with 5 rows and row 4 current, ">" gives clamp(5, 0, 4)
            // = 4. With no current row (-1), ">" gives row 0 and "<" also ends at 0.
            const int row = step == -2 ? 0 : step == 2 ? rows - 1 : std::clamp(DBGridEh1->currentRow() + step, 0, rows - 1);
            DBGridEh1->setCurrentCell(row, std::max(0, DBGridEh1->currentColumn()));
        });
    }
    QToolButton *insert = tool("btInsert", "+"), *remove = tool("btDelete", "-"), *saveButton = tool("tbSave", "保存[&S]"),
                *jp = tool("tbJP", "简拼[&J]"), *exportButton = tool("tbExport", "导出[&O]"), *print = tool("tbPrint", "打印[&P]"),
                *exit = tool("tbExit", "退出[&E]");
    top->addStretch();
    layout->addLayout(top);
    DBGridEh1 = new QTableWidget(this);
    DBGridEh1->setObjectName(S("DBGridEh1"));
    const QStringList titles{S("编码"), S("名称"), S("单品"), S("组合"), S("普通客户"), S("会员客户"), S("起始日期"), S("截止日期"), S("简拼"), S("启用")};
    DBGridEh1->setColumnCount(int(titles.size()));
    DBGridEh1->setHorizontalHeaderLabels(titles);
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    layout->addWidget(DBGridEh1);

    const auto details = [this](QGroupBox *box, const QList<QPair<const char *, const char *>> &fields) {
        auto *grid = new QGridLayout(box);
        int i = 0;
        for (const auto &f : fields) {
            auto *e = new QLineEdit(box);
            e->setObjectName(S("DBEdit_") + S(f.first));
            grid->addWidget(new QLabel(S(f.second), box), i / 3, (i % 3) * 2);
            grid->addWidget(e, i / 3, (i % 3) * 2 + 1);
            edits.insert(S(f.first), e);
            const QString field = S(f.first);
            connect(e, &QLineEdit::editingFinished, this, [this, e, field] {
                // editingFinished also fires when focus merely leaves the box. Since setText()
                // clears the modified flag, only typed text gets through, and a value shown
                // rounded is not written back over the exact one.
                if (e->isModified())
                    fieldEdited(field, e->text());
                e->setModified(false);
            });
            ++i;
        }
        return grid;
    };
    TabSheet1 = new QGroupBox(this);
    TabSheet1->setObjectName(S("TabSheet1"));
    QGridLayout *single = details(TabSheet1, {{"MZSL", "数量满"}, {"MZJE", "金额满"}, {"ZSSL", "赠送本品数量"}, {"ZSJE", "减金额"},
                                              {"ZSZK", "折让比率"}, {"ZPBM", "赠送其它"}, {"ZPMC", "赠品名称"}, {"ZPSL", "赠品数量"}});
    // The name comes from the gift lookup. Read-only also keeps it away from fieldEdited(), which
    // would try to parse it as a number.
    edits.value(S("ZPMC"))->setReadOnly(true);
    DBCheckBox_YQFB = new QCheckBox(S("按触发条件的整数倍数计算折扣金额"), TabSheet1);
    DBCheckBox_YQFB->setObjectName(S("DBCheckBox_YQFB"));
    single->addWidget(DBCheckBox_YQFB, 3, 0, 1, 4);
    auto *pick = new QPushButton(S("..."), TabSheet1);
    pick->setObjectName(S("btZP"));
    auto *clear = new QPushButton(S("清空[&C]"), TabSheet1);
    clear->setObjectName(S("btClear"));
    single->addWidget(pick, 3, 4);
    single->addWidget(clear, 3, 5);
    TabSheet2 = new QGroupBox(this);
    TabSheet2->setObjectName(S("TabSheet2"));
    QGridLayout *combo = details(TabSheet2, {{"JE1", "金额满1"}, {"ZS1", "减1"}, {"JE2", "金额满2"}, {"ZS2", "减2"}, {"JE3", "金额满3"}, {"ZS3", "减3"}});
    combo->addWidget(new QLabel(S("提示：触发条件从1到3的金额应由小到大填写。"), TabSheet2), 3, 0, 1, 6);
    layout->addWidget(TabSheet1);
    layout->addWidget(TabSheet2);

    // activated fires for a user's choice only, not for setCurrentIndex(), so filling the box does
    // not reload the schemes. A reload drops unsaved edits, hence the question first.
    connect(ComboBox_BM, &QComboBox::activated, this, [this] {
        if (!m_changed || prompter().askYesNo(S("数据没有保存，您确信要退出吗"), kHint))
            openDepartment();
    });
    connect(insert, &QToolButton::clicked, this, &TFormZL_ZPCX::appendScheme);
    connect(remove, &QToolButton::clicked, this, &TFormZL_ZPCX::deleteScheme);
    connect(saveButton, &QToolButton::clicked, this, [this] { save(); });
    connect(jp, &QToolButton::clicked, this, [this] {
        for (int r = 0; r < m_rows.size(); ++r) {
            // Recomputes the initials of each listed scheme from its name, cut to 20 characters,
            // and so replaces initials typed by hand. Nothing reaches the database until save().
            m_rows[r][S("JP")] = BLL_1::PinyinInitials(m_rows[r].value(S("MC")).toString()).left(20);
            rowToGrid(r);
        }
        m_changed = true;
    });
    // Copies the grid as displayed into a fresh model for export and print. The copy has the
    // dialog as its parent, so the callers release it with deleteLater(); otherwise each export
    // would stay in memory until the dialog is destroyed.
    const auto table = [this] {
        auto *model = new QStandardItemModel(this);
        model->setColumnCount(DBGridEh1->columnCount());
        for (int c = 0; c < DBGridEh1->columnCount(); ++c)
            model->setHeaderData(c, Qt::Horizontal, DBGridEh1->horizontalHeaderItem(c)->text());
        for (int r = 0; r < DBGridEh1->rowCount(); ++r) {
            QList<QStandardItem *> items;
            for (int c = 0; c < DBGridEh1->columnCount(); ++c) {
                QTableWidgetItem *it = DBGridEh1->item(r, c);
                // Tick cells have no text of their own, so a tick is written as a mark and an
                // unticked or missing cell as an empty string.
                items << new QStandardItem(!it ? QString() : it->flags() & Qt::ItemIsUserCheckable ? (it->checkState() == Qt::Checked ? S("√") : QString()) : it->text());
            }
            model->appendRow(items);
        }
        return model;
    };
    connect(exportButton, &QToolButton::clicked, this, [this, table] {
        QStandardItemModel *model = table();
        DMForm::ExportDataSetToExcel(*model, windowTitle(), S("黑体"), 18, this);
        model->deleteLater();
    });
    connect(print, &QToolButton::clicked, this, [this, table] {
        QStandardItemModel *model = table();
        DMForm::PrintDataSetTable(windowTitle(), QString(), QString(), *model, 9, false, 2, 0, this);
        model->deleteLater();
    });
    connect(exit, &QToolButton::clicked, this, &QDialog::reject);
    connect(pick, &QPushButton::clicked, this, [this] {
        QStringList chosen;
        // The row is tested first, so the picker does not open when there is no scheme to receive
        // the gift. Only the first chosen drug is used.
        if (currentRow() >= 0 && DMForm::ChooseDrugs(chosen) && !chosen.isEmpty())
            giftDrugText(chosen.first(), true);
    });
    connect(clear, &QPushButton::clicked, this, [this] {
        if (currentRow() >= 0 && prompter().askYesNo(S("您确信要清空当前赠品促销方案吗?"), kHint))
            clearRewards();
    });
    // clicked, unlike toggled, does not fire when showRow() sets the box, so moving between rows
    // does not mark the data as changed.
    connect(DBCheckBox_YQFB, &QCheckBox::clicked, this, [this](bool on) {
        if (currentRow() >= 0) {
            current()[S("YQFB")] = on ? S("T") : S("F");
            m_changed = true;
        }
    });
    connect(DBGridEh1, &QTableWidget::currentCellChanged, this, [this](int row) { showRow(row); });
    // Carries a grid edit into the row's map and then redraws the row. m_loading marks changes
    // made by code, which must not be taken for user input.
    connect(DBGridEh1, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (m_loading || !item)
            return;
        const int r = item->row(), c = item->column();
        QVariantMap &m = m_rows[r];
        if (c == 0) {
            const QString code = item->text().trimmed();
            // A changed code that CodeExists() finds is refused and the previous one put back. An
            // empty code is let through here; save() is what insists on one.
            if (code != m.value(S("BM")).toString() && !code.isEmpty() && DMForm::CodeExists(S("BM_ZPCX"), code)) {
                // Without the guard, restoring the text would run this handler again and mark the
                // data as changed although nothing was.
                m_loading = true;
                item->setText(m.value(S("BM")).toString());
                m_loading = false;
                return;
            }
            m[S("BM")] = code;
        } else if (c == 1) {
            m[S("MC")] = item->text();
            m[S("JP")] = BLL_1::PinyinInitials(item->text()).left(20);
        } else if (c == 2 || c == 3) {
            // Columns 2 and 3 are two views of one field. Ticking 2 gives true == true, so "0";
            // ticking 3 gives false == true, so "1"; unticking either one selects the other kind.
            m[S("LX")] = (c == 2) == (item->checkState() == Qt::Checked) ? S("0") : S("1");
        } else if (c == 4) {
            m[S("PTKH")] = item->checkState() == Qt::Checked ? S("1") : S("0");
        } else if (c == 5) {
            m[S("HYKH")] = item->checkState() == Qt::Checked ? S("1") : S("0");
        } else if (c == 6 || c == 7) {
            const QDate d = QDate::fromString(item->text(), S("yyyy-MM-dd"));
            // Text that is no valid date leaves the field alone, and the redraw below brings the
            // old date back. An accepted date is stored with the time at midnight.
            if (d.isValid())
                m[c == 6 ? S("QSSJ") : S("JZSJ")] = QDateTime(d, QTime());
        } else if (c == 8) {
            m[S("JP")] = item->text();
        } else if (c == 9) {
            m[S("QY_FLAG")] = item->checkState() == Qt::Checked ? S("T") : S("F");
        }
        m_changed = true;
        // One edit can alter several cells: a name also sets the initials, and one kind's tick
        // clears the other. The redraw replaces the row's items and frees the one that raised this
        // signal, so item must not be used from here on.
        rowToGrid(r);
        showRow(r);
    });
    // The departments come first because openDepartment() reads the box's current data. The model
    // is parented to the dialog, which frees it.
    fillDepartments(ComboBox_BM, *new RowSetModel(this));
    openDepartment();
    resize(900, 560);
}

// Returns the grid's current row only if m_rows has an entry for it, otherwise -1. The bound is
// checked against the list, since the two can differ in length while rows are added or removed.
int TFormZL_ZPCX::currentRow() const
{
    const int r = DBGridEh1->currentRow();
    return r >= 0 && r < m_rows.size() ? r : -1;
}

// Always gives a valid reference: without a current row it is the spare map m_none. Writes to that
// map reach no scheme, so callers test currentRow() before they change anything.
QVariantMap &TFormZL_ZPCX::current()
{
    const int r = currentRow();
    return r >= 0 ? m_rows[r] : m_none;
}

// Replaces everything in memory with the schemes of the chosen department; unsaved edits and
// pending removals are discarded, so a caller that must protect them asks beforehand.
void TFormZL_ZPCX::openDepartment()
{
    // Remembers the department the rows belong to; new rows and deletions use this value.
    m_department = ComboBox_BM->currentData().toString();
    m_rows.clear();
    m_removed.clear();
    try {
        for (const Db::Row &r : Promotions::Schemes(db(), m_department)) {
            QVariantMap m = toMap(r, kSchemeFields);
            // The code is kept twice because BM can be edited in the grid. save() compares the two
            // to recognise a rename, and deleteScheme() needs the code the database knows.
            m.insert(kStoredCode, m.value(S("BM")));
            m_rows << m;
        }
    } catch (const Db::Error &e) {
        prompter().error(e.message());
    }
    m_loading = true;
    DBGridEh1->setRowCount(int(m_rows.size()));
    m_loading = false;
    for (int r = 0; r < m_rows.size(); ++r)
        rowToGrid(r);
    m_changed = false;
    if (!m_rows.isEmpty())
        DBGridEh1->setCurrentCell(0, 1);
    // Called explicitly because setCurrentCell() sends no signal when the cell was current
    // already, and because an empty list must still blank the detail boxes.
    showRow(currentRow());
}

// Rebuilds the ten cells of row r from its map. The grid must already have that row. m_loading is
// false afterwards whatever it was before, so a caller that needs the guard for longer has to set
// it again.
void TFormZL_ZPCX::rowToGrid(int r)
{
    m_loading = true;
    const QVariantMap &m = m_rows[r];
    const auto text = [this, r](int c, const QString &t) {
        auto *it = new QTableWidgetItem(t);
        DBGridEh1->setItem(r, c, it);
    };
    const auto check = [this, r](int c, bool on) {
        auto *it = new QTableWidgetItem;
        // ItemIsEditable is left out, so the cell can be ticked but not opened as a text editor.
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        it->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        DBGridEh1->setItem(r, c, it);
    };
    text(0, m.value(S("BM")).toString());
    text(1, m.value(S("MC")).toString());
    check(2, m.value(S("LX")).toString() == QLatin1String("0"));
    // Anything other than "0", including an empty kind, counts as a combination scheme, matching
    // the choice of panel in showRow().
    check(3, m.value(S("LX")).toString() != QLatin1String("0"));
    check(4, m.value(S("PTKH")).toString() == QLatin1String("1"));
    check(5, m.value(S("HYKH")).toString() == QLatin1String("1"));
    // The format must match the one the itemChanged handler parses. An invalid date prints as an
    // empty string.
    text(6, Db::toDateTime(m.value(S("QSSJ"))).date().toString(S("yyyy-MM-dd")));
    text(7, Db::toDateTime(m.value(S("JZSJ"))).date().toString(S("yyyy-MM-dd")));
    text(8, m.value(S("JP")).toString());
    check(9, m.value(S("QY_FLAG")).toString() == QLatin1String("T"));
    m_loading = false;
}

// Shows one scheme in the detail boxes. An index outside m_rows is allowed: the single-drug panel
// then appears empty, with its edits disabled.
void TFormZL_ZPCX::showRow(int row)
{
    const bool has = row >= 0 && row < m_rows.size();
    const QVariantMap m = has ? m_rows[row] : QVariantMap();
    // The kind decides which of the two panels is visible; each is always the opposite of the
    // other.
    const bool singleDrug = !has || m.value(S("LX")).toString() == QLatin1String("0");
    TabSheet1->setVisible(singleDrug);
    TabSheet2->setVisible(!singleDrug);
    const QString caption = S("促销方案定义(") + m.value(S("MC")).toString() + S(")");
    TabSheet1->setTitle(S("单品促销 ") + caption);
    TabSheet2->setTitle(S("组合促销 ") + caption);
    // Fills the edits of both panels, the hidden one too, so switching the kind shows current
    // values without a further step.
    for (auto it = edits.begin(); it != edits.end(); ++it) {
        const QVariant v = m.value(it.key());
        const bool numeric = it.key() != QLatin1String("ZPBM") && it.key() != QLatin1String("ZPMC");
        // Null shows as blank, the gift's code and name as plain text, and the rest as numbers: 4
        // decimals for ZSZK, 2 for the others. So 0.85 reads "0.8500" in ZSZK and "0.85"
        // elsewhere.
        it.value()->setText(v.isNull() ? QString() : numeric ? QString::number(v.toDouble(), 'f', it.key() == QLatin1String("ZSZK") ? 4 : 2) : v.toString());
        it.value()->setEnabled(has);
    }
    DBCheckBox_YQFB->setChecked(m.value(S("YQFB")).toString() == QLatin1String("T"));
}

// Takes a typed detail value into the current scheme. The gift code needs a drug lookup and goes
// to giftDrugText(); every other field must be a number.
void TFormZL_ZPCX::fieldEdited(const QString &field, const QString &text)
{
    if (currentRow() < 0)
        return;
    if (field == QLatin1String("ZPBM")) {
        giftDrugText(text, false);
        return;
    }
    bool ok = false;
    // Blank counts as 0 and surrounding spaces are ignored: " 12.5 " stores 12.5. For "abc" the
    // conversion fails, the user is warned, and showRow() puts the stored value back in the box.
    const double value = text.trimmed().isEmpty() ? 0 : text.trimmed().toDouble(&ok);
    if (!text.trimmed().isEmpty() && !ok) {
        prompter().warn(S("[") + field + S("]的值[") + text + S("]不是合法的数字！"), kHint);
        showRow(currentRow());
        return;
    }
    current()[field] = value;
    m_changed = true;
}

// Finds the drug for the given text and makes it the current scheme's gift. It serves both the
// picker, which passes picked as true, and text typed into the code box; the flag is handed on to
// the search.
void TFormZL_ZPCX::giftDrugText(const QString &text, bool picked)
{
    QVariantMap &m = current();
    if (currentRow() < 0)
        return;
    const auto clearGift = [&m] {
        for (const char *f : {"ZPBM", "ZPMC", "ZPGG", "JXMC", "SCCJ", "JLDW"})
            m[S(f)] = QVariant();
    };
    // Blank text means no gift: the code and the descriptive fields go to null together, so no
    // name is left behind without its code.
    if (text.trimmed().isEmpty()) {
        clearGift();
        m_changed = true;
        showRow(currentRow());
        return;
    }
    Db::Rows rows;
    try {
        rows = Promotions::GiftDrugMatches(db(), text.trimmed(), picked);
    } catch (const Db::Error &e) {
        prompter().error(e.message());
        return;
    }
    // With no match the scheme keeps its gift. The box is redrawn from the map before it takes the
    // focus, so the unmatched text disappears.
    if (rows.empty()) {
        prompter().warn(S("无符合条件的药品！"), kHint);
        showRow(currentRow());
        edits.value(S("ZPBM"))->setFocus();
        return;
    }
    size_t chosen = 0;
    // A single match is taken without asking. Several are shown in a list, and a true result from
    // ShowDrugMatches() leaves the scheme unchanged.
    if (rows.size() > 1) {
        RowSetModel list;
        list.load(rows);
        if (DMForm::ShowDrugMatches(list, S("LSJ")))
            return;
        // The chosen row is traced back to rows by its code rather than its position. If the list
        // has no current row, its first one counts.
        const QString code = list.value(qMax(0, list.currentRow()), S("BM")).toString();
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].text(S("BM")) == code)
                chosen = i;
    }
    const Db::Row &d = rows[chosen];
    // The drug's details are copied into the scheme, so they are stored along with it. Only the
    // code and the name have a box here; the rest travel in the map until save().
    m[S("ZPBM")] = d.text(S("BM"));
    m[S("ZPMC")] = d.text(S("MC"));
    m[S("ZPGG")] = d.text(S("GG"));
    m[S("JXMC")] = d.text(S("JXMC"));
    m[S("SCCJ")] = d.text(S("SCCJ"));
    m[S("JLDW")] = d.text(S("JLDW"));
    // A newly set gift starts with a quantity of 1, replacing any earlier quantity. The user can
    // change it afterwards.
    m[S("ZPSL")] = 1;
    m_changed = true;
    showRow(currentRow());
}

// Resets the thresholds and gift values named in the two lists: quantities and amounts to 0, the
// gift's description to null. Other fields keep their values, and the database is untouched until
// save().
void TFormZL_ZPCX::clearRewards()
{
    QVariantMap &m = current();
    for (const char *f : {"MZSL", "MZJE", "ZSSL", "ZSJE", "ZPSL"})
        m[S(f)] = 0;
    for (const char *f : {"ZPBM", "ZPMC", "ZPGG", "JXMC", "SCCJ", "JLDW"})
        m[S(f)] = QVariant();
    m_changed = true;
    showRow(currentRow());
}

// Adds a scheme in memory with default values and selects it. The row carries no kStoredCode,
// which is how the other methods can tell that it has not been saved yet.
void TFormZL_ZPCX::appendScheme()
{
    QVariantMap m;
    QString code;
    try {
        // If the query fails, the code stays empty. Listed codes of this department may still
        // supply one below; otherwise the user has to type it before save() accepts the row.
        code = Promotions::NextSchemeCode(db(), m_department);
    } catch (const Db::Error &) {
    }
    // Codes of rows not saved yet count too.
    for (const QVariantMap &r : m_rows)
        if (r.value(S("BM")).toString() >= code && r.value(S("BM")).toString().startsWith(Promotions::DepartmentKey(m_department))) {
            const QString key = Promotions::DepartmentKey(m_department);
            // Takes the number after the department key, adds one and pads it to two digits. With
            // key K, a proposed K03 and an unsaved K03 in the list, "03" becomes 4 and the new
            // code K04. Codes of other departments are skipped by the prefix test.
            code = key + QString::number(r.value(S("BM")).toString().mid(key.size()).toInt() + 1).rightJustified(2, QLatin1Char('0'));
        }
    m[S("BM")] = code;
    m[S("LX")] = S("0");
    m[S("PTKH")] = S("1");
    m[S("HYKH")] = S("1");
    // Start and end are both the working date, so a new scheme covers that one day until the user
    // widens it.
    m[S("QSSJ")] = m[S("JZSJ")] = QDateTime(FormDM->WorkDate, QTime());
    m[S("BMBM")] = m_department;
    m[S("BMMC")] = ComboBox_BM->currentText().trimmed();
    m[S("QY_FLAG")] = S("T");
    m[S("YQFB")] = S("F");
    m_rows << m;
    m_loading = true;
    DBGridEh1->setRowCount(int(m_rows.size()));
    m_loading = false;
    // The row count has to grow before the cells are set, since setItem() ignores a row the grid
    // does not have. Selecting the new row then shows it in the detail boxes.
    rowToGrid(int(m_rows.size()) - 1);
    DBGridEh1->setCurrentCell(int(m_rows.size()) - 1, 1);
    m_changed = true;
}

void TFormZL_ZPCX::deleteScheme()
{
    const int r = currentRow();
    if (r < 0)
        return;
    // Uses the code the database knows, because the one on screen may have been edited since the
    // last save. A row never saved has only BM.
    const QString code = m_rows[r].value(m_rows[r].contains(kStoredCode) ? kStoredCode : S("BM")).toString();
    // The drug assignments go at once; the scheme row with the next save.
    try {
        db().exec(S("delete from YP_ZPCX where BMBM=? and ZPCX=?"), {m_department, code});
    } catch (const Db::Error &) {
    }
    // Remembered for save(), which deletes the scheme itself. Leaving without saving therefore
    // keeps the scheme row, but its drug assignments have already been deleted.
    if (!code.isEmpty())
        m_removed << code;
    // The list shrinks before the grid, so that row signals raised by removeRow() are checked
    // against the new length. The final showRow() then settles on whatever row is current.
    m_rows.removeAt(r);
    m_loading = true;
    DBGridEh1->removeRow(r);
    m_loading = false;
    m_changed = true;
    showRow(currentRow());
}

// Writes the removals and all listed rows in one transaction and returns whether that succeeded.
// The dialog stays open either way.
bool TFormZL_ZPCX::save()
{
    // Codes are checked before the database is touched. The first row without one is selected, so
    // the user sees where to type.
    for (int r = 0; r < m_rows.size(); ++r)
        if (m_rows[r].value(S("BM")).toString().trimmed().isEmpty()) {
            DBGridEh1->setCurrentCell(r, 0);
            prompter().warn(S("当前行[编码]还没有填呢！"), kHint);
            return false;
        }
    try {
        Db::Transaction t(db());
        // Removals run before the inserts. If a scheme was deleted and a new row took over its
        // code, the reverse order would delete the new row again.
        for (const QString &code : m_removed)
            db().exec(S("delete from BM_ZPCX where BM=?"), {code});
        for (QVariantMap &m : m_rows) {
            // A renamed scheme replaces its stored row, and the drugs given it follow the new code.
            const QString stored = m.value(kStoredCode).toString();
            const QString code = m.value(S("BM")).toString();
            // Applies to rows that have been stored before and whose code has changed. With stored
            // A01 and new A02, row A01 goes, its drugs move to A02, and the insert below writes
            // A02. A new row has an empty stored code and skips this.
            if (!stored.isEmpty() && stored != code) {
                db().exec(S("delete from BM_ZPCX where BM=?"), {stored});
                db().exec(S("update YP_ZPCX set ZPCX=? where ZPCX=?"), {code, stored});
            }
            // Delete followed by insert handles new and existing rows alike; for a new code the
            // delete simply finds nothing.
            db().exec(S("delete from BM_ZPCX where BM=?"), {code});
            QStringList placeholders;
            Db::Params params;
            // Placeholders and values are gathered in the same loop, so their order matches the
            // joined column list. kStoredCode is not in the list and thus never reaches the table.
            for (const QString &f : kSchemeFields) {
                placeholders << S("?");
                params << m.value(f);
            }
            db().exec(S("insert into BM_ZPCX(") + kSchemeFields.join(QLatin1Char(',')) + S(") values(") + placeholders.join(QLatin1Char(','))
                          + S(")"),
                      params);
        }
        t.commit();
    } catch (const Db::Error &e) {
        prompter().warn(S("保存失败！原因：") + e.message(), kHint);
        return false;
    }
    // Only after the commit do the current codes become the stored ones and the pending removals
    // vanish. After a failure both are still there, so a second save repeats the same work.
    for (QVariantMap &m : m_rows)
        m.insert(kStoredCode, m.value(S("BM")));
    m_removed.clear();
    m_changed = false;
    prompter().inform(S("保存成功！"), kHint);
    return true;
}

// The exit button, Escape and the window's close button all end up here, so one question covers
// every way out. Answering no keeps the dialog and its edits.
void TFormZL_ZPCX::reject()
{
    if (m_changed && !prompter().askYesNo(S("数据没有保存，您确信要退出吗"), kHint))
        return;
    QDialog::reject();
}

// ---- the whole-store discount ---------------------------------------------------------------------

TFormZpcx_All::TFormZpcx_All(QWidget *owner) : QDialog(owner)
{
    setObjectName(S("TFormZpcx_All"));
    setWindowTitle(S("全场打折方案"));
    // If loading fails, the error is shown and the controls are filled from this default object.
    Promotions::WholeStore w;
    try {
        w = Promotions::LoadWholeStore(db());
    } catch (const Db::Error &e) {
        prompter().error(e.message());
    }
    auto *layout = new QVBoxLayout(this);
    Enabled = new QCheckBox(S("启用全场打折"), this);
    Enabled->setObjectName(S("DBCheckBox_QCDZ_QY"));
    Enabled->setChecked(w.enabled);
    layout->addWidget(Enabled);
    auto *grid = new QGridLayout;
    Edit_Rate = new QLineEdit(QString::number(w.rate), this);
    Edit_Rate->setObjectName(S("DBEdit_QCDZ_BL"));
    grid->addWidget(new QLabel(S("全场打折率："), this), 0, 0);
    grid->addWidget(Edit_Rate, 0, 1);
    grid->addWidget(new QLabel(S("%"), this), 0, 2);
    MembersOnly = new QCheckBox(S("全场打折仅适用于会员"), this);
    MembersOnly->setObjectName(S("DBCheckBox_QCDZ_VIP"));
    MembersOnly->setChecked(w.membersOnly);
    grid->addWidget(MembersOnly, 1, 0, 1, 3);
    Edit_Points = new QLineEdit(QString::number(w.pointsMultiple), this);
    Edit_Points->setObjectName(S("DBEdit_QCDZ_JFBS"));
    grid->addWidget(new QLabel(S("积分倍数："), this), 2, 0);
    grid->addWidget(Edit_Points, 2, 1);
    grid->addWidget(new QLabel(S("（为＂0＂时表示不积分）"), this), 2, 2);
    layout->addLayout(grid);
    auto *days = new QHBoxLayout;
    const char *names[] = {"星期一", "星期二", "星期三", "星期四", "星期五", "星期六", "星期日"};
    // Indexed by the same i as names, Monday first, so the list must have at least seven entries.
    // save() collects the boxes in the same order for WeekDays().
    const QList<bool> ticked = Promotions::WeekDaysOf(w.weekDays);
    for (int i = 0; i < 7; ++i) {
        Day[i] = new QCheckBox(S(names[i]), this);
        Day[i]->setObjectName(QStringLiteral("CheckBox%1").arg(i + 1));
        Day[i]->setChecked(ticked[i]);
        days->addWidget(Day[i]);
    }
    layout->addLayout(days);
    auto *month = new QHBoxLayout;
    Edit_MonthDays = new QLineEdit(w.monthDays, this);
    Edit_MonthDays->setObjectName(S("DBEdit_SYRQ2"));
    month->addWidget(new QLabel(S("适用每月的某一天："), this));
    month->addWidget(Edit_MonthDays);
    month->addWidget(new QLabel(S("（请用逗号分隔每一天）"), this));
    layout->addLayout(month);
    DBGridEh1 = new QTableWidget(this);
    DBGridEh1->setObjectName(S("DBGridEh1"));
    DBGridEh1->setColumnCount(2);
    DBGridEh1->setHorizontalHeaderLabels({S("选择"), S("部门名称")});
    // Stops typing in the cells; the ticks still work, since they depend on the item's checkable
    // flag and not on an editor.
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    RowSetModel departments;
    try {
        DMForm::OpenDepartments(departments, true, true);
    } catch (const Db::Error &e) {
        prompter().error(e.message());
    }
    DBGridEh1->setRowCount(departments.rowCount());
    for (int r = 0; r < departments.rowCount(); ++r) {
        const QString code = departments.value(r, S("BM")).toString();
        auto *tick = new QTableWidgetItem;
        tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        tick->setCheckState(Promotions::InDepartmentList(w.departments, code) ? Qt::Checked : Qt::Unchecked);
        // The department code travels with the tick cell, so save() needs neither the name nor the
        // local departments model, which is gone once the constructor returns.
        tick->setData(Qt::UserRole, code);
        DBGridEh1->setItem(r, 0, tick);
        DBGridEh1->setItem(r, 1, new QTableWidgetItem(departments.value(r, S("MC")).toString()));
    }
    layout->addWidget(DBGridEh1);
    auto *buttons = new QHBoxLayout;
    auto *all = new QPushButton(S("全选"), this);
    all->setObjectName(S("btAll"));
    auto *none = new QPushButton(S("全撤"), this);
    none->setObjectName(S("btNone"));
    auto *saveButton = new QPushButton(S("保存"), this);
    saveButton->setObjectName(S("btSave"));
    auto *exit = new QPushButton(S("退出"), this);
    exit->setObjectName(S("btExit"));
    for (QPushButton *b : {all, none, saveButton, exit})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    connect(all, &QPushButton::clicked, this, [this] { tickAll(true); });
    connect(none, &QPushButton::clicked, this, [this] { tickAll(false); });
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
}

// Expects an item in column 0 of each row, which the constructor guarantees. Only the screen
// changes; the ticks are stored by save().
void TFormZpcx_All::tickAll(bool on)
{
    for (int r = 0; r < DBGridEh1->rowCount(); ++r)
        DBGridEh1->item(r, 0)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

// Builds a complete settings object from the controls and stores it in one call, so a setting
// added to the dialog must also be read here.
bool TFormZpcx_All::save()
{
    Promotions::WholeStore w;
    w.enabled = Enabled->isChecked();
    w.membersOnly = MembersOnly->isChecked();
    w.rate = Edit_Rate->text().trimmed().toDouble();
    // An empty box reads as 0, which by the label beside it means that no points are given.
    w.pointsMultiple = Edit_Points->text().trimmed().toDouble();
    QList<bool> days;
    for (QCheckBox *d : Day)
        days << d->isChecked();
    w.weekDays = Promotions::WeekDays(days);
    w.monthDays = Edit_MonthDays->text().trimmed();
    QStringList codes;
    // Collects the codes of the ticked rows; DepartmentList() turns them into the stored form that
    // InDepartmentList() is asked about on loading.
    for (int r = 0; r < DBGridEh1->rowCount(); ++r)
        if (DBGridEh1->item(r, 0)->checkState() == Qt::Checked)
            codes << DBGridEh1->item(r, 0)->data(Qt::UserRole).toString();
    w.departments = Promotions::DepartmentList(codes);
    try {
        Promotions::SaveWholeStore(db(), w);
    } catch (const Db::Error &e) {
        prompter().warn(S("保存失败！") + S("原因：") + e.message(), kHint);
        return false;
    }
    prompter().inform(S("保存成功！"), kHint);
    return true;
}

// ---- the manager ------------------------------------------------------------------------------------

TFormZpcxManager::TFormZpcxManager(QWidget *parent) : QWidget(parent)
{
    setObjectName(S("TFormZpcxManager"));
    setWindowTitle(S("赠品促销管理"));
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    ComboBox_BM = new QComboBox(this);
    ComboBox_BM->setObjectName(S("ComboBox_BM"));
    ComboBox_ZPCX = new QComboBox(this);
    ComboBox_ZPCX->setObjectName(S("ComboBox_ZPCX"));
    top->addWidget(new QLabel(S("适用部门："), this));
    top->addWidget(ComboBox_BM);
    top->addWidget(new QLabel(S("赠品促销方案："), this));
    top->addWidget(ComboBox_ZPCX);
    auto *editSchemes = new QPushButton(S("编辑赠品促销方案[&B]"), this);
    editSchemes->setObjectName(S("btZPCX"));
    auto *editAll = new QPushButton(S("编辑全场打折方案[&B]"), this);
    editAll->setObjectName(S("btQCDZ"));
    auto *exit = new QPushButton(S("退出[&E]"), this);
    exit->setObjectName(S("btExit"));
    top->addWidget(editSchemes);
    top->addWidget(editAll);
    top->addStretch();
    top->addWidget(exit);
    layout->addLayout(top);
    TabControl1 = new QTabBar(this);
    TabControl1->setObjectName(S("TabControl1"));
    // The tab index carries meaning: 0 lists the scheme's drugs and double-click removes, 1 lists
    // candidates and double-click adds. The signal is connected further down, so adding the tabs
    // does not start a listing.
    TabControl1->addTab(S("&1.当前方案适用药品"));
    TabControl1->addTab(S("&2.待添加药品"));
    layout->addWidget(TabControl1);
    auto *splitter = new QSplitter(this);
    TreeView1 = new QTreeWidget(splitter);
    TreeView1->setObjectName(S("TreeView1"));
    TreeView1->setHeaderHidden(true);
    auto *right = new QWidget(splitter);
    auto *rv = new QVBoxLayout(right);
    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(S("过滤(F1)："), right));
    ComboBox_Filter = new QComboBox(right);
    ComboBox_Filter->setObjectName(S("ComboBox_Filter"));
    BLL_1::FillDrugFilterCombo(ComboBox_Filter);
    Edit_Filter = new QLineEdit(right);
    Edit_Filter->setObjectName(S("Edit_Filter"));
    bar->addWidget(ComboBox_Filter);
    bar->addWidget(Edit_Filter);
    // The position ties a label to its comparison: summarise() has "=", ">" and "<" in this same
    // order, and both arrays must change together.
    const char *ops[] = {"等于", "大于", "小于"};
    const QList<QPair<QString, QString>> prices{{S("进价"), S("JJ")},  {S("批发价"), S("PFJ")}, {S("零售价"), S("LSJ")},
                                                {S("会员价"), S("HYJ")}, {S("售价一"), S("P1")}, {S("售价二"), S("P2")},
                                                {S("售价三"), S("P3")}, {S("售价四"), S("P4")}, {S("售价五"), S("P5")}};
    for (int i = 0; i < 3; ++i) {
        ComboBox_Price[i] = new QComboBox(right);
        ComboBox_Price[i]->setObjectName(QStringLiteral("ComboBox_Price%1").arg(i + 1));
        for (const auto &p : prices)
            ComboBox_Price[i]->addItem(p.first, p.second);
        // Index 2 is the retail price, LSJ, the third entry of the list above.
        ComboBox_Price[i]->setCurrentIndex(2);
        Edit_Price[i] = new QLineEdit(right);
        Edit_Price[i]->setObjectName(QStringLiteral("Edit_Price%1").arg(i + 1));
        bar->addWidget(ComboBox_Price[i]);
        bar->addWidget(new QLabel(S(ops[i]), right));
        bar->addWidget(Edit_Price[i]);
        connect(ComboBox_Price[i], &QComboBox::activated, this, [this] { Edit_Filter->clear(); });
    }
    auto *sum = new QPushButton(S("汇总[&H]"), right);
    sum->setObjectName(S("btSum"));
    btAll = new QPushButton(S("全部移出[&Y]"), right);
    btAll->setObjectName(S("btAll"));
    bar->addWidget(sum);
    bar->addWidget(btAll);
    rv->addLayout(bar);
    DBGridEh1 = new QTableWidget(right);
    DBGridEh1->setObjectName(S("DBGridEh1"));
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh1->setToolTip(S("双击=>将本品移出当前方案"));
    rv->addWidget(DBGridEh1);
    splitter->setStretchFactor(1, 4);
    layout->addWidget(splitter);

    // Order matters here: loadSchemes() asks for the current department and ends in showRows(),
    // which uses the scheme box, the filter controls and the grid. All of them have to exist by
    // now.
    fillDepartments(ComboBox_BM, m_departments);
    BLL_1::LoadCategoryTree(TreeView1, QString(), S("药品类别"), S("*"), true, false, S("BM_YPLB"));
    loadSchemes();

    connect(ComboBox_BM, &QComboBox::activated, this, [this] { loadSchemes(); });
    connect(ComboBox_ZPCX, &QComboBox::activated, this, [this] { summarise(); });
    connect(TabControl1, &QTabBar::currentChanged, this, [this](int tab) {
        // The button and tooltip must name the action moveDrug() will take, which depends on the
        // same tab index.
        btAll->setText(tab == 0 ? S("全部移出[&Y]") : S("全部添加[&T]"));
        DBGridEh1->setToolTip(tab == 0 ? S("双击=>将本品移出当前方案") : S("双击=>将本品添加到当前方案"));
        summarise();
    });
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this] {
        BLL_1::ExpandCategory(TreeView1, TreeView1, BLL_1::NodeData(TreeView1->currentItem()), true, S("BM_YPLB"));
        summarise();
    });
    connect(sum, &QPushButton::clicked, this, &TFormZpcxManager::summarise);
    connect(btAll, &QPushButton::clicked, this, &TFormZpcxManager::moveAll);
    // Typing only filters rows already fetched, so it calls showRows() and not summarise(), which
    // would run the drug query on every keystroke.
    connect(Edit_Filter, &QLineEdit::textChanged, this, [this] { showRows(); });
    connect(ComboBox_Filter, &QComboBox::activated, this, [this] { Edit_Filter->clear(); });
    connect(DBGridEh1, &QTableWidget::cellDoubleClicked, this, [this](int row) { moveDrug(row); });
    // The dialog is modal and can rename, add or delete schemes, so the list is read again whether
    // or not the user saved.
    connect(editSchemes, &QPushButton::clicked, this, [this] {
        TFormZL_ZPCX dialog(this);
        dialog.exec();
        loadSchemes();
    });
    // Global settings are loaded again after the dialog closes, so a changed whole-store discount
    // does not leave the old settings in memory.
    connect(editAll, &QPushButton::clicked, this, [this] {
        TFormZpcx_All dialog(this);
        dialog.exec();
        DMForm::LoadGlobalSettings();
    });
    connect(exit, &QPushButton::clicked, this, [this] { DMForm::CloseForm(this); });
    resize(1100, 600);
}

QString TFormZpcxManager::department() const { return ComboBox_BM->currentData().toString(); }
// Empty while no scheme is selected; the other methods use that as the sign that there is nothing
// to list or move.
QString TFormZpcxManager::scheme() const { return ComboBox_ZPCX->currentData().toString(); }
QString TFormZpcxManager::category() const
{
    return TreeView1->currentItem() ? BLL_1::NodeData(TreeView1->currentItem()) : QString();
}

// Refills the scheme box for the current department and clears the drug list, which belonged to
// the previous choice.
void TFormZpcxManager::loadSchemes()
{
    ComboBox_ZPCX->clear();
    try {
        for (const Db::Row &r : Promotions::Schemes(db(), department()))
            ComboBox_ZPCX->addItem(r.text(S("MC")), r.text(S("BM")));
    } catch (const Db::Error &e) {
        prompter().error(e.message());
    }
    // addItem() selects the first entry by itself. Resetting to -1 makes the user pick a scheme
    // before any drugs are listed or moved.
    ComboBox_ZPCX->setCurrentIndex(-1);
    m_rows.clear();
    showRows();
}

// Runs the drug query for the current department, scheme, category, prices and tab. If one of the
// first three is missing, or the query fails, the old rows are gone and the grid is shown empty.
void TFormZpcxManager::summarise()
{
    m_rows.clear();
    if (!department().isEmpty() && !scheme().isEmpty() && TreeView1->currentItem()) {
        QList<Promotions::PriceCondition> conditions;
        const char *ops[] = {"=", ">", "<"};
        // All three conditions are passed on, with the price text as typed. With retail price
        // chosen and 10 in the second box, the entry is LSJ, ">", "10".
        for (int i = 0; i < 3; ++i)
            conditions << Promotions::PriceCondition{ComboBox_Price[i]->currentData().toString(), S(ops[i]), Edit_Price[i]->text()};
        try {
            m_rows = Promotions::SchemeDrugs(db(), department(), scheme(), category(), conditions, TabControl1->currentIndex() == 0);
        } catch (const Db::Error &e) {
            prompter().error(e.message());
        }
    }
    showRows();
}

// Redraws the grid from m_rows without running the drug query again, applying the text filter and
// working out the margin column.
void TFormZpcxManager::showRows()
{
    const struct {
        const char *field, *title;
    } columns[] = {{"BM", "编码"},     {"TM", "条码"},   {"MC", "名称"},     {"GG", "规格"},   {"JXMC", "剂型"},  {"CDMC", "产地"},
                   {"SCCJ", "生产厂家"}, {"JLDW", "单位"}, {"JJ", "进价"},     {"PFJ", "批发价"}, {"LSJ", "零售价"}, {"HYJ", "会员价"},
                   {"ZP_FLAG", "赠品"}, {"DZ_FLAG", "打折"}, {"JF_FLAG", "积分"}, {"MLL", "本促销方案毛利率(%)"}};
    // clear() drops the header texts as well as the cells, which is why the titles are set again
    // on each pass.
    DBGridEh1->clear();
    DBGridEh1->setColumnCount(int(std::size(columns)));
    QStringList titles;
    for (const auto &c : columns)
        titles << S(c.title);
    DBGridEh1->setHorizontalHeaderLabels(titles);
    // The purchase price is hidden from operators whose costs are hidden.
    DBGridEh1->setColumnHidden(8, FormDM->GlobalSettings.CostsHidden);
    static const QList<QPair<QString, QString>> kFilterColumns{
        {S("编码"), S("BM")},       {S("条码"), S("TM")},     {S("名称"), S("MC")},     {S("简拼"), S("JP")},
        {S("规格"), S("GG")},       {S("剂型"), S("JXMC")},   {S("通用名称"), S("TYMC")}, {S("生产厂家"), S("SCCJ")},
        {S("批准文号"), S("PZWH")}, {S("货位编号"), S("HWBH")}};
    QStringList filterColumns;
    // "全部" lets every column be searched; any other choice narrows the filter to the one column
    // with that caption.
    for (const auto &c : kFilterColumns)
        if (ComboBox_Filter->currentText() == S("全部") || ComboBox_Filter->currentText() == c.first)
            filterColumns << c.second;
    const BLL_1::RowFilter filter{filterColumns, Edit_Filter->text()};
    Db::Row schemeRow;
    try {
        if (!scheme().isEmpty())
            schemeRow = db().first(S("select * from BM_ZPCX where BM=?"), {scheme()});
    } catch (const Db::Error &) {
    }
    // With no scheme selected, or a failed read, the row is empty and this is false, which leaves
    // the margin column blank. Combination schemes leave it blank too.
    const bool singleDrug = schemeRow.count() > 0 && schemeRow.text(S("LX")) == QLatin1String("0");
    double giftCost = 0;
    // The gift's purchase price is the same for every listed drug, so it is read once before the
    // loop. It stays 0 when the scheme has no gift.
    if (singleDrug && !schemeRow.text(S("ZPBM")).isEmpty())
        giftCost = db().scalar(S("select JJ from BM_YP where BM=?"), {schemeRow.text(S("ZPBM"))}).toDouble();
    DBGridEh1->setRowCount(int(m_rows.size()));
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const Db::Row &r = m_rows[i];
        const bool pass = !filter.isActive() || filter.accepts(r);
        // Rows that fail the filter are hidden, not left out. Grid row i therefore remains
        // m_rows[i], which moveDrug() relies on to find the drug behind a double-click.
        DBGridEh1->setRowHidden(int(i), !pass);
        for (int c = 0; c < int(std::size(columns)); ++c) {
            QString text;
            if (QLatin1String(columns[c].field) == QLatin1String("MLL"))
                text = singleDrug ? QString::number(Promotions::Margin(schemeRow, r.value(S("LSJ")).toDouble(), r.value(S("JJ")).toDouble(),
                                                                       giftCost, FormDM->GlobalSettings.QuantityDecimals),
                                                    'f', 2)
                                  : QString();
            else
                text = r.text(S(columns[c].field));
            DBGridEh1->setItem(int(i), c, new QTableWidgetItem(text));
        }
    }
}

// Adds or removes one drug, depending on the tab. Rows out of range and a missing scheme are
// ignored; ask is false when moveAll() has already put the question.
void TFormZpcxManager::moveDrug(int row, bool ask)
{
    if (row < 0 || row >= int(m_rows.size()) || scheme().isEmpty())
        return;
    const bool adding = TabControl1->currentIndex() == 1;
    if (ask && !prompter().askYesNo(adding ? S("您确信要将本品添加到当前方案吗?") : S("您确信要将本品移出当前方案吗?"), kHint))
        return;
    // The code is copied before the row is erased further down.
    const QString drug = m_rows[size_t(row)].text(S("BM"));
    try {
        if (adding)
            Promotions::AssignDrug(db(), department(), drug, scheme());
        else
            Promotions::RemoveDrug(db(), department(), drug);
    } catch (const Db::Error &) {
        // The next listing shows the true state.
    }
    // Both sides lose the same index, so list and grid stay aligned without a new query.
    m_rows.erase(m_rows.begin() + row);
    DBGridEh1->removeRow(row);
}

// Moves the rows the filter currently shows, after a single question; hidden rows stay where they
// are.
void TFormZpcxManager::moveAll()
{
    if (m_rows.empty() || scheme().isEmpty())
        return;
    const bool adding = TabControl1->currentIndex() == 1;
    if (!prompter().askYesNo(adding ? S("您确信要将全部商品添加到当前方案吗?") : S("您确信要将全部商品移出当前方案吗?"), kHint))
        return;
    // Runs from the last row to the first because each move deletes its row. With rows 0, 1, 2 and
    // row 1 hidden, it moves 2 and then 0; counting upwards, the deletion of row 0 would shift the
    // others and row 2 would be missed.
    for (int row = int(m_rows.size()) - 1; row >= 0; --row)
        if (!DBGridEh1->isRowHidden(row))
            moveDrug(row, false);
}

void TFormZpcxManager::keyPressEvent(QKeyEvent *event)
{
    // F1 jumps to the filter box, as its label announces. Keys other than F1 go on to the base
    // class and keep their usual effect.
    if (event->key() == Qt::Key_F1) {
        Edit_Filter->setFocus();
        return;
    }
    QWidget::keyPressEvent(event);
}
