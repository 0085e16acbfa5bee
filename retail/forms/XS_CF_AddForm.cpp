/*
 * Runs the entry window for one prescription, in a human or a veterinary layout, while a
 * PrescriptionRecord holds the data and decides what is allowed. Typing goes from the widgets
 * through signal handlers into the record's header row or its lines. showHeader and
 * showOpenedRecord copy the record back with m_showing set, so that the handlers do not take this
 * for typing. applyState then enables the controls as the record asks. Edit_IDExit opens a number;
 * saving, submitting, printing and closing are put to the record as well.
 */
#include "XS_CF_AddForm.h"

#include "BusinessHelpers.h"
#include "CardReader.h"
#include "CodeLookups.h"
#include "forms/CodePickLists.h"
#include "DataModule.h"
#include "forms/DrugPickLists.h"
#include "NumberFormat.h"
#include "PickListRecords.h"
#include "forms/PrescriptionCamera.h"
#include "forms/PrescriptionQuickLinesPanel.h"
#include "ProgramFiles.h"
#include "ReportErrors.h"
#include "forms/ReportPreview.h"
#include "RowSetModel.h"
#include "forms/ShowPicForm.h"
#include "forms/InputCardForm.h"
#include "forms/PrintFormat_ALLForm.h"
#include "forms/XS_CF_Audit0Form.h"
#include "forms/XS_CF_Audit1Form.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

inline QString S(const char *text) { return QString::fromUtf8(text); }

// Controls that follow the editable state carry this tag (the minimum mark of the input controls).
constexpr int kInputTag = 5;

} // namespace

// ---- the lines' table model ------------------------------------------------------------------

PrescriptionLinesModel::PrescriptionLinesModel(BillRowSet &lines, QList<Column> columns, QObject *parent)
    : QAbstractTableModel(parent), m_lines(lines), m_columns(std::move(columns))
{
    // A structural change of the row set becomes a full reset here. A reset also drops the view's
    // current cell without a currentRowChanged signal, so code that adds or removes lines has to
    // set the current cell again.
    connect(&lines, &QAbstractItemModel::modelReset, this, [this] { beginResetModel(); endResetModel(); });
    connect(&lines, &QAbstractItemModel::rowsInserted, this, [this] { beginResetModel(); endResetModel(); });
    connect(&lines, &QAbstractItemModel::rowsRemoved, this, [this] { beginResetModel(); endResetModel(); });
    // The row set's column numbers need not match the columns shown here, so the whole table is
    // reported as changed. An empty table is left out because it has no last row to name.
    connect(&lines, &QAbstractItemModel::dataChanged, this, [this] {
        if (rowCount() > 0)
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    });
}

int PrescriptionLinesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_lines.rowCount();
}

int PrescriptionLinesModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

// Returns -1 for a field that the current layout does not show, such as YL in the veterinary grid;
// index() then gives an invalid index.
int PrescriptionLinesModel::columnOf(const QString &field) const
{
    for (int c = 0; c < m_columns.size(); ++c)
        if (m_columns[c].field == field)
            return c;
    return -1;
}

// Looks the value up by field name, so the order of the columns is free. A column with decimals of
// 0 or more counts as numeric: it is right-aligned and formatted for display, while the editor
// receives the raw value and loses no digits.
QVariant PrescriptionLinesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::TextAlignmentRole))
        return {};
    const Column &c = m_columns[index.column()];
    const QVariant v = m_lines.value(index.row(), c.field);
    if (role == Qt::TextAlignmentRole)
        return c.decimals >= 0 ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    if (c.decimals >= 0 && !v.isNull() && !v.toString().isEmpty())
        return role == Qt::DisplayRole ? DMForm::FormatNumber(0, c.decimals, true, v.toDouble()) : v;
    return v;
}

// Repeats the tests that flags() makes, since setData can also be called without an editor. A
// false result means that nothing was taken over.
bool PrescriptionLinesModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || m_readOnly)
        return false;
    const Column &c = m_columns[index.column()];
    if (!c.editable)
        return false;
    // Text typed into YPBM is a search text, not yet a code, so it is not stored here. The
    // drugTyped callback looks up the drug and fills the line.
    if (c.field == QLatin1String("YPBM") && drugTyped) {
        // Leaving the cell with its old text, or with none, must not start a new search; both
        // count as handled and return true.
        const QString text = value.toString().trimmed();
        if (!text.isEmpty() && text != m_lines.value(index.row(), c.field).toString())
            drugTyped(index.row(), text);
        return true;
    }
    return m_lines.edit(index.row(), c.field, value);
}

Qt::ItemFlags PrescriptionLinesModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && !m_readOnly && m_columns[index.column()].editable)
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant PrescriptionLinesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < m_columns.size() ? QVariant(m_columns[section].title) : QVariant();
    return section + 1;
}

// ---- the form --------------------------------------------------------------------------------

TFormXS_CF_Add::TFormXS_CF_Add(QWidget *owner, const RowSet *incompatibilities, const QString &patientCode,
                               const QString &number, int mode)
    : TFormXS_CF_Add(owner, incompatibilities, patientCode, number, mode, false)
{
}

// Differs from the base form by the veterinary flag, which picks the fields, the grid columns and
// whether there is a quick panel.
TFormXS_CF_Add_SY::TFormXS_CF_Add_SY(QWidget *owner, const RowSet *incompatibilities, const QString &patientCode,
                                     const QString &number, int mode)
    : TFormXS_CF_Add(owner, incompatibilities, patientCode, number, mode, true)
{
    // The base constructor has already set its own name and opened the number by now, so this
    // replaces the name last.
    setObjectName(S("FormXS_CF_Add_SY"));
}

