/*
 * Maintains the account tree in BM_KM, one parent at a time. selectNode loads a node's children
 * into the batch and keeps that node's ID, code, name path, direction and level; inserting,
 * generating, checking and completing rows all build on these values, so a node has to be selected
 * first. Edits stay in the batch until save checks and completes every row and writes them in one
 * transaction. EnsureClassRows is the exception and writes to the table directly. The tree, the
 * name lookup and a choice from the tree read the table, so they show saved accounts only.
 */
#include "AccountChart.h"

#include "CodeLookups.h"
#include "DataModule.h"

namespace {

// Looked up through FormDM on each call, so FormDM must exist before a method here touches the
// database.
Db::Connection &db() { return FormDM->MainConnection; }
Prompter &prompter() { return FormDM->prompter(); }

const QString kTooDeep = QStringLiteral("科目编码不能超过三级！");
const QString kClassNumbers = QStringLiteral("12345");

bool isDigits(const QString &text)
{
    // Empty is not a number. nextCode relies on this to pass over a sibling whose code is just the
    // parent's code with no serial behind it.
    if (text.isEmpty())
        return false;
    // Only ASCII digits pass, because incremented adds one to the raw character value and knows
    // '9' as the sole carry.
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// Codes compare by length first, then in byte order, so that 1010 follows 1009.
bool codeGreater(const QString &a, const QString &b)
{
    // A plain text comparison would rank 999 above 1000; with the length first, 1000 is the
    // greater.
    if (a.size() != b.size())
        return a.size() > b.size();
    return a > b;
}

// The digits counted up by one keeping their width; empty when they overflow it.
QString incremented(const QString &digits)
{
    QString out = digits;
    // Works from the right and carries over nines: 1009 turns its 9 into 0, raises the next 0 to 1
    // and returns 1010. For 999 every digit becomes 0, the loop runs out and the result is empty
    // instead of 1000.
    for (int i = out.size() - 1; i >= 0; --i) {
        if (out.at(i) != QLatin1Char('9')) {
            out[i] = QChar(out.at(i).unicode() + 1);
            return out;
        }
        out[i] = QLatin1Char('0');
    }
    return {};
}

} // namespace

AccountChart::AccountChart(Window window) : m_window(window), m_batch(QStringLiteral("BM_KM"), {QStringLiteral("BM")})
{
}

QString AccountChart::ClassName(int classNo)
{
    static const QStringList names{QStringLiteral("资产类"), QStringLiteral("负债类"), QStringLiteral("权益类"),
                                   QStringLiteral("成本类"), QStringLiteral("损益类")};
    return classNo >= 1 && classNo <= 5 ? names.at(classNo - 1) : QString();
}

void AccountChart::EnsureClassRows()
{
    // The balance direction of each class, in the same order as the names in ClassName: debit for
    // classes 1 and 4, credit for 2, 3 and 5. Accounts added below inherit it through m_parentFX.
    static const QStringList directions{QStringLiteral("借"), QStringLiteral("贷"), QStringLiteral("贷"),
                                        QStringLiteral("借"), QStringLiteral("贷")};
    for (int c = 1; c <= 5; ++c) {
        const QString id = QString::number(c);
        // A class row that exists is left as it is, so this can run repeatedly and adds only what
        // is absent.
        if (db().first(QStringLiteral("select ID from BM_KM where ID=?"), {id}).count() > 0)
            continue;
        // The '*' in FL marks a class row, and selectNode tests for it to recognise level 0. ID
        // and BM are both the class number, and the name is set in double angle brackets, as in
        // <<资产类>>.
        db().exec(QStringLiteral("insert into BM_KM (ID,BM,MC,FL,FX,FZ_DW,FZ_BM,FZ_YG,QY_FLAG) "
                                 "values (?,?,?,'*',?,'F','F','F','T')"),
                  {id, id, QStringLiteral("<<") + ClassName(c) + QStringLiteral(">>"), directions.at(c - 1)});
    }
}

QStringList AccountChart::AccountTypes()
{
    return {QStringLiteral("流动资产"), QStringLiteral("长期资产"),   QStringLiteral("流动负债"),
            QStringLiteral("长期负债"), QStringLiteral("所有者权益"), QStringLiteral("成本"),
            QStringLiteral("营业收入"), QStringLiteral("营业成本及税金"), QStringLiteral("期间费用"),
            QStringLiteral("其它收益"), QStringLiteral("其它损失"),   QStringLiteral("所得税"),
            QStringLiteral("其它类型")};
}

QString AccountChart::SourceName(Source source)
{
    switch (source) {
    case Source::Suppliers:
        return QStringLiteral("供货商");
    case Source::Customers:
        return QStringLiteral("客户");
    case Source::Employees:
        return QStringLiteral("员工");
    case Source::Departments:
        return QStringLiteral("部门");
    case Source::Warehouses:
        return QStringLiteral("仓库或库房");
    }
    return {};
}

// ---- the tree --------------------------------------------------------------------------------

void AccountChart::setClass(int classNo)
{
    // A number outside 1 to 5 falls back to class 1, so m_class can be used unchecked as the
    // root's ID and as the FL of first-level accounts.
    m_class = classNo >= 1 && classNo <= 5 ? classNo : 1;
}

AccountNode AccountChart::root() const
{
    // Built from the class number alone without reading the table, so the root can be shown even
    // when its class row does not exist.
    return {QStringLiteral("全部(") + ClassName(m_class) + QStringLiteral(")"), QString::number(m_class)};
}

std::vector<AccountNode> AccountChart::children(const QString &id) const
{
    std::vector<AccountNode> out;
    for (const Db::Row &r : db().select(QStringLiteral("select ID,BM,MC from BM_KM where FL=? order by BM"), {id}))
        out.push_back({r.text(QStringLiteral("BM")) + QLatin1Char('.') + r.text(QStringLiteral("MC")),
                       r.text(QStringLiteral("ID"))});
    return out;
}

QString AccountChart::firstLevelByName(const QString &name) const
{
    // An empty name would otherwise match an account saved without one.
    if (name.isEmpty())
        return {};
    // When several first-level accounts share the name, the one with the lowest code is taken.
    return db()
        .first(QStringLiteral("select ID from BM_KM where FL=? and MC=? order by BM"), {QString::number(m_class), name})
        .value(0)
        .toString();
}

// ---- the selected node -----------------------------------------------------------------------

void AccountChart::selectNode(const QString &id)
{
    // This must come before the m_parent fields change: save checks codes against m_parentCode and
    // builds IDs from m_parentId and m_level, which still have to describe the node the pending
    // rows belong to. reload passes through here too and asks the same question.
    if (rows().isOpen() && hasPendingChanges() &&
        prompter().ask(QStringLiteral("数据没有保存，现在保存吗？"), kDefaultCaption, PromptButton::Yes | PromptButton::No,
                       PromptButton::Yes) == PromptButton::Yes)
        save();
    const Db::Row node = db().first(QStringLiteral("select * from BM_KM where ID=?"), {id});
    m_parentId = id;
    // Without a stored row the ID itself serves as the code. Class "1" therefore still gives the
    // prefix "1", and its first account becomes 1001.
    m_parentCode = node.count() ? node.text(QStringLiteral("BM")) : id;
    m_parentQC = node.count() ? node.text(QStringLiteral("QC")) : QString();
    m_parentFX = node.count() ? node.text(QStringLiteral("FX")) : QString();
    // A node with no row is treated like a class row, so a missing class row does not stop
    // first-level accounts from being added.
    const bool classRow = node.count() == 0 || node.text(QStringLiteral("FL")) == QLatin1String("*");
    // CC holds the level at which an account was created, so its children lie one deeper. Under
    // class 1 the level is 0; account 1001 is saved with CC 0 and gives level 1 when selected; its
    // child has CC 1 and gives level 2.
    m_level = classRow ? 0 : node.value(QStringLiteral("CC")).toInt() + 1;
    m_batch.open(db(), QStringLiteral("select * from BM_KM where FL=? order by BM"), {id});
}

// Proposes the code after the highest sibling. Under 1001 with children 1001001 and 1001002, the
// tail 002 counts up to 003 and the result is 1001003. The result is empty when the serial
// overflows or the code is taken, and insertRow then leaves the code to the operator.
QString AccountChart::nextCode() const
{
    // The highest sibling, stored or in the batch, whose code is the parent's code and a serial.
    QString highest;
    auto consider = [&](const QString &code) {
        // Codes with letters after the parent's code, such as 1001A, have no serial to count up
        // and are ignored.
        if (code.startsWith(m_parentCode) && isDigits(code.mid(m_parentCode.size())) && codeGreater(code, highest))
            highest = code;
    };
    for (const Db::Row &r : db().select(QStringLiteral("select BM from BM_KM where FL=?"), {m_parentId}))
        consider(r.text(QStringLiteral("BM")));
    // Unsaved rows count as well, otherwise two insertions before a save would both be offered the
    // same code.
    for (int r = 0; r < rows().rowCount(); ++r)
        consider(rows().value(r, QStringLiteral("BM")).toString());
    QString next = m_parentCode + QStringLiteral("001");
    if (!highest.isEmpty()) {
        // Only the part after the parent's code is counted up, so an overflow cannot carry into
        // the prefix: after 1999 under class 1 there is no proposal, rather than 2000.
        const QString tail = incremented(highest.mid(m_parentCode.size()));
        next = tail.isEmpty() ? QString() : m_parentCode + tail;
    }
    // The siblings read above all share one parent, while this looks the code up in BM_KM as such,
    // where an account under another parent may hold it.
    if (next.isEmpty() || DMForm::CodeExists(QStringLiteral("BM_KM"), next))
        return {};
    for (int r = 0; r < rows().rowCount(); ++r)
        if (rows().value(r, QStringLiteral("BM")).toString() == next)
            return {};
    return next;
}

int AccountChart::insertRow()
{
    if (!rows().isOpen())
        return -1;
    // Level 3 means the selected node is itself a third-level account, so a child would be a
    // fourth level.
    if (m_level >= 3) {
        prompter().warn(kTooDeep);
        return -1;
    }
    const QString code = nextCode();
    const int row = m_batch.append();
    RowSetModel &r = rows();
    // Without a proposal the code stays blank, and checkRow refuses the save until one is typed.
    if (!code.isEmpty())
        r.setValue(row, QStringLiteral("BM"), code);
    r.setValue(row, QStringLiteral("FL"), m_parentId);
    // The parent's balance direction is the default. It is blank when the parent has no row, and
    // checkRow then demands an entry.
    r.setValue(row, QStringLiteral("FX"), m_parentFX);
    for (const char *f : {"FZ_DW", "FZ_BM", "FZ_YG"})
        r.setValue(row, QString::fromLatin1(f), QStringLiteral("F"));
    r.setValue(row, QStringLiteral("QY_FLAG"), QStringLiteral("T"));
    return row;
}

bool AccountChart::setCodeText(int row, const QString &text)
{
    const QString code = text.trimmed();
    if (row < 0 || row >= rows().rowCount() || code.isEmpty())
        return false;
    // An unchanged code has to pass before the lookup, since a saved row would find its own code
    // in the table and be refused as a duplicate.
    if (code == rows().value(row, QStringLiteral("BM")).toString())
        return true;
    bool taken = DMForm::CodeExists(QStringLiteral("BM_KM"), code);
    // The table does not know codes typed or generated since the last save, so the other rows of
    // the batch are searched too.
    for (int r = 0; r < rows().rowCount() && !taken; ++r)
        taken = r != row && rows().value(r, QStringLiteral("BM")).toString() == code;
    if (taken) {
        prompter().warn(QStringLiteral("该编码已存在!"), QStringLiteral("提示："));
        return false;
    }
    rows().setValue(row, QStringLiteral("BM"), code);
    return true;
}

// Keeps at most one auxiliary flag at 'T' in a row. Switching a flag off leaves the other two
// alone, so a row may also have none.
void AccountChart::setAuxiliary(int row, const QString &field, bool on)
{
    if (row < 0 || row >= rows().rowCount())
        return;
    rows().setValue(row, field, on ? QStringLiteral("T") : QStringLiteral("F"));
    if (!on)
        return;
    // The field name is compared without regard to case, so a caller's "fz_dw" is not cleared
    // again right after being set.
    for (const char *f : {"FZ_DW", "FZ_BM", "FZ_YG"})
        if (field.compare(QLatin1String(f), Qt::CaseInsensitive) != 0)
            rows().setValue(row, QString::fromLatin1(f), QStringLiteral("F"));
}

QString AccountChart::refusalOf(const QString &id) const
{
    // The ID is filled in by completeRow during a save, so a row without one was never stored and
    // nothing can refer to it.
    if (id.isEmpty())
        return {};
    // One hit is enough to refuse, hence the limit of one row. The opening-balance lines refer to
    // an account by its full ID path, not by its code.
    if (db().first(db().dialect().limit(QStringLiteral("select 1 from QCKMD_MX where KMID=?"), 1), {id}).count() > 0)
        return QStringLiteral("当前科目在[期初科目余额单]中已使用，不能删除！");
    if (db().first(db().dialect().limit(QStringLiteral("select 1 from BM_KM where FL=?"), 1), {id}).count() > 0)
        return QStringLiteral("请先删除当前科目所属的子科目(明细科目)！");
    return {};
}

bool AccountChart::deleteRow(int row)
{
    if (row < 0 || row >= rows().rowCount())
        return false;
    const QString refusal = refusalOf(rows().value(row, QStringLiteral("ID")).toString());
    if (!refusal.isEmpty()) {
        prompter().warn(refusal);
        return false;
    }
    // The row leaves the batch only; the table changes at the next save.
    m_batch.remove(row);
    return true;
}

// ---- saving ----------------------------------------------------------------------------------

QString AccountChart::checkRow(int row) const
{
    const QString code = rows().value(row, QStringLiteral("BM")).toString().trimmed();
    if (code.isEmpty())
        return QStringLiteral("当前行[编码]还没有填呢！");
    // Accounts stay inside their branch: under 1001 a code such as 1002001 is refused, and the
    // message names the required length and prefix.
    if (!code.startsWith(m_parentCode))
        return QStringLiteral("当前行[编码]的前") + QString::number(m_parentCode.size()) + QStringLiteral("位必须是[") +
               m_parentCode + QStringLiteral("]！");
    // A run of the class numbers (1, 12, 234 ...) is how class rows are told apart.
    if (kClassNumbers.contains(code))
        return QStringLiteral("当前行[编码]不能为[") + code + QStringLiteral("]！");
    if (rows().value(row, QStringLiteral("FX")).toString().isEmpty())
        return QStringLiteral("当前行[余额方向]还没有填呢！");
    return {};
}

void AccountChart::completeRow(int row)
{
    RowSetModel &r = rows();
    const QString code = r.value(row, QStringLiteral("BM")).toString().trimmed();
    const QString name = r.value(row, QStringLiteral("MC")).toString();
    r.setValue(row, QStringLiteral("BM"), code);
    // First-level accounts start the path, so the class number appears in neither ID nor QC. Code
    // 1001 gets the ID "1001"; code 1001001 below it gets "1001,1001001", and its QC is the
    // parent's QC, " - " and its own name.
    if (m_level == 0) {
        r.setValue(row, QStringLiteral("ID"), code);
        r.setValue(row, QStringLiteral("QC"), m_batch.fitted(QStringLiteral("QC"), name));
    } else {
        r.setValue(row, QStringLiteral("ID"), m_parentId + QLatin1Char(',') + code);
        r.setValue(row, QStringLiteral("QC"), m_batch.fitted(QStringLiteral("QC"), m_parentQC + QStringLiteral(" - ") + name));
    }
    // selectNode reads this back and adds one to find the level of the account's children.
    r.setValue(row, QStringLiteral("CC"), m_level);
}

bool AccountChart::save()
{
    if (!rows().isOpen())
        return false;
    // Rows are completed as they pass, so a refusal in the third row leaves the first two
    // completed but unwritten. Saving again is harmless because completeRow derives the same
    // values from the code and name.
    for (int r = 0; r < rows().rowCount(); ++r) {
        const QString message = checkRow(r);
        if (!message.isEmpty()) {
            // Puts the cursor on the refused row, so that "the current row" in the message is the
            // one meant.
            rows().setCurrentRow(r);
            prompter().warn(message);
            return false;
        }
        completeRow(r);
    }
    try {
        Db::Transaction transaction(db());
        m_batch.write(db());
        transaction.commit();
    } catch (const Db::Error &e) {
        prompter().warn(QStringLiteral("保存失败！原因：") + e.message());
        return false;
    }
    // Reached only after the commit. When the write fails the batch is not accepted, and the
    // operator can correct the rows and save again.
    m_batch.accept();
    prompter().inform(QStringLiteral("保存成功！"));
    return true;
}

// ---- generation and clearing -----------------------------------------------------------------

bool AccountChart::generate(Source source)
{
    if (!rows().isOpen())
        return false;
    if (m_level >= 3) {
        prompter().warn(kTooDeep);
        return false;
    }
    if (!prompter().askYesNo(QStringLiteral("您确信要提取") + SourceName(source) + QStringLiteral("吗?")))
        return false;
    QString sql;
    switch (source) {
    case Source::Suppliers:
        sql = QStringLiteral("select BM,MC from BM_WLDW where DWLX=1 and QY_FLAG='T' order by BM");
        break;
    case Source::Customers:
        sql = QStringLiteral("select BM,MC from BM_WLDW where DWLX in (2,3,4) and QY_FLAG='T' order by BM");
        break;
    case Source::Employees:
        sql = QStringLiteral("select BM,MC from BM_YG where QY_FLAG='T' order by BM");
        break;
    case Source::Departments:
        sql = QStringLiteral("select BM,MC from BM_BM where QY_FLAG='T' order by BM");
        break;
    case Source::Warehouses:
        sql = QStringLiteral("select BM,MC from BM_CK where QY_FLAG='T' order by BM");
        break;
    }
    const DataField *codeField = rows().field(QStringLiteral("BM"));
    // Zero when the field is not found, which switches the width test below off.
    const int codeWidth = codeField ? codeField->size : 0;
    QStringList tooLong;
    for (const Db::Row &s : db().select(sql)) {
        // The source's own code is appended to the parent's: partner 0005 under account 1001
        // becomes 10010005.
        const QString code = m_parentCode + s.text(QStringLiteral("BM"));
        // Codes already in the batch are skipped, so extracting the same source twice adds only
        // new entries and keeps edits made to the earlier rows.
        bool held = false;
        for (int r = 0; r < rows().rowCount() && !held; ++r)
            held = rows().value(r, QStringLiteral("BM")).toString() == code;
        if (held)
            continue;
        // A code the column cannot hold would fail the whole save; it is left out and named.
        if (codeWidth > 0 && code.size() > codeWidth) {
            tooLong << code;
            continue;
        }
        const int row = m_batch.append();
        RowSetModel &r = rows();
        r.setValue(row, QStringLiteral("BM"), code);
        r.setValue(row, QStringLiteral("MC"), m_batch.fitted(QStringLiteral("MC"), s.text(QStringLiteral("MC"))));
        r.setValue(row, QStringLiteral("FL"), m_parentId);
        r.setValue(row, QStringLiteral("FX"), m_parentFX);
        for (const char *f : {"FZ_DW", "FZ_BM", "FZ_YG"})
            r.setValue(row, QString::fromLatin1(f), QStringLiteral("F"));
        r.setValue(row, QStringLiteral("QY_FLAG"), QStringLiteral("T"));
    }
    // An empty list has no row to stand on, hence -1.
    rows().setCurrentRow(rows().rowCount() > 0 ? 0 : -1);
    if (!tooLong.isEmpty())
        prompter().warn(QStringLiteral("以下科目编码超过") + QString::number(codeWidth) + QStringLiteral("位，没有提取：\r") +
                        tooLong.join(QStringLiteral("\r")));
    // True means the extraction ran, even when every code was already held or too long. The new
    // rows still need a save.
    return true;
}

bool AccountChart::clearAll()
{
    if (!rows().isOpen() || !prompter().askYesNo(QStringLiteral("您确信要清空科目吗?")))
        return false;
    // All rows are checked before any is removed, so a single account in use keeps the whole list
    // intact.
    for (int r = 0; r < rows().rowCount(); ++r) {
        const QString refusal = refusalOf(rows().value(r, QStringLiteral("ID")).toString());
        if (!refusal.isEmpty()) {
            rows().setCurrentRow(r);
            prompter().warn(refusal);
            return false;
        }
    }
    // Like deleteRow, this empties the batch and leaves the table to the next save.
    m_batch.removeAll();
    return true;
}

bool AccountChart::closeQuery()
{
    if (!rows().isOpen() || !hasPendingChanges())
        return true;
    // Yes means leaving without saving; nothing is written here.
    return prompter().askYesNo(QStringLiteral("数据还没有保存，您确信要退出吗？"));
}

// ---- the pick-list's choice ------------------------------------------------------------------

bool AccountChart::choose(bool fromTree, const QString &treeNodeId, AccountChoice &choice) const
{
    // DW comes before BM and BM before YG, should a stored row carry more than one flag.
    auto auxiliaryOf = [](const QString &dw, const QString &bm, const QString &yg) {
        return dw == QLatin1String("T")   ? QStringLiteral("DW")
               : bm == QLatin1String("T") ? QStringLiteral("BM")
               : yg == QLatin1String("T") ? QStringLiteral("YG")
                                          : QString();
    };
    if (fromTree) {
        // Class nodes only group accounts and cannot be chosen. The split compares whole numbers,
        // so only the exact IDs "1" to "5" are refused.
        if (treeNodeId.isEmpty() || QStringLiteral("1,2,3,4,5").split(QLatin1Char(',')).contains(treeNodeId))
            return false;
        const Db::Row account =
            db().first(QStringLiteral("select ID,QC,FZ_DW,FZ_BM,FZ_YG from BM_KM where ID=?"), {treeNodeId});
        if (account.count() == 0)
            return false;
        choice.id = account.text(QStringLiteral("ID"));
        choice.fullName = account.text(QStringLiteral("QC"));
        choice.auxiliary = auxiliaryOf(account.text(QStringLiteral("FZ_DW")), account.text(QStringLiteral("FZ_BM")),
                                       account.text(QStringLiteral("FZ_YG")));
    } else {
        const int row = rows().currentRow();
        // A row gets its ID when it is saved, so one just inserted cannot be chosen yet. On each
        // refusal the caller's choice is left untouched.
        if (row < 0 || rows().value(row, QStringLiteral("ID")).toString().isEmpty())
            return false;
        choice.id = rows().value(row, QStringLiteral("ID")).toString();
        choice.fullName = rows().value(row, QStringLiteral("QC")).toString();
        choice.auxiliary = auxiliaryOf(rows().value(row, QStringLiteral("FZ_DW")).toString(),
                                       rows().value(row, QStringLiteral("FZ_BM")).toString(),
                                       rows().value(row, QStringLiteral("FZ_YG")).toString());
    }
    return true;
}
