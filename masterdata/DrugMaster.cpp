/*
 * Edits the drug table BM_YP one page at a time: rows are loaded, changed in memory and written
 * back as a batch of deletes, updates and inserts. Text typed in the grid passes from the dataset
 * to its master's enterText(), which checks codes, runs look-ups and stores results through
 * DrugRows::setValue(), where dependent fields follow. rememberLoaded() snapshots the rows after
 * each load and successful write, and pending changes are measured against that snapshot. The
 * extra texts, the uploads and the synchronisation do not go through this batch. The code look-ups
 * at the end reach a row only through a setter.
 */
#include "DrugMaster.h"

#include "ApiService.h"
#include "BarcodeDictionary.h"
#include "BusinessHelpers.h"
#include "CodeLookups.h"
#include "CodeRules.h"
#include "DataModule.h"
#include "IniFile.h"
#include "InsuranceSwitchboard.h"
#include "ListFilters.h"
#include "MainWindowState.h"
#include "NumberEntry.h"
#include "PagedList.h"
#include "Pinyin.h"
#include "Rights.h"

#include <QColor>
#include <QDateTime>
#include <QSqlField>
#include <QSqlRecord>

#include <cmath>

const QString DrugMaster::kFormName = QStringLiteral("FormZL_YP");
const QString DrugMaster::kCaption = QStringLiteral("药品资料");
// These values are markers held in m_category in place of a real category code; listCondition()
// turns each into its own condition.
const QString DrugMaster::kAllCategories = QStringLiteral("%");
const QString DrugMaster::kNoCategory = QStringLiteral("??");
// Stands for drugs whose LB is literally "%", since "%" itself already means all categories.
const QString DrugMaster::kPercentCategory = QStringLiteral("@@");

namespace {

const QString kWarnCaption = QStringLiteral("提示：");
/// The hidden field that holds the code a row was read under (empty for new rows).
const QString kReadCode = QStringLiteral("BM__");
// A calculated field that is kept out of m_columns, so it is shown but neither compared nor
// written.
const QString kMargin = QStringLiteral("MLL");
constexpr int kJpLength = 20;
constexpr int kSyncPageSize = 50;

Db::Connection &db() { return FormDM->MainConnection; }
Prompter &prompter() { return FormDM->prompter(); }

bool isEmpty(const QVariant &v) { return v.isNull() || v.toString().trimmed().isEmpty(); }

// Decides whether a value counts as edited. Null equals only null, so clearing a field to null is
// a change even where the old text was empty. Numbers are compared with a tolerance of 1e-9, so
// 12.5 and "12.50" in a numeric column are the same and cause no update.
bool sameValue(const QVariant &a, const QVariant &b, FieldKind kind)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    if (isNumericKind(kind) || kind == FieldKind::Integer)
        return std::fabs(a.toDouble() - b.toDouble()) < 1e-9;
    return a.toString() == b.toString();
}

// Joins both names before taking the initials, then cuts the result to twenty characters.
QString initialsOf(const QString &name, const QString &commonName)
{
    return BLL_1::PinyinInitials(name + commonName).left(kJpLength);
}

// Maps the type names in GG_TB_MX to field kinds. A type not listed here is treated as text.
FieldKind kindOfType(const QString &type)
{
    const QString t = type.toLower();
    if (t == QLatin1String("int") || t == QLatin1String("identity"))
        return FieldKind::Integer;
    if (t == QLatin1String("numeric"))
        return FieldKind::Bcd;
    if (t == QLatin1String("datetime"))
        return FieldKind::DateTime;
    if (t == QLatin1String("image"))
        return FieldKind::Other;
    return FieldKind::Text;
}

} // namespace

// ---- the dataset ---------------------------------------------------------------------------

DrugRows::DrugRows(DrugMaster &master, QObject *parent) : RowSetModel(parent), m_master(master) {}

// Stores the value and then updates what depends on it: LSJ or JJ recomputes the margin, JJ is
// copied to GZJ, and MC rebuilds JP. The dependent fields are written with the base class method,
// so they trigger no further rules. Code that must set a field without these effects calls
// RowSetModel::setValue() explicitly.
void DrugRows::setValue(int row, const QString &field, const QVariant &v)
{
    RowSetModel::setValue(row, field, v);
    if (row < 0 || row >= rowCount())
        return;
    const QString f = field.toUpper();
    if (f == QLatin1String("LSJ") || f == QLatin1String("JJ"))
        RowSetModel::setValue(row, kMargin, DrugMaster::grossMargin(value(row, "LSJ"), value(row, "JJ")));
    if (f == QLatin1String("JJ"))
        RowSetModel::setValue(row, QStringLiteral("GZJ"), value(row, "JJ"));
    if (f == QLatin1String("MC"))
        RowSetModel::setValue(row, QStringLiteral("JP"),
                              initialsOf(value(row, "MC").toString(), value(row, "TYMC").toString()));
}

// Presets a new row only during an import: the selected category, unless all are shown, and
// QY_FLAG "T". Outside an import insertDrug() fills the row itself.
int DrugRows::appendRow()
{
    const int row = RowSetModel::appendRow();
    if (m_master.importing()) {
        if (m_master.category() != DrugMaster::kAllCategories)
            setValue(row, QStringLiteral("LB"), m_master.category());
        setValue(row, QStringLiteral("QY_FLAG"), QStringLiteral("T"));
    }
    return row;
}

QVariant DrugRows::data(const QModelIndex &index, int role) const
{
    // Rows with QY_FLAG "F" are drawn in gray; the other roles are left to the base class.
    if (role == Qt::ForegroundRole && index.isValid()
        && value(index.row(), QStringLiteral("QY_FLAG")).toString() == QLatin1String("F"))
        return QColor(Qt::gray);
    return RowSetModel::data(index, role);
}

