/*
 * Drives one window class for several bill kinds, with m_code choosing the header controls, the
 * grid columns and the commands. The controls write into row 0 of the model's header; the model's
 * change signals then run refreshOwnControls, which copies the model back into combos, totals and
 * balances and ends in updateControls for the enabled states. m_filling keeps that copying from
 * re-entering itself or being taken for input, and m_built holds both refreshers off until the
 * constructor has made the controls. Controls a kind does not use stay null, so shared code tests
 * them first.
 */
#include "forms/JS_BillForm.h"
#include "forms/CX_TXLCForm.h"

#include "BillGridDataSet.h"
#include "CodeLookups.h"
#include "DataModule.h"
#include "GridRules.h"
#include "IniFile.h"
#include "NumberFormat.h"
#include "OperationLog.h"
#include "Rights.h"
#include "forms/CodePickLists.h"
#include "forms/DataGrid.h"
#include "forms/DataSetOutput.h"
#include "forms/DrugPickLists.h"
#include "forms/Keyboard.h"
#include "forms/MdiTabs.h"
#include "forms/PickListDelegate.h"
#include "forms/ReportPreview.h"
#include "forms/SetDisplayStyleForm.h"
#include "forms/PrintFormat_ALLForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Captions here are Chinese, so literals are decoded as UTF-8; QLatin1String is kept for plain
// ASCII codes and field names.
QString S(const char *s) { return QString::fromUtf8(s); }

// A null box is accepted because most kinds lack some of the combos. A code that is not in the
// list makes findData return -1, which leaves the box with nothing selected.
void setCombo(QComboBox *box, const QString &code)
{
    if (box)
        box->setCurrentIndex(box->findData(code));
}

bool isOneOf(const QString &code, std::initializer_list<const char *> codes)
{
    for (const char *c : codes)
        if (code == QLatin1String(c))
            return true;
    return false;
}

// One grid column. The title is UTF-8 and has to go through S(); the field is ASCII and is
// compared as Latin-1. The order of entries in a table is the order on screen.
struct Column {
    const char *field;
    const char *title;
    int width;
    bool editable;
};

// The open-item lines of receipts, payments and write-offs; the amount is the only input.
const Column kItemColumns[] = {{"XH", "序号", 36, false},          {"DJRQ", "开单日期", 80, false},
                               {"DJID", "单据编号", 110, false},   {"ZY", "摘要", 160, false},
                               {"YJS", "应结算金额", 80, false},   {"EJS", "已结算金额", 80, false},
                               {"WJS", "未结算金额", 80, false},   {"XJS", "本次结算", 80, true},
                               {"JBRMC", "经办人", 60, false},     {"ZDR", "制单人", 60, false},
                               {"SHR", "审核人", 60, false},       {"BZ", "备注", 120, false}};

} // namespace

// One of the write-off's two lists: the lines of one POS, titled as the grid columns, the amount
// written off the only input (a cell's edit is the bill's own, with its hooks).
class WriteOffList : public QSortFilterProxyModel {
public:
    // Keeps its own reference to the lines beside the source model, because the filter and the
    // formatting read cells by field name. The lines must therefore outlive this proxy. Both
    // members are set before setSourceModel, as filtering needs them.
    WriteOffList(BillRowSet &lines, int pos, QObject *parent) : QSortFilterProxyModel(parent), m_lines(lines), m_pos(pos)
    {
        setSourceModel(&lines);
    }
    // invalidateFilter is protected in Qt, so this gives buildWriteOffLists a way to call it.
    void refilter() { invalidateFilter(); }

protected:
    // A line whose POS is empty reads as 0 and so appears in neither list, as the lists are made
    // for 1 and 2.
    bool filterAcceptsRow(int row, const QModelIndex &) const override
    {
        return m_lines.value(row, QStringLiteral("POS")).toInt() == m_pos;
    }
    // Only takes the edit flag away. XJS keeps whatever the source model allows, so a cell the
    // bill has locked stays locked here too.
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags f = QSortFilterProxyModel::flags(index);
        if (m_lines.columns().value(mapToSource(index).column()) != QLatin1String("XJS"))
            f &= ~Qt::ItemIsEditable;
        return f;
    }
    // Formats for display alone; other roles, editing among them, get the raw value. An amount of
    // 12.5 is shown as 12.50, while an empty amount stays blank instead of turning into 0.00.
    QVariant data(const QModelIndex &index, int role) const override
    {
        const QVariant v = QSortFilterProxyModel::data(index, role);
        if (role != Qt::DisplayRole || v.isNull())
            return v;
        const QString field = m_lines.columns().value(mapToSource(index).column());
        if (field == QLatin1String("DJRQ"))
            return Db::toDateTime(v).date().toString(QStringLiteral("yyyy/MM/dd"));
        if (field == QLatin1String("YJS") || field == QLatin1String("EJS") || field == QLatin1String("WJS")
            || field == QLatin1String("XJS"))
            return QString::number(v.toDouble(), 'f', 2);
        return v;
    }
    // The section number is used directly as a column of the source, which holds because this
    // proxy filters rows and not columns. Moving a section on screen does not disturb it, since Qt
    // passes the logical number.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
            const QString field = m_lines.columns().value(section);
            for (const Column &c : kItemColumns)
                if (field == QLatin1String(c.field))
                    return field == QLatin1String("XJS") ? S("本次核销金额") : S(c.title);
        }
        return QSortFilterProxyModel::headerData(section, orientation, role);
    }

private:
    BillRowSet &m_lines;
    int m_pos;
};

// The code SKD gives TFormJS_SKD, the name handed to the base constructor.
QString TFormJS_Bill::formClass(const QString &code) { return S("TFormJS_") + code; }

