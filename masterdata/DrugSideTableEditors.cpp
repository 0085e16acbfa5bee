/*
 * Edits the small tables that hang on one drug: department prices and stock limits, shelf numbers,
 * bundle, assembly and split components, and extra barcodes. Each editor loads its rows into a
 * SideTableRows batch, and its save() checks or tidies them and calls writeInTransaction(), which
 * writes the batch with related updates and then accepts it. Typed components are searched in
 * BM_YP; several matches go to the hooks of DrugPicks(). The rest only reads: the insurance-code
 * list, a check for orphaned codes and doubled barcodes, and a drug's suppliers.
 */
#include "DrugSideTableEditors.h"

#include "BusinessHelpers.h"
#include "CodeLookups.h"
#include "DataModule.h"
#include "Rights.h"
#include "Rounding.h"

#include <QSqlRecord>

namespace {

Db::Connection &db() { return FormDM->MainConnection; }
Prompter &prompter() { return FormDM->prompter(); }
const QString kCaption = QStringLiteral("提示：");

/// Writes the batch (and whatever `more` writes first) in one transaction; the failure is shown.
bool writeInTransaction(SideTableRows &batch, const std::function<void(Db::Connection &)> &before = {},
                        const std::function<void(Db::Connection &)> &after = {})
{
    // before and after run inside the transaction, so their statements stand or fall with the
    // batch. Only Db::Error is caught; another exception passes to the caller.
    try {
        Db::Transaction transaction(db());
        if (before)
            before(db());
        batch.write(db());
        if (after)
            after(db());
        transaction.commit();
    } catch (const Db::Error &e) {
        ShowSaveFailure(e.message());
        return false;
    }
    // Must wait for the commit: after a failure the batch still counts as changed, so it can be
    // saved again and closeQuery() still asks.
    batch.accept();
    prompter().inform(QStringLiteral("保存成功！"));
    return true;
}

bool askClose(const SideTableRows &batch, const QString &question)
{
    if (!batch.hasPendingChanges())
        return true;
    return prompter().askYesNo(question);
}

int findRow(const RowSetModel &rows, const QString &field, const QString &value)
{
    // Compares the texts exactly, case included, and returns the first match.
    for (int r = 0; r < rows.rowCount(); ++r)
        if (rows.value(r, field).toString() == value)
            return r;
    return -1;
}

// The text is escaped before the two outer % signs are added, so these stay the wildcards.
QString likeContaining(const QString &text) { return QLatin1Char('%') + Db::escapeLike(text) + QLatin1Char('%'); }

/// The enabled drugs a text finds by barcode, code, pinyin initials or approval number.
Db::Rows enabledDrugsMatching(const QString &text)
{
    // Typed initials match in either case on both kinds.
    const Db::Dialect &d = FormDM->dialect();
    // TM and BM must equal the text, JP and PZWH may contain it anywhere, and the four values
    // follow that order. The brackets make QY_FLAG='T' apply to all four. The text 12 finds code
    // 12, but code 120 only through another column.
    return db().select(QStringLiteral("select * from BM_YP where (TM=? or BM=? or ") + d.likeCaseless(QStringLiteral("JP")) +
                           QStringLiteral(" or ") + d.likeCaseless(QStringLiteral("PZWH")) +
                           QStringLiteral(") and QY_FLAG='T' order by LB,BM"),
                       {text, text, likeContaining(text), likeContaining(text)});
}

/// One drug of `drugs`: none is refused with "无符合条件的药品！", several go to the match list.
/// -1 when nothing was taken.
int oneDrugOf(const Db::Rows &drugs)
{
    if (drugs.empty()) {
        prompter().warn(QStringLiteral("无符合条件的药品！"));
        return -1;
    }
    if (drugs.size() == 1)
        return 0;
    // Without a list to show, several matches count as nothing chosen. The range is checked
    // because the caller uses the index on drugs directly.
    const int chosen = DrugPicks().showMatches ? DrugPicks().showMatches(drugs) : -1;
    return chosen >= 0 && chosen < int(drugs.size()) ? chosen : -1;
}

/// The drug texts a component row copies (name, strength (GG), form, origin, maker, unit).
void copyDrugTexts(SideTableRows &batch, int row, const Db::Row &d)
{
    RowSetModel &r = batch.rows();
    r.setValue(row, QStringLiteral("YPMC"), batch.fitted(QStringLiteral("YPMC"), d.text(QStringLiteral("MC"))));
    r.setValue(row, QStringLiteral("YPGG"), batch.fitted(QStringLiteral("YPGG"), d.text(QStringLiteral("GG"))));
    r.setValue(row, QStringLiteral("JXMC"), batch.fitted(QStringLiteral("JXMC"), d.text(QStringLiteral("JXMC"))));
    r.setValue(row, QStringLiteral("CDMC"), batch.fitted(QStringLiteral("CDMC"), d.text(QStringLiteral("CDMC"))));
    r.setValue(row, QStringLiteral("SCCJ"), batch.fitted(QStringLiteral("SCCJ"), d.text(QStringLiteral("SCCJ"))));
    r.setValue(row, QStringLiteral("JLDW"), batch.fitted(QStringLiteral("JLDW"), d.text(QStringLiteral("JLDW"))));
}

/// A component row takes the drug that a typed text finds.
DrugEntry enterDrug(SideTableRows &batch, int row, const QString &text, const QString &codeColumn,
                    const QString &quantityColumn)
{
    // A blank text or a bad row ends here without a query. Back means that a search ran but no
    // drug was taken; the row is then unchanged.
    const QString t = text.trimmed();
    if (row < 0 || row >= batch.rows().rowCount() || t.isEmpty())
        return DrugEntry::Nothing;
    const Db::Rows drugs = enabledDrugsMatching(t);
    const int chosen = oneDrugOf(drugs);
    if (chosen < 0)
        return DrugEntry::Back;
    const Db::Row &d = drugs[size_t(chosen)];
    batch.rows().setValue(row, codeColumn, d.text(QStringLiteral("BM")));
    copyDrugTexts(batch, row, d);
    // The quantity starts at 1 again, also when the drug replaces another one in the row.
    batch.rows().setValue(row, quantityColumn, 1);
    return DrugEntry::Taken;
}

/// "当前行的[<item>]还没有填写呢！" on the row.
void refuseRow(RowSetModel &rows, int row, const QString &item)
{
    rows.setCurrentRow(row);
    prompter().warn(QStringLiteral("当前行的[") + item + QStringLiteral("]还没有填写呢！"), kCaption);
}

/// Hundredths, the scale of the shares and quantities.
qint64 cents(double value) { return qRound64(DMForm::RoundTo(2, QString(), value) * 100); }

} // namespace