// Only text typed by the user is diverted to enterText(); other types and roles go to the base
// class. The result is true even if enterText() rejects the text, in which case the row simply
// keeps its old value.
bool DrugRows::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.column() >= fieldCount()
        || value.typeId() != QMetaType::QString)
        return RowSetModel::setData(index, value, role);
    m_master.enterText(index.row(), fieldAt(index.column()).name, value.toString());
    return true;
}

// Locks the code of a drug already stored for operators without the right YPBMTZ. A new row has no
// original code, so its code stays editable. enterText() checks the same right again.
Qt::ItemFlags DrugRows::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = RowSetModel::flags(index);
    if (index.isValid() && index.column() < fieldCount()
        && fieldAt(index.column()).name.compare(QLatin1String("BM"), Qt::CaseInsensitive) == 0
        && !m_master.originalCode(index.row()).isEmpty() && DMForm::LacksOtherRight(false, QStringLiteral("YPBMTZ")))
        f &= ~Qt::ItemIsEditable;
    return f;
}

// ---- set-up --------------------------------------------------------------------------------

DrugMaster::DrugMaster(QObject *parent) : QObject(parent), m_rows(*this, this) { declareFields(); }

// Builds the dataset from the column descriptions in GG_TB_MX, so the columns shown and saved
// follow that table. The constructor calls this, which means the main connection must be usable
// before a DrugMaster is created.
void DrugMaster::declareFields()
{
    const Db::Rows cols = db().select(
        QStringLiteral("select MC,LX,KD,XSW,SM from GG_TB_MX where upper(TableName)='BM_YP' order by XH"));
    for (const Db::Row &c : cols) {
        DataField f;
        // Gives the key column one fixed spelling, whatever case the description table uses.
        f.name = c.text("MC").toUpper() == QLatin1String("BM") ? QStringLiteral("BM") : c.text("MC");
        f.label = c.text("SM");
        f.kind = kindOfType(c.text("LX"));
        if (f.kind == FieldKind::Text)
            f.size = c.integer("KD");
        else if (f.kind == FieldKind::Bcd) {
            // For decimals, size holds the digits after the point and precision the total width:
            // KD 12 with XSW 4 gives precision 12 and size 4.
            f.size = c.integer("XSW");
            f.precision = c.integer("KD");
        }
        m_rows.addField(f);
        // m_columns lists the stored columns only. The two fields added after the loop are left
        // out, which keeps them out of every update and insert.
        m_columns << f.name;
    }
    DataField margin;
    margin.name = kMargin;
    margin.label = QStringLiteral("毛利率(%)");
    margin.kind = FieldKind::Bcd;
    margin.size = 2;
    margin.displayFormat = QStringLiteral("0.00");
    margin.calculated = true;
    margin.readOnly = true;
    m_rows.addField(margin);
    DataField key;
    key.name = kReadCode;
    key.visible = false;
    key.calculated = true;
    m_rows.addField(key);
}

void DrugMaster::readSettings()
{
    m_formPageSize = BLL_1::FormPageSize(kFormName);
    m_moreProperty = FormDM->DefaultIni ? FormDM->DefaultIni->ReadBool(kFormName, QStringLiteral("MoreProperty"), false)
                                        : false;
}

void DrugMaster::writeSettings() const
{
    if (!FormDM->DefaultIni)
        return;
    FormDM->DefaultIni->WriteInteger(kFormName, QStringLiteral("PageSize"), m_formPageSize);
    FormDM->DefaultIni->WriteBool(kFormName, QStringLiteral("MoreProperty"), m_moreProperty);
}

int DrugMaster::pageSize() const { return BLL_1::EffectivePageSize(m_formPageSize, 1); }

// ---- the list ------------------------------------------------------------------------------

void DrugMaster::setCategory(const QString &value, const QString &caption, bool hasChildren)
{
    m_category = value;
    m_categoryCaption = caption;
    m_categoryHasChildren = hasChildren;
}

void DrugMaster::setFilter(const QString &fieldCaption, const QString &text)
{
    m_filterField = fieldCaption;
    m_filterText = text;
}

// Joins the active restrictions with "and", adding each parameter at the moment its placeholder is
// added, so the order of the blocks must stay the same for both. Category "01" with marketing
// class "X" gives "LB like ? escape '\' and YXFL=?" with the values "01%" and "X".
SqlCondition DrugMaster::listCondition() const
{
    QStringList parts;
    Db::Params params;
    if (m_category == kNoCategory)
        parts << QStringLiteral("(LB is null or LB='')"); // both are the empty category
    else if (m_category == kPercentCategory)
        parts << QStringLiteral("LB='%'");
    else if (m_category != kAllCategories && !m_category.isEmpty()) {
        // Matches by prefix, so a category also shows the drugs of codes that begin with it: "01"
        // finds "0101". Escaping keeps a "%" or "_" inside a code literal.
        parts << QStringLiteral("LB like ? escape '\\'");
        params << Db::escapeLike(m_category) + QLatin1Char('%');
    }
    if (m_marketing != QStringLiteral("全部") && !m_marketing.isEmpty()) {
        parts << QStringLiteral("YXFL=?");
        params << m_marketing;
    }
    if (m_hideDisabled)
        parts << QStringLiteral("QY_FLAG='T'");
    if (DMForm::LacksOtherRight(false, QStringLiteral("SEE_ALL_YP")))
        parts << QStringLiteral("(BJ is null or BJ<>'*')");
    const SqlCondition filter = BLL_1::DrugFilterClause(m_filterField, m_filterText, QString());
    if (!filter.isEmpty()) {
        // The brackets keep an "or" inside the filter from loosening the conditions before it.
        parts << QLatin1Char('(') + filter.text + QLatin1Char(')');
        params += filter.params;
    }
    return {parts.join(QStringLiteral(" and ")), params};
}