// The order of the steps matters: the remembered settings go into model properties before
// buildHeader reads them for its check boxes, and the grid gets its columns before buildHeader
// attaches the account pick list to KMBM. The write-off lists come last because they take the line
// grid's place.
TFormJS_Bill::TFormJS_Bill(const QString &code, QWidget *parent)
    : BillFormBase(Settlement::KindOf(code), formClass(code), parent), m_code(code)
{
    setWindowTitle(model().kind().caption);
    // None of these callbacks captures the window, so they hold no pointer to it once it is
    // closed. exportLines finds its form from the bill it is given.
    Settlement::Services &s = Settlement::services();
    s.printDocument = [](const Report::Document &document, bool preview) {
        return Report::printReport(document, preview, nullptr);
    };
    s.exportLines = [](BillModel &bill, const QString &title) {
        // Forms are matched by the address of their model, so with several bill windows open the
        // one showing this bill is exported.
        for (QWidget *w : QApplication::topLevelWidgets())
            for (auto *form : w->findChildren<TFormJS_Bill *>())
                if (&form->model() == &bill)
                    DMForm::ExportGridToExcel(*form->lineGrid(), title, QStringLiteral("黑体"), 18, form);
    };
    // Answers with an index into partners, or -1 when ShowPartnerMatches returns true. The picked
    // row is matched back by its BM code, not by its row number in the list.
    s.choosePartner = [](const Db::Rows &partners) {
        RowSetModel list;
        list.load(partners);
        if (DMForm::ShowPartnerMatches(list))
            return -1;
        const QString chosen = list.rowCount() > 0 ? list.value(qMax(0, list.currentRow()), S("BM")).toString() : QString();
        for (size_t i = 0; i < partners.size(); ++i)
            if (partners[i].text(S("BM")) == chosen)
                return int(i);
        return 0;
    };
    // These keys are the ones closeEvent writes. Without a stored value the agency choice starts
    // as false and the write-off by department as true; the branch below gives the write-off the
    // same start when there is no settings object.
    if (FormDM->DefaultIni) {
        if (m_code == QLatin1String("SKD") || m_code == QLatin1String("FKD"))
            model().setProperty("agency", FormDM->DefaultIni->ReadBool(m_code, m_code == QLatin1String("SKD") ? S("DSK") : S("DFK"), false));
        if (m_code == QLatin1String("HXD"))
            model().setProperty("byDepartment", FormDM->DefaultIni->ReadBool(S("HXD"), S("FBM"), true));
    } else if (m_code == QLatin1String("HXD")) {
        model().setProperty("byDepartment", true);
    }
    if (model().kind().hasLines)
        buildGrid();
    buildHeader();
    // The line grid exists even for a kind without lines, so it is hidden instead of being left
    // out.
    if (!model().kind().hasLines)
        lineGrid()->setVisible(false);
    if (m_code == QLatin1String("HXD"))
        buildWriteOffLists();
    if (!model().kind().exportLines)
        findChild<QToolButton *>(S("tbDC"))->setVisible(false);
    try {
        DMForm::OpenHotKeys(m_code, m_keys);
    } catch (const Db::Error &) {
        // Without the key table the window still works through its controls.
    }
    // The refresh follows the header, the lines and the bill's state alike. Removing rows has a
    // connection of its own because Qt does not report it through dataChanged, yet it changes the
    // totals.
    connect(&model(), &BillModel::stateChanged, this, [this] { refreshOwnControls(); });
    connect(&model().header(), &QAbstractItemModel::dataChanged, this, [this] { refreshOwnControls(); });
    connect(&model().lines(), &QAbstractItemModel::dataChanged, this, [this] { refreshOwnControls(); });
    connect(&model().lines(), &QAbstractItemModel::rowsRemoved, this, [this] { refreshOwnControls(); });
    DMForm::WriteOperationLog(QStringLiteral("进入[") + windowTitle() + QStringLiteral("]"));
    // Has to be set before the next call, as refreshOwnControls returns at once while it is false.
    m_built = true;
    refreshOwnControls();
    updateControls();
}

TFormJS_Bill::~TFormJS_Bill() = default;

// buildHeader asks for DWBM and JSFSBM, both answered from the code alone: HXD gets the partner
// without the method, FSD the method without the partner, ZZD and TXD neither.
bool TFormJS_Bill::has(const char *field)
{
    // The header's columns are known only once a bill is open; the kind tells them beforehand.
    if (QLatin1String(field) == QLatin1String("DWBM"))
        return isOneOf(m_code, {"SKD", "FKD", "SRD", "ZCD", "HXD"});
    if (QLatin1String(field) == QLatin1String("JSFSBM"))
        return isOneOf(m_code, {"SKD", "FKD", "SRD", "ZCD", "FSD"});
    return model().header().hasColumn(S(field));
}

// Kinds without a partner box, and bills whose box is disabled, fall through to the base.
// Selecting the whole text lets typing replace a code already there.
void TFormJS_Bill::focusNewLine()
{
    // The open items come from the partner, so a new bill starts there.
    if (Edit_DWBM && Edit_DWBM->isEnabled()) {
        Edit_DWBM->setFocus();
        Edit_DWBM->selectAll();
        return;
    }
    BillFormBase::focusNewLine();
}

// For these kinds buildGrid refuses rows appended by hand.
bool TFormJS_Bill::linesFromItems() const { return isOneOf(m_code, {"SKD", "FKD", "HXD", "TXD"}); }