DrugPickHooks &DrugPicks()
{
    // One set of hooks for the whole program, made on first use. A hook may be unset, so callers
    // test it before the call.
    static DrugPickHooks hooks;
    return hooks;
}

void ShowSaveFailure(const QString &reason)
{
    BLL_2::MessageBoxWithReason(QStringLiteral("保存失败！"), reason, kCaption, BLL_2::MB_ICONWARNING);
}

// ---- per-department prices and stock limits --------------------------------------------------

DepartmentSideEditor::DepartmentSideEditor(Kind kind, const DrugRecord &drug)
    : m_kind(kind), m_drug(drug),
      m_batch(kind == Kind::Prices ? QStringLiteral("YP_PRICE") : QStringLiteral("YP_KCYJ"),
              {QStringLiteral("YPBM"), QStringLiteral("BMBM")})
{
}

QString DepartmentSideEditor::caption() const
{
    return (m_kind == Kind::Prices ? QStringLiteral("分部门药品售价设置") : QStringLiteral("分部门库存预警设置")) +
           QStringLiteral(" - 品名:") + m_drug.name();
}

void DepartmentSideEditor::open()
{
    DMForm::OpenDepartments(m_departments, true, true);
    const ScopeClause scope = DMForm::DepartmentScopeClause(QStringLiteral("BMBM"), QStringLiteral("and"));
    // The drug code goes in front of the scope's values because its question mark stands before
    // the scope clause.
    Db::Params params{m_drug.code()};
    params += scope.params;
    m_batch.open(db(),
                 QStringLiteral("select * from ") + m_batch.table() + QStringLiteral(" where YPBM=?") + scope.clause +
                     QStringLiteral(" order by BMBM"),
                 params);
}

int DepartmentSideEditor::insertRow()
{
    const int row = m_batch.append();
    RowSetModel &r = rows();
    r.setValue(row, QStringLiteral("YPBM"), m_drug.code());
    // The drug's own values are the starting point: with LSJ 12.5 in the drug, each new price row
    // begins at 12.5. BMBM stays unset, and save() refuses the row until it is filled.
    const QStringList copied = m_kind == Kind::Prices
                                   ? QStringList{"PFJ", "LSJ", "HYJ", "P1", "P2", "P3", "P4", "P5"}
                                   : QStringList{"MIN_KC", "MAX_KC"};
    for (const QString &c : copied)
        r.setValue(row, c, m_drug.value(c));
    return row;
}

void DepartmentSideEditor::setDepartment(int row, const QString &code)
{
    rows().setValue(row, QStringLiteral("BMBM"), code);
    // An unknown code is still stored, but its name is set to null, so that the name of the former
    // department does not stay beside it.
    const int d = findRow(m_departments, QStringLiteral("BM"), code);
    rows().setValue(row, QStringLiteral("BMMC"),
                    d >= 0 ? m_batch.fitted(QStringLiteral("BMMC"), m_departments.value(d, QStringLiteral("MZ")).toString())
                           : QVariant());
}