// Loads one page and makes it the new baseline. Pending changes are offered for saving first: a
// failed save cancels the reload, while answering No discards them, as the rows and the pending
// list are replaced. A page below 1 becomes 1.
void DrugMaster::reload(int page)
{
    if (hasPendingChanges()
        && prompter().askYesNo(QStringLiteral("数据没有保存，现在保存吗？"), kDefaultCaption, PromptButton::Yes)
        && !save())
        return; // the rows that failed to save stay in the list
    m_page = std::max(1, page);
    const int size = pageSize();
    int pages = 0, records = 0;
    const Db::Rows rows = BLL_1::OpenPagedQuery(QStringLiteral("BM_YP"), QStringLiteral("BM"), QStringLiteral("*"),
                                                listCondition(), size, m_page, pages, records);
    // A size of 0 means no paging, so the counts are taken from the rows received: one page, or
    // none for an empty result.
    if (size == 0) {
        pages = rows.empty() ? 0 : 1;
        records = int(rows.size());
    }
    m_pageCount = pages;
    m_recordCount = records;
    m_rows.load(rows);
    // Loaded rows have not passed through DrugRows::setValue(), so their margin is computed here.
    // The base class method is enough, as nothing depends on the margin.
    for (int r = 0; r < m_rows.rowCount(); ++r)
        m_rows.RowSetModel::setValue(r, kMargin, grossMargin(m_rows.value(r, "LSJ"), m_rows.value(r, "JJ")));
    // Must follow the load, because it records the loaded values and clears the list of deletions.
    rememberLoaded();
    if (m_rows.rowCount() > 0)
        m_rows.setCurrentRow(0);
}

void DrugMaster::changePageSize(int formPageSize)
{
    m_formPageSize = std::max(0, formPageSize);
    reload(1);
}

void DrugMaster::movePage(PageMove move)
{
    // reload() raises a page of 0 to 1, so Prior on the first page stays there. Next and Last are
    // kept within the known page count, with 1 as the lowest page for an empty list.
    switch (move) {
    case PageMove::First: reload(1); break;
    case PageMove::Prior: reload(m_page - 1); break;
    case PageMove::Next: reload(std::min(m_page + 1, std::max(1, m_pageCount))); break;
    case PageMove::Last: reload(std::max(1, m_pageCount)); break;
    }
}

// ---- pending rows --------------------------------------------------------------------------

void DrugMaster::rememberLoaded()
{
    // Starts a new baseline: deletions are forgotten, each row gets its present code as the read
    // code, and its values are kept under that code in the order of m_columns. After a save this
    // turns new rows into stored ones, so the next save updates them and does not insert them
    // again.
    m_pending = {};
    for (int r = 0; r < m_rows.rowCount(); ++r) {
        const QString code = text(r, "BM");
        m_rows.RowSetModel::setValue(r, kReadCode, code);
        std::vector<QVariant> values;
        values.reserve(size_t(m_columns.size()));
        for (const QString &c : m_columns)
            values.push_back(m_rows.value(r, c));
        m_pending.originals[code] = std::move(values);
    }
}

// Gives the code under which the row is stored, even after BM was edited. An empty result marks a
// new row or an invalid index.
QString DrugMaster::originalCode(int row) const
{
    if (row < 0 || row >= m_rows.rowCount())
        return {};
    return m_rows.value(row, kReadCode).toString();
}

// A row without a read code is new and counts as changed, even if nothing was typed into it.
bool DrugMaster::rowChanged(int row) const
{
    const auto it = m_pending.originals.find(originalCode(row));
    if (originalCode(row).isEmpty() || it == m_pending.originals.end())
        return true;
    for (int i = 0; i < m_columns.size(); ++i) {
        const DataField *f = m_rows.field(m_columns[i]);
        if (!sameValue(m_rows.value(row, m_columns[i]), it->second[size_t(i)], f->kind))
            return true;
    }
    return false;
}

bool DrugMaster::hasPendingChanges() const
{
    if (!m_pending.deleted.empty())
        return true;
    for (int r = 0; r < m_rows.rowCount(); ++r)
        if (rowChanged(r))
            return true;
    return false;
}

