/*
 * Lists the enabled drugs of BM_YP page by page and lets the user edit the loaded rows in place.
 * The constructor turns the caller's list into mode flags; condition() turns these, the category
 * and the filter into SQL, which statement() hands to the base class and readPage() uses directly
 * in add-new mode. Edits stay pending in m_rows until save() or regeneratePinyin() writes them in
 * one transaction. The statements on YP_FB and SK_YPXX run at once instead, outside that
 * transaction.
 */
#include "DrugPickList.h"

#include "ApiService.h"
#include "BarcodeDictionary.h"
#include "BusinessHelpers.h"
#include "CodeLookups.h"
#include "CodeRules.h"
#include "DataModule.h"
#include "DrugTextIndex.h"
#include "ListFilters.h"
#include "NumberEntry.h"
#include "Pinyin.h"
#include "Rights.h"

#include <QSqlField>

namespace {

const QString kCaption = QStringLiteral("提示：");

// The field name is plain ASCII and read as Latin-1; the title is Chinese and has to be read as
// UTF-8.
struct Column {
    const char *field;
    const char *title;
};

// The grid's columns in order; the dataset carries JXBM and GZJ besides, without columns.
const Column kColumns[] = {
    {"XZ", "选择"},          {"BM", "药品编码"},   {"TM", "药品条码"},     {"ID", "药品监管码"},
    {"MC", "药品名称"},      {"TYMC", "通用名称"}, {"GG", "规格"},         {"JXMC", "剂型"},
    {"CDMC", "产地"},        {"SCCJ", "生产厂家"}, {"PZWH", "批准文号"},   {"YXQX", "有效期(天)"},
    {"JXQX", "近效期(天)"},  {"JLDW", "单位"},     {"MJSL", "每件数量"},   {"MIN_KC", "最低库存"},
    {"MAX_KC", "最高库存"},  {"RT", "税率(%)"},    {"JJ", "进价"},         {"PFJ", "批发价"},
    {"LSJ", "零售价"},       {"HYJ", "会员价"},    {"P1", "售价一"},       {"P2", "售价二"},
    {"P3", "售价三"},        {"P4", "售价四"},     {"P5", "售价五"},       {"ZDJ", "最低价"},
    {"YXFL", "营销分类"},    {"YWLX", "药物类型"}, {"SKBM", "时空编码"},   {"JG_FLAG", "监管"},
    {"YB_FLAG", "医保"},     {"SY_FLAG", "首营"},  {"ZP_FLAG", "赠品"},    {"DZ_FLAG", "打折"},
    {"JF_FLAG", "积分"},     {"CB_FLAG", "成本核算方式"}, {"HWBH", "货位编号"}, {"JP", "简拼"},
    {"LB", "类别"},          {"QY_FLAG", "启用"}};

Db::Connection &db() { return FormDM->MainConnection; }

// Null, an empty text and blanks alone count as empty; a number 0 does not, since its text is "0".
// The fill-in steps of enterCell() and the checks of save() rely on this.
bool isEmptyText(const QVariant &v) { return v.toString().trimmed().isEmpty(); }

} // namespace

QStringList DrugPickList::gridColumns()
{
    QStringList out;
    for (const Column &c : kColumns)
        out << QString::fromLatin1(c.field);
    return out;
}