// Both other constructors end here. The record has to exist before build(), because the lines
// model and the quick panel take references to it, and the number is opened last because that
// fills the widgets made by build().
TFormXS_CF_Add::TFormXS_CF_Add(QWidget *owner, const RowSet *incompatibilities, const QString &patientCode,
                               const QString &number, int mode, bool veterinary)
    : QDialog(owner), m_veterinary(veterinary)
{
    setObjectName(S("FormXS_CF_Add"));
    setWindowTitle(S("处方单"));
    m_record = std::make_unique<PrescriptionRecord>(FormDM->MainConnection, incompatibilities, patientCode, mode,
                                                    veterinary);
    // The dialogs for camera, file choice, viewer, printing and review sit behind function
    // members. The click handlers call these members and do not create the dialogs themselves.
    takePicture = [this](int slot) { return PrescriptionCamera::TakePicture(this, slot); };
    choosePicture = [this] { return PrescriptionCamera::ChooseJpegFile(this); };
    showPicture = [this](const QByteArray &picture, bool stamped) {
        TFormShowPic viewer(this, picture, stamped);
        viewer.exec();
    };
    printDocument = [this](const Report::Document &document, bool preview) {
        return Report::printReport(document, preview, this);
    };
    // An exec() result of 1 is QDialog::Accepted. Any other result gives nullopt, which
    // btSubmitClick takes as a cancelled review and writes nothing.
    remoteReview = [this]() -> std::optional<PrescriptionReviewResult> {
        TFormXS_CF_Audit0 dialog(this, m_record->verifyMode());
        if (dialog.exec() != 1)
            return std::nullopt;
        return dialog.reviewResult();
    };
    onSiteReview = [this]() -> std::optional<PrescriptionReviewResult> {
        BillRowSet &h = m_record->header();
        TFormXS_CF_Audit1 dialog(this, h.value(0, S("BMBM")).toString(), h.value(0, S("CFLX")).toString(),
                                 m_record->verifyMode());
        if (dialog.exec() != 1)
            return std::nullopt;
        return dialog.reviewResult();
    };
    build();
    // The departments must be listed first, since showOpenedRecord finds the record's department
    // by its place in that list. setText passes the number on to the record through textChanged
    // but does not emit editingFinished, so Edit_IDExit is called by hand.
    DMForm::ReportErrors([this, &number] {
        fillDepartments();
        Edit_ID->setText(m_record->initialNumber(number));
        Edit_IDExit();
    });
}

TFormXS_CF_Add::~TFormXS_CF_Add() = default;

// Makes a line edit bound to one header field. Read-only edits stay out of m_inputs, so applyState
// leaves them alone, but they are in m_editors and showHeader fills them. A maxLength of 0 keeps
// Qt's own limit.
QLineEdit *TFormXS_CF_Add::addLine(QWidget *parent, const char *name, const char *field, int maxLength, bool readOnly)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(S(name));
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    e->setReadOnly(readOnly);
    if (!readOnly) {
        e->setProperty("Tag", kInputTag);
        m_inputs << e;
    }
    m_editors.insert(S(field), e);
    const QString f = S(field);
    // textEdited is emitted for the user's typing and not for setText, so filling the form does
    // not write back to the record.
    connect(e, &QLineEdit::textEdited, this, [this, f](const QString &text) {
        if (!m_showing && m_record->editable()) {
            // The birth date goes through the record's own setter instead of a plain setValue. The
            // header is shown again afterwards, so that other fields changed by the setter appear
            // at once.
            if (f == QLatin1String("SR"))
                m_record->setBirthDate(text);
            else
                m_record->header().setValue(0, f, text);
            if (f == QLatin1String("SR"))
                showHeader();
        }
    });
    return e;
}

// Makes a combo box bound to one header field. The items are added before the signal is connected,
// because the first item becomes current on its own and would otherwise be written into the
// record.
QComboBox *TFormXS_CF_Add::addCombo(QWidget *parent, const char *name, const char *field, const QStringList &items,
                                    bool editable)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(S(name));
    c->setEditable(editable);
    c->addItems(items);
    c->setProperty("Tag", kInputTag);
    m_inputs << c;
    m_editors.insert(S(field), c);
    const QString f = S(field);
    // Unlike textEdited, this signal also comes when the program changes the text, so the
    // m_showing test is what keeps a refill of the list from overwriting the header.
    connect(c, &QComboBox::currentTextChanged, this, [this, f](const QString &text) {
        if (m_showing || !m_record->editable())
            return;
        // The mark-up ratio is a number: an empty or unreadable entry stores none.
        if (f == QLatin1String("BL")) {
            // "15" is stored as the number 15, while "" and "abc" are stored as null.
            bool ok = false;
            const double ratio = text.trimmed().toDouble(&ok);
            m_record->header().setValue(0, f, ok ? QVariant(ratio) : QVariant());
            return;
        }
        m_record->header().setValue(0, f, text);
    });
    return c;
}