// Writes deletions, then updates, then inserts, so that a new row can reuse a code freed by either
// earlier step. It opens no transaction and does not reset the pending state: the caller must wrap
// it in a transaction and call rememberLoaded() after the commit.
void DrugMaster::writePending(Db::Connection &conn) const
{
    const Db::Dialect &d = conn.dialect();
    for (const QString &code : m_pending.deleted) {
        // The side row of extra texts goes first, since it refers to the drug by its code.
        conn.exec(QStringLiteral("delete from YP_FB where YPBM=?"), {code});
        conn.exec(QStringLiteral("delete from BM_YP where BM=?"), {code});
    }
    // Changed codes first, so that a new row may take a code another row gave up.
    for (int r = 0; r < m_rows.rowCount(); ++r) {
        const QString read = originalCode(r);
        const auto it = m_pending.originals.find(read);
        if (read.isEmpty() || it == m_pending.originals.end())
            continue;
        QStringList sets;
        Db::Params params;
        for (int i = 0; i < m_columns.size(); ++i) {
            // Only columns that differ from the snapshot are set, so a colleague's change to
            // another column of the same drug is not overwritten.
            const QVariant v = m_rows.value(r, m_columns[i]);
            if (sameValue(v, it->second[size_t(i)], m_rows.field(m_columns[i])->kind))
                continue;
            sets << d.ident(m_columns[i]) + QStringLiteral("=?");
            params << v;
        }
        if (sets.isEmpty())
            continue;
        // The row is found by the code it was read with. If BM was changed from "0100001" to
        // "0100009", the new code is among the set values and the old one is in the condition.
        params << read;
        // Zero rows hit means the drug is gone. The exception leaves before the caller's commit,
        // so the batch is not completed halfway.
        if (conn.exec(QStringLiteral("update BM_YP set ") + sets.join(QLatin1Char(',')) + QStringLiteral(" where BM=?"),
                      params)
            != 1)
            throw Db::Error(QStringLiteral("药品[%1]已被其他用户删除！").arg(read));
    }
    for (int r = 0; r < m_rows.rowCount(); ++r) {
        if (!originalCode(r).isEmpty())
            continue;
        QStringList names, marks;
        Db::Params params;
        for (const QString &c : m_columns) {
            // Null columns are left out of the insert, which lets the database apply its own
            // defaults to them.
            const QVariant v = m_rows.value(r, c);
            if (v.isNull())
                continue;
            names << d.ident(c);
            marks << QStringLiteral("?");
            params << v;
        }
        conn.exec(QStringLiteral("insert into BM_YP (") + names.join(QLatin1Char(',')) + QStringLiteral(") values (")
                      + marks.join(QLatin1Char(',')) + QLatin1Char(')'),
                  params);
    }
}

// ---- editing -------------------------------------------------------------------------------

bool DrugMaster::insertDrug()
{
    if (m_importing) {
        m_rows.setCurrentRow(m_rows.appendRow());
        return true;
    }
    if (m_category == kAllCategories) {
        prompter().warn(QStringLiteral("请先在左侧窗口中选择具体的[") + m_categoryCaption + QStringLiteral("]！"),
                        kWarnCaption);
        return false;
    }
    if (m_categoryHasChildren) {
        prompter().warn(QStringLiteral("请先在左侧窗口中选择[") + m_categoryCaption + QStringLiteral("]的最下一级类别！"),
                        kWarnCaption);
        return false;
    }
    QString seed;
    QVariant shelfLife, nearExpiry;
    QString costMethod;
    // The last row of the list serves as the model: its code seeds the proposal, and its shelf
    // life, near-expiry term and CB_FLAG are carried over.
    if (m_rows.rowCount() > 0) {
        const int last = m_rows.rowCount() - 1;
        m_rows.setCurrentRow(last);
        seed = text(last, "BM");
        shelfLife = m_rows.value(last, "YXQX");
        nearExpiry = m_rows.value(last, "JXQX");
        costMethod = text(last, "CB_FLAG");
    }
    const QString code = BLL_1::NextTableCode(seed, m_category, QStringLiteral("0001"), QStringLiteral("BM_YP"),
                                              QStringLiteral("lb"));
    const int row = m_rows.appendRow();
    // If no code could be proposed, the field stays null and save() asks for it.
    m_rows.setValue(row, "BM", code.isEmpty() ? QVariant() : QVariant(code));
    m_rows.setValue(row, "LB", m_category);
    if (costMethod.isEmpty())
        costMethod = QStringLiteral("A");
    m_rows.setValue(row, "CB_FLAG", costMethod);
    for (const char *flag : {"ZP_FLAG", "YB_FLAG", "JG_FLAG"})
        m_rows.setValue(row, QLatin1String(flag), QStringLiteral("F"));
    for (const char *flag : {"SY_FLAG", "DZ_FLAG", "JF_FLAG", "QY_FLAG"})
        m_rows.setValue(row, QLatin1String(flag), QStringLiteral("T"));
    // The two terms are filled only for CB_FLAG "A". Where the model row has none, 360 and 30 are
    // used.
    if (costMethod == QLatin1String("A")) {
        m_rows.setValue(row, "YXQX", isEmpty(shelfLife) ? QVariant(360) : shelfLife);
        m_rows.setValue(row, "JXQX", isEmpty(nearExpiry) ? QVariant(30) : nearExpiry);
    }
    m_rows.setCurrentRow(row);
    return true;
}

bool DrugMaster::save()
{
    // Checks the right, then the required fields of every row, then writes. The first row lacking
    // BM or LB becomes current and stops the save before the database is touched.
    if (DMForm::LacksOtherRight(true, QStringLiteral("YPTZ")))
        return false;
    for (int r = 0; r < m_rows.rowCount(); ++r) {
        QString item;
        if (isEmpty(m_rows.value(r, "BM")))
            item = QStringLiteral("药品编码");
        else if (isEmpty(m_rows.value(r, "LB")))
            item = QStringLiteral("类别");
        if (item.isEmpty())
            continue;
        m_rows.setCurrentRow(r);
        prompter().warn(QStringLiteral("当前行的[") + item + QStringLiteral("]还没有填呢！"), kWarnCaption);
        return false;
    }
    try {
        Db::Transaction t(db());
        writePending(db());
        t.commit();
    } catch (const Db::Error &e) {
        BLL_2::MessageBoxWithReason(QStringLiteral("保存失败！"), e.message(), kWarnCaption, BLL_2::MB_ICONWARNING);
        return false;
    }
    // Runs only after the commit. When the write fails, the old snapshot and the list of deletions
    // survive, so the operator can correct the rows and save again.
    rememberLoaded();
    prompter().inform(QStringLiteral("保存成功！"));
    return true;
}

