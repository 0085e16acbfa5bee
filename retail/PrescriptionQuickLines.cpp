/*
 * Fills a prescription's lines from two stores kept per logged-in operator, and writes both stores
 * back. The template class works on one diagnosis at a time: load sets the diagnosis and clears
 * the choice, choose copies a template's lines into the record, and saving or deleting acts on
 * that choice. The drug list holds one category's rows in memory with the ids it read, and saving
 * swaps those stored rows for the current ones in one transaction. Database errors while saving or
 * deleting become a message and a false result; those while listing or choosing reach the caller.
 */
#include "PrescriptionQuickLines.h"

#include "BusinessHelpers.h"
#include "DataModule.h"
#include "DateTexts.h"
#include "Prescription.h"
#include "Prompter.h"

namespace {

QString S(const char *text) { return QString::fromUtf8(text); }
const QString kCaption = QStringLiteral("提示：");
Prompter &prompter() { return FormDM->prompter(); }
QString doctor() { return FormDM->SessionOperator.Code; }

const QStringList kDrugColumns = {S("YPBM"), S("YPMC"), S("YPJP"), S("YPGG"), S("JXMC"), S("CDMC"), S("SCCJ"), S("JLDW")};
const QStringList kListColumns = {S("ID"), S("NB"), S("XZ"), S("CFLB"), S("YSBM"), S("YPBM"), S("YPMC"), S("YPJP"),
                                  S("YPGG"), S("JXMC"), S("CDMC"), S("SCCJ"), S("JLDW"), S("YL"), S("DW"), S("YF"),
                                  S("PL"), S("TS"), S("JL"), S("ZL"), S("BZ")};

// Builds one placeholder per column, so three columns give "values(?,?,?)"; `values` must
// therefore match `columns` in count and order. It opens no transaction of its own: the callers
// run it inside theirs.
void insertLine(Db::Connection &db, const QString &table, const QStringList &columns, const Db::Params &values)
{
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << S("?");
    db.exec(S("insert into ") + table + S("(") + columns.join(S(",")) + S(") values(") + marks.join(S(",")) + S(")"),
            values);
}

} // namespace

// ---- templates -----------------------------------------------------------------------------------

PrescriptionTemplates::PrescriptionTemplates(Db::Connection &db) : m_db(db) {}

// The old choice and rows go before the query runs, so a select that throws cannot leave the
// previous diagnosis's templates on show under the new one.
void PrescriptionTemplates::load(const QString &jbbm)
{
    m_chosen.clear();
    m_jbbm = jbbm;
    m_list.close();
    m_list.clearRows();
    // Without a diagnosis the list stays closed, which is what saveAs tests through isOpen.
    if (jbbm.isEmpty())
        return;
    m_list.load(m_db.select(S("select ID, MC from CF_MBZB where JBBM=? and YSBM=? order by MC, ID"), {jbbm, doctor()}));
}

// An empty id only clears the choice and leaves the prescription's lines alone. The lines come
// back by XH, the position saveLines gave them.
void PrescriptionTemplates::choose(const QString &id, PrescriptionRecord &record)
{
    m_chosen = id;
    if (id.isEmpty())
        return;
    const MapRowSet lines = MapRowSet::fromRows(m_db.select(
        S("select ") + Prescription::kLineColumns.join(S(",")) + S(" from CF_MBMX where ID=? order by XH"), {id}));
    record.replaceLines(lines);
}