// Lays out the controls, fills the lists and only then connects the combos. Row numbers are read
// again from rowCount() after rows have been added; an old number would put two controls into the
// same cells.
void TFormJS_Bill::buildHeader()
{
    QGridLayout *grid = headerPanel();
    // Columns 1 and 3 hold the boxes and take the spare width, while the captions in 0 and 2 keep
    // their own size.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    int row = grid->rowCount();
    // Takes two neighbouring cells, the caption at column and the control one to the right, so
    // column should be 0 or 2 to fit the stretched columns.
    const auto addLabeled = [this, grid](const QString &label, QWidget *w, int r, int column) {
        grid->addWidget(new QLabel(label, this), r, column);
        grid->addWidget(w, r, column + 1);
    };
    const auto combo = [this](const char *name) {
        auto *box = new QComboBox(this);
        box->setObjectName(S(name));
        return box;
    };
    // Two caption-and-box pairs a row (columns 0-3, as the number and date above them).
    if (has("DWBM")) {
        row = grid->rowCount();
        Edit_DWBM = placeHeaderEdit(S("DWBM"), S("往来单位"), row, 0, 1, S("DBEdit_DW"));
        btTS = new QToolButton(this);
        btTS->setObjectName(S("btTS"));
        btTS->setText(S("..."));
        // The chooser button sits at the code box's end, in the box's own cell.
        grid->removeWidget(Edit_DWBM);
        auto *partner = new QHBoxLayout;
        partner->setSpacing(2);
        partner->addWidget(Edit_DWBM, 1);
        partner->addWidget(btTS);
        grid->addLayout(partner, row, 1);
        connect(btTS, &QToolButton::clicked, this, &TFormJS_Bill::btTSClick);
        placeHeaderEdit(S("DWMC"), S("名称"), row, 2, 1, S("DBEdit_DWMC"))->setReadOnly(true);
        // The partner's four balances, each in a box of its own, on one row of their own.
        auto *balances = new QHBoxLayout;
        // The first entry spells out std::pair so that the type of the list can be deduced; the
        // others follow it.
        for (const auto &[name, caption] : {std::pair{"stYUFYE", "预付余额"}, {"stYINSYE", "应收余额"}, {"stYINFYE", "应付余额"}, {"stYUSYE", "预收余额"}}) {
            auto *box = new QLabel(this);
            box->setObjectName(S(name));
            box->setFrameShape(QFrame::Panel);
            box->setFrameShadow(QFrame::Sunken);
            box->setToolTip(S(caption));
            box->setMinimumWidth(90);
            box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            balances->addWidget(new QLabel(S(caption), this));
            balances->addWidget(box, 1);
            // The key is the object name without its leading "st", so stYUFYE is stored as YUFYE.
            // refreshOwnControls looks the balance up under that same key, so a renamed box would
            // lose its amount.
            m_balanceBoxes.insert(S(name).mid(2), box);
        }
        grid->addLayout(balances, grid->rowCount(), 0, 1, 4);
    }
    row = grid->rowCount();
    DBLookupComboboxEh_BM = combo("DBLookupComboboxEh_BM");
    addLabeled(S("部门"), DBLookupComboboxEh_BM, row, 0);
    DBLookupComboboxEh_JBR = combo("DBLookupComboboxEh_JBR");
    addLabeled(S("经办人"), DBLookupComboboxEh_JBR, row, 2);
    if (has("JSFSBM")) {
        DBLookupComboboxEh_JSFS = combo("DBLookupComboboxEh_JSFS");
        addLabeled(S("结算方式"), DBLookupComboboxEh_JSFS, grid->rowCount(), 0);
    }
    row = grid->rowCount();
    if (m_code == QLatin1String("SKD") || m_code == QLatin1String("FKD")) {
        const bool receipt = m_code == QLatin1String("SKD");
        // The amount beside the settlement method, the reduction on the row below.
        const int methodRow = grid->rowCount() - 1;
        // The method box was placed on the last row just before, in columns 0 and 1, so the amount
        // goes into 2 and 3 of that row. If the method is on row 5, rowCount() is 6 and the
        // reduction then opens row 6.
        Edit_Amount = placeHeaderEdit(S("ZJE"), receipt ? S("实收金额") : S("实付金额"), methodRow, 2, 1,
                                      receipt ? S("DBEdit_SS") : S("DBEdit_SF"));
        Edit_Second = placeHeaderEdit(S("TJE"), S("调减"), grid->rowCount(), 0, 1, S("DBEdit_TJ"));
        CheckBox1 = new QCheckBox(receipt ? S("本款是预收款") : S("本款是预付款"), this);
        CheckBox1->setObjectName(S("CheckBox1"));
        CheckBox2 = new QCheckBox(receipt ? S("本款是代收款") : S("本款是代付款"), this);
        CheckBox2->setObjectName(S("CheckBox2"));
        CheckBox2->setChecked(model().property("agency").toBool());
        // Now the last row is the one just opened for the reduction, and the two check boxes share
        // it in columns 2 and 3.
        row = grid->rowCount() - 1;
        auto *flags = new QHBoxLayout;
        flags->addWidget(CheckBox1);
        flags->addWidget(CheckBox2);
        flags->addStretch(1);
        grid->addLayout(flags, row, 2, 1, 2);
        // Connected to clicked and not toggled, because setChecked does not send clicked.
        // refreshOwnControls can thus set the box from the bill without running the handler.
        connect(CheckBox1, &QCheckBox::clicked, this, &TFormJS_Bill::CheckBox1Click);
        connect(CheckBox2, &QCheckBox::clicked, this, &TFormJS_Bill::CheckBox2Click);
        tbAuto = addToolButton(S("tbAuto"), S("自动分配[&K]"));
        tbRefresh = addToolButton(S("tbRefresh"), S("刷新[&R]"));
    } else if (m_code == QLatin1String("SRD") || m_code == QLatin1String("ZCD")) {
        const bool income = m_code == QLatin1String("SRD");
        addHeaderEdit(S("ZJE"), income ? S("应收金额") : S("应付金额"), S("DBEdit_ZJE"))->setReadOnly(true);
        Edit_Amount = addHeaderEdit(S("XJS"), income ? S("本次现收") : S("本次现付"), income ? S("DBEdit_XS") : S("DBEdit_XF"));
    } else if (m_code == QLatin1String("HXD")) {
        ComboBox1 = combo("ComboBox1");
        // The position in this list is the stored value: ComboBox1Change writes the index to LX
        // and refreshOwnControls selects by it. Reordering the entries would change the meaning of
        // saved bills.
        ComboBox1->addItems(Settlement::WriteOffTypes());
        addLabeled(S("核销类型："), ComboBox1, row, 0);
        CheckBox1 = new QCheckBox(S("分部门核销"), this);
        CheckBox1->setObjectName(S("CheckBox1"));
        CheckBox1->setChecked(model().property("byDepartment").toBool());
        grid->addWidget(CheckBox1, row, 2, 1, 2);
        connect(ComboBox1, &QComboBox::activated, this, &TFormJS_Bill::ComboBox1Change);
        connect(CheckBox1, &QCheckBox::clicked, this, &TFormJS_Bill::CheckBox1Click);
        // The first button shares tbAuto with the other kinds and gets its connection further
        // down, as does tbRefresh; the second belongs to the write-off alone and is connected
        // here.
        tbAuto = addToolButton(S("tbAuto1"), S("自动分配(核销一)"));
        tbAuto2 = addToolButton(S("tbAuto2"), S("自动分配(核销二)"));
        tbRefresh = addToolButton(S("tbRefresh1"), S("刷新"));
        connect(tbAuto2, &QToolButton::clicked, this, &TFormJS_Bill::tbAuto2Click);
    } else if (m_code == QLatin1String("ZZD")) {
        // DBLookupComboboxEh_KM serves two kinds: here it is the paying account, stored in
        // ZC_KMBM, while TXD stores its choice in KMBM.
        DBLookupComboboxEh_KM = combo("DBLookupComboboxEh_ZCZH");
        addLabeled(S("付款帐户"), DBLookupComboboxEh_KM, row, 0);
        DBLookupComboboxEh_ZRZH = combo("DBLookupComboboxEh_ZRZH");
        addLabeled(S("收款帐户"), DBLookupComboboxEh_ZRZH, row, 2);
        Edit_Amount = addHeaderEdit(S("JE"), S("金    额"), S("DBEdit_JE"));
        Edit_ZPH = addHeaderEdit(S("ZPH"), S("支票号"), S("DBEdit_ZPH"));
    } else if (m_code == QLatin1String("FSD")) {
        addHeaderEdit(S("ZJE"), S("结算金额"), S("DBEdit_ZJE"))->setReadOnly(true);
        btTXLC = addToolButton(S("btTXLC"), S("摊销历程(&C)"));
        connect(btTXLC, &QToolButton::clicked, this, &TFormJS_Bill::btTXLCClick);
    } else if (m_code == QLatin1String("TXD")) {
        DBLookupComboboxEh_KM = combo("DBLookupComboboxEh_KM");
        addLabeled(S("摊销帐户"), DBLookupComboboxEh_KM, row, 0);
        addHeaderEdit(S("ZJE"), S("本次摊销金额"), S("DBEdit_ZJE"))->setReadOnly(true);
    }
    Edit_BZ = addHeaderEdit(S("BZ"), S("备注"), S("DBMemo_BZ"));
    if (model().kind().hasLines) {
        // The label spans to the right edge of the grid. Its text is set in refreshOwnControls,
        // which leaves it empty for kinds that have no total there.
        stTotal = new QLabel(this);
        stTotal->setObjectName(m_code == QLatin1String("FKD") ? S("stFKHJ") : S("stSKHJ"));
        grid->addWidget(stTotal, grid->rowCount(), 0, 1, -1);
    }
    if (tbAuto)
        connect(tbAuto, &QToolButton::clicked, this, &TFormJS_Bill::tbAutoClick);
    if (tbRefresh)
        connect(tbRefresh, &QToolButton::clicked, this, &TFormJS_Bill::tbRefreshClick);
    if (isOneOf(m_code, {"SKD", "FKD", "TXD"})) {
        tbSZBL = addToolButton(S("tbSZBL"), S("表栏[&B]"));
        connect(tbSZBL, &QToolButton::clicked, this, [this] { editLineColumns(); });
    }
    tbHotKey = addToolButton(S("tbHotKey"), S("热键[&H]"));
    tbExit = addToolButton(S("tbExit"), S("退出[&E]"));
    connect(tbHotKey, &QToolButton::clicked, this, &TFormJS_Bill::tbHotKeyClick);
    connect(tbExit, &QToolButton::clicked, this, &TFormJS_Bill::tbExitClick);

    // The loads share one try block, so a failure skips those after it. The error is shown and the
    // window is still built, with the lists that did not load left empty.
    try {
        DMForm::OpenDepartments(m_departments, false, true);
        if (DBLookupComboboxEh_JSFS)
            m_methods.load(model().connection().select(S("select * from BM_JSFS where QY_FLAG='T' and LX in (0,1) order by BM")));
        m_accounts = Settlement::AccountsOf(model().connection(), m_code);
    } catch (const Db::Error &e) {
        FormDM->prompter().error(e.message());
    }
    fillCombo(DBLookupComboboxEh_BM, m_departments);
    if (DBLookupComboboxEh_JSFS)
        fillCombo(DBLookupComboboxEh_JSFS, m_methods);
    fillAccounts(DBLookupComboboxEh_KM);
    fillAccounts(DBLookupComboboxEh_ZRZH);
    // items and codes run in parallel: an account 1001 is offered as the code, two spaces and its
    // name, while the entry at the same position in codes is the bare 1001. Both must be filled in
    // the same order.
    if (isOneOf(m_code, {"SRD", "ZCD", "FSD"})) {
        // The line's account is chosen from the kind's account list: code and name shown, code stored.
        QStringList items, codes;
        for (const Settlement::Account &a : m_accounts) {
            items << a.code + S("  ") + a.name;
            codes << a.code;
        }
        DMForm::SetColumnPickList(lineGrid(), S("KMBM"), items, false, codes);
    }
    // activated is sent for a choice made by the user and not for setCurrentIndex, so filling or
    // refreshing a combo does not write to the bill.
    connect(DBLookupComboboxEh_BM, &QComboBox::activated, this, [this] { headerChosen(DBLookupComboboxEh_BM, S("BMBM")); });
    // The name is stored beside the code. refreshOwnControls needs it to show a handler who is not
    // in the department's employee list.
    connect(DBLookupComboboxEh_JBR, &QComboBox::activated, this, [this] {
        headerChosen(DBLookupComboboxEh_JBR, S("JBRBM"));
        if (!m_filling && model().isOpen() && !model().isAudited())
            model().header().setValue(0, S("JBRMC"), DBLookupComboboxEh_JBR->currentText());
    });
    if (DBLookupComboboxEh_JSFS)
        connect(DBLookupComboboxEh_JSFS, &QComboBox::activated, this,
                [this] { headerChosen(DBLookupComboboxEh_JSFS, S("JSFSBM")); });
    if (DBLookupComboboxEh_KM)
        connect(DBLookupComboboxEh_KM, &QComboBox::activated, this, [this] {
            headerChosen(DBLookupComboboxEh_KM, m_code == QLatin1String("ZZD") ? S("ZC_KMBM") : S("KMBM"));
        });
    if (DBLookupComboboxEh_ZRZH)
        connect(DBLookupComboboxEh_ZRZH, &QComboBox::activated, this, [this] { headerChosen(DBLookupComboboxEh_ZRZH, S("ZR_KMBM")); });
}

