/*
 * Edits voucher templates in two in-memory row sets, m_list for the templates and m_lines for the
 * lines of the one shown. Typed cells pass through the setText hooks, which assign or refuse the
 * text or leave the choice to a dialog. Three codes tie the sets to the tables: m_shownCode names
 * the template on screen, m_linesCode the code its lines were read under, and m_storedCodes the
 * templates last known to be in BM_PZMB. load() must run first, because save() deletes by
 * m_storedCodes; select() reads lines afresh, so edited lines have to be saved before another
 * template is shown.
 */
#include "VoucherTemplates.h"

#include "CodeLookups.h"
#include "CodeRules.h"
#include "DataModule.h"
#include "Database.h"
#include "VoucherModel.h"

namespace {

QString S(const char *text) { return QString::fromUtf8(text); }
const QString kCaption = QStringLiteral("提示：");

DataField field(const char *name, const char *label, FieldKind kind = FieldKind::Text, int size = 0, bool readOnly = false)
{
    DataField f;
    f.name = QString::fromLatin1(name);
    f.label = QString::fromUtf8(label);
    f.kind = kind;
    f.size = size;
    f.readOnly = readOnly;
    // Amount fields hold 12 digits and show two decimals, so 12.5 reads as 12.50.
    if (kind == FieldKind::Bcd) {
        f.precision = 12;
        f.displayFormat = QStringLiteral("0.00");
    }
    return f;
}

} // namespace

VoucherTemplates::VoucherTemplates(Db::Connection &db) : m_db(db)
{
    DataField code = field("BM", "编码", FieldKind::Text, 3);
    // The hooks capture `this`, so the object has to stay at its address as long as its row sets
    // are in use.
    code.setText = [this](EntryField &f, const QString &t) { typedCode(f, t); };
    m_list.addField(code);
    m_list.addField(field("MC", "名称", FieldKind::Text, 50));
    DataField summary = field("ZY", "摘要", FieldKind::Text, 50);
    summary.setText = [this](EntryField &f, const QString &t) { typedSummary(f, t); };
    m_list.addField(summary);
    m_list.addField(field("QY_FLAG", "启用", FieldKind::Text, 1));

    // These columns are kept in the row set though the clerk doesn't see them, since save() writes
    // the lines from the row set by field name.
    for (const char *f : {"BM", "KM1BM", "KM2BM", "KM3BM"}) {
        DataField hidden = field(f, f, FieldKind::Text, 20);
        hidden.visible = false;
        m_lines.addField(hidden);
    }
    DataField xh = field("XH", "XH", FieldKind::Integer);
    xh.visible = false;
    m_lines.addField(xh);
    DataField account = field("KMBM", "科目编码", FieldKind::Text, 20);
    account.setText = [this](EntryField &f, const QString &t) { typedAccount(f, t); };
    m_lines.addField(account);
    m_lines.addField(field("KMQC", "科目全称", FieldKind::Text, 50, true));
    m_lines.addField(field("JFJE", "借方金额", FieldKind::Bcd, 2));
    m_lines.addField(field("DFJE", "贷方金额", FieldKind::Bcd, 2));
    QObject::connect(&m_list, &QAbstractItemModel::dataChanged, &m_list, [this] { m_dirty = true; });
    QObject::connect(&m_lines, &QAbstractItemModel::dataChanged, &m_lines, [this] { m_dirty = true; });
    // A new line takes the code of the shown template at once; save() stamps it again in case the
    // code is retyped later.
    QObject::connect(&m_lines, &QAbstractItemModel::rowsInserted, &m_lines, [this](const QModelIndex &, int first, int) {
        m_lines.setValue(first, QStringLiteral("BM"), m_shownCode);
        m_dirty = true;
    });
}

void VoucherTemplates::load()
{
    m_list.load(m_db.select(QStringLiteral("select BM,MC,ZY,QY_FLAG from BM_PZMB order by BM")));
    m_storedCodes.clear();
    for (int row = 0; row < m_list.rowCount(); ++row)
        m_storedCodes << m_list.value(row, QStringLiteral("BM")).toString();
    // An empty list selects -1, which leaves no template shown. The flag is cleared last because
    // filling the sets can raise it through the signals connected in the constructor.
    select(m_list.rowCount() > 0 ? 0 : -1);
    m_dirty = false;
}

void VoucherTemplates::select(int row)
{
    m_shownCode = row >= 0 && row < m_list.rowCount() ? m_list.value(row, QStringLiteral("BM")).toString() : QString();
    if (row >= 0 && row < m_list.rowCount())
        m_list.setCurrentRow(row);
    m_linesCode = m_shownCode;
    // Reading lines isn't an edit, so the flag is put back to what it was: unsaved changes of the
    // list stay marked, and merely showing another template marks nothing.
    const bool dirty = m_dirty;
    m_lines.load(m_db.select(QStringLiteral("select BM,XH,KM1BM,KM2BM,KM3BM,KMBM,KMQC,JFJE,DFJE from JZPZ_MB where BM=? order by XH"),
                             {m_shownCode}));
    m_dirty = dirty;
}