void DepartmentSideEditor::addAll()
{
    // Only departments without a row are added: with 01, 02 and 03 in the list and a row for 02,
    // rows for 01 and 03 appear, and a second run adds nothing.
    for (int d = 0; d < m_departments.rowCount(); ++d) {
        const QString code = m_departments.value(d, QStringLiteral("BM")).toString();
        if (findRow(rows(), QStringLiteral("BMBM"), code) >= 0)
            continue;
        setDepartment(insertRow(), code);
    }
}

bool DepartmentSideEditor::save()
{
    // BMBM is part of the batch's key, so the first row without one stops the save before anything
    // is written.
    for (int r = 0; r < rows().rowCount(); ++r)
        if (rows().value(r, QStringLiteral("BMBM")).toString().isEmpty()) {
            rows().setCurrentRow(r);
            prompter().warn(QStringLiteral("当前行[部门]还没有填呢！"), kCaption);
            return false;
        }
    return writeInTransaction(m_batch);
}

bool DepartmentSideEditor::closeQuery()
{
    return askClose(m_batch, QStringLiteral("数据没有保存，您确信要退出吗"));
}

// ---- shelf numbers ---------------------------------------------------------------------------

ShelfEditor::ShelfEditor(const DrugRecord &drug)
    : m_drug(drug), m_batch(QStringLiteral("YP_HWBH"), {QStringLiteral("BMBM"), QStringLiteral("CKBM"), QStringLiteral("YPBM")})
{
    // Loaded here because startDepartment() needs the list before a department is selected.
    DMForm::OpenDepartments(m_departments, true, true);
}

QString ShelfEditor::caption() const
{
    return QStringLiteral("分仓库货位编号设置 - 品名:") + m_drug.name();
}

QString ShelfEditor::startDepartment() const
{
    const QString own = FormDM->SessionOperator.Department;
    if (findRow(m_departments, QStringLiteral("BM"), own) >= 0)
        return own;
    return m_departments.rowCount() > 0 ? m_departments.value(0, QStringLiteral("BM")).toString() : QString();
}

void ShelfEditor::selectDepartment(const QString &code)
{
    // Set before appendFor() can run, which writes it into the new row. The batch opened below
    // holds the shelf rows of this department only.
    m_department = code;
    DMForm::OpenWarehouses(m_warehouses, code);
    m_batch.open(db(), QStringLiteral("select * from YP_HWBH where BMBM=? and YPBM=? order by CKBM"), {code, m_drug.code()});
    // With no stored row and a single warehouse there is nothing to choose, so its row is made
    // ready. With two or more the list stays empty until rows are inserted.
    if (rows().rowCount() == 0 && m_warehouses.rowCount() == 1)
        appendFor(m_warehouses.value(0, QStringLiteral("BM")).toString(), m_warehouses.value(0, QStringLiteral("MC")).toString());
}

int ShelfEditor::appendFor(const QString &warehouse, const QString &name)
{
    const int row = m_batch.append();
    RowSetModel &r = rows();
    r.setValue(row, QStringLiteral("BMBM"), m_department);
    r.setValue(row, QStringLiteral("YPBM"), m_drug.code());
    r.setValue(row, QStringLiteral("HWBH"), m_batch.fitted(QStringLiteral("HWBH"), m_drug.text(QStringLiteral("HWBH"))));
    // insertRow() passes an empty warehouse; CKBM then stays unset and save() asks for it.
    if (!warehouse.isEmpty()) {
        r.setValue(row, QStringLiteral("CKBM"), warehouse);
        r.setValue(row, QStringLiteral("CKMC"), m_batch.fitted(QStringLiteral("CKMC"), name));
    }
    return row;
}

int ShelfEditor::insertRow()
{
    if (m_department.isEmpty()) {
        prompter().warn(QStringLiteral("请先选择[部门]！"), kCaption);
        return -1;
    }
    return appendFor({}, {});
}

void ShelfEditor::setWarehouse(int row, const QString &code)
{
    rows().setValue(row, QStringLiteral("CKBM"), code);
    // As with departments, an unknown code clears the name instead of leaving the old one.
    const int w = findRow(m_warehouses, QStringLiteral("BM"), code);
    rows().setValue(row, QStringLiteral("CKMC"),
                    w >= 0 ? m_batch.fitted(QStringLiteral("CKMC"), m_warehouses.value(w, QStringLiteral("MC")).toString())
                           : QVariant());
}

void ShelfEditor::addAll()
{
    if (m_department.isEmpty())
        return;
    for (int w = 0; w < m_warehouses.rowCount(); ++w) {
        const QString code = m_warehouses.value(w, QStringLiteral("BM")).toString();
        if (findRow(rows(), QStringLiteral("CKBM"), code) < 0)
            appendFor(code, m_warehouses.value(w, QStringLiteral("MC")).toString());
    }
}