// Sets the kind's default columns first, so that applyLineLayout works on a complete grid. The
// changes are bracketed by beginUpdate and endUpdate, and both calls have to stay paired.
void TFormJS_Bill::buildGrid()
{
    GridLayout &layout = lineGrid()->gridLayout();
    layout.beginUpdate();
    layout.clearColumns();
    if (m_code == QLatin1String("SKD") || m_code == QLatin1String("FKD") || m_code == QLatin1String("HXD")) {
        // buildWriteOffLists later hides this grid, but exportLines still takes its content from
        // here, and there POS tells which list a line belongs to.
        if (m_code == QLatin1String("HXD"))
            addLineColumn(S("POS"), S("核销列表"), 60, false, false);
        // The shared table supplies everything except the title of XJS, which differs between
        // receipt, payment and write-off.
        for (const Column &c : kItemColumns) {
            QString title = S(c.title);
            if (QLatin1String(c.field) == QLatin1String("XJS"))
                title = m_code == QLatin1String("SKD") ? S("本次收款") : m_code == QLatin1String("FKD") ? S("本次付款") : S("本次核销金额");
            addLineColumn(S(c.field), title, c.width, c.editable, false);
        }
    } else if (m_code == QLatin1String("SRD") || m_code == QLatin1String("ZCD")) {
        const QString item = m_code == QLatin1String("SRD") ? S("收入项目") : S("支出项目");
        addLineColumn(S("XH"), S("序号"), 36, false, false);
        addLineColumn(S("KMBM"), item + S("|编码"), 90, true, false);
        addLineColumn(S("KMQC"), item + S("|名称"), 200, false, false);
        addLineColumn(S("JE"), S("金额"), 80, true, false);
        addLineColumn(S("BZ"), S("备注"), 160, true, false);
    } else if (m_code == QLatin1String("FSD")) {
        addLineColumn(S("XH"), S("序号"), 36, false, false);
        addLineColumn(S("KMBM"), S("费用(科目)编码"), 100, true, false);
        addLineColumn(S("KMQC"), S("费用(科目)全称"), 200, false, false);
        addLineColumn(S("DTX"), S("待摊销金额"), 80, true, false);
        addLineColumn(S("ETX"), S("已摊销金额"), 80, false, false);
        addLineColumn(S("WTX"), S("未摊销金额"), 80, false, false);
        addLineColumn(S("BZ"), S("备注"), 160, true, false);
    } else if (m_code == QLatin1String("TXD")) {
        for (const Column &c : std::initializer_list<Column>{{"XH", "序号", 36, false},
                                                             {"DJRQ", "开单日期", 80, false},
                                                             {"DJID", "单据编号", 110, false},
                                                             {"KMQC", "费用(科目)全称", 180, false},
                                                             {"DTX", "待摊销金额", 80, false},
                                                             {"ETX", "已摊销金额", 80, false},
                                                             {"WTX", "未摊销金额", 80, false},
                                                             {"XTX", "本次摊销金额", 80, true},
                                                             {"JBRMC", "经办人", 60, false},
                                                             {"BZ", "备注", 120, false}})
            addLineColumn(S(c.field), S(c.title), c.width, c.editable, false);
    }
    // The footer texts themselves come from refreshOwnControls through showFooterTexts.
    layout.setFooterShown(true);
    layout.endUpdate();
    // The bills with a column set-up (表栏) keep the operator's layout under their kind.
    applyLineLayout(isOneOf(m_code, {"SKD", "FKD", "TXD"}) ? m_code : QString(), QString());
    // Lines of open items come only from the items themselves.
    if (linesFromItems())
        lineGrid()->setRowAppender([] { return false; }, true);
}