// Finds the row by code and not by a remembered index, so adding or removing rows can't make it
// point at the wrong template; -1 when no row has the code.
int VoucherTemplates::shownRow() const
{
    for (int row = 0; row < m_list.rowCount(); ++row)
        if (m_list.value(row, QStringLiteral("BM")).toString() == m_shownCode)
            return row;
    return -1;
}

int VoucherTemplates::add()
{
    // Codes are compared as text, so among "01", "09" and "10" the last is "10".
    QString last;
    for (int row = 0; row < m_list.rowCount(); ++row)
        last = qMax(last, m_list.value(row, QStringLiteral("BM")).toString());
    QString code = BLL_1::NextTableCode(last, QStringLiteral("*"), QStringLiteral("01"), QStringLiteral("BM_PZMB"), QString());
    // With no next code, an empty list starts at "01"; otherwise the code stays empty and save()
    // refuses the row until the clerk types one.
    if (code.isEmpty())
        code = last.isEmpty() ? QStringLiteral("01") : QString();
    const int row = m_list.appendRow();
    m_list.setValue(row, QStringLiteral("BM"), code);
    m_list.setValue(row, QStringLiteral("QY_FLAG"), QStringLiteral("T"));
    m_dirty = true;
    select(row);
    return row;
}

// Accepts a code only if no other row in memory has it and, further down, if it isn't a stored
// code belonging to something else. The current row is taken as the one being typed into.
void VoucherTemplates::typedCode(EntryField &f, const QString &text)
{
    const QString code = text.trimmed();
    const int row = m_list.currentRow();
    for (int r = 0; r < m_list.rowCount(); ++r)
        if (r != row && m_list.value(r, QStringLiteral("BM")).toString() == code) {
            FormDM->prompter().warn(S("该编码已存在!"), kCaption);
            f.refuse();
            return;
        }
    // m_storedCodes still holds codes deleted or retyped since the last save, and these stay taken
    // until then. After template "03" is removed, typing "03" into another row is refused;
    // retyping a row's own present code is accepted.
    if (!m_storedCodes.contains(code) || m_list.value(row, QStringLiteral("BM")).toString() == code) {
        f.assign(code);
        if (row == shownRow())
            m_shownCode = code;
        return;
    }
    FormDM->prompter().warn(S("该编码已存在!"), kCaption);
    f.refuse();
}

// Free text is allowed: with no match the text stays as typed, one match is replaced by its full
// name, and several open the summary dialog if one is installed. Leaving that dialog without a
// choice neither assigns nor refuses anything here.
void VoucherTemplates::typedSummary(EntryField &f, const QString &text)
{
    QString name;
    const int found = VoucherEntry::SummaryMatches(m_db, text, name);
    if (found == 0)
        f.assign(text);
    else if (found == 1)
        f.assign(name);
    else if (voucherServices().summary && voucherServices().summary(text.trimmed(), name))
        f.assign(name);
}

// An exact account code is taken directly; anything else opens the account dialog, and without a
// choice there, or without a current line, the text is refused.
void VoucherTemplates::typedAccount(EntryField &f, const QString &text)
{
    const int line = m_lines.currentRow();
    const Db::Row a = m_db.first(QStringLiteral("select ID,QC from BM_KM where BM=?"), {text.trimmed()});
    if (a.count() > 0 && line >= 0) {
        f.assign(text.trimmed());
        setAccount(line, a.text(QStringLiteral("ID")), a.text(QStringLiteral("QC")).trimmed(), true);
        return;
    }
    QStringList path;
    QString fullName, auxiliary;
    if (line >= 0 && voucherServices().account && voucherServices().account(path, fullName, auxiliary)) {
        // The dialog's path is joined with commas to match the form of BM_KM.ID, which
        // setAccount() splits. The auxiliary item it returns is dropped.
        setAccount(line, path.join(QLatin1Char(',')), fullName, true);
        return;
    }
    f.refuse();
}

std::vector<VoucherTemplates::Account> VoucherTemplates::Accounts(Db::Connection &db)
{
    std::vector<Account> out;
    for (const Db::Row &r : db.select(QStringLiteral("select BM,MC,QC,ID,CC from BM_KM order by BM"))) {
        // A level below 1 counts as 1, which keeps the indent from going negative; level 3 gives
        // (3 - 1) * 2 = 4 spaces.
        const int level = qMax(1, r.integer(QStringLiteral("CC")));
        out.push_back({r.text(QStringLiteral("BM")), QString((level - 1) * 2, QLatin1Char(' ')) + r.text(QStringLiteral("MC")),
                       r.text(QStringLiteral("QC")).trimmed(), r.text(QStringLiteral("ID"))});
    }
    return out;
}