QString DrugPickList::columnTitle(const QString &field)
{
    for (const Column &c : kColumns)
        if (field.compare(QLatin1String(c.field), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(c.title);
    return field;
}

DrugPickList::DrugPickList(QStringList *callerList) : PickListFrame(kFormName, 2, callerList)
{
    // callerList must not be null, but it may be short or empty: value() gives an empty text for a
    // line that is not there, which leaves the three modes off.
    const QString first = callerList->value(0).trimmed();
    m_addNew = first == kAddNewCode;
    if (!m_addNew)
        m_supplier = first;
    m_singleSelect = callerList->value(1) == QLatin1String("0");
    m_onlyStopSale = callerList->value(2) == QLatin1String("0");
    callerList->clear();

    QStringList fields = gridColumns();
    fields.removeAll(QStringLiteral("XZ"));
    fields << QStringLiteral("JXBM") << QStringLiteral("GZJ");
    m_rows.declareTableFields(db(), QStringLiteral("BM_YP"), fields);
    for (const QString &f : gridColumns())
        if (DataField *field = m_rows.field(f))
            field->label = columnTitle(f);
    // Rows not yet enabled are never listed, but a new row starts enabled; show grey for others.
    m_rows.setRowColour([this](int row) -> QColor {
        if (m_rows.text(row, QStringLiteral("QY_FLAG")) == QLatin1String("T"))
            return {};
        return QColor(0xa0, 0xa0, 0xa0);
    });
    loadPageSize();
}

bool DrugPickList::setMarketingClass(const QString &name)
{
    m_class = name.isEmpty() ? QStringLiteral("全部") : name;
    // Back to the first page, because the old page number may lie beyond the end of the new
    // result.
    m_page = 1;
    return query();
}

SqlCondition DrugPickList::condition(bool indexed) const
{
    // The LB piece has to come first, as the later ones begin with "and". Each piece brings its
    // own parameters, so question marks and values stay in the same order.
    SqlCondition c = MasterData::PrefixCondition(QStringLiteral("LB"), m_category);
    c += {QStringLiteral(" and QY_FLAG=?"), {QStringLiteral("T")}};
    if (FormDM->GlobalSettings.LIMIT_GHS && !m_supplier.isEmpty())
        c += {QStringLiteral(" and GHSBM=?"), {m_supplier}};
    // The null test is needed because in SQL a null BJ compared with <> gives unknown, and rows
    // without a mark would drop out.
    if (DMForm::LacksOtherRight(false, QStringLiteral("SEE_ALL_YP")))
        c += {QStringLiteral(" and (BJ is null or BJ<>?)"), {QStringLiteral("*")}};
    if (m_class != QStringLiteral("全部"))
        c += {QStringLiteral(" and YXFL=?"), {m_class}};
    if (m_onlyStopSale)
        c += {QStringLiteral(" and exists (select 1 from KC_KCDTB K where K.YPBM=BM_YP.BM and K.ZT=1)"), {}};
    const SqlCondition filter = indexed ? BLL_1::IndexedDrugFilterClause(m_filterField, m_filterText, QString())
                                        : BLL_1::DrugFilterClause(m_filterField, m_filterText, QString());
    // The brackets hold an "or" inside the filter together; without them a row could be listed by
    // one half of the filter alone, whatever its category.
    if (!filter.isEmpty())
        c += {QStringLiteral(" and (") + filter.text + QLatin1Char(')'), filter.params};
    return c;
}

PagedStatement DrugPickList::statement() const
{
    PagedStatement s;
    s.columns = QStringLiteral("*");
    s.from = QStringLiteral("BM_YP");
    s.key = QStringLiteral("BM");
    s.keyColumn = QStringLiteral("BM");
    s.where = condition();
    // The same conditions with the plain filter in place of the indexed one. When both texts are
    // equal there is no second form to offer, so scanWhere is emptied.
    s.scanWhere = condition(false);
    if (s.scanWhere.text == s.where.text)
        s.scanWhere = {};
    s.scanFrom = DrugTextIndex::kDenseMatches;
    // Over many drugs, counting all rows that no index narrows would hold up the page.
    s.largeTable = QStringLiteral("BM_YP");
    return s;
}

Db::Rows DrugPickList::readPage()
{
    // Add-new mode reads one row instead of a page. insertDrug() takes the last loaded row as its
    // model, so this highest code is the one it hands to NextTableCode().
    if (!m_addNew)
        return PickListFrame::readPage();
    // The drug with the highest code of the category, after which a new one is added.
    const SqlCondition c = condition();
    return db().select(db().dialect().limit(QStringLiteral("select * from BM_YP where ") + c.text
                                                + QStringLiteral(" order by BM desc"),
                                            1),
                       c.params);
}

void DrugPickList::afterQuery()
{
    m_failedRow = -1;
}

// ---- editing ------------------------------------------------------------------------------------

int DrugPickList::insertDrug()
{
    if (m_category == QLatin1String("%")) {
        FormDM->prompter().warn(QStringLiteral("请先在左侧窗口中选择具体的[") + kRootCaption + QStringLiteral("]！"),
                                kCaption);
        return -1;
    }
    const Db::Row node = db().first(QStringLiteral("select BM,MC from BM_YPLB where BM=?"), {m_category});
    const bool hasChildren =
        db().first(db().dialect().limit(QStringLiteral("select 1 from BM_YPLB where FL=?"), 1), {m_category}).count() > 0;
    if (hasChildren) {
        const QString caption = m_category + QLatin1Char('.') + (node.count() ? node.text(QStringLiteral("MC")) : QString());
        FormDM->prompter().warn(QStringLiteral("请先在左侧窗口中选择[") + caption + QStringLiteral("]的最下一级类别！"),
                                kCaption);
        return -1;
    }
    const int last = m_rows.rowCount() - 1;
    // The code is cleared so that an empty list starts without one. The other three keep the
    // values of an earlier insert and serve as defaults again.
    m_lastCode.clear();
    if (last >= 0) {
        m_lastCode = m_rows.text(last, QStringLiteral("BM"));
        m_lastCB = m_rows.text(last, QStringLiteral("CB_FLAG"));
        // A null is kept as an empty text, so that applyNewRowDefaults() can tell it from a stored
        // 0.
        const QVariant yxqx = m_rows.value(last, QStringLiteral("YXQX"));
        const QVariant jxqx = m_rows.value(last, QStringLiteral("JXQX"));
        m_lastYXQX = yxqx.isNull() ? QString() : yxqx.toString();
        m_lastJXQX = jxqx.isNull() ? QString() : jxqx.toString();
    }
    const QString code = BLL_1::NextTableCode(m_lastCode, m_category, QStringLiteral("0001"), QStringLiteral("BM_YP"),
                                              QStringLiteral("lb"));
    const int row = m_rows.appendRow();
    // Without a code the cell is null, and save() refuses the row until one is entered.
    m_rows.setValue(row, QStringLiteral("BM"), code.isEmpty() ? QVariant() : QVariant(code));
    applyNewRowDefaults(row);
    m_rows.setQuietly(row, QStringLiteral("XZ"), QStringLiteral("F"));
    m_rows.setCurrentRow(row);
    return row;
}

void DrugPickList::applyNewRowDefaults(int row)
{
    auto set = [&](const char *f, const QVariant &v) { m_rows.setValue(row, QString::fromLatin1(f), v); };
    set("LB", m_category);
    set("YWLX", 0);
    // Only "A" gets the two day counts below. A model row with CB_FLAG "A", YXQX 720 and a null
    // JXQX gives 720 and 30; with another flag both stay unset.
    const QString cb = m_lastCB.isEmpty() ? QStringLiteral("A") : m_lastCB;
    set("CB_FLAG", cb);
    set("ZP_FLAG", QStringLiteral("F"));
    set("YB_FLAG", QStringLiteral("F"));
    set("JG_FLAG", QStringLiteral("F"));
    set("SY_FLAG", QStringLiteral("T"));
    set("DZ_FLAG", QStringLiteral("T"));
    set("JF_FLAG", QStringLiteral("T"));
    set("QY_FLAG", QStringLiteral("T"));
    if (cb == QLatin1String("A")) {
        set("YXQX", m_lastYXQX.isEmpty() ? 360 : m_lastYXQX.toInt());
        set("JXQX", m_lastJXQX.isEmpty() ? 30 : m_lastJXQX.toInt());
    }
}

bool DrugPickList::enterCell(int row, const QString &fieldName, const QString &typed)
{
    if (row < 0 || row >= m_rows.rowCount())
        return false;
    const QString field = fieldName.toUpper();
    const QString text = typed.trimmed();
    auto store = [&](const QString &f, const QVariant &v) { m_rows.setValue(row, f, v); };
    auto fillEmpty = [&](const QString &f, const QString &v) {
        if (isEmptyText(m_rows.value(row, f)) && !v.isEmpty())
            store(f, v);
    };
    // Hands the row to the dictionary routine as a record of texts and copies back what was filled
    // in. The record is a working copy; the row changes only in the second loop.
    auto fromDictionary = [&](bool barcode) {
        QSqlRecord record;
        for (int i = 0; i < m_rows.fieldCount(); ++i) {
            const DataField &f = m_rows.fieldAt(i);
            if (f.calculated)
                continue;
            QSqlField sf(f.name, QMetaType(QMetaType::QString));
            sf.setValue(m_rows.value(row, f.name));
            record.append(sf);
        }
        if (barcode)
            BLL_1::FillDrugFromBarcodeDictionary(record, QStringLiteral("BM_YP"), text);
        else
            BLL_1::FillDrugFromApprovalDictionary(record, QStringLiteral("BM_YP"), text);
        for (int i = 0; i < record.count(); ++i) {
            const DataField *f = m_rows.field(record.fieldName(i));
            // Skips names the row set does not have, cells that already hold something and empty
            // answers. A price of 0 counts as filled and stays.
            if (!f || !isEmptyText(m_rows.value(row, f->name)) || isEmptyText(record.value(i)))
                continue;
            const QString v = record.value(i).toString();
            if (f->kind == FieldKind::Integer)
                store(f->name, v.toInt());
            else if (isNumericKind(f->kind))
                store(f->name, v.toDouble());
            else
                store(f->name, v);
        }
    };

    if (field == QLatin1String("BM")) {
        // An unchanged code is turned away before CodeExists(), which would find the drug itself
        // once it is saved.
        if (text.isEmpty() || text == m_rows.text(row, QStringLiteral("BM")))
            return false;
        if (DMForm::CodeExists(QStringLiteral("BM_YP"), text))
            return false;
        store(field, text);
        return true;
    }
    if (field == QLatin1String("TM") || field == QLatin1String("PZWH")) {
        // The dictionary runs before the typed text is stored, so the cell ends with what was
        // typed even if the dictionary filled the same column.
        if (!text.isEmpty())
            fromDictionary(field == QLatin1String("TM"));
        store(field, text.isEmpty() ? QVariant() : QVariant(text));
        return true;
    }
    if (field == QLatin1String("ID")) {
        if (text.isEmpty()) {
            store(QStringLiteral("ID"), QVariant());
            store(QStringLiteral("JG_FLAG"), QStringLiteral("F"));
            return true;
        }
        // JG_FLAG follows ID: a text sets it even when the query below finds nothing, and clearing
        // ID resets it.
        store(QStringLiteral("JG_FLAG"), QStringLiteral("T"));
        // A text with a comma is kept whole and not looked up. Otherwise ID keeps seven characters
        // while the query gets the full text: 81234567890 is stored as 8123456.
        if (text.contains(QLatin1Char(','))) {
            store(QStringLiteral("ID"), text);
            return true;
        }
        store(QStringLiteral("ID"), text.left(7));
        QString name, common, spec, form, maker, approval, unit;
        if (ApiService::GetTraceCodeDrugInfo(text, QString(), name, common, spec, form, maker, approval, unit)) {
            fillEmpty(QStringLiteral("MC"), name);
            fillEmpty(QStringLiteral("GG"), spec);
            fillEmpty(QStringLiteral("TYMC"), common);
            fillEmpty(QStringLiteral("JXMC"), form);
            fillEmpty(QStringLiteral("SCCJ"), maker);
            fillEmpty(QStringLiteral("PZWH"), approval);
            fillEmpty(QStringLiteral("JLDW"), unit);
        }
        return true;
    }
    if (field == QLatin1String("SKBM")) {
        store(field, text.isEmpty() ? QVariant() : QVariant(text));
        if (!text.isEmpty()) {
            try {
                // Runs at once and not with save(), so the link stays even if the row's edits are
                // not saved. It uses the BM the row holds now.
                db().exec(QStringLiteral("update SK_YPXX set ypbm=? where spid=?"),
                          Db::Params{m_rows.text(row, QStringLiteral("BM")), text});
            } catch (const Db::Error &) {
                // The other vendor's table is a convenience; the code stays entered without it.
            }
        }
        return true;
    }
    if (DrugCodeLookup::handles(field)) {
        DrugCodeLookup::enter(m_hooks, field, text, store);
        return true;
    }
    const int fi = m_rows.indexOfField(field);
    if (fi < 0)
        return false;
    const DataField &f = m_rows.fieldAt(fi);
    if (isNumericKind(f.kind) || f.kind == FieldKind::Integer) {
        RowSetEntryField entry(m_rows, row, fi);
        // These helpers return true when they refuse the text, the reverse of enterCell(), hence
        // the negation.
        const bool refused = f.kind == FieldKind::Integer ? DMForm::SetIntFieldFromText(entry, typed, kCaption)
                                                          : DMForm::SetFieldFromText(entry, typed, kCaption);
        const bool ok = !refused;
        if (ok && field == QLatin1String("JJ"))
            store(QStringLiteral("GZJ"), m_rows.value(row, QStringLiteral("JJ")));
        return ok;
    }
    store(field, typed.isEmpty() ? QVariant() : QVariant(typed));
    // JP is built from both names as the row now holds them, so this must follow the store of MC.
    if (field == QLatin1String("MC"))
        store(QStringLiteral("JP"), BLL_1::PinyinInitials(m_rows.text(row, QStringLiteral("MC"))
                                                          + m_rows.text(row, QStringLiteral("TYMC"))));
    return true;
}

void DrugPickList::chooseFor(int row, const QString &fieldName)
{
    if (row < 0 || row >= m_rows.rowCount())
        return;
    const QString field = fieldName.toUpper();
    if (DrugCodeLookup::handles(field)) {
        DrugCodeLookup::choose(m_hooks, field, [&](const QString &f, const QVariant &v) { m_rows.setValue(row, f, v); });
        return;
    }
    QString code;
    // An unset hook or a cancelled choice leaves the row alone. A chosen code goes through
    // enterCell(), so SK_YPXX is updated as after typing.
    if (field == QLatin1String("SKBM") && m_hooks.chooseOtherVendorCode
        && m_hooks.chooseOtherVendorCode(m_rows.text(row, QStringLiteral("MC")).trimmed(), code))
        enterCell(row, field, code);
}

bool DrugPickList::deleteDrug(int row)
{
    if (row < 0 || row >= m_rows.rowCount())
        return false;
    const QString code = m_rows.text(row, QStringLiteral("BM"));
    // A row that is not in the table yet, or has no code, skips both the check and the delete.
    if (!m_rows.isInserted(row) && !code.isEmpty()) {
        // The check must come before the delete, because YP_FB rows removed here do not wait for
        // save(). If the delete throws, removeRow() is not reached and the drug stays listed.
        if (BLL_1::CheckCodeInUse(QStringLiteral("YPBM"), code, QStringLiteral("药品")))
            return false;
        db().exec(QStringLiteral("delete from YP_FB where YPBM=?"), {code});
    }
    m_rows.removeRow(row);
    return true;
}

void DrugPickList::copyRow(int row)
{
    if (row < 0 || row >= m_rows.rowCount())
        return;
    m_copied.clear();
    for (int i = 0; i < m_rows.fieldCount(); ++i) {
        const DataField &f = m_rows.fieldAt(i);
        // BM is the key and has to stay with its own row. The map holds copies of the values, so
        // pasting does not depend on the source row any more.
        if (f.calculated || f.name.compare(QLatin1String("BM"), Qt::CaseInsensitive) == 0)
            continue;
        m_copied.insert(f.name, m_rows.value(row, f.name));
    }
}

void DrugPickList::pasteRow(int row)
{
    if (row < 0 || row >= m_rows.rowCount())
        return;
    // Empty values are pasted too and clear the target's cells. The entry rules of enterCell() are
    // passed by, so no dictionary or look-up runs.
    for (auto it = m_copied.cbegin(); it != m_copied.cend(); ++it)
        m_rows.setValue(row, it.key(), it.value());
}

void DrugPickList::regeneratePinyin()
{
    if (!FormDM->prompter().askYesNo(QStringLiteral("您确信要重新生成简拼吗？"), QStringLiteral("提示"), PromptButton::No))
        return;
    for (int r = m_rows.rowCount() - 1; r >= 0; --r)
        m_rows.setValue(r, QStringLiteral("JP"),
                        BLL_1::PinyinInitials(m_rows.text(r, QStringLiteral("MC")) + m_rows.text(r, QStringLiteral("TYMC"))));
    try {
        Db::Transaction tx(db());
        m_rows.applyEdits(db(), QStringLiteral("BM_YP"));
        tx.commit();
    } catch (const Db::Error &e) {
        BLL_2::MessageBoxWithReason(QStringLiteral("生成简拼失败！"), e.message(), kCaption, BLL_2::MB_ICONWARNING);
        return;
    }
    // Reached only after the commit, so a failure leaves the edits pending for another try.
    m_rows.acceptEdits();
    m_pager.reset();
    FormDM->prompter().inform(QStringLiteral("生成简拼成功！"), kCaption);
}

bool DrugPickList::save()
{
    if (!m_rows.hasPendingChanges())
        return true;
    if (DMForm::LacksOtherRight(true, QStringLiteral("YPTZ")))
        return false;
    m_failedRow = -1;
    // The rows are checked before the transaction starts, so a missing field stops the save with
    // nothing written. A row that lacks both is reported for its code.
    for (int r = 0; r < m_rows.rowCount(); ++r) {
        QString missing;
        if (isEmptyText(m_rows.value(r, QStringLiteral("BM"))))
            missing = QStringLiteral("编码");
        else if (isEmptyText(m_rows.value(r, QStringLiteral("LB"))))
            missing = QStringLiteral("类别");
        if (missing.isEmpty())
            continue;
        m_failedRow = r;
        m_rows.setCurrentRow(r);
        FormDM->prompter().warn(QStringLiteral("当前行的[") + missing + QStringLiteral("]还没有填呢！"), kCaption);
        return false;
    }
    try {
        Db::Transaction tx(db());
        m_rows.applyEdits(db(), QStringLiteral("BM_YP"));
        tx.commit();
    } catch (const Db::Error &e) {
        BLL_2::MessageBoxWithReason(QStringLiteral("保存失败！"), e.message(), kCaption, BLL_2::MB_ICONWARNING);
        return false;
    }
    m_rows.acceptEdits();
    m_pager.reset();
    FormDM->prompter().inform(QStringLiteral("保存成功！"), kCaption);
    return true;
}