void TFormXS_CF_Add::build()
{
    Db::Connection &db = FormDM->MainConnection;
    // These lists are read before the widgets are made, as the combo boxes take their items on
    // creation. Units, usages and frequencies go to the quick panel, which the veterinary layout
    // does not have.
    QStringList sources, types, remarks, units, usages, frequencies;
    DMForm::ReportErrors([&] {
        sources = Prescription::CodeList(db, S("LY"));
        types = Prescription::CodeList(db, S("LX"));
        remarks = Prescription::CodeList(db, S("BZ"));
        units = Prescription::CodeList(db, S("DW"));
        usages = Prescription::CodeList(db, S("YF"));
        frequencies = Prescription::CodeList(db, S("PL"));
    });
    auto *layout = new QVBoxLayout(this);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(S("处方单号"), this));
    Edit_ID = new QLineEdit(this);
    Edit_ID->setObjectName(S("Edit_ID"));
    Edit_ID->setMaxLength(16);
    top->addWidget(Edit_ID);
    // The record follows the box on each change, even while m_showing is set, but the number is
    // opened only when editing finishes, that is on Enter or on loss of focus.
    connect(Edit_ID, &QLineEdit::textChanged, this, [this](const QString &t) { m_record->setNumberText(t); });
    connect(Edit_ID, &QLineEdit::editingFinished, this, &TFormXS_CF_Add::Edit_IDExit);
    top->addWidget(new QLabel(S("开方日期"), this));
    // Kept out of m_inputs because the record gives the date a separate permission, dateEnabled,
    // which applyState applies.
    DateTimePicker_RQ = new QDateTimeEdit(this);
    DateTimePicker_RQ->setObjectName(S("DateTimePicker_RQ"));
    DateTimePicker_RQ->setDisplayFormat(S("yyyy-MM-dd HH:mm:ss"));
    DateTimePicker_RQ->setCalendarPopup(true);
    top->addWidget(DateTimePicker_RQ);
    connect(DateTimePicker_RQ, &QDateTimeEdit::dateTimeChanged, this, [this](const QDateTime &t) {
        if (!m_showing && m_record->editable())
            m_record->header().setValue(0, S("RQ"), t);
    });
    top->addWidget(new QLabel(S("部门"), this));
    DBLookupComboboxEh_BM = new QComboBox(this);
    DBLookupComboboxEh_BM->setObjectName(S("DBLookupComboboxEh_BM"));
    DBLookupComboboxEh_BM->setProperty("Tag", kInputTag);
    m_inputs << DBLookupComboboxEh_BM;
    top->addWidget(DBLookupComboboxEh_BM, 1);
    // Muted while the list is filled or a record is shown; showOpenedRecord calls
    // departmentChanged itself afterwards.
    connect(DBLookupComboboxEh_BM, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_showing)
            DMForm::ReportErrors([this] { departmentChanged(); });
    });
    layout->addLayout(top);

    auto *head = new QGridLayout;
    int row = 0;
    // Puts a caption and its editor side by side, so pair c takes the grid columns 2c and 2c+1:
    // pair 3 lies in columns 6 and 7. The last call for a line passes row++ to move on to the next
    // one.
    const auto put = [&](int r, int c, const char *caption, QWidget *w) {
        head->addWidget(new QLabel(S(caption), this), r, c * 2);
        head->addWidget(w, r, c * 2 + 1);
    };
    // Some fields, such as NL, are a combo box in one layout and a line edit in the other. This
    // works because showHeader asks for the widget's type at run time.
    if (!m_veterinary) {
        put(row, 0, "姓名", addLine(this, "DBEdit_XM", "XM", 20));
        put(row, 1, "性别", addCombo(this, "DBComboBox_XB", "XB", {S("男"), S("女")}, false));
        put(row, 2, "出生日期", addLine(this, "DBEdit_SR", "SR", 10));
        put(row++, 3, "年龄", addCombo(this, "DBComboBox_NL", "NL", {S("小孩"), S("成人"), S("老人")}, true));
        put(row, 0, "联系电话", addLine(this, "DBEdit_DH", "DH", 100));
        put(row, 1, "身份证号", addLine(this, "DBEdit_SFZH", "SFZH", 20));
        put(row++, 2, "家庭住址", addLine(this, "DBEdit_DZ", "DZ", 100));
    } else {
        put(row, 0, "畜主姓名", addLine(this, "DBEdit_XM", "XM", 20));
        put(row, 1, "畜别", addLine(this, "DBEdit_CB", "CB", 20));
        put(row, 2, "畜龄", addLine(this, "DBEdit_NL", "NL", 10));
        put(row++, 3, "体重", addLine(this, "DBEdit_TZ", "TZ", 10));
        put(row, 0, "数量", addLine(this, "DBEdit_SL", "SL", 10));
        put(row, 1, "用药范围", addCombo(this, "DBComboBox_YYFW", "YYFW", {S("群体给药"), S("个体治疗")}, true));
        put(row++, 2, "联系电话", addLine(this, "DBEdit_DH", "DH", 100));
    }
    put(row, 0, "处方来源", addCombo(this, "DBComboBox_CFLY", "CFLY", sources, true));
    put(row, 1, "处方类型", addCombo(this, "DBComboBox_CFLX", "CFLX", types, true));
    // The doctors and dispensers depend on the department, so both lists start empty and
    // departmentChanged fills them.
    m_doctor = addCombo(this, "DBComboBox_CFYS", "CFYS", {}, true);
    put(row, 2, "处方医师", m_doctor);
    m_dispenser = addCombo(this, "DBComboBox_TPRY", "TPRY", {}, true);
    put(row++, 3, "调配人员", m_dispenser);
    if (!m_veterinary) {
        // Made in the human layout alone. diagnosisTyped uses this pointer without a test, which
        // holds because the signal of this very edit is what calls it.
        DBEdit_JBBM = addLine(this, "DBEdit_JBBM", "JBBM", 20);
        connect(DBEdit_JBBM, &QLineEdit::editingFinished, this, &TFormXS_CF_Add::diagnosisTyped);
        auto *jb = new QHBoxLayout;
        jb->addWidget(DBEdit_JBBM);
        auto *btChoiceJB = new QPushButton(S("..."), this);
        btChoiceJB->setObjectName(S("btChoiceJB"));
        btChoiceJB->setProperty("Tag", kInputTag);
        m_inputs << btChoiceJB;
        connect(btChoiceJB, &QPushButton::clicked, this, &TFormXS_CF_Add::btChoiceJBClick);
        jb->addWidget(btChoiceJB);
        head->addWidget(new QLabel(S("疾病编码"), this), row, 0);
        head->addLayout(jb, row, 1);
        put(row++, 1, "诊断结果", addLine(this, "DBEdit_ZDJG", "ZDJG", 255));
    } else {
        put(row++, 0, "诊断结果", addLine(this, "DBEdit_ZDJG", "ZDJG", 255));
    }
    // Read-only, so typing cannot change them; their text comes from the record's header through
    // showHeader.
    put(row, 0, "审方药师", addLine(this, "DBEdit_SFYS", "SFYS", 10, true));
    if (!m_veterinary)
        put(row, 1, "执业药师国家编码", addLine(this, "DBEdit_GJBM", "GJBM", 0, true));
    put(row, 2, "上浮比例", addCombo(this, "DBComboBox_BL", "BL",
                                    {S("0"), S("5"), S("10"), S("15"), S("20"), S("25"), S("30")}, true));
    auto *yj = new QCheckBox(S("永久处方"), this);
    yj->setObjectName(S("DBCheckBox_YJ"));
    yj->setProperty("Tag", kInputTag);
    m_inputs << yj;
    m_editors.insert(S("YJ"), yj);
    // The box is stored as the text T or F, and showHeader ticks it for T and for nothing else.
    connect(yj, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_showing && m_record->editable())
            m_record->header().setValue(0, S("YJ"), on ? S("T") : S("F"));
    });
    head->addWidget(yj, row++, 6);
    put(row, 0, "药师批注", addLine(this, "DBEdit_PZ", "PZ", 100, true));
    put(row++, 1, "备注", addCombo(this, "DBComboBox_BZ", "BZ", remarks, true));
    layout->addLayout(head);

    auto *readers = new QHBoxLayout;
    // With input set, the button joins m_inputs and is switched off together with the editors. The
    // others stay out: the video call remains usable on a prescription that can't be edited, and
    // save and submit are shown or hidden by applyState.
    const auto button = [this](const char *name, const char *caption, bool input) {
        auto *b = new QPushButton(S(caption), this);
        b->setObjectName(S(name));
        if (input) {
            b->setProperty("Tag", kInputTag);
            m_inputs << b;
        }
        return b;
    };
    QPushButton *btChoiceWLDW = button("btChoiceWLDW", "选择客户", true);
    QPushButton *btReadSFZ = button("btReadSFZ", "[&1] 阅读身份证", true);
    QPushButton *btReadHYK = button("btReadHYK", "[&2] 阅读会员卡", true);
    QPushButton *btVidio = button("btVidio", "[&3] 视频交流", false);
    connect(btChoiceWLDW, &QPushButton::clicked, this, &TFormXS_CF_Add::btChoiceWLDWClick);
    connect(btReadSFZ, &QPushButton::clicked, this, &TFormXS_CF_Add::btReadSFZClick);
    connect(btReadHYK, &QPushButton::clicked, this, &TFormXS_CF_Add::btReadHYKClick);
    connect(btVidio, &QPushButton::clicked, this, &TFormXS_CF_Add::btVidioClick);
    for (QPushButton *b : {btChoiceWLDW, btReadSFZ, btReadHYK, btVidio})
        readers->addWidget(b);
    readers->addStretch();
    readers->addWidget(new QLabel(S("库存"), this));
    // Shows the stock of the current line's drug. It is no header field, so it is missing from
    // m_editors and refreshStock fills it instead.
    Edit_KCSL = new QLineEdit(this);
    Edit_KCSL->setObjectName(S("Edit_KCSL"));
    Edit_KCSL->setReadOnly(true);
    Edit_KCSL->setAlignment(Qt::AlignRight);
    readers->addWidget(Edit_KCSL);
    layout->addLayout(readers);

    // Each entry gives the field, the title, whether the cell can be edited and the number of
    // decimals. Entries without decimals are shown as plain text.
    QList<PrescriptionLinesModel::Column> columns;
    if (!m_veterinary) {
        columns = {{S("NB"), S("序号")},        {S("YPBM"), S("药品编码"), true}, {S("YPMC"), S("药品名称")},
                   {S("YPGG"), S("规格")},      {S("JXMC"), S("剂型")},           {S("CDMC"), S("产地")},
                   {S("SCCJ"), S("生产厂家")},  {S("JLDW"), S("单位")},           {S("YL"), S("一次用量"), true, 4},
                   {S("DW"), S("用量单位"), true}, {S("YF"), S("用法"), true},      {S("PL"), S("频率"), true},
                   {S("TS"), S("天数"), true},  {S("JL"), S("计量"), true, 4},    {S("ZL"), S("总量"), true, 4}};
    } else {
        columns = {{S("NB"), S("序号")},       {S("YPBM"), S("药品编码"), true}, {S("YPMC"), S("药品名称")},
                   {S("YPGG"), S("规格")},     {S("JXMC"), S("剂型")},           {S("CDMC"), S("产地")},
                   {S("SCCJ"), S("生产厂家")}, {S("JLDW"), S("单位")},           {S("ZL"), S("数量"), true, 2},
                   {S("YFYL"), S("用法用量"), true}};
    }
    // The model keeps a reference to the record's lines and copies none of them, so it relies on
    // the record staying in place.
    m_linesModel = std::make_unique<PrescriptionLinesModel>(m_record->lines(), columns);
    m_linesModel->drugTyped = [this](int r, const QString &text) {
        DMForm::ReportErrors([this, r, &text] { enterDrugText(r, text); });
    };
    DBGridEh1 = new QTableView(this);
    DBGridEh1->setObjectName(S("DBGridEh1"));
    DBGridEh1->setModel(m_linesModel.get());
    DBGridEh1->setMinimumHeight(160);
    DBGridEh1->verticalHeader()->hide();
    DBGridEh1->horizontalHeader()->setDefaultSectionSize(80);
    // Columns 0 and 2 are the line number and the drug name in both layouts, so these widths suit
    // either.
    DBGridEh1->setColumnWidth(0, 40);
    DBGridEh1->setColumnWidth(2, 140);
    layout->addWidget(DBGridEh1, 1);
    // The selection model exists from setModel on, so this must come after it. The row set's own
    // current row is moved along, because refreshStock reads that one and not the grid's.
    connect(DBGridEh1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid())
                    m_record->lines().setCurrentRow(current.row());
                DMForm::ReportErrors([this] { refreshStock(); });
            });
    // The navigator: 首行, 上行, 下行, 尾行, 增加, 删除 (deleting asks nothing).
    auto *nav = new QHBoxLayout;
    // The action number names the button and selects the case below, so the two must be changed
    // together.
    const struct {
        const char *caption;
        int action;
    } navButtons[] = {{"首行", 0}, {"上行", 1}, {"下行", 2}, {"尾行", 3}, {"增加", 4}, {"删除", 5}, {"选药", 6}};
    for (const auto &n : navButtons) {
        auto *b = new QPushButton(S(n.caption), this);
        b->setObjectName(S("DBNavigator1_") + QString::number(n.action));
        nav->addWidget(b);
        const int action = n.action;
        connect(b, &QPushButton::clicked, this, [this, action] {
            BillRowSet &lines = m_record->lines();
            const int count = lines.rowCount();
            // The grid has no current cell after a model reset, for example after a line was
            // added; the row set's current row then stands in.
            int current = DBGridEh1->currentIndex().isValid() ? DBGridEh1->currentIndex().row() : lines.currentRow();
            switch (action) {
            // Moves are held within the table. With no lines, "next" and "last" give -1 and
            // "previous" gives 0, and the range test after the switch then leaves the grid alone.
            case 0: current = 0; break;
            case 1: current = qMax(0, current - 1); break;
            case 2: current = qMin(count - 1, current + 1); break;
            case 3: current = count - 1; break;
            case 4: current = m_record->appendLine(); break;
            case 5:
                // After the removal the cursor stays at the same position or goes to the new last
                // line: deleting row 2 of 0 to 2 gives min(2, 1) = 1, and deleting a lone line
                // gives -1, which selects nothing.
                if (m_record->editable() && current >= 0 && current < count)
                    lines.removeRow(current);
                current = qMin(current, lines.rowCount() - 1);
                break;
            case 6:
                // Returns without moving the cursor, since chooseDrugs picks and adds the lines
                // itself.
                DMForm::ReportErrors([this, current] { chooseDrugs(current); });
                return;
            }
            // Lands in the drug code column, so that the user can type a code straight away.
            if (current >= 0 && current < lines.rowCount())
                DBGridEh1->setCurrentIndex(m_linesModel->index(current, m_linesModel->columnOf(S("YPBM"))));
        });
    }
    nav->addStretch();
    layout->addLayout(nav);

    // The veterinary layout has no such panel, so other uses of m_quick test the pointer first.
    if (!m_veterinary) {
        m_quick = new PrescriptionQuickLinesPanel(*m_record, units, usages, frequencies, this);
        layout->addWidget(m_quick, 1);
        // The panel changes the lines behind the grid's back, so the grid is moved to the row that
        // is now current. The stock is refreshed by hand because choosing the row that is already
        // current sends no signal.
        connect(m_quick, &PrescriptionQuickLinesPanel::linesFilled, this, [this] {
            BillRowSet &lines = m_record->lines();
            if (lines.currentRow() >= 0 && lines.currentRow() < lines.rowCount())
                DBGridEh1->setCurrentIndex(m_linesModel->index(lines.currentRow(), m_linesModel->columnOf(S("YPBM"))));
            DMForm::ReportErrors([this] { refreshStock(); });
        });
        // The record already holds the follow-up, so its number is copied into the box and shown;
        // going through Edit_IDExit would ask the record to open it again.
        connect(m_quick, &PrescriptionQuickLinesPanel::followUpDone, this, [this] {
            m_showing = true;
            Edit_ID->setText(m_record->header().value(0, S("ID")).toString());
            m_showing = false;
            showOpenedRecord();
        });
        // A field without an editor in this layout yields a null pointer and the request is
        // dropped.
        connect(m_quick, &PrescriptionQuickLinesPanel::focusField, this, [this](const QString &field) {
            if (QWidget *w = m_editors.value(field))
                w->setFocus();
        });
    }

    auto *pictures = new QGroupBox(S("图片"), this);
    auto *pl = new QGridLayout(pictures);
    // The lists are filled in slot order, so slot n is at index n - 1. The digit at the end of the
    // object name is what pictureButtonClick reads the slot from, so it must remain the last
    // character.
    for (int slot = 1; slot <= 5; ++slot) {
        pl->addWidget(new QLabel(S("图片") + QString::number(slot), pictures), 0, slot - 1);
        const struct {
            const char *name;
            const char *caption;
            QList<QPushButton *> *list;
        } kinds[] = {{"btCapture", "拍照", &m_capture},
                     {"btChoice", "选择", &m_choice},
                     {"btDelete", "删除", &m_delete},
                     {"btBrowse", "浏览", &m_browse}};
        int r = 1;
        for (const auto &k : kinds) {
            auto *b = new QPushButton(S(k.caption), pictures);
            b->setObjectName(S(k.name) + QString::number(slot));
            connect(b, &QPushButton::clicked, this, &TFormXS_CF_Add::pictureButtonClick);
            pl->addWidget(b, r++, slot - 1);
            k.list->append(b);
        }
        // last() is the button just made for this slot. Capture and choice follow the editable
        // state, while delete and browse depend on the slot and are set by updatePictureButtons.
        m_capture.last()->setProperty("Tag", kInputTag);
        m_choice.last()->setProperty("Tag", kInputTag);
        m_inputs << m_capture.last() << m_choice.last();
    }
    layout->addWidget(pictures);

    auto *actions = new QHBoxLayout;
    btSave1 = button("btSave1", "保存[&S]", false);
    btSubmit = button("btSubmit", "提交[&S]", false);
    QPushButton *btDefault = button("btDefault", "设为默认", false);
    QPushButton *btCancel = button("btCancel", "取消默认", false);
    QPushButton *btPrint = button("btPrint", "打印[&P]", false);
    QPushButton *btFormat = button("btFormat", "打印格式", false);
    QPushButton *btExit = button("btExit", "退出[&E]", false);
    connect(btSave1, &QPushButton::clicked, this, &TFormXS_CF_Add::btSave1Click);
    connect(btSubmit, &QPushButton::clicked, this, &TFormXS_CF_Add::btSubmitClick);
    connect(btDefault, &QPushButton::clicked, this, &TFormXS_CF_Add::btDefaultClick);
    connect(btCancel, &QPushButton::clicked, this, &TFormXS_CF_Add::btCancelClick);
    connect(btPrint, &QPushButton::clicked, this, &TFormXS_CF_Add::btPrintClick);
    connect(btFormat, &QPushButton::clicked, this, &TFormXS_CF_Add::btFormatClick);
    connect(btExit, &QPushButton::clicked, this, &TFormXS_CF_Add::btExitClick);
    actions->addStretch();
    for (QPushButton *b : {btSave1, btSubmit, btDefault, btCancel, btPrint, btFormat, btExit})
        actions->addWidget(b);
    layout->addLayout(actions);
    resize(1000, 680);
}