bool ShelfEditor::save()
{
    for (int r = 0; r < rows().rowCount(); ++r)
        if (rows().value(r, QStringLiteral("CKBM")).toString().isEmpty()) {
            rows().setCurrentRow(r);
            prompter().warn(QStringLiteral("当前行[仓库]还没有填呢！"), kCaption);
            return false;
        }
    std::function<void(Db::Connection &)> moveStock;
    if (updateStockRows)
        moveStock = [this](Db::Connection &c) {
            // Goes through all listed rows, changed or not, and sets HWBH on the drug's stock rows
            // in that department and warehouse. Sharing the batch's transaction keeps stock and
            // shelf rows in step when a statement fails. Rows removed from the list are not
            // visited, so their stock keeps its number.
            for (int r = 0; r < rows().rowCount(); ++r)
                c.exec(QStringLiteral("update KC_KCDTB set HWBH=? where BMBM=? and CKBM=? and YPBM=?"),
                       {rows().value(r, QStringLiteral("HWBH")), m_department, rows().value(r, QStringLiteral("CKBM")),
                        m_drug.code()});
        };
    return writeInTransaction(m_batch, moveStock);
}

bool ShelfEditor::closeQuery()
{
    return askClose(m_batch, QStringLiteral("数据没有保存，您确信要退出吗"));
}

// ---- bundle components -----------------------------------------------------------------------

BundleEditor::BundleEditor(const DrugRecord &drug)
    : m_drug(drug), m_batch(QStringLiteral("YP_KB"), {QStringLiteral("YPBM"), QStringLiteral("XH")})
{
}

QString BundleEditor::caption() const { return QStringLiteral("捆绑销售设置 - 品名：") + m_drug.name(); }

QString BundleEditor::hint() const
{
    return QStringLiteral(" 提示：捆绑销售是指每销售[1]") + m_drug.text(QStringLiteral("JLDW")) + QStringLiteral("[") +
           m_drug.name() + QStringLiteral("]的同时附带销售上表所列药品。");
}

void BundleEditor::open()
{
    m_batch.open(db(), QStringLiteral("select * from YP_KB where YPBM=? order by XH"), {m_drug.code()});
}

int BundleEditor::insertRow()
{
    const int row = m_batch.append();
    // The row is already appended, so the count is its number from 1: the third row gets XH 3.
    // YPBM is filled in by save().
    rows().setValue(row, QStringLiteral("XH"), rows().rowCount());
    return row;
}

bool BundleEditor::takeFrom(int row, const Db::Rows &drugs)
{
    if (drugs.empty()) {
        prompter().warn(QStringLiteral("无符合条件的药品！"));
        return false;
    }
    // One match is taken without asking. With several, a missing hook, a cancel or an index
    // outside the list leaves the row as it was.
    int chosen = 0;
    if (drugs.size() > 1) {
        chosen = DrugPicks().showMatches ? DrugPicks().showMatches(drugs) : -1;
        if (chosen < 0 || chosen >= int(drugs.size()))
            return false;
    }
    const Db::Row &d = drugs[size_t(chosen)];
    RowSetModel &r = rows();
    r.setValue(row, QStringLiteral("KBBM"), d.text(QStringLiteral("BM")));
    r.setValue(row, QStringLiteral("KBMC"), m_batch.fitted(QStringLiteral("KBMC"), d.text(QStringLiteral("MC"))));
    r.setValue(row, QStringLiteral("KBGG"), m_batch.fitted(QStringLiteral("KBGG"), d.text(QStringLiteral("GG"))));
    r.setValue(row, QStringLiteral("JXMC"), m_batch.fitted(QStringLiteral("JXMC"), d.text(QStringLiteral("JXMC"))));
    r.setValue(row, QStringLiteral("SCCJ"), m_batch.fitted(QStringLiteral("SCCJ"), d.text(QStringLiteral("SCCJ"))));
    r.setValue(row, QStringLiteral("JLDW"), m_batch.fitted(QStringLiteral("JLDW"), d.text(QStringLiteral("JLDW"))));
    r.setValue(row, QStringLiteral("KBSL"), 1);
    return true;
}

bool BundleEditor::enterComponent(int row, const QString &text)
{
    const QString t = text.trimmed();
    if (row < 0 || t.isEmpty())
        return false;
    // BM has to match as a whole while JP may contain the text anywhere, so several drugs can come
    // back and takeFrom() has to settle it.
    return takeFrom(row, db().select(QStringLiteral("select * from BM_YP where BM=? or ") +
                                         FormDM->dialect().likeCaseless(QStringLiteral("JP")) + QStringLiteral(" order by LB,BM"),
                                     {t, likeContaining(t)}));
}

bool BundleEditor::chooseComponent(int row)
{
    QString code;
    if (row < 0 || !DrugPicks().chooseDrug || !DrugPicks().chooseDrug(code) || code.isEmpty())
        return false;
    return takeFrom(row, db().select(QStringLiteral("select * from BM_YP where BM=? order by LB,BM"), {code}));
}

void BundleEditor::deleteAll()
{
    // Only the batch is emptied here; the table and KB_FLAG follow with save().
    if (prompter().askYesNo(QStringLiteral("您确信要删除捆绑销售设置吗?")))
        m_batch.removeAll();
}