// Shared by save and saveAs: the stored lines are deleted and written anew, so lines taken out of
// the prescription disappear from the template too. A null `newName` means the header already
// exists.
bool PrescriptionTemplates::saveLines(const QString &id, PrescriptionRecord &record, const QString &newName)
{
    BillRowSet &lines = record.lines();
    try {
        Db::Transaction tx(m_db);
        m_db.exec(S("delete from CF_MBMX where ID=?"), {id});
        // ID and XH lead the column list because the values below start with the id and the
        // position; XH counts from 1, so the line at index 0 gets 1.
        QStringList columns{S("ID"), S("XH")};
        columns += Prescription::kLineColumns;
        for (int r = 0; r < lines.rowCount(); ++r) {
            Db::Params values{id, r + 1};
            for (const QString &c : Prescription::kLineColumns)
                values << lines.value(r, c);
            insertLine(m_db, S("CF_MBMX"), columns, values);
        }
        // Tests for null, not for empty: save passes a null QString and writes no header, while
        // any name from saveAs, even an empty one, inserts it.
        if (!newName.isNull())
            m_db.exec(S("insert into CF_MBZB(ID,MC,JBBM,YSBM) values(?,?,?,?)"), {id, newName, m_jbbm, doctor()});
        // The commit follows the last statement, so the delete, the new lines and the header take
        // effect together.
        tx.commit();
    } catch (const Db::Error &e) {
        BLL_2::MessageBoxWithReason(S("保存失败！"), e.message(), kCaption, BLL_2::MB_ICONWARNING);
        return false;
    }
    prompter().inform(S("保存成功！"), kCaption);
    return true;
}

bool PrescriptionTemplates::save(PrescriptionRecord &record)
{
    if (m_chosen.isEmpty()) {
        prompter().inform(S("请选择模版！"), kCaption);
        return false;
    }
    return saveLines(m_chosen, record, QString());
}

bool PrescriptionTemplates::saveAs(PrescriptionRecord &record)
{
    // An open list implies that load ran with a diagnosis, so the new header gets a non-empty
    // JBBM.
    if (!isOpen()) {
        prompter().warn(S("请先选择[诊断结果]！"), kCaption);
        return false;
    }
    QString name;
    if (!DMForm::InputText(S("另存模版"), S("请输入模版名称："), 2, name))
        return false;
    const QString id = DMForm::NewRandomId(0);
    if (!saveLines(id, record, name))
        return false;
    // load clears the choice, so the new id has to be set after it; the other way round the fresh
    // template would be listed but not chosen.
    load(m_jbbm);
    m_chosen = id;
    return true;
}

// Lines and header go in one transaction. The reload afterwards also clears the choice, so a
// second call stops at the first check.
bool PrescriptionTemplates::remove()
{
    if (m_chosen.isEmpty()) {
        prompter().inform(S("请选择模版！"), kCaption);
        return false;
    }
    if (!prompter().askYesNo(S("您确信要删除该模版吗?"), S("提示")))
        return false;
    try {
        Db::Transaction tx(m_db);
        m_db.exec(S("delete from CF_MBMX where ID=?"), {m_chosen});
        m_db.exec(S("delete from CF_MBZB where ID=?"), {m_chosen});
        tx.commit();
    } catch (const Db::Error &e) {
        BLL_2::MessageBoxWithReason(S("删除失败！"), e.message(), kCaption, BLL_2::MB_ICONWARNING);
        return false;
    }
    load(m_jbbm);
    prompter().inform(S("删除成功！"), kCaption);
    return true;
}

// ---- the doctor's drug list --------------------------------------------------------------------------

QStringList DoctorDrugList::FilterNames()
{
    return {S("全部"), S("编码"), S("名称"), S("简拼"), S("规格"), S("剂型"), S("产地"), S("厂家")};
}