bool DrugMaster::deleteCurrent()
{
    const int row = m_rows.currentRow();
    if (row < 0 || row >= m_rows.rowCount())
        return false;
    // The stored code can differ from the one shown if BM was edited. Use elsewhere refers to the
    // stored one, and the later delete needs it too.
    const QString read = originalCode(row);
    const QString code = text(row, "BM");
    // A stored drug is checked under the code it is stored with.
    const QString stored = read.isEmpty() ? code : read;
    if (!stored.isEmpty() && BLL_1::CheckCodeInUse(QStringLiteral("YPBM"), stored, QStringLiteral("药品")))
        return false;
    // A row that was never stored leaves no entry here; removing it from the list is enough.
    if (!read.isEmpty())
        m_pending.deleted.push_back(read); // written, with its extra texts, by the next save
    m_rows.removeRow(row);
    return true;
}

// The central entry point for typed text. It ignores unknown, read-only and calculated fields,
// then chooses a treatment by column: code check, number entry, dictionary, look-up or plain text.
// A rejected code leaves the row as it was.
void DrugMaster::enterText(int row, const QString &fieldName, const QString &typed)
{
    if (row < 0 || row >= m_rows.rowCount() || m_rows.indexOfField(fieldName) < 0)
        return;
    const QString field = fieldName.toUpper();
    const QString t = typed.trimmed();
    DataField *f = m_rows.field(fieldName);
    if (f->readOnly || f->calculated)
        return;
    if (field == QLatin1String("BM")) {
        if (t.isEmpty() || t == text(row, "BM"))
            return;
        if (!originalCode(row).isEmpty() && DMForm::LacksOtherRight(true, QStringLiteral("YPBMTZ")))
            return;
        // The list is searched first because it may hold codes not yet saved, which a query of
        // BM_YP would miss.
        for (int r = 0; r < m_rows.rowCount(); ++r)
            if (r != row && text(r, "BM") == t) {
                prompter().warn(QStringLiteral("该编码已存在!"), kWarnCaption);
                return;
            }
        // Typing a changed code back to the stored one must be allowed, although that code
        // naturally exists in the table.
        if (t != originalCode(row) && DMForm::CodeExists(QStringLiteral("BM_YP"), t))
            return;
        m_rows.setValue(row, "BM", t);
        return;
    }
    if (f->kind == FieldKind::Integer || isNumericKind(f->kind)) {
        RowSetEntryField entry(m_rows, row, m_rows.indexOfField(fieldName));
        if (f->kind == FieldKind::Integer)
            DMForm::SetIntFieldFromText(entry, t, f->title());
        else
            DMForm::SetFieldFromText(entry, t, f->title());
        return;
    }
    if (field == QLatin1String("TM") || field == QLatin1String("PZWH")) {
        if (!t.isEmpty()) {
            // The dictionary fills the row's empty columns; what it says, the typed value stays.
            QSqlRecord record;
            // The dictionary works on a detached record with the row's present values, so its
            // results can be filtered before any of them reaches the row.
            for (const QString &c : m_columns) {
                QSqlField sf(c);
                sf.setValue(m_rows.value(row, c));
                record.append(sf);
            }
            const bool filled = field == QLatin1String("TM")
                                    ? BLL_1::FillDrugFromBarcodeDictionary(record, QStringLiteral("BM_YP"), t)
                                    : BLL_1::FillDrugFromApprovalDictionary(record, QStringLiteral("BM_YP"), t);
            if (filled)
                for (const QString &c : m_columns)
                    if (c.toUpper() != field && c.toUpper() != QLatin1String("BM") && isEmpty(m_rows.value(row, c))
                        && !isEmpty(record.value(c)))
                        m_rows.setValue(row, c, record.value(c));
        }
        m_rows.setValue(row, field, t.isEmpty() ? QVariant() : QVariant(t));
        return;
    }
    if (field == QLatin1String("JXBM") || field == QLatin1String("JXMC") || field == QLatin1String("CDMC")
        || field == QLatin1String("SCCJ") || field == QLatin1String("JLDW") || field == QLatin1String("GHSBM")) {
        lookUpCode(row, field, t);
        return;
    }
    if (field == QLatin1String("SKBM")) {
        // SKBM itself waits for save(), but the matching ypbm in SK_YPXX is updated at once.
        m_rows.setValue(row, "SKBM", t.isEmpty() ? QVariant() : QVariant(t));
        if (!t.isEmpty()) {
            try {
                db().exec(QStringLiteral("update SK_YPXX set ypbm=? where spid=?"), {text(row, "BM"), t});
            } catch (const Db::Error &) {
                // The other vendor's table is optional; its mapping is a convenience.
            }
        }
        return;
    }
    if (field == QLatin1String("ID")) {
        // A comma means a list of prefixes, which is kept exactly as typed and not looked up.
        if (t.contains(QLatin1Char(','))) {
            m_rows.setValue(row, "ID", t);
            m_rows.setValue(row, "JG_FLAG", QStringLiteral("T"));
            return;
        }
        if (t.isEmpty()) {
            m_rows.setValue(row, "ID", QVariant());
            m_rows.setValue(row, "JG_FLAG", QStringLiteral("F"));
            return;
        }
        // Only the first seven characters are stored, but the look-up gets the full text:
        // "81234567890123456789" is stored as "8123456".
        m_rows.setValue(row, "ID", t.left(7));
        m_rows.setValue(row, "JG_FLAG", QStringLiteral("T"));
        traceLookUp(row, t);
        return;
    }
    // Text of blanks alone becomes null; other text is kept as typed, including its outer blanks.
    m_rows.setValue(row, fieldName, t.isEmpty() ? QVariant() : QVariant(typed));
}