bool BundleEditor::save()
{
    RowSetModel &r = rows();
    // No step forward after a removal, because the next row moves up to the same index: of rows A,
    // blank and B the blank at 1 goes, B takes its place and gets XH 2. The numbers thus run
    // without gaps.
    for (int i = 0; i < r.rowCount();) {
        if (r.value(i, QStringLiteral("KBBM")).toString().isEmpty()) {
            m_batch.remove(i);
            continue;
        }
        r.setValue(i, QStringLiteral("YPBM"), m_drug.code());
        r.setValue(i, QStringLiteral("XH"), i + 1);
        ++i;
    }
    // Taken after the blank rows are gone, so a list of blanks alone counts as no bundle and gives
    // F.
    const QString flag = r.rowCount() > 0 ? QStringLiteral("T") : QStringLiteral("F");
    // KB_FLAG changes in the same transaction as the components, so the two agree. Capturing flag
    // by reference is enough, since the function runs before save() returns.
    return writeInTransaction(m_batch, {}, [&](Db::Connection &c) {
        c.exec(QStringLiteral("update BM_YP set KB_FLAG=? where BM=?"), {flag, m_drug.code()});
    });
}

// ---- extra barcodes --------------------------------------------------------------------------

BarcodeEditor::BarcodeEditor(const DrugRecord &drug) : m_drug(drug), m_batch(QStringLiteral("YP_YPDM"), {QStringLiteral("YPTM")})
{
}

QString BarcodeEditor::caption() const { return QStringLiteral("一品多码设置 - 品名:") + m_drug.name(); }

void BarcodeEditor::open()
{
    m_batch.open(db(), QStringLiteral("select * from YP_YPDM where YPBM=? order by YPTM"), {m_drug.code()});
    // Must be set before insertRow(), which reads it: a drug without extra barcodes gets one row
    // at once, marked as main. Rows inserted after that first one get F.
    m_atBeginning = true;
    if (rows().rowCount() == 0)
        insertRow();
}

int BarcodeEditor::insertRow()
{
    const bool main = m_atBeginning;
    const int row = m_batch.append();
    rows().setValue(row, QStringLiteral("YPBM"), m_drug.code());
    rows().setValue(row, QStringLiteral("MAIN"), main ? QStringLiteral("T") : QStringLiteral("F"));
    m_atBeginning = false;
    return row;
}

void BarcodeEditor::enterBarcode(int row, const QString &barcode)
{
    if (row < 0 || row >= rows().rowCount())
        return;
    const QString code = barcode.trimmed();
    if (!code.isEmpty()) {
        // A barcode belongs to one drug: it leaves any other drug at once, saved or not here.
        try {
            // The null test is needed because YPBM<>? does not hold for a null YPBM. This runs
            // outside the transaction of save(), and if it fails the cell keeps its old value.
            db().exec(QStringLiteral("delete from YP_YPDM where YPTM=? and (YPBM is null or YPBM<>?)"), {code, m_drug.code()});
        } catch (const Db::Error &e) {
            ShowSaveFailure(e.message());
            return;
        }
    }
    // A blank text becomes null, which save() refuses.
    rows().setValue(row, QStringLiteral("YPTM"), code.isEmpty() ? QVariant() : QVariant(code));
}

void BarcodeEditor::setMain(int row, bool on)
{
    if (row < 0 || row >= rows().rowCount())
        return;
    rows().setValue(row, QStringLiteral("MAIN"), on ? QStringLiteral("T") : QStringLiteral("F"));
    if (!on)
        return;
    const QString own = rows().value(row, QStringLiteral("YPTM")).toString();
    // Switching one row on clears the mark of the others, except rows with the same barcode text.
    // Switching off, handled above, touches no other row.
    for (int r = 0; r < rows().rowCount(); ++r)
        if (r != row && rows().value(r, QStringLiteral("YPTM")).toString() != own)
            rows().setValue(r, QStringLiteral("MAIN"), QStringLiteral("F"));
}

bool BarcodeEditor::save()
{
    // Emptied first, so after a refusal or a failed write the result of an earlier save is not
    // left behind.
    m_result.clear();
    for (int r = 0; r < rows().rowCount(); ++r)
        if (rows().value(r, QStringLiteral("YPTM")).toString().isEmpty()) {
            rows().setCurrentRow(r);
            prompter().warn(QStringLiteral("当前行[药品条码]还没有填呢！"), kCaption);
            return false;
        }
    // If several rows are marked T the last one counts; with none marked the result is empty and
    // the save still succeeds.
    QString main;
    for (int r = 0; r < rows().rowCount(); ++r)
        if (rows().value(r, QStringLiteral("MAIN")).toString() == QLatin1String("T"))
            main = rows().value(r, QStringLiteral("YPTM")).toString();
    if (!writeInTransaction(m_batch))
        return false;
    m_result = main;
    return true;
}