DoctorDrugList::DoctorDrugList(Db::Connection &db) : m_db(db)
{
    // The names repeat kListColumns, which openCategory selects and save inserts; a column added
    // to one is needed in the other as well.
    const struct {
        const char *name, *label;
        FieldKind kind;
        bool visible, readOnly;
    } fields[] = {{"ID", "编号", FieldKind::Text, false, true},      {"NB", "序号", FieldKind::Integer, false, true},
                  {"XZ", "选择", FieldKind::Integer, true, false},   {"CFLB", "处方类别", FieldKind::Text, false, true},
                  {"YSBM", "医师编码", FieldKind::Text, false, true}, {"YPBM", "药品编码", FieldKind::Text, true, false},
                  {"YPMC", "药品名称", FieldKind::Text, true, true}, {"YPJP", "简拼", FieldKind::Text, false, true},
                  {"YPGG", "规格", FieldKind::Text, true, true},     {"JXMC", "剂型", FieldKind::Text, true, true},
                  {"CDMC", "产地", FieldKind::Text, true, true},     {"SCCJ", "生产厂家", FieldKind::Text, true, true},
                  {"JLDW", "单位", FieldKind::Text, true, true},     {"YL", "用量", FieldKind::Float, true, false},
                  {"DW", "剂量单位", FieldKind::Text, true, false},  {"YF", "用法", FieldKind::Text, true, false},
                  {"PL", "频率", FieldKind::Text, true, false},      {"TS", "天数", FieldKind::Integer, true, false},
                  {"JL", "剂量", FieldKind::Float, true, false},     {"ZL", "总量", FieldKind::Float, true, false},
                  {"BZ", "备注", FieldKind::Text, true, false}};
    for (const auto &f : fields) {
        DataField d;
        d.name = S(f.name);
        d.label = S(f.label);
        d.kind = f.kind;
        d.visible = f.visible;
        d.readOnly = f.readOnly;
        m_rows.addField(d);
    }
    m_rows.setClientDataSet(true);
    // The dosage columns give the total as on the prescription's lines.
    QObject::connect(&m_rows, &QAbstractItemModel::dataChanged, &m_rows,
                     [this](const QModelIndex &from, const QModelIndex &to) {
                         // Writes made by the class itself (the total, the numbering, a pasted
                         // row) raise m_computing, so that they do not trigger another
                         // calculation.
                         if (m_computing)
                             return;
                         // One signal can span several columns and rows. A single dosage column
                         // within the span is enough to recalculate each of its rows.
                         bool dosage = false;
                         for (int c = from.column(); c <= to.column(); ++c) {
                             const QString name = m_rows.fieldAt(c).name;
                             dosage = dosage || name == S("YL") || name == S("PL") || name == S("TS") || name == S("JL");
                         }
                         if (dosage)
                             for (int r = from.row(); r <= to.row(); ++r)
                                 quantityChanged(r);
                     });
}

// The total is written only when all four dosage fields are filled and TotalQuantity gives a
// value; otherwise the ZL already in the row stays, including one typed by hand.
void DoctorDrugList::quantityChanged(int row)
{
    for (const char *f : {"YL", "PL", "TS", "JL"})
        if (m_rows.value(row, S(f)).toString().trimmed().isEmpty())
            return;
    const std::optional<double> q =
        Prescription::TotalQuantity(m_rows.value(row, S("YL")).toDouble(), m_rows.value(row, S("PL")).toString(),
                                    m_rows.value(row, S("TS")).toInt(), m_rows.value(row, S("JL")).toDouble());
    if (!q)
        return;
    m_computing = true;
    m_rows.setValue(row, S("ZL"), *q);
    m_computing = false;
}

// Closes and empties the list first, so the root or an empty code ends with a closed list and no
// ids for save to delete.
void DoctorDrugList::openCategory(const QString &code)
{
    m_category = code;
    m_rows.close();
    m_rows.clearRows();
    m_loadedIds.clear();
    if (code.isEmpty() || code == kRoot)
        return;
    // The code is matched as a prefix: "01" also lists rows filed under "0102". Escaping keeps a %
    // or _ inside the code literal.
    m_rows.load(m_db.select(S("select ") + kListColumns.join(S(","))
                                + S(" from CF_YPXX where CFLB like ? escape '\\' and YSBM=? order by NB, ID"),
                            {Db::escapeLike(code) + S("%"), doctor()}));
    // Marks start at 0 whatever was stored. The ids collected here are the rows that save will
    // delete before inserting.
    m_computing = true;
    for (int r = 0; r < m_rows.rowCount(); ++r) {
        m_rows.setValue(r, S("XZ"), 0);
        m_loadedIds << m_rows.value(r, S("ID")).toString();
    }
    m_computing = false;
}