// Resolves text typed into a code column. The supplier is handled here and the rest by
// DrugCodeLookup, which writes back through the setter and so triggers the dependent fields.
void DrugMaster::lookUpCode(int row, const QString &field, const QString &t)
{
    const Db::Dialect &d = db().dialect();
    const QString pattern = QLatin1Char('%') + Db::escapeLike(t) + QLatin1Char('%');
    if (field == QLatin1String("GHSBM")) {
        if (t.isEmpty())
            return;
        // Takes the first match in order of BM without offering a choice.
        const Db::Row r = db().first(QStringLiteral("select BM,MC from BM_WLDW where BM=? or ") + d.likeCaseless("JP")
                                         + QStringLiteral(" order by BM"),
                                     {t, pattern});
        if (r.count() == 0) {
            prompter().warn(QStringLiteral("无符合条件的供货商！"), kWarnCaption);
            // Code and name are cleared together, so a failed search does not leave the name of
            // the former supplier beside an empty code.
            m_rows.setValue(row, "GHSBM", QVariant());
            m_rows.setValue(row, "GHSMC", QVariant());
            return;
        }
        m_rows.setValue(row, "GHSBM", r.text("BM"));
        m_rows.setValue(row, "GHSMC", r.text("MC"));
        return;
    }
    DrugCodeLookup::enter(m_hooks, field, t, [&](const QString &f, const QVariant &v) { m_rows.setValue(row, f, v); });
}

// Opens the pick-list that belongs to a column. An absent hook counts as a cancelled choice.
// Cancelling leaves most columns unchanged, but for YBBM it clears the code.
void DrugMaster::chooseFor(int row, const QString &fieldName)
{
    if (row < 0 || row >= m_rows.rowCount())
        return;
    const QString field = fieldName.toUpper();
    QString code, name;
    if (DrugCodeLookup::handles(field)) {
        DrugCodeLookup::choose(m_hooks, field, [&](const QString &f, const QVariant &v) { m_rows.setValue(row, f, v); });
    } else if (field == QLatin1String("GHSBM") || field == QLatin1String("GHSMC")) {
        if (m_hooks.choosePartner && m_hooks.choosePartner(QStringLiteral("GHS"), code, name)) {
            m_rows.setValue(row, "GHSBM", code);
            m_rows.setValue(row, "GHSMC", name);
        }
    } else if (field == QLatin1String("YBBM")) {
        const bool chosen = m_hooks.chooseInsuranceCode && m_hooks.chooseInsuranceCode(text(row, "MC").trimmed(), code);
        m_rows.setValue(row, "YBBM", chosen && !code.isEmpty() ? QVariant(code) : QVariant());
    } else if (field == QLatin1String("SKBM")) {
        // Goes through enterText() so that the other table's mapping is updated as it would be for
        // a typed code.
        if (m_hooks.chooseOtherVendorCode && m_hooks.chooseOtherVendorCode(text(row, "MC").trimmed(), code))
            enterText(row, "SKBM", code);
    }
}

// Asks the trace service for the drug behind a code and fills the empty columns of the row; what
// is already there stays. It returns false if the service gave nothing or could not be reached.
bool DrugMaster::traceLookUp(int row, const QString &code)
{
    QString info[7];
    try {
        if (!ApiService::GetTraceCodeDrugInfo(code, QStringLiteral("PurchaseWareHouseIn"), info[0], info[1], info[2],
                                              info[3], info[4], info[5], info[6]))
            return false;
    } catch (const ApiService::HttpError &e) {
        // No answer in time: the row stays as typed.
        prompter().warn(e.message(), kWarnCaption);
        return false;
    }
    // The order must match the seven output arguments above, as the two arrays are paired by
    // index.
    static const char *const fields[] = {"MC", "TYMC", "GG", "JXMC", "SCCJ", "PZWH", "JLDW"};
    for (int i = 0; i < 7; ++i)
        if (isEmpty(m_rows.value(row, QLatin1String(fields[i]))) && !info[i].isEmpty())
            m_rows.setValue(row, QLatin1String(fields[i]), info[i]);
    return true;
}

// Rebuilds JP for the rows of the loaded page and writes at once. writePending() takes the whole
// pending state, so other unsaved edits and deletions go to the database in the same transaction.
void DrugMaster::regeneratePinyin()
{
    if (!prompter().askYesNo(QStringLiteral("您确信要重新生成简拼吗？"), kWarnCaption))
        return;
    for (int r = m_rows.rowCount() - 1; r >= 0; --r)
        m_rows.RowSetModel::setValue(r, QStringLiteral("JP"), initialsOf(text(r, "MC"), text(r, "TYMC")));
    try {
        Db::Transaction t(db());
        writePending(db());
        t.commit();
    } catch (const Db::Error &e) {
        BLL_2::MessageBoxWithReason(QStringLiteral("生成简拼失败！"), e.message(), kWarnCaption, BLL_2::MB_ICONWARNING);
        return;
    }
    rememberLoaded();
    prompter().inform(QStringLiteral("生成简拼成功！"), kWarnCaption);
}

void DrugMaster::copyRow()
{
    const int row = m_rows.currentRow();
    if (row < 0 || row >= m_rows.rowCount())
        return;
    // The code is not copied, as it must stay unique. The copy holds values, so it outlives a
    // reload of the list.
    m_copy.clear();
    for (const QString &c : m_columns)
        if (c.toUpper() != QLatin1String("BM"))
            m_copy.emplace_back(c, m_rows.value(row, c));
}

void DrugMaster::pasteRow()
{
    const int row = m_rows.currentRow();
    if (row < 0 || row >= m_rows.rowCount())
        return;
    // Overwrites the current row in memory. Its read code is not among the copied fields, so a
    // stored row is still updated under its own code, and the margin follows the pasted prices.
    for (const auto &[field, value] : m_copy)
        m_rows.setValue(row, field, value);
}