bool BarcodeEditor::closeQuery()
{
    return askClose(m_batch, QStringLiteral("数据没有保存，您确信要退出吗"));
}

// ---- assembly components ---------------------------------------------------------------------

AssemblyEditor::AssemblyEditor(const QString &drugCode)
    : m_code(drugCode), m_batch(QStringLiteral("YP_ASS"), {QStringLiteral("YPBM"), QStringLiteral("ASS_YPBM")})
{
    // Read once here; open() reloads the components but not the name, the unit or the fee.
    const Db::Row drug = db().first(QStringLiteral("select BM,MC,JLDW,FY from BM_YP where BM=?"), {drugCode});
    m_name = drug.text(QStringLiteral("MC"));
    m_unit = drug.text(QStringLiteral("JLDW"));
    m_fee = drug.value(QStringLiteral("FY"));
}

QString AssemblyEditor::caption() const
{
    return QStringLiteral("药品组装定义 － 品名：") + m_name + QStringLiteral(" 单位：") + m_unit;
}

void AssemblyEditor::open()
{
    m_batch.open(db(), QStringLiteral("select * from YP_ASS where YPBM=?"), {m_code});
    m_feeChanged = false;
}

int AssemblyEditor::insertRow()
{
    const int row = m_batch.append();
    rows().setValue(row, QStringLiteral("YPBM"), m_code);
    return row;
}

AssemblyEditor::Entry AssemblyEditor::enterComponent(int row, const QString &text)
{
    return enterDrug(m_batch, row, text, QStringLiteral("ASS_YPBM"), QStringLiteral("ASS_NUM"));
}

bool AssemblyEditor::chooseComponent(int row)
{
    QString code;
    if (row < 0 || !DrugPicks().chooseDrug || !DrugPicks().chooseDrug(code) || code.isEmpty())
        return false;
    const Db::Row drug = db().first(QStringLiteral("select * from BM_YP where BM=?"), {code});
    if (drug.count() == 0)
        return false;
    rows().setValue(row, QStringLiteral("ASS_YPBM"), drug.text(QStringLiteral("BM")));
    copyDrugTexts(m_batch, row, drug);
    rows().setValue(row, QStringLiteral("ASS_NUM"), 1);
    return true;
}

bool AssemblyEditor::save()
{
    RowSetModel &r = rows();
    // The code is tested before the quantity, so a blank row is reported for its code. Quantities
    // of null, 0 or -1 are refused.
    for (int i = 0; i < r.rowCount(); ++i) {
        QString item;
        if (r.value(i, QStringLiteral("ASS_YPBM")).toString().isEmpty())
            item = QStringLiteral("药品编码");
        else if (r.value(i, QStringLiteral("ASS_NUM")).isNull() || r.value(i, QStringLiteral("ASS_NUM")).toDouble() <= 0)
            item = QStringLiteral("数量");
        if (!item.isEmpty()) {
            refuseRow(r, i, item);
            return false;
        }
        r.setValue(i, QStringLiteral("YPBM"), m_code);
    }
    const QVariant fee = m_fee;
    // FY is written with each save, changed or not, in the transaction of the components.
    const bool ok = writeInTransaction(m_batch, {}, [&](Db::Connection &c) {
        c.exec(QStringLiteral("update BM_YP set FY=? where BM=?"), {fee, m_code});
    });
    if (ok)
        m_feeChanged = false;
    return ok;
}

bool AssemblyEditor::closeQuery(bool editing)
{
    // Unsaved work can sit in three places: an edit the caller reports, the batch, and the fee,
    // which is not part of the batch.
    if (!editing && !m_batch.hasPendingChanges() && !m_feeChanged)
        return true;
    return prompter().askYesNo(QStringLiteral("数据还没有保存，您确信要退出吗？"));
}

// ---- split-to-retail definition -------------------------------------------------------------

SplitDefinitionEditor::SplitDefinitionEditor(const QString &drugCode)
    : m_code(drugCode), m_batch(QStringLiteral("YP_SPLIT"), {QStringLiteral("YPBM"), QStringLiteral("SPLIT_YPBM")})
{
    const Db::Row drug = db().first(QStringLiteral("select MC,JLDW from BM_YP where BM=?"), {drugCode});
    m_name = drug.text(QStringLiteral("MC"));
    m_unit = drug.text(QStringLiteral("JLDW"));
    RowSetModel &r = rows();
    const struct {
        const char *field, *label;
    } labels[] = {{"SPLIT_YPBM", "拆零药品|编码"}, {"YPMC", "拆零药品|名称"}, {"YPGG", "规格"},
                  {"JXMC", "剂型"},               {"CDMC", "产地"},           {"SCCJ", "生产厂家"},
                  {"JLDW", "单位"},               {"SPLIT_NUM", "数量"},      {"CBBL", "分摊成本比例(%)"}};
    for (const auto &l : labels)
        if (DataField *f = r.field(QString::fromLatin1(l.field)))
            f->label = QString::fromUtf8(l.label);
    if (DataField *f = r.field(QStringLiteral("YPBM")))
        f->visible = false;
    if (DataField *f = r.field(QStringLiteral("CBBL")))
        f->displayFormat = QStringLiteral("0.00");
}