int DoctorDrugList::appendRow()
{
    if (!isOpen())
        return -1;
    const int count = m_rows.rowCount();
    const int row = m_rows.appendRow();
    // The first 16 characters of the random id would keep only the seed's leading zeros, so rows
    // added within one millisecond would share a key: the time and the seed's last three digits.
    QString id;
    // The seed rises until no other row in memory has the id. With four rows it starts at 5 and
    // the suffix is "005"; the new row itself is left out of the comparison.
    for (int seed = count + 1;; ++seed) {
        id = DMForm::NewRandomId(seed).left(13) + QString::number(seed % 1000).rightJustified(3, QLatin1Char('0'));
        bool taken = false;
        for (int r = 0; r < m_rows.rowCount() && !taken; ++r)
            taken = r != row && m_rows.value(r, S("ID")).toString() == id;
        if (!taken)
            break;
    }
    m_rows.setValue(row, S("ID"), id);
    // A provisional number after the last row; save numbers the rows again by position.
    m_rows.setValue(row, S("NB"), count + 1);
    m_rows.setValue(row, S("XZ"), 0);
    m_rows.setValue(row, S("CFLB"), m_category);
    m_rows.setValue(row, S("YSBM"), doctor());
    m_rows.setCurrentRow(row);
    return row;
}

// Removes the row from memory only. Its id stays in m_loadedIds, so the stored row goes with the
// next save.
void DoctorDrugList::removeRow(int row)
{
    if (row >= 0 && row < m_rows.rowCount())
        m_rows.removeRow(row);
}

// The first two parameters match barcode and code exactly; the third is the escaped pattern for
// the pinyin.
Db::Rows DoctorDrugList::drugMatches(const QString &text)
{
    const Db::Dialect &d = m_db.dialect();
    return m_db.select(S("select BM, MC, JP, GG, JXMC, CDMC, SCCJ, JLDW, LSJ from BM_YP where QY_FLAG='T' and (TM=? or BM=? or ")
                           + d.likeCaseless(S("JP")) + S(") order by LB, BM"),
                       {text, text, QLatin1Char('%') + Db::escapeLike(text) + QLatin1Char('%')});
}

void DoctorDrugList::enterDrug(int row, const RowSet &drugs, int drugRow)
{
    if (row < 0 || row >= m_rows.rowCount() || drugRow < 0 || drugRow >= drugs.rowCount())
        return;
    // Runs parallel to kDrugColumns (BM goes to YPBM, MC to YPMC and so on), so both lists must
    // keep the same length and order.
    const char *from[] = {"BM", "MC", "JP", "GG", "JXMC", "CDMC", "SCCJ", "JLDW"};
    for (int i = 0; i < kDrugColumns.size(); ++i)
        m_rows.setValue(row, kDrugColumns[i], drugs.value(drugRow, S(from[i])));
}