// Fills the combo box and m_departmentCodes in step, so that an index in one is the index in the
// other. Signals are muted because the first item added becomes current and would count as a
// change of department.
void TFormXS_CF_Add::fillDepartments()
{
    RowSetModel departments;
    DMForm::OpenDepartments(departments, false, true);
    m_showing = true;
    DBLookupComboboxEh_BM->clear();
    m_departmentCodes.clear();
    for (int r = 0; r < departments.rowCount(); ++r) {
        m_departmentCodes << departments.value(r, S("BM")).toString();
        DBLookupComboboxEh_BM->addItem(departments.value(r, S("MC")).toString());
    }
    m_showing = false;
}

// Tells the record the department first, because the lists of doctors and dispensers are asked for
// right after it. An index outside the code list, such as -1 for no choice, gives an empty code.
void TFormXS_CF_Add::departmentChanged()
{
    const int i = DBLookupComboboxEh_BM->currentIndex();
    const QString code = i >= 0 && i < m_departmentCodes.size() ? m_departmentCodes[i] : QString();
    m_record->setDepartment(code, DBLookupComboboxEh_BM->currentText());
    // Refilling an editable combo box puts its first item into the text. Without the mute that
    // name would be written into the header; showHeader then brings back the names that are stored
    // there.
    m_showing = true;
    m_doctor->clear();
    m_doctor->addItems(m_record->doctors());
    m_dispenser->clear();
    m_dispenser->addItems(m_record->dispensers());
    m_showing = false;
    showHeader();
}