QString SplitDefinitionEditor::caption() const
{
    return QStringLiteral("药品拆零定义 － 品名：") + m_name + QStringLiteral(" 单位：") + m_unit;
}

QString SplitDefinitionEditor::hint()
{
    return QStringLiteral("提示：当[分摊成本比例]为空或0时,系统自动取平均数补填");
}

void SplitDefinitionEditor::open()
{
    m_batch.open(db(), QStringLiteral("select * from YP_SPLIT where YPBM=?"), {m_code});
}

int SplitDefinitionEditor::insertRow()
{
    const int row = m_batch.append();
    rows().setValue(row, QStringLiteral("YPBM"), m_code);
    return row;
}

DrugEntry SplitDefinitionEditor::enterSplitDrug(int row, const QString &text)
{
    return enterDrug(m_batch, row, text, QStringLiteral("SPLIT_YPBM"), QStringLiteral("SPLIT_NUM"));
}

bool SplitDefinitionEditor::chooseSplitDrug(int row)
{
    QString code;
    if (row < 0 || row >= rows().rowCount() || !DrugPicks().chooseDrug || !DrugPicks().chooseDrug(code) ||
        code.isEmpty())
        return false;
    // The code goes through the same search as typed text, so a drug that is not enabled is
    // refused.
    return enterSplitDrug(row, code) == DrugEntry::Taken;
}

bool SplitDefinitionEditor::save()
{
    RowSetModel &r = rows();
    const int n = r.rowCount();
    // Shares are summed as whole hundredths of a percent, so 100 percent is exactly 10000 and
    // fractions such as 33.33 cannot disturb the comparison at the end. Three rows give a share of
    // 3333. The test of n avoids a division by zero for an empty list.
    const qint64 share = n > 0 ? cents(100.0 / n) : 0;
    qint64 sum = 0;
    for (int i = 0; i < n; ++i) {
        // Both kinds store the two decimals of the columns, so the checks see what is stored.
        const QVariant num = r.value(i, QStringLiteral("SPLIT_NUM"));
        QString item;
        // Tested after rounding: 0.004 becomes 0 hundredths and is refused.
        if (num.isNull() || cents(num.toDouble()) <= 0)
            item = QStringLiteral("数量");
        // Comes after the quantity test and overwrites its item, so a row that lacks both is
        // reported for its code.
        if (r.value(i, QStringLiteral("SPLIT_YPBM")).toString().isEmpty())
            item = QStringLiteral("药品编码");
        if (!item.isEmpty()) {
            refuseRow(r, i, item);
            return false;
        }
        r.setValue(i, QStringLiteral("SPLIT_NUM"), cents(num.toDouble()) / 100.0);
        r.setValue(i, QStringLiteral("YPBM"), m_code);
        const QVariant given = r.value(i, QStringLiteral("CBBL"));
        qint64 part = given.isNull() ? 0 : cents(given.toDouble());
        // A null or 0 share is filled while the rows before use up less than 100 percent. Three
        // empty rows get 33.33, 33.33 and, as the last takes the remainder, 33.34. With 50 given
        // in the first, the others get 33.33 and 16.67.
        if (part == 0 && sum < 10000) {
            part = i == n - 1 ? 10000 - sum : share;
            r.setValue(i, QStringLiteral("CBBL"), part / 100.0);
        } else if (!given.isNull()) {
            // A given share is stored rounded. A null stays null once 100 is reached, as in the
            // second of two rows when the first has 100.
            r.setValue(i, QStringLiteral("CBBL"), part / 100.0);
        }
        sum += part;
    }
    // Only a last row without a share takes up the difference: two empty rows followed by 40 make
    // 106.66 and are refused. An empty list passes, so a definition can be removed entirely.
    if (n > 0 && sum != 10000) {
        prompter().warn(QStringLiteral("[分摊成本比例]的合计不等于100！"), kCaption);
        return false;
    }
    return writeInTransaction(m_batch);
}

bool SplitDefinitionEditor::closeQuery(bool editing)
{
    if (!editing && !m_batch.hasPendingChanges())
        return true;
    return prompter().askYesNo(QStringLiteral("数据还没有保存，您确信要退出吗？"));
}

// ---- insurance-code pick-list ----------------------------------------------------------------

InsuranceCodeList::InsuranceCodeList(const QString &filter)
{
    m_all = db().select(QStringLiteral("select * from YB_YPXX order by YbCode"));
    setFilter(filter.trimmed());
}