// Both lists are filters over the same lines, split by POS, so an edit in either one changes the
// bill's own row and no copying back is needed.
void TFormJS_Bill::buildWriteOffLists()
{
    // The two lists take the place of the one line grid.
    lineGrid()->setVisible(false);
    // If the parent's layout is not a box layout the cast gives null and at stays -1; the lists
    // are then created but not inserted into a layout.
    auto *box = qobject_cast<QBoxLayout *>(lineGrid()->parentWidget()->layout());
    const int at = box ? box->indexOf(lineGrid()) : -1;
    BillRowSet &lines = model().lines();
    m_list1 = new WriteOffList(lines, 1, this);
    m_list2 = new WriteOffList(lines, 2, this);
    int n = 0;
    // The tuples carry the addresses of the member pointers, so the loop body fills DBGridEh_1 and
    // DBGridEh_2 themselves. The lambda further down reads these members and relies on them being
    // set.
    for (auto [view, list, name] : {std::tuple{&DBGridEh_1, m_list1, "DBGridEh1_List"}, {&DBGridEh_2, m_list2, "DBGridEh2_List"}}) {
        *view = new QTableView(this);
        (*view)->setObjectName(S(name));
        (*view)->setModel(list);
        (*view)->verticalHeader()->hide();
        (*view)->setSelectionBehavior(QAbstractItemView::SelectRows);
        // Filters again after every change to the lines, so that a line whose POS has changed
        // moves to the other list.
        connect(&lines, &QAbstractItemModel::dataChanged, list, [list](const QModelIndex &, const QModelIndex &, const QList<int> &) {
            list->refilter();
        });
        // Inserting at the grid's own position pushes the hidden grid back: with at = 2 the lists
        // take places 2 and 3 and the grid moves to 4.
        if (box && at >= 0)
            box->insertWidget(at + n++, *view, 1);
    }
    // Works from the columns the lines have at the moment, which may change when a bill is loaded.
    // It hides XH and whatever is not in kItemColumns, POS included.
    const auto hideColumns = [this] {
        const QStringList columns = model().lines().columns();
        for (QTableView *view : {DBGridEh_1, DBGridEh_2})
            for (int c = 0; c < columns.size(); ++c) {
                bool shown = false;
                for (const Column &col : kItemColumns)
                    shown = shown || (columns[c] == QLatin1String(col.field) && QLatin1String(col.field) != QLatin1String("XH"));
                view->setColumnHidden(c, !shown);
            }
        // The columns in the order of the other item grids.
        for (QTableView *view : {DBGridEh_1, DBGridEh_2}) {
            // moveSection expects positions on screen, and each move shifts other sections, so the
            // current position is looked up anew every time. visual advances only for a column
            // that is present, which leaves no gap for a missing one.
            int visual = 0;
            for (const Column &col : kItemColumns) {
                const int logical = int(columns.indexOf(S(col.field)));
                if (logical >= 0 && QLatin1String(col.field) != QLatin1String("XH"))
                    view->horizontalHeader()->moveSection(view->horizontalHeader()->visualIndex(logical), visual++);
            }
        }
    };
    // A reset or a header change can bring other columns, so hiding and ordering are done again;
    // the direct call below covers the columns already there.
    connect(&lines, &QAbstractItemModel::modelReset, this, hideColumns);
    connect(&lines, &QAbstractItemModel::headerDataChanged, this, hideColumns);
    hideColumns();
}