void VoucherTemplates::setAccount(int line, const QString &path, const QString &fullName, bool setCode)
{
    const QStringList codes = path.split(QLatin1Char(','), Qt::SkipEmptyParts);
    m_lines.setValue(line, QStringLiteral("KMQC"), fullName);
    // Only three level columns exist. A path "a,b,c,d" fills KM1BM to KM3BM with a, b and c, while
    // KMBM below takes d, the deepest code.
    for (int i = 0; i < codes.size() && i < 3; ++i)
        m_lines.setValue(line, QStringLiteral("KM%1BM").arg(i + 1), codes[i].trimmed());
    if (setCode && !codes.isEmpty())
        m_lines.setValue(line, QStringLiteral("KMBM"), codes.last().trimmed());
    m_dirty = true;
}

bool VoucherTemplates::deleteTemplate()
{
    const int row = m_list.currentRow();
    if (row < 0)
        return false;
    if (!FormDM->prompter().askYesNo(S("您确信要删除当前行模板吗?"), kCaption))
        return false;
    const QString code = m_list.value(row, QStringLiteral("BM")).toString();
    m_db.exec(QStringLiteral("delete from JZPZ_MB where BM=?"), {code});
    m_list.removeRow(row);
    m_dirty = true;
    // Shows the row that moved into the gap, or the new last one: removing row 2 of three shows
    // row 1, and removing the only row gives -1. The removed code stays in m_storedCodes, which is
    // how the next save deletes it from BM_PZMB.
    select(qMin(row, m_list.rowCount() - 1));
    m_dirty = true;
    return true;
}

bool VoucherTemplates::save()
{
    // Checked before anything is changed, and the list moves to the offending row so that the
    // clerk sees where the code is missing.
    for (int row = 0; row < m_list.rowCount(); ++row)
        if (m_list.value(row, QStringLiteral("BM")).toString().trimmed().isEmpty()) {
            m_list.setCurrentRow(row);
            FormDM->prompter().warn(S("当前行[编码]还没有填呢！"), kCaption);
            return false;
        }
    // The index advances only past lines that stay, since a removal shifts the next line into the
    // same row. XH thus runs 1, 2, 3 without gaps: if the second of three lines is blank, the
    // third becomes 2.
    for (int row = 0; row < m_lines.rowCount();) {
        if (m_lines.value(row, QStringLiteral("KMBM")).toString().trimmed().isEmpty()) {
            if (!m_lines.removeRow(row))
                ++row; // kept by a read-only set
            continue;
        }
        m_lines.setValue(row, QStringLiteral("XH"), row + 1);
        m_lines.setValue(row, QStringLiteral("BM"), m_shownCode);
        ++row;
    }
    try {
        Db::Transaction tx(m_db);
        // The list is written whole: the stored rows (deleted ones among them) go, the shown come.
        for (const QString &code : m_storedCodes)
            m_db.exec(QStringLiteral("delete from BM_PZMB where BM=?"), {code});
        for (int row = 0; row < m_list.rowCount(); ++row)
            m_db.exec(QStringLiteral("insert into BM_PZMB(BM,MC,ZY,QY_FLAG) values(?,?,?,?)"),
                      {m_list.value(row, QStringLiteral("BM")), m_list.value(row, QStringLiteral("MC")),
                       m_list.value(row, QStringLiteral("ZY")), m_list.value(row, QStringLiteral("QY_FLAG"))});
        if (!m_shownCode.isEmpty()) {
            // Both codes are cleared because the shown template may have been retyped since its
            // lines were read: lines read under "02" and now shown as "05" leave "02" and are
            // inserted under "05".
            m_db.exec(QStringLiteral("delete from JZPZ_MB where BM=? or BM=?"), {m_shownCode, m_linesCode});
            for (int row = 0; row < m_lines.rowCount(); ++row) {
                Db::Params p;
                for (const char *f : {"BM", "XH", "KM1BM", "KM2BM", "KM3BM", "KMBM", "KMQC", "JFJE", "DFJE"})
                    p << m_lines.value(row, QString::fromLatin1(f));
                m_db.exec(QStringLiteral("insert into JZPZ_MB(BM,XH,KM1BM,KM2BM,KM3BM,KMBM,KMQC,JFJE,DFJE) values(?,?,?,?,?,?,?,?,?)"), p);
            }
        }
        tx.commit();
    } catch (const Db::Error &e) {
        // A failed save keeps m_storedCodes and m_linesCode as they were, so it can be tried
        // again; the blank lines dropped above don't come back.
        FormDM->prompter().warn(S("保存失败！原因：") + e.message(), kCaption);
        return false;
    }
    // From here the tables match memory, so the codes the next save deletes by are taken from the
    // list just written.
    m_storedCodes.clear();
    for (int row = 0; row < m_list.rowCount(); ++row)
        m_storedCodes << m_list.value(row, QStringLiteral("BM")).toString();
    m_linesCode = m_shownCode;
    m_dirty = false;
    FormDM->prompter().inform(S("保存成功！"), kCaption);
    return true;
}