// Splits ID into exactly three entries, padding with empty ones: "8123456" gives "8123456", "" and
// "". Parts beyond the third are dropped.
QStringList DrugMaster::supervisionPrefixes(int row) const
{
    QStringList parts = text(row, "ID").split(QLatin1Char(','));
    while (parts.size() < 3)
        parts << QString();
    return parts.mid(0, 3);
}

// Joins three prefixes of at most seven characters into ID and sets JG_FLAG to match. Positions
// are kept, so a single first prefix is stored as "8123456,,"; three empty ones make ID null.
void DrugMaster::setSupervisionPrefixes(int row, const QStringList &prefixes, const QString &longText)
{
    if (row < 0 || row >= m_rows.rowCount())
        return;
    // Must be read before ID is overwritten below, since the look-up is meant only for a drug that
    // had no prefix yet.
    const bool wasEmpty = isEmpty(m_rows.value(row, "ID"));
    QStringList cut;
    bool any = false;
    for (int i = 0; i < 3; ++i) {
        cut << prefixes.value(i).trimmed().left(7);
        any = any || !cut.back().isEmpty();
    }
    m_rows.setValue(row, "ID", any ? QVariant(cut.join(QLatin1Char(','))) : QVariant());
    m_rows.setValue(row, "JG_FLAG", any ? QStringLiteral("T") : QStringLiteral("F"));
    if (wasEmpty && longText.trimmed().size() > 7)
        traceLookUp(row, longText.trimmed());
}

// The margin in percent of the retail price, rounded to two decimals. Retail 3 and purchase 2 give
// 3333.33, then 3333 after rounding, then 33.33. The small addend keeps a half that floating point
// stores slightly too low from being rounded down. Missing, zero or negative prices give null,
// which also rules out a division by zero.
QVariant DrugMaster::grossMargin(const QVariant &retail, const QVariant &purchase)
{
    const double lsj = retail.toDouble(), jj = purchase.toDouble();
    if (retail.isNull() || purchase.isNull() || lsj <= 0 || jj <= 0)
        return {};
    return std::floor((lsj - jj) / lsj * 100.0 * 100.0 + 0.5 + 1e-9) / 100.0;
}

// ---- extra texts ---------------------------------------------------------------------------

DrugMaster::Extra DrugMaster::readExtra(const QString &code) const
{
    const Db::Row r = db().first(QStringLiteral("select XZ,BZ_N,BZ_Z,BZ_W,YT from YP_FB where YPBM=?"), {code});
    if (r.count() == 0)
        return {}; // no side row yet: every text empty
    return {r.text("XZ"), r.text("BZ_N"), r.text("BZ_Z"), r.text("BZ_W"), r.text("YT")};
}

// Inserts or replaces the side row at once, independent of save(). The values must stay in the
// order of the column list.
void DrugMaster::writeExtra(const QString &code, const Extra &e) const
{
    if (code.isEmpty())
        return;
    const QStringList columns = {"YPBM", "XZ", "BZ_N", "BZ_Z", "BZ_W", "YT"};
    db().exec(db().dialect().upsert(QStringLiteral("YP_FB"), columns, {QStringLiteral("YPBM")}),
              {code, e.XZ, e.BZ_N, e.BZ_Z, e.BZ_W, e.YT});
}

// ---- buttons -------------------------------------------------------------------------------

QVariantMap DrugMaster::currentDrug() const
{
    // Keys are in upper case, so callers need not know how the description table spells a column.
    // Without a current row the map is empty.
    QVariantMap drug;
    const int row = m_rows.currentRow();
    if (row < 0 || row >= m_rows.rowCount())
        return drug;
    for (const QString &c : m_columns)
        drug.insert(c.toUpper(), m_rows.value(row, c));
    return drug;
}

// The side tables hang on the drug's code, so a row without one is refused before the operator's
// right is asked.
bool DrugMaster::sideTableAllowed(const QString &item) const
{
    const int row = m_rows.currentRow();
    if (row < 0 || row >= m_rows.rowCount() || text(row, "BM").isEmpty())
        return false;
    return MainWindowState::RightsAllow(FormDM->SessionOperator, item);
}

void DrugMaster::takeFromSideTable(const QVariantMap &taken)
{
    const int row = m_rows.currentRow();
    const QString barcode = taken.value(QStringLiteral("TM")).toString();
    // Sets the barcode directly and not through enterText(), so no dictionary search starts. An
    // empty barcode leaves the present one alone.
    if (row >= 0 && row < m_rows.rowCount() && !barcode.isEmpty())
        m_rows.setValue(row, "TM", barcode);
}

bool DrugMaster::pageAllowed(const QString &item) { return MainWindowState::RightsAllow(FormDM->SessionOperator, item); }

bool DrugMaster::insuranceButtonVisible()
{
    const QString type = FormDM->GlobalSettings.YBInterfaceType;
    return QStringList({"万达", "华倍", "易联众", "哈工大"}).contains(type);
}

QString DrugMaster::insuranceButtonCaption()
{
    const QString type = FormDM->GlobalSettings.YBInterfaceType;
    if (type == QStringLiteral("华倍"))
        return QStringLiteral("&7.医保匹配");
    if (type == QStringLiteral("哈工大"))
        return QStringLiteral("&7.三项目录新增");
    return QStringLiteral("&7.医保备案(目录对照)");
}

bool DrugMaster::doubleClickUploads() { return FormDM->GlobalSettings.YBInterfaceType == QStringLiteral("哈工大"); }

void DrugMaster::uploadCatalogue()
{
    // Repeats the test that governs the button, so a call from elsewhere has no effect under
    // another interface type.
    if (!insuranceButtonVisible())
        return;
    DMForm::UploadDrugCatalogue(m_rows);
}