// Copies the header row into the widgets found in m_editors; with no open record it leaves them as
// they are. It ends by clearing m_showing, so a caller that needs the mute for longer must set it
// again.
void TFormXS_CF_Add::showHeader()
{
    if (!m_record->isOpen())
        return;
    m_showing = true;
    // A save may have moved a new prescription to the next free number.
    if (Edit_ID->text() != m_record->numberText() && !m_record->numberText().isEmpty())
        Edit_ID->setText(m_record->numberText());
    BillRowSet &h = m_record->header();
    for (auto it = m_editors.cbegin(); it != m_editors.cend(); ++it) {
        const QVariant v = h.value(0, it.key());
        // The ratio is printed through a double, so a stored 15.00 shows as 15, the same text as
        // the item in the list. A null stays empty instead of showing as 0.
        const QString text = it.key() == QLatin1String("BL") && !v.isNull() ? QString::number(v.toDouble()) : v.toString();
        if (auto *e = qobject_cast<QLineEdit *>(it.value()))
            e->setText(text);
        else if (auto *c = qobject_cast<QComboBox *>(it.value()))
            c->setCurrentText(text);
        else if (auto *b = qobject_cast<QCheckBox *>(it.value()))
            b->setChecked(text == QLatin1String("T"));
    }
    m_showing = false;
}