// The earlier value of m_filling is put back instead of false, because refreshOwnControls calls
// this with the flag already set and still needs it afterwards. The name is the shown text and the
// code goes into the item data, where setCombo searches for it.
void TFormJS_Bill::fillCombo(QComboBox *box, RowSetModel &rows, const QString &codeField)
{
    if (!box)
        return;
    const bool filling = m_filling;
    m_filling = true;
    box->clear();
    for (int r = 0; r < rows.rowCount(); ++r)
        box->addItem(rows.value(r, S("MC")).toString().trimmed(), rows.value(r, codeField));
    m_filling = filling;
}

// Shows code and name together but stores the bare code as item data, which is what headerChosen
// writes to the bill. The flag is restored as in fillCombo.
void TFormJS_Bill::fillAccounts(QComboBox *box)
{
    if (!box)
        return;
    const bool filling = m_filling;
    m_filling = true;
    box->clear();
    for (const Settlement::Account &a : m_accounts)
        box->addItem(a.code + S(" ") + a.name, a.code);
    m_filling = filling;
}

// Writes the item's data, meaning the code, and not the text shown. Without an open bill, or on an
// audited one, the choice is dropped.
void TFormJS_Bill::headerChosen(QComboBox *box, const QString &field)
{
    if (m_filling || !model().isOpen() || model().isAudited())
        return;
    model().header().edit(0, field, box->currentData().toString());
}

// Copies the whole state of the bill into the controls. m_filling is set for the duration, so a
// model signal raised by this work returns at once. A return added in the middle would have to
// clear the flag first, or later refreshes would do nothing.
void TFormJS_Bill::refreshOwnControls()
{
    if (m_filling || !m_built)
        return;
    m_filling = true;
    const BillRowSet &h = model().header();
    const bool open = h.rowCount() > 0;
    // Without a bill every field reads as an empty string, which also clears the code combos.
    const auto value = [&](const char *f) { return open ? h.value(0, S(f)).toString() : QString(); };
    const QString department = value("BMBM");
    setCombo(DBLookupComboboxEh_BM, department);
    // The combo remembers in a property which department its employees belong to, so the query
    // runs when the department changes and not at each edited cell. The property is set before the
    // load, so a failed load is not repeated at every refresh.
    if (DBLookupComboboxEh_BM->property("department").toString() != department) {
        DBLookupComboboxEh_BM->setProperty("department", department);
        // Emptied first, so that a missing department or a failed load does not leave the previous
        // department's employees on offer.
        m_employees.load({});
        try {
            if (!department.isEmpty())
                DMForm::OpenEmployees(m_employees, department, S("结算岗"));
        } catch (const Db::Error &) {
        }
        fillCombo(DBLookupComboboxEh_JBR, m_employees);
    }
    const QString handler = value("JBRBM");
    // A handler outside the loaded list, for example from another department, is added as an extra
    // item. Otherwise setCombo would find nothing and the box would look empty although the bill
    // has a handler.
    if (!handler.isEmpty() && DBLookupComboboxEh_JBR->findData(handler) < 0)
        DBLookupComboboxEh_JBR->addItem(value("JBRMC"), handler);
    setCombo(DBLookupComboboxEh_JBR, handler);
    setCombo(DBLookupComboboxEh_JSFS, value("JSFSBM"));
    setCombo(DBLookupComboboxEh_KM, m_code == QLatin1String("ZZD") ? value("ZC_KMBM") : value("KMBM"));
    setCombo(DBLookupComboboxEh_ZRZH, value("ZR_KMBM"));
    // LX is held within 0 to 4, so a stored 7 selects entry 4. Without a bill the present choice
    // is kept.
    if (ComboBox1)
        ComboBox1->setCurrentIndex(open ? qBound(0, h.value(0, S("LX")).toInt(), 4) : ComboBox1->currentIndex());
    // The write-off is left out because its CheckBox1 stands for the split by department and not
    // for BJ. With no bill open the box keeps the operator's choice for the next one.
    if (CheckBox1 && m_code != QLatin1String("HXD") && open)
        CheckBox1->setChecked(value("BJ") == QLatin1String("T"));
    if (!m_balanceBoxes.isEmpty()) {
        // Amounts at their two decimals; a partner's balance of 0 shows 0.00, no bill shows nothing.
        const QHash<QString, Decimal> balances = open ? Settlement::PartnerBalances(model()) : QHash<QString, Decimal>();
        // An open bill without a partner code also leaves the boxes blank, so 0.00 appears only
        // once a partner is entered.
        const bool partner = open && !model().header().text(S("DWBM")).trimmed().isEmpty();
        for (auto it = m_balanceBoxes.begin(); it != m_balanceBoxes.end(); ++it)
            it.value()->setText(partner ? DMForm::FormatNumber(0, 2, true, balances.value(it.key()).toDouble()) : QString());
    }
    if (stTotal) {
        QString total;
        // The write-off shows the totals of its two lists side by side; receipts and payments show
        // one sum of the two parts. Other kinds leave total empty.
        if (m_code == QLatin1String("HXD")) {
            total = S("核销一合计：") + DMForm::FormatNumber(0, 2, true, Settlement::WriteOffTotal(model(), 1).toDouble())
                    + S("    核销二合计：") + DMForm::FormatNumber(0, 2, true, Settlement::WriteOffTotal(model(), 2).toDouble());
        } else if (m_code == QLatin1String("SKD") || m_code == QLatin1String("FKD")) {
            const auto [one, two] = Settlement::Parts(model());
            const Decimal sum = one + two;
            total = (m_code == QLatin1String("SKD") ? S("收款合计：") : S("付款合计：")) + DMForm::FormatNumber(0, 2, false, sum.toDouble());
        }
        stTotal->setText(total);
    }
    // The write-off is skipped since its line grid is hidden and its totals are in the label.
    if (model().kind().hasLines && m_code != QLatin1String("HXD")) {
        // The amount columns' footers: their sums, empty for 0.
        const QStringList summed = m_code == QLatin1String("FSD")   ? QStringList{S("DTX"), S("ETX"), S("WTX")}
                                   : m_code == QLatin1String("TXD") ? QStringList{S("XTX")}
                                   : isOneOf(m_code, {"SRD", "ZCD"}) ? QStringList{S("JE")}
                                                                     : QStringList{S("XJS")};
        QHash<QString, QString> footers;
        // The caption goes into a text column that the kind really has: SRD, ZCD and FSD have no
        // DJID, so theirs stands under KMQC.
        footers.insert(isOneOf(m_code, {"SKD", "FKD", "TXD"}) ? S("DJID") : S("KMQC"), S("合 计"));
        for (const QString &field : summed) {
            Decimal sum;
            for (int r = 0; r < model().lines().rowCount(); ++r)
                sum += Decimal::fromVariant(model().lines().value(r, field));
            // The test for zero is made before rounding: 50 and -50 leave the footer blank, while
            // a remainder of 0.004 is shown as 0.00.
            footers.insert(field, sum.isZero() ? QString() : QString::number(sum.rounded(2).toDouble(), 'f', 2));
        }
        showFooterTexts(footers);
    }
    m_filling = false;
    updateControls();
}