bool DoctorDrugList::save()
{
    if (!isOpen())
        return false;
    // Goes from the last row up, because a removal shifts the rows behind it.
    for (int r = m_rows.rowCount() - 1; r >= 0; --r)
        if (m_rows.value(r, S("YPBM")).toString().trimmed().isEmpty())
            m_rows.removeRow(r);
    m_computing = true;
    for (int r = 0; r < m_rows.rowCount(); ++r)
        m_rows.setValue(r, S("NB"), r + 1);
    m_computing = false;
    try {
        Db::Transaction tx(m_db);
        // Deletes what was read, then inserts what is there now. With A, B and C loaded, B removed
        // and D added, this deletes A, B, C and inserts A, C, D.
        for (const QString &id : m_loadedIds)
            m_db.exec(S("delete from CF_YPXX where ID=?"), {id});
        for (int r = 0; r < m_rows.rowCount(); ++r) {
            Db::Params values;
            for (const QString &c : kListColumns)
                values << m_rows.value(r, c);
            insertLine(m_db, S("CF_YPXX"), kListColumns, values);
        }
        tx.commit();
    } catch (const Db::Error &e) {
        BLL_2::MessageBoxWithReason(S("保存失败！"), e.message(), kCaption, BLL_2::MB_ICONWARNING);
        return false;
    }
    // Only after the commit do the ids follow the new rows; after a failure the old ids still name
    // what the database holds.
    m_loadedIds.clear();
    for (int r = 0; r < m_rows.rowCount(); ++r)
        m_loadedIds << m_rows.value(r, S("ID")).toString();
    prompter().inform(S("保存成功！"), kCaption);
    return true;
}

void DoctorDrugList::setMarks(bool on)
{
    for (int r = 0; r < m_rows.rowCount(); ++r)
        m_rows.setValue(r, S("XZ"), on ? 1 : 0);
}

// ID and NB stay out, so a paste keeps the target row's own key and number. Values are copied, so
// the source row may change or go before the paste.
void DoctorDrugList::copyRow(int row)
{
    if (row < 0 || row >= m_rows.rowCount())
        return;
    m_copy.clear();
    for (const QString &c : kListColumns)
        if (c != S("ID") && c != S("NB"))
            m_copy.insert(c, m_rows.value(row, c));
}

void DoctorDrugList::pasteRow(int row)
{
    if (row < 0 || row >= m_rows.rowCount())
        return;
    m_computing = true; // the copied total stays as it was
    for (auto it = m_copy.cbegin(); it != m_copy.cend(); ++it)
        m_rows.setValue(row, it.key(), it.value());
    m_computing = false;
}

// Reuses the current line only if its YPBM is empty, else appends one; nothing happens when the
// record is not editable or no line can be added.
void DoctorDrugList::copyIntoPrescription(int row, PrescriptionRecord &record) const
{
    if (row < 0 || row >= m_rows.rowCount() || !record.editable())
        return;
    BillRowSet &lines = record.lines();
    int target = lines.currentRow();
    if (target < 0 || target >= lines.rowCount() || !lines.value(target, S("YPBM")).toString().isEmpty())
        target = record.appendLine();
    if (target < 0)
        return;
    record.setFillingLines(true);
    for (const QString &c : Prescription::kLineColumns)
        lines.setValue(target, c, m_rows.value(row, c));
    record.setFillingLines(false);
    lines.setCurrentRow(target);
}

// Each copy leaves the cursor on the line it filled. With three marked drugs and an empty current
// line, the first fills that line and the other two are appended.
void DoctorDrugList::copyMarkedIntoPrescription(PrescriptionRecord &record) const
{
    for (int r = 0; r < m_rows.rowCount(); ++r)
        if (m_rows.value(r, S("XZ")).toInt() == 1)
            copyIntoPrescription(r, record);
}

// Fields 1 to 7 pick columns[field - 1], in the order of FilterNames: 3 is the pinyin, YPJP. Any
// other number, such as 0 for 全部, searches all seven columns.
bool DoctorDrugList::matches(int row, int field, const QString &text) const
{
    if (text.isEmpty())
        return true;
    static const char *columns[] = {"YPBM", "YPMC", "YPJP", "YPGG", "JXMC", "CDMC", "SCCJ"};
    if (field >= 1 && field <= 7)
        return m_rows.value(row, S(columns[field - 1])).toString().contains(text, Qt::CaseInsensitive);
    for (const char *c : columns)
        if (m_rows.value(row, S(c)).toString().contains(text, Qt::CaseInsensitive))
            return true;
    return false;
}