// Shows a record that has just been opened: date and department first, then the lists that hang on
// the department, and the permissions last.
void TFormXS_CF_Add::showOpenedRecord()
{
    m_showing = true;
    DateTimePicker_RQ->setDateTime(m_record->header().value(0, S("RQ")).toDateTime());
    // The index is set while muted and departmentChanged is called by hand. The doctors are thus
    // loaded once, even if the index stays the same and Qt sends no signal.
    const int i = int(m_departmentCodes.indexOf(m_record->header().value(0, S("BMBM")).toString()));
    DBLookupComboboxEh_BM->setCurrentIndex(i);
    m_showing = false;
    departmentChanged();
    showHeader();
    applyState();
}

// Opens the number that the box has passed to the record. When nothing is opened, the controls are
// still updated to match the record.
void TFormXS_CF_Add::Edit_IDExit()
{
    DMForm::ReportErrors([this] {
        if (!m_record->openNumber()) {
            // The record has dropped the number while the box still shows it, so the box is
            // emptied to agree with the record.
            if (m_record->numberText().isEmpty() && !Edit_ID->text().isEmpty()) {
                m_showing = true;
                Edit_ID->clear();
                m_showing = false;
            }
            applyState();
            return;
        }
        showOpenedRecord();
        // A new prescription that already has a line puts the grid's cursor in its drug code cell.
        if (m_record->isNew() && m_record->lines().rowCount() > 0)
            DBGridEh1->setCurrentIndex(m_linesModel->index(0, m_linesModel->columnOf(S("YPBM"))));
    });
}

// Brings the widgets in line with one snapshot of the record's permissions. Call it after anything
// that may change them, as the open, save and print paths do.
void TFormXS_CF_Add::applyState()
{
    const PrescriptionRecord::Controls c = m_record->controls();
    btSave1->setVisible(c.saveVisible);
    // An empty caption means no change, so the button keeps its present text.
    btSubmit->setText(c.submitCaption.isEmpty() ? btSubmit->text() : c.submitCaption);
    btSubmit->setVisible(c.submitVisible);
    for (QWidget *w : m_inputs)
        w->setEnabled(c.editorsEnabled);
    DateTimePicker_RQ->setEnabled(c.dateEnabled);
    // The grid as a widget stays enabled, so a locked prescription can still be scrolled and its
    // lines selected; the model refuses the edits.
    m_linesModel->setReadOnly(!c.editorsEnabled);
    if (m_quick)
        m_quick->recordShown();
    updatePictureButtons();
    refreshStock();
}

// Needed after a picture is set or removed as well as after a change of state, since both
// permissions are asked per slot.
void TFormXS_CF_Add::updatePictureButtons()
{
    for (int slot = 1; slot <= 5; ++slot) {
        m_browse[slot - 1]->setEnabled(m_record->canBrowse(slot));
        m_delete[slot - 1]->setEnabled(m_record->canDelete(slot));
    }
}

void TFormXS_CF_Add::refreshStock()
{
    BillRowSet &lines = m_record->lines();
    const int row = lines.currentRow();
    // A missing row or a line without a drug empties the box, and the record is not asked for a
    // stock.
    const QString drug = row >= 0 && row < lines.rowCount() ? lines.value(row, S("YPBM")).toString() : QString();
    Edit_KCSL->setText(drug.isEmpty() ? QString() : m_record->stockText(drug));
}