// The base part runs at any time, but the kind's own controls are left alone until m_built is
// true.
void TFormJS_Bill::updateControls()
{
    BillFormBase::updateControls();
    if (!m_built)
        return;
    const bool editable = model().controls().editable;
    // The null entries are controls this kind does not have.
    for (QWidget *w : std::initializer_list<QWidget *>{DBLookupComboboxEh_BM, DBLookupComboboxEh_JBR, DBLookupComboboxEh_JSFS,
                                                       ComboBox1, DBLookupComboboxEh_KM, DBLookupComboboxEh_ZRZH, CheckBox1,
                                                       btTS, tbAuto, tbAuto2, tbRefresh})
        if (w)
            w->setEnabled(editable);
    // Works the other way round from the controls above: the history is offered once the bill is
    // audited, when those are locked. btTXLCClick tests the same condition.
    if (btTXLC)
        btTXLC->setEnabled(model().isOpen() && model().isAudited());
    if (CheckBox2) {
        CheckBox2->setEnabled(editable);
        // The payment's agency box is shown only while the bill can still change.
        if (m_code == QLatin1String("FKD"))
            CheckBox2->setVisible(!model().isAudited());
    }
    // 调减 is typed only by operators holding JETJ, and never on an advance.
    if (Edit_Second && m_code != QLatin1String("ZZD")) {
        const bool reduce = editable && !DMForm::LacksOtherRight(false, S("JETJ"))
                            && !(model().isOpen() && model().header().value(0, S("BJ")).toString() == QLatin1String("T"));
        // Read-only and focus policy change together, so Tab does not stop at a box that takes no
        // input.
        Edit_Second->setReadOnly(!reduce);
        Edit_Second->setFocusPolicy(reduce ? Qt::StrongFocus : Qt::NoFocus);
    }
}

// SKD and SRD choose from KH, the other kinds from GHS. If the chooser returns false the header is
// left as it was.
void TFormJS_Bill::btTSClick()
{
    if (!model().isOpen() || model().isAudited())
        return;
    QString code, name;
    const bool customers = m_code == QLatin1String("SKD") || m_code == QLatin1String("SRD");
    if (!DMForm::ChoosePartner(code, name, customers ? S("KH") : S("GHS")))
        return;
    // A picked code is looked up by code alone.
    model().setProperty("picked", true);
    model().header().edit(0, S("DWBM"), code);
    // The flag has to be dropped right after the edit, or a code typed later would be treated as a
    // picked one too.
    model().setProperty("picked", false);
}

// In a write-off this button serves list 1 and tbAuto2Click serves list 2; the numbers are the POS
// values by which the lists are split.
void TFormJS_Bill::tbAutoClick()
{
    if (m_code == QLatin1String("HXD"))
        Settlement::AutoAllocateWriteOff(model(), 1);
    else
        Settlement::AutoAllocate(model());
    refreshOwnControls();
}

void TFormJS_Bill::tbAuto2Click()
{
    Settlement::AutoAllocateWriteOff(model(), 2);
    refreshOwnControls();
}

// CheckBox1Click and CheckBox2Click call this without a check of their own, so the test here is
// what keeps them from reloading the lines of an audited bill.
void TFormJS_Bill::tbRefreshClick()
{
    if (!model().isOpen() || model().isAudited())
        return;
    if (m_code == QLatin1String("HXD")) {
        Settlement::LoadWriteOffGrid(model(), 1);
        Settlement::LoadWriteOffGrid(model(), 2);
    } else {
        Settlement::LoadOpenBills(model());
    }
    refreshOwnControls();
}