void DrugMaster::uploadCurrentDrug()
{
    if (!doubleClickUploads() || m_rows.currentRow() < 0)
        return;
    if (!prompter().askYesNo(QStringLiteral("您确信要新增三项目录吗?")))
        return;
    // The stamp joins the program's work date, or today's date if none is set, with the present
    // clock time.
    const QDate day = FormDM->WorkDate.isValid() ? FormDM->WorkDate : QDate::currentDate();
    const QString when = QDateTime(day, QTime::currentTime()).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (DMForm::UploadDrugToCatalogue(m_rows, when))
        prompter().inform(QStringLiteral("三项目录新增完毕!"));
}

bool DrugMaster::synchronisationVisible() { return !FormDM->GlobalSettings.AppId.isEmpty(); }

// Uploads page after page, counted from 0, until the pages sent cover the total the service
// reports. With 120 products it stops after page 2, because 3 * 50 reaches 120; with a total of 0
// it ends after the first request. A failure ends the run without the completion message.
void DrugMaster::synchronise(const std::function<void()> &processEvents)
{
    if (!prompter().askYesNo(QStringLiteral("您确信要将药品资料同步到[在线问诊]软件中吗？")))
        return;
    for (int page = 0;; ++page) {
        int total = 0;
        try {
            if (!ApiService::UploadProductsPage(page, kSyncPageSize, total))
                return; // the service said why
        } catch (const ApiService::HttpError &e) {
            prompter().warn(e.message(), kWarnCaption);
            return;
        }
        // Lets the window handle its events between two pages, as the requests run inside this
        // loop.
        if (processEvents)
            processEvents();
        if ((page + 1) * kSyncPageSize >= total) {
            prompter().inform(QStringLiteral("同步完成！"));
            return;
        }
    }
}

// ---- the shared look-ups of the code columns ------------------------------------------------------

namespace DrugCodeLookup {

namespace {

struct Table {
    const char *field, *table, *caption;
};
// Each entry pairs the name column of a drug with its code table and the caption of the pick-list.
const Table kTables[] = {{"JXMC", "BM_JX", "剂型"},
                         {"CDMC", "BM_CD", "产地"},
                         {"SCCJ", "BM_SCCJ", "生产厂家"},
                         {"JLDW", "BM_JLDW", "计量单位"}};

// JXBM is treated as JXMC, since both are filled from the same table. Null means the column has no
// look-up here.
const Table *tableOf(const QString &field)
{
    const QString f = field.compare(QLatin1String("JXBM"), Qt::CaseInsensitive) == 0 ? QStringLiteral("JXMC") : field;
    for (const Table &t : kTables)
        if (f.compare(QLatin1String(t.field), Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

// Manufacturers have a chooser of their own; the other tables share a general one. A hook that is
// not installed returns false, like a cancelled choice.
bool pick(const DrugMasterHooks &hooks, const Table &t, const QString &filter, QString &code, QString &name)
{
    if (QLatin1String(t.field) == QLatin1String("SCCJ"))
        return hooks.chooseManufacturer && hooks.chooseManufacturer(filter, code, name);
    return hooks.chooseCode
           && hooks.chooseCode(QString::fromUtf8(t.caption), QLatin1String(t.table), filter, code, name);
}

// For the dosage form both code and name are stored; for the other columns the drug keeps the name
// alone.
void take(const Table &t, const QString &code, const QString &name, const Setter &set)
{
    if (QLatin1String(t.field) == QLatin1String("JXMC"))
        set(QStringLiteral("JXBM"), code);
    set(QLatin1String(t.field), name);
}

} // namespace

bool handles(const QString &field)
{
    return tableOf(field) != nullptr;
}

// Searches by exact code or by contained name or pinyin. A single hit is taken straight away;
// several hits open the pick-list with the typed text as its filter. An unmatched dosage form or
// unit opens it too, and cancelling then leaves the row unchanged.
void enter(const DrugMasterHooks &hooks, const QString &field, const QString &text, const Setter &set)
{
    const Table *t = tableOf(field);
    if (!t)
        return;
    const QString column = QLatin1String(t->field);
    if (text.isEmpty()) {
        // A drug always keeps its unit; the other columns may be emptied.
        if (column == QLatin1String("JXMC"))
            set(QStringLiteral("JXBM"), QVariant());
        if (column != QLatin1String("JLDW"))
            set(column, QVariant());
        return;
    }
    const Db::Dialect &d = db().dialect();
    const QString pattern = QLatin1Char('%') + Db::escapeLike(text) + QLatin1Char('%');
    const Db::Rows found = db().select(QStringLiteral("select BM,MC from ") + QLatin1String(t->table)
                                           + QStringLiteral(" where BM=? or ") + d.likeCaseless("MC")
                                           + QStringLiteral(" or ") + d.likeCaseless("JP") + QStringLiteral(" order by BM"),
                                       {text, pattern, pattern});
    if (found.size() == 1) {
        take(*t, found.front().text("BM"), found.front().text("MC"), set);
        return;
    }
    if (found.empty() && (column == QLatin1String("CDMC") || column == QLatin1String("SCCJ"))) {
        set(column, text); // origin and maker may be free text
        return;
    }
    QString code, name;
    if (pick(hooks, *t, text, code, name))
        take(*t, code, name, set);
}

// Opens the pick-list unfiltered and reports whether something was chosen and stored.
bool choose(const DrugMasterHooks &hooks, const QString &field, const Setter &set)
{
    const Table *t = tableOf(field);
    QString code, name;
    if (!t || !pick(hooks, *t, QString(), code, name))
        return false;
    take(*t, code, name, set);
    return true;
}

} // namespace DrugCodeLookup