// Turns a typed text into a drug on the given line. No match brings a warning, a single match is
// taken at once, and several open a list to pick from.
void TFormXS_CF_Add::enterDrugText(int row, const QString &text)
{
    if (text.isEmpty() || !m_record->editable())
        return;
    RowSetModel matches;
    matches.load(m_record->drugMatches(text));
    if (matches.rowCount() == 0) {
        FormDM->prompter().warn(S("无符合条件的药品！"), S("提示："));
        return;
    }
    // A true result from the list ends the entry here and leaves the line unchanged.
    if (matches.rowCount() > 1 && DMForm::ShowDrugMatches(matches, S("LSF")))
        return;
    // With a single match no list was shown and the current row may be -1; qMax makes that row 0.
    m_record->enterDrug(row, matches, qMax(0, matches.currentRow()));
    refreshStock();
}

// Picks drugs from the stock list and enters them from the given line on. A true result from
// CheckFilled stops it, because the stock department must be known before the list can be opened.
void TFormXS_CF_Add::chooseDrugs(int row)
{
    if (!m_record->editable())
        return;
    if (BLL_2::CheckFilled(m_record->header().value(0, S("BMBM")).toString(), S("部门")))
        return;
    TChoiceYP_KC rec;
    rec.DeptCode = m_record->stockDepartment();
    rec.PriceColumn = S("LSJ");
    rec.BillKind = Prescription::kKind;
    QStringList codes;
    if (!DMForm::ChooseDrugsWithStock(rec, codes))
        return;
    BillRowSet &lines = m_record->lines();
    // A row outside the table, as with an empty grid, gets a fresh line first.
    if (row < 0 || row >= lines.rowCount())
        row = m_record->appendLine();
    for (int i = 0; i < codes.size(); ++i) {
        if (i > 0)
            row = m_record->appendLine();
        enterDrugText(row, codes[i]);
    }
}

// isModified is true after typing and is reset by setText, so a diagnosis filled in by showHeader
// starts no search when the field is left.
void TFormXS_CF_Add::diagnosisTyped()
{
    if (m_showing || !m_record->editable() || !DBEdit_JBBM->isModified())
        return;
    // Cleared before the search, because the pick list takes the focus and could make the edit
    // finish a second time.
    DBEdit_JBBM->setModified(false);
    DMForm::ReportErrors([this] {
        const QString text = DBEdit_JBBM->text().trimmed();
        if (text.isEmpty())
            return;
        const Db::Rows rows = m_record->diseaseMatches(text);
        QString code, name;
        // One match is taken without asking. None or several open the pick list with the typed
        // text, and leaving that list without a choice keeps the text as typed.
        if (rows.size() == 1) {
            code = rows.front().text(S("BM"));
            name = rows.front().text(S("MC"));
        } else if (!DMForm::ChooseDisease(code, name, text)) {
            return;
        }
        m_record->setDiagnosis(code, name);
        // The panel is told after the record has the new diagnosis, so that it can work from the
        // current state.
        showHeader();
        if (m_quick)
            m_quick->diagnosisChanged();
    });
}

void TFormXS_CF_Add::btChoiceJBClick()
{
    DMForm::ReportErrors([this] {
        QString code, name;
        // The editable test stands first, so on a locked prescription the pick list is not even
        // opened. It starts with an empty search text, unlike the typed way in diagnosisTyped.
        if (m_record->editable() && DMForm::ChooseDisease(code, name, QString())) {
            m_record->setDiagnosis(code, name);
            showHeader();
            if (m_quick)
                m_quick->diagnosisChanged();
        }
    });
}

void TFormXS_CF_Add::btChoiceWLDWClick()
{
    DMForm::ReportErrors([this] {
        QString code, name;
        // A chosen customer and a member card both end in fillPatient with a customer code, so
        // patient data is filled in the same way by either button.
        if (m_record->editable() && DMForm::ChoosePartner(code, name, S("KH"))) {
            m_record->fillPatient(code);
            showHeader();
        }
    });
}

void TFormXS_CF_Add::btReadHYKClick()
{
    DMForm::ReportErrors([this] {
        QString code, card;
        if (m_record->editable() && DMForm::InputMemberCard(this, code, card)) {
            m_record->fillPatient(code);
            showHeader();
        }
    });
}

// The reading functions get no model or port as arguments, so the global settings are switched to
// those of the CFD section for the time of the reading and put back afterwards.
void TFormXS_CF_Add::btReadSFZClick()
{
    if (!m_record->editable())
        return;
    TGlobalSettings &g = FormDM->GlobalSettings;
    const QString model = g.CardType, port = g.CardPort;
    // Without an ini file the model is empty, neither reader below matches, and the card row stays
    // blank.
    g.CardType = FormDM->DefaultIni ? FormDM->DefaultIni->ReadString(S("CFD"), S("XH")) : QString();
    g.CardPort = FormDM->DefaultIni ? FormDM->DefaultIni->ReadString(S("CFD"), S("DK")) : QString();
    MapRowSet card;
    card.appendRow();
    // Everything thrown is caught here so that the two restoring lines below are reached;
    // otherwise the rest of the program would go on with this window's reader settings.
    try {
        if (g.CardType == QLatin1String("DKQ-116D"))
            CardHelper::ReadIdCardInfo116D(card, nullptr, 1);
        else if (g.CardType == QLatin1String("DKQ-A16D"))
            CardHelper::ReadIdCardInfoA16D(card, nullptr, 1);
    } catch (...) {
        // A failing reader reads nothing.
    }
    g.CardType = model;
    g.CardPort = port;
    // An empty name is the sign that nothing was read, and the patient fields then keep their
    // values.
    if (card.value(0, S("XM")).toString().isEmpty())
        return;
    m_record->fillFromIdCard(card.value(0, S("XM")).toString(), card.value(0, S("SFZ")).toString(),
                             card.value(0, S("XB")).toString(), card.value(0, S("SR")).toString(),
                             card.value(0, S("DZ")).toString());
    showHeader();
}