// The box has two meanings. In a write-off it sets the split by department and reloads both lists;
// in a receipt or payment it marks the bill as an advance through BJ.
void TFormJS_Bill::CheckBox1Click()
{
    if (m_code == QLatin1String("HXD")) {
        model().setProperty("byDepartment", CheckBox1->isChecked());
        tbRefreshClick();
        return;
    }
    // A new bill takes the box's state; an open one changes with it.
    model().setProperty("advance", CheckBox1->isChecked());
    if (model().isOpen() && !model().isAudited())
        model().header().edit(0, S("BJ"), CheckBox1->isChecked() ? S("T") : S("F"));
    // BJ decides whether the reduction may be typed, so its box has to be locked or freed after
    // the change.
    updateControls();
}

// The choice is kept in the model's property and set before the reload. Without an open bill the
// click just records it.
void TFormJS_Bill::CheckBox2Click()
{
    model().setProperty("agency", CheckBox2->isChecked());
    tbRefreshClick();
}

// The property is set even when no bill is open, so the choice is not lost. On an open bill the
// index is stored as text, and refreshOwnControls turns it back into a number.
void TFormJS_Bill::ComboBox1Change(int index)
{
    model().setProperty("writeOffType", index);
    if (!m_filling && model().isOpen() && !model().isAudited())
        model().header().edit(0, S("LX"), QString::number(index));
}

// CheckBox2 exists only for SKD and FKD, so the choice between DSK and DFK covers its kinds. The
// sections and keys must match those the constructor reads, or the remembered choice would not
// come back.
void TFormJS_Bill::closeEvent(QCloseEvent *event)
{
    if (FormDM->DefaultIni) {
        try {
            if (CheckBox2)
                FormDM->DefaultIni->WriteBool(m_code, m_code == QLatin1String("SKD") ? S("DSK") : S("DFK"), CheckBox2->isChecked());
            if (m_code == QLatin1String("HXD") && CheckBox1)
                FormDM->DefaultIni->WriteBool(S("HXD"), S("FBM"), CheckBox1->isChecked());
        } catch (const std::exception &) {
            // A read-only settings file only loses the remembered choice.
        }
    }
    BillFormBase::closeEvent(event);
}

// The test for lines matters because the dialog turns a missing current row into row 0, which must
// then exist. The dialog is built inside the try block since its constructor runs the query and
// may throw.
void TFormJS_Bill::btTXLCClick()
{
    if (!model().isOpen() || !model().isAudited() || model().lines().rowCount() == 0)
        return;
    try {
        TFormCX_TXLC history(this, model().lines());
        history.exec();
    } catch (const Db::Error &e) {
        FormDM->prompter().error(e.message());
    }
}

// m_keys is the table in which keyPressEvent looks up its commands.
void TFormJS_Bill::tbHotKeyClick() { DMForm::EditHotKeys(m_code, &m_keys); }

void TFormJS_Bill::tbExitClick()
{
    if (m_code == QLatin1String("ZZD"))
        close();
    else
        DMForm::CloseForm(this);
}

// Turns a key into a command number through m_keys and runs it. Keys without a command, and all
// keys in review mode, go to the base. A command listed below counts as handled even when the
// bill's state stops it from acting, so the key is not passed on.
void TFormJS_Bill::keyPressEvent(QKeyEvent *event)
{
    const int command = DMForm::FindHotKey(HotKeys::VirtualKey(event->key()), event->modifiers(), m_keys);
    if (command == 0 || model().reviewMode()) {
        BillFormBase::keyPressEvent(event);
        return;
    }
    const bool open = model().isOpen();
    const bool editable = open && !model().isAudited();
    // Covers two cases at once: a bill that cannot be edited, and a control this kind does not
    // have.
    const auto focus = [editable](QWidget *w) {
        if (editable && w)
            w->setFocus();
    };
    bool handled = true;
    switch (command) {
    // 101, 421, 701 and 702 are run without testing here whether a bill is open or editable.
    case 101: findChild<QLineEdit *>(S("Edit_ID"))->setFocus(); break;
    case 421: DMForm::EditPrintFormats(S("DJ"), m_code, this); break;
    case 701: PriorBillClick(); break;
    case 702: NextBillClick(); break;
    case 102: focus(findChild<QWidget *>(S("DateTimePicker1"))); break;
    case 111:
    case 151: focus(DBLookupComboboxEh_BM); break;
    case 121: focus(Edit_DWBM); break;
    // Two numbers lead to one combo because it is the paying account in ZZD and the amortisation
    // account in TXD.
    case 141:
    case 142: focus(DBLookupComboboxEh_KM); break;
    case 143: focus(DBLookupComboboxEh_ZRZH); break;
    case 161: focus(DBLookupComboboxEh_JBR); break;
    case 311: focus(Edit_Second); break;
    // Edit_Amount is bound to a different field by kind: ZJE in SKD and FKD, XJS in SRD and ZCD,
    // JE in ZZD. In the remaining kinds it is null and nothing happens.
    case 321:
    case 322:
    case 331:
    case 332: focus(Edit_Amount); break;
    case 341: focus(DBLookupComboboxEh_JSFS); break;
    case 352: focus(Edit_BZ); break;
    case 361: focus(lineGrid()); break;
    case 401:
        if (editable && Edit_DWBM) {
            Edit_DWBM->setFocus();
            btTSClick();
        }
        break;
    // Auditing needs a bill that is still editable. Its reversal is tested against open instead,
    // because an audited bill does not count as editable and the command could not run.
    case 501: if (editable && model().controls().audit) btOKClick(); break;
    case 502: if (open && model().controls().unaudit) btNotOKClick(); break;
    case 801:
        // The current row can be negative when no line is selected, and is therefore tested before
        // removeLine gets it.
        if (editable && model().kind().hasLines && model().lines().currentRow() >= 0)
            model().removeLine(model().lines().currentRow());
        break;
    // A number in the key table without a case here is left to the base, like a key without a
    // command.
    default: handled = false;
    }
    if (handled) {
        event->accept();
        return;
    }
    BillFormBase::keyPressEvent(event);
}