void InsuranceCodeList::setFilter(const QString &text)
{
    m_filter = text;
    Db::Rows shown;
    const QString t = text;
    for (const Db::Row &row : m_all) {
        // A row stays if its code starts with the text, or its name or factory contains it,
        // whatever the case of the letters. An empty text keeps all rows.
        if (!t.isEmpty() && !row.text(QStringLiteral("YbCode")).startsWith(t, Qt::CaseInsensitive) &&
            !row.text(QStringLiteral("YbName")).contains(t, Qt::CaseInsensitive) &&
            !row.text(QStringLiteral("YbFactory")).contains(t, Qt::CaseInsensitive))
            continue;
        shown.push_back(row);
    }
    m_rows.load(shown);
    // Without fields after the load, the column names are added by hand, so the list still has its
    // columns when it is opened.
    if (m_rows.fieldCount() == 0)
        for (const char *f : {"YbCode", "YbName", "YbPackage", "YbForm", "YbContent", "YbFactory", "YbUnit", "YbPrice",
                              "YbType", "YbSpell"}) {
            DataField field;
            field.name = QString::fromLatin1(f);
            m_rows.addField(field);
        }
    m_rows.open();
}

QString InsuranceCodeList::chosen() const
{
    if (m_rows.currentRow() < 0)
        return {};
    return m_rows.value(m_rows.currentRow(), QStringLiteral("YbCode")).toString();
}

// ---- the data check and the supplier history ---------------------------------------------------

namespace DrugDataCheck {

// Returns the report line by line, an empty list if nothing was found. Each section begins with an
// empty line and a heading.
QStringList Run(const std::function<void(int, int)> &progress)
{
    QStringList out;
    QSet<QString> present;
    for (const QString &t : db().database().tables())
        present.insert(t.toUpper());
    const Db::Rows tables = db().select(QStringLiteral("select distinct TableName from GG_TB_MX where MC='YPBM'"));
    int done = 0;
    for (const Db::Row &t : tables) {
        const QString table = t.text(QStringLiteral("TableName"));
        // Called before each table and once after the loop: two tables give 0 of 2, 1 of 2 and 2
        // of 2. Skipped tables count too, because done is raised before the tests.
        if (progress)
            progress(done, int(tables.size()));
        ++done;
        // Only tables the account set has, named as identifiers, are read.
        if (!Db::isPlainIdentifier(table) || !present.contains(table.toUpper()))
            continue;
        const QSqlRecord record = db().database().record(table);
        // The name is selected only where the table has the column; a query for a missing column
        // would fail.
        const bool withName = record.indexOf(QStringLiteral("YPMC")) >= 0 || record.indexOf(QStringLiteral("ypmc")) >= 0;
        // A table name cannot be bound as a parameter, so it is joined into the text after the
        // identifier test above. A code stored with two names is listed twice, and a null YPBM
        // shows up as an empty code, since it equals no BM.
        const Db::Rows missing = db().select(QStringLiteral("select distinct YPBM") +
                                             (withName ? QStringLiteral(",YPMC") : QString()) + QStringLiteral(" from ") +
                                             table + QStringLiteral(" T where not exists(select 1 from BM_YP where BM=T.YPBM)"));
        if (missing.empty())
            continue;
        const QString display =
            db().scalar(QStringLiteral("select DisplayName from GG_TB_ZB where TableName=?"), {table}).toString();
        out << QString() << QStringLiteral("=>在[") + display + QStringLiteral("]中有，在[药品编码表]中不存在的药品：");
        for (const Db::Row &m : missing)
            out << QStringLiteral("药品编码：") + m.text(QStringLiteral("YPBM")) +
                       (withName ? QStringLiteral("  药品名称：") + m.text(QStringLiteral("YPMC")) : QString());
    }
    if (progress)
        progress(done, int(tables.size()));
    // The inner query finds barcodes that occur in more than one row, leaving out null and empty
    // ones. The join brings back each drug, ordered by barcode so that doubles stand together.
    const Db::Rows doubled = db().select(QStringLiteral(
        "select BM,MC,T.TM from BM_YP inner join (select TM from BM_YP where TM is not null and TM<>'' group by TM "
        "having(count(1))>1) T on BM_YP.TM=T.TM order by T.TM,BM"));
    if (!doubled.empty()) {
        out << QString() << QStringLiteral("=>在[药品编码表]中[条码]重复的药品：");
        for (const Db::Row &d : doubled)
            out << QStringLiteral("药品编码：") + d.text(QStringLiteral("BM")) + QStringLiteral("  药品名称：") +
                       d.text(QStringLiteral("MC")) + QStringLiteral("  药品条码：") + d.text(QStringLiteral("TM"));
    }
    return out;
}

} // namespace DrugDataCheck

Db::Rows DrugSuppliers(const QString &drugCode)
{
    // distinct works on code and name together: a supplier met many times is listed once, but one
    // stored under two names appears twice.
    return db().select(QStringLiteral("select distinct DWBM,DWMC from RKD_ZB Z,RKD_MX M where Z.ID=M.ID and M.YPBM=? "
                                      "order by DWBM"),
                       {drugCode});
}