void TFormXS_CF_Add::btVidioClick()
{
    DMForm::ReportErrors([this] {
        IniFile *ini = FormDM->DefaultIni.get();
        const QString folder = BLL_2::ProgramFolder();
        QString program = ini ? ini->ReadString(S("CFD"), S("VideoExe"), QDir(folder).filePath(S("Video/Video.exe")))
                              : QString();
        // If the configured program is not there, the user picks one and the choice is written to
        // the ini file, so the next click starts it without asking.
        if (!QFileInfo::exists(program)) {
            QFileDialog dialog(this, S("选择视频交流执行文件"), folder, S("视频交流(*.exe)"));
            dialog.setDefaultSuffix(S("exe"));
            dialog.setFileMode(QFileDialog::ExistingFile);
            if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
                return;
            program = dialog.selectedFiles().first();
            if (ini)
                ini->WriteString(S("CFD"), S("VideoExe"), program);
        }
        if (!FormDM->runner().startDetached(program, {}))
            FormDM->prompter().warn(S("无法启动程序：") + program, S("提示："));
    });
}

// Saves, and on a refusal puts the cursor in the field that the record names, if this layout has
// an editor for it. The header and permissions are shown again after success and failure alike,
// since either may have changed. The save button passes purpose 0 and submit passes 1.
bool TFormXS_CF_Add::saveWithFocus(int purpose)
{
    QString focus;
    const bool saved = m_record->save(purpose, &focus);
    if (!saved && !focus.isEmpty())
        if (QWidget *w = m_editors.value(focus))
            w->setFocus();
    showHeader();
    applyState();
    return saved;
}

void TFormXS_CF_Add::btSave1Click()
{
    DMForm::ReportErrors([this] {
        if (m_record->editable())
            saveWithFocus(0);
    });
}

// Takes one of three ways: in remote mode with mode 0 the record submits, in remote mode otherwise
// a pharmacist reviews, and without remote mode the prescription is saved and reviewed on the
// spot. The window closes only after the record reports success.
void TFormXS_CF_Add::btSubmitClick()
{
    DMForm::ReportErrors([this] {
        if (!m_record->isOpen())
            return;
        if (m_record->reviewMode() == Prescription::ReviewMode::Remote && m_record->mode() == 0) {
            if (m_record->submit()) {
                // Set before accept(), so that closing the window does not bring up the record's
                // closing question.
                m_closing = true;
                accept();
            }
            return;
        }
        if (m_record->reviewMode() == Prescription::ReviewMode::Remote) {
            const std::optional<PrescriptionReviewResult> r = remoteReview();
            if (!r)
                return;
            PrescriptionReviewResult result = *r;
            // The review dialog's pharmacist is replaced by the operator who is logged in.
            result.pharmacist = FormDM->SessionOperator.Name;
            if (m_record->writeReview(result)) {
                m_closing = true;
                accept();
            }
            return;
        }
        // The save must succeed before the review opens. If the review is then cancelled, the
        // prescription stays saved and the window stays open.
        if (!saveWithFocus(1))
            return;
        const std::optional<PrescriptionReviewResult> r = onSiteReview();
        if (r && m_record->writeReview(*r)) {
            m_closing = true;
            accept();
        }
    });
}

void TFormXS_CF_Add::btDefaultClick() { m_record->setDefault(); }

void TFormXS_CF_Add::btCancelClick() { m_record->clearDefault(); }

// One slot serves all twenty picture buttons: the start of the sender's name gives the action and
// its last digit the slot, so btDelete3 clears picture 3. Called without a sender it gets slot 0
// and does nothing.
void TFormXS_CF_Add::pictureButtonClick()
{
    const QString name = sender() ? sender()->objectName() : QString();
    const int slot = name.isEmpty() ? 0 : name.right(1).toInt();
    if (slot < 1 || slot > 5)
        return;
    DMForm::ReportErrors([this, &name, slot] {
        if (name.startsWith(QLatin1String("btCapture"))) {
            // The permission is tested before the camera opens, so no picture is taken that could
            // not be stored.
            if (m_record->editable())
                m_record->setPicture(slot, takePicture(slot));
        } else if (name.startsWith(QLatin1String("btChoice"))) {
            if (m_record->editable())
                m_record->setPicture(slot, choosePicture());
        } else if (name.startsWith(QLatin1String("btDelete"))) {
            m_record->clearPicture(slot);
        } else if (name.startsWith(QLatin1String("btBrowse"))) {
            if (m_record->canBrowse(slot))
                showPicture(m_record->picture(slot), m_record->showsReviewedStamp());
        }
        updatePictureButtons();
    });
}

void TFormXS_CF_Add::btPrintClick()
{
    DMForm::ReportErrors([this] {
        bool preview = false;
        // The record may have changed while it made the document, so the window is refreshed
        // before the result is looked at, even when there is nothing to print.
        const std::optional<Report::Document> document = m_record->printDocument(&preview);
        showHeader();
        applyState();
        if (!document)
            return;
        // The message follows a successful direct print; after a preview it would claim a print
        // that may not have taken place.
        if (printDocument(*document, preview) && !preview)
            FormDM->prompter().inform(S("打印完成！"), S("提示："));
    });
}

void TFormXS_CF_Add::btFormatClick()
{
    DMForm::ReportErrors([this] { DMForm::EditPrintFormats(S("DJ"), Prescription::kKind, this); });
}

void TFormXS_CF_Add::btExitClick() { close(); }

// Handles the window frame and the exit button, both of which arrive as a close event. Ignoring
// the event keeps the window open.
void TFormXS_CF_Add::closeEvent(QCloseEvent *event)
{
    if (!m_closing && !m_record->closeQuery()) {
        event->ignore();
        return;
    }
    // QDialog::closeEvent calls reject(), which is overridden below, so without this flag the user
    // would be asked twice.
    m_closing = true;
    QDialog::closeEvent(event);
}

// Reached directly by Esc, which sends no close event first, so the question has to be asked here
// too.
void TFormXS_CF_Add::reject()
{
    if (!m_closing && !m_record->closeQuery())
        return;
    m_closing = true;
    QDialog::reject();
}

void TFormXS_CF_Add::keyPressEvent(QKeyEvent *event)
{
    // Enter moves to the next control, except in the lines' grid.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && focusWidget() != DBGridEh1) {
        // Returning here also keeps Enter from QDialog, which would press the default button.
        // Other keys go on to QDialog, among them Esc, which ends in reject().
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}
