/*
 * Builds short select statements, runs them and hands back either a single value or a filled
 * RowSetModel. Apart from FindDrugsByText, which works on the connection it is given, everything
 * goes through FormDM's main connection. The Open loaders and IndentTree share one sequence: close
 * the model, load the rows, add missing fields, adjust or append display rows, then select the
 * first row. That order matters, because the "all" row and the fallback rows need their fields to
 * exist, and tests for an empty list must run before the "all" row is added. LoadAccountTree
 * starts the same way but then merges a second query into the loaded rows.
 */
#include "CodeLookups.h"

#include "DataModule.h"
#include "Rights.h"
#include "Rounding.h"

#include <QHash>

#include <stdexcept>

namespace DMForm {

namespace {

const QString kCaption = QStringLiteral("提示：");
const QString kAll = QStringLiteral("ALL");

Db::Connection &db() { return FormDM->MainConnection; }

// The name is spliced into the statement, where a parameter cannot stand, so each part is checked
// on its own. "Z.BMBM" gives two parts and passes on to the check, "a.b.c" gives three and throws.
// An empty part, as in "Z.", is checked too.
QString checkedColumn(const QString &column)
{
    // "Z.BMBM": an alias and a column.
    const QStringList parts = column.split(QLatin1Char('.'));
    if (parts.size() > 2)
        throw std::invalid_argument("not a column: " + column.toStdString());
    for (const QString &p : parts)
        Db::checkedIdentifier(p);
    return column;
}

/// Fields the list needs even when the query returned no rows (the model then has none).
void ensureFields(RowSetModel &model, const QStringList &names, FieldKind kind = FieldKind::Text)
{
    // A field that the query already delivered keeps its own kind; `kind` applies just to the
    // fields added here.
    for (const QString &name : names)
        if (model.indexOfField(name) < 0) {
            DataField f;
            f.name = name;
            f.kind = kind;
            if (kind == FieldKind::Bcd) {
                f.size = 2;
                f.precision = 16;
            }
            model.addField(f);
        }
}

// Puts the blanks in front of the MC already in the model, so it may run only once per load. With
// 4 spaces per level a row of CC 2 gets 8 blanks. A CC of 0, or one that is not a number, leaves
// the name as it is.
void indent(RowSetModel &model, int spacesPerLevel)
{
    for (int i = 0; i < model.rowCount(); ++i) {
        const int level = model.value(i, QStringLiteral("CC")).toInt();
        if (level > 0)
            model.setValue(i, QStringLiteral("MC"),
                           QString(level * spacesPerLevel, QLatin1Char(' ')) + model.value(i, QStringLiteral("MC")).toString());
    }
}

/// The "all" row, sorted to the front by `sortField`.
void appendAllRow(RowSetModel &model, const QString &allRow, const QString &sortField = QStringLiteral("BM"),
                  bool withPlainName = false)
{
    // Without the exact text "ALL" no sort is set either, so the rows stay in the order of the
    // query.
    if (allRow != kAll)
        return;
    const int row = model.appendRow();
    model.setValue(row, QStringLiteral("BM"), kAllCode);
    model.setValue(row, QStringLiteral("MC"), kAllName);
    if (withPlainName)
        model.setValue(row, QStringLiteral("MZ"), kAllName);
    // In character order "%" stands before digits and letters, which brings the new row to the
    // front although it was appended last.
    model.setSort(sortField);
}

// An empty list has no row 0 to select, hence the test.
void first(RowSetModel &model)
{
    if (model.rowCount() > 0)
        model.setCurrentRow(0);
}

void setDisplayWidth(RowSetModel &model, const QString &field, int width)
{
    // The width is written through a pointer into the model, so the model has to be told of the
    // change by fieldsChanged().
    if (DataField *f = model.field(field)) {
        f->displayWidth = width;
        model.fieldsChanged();
    }
}

/// The items of a comma text: commas and blanks separate, double quotes group ("a b" stays one
/// item, "" inside quotes is one quote). Empty items are dropped.
QStringList commaTextItems(const QString &text)
{
    QStringList items;
    QString current;
    bool quoted = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Inside quotes commas and blanks are ordinary characters. The text `a, "b c"` gives the
        // items `a` and `b c`. If the closing quote is missing, the rest of the text belongs to
        // the item.
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                    current += c;
                    // Skips the second quote of the pair, which would otherwise be read as the
                    // closing one.
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                current += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',') || c.isSpace()) {
            // After "a," the following blank finds `current` empty, so a comma plus a blank
            // separates once and adds no empty item.
            if (!current.isEmpty())
                items << current;
            current.clear();
        } else {
            current += c;
        }
    }
    // The last item has no separator behind it and is added here.
    if (!current.isEmpty())
        items << current;
    return items;
}

} // namespace

// ---- single values ---------------------------------------------------------------------------

QString LookupName(const QString &table, const QVariant &code)
{
    if (code.isNull())
        return {};
    // A table name cannot be a bound parameter, so it is checked before it is joined in. The check
    // stands outside the try block: a wrong table name still throws, while a failing query gives
    // an empty name.
    const QString sql = QStringLiteral("select MC from ") + db().dialect().checkedIdent(table) + QStringLiteral(" where BM=?");
    try {
        return db().scalar(sql, {code.toString()}).toString();
    } catch (const Db::Error &) {
        return {};
    }
}

QString EmployeeName(const QVariant &code)
{
    const QString name = LookupName(QStringLiteral("BM_YG"), code);
    // The table is asked first, so a row with code "0000" would win over the fixed name. Because
    // LookupName turns a database error into an empty text, the administrator keeps this name then
    // too.
    if (name.isEmpty() && code.toString() == QLatin1String("0000"))
        return QStringLiteral("管理员");
    return name;
}

// Unlike LookupName this lets a Db::Error through to the caller. The statement has no order, so
// with several matching rows the database decides which one is first; use a key field that is
// unique.
QString LookupValue(const QString &table, const QString &field, const QString &keyField, const QVariant &keyValue)
{
    const QString sql = QStringLiteral("select ") + db().dialect().checkedIdent(field) + QStringLiteral(" from ") + db().dialect().checkedIdent(table)
                        + QStringLiteral(" where ") + db().dialect().checkedIdent(keyField) + QStringLiteral("=?");
    return db().scalar(sql, {keyValue}).toString();
}

bool RowExists(const QString &table, const QString &field, const QVariant &value)
{
    // Selects the constant 1 and not the field, so a valid result means that a row was found,
    // whatever its columns hold.
    const QString sql = QStringLiteral("select 1 from ") + db().dialect().checkedIdent(table) + QStringLiteral(" where ")
                        + db().dialect().checkedIdent(field) + QStringLiteral("=?");
    return db().scalar(db().dialect().limit(sql, 1), {value}).isValid();
}

bool CodeExists(const QString &table, const QString &code)
{
    const QString sql = QStringLiteral("select 1 from ") + db().dialect().checkedIdent(table) + QStringLiteral(" where BM=?");
    if (!db().scalar(db().dialect().limit(sql, 1), {code}).isValid())
        return false;
    // The message is part of the check, so a caller that gets true should not warn again.
    FormDM->prompter().warn(QStringLiteral("该编码已存在!"), kCaption);
    return true;
}

QString FindAccountCode(const QString &nameTail)
{
    // The pattern has a wildcard in front only, which ties the match to the end of the name.
    // Ordering by ID makes the choice repeatable when several accounts match.
    const QString sql = QStringLiteral("select KMBM from GG_KM where ") + db().dialect().likeCaseless(QStringLiteral("KMMC"))
                        + QStringLiteral(" order by ID");
    return db().scalar(sql, {QStringLiteral("%") + Db::escapeLike(nameTail)}).toString();
}

// ---- drop-down values ------------------------------------------------------------------------

QStringList DistinctValues(const QString &sqlTail, const Db::Params &params)
{
    QStringList values;
    db().forEach(QStringLiteral("select distinct ") + sqlTail, params, [&](const Db::Row &row) {
        // A null value reads as an empty text and is dropped together with the empty ones.
        const QString v = row.value(0).toString();
        if (!v.isEmpty())
            values << v;
    });
    return values;
}

SqlCondition CodeLikeCondition(const QString &column, const QString &code, const QString &prefix)
{
    // The prefix becomes part of the statement, so only the two words pass. Case and outer blanks
    // do not matter: " AND " is taken as "and".
    const QString word = prefix.trimmed().toLower();
    if (word != QLatin1String("and") && word != QLatin1String("where"))
        throw std::invalid_argument("condition prefix must be \"and\" or \"where\"");
    // The code "01" becomes "01%" and also finds "0101". The code "%" must stay unescaped, or it
    // would look for a literal percent sign. An empty code gives "%" as well and so sets no limit
    // beyond non-null.
    const QString pattern = code == kAllCode ? kAllCode : Db::escapeLike(code) + QLatin1Char('%');
    return {QLatin1Char(' ') + word + QLatin1Char(' ') + db().dialect().likeCaseless(checkedColumn(column)), {pattern}};
}

// ---- look-up lists ---------------------------------------------------------------------------

void OpenEmployees(RowSetModel &query, const QString &deptPrefix, const QString &posts, const QString &allRow)
{
    query.close();
    const TGlobalSettings &s = FormDM->GlobalSettings;
    QString sql = QStringLiteral("select BM,MC from BM_YG where QY_FLAG='T'");
    Db::Params params;
    // Limiting applies only when the global switch is on and a real prefix was given; the "all"
    // code counts as no prefix.
    if (s.Limit_YG && !deptPrefix.isEmpty() && deptPrefix != kAllCode) {
        const SqlCondition c = CodeLikeCondition(QStringLiteral("BMBM"), deptPrefix);
        sql += c.text;
        params += c.params;
    }
    const QStringList postItems = commaTextItems(posts);
    if (s.Limit_GW && !postItems.isEmpty()) {
        QStringList alternatives;
        // Each post adds one placeholder and one parameter in step. The department pattern, if
        // there is one, was added before them, matching its place in the statement.
        for (const QString &post : postItems) {
            alternatives << db().dialect().likeCaseless(QStringLiteral("GW"));
            params << QStringLiteral("%") + Db::escapeLike(post) + QStringLiteral("%");
        }
        // The brackets keep the alternatives together. Without them "and" would bind tighter than
        // "or", and the later posts would also bring in employees whose QY_FLAG is not 'T'.
        sql += QStringLiteral(" and (") + alternatives.join(QStringLiteral(" or ")) + QLatin1Char(')');
    }
    sql += QStringLiteral(" order by BMBM,BM");
    query.load(db().select(sql, params));
    ensureFields(query, {QStringLiteral("BM"), QStringLiteral("MC")});
    appendAllRow(query, allRow);
    first(query);
}

void OpenDepartments(RowSetModel &dataSet, bool noClinics, bool ownScope, const QString &allRow)
{
    dataSet.close();
    // MC is read a second time as MZ because indent() changes MC, while MZ must keep the plain
    // name.
    QString sql = QStringLiteral("select BM,MC,CC,FL,LX,XZ,MC as MZ,DBJ from BM_BM where QY_FLAG='T'");
    Db::Params params;
    if (noClinics) {
        sql += QStringLiteral(" and LX<>?");
        params << QStringLiteral("科室");
    }
    if (ownScope) {
        const ScopeClause scope = DepartmentScopeClause(QStringLiteral("BM"), QStringLiteral("and"));
        sql += scope.clause;
        params += scope.params;
    }
    sql += QStringLiteral(" order by BM");
    dataSet.load(db().select(sql, params));
    ensureFields(dataSet, {QStringLiteral("BM"), QStringLiteral("MC"), QStringLiteral("CC"), QStringLiteral("FL"),
                           QStringLiteral("LX"), QStringLiteral("XZ"), QStringLiteral("MZ"), QStringLiteral("DBJ")});
    // This is a reference, so the assignment below changes the session itself. It has to happen
    // before appendAllRow, or "%" could become the operator's department. The first row is taken
    // after the clinic and scope filters have been applied.
    QString &defaultDepartment = FormDM->SessionOperator.Department;
    if (defaultDepartment.isEmpty() && dataSet.rowCount() > 0)
        defaultDepartment = dataSet.value(0, QStringLiteral("BM")).toString();
    indent(dataSet, 4);
    appendAllRow(dataSet, allRow, QStringLiteral("BM"), true);
    first(dataSet);
    setDisplayWidth(dataSet, QStringLiteral("MC"), 30);
}

void OpenWarehouses(RowSetModel &query, const QString &deptCode, const QString &allRow)
{
    query.close();
    query.load(db().select(QStringLiteral("select BM,MC from BM_CK where BMBM=? and QY_FLAG='T' order by BM"), {deptCode}));
    ensureFields(query, {QStringLiteral("BM"), QStringLiteral("MC")});
    // Must be tested before the "all" row is appended, as the list would no longer be empty
    // afterwards. Department "02" gets the code "0201"; the row exists in the model only.
    if (query.rowCount() == 0) {
        // Every department offers at least its default warehouse.
        const int row = query.appendRow();
        query.setValue(row, QStringLiteral("BM"), deptCode + QStringLiteral("01"));
        query.setValue(row, QStringLiteral("MC"), QStringLiteral("默认仓库"));
    }
    appendAllRow(query, allRow);
    first(query);
    setDisplayWidth(query, QStringLiteral("MC"), 30);
}

void IndentTree(RowSetModel &query, const QString &sql, const Db::Params &params, const QString &allRow)
{
    query.close();
    query.load(db().select(sql, params));
    ensureFields(query, {QStringLiteral("BM"), QStringLiteral("MC")});
    // Indenting comes before the "all" row, which has no level of its own.
    indent(query, 4);
    appendAllRow(query, allRow);
    first(query);
}

void OpenCarriers(RowSetModel &query, const QString &allRow)
{
    query.close();
    query.load(db().select(QStringLiteral("select ID,DH as BM,DWMC as MC from GSP_CYDW order by ID")));
    ensureFields(query, {QStringLiteral("BM"), QStringLiteral("MC")});
    ensureFields(query, {QStringLiteral("ID")}, FieldKind::Integer);
    // Overwrites the DH that the statement delivers as BM, so that BM carries the ID as text like
    // the codes of the other lists.
    for (int i = 0; i < query.rowCount(); ++i)
        query.setValue(i, QStringLiteral("BM"), query.value(i, QStringLiteral("ID")).toString());
    // Sorts by the integer ID and not by BM, because as text "10" would come before "9".
    appendAllRow(query, allRow, QStringLiteral("ID"));
    first(query);
    setDisplayWidth(query, QStringLiteral("BM"), 10);
    setDisplayWidth(query, QStringLiteral("MC"), 30);
}

void OpenMemberLevels(RowSetModel &query, const QString &allRow)
{
    query.close();
    query.load(db().select(QStringLiteral("select BM,MC from BM_HYJB order by BM")));
    ensureFields(query, {QStringLiteral("BM"), QStringLiteral("MC")});
    appendAllRow(query, allRow);
    first(query);
}

void LoadAccountTree(RowSetModel &query, const QString &sql, const Db::Params &params, const QString &mode,
                     const QString &year)
{
    query.close();
    query.load(db().select(sql, params));
    // The destructor runs at every return below and on an exception, so the first row is selected
    // after any rows have been appended.
    struct FirstRow {
        RowSetModel &q;
        ~FirstRow() { first(q); }
    } goFirst{query}; // also when the merge fails
    if (mode == QLatin1String("fc"))
        indent(query, 2);
    if (year.isEmpty())
        return;
    // A year that is not a number ends the merge quietly; the account tree stays as loaded.
    bool yearOk = false;
    const int y = year.trimmed().toInt(&yearOk);
    if (!yearOk)
        return;
    // The range is half open: 2024 gives from 2024-01-01 up to but not including 2025-01-01, so
    // times on the last day of the year are covered.
    const QString from = QStringLiteral("%1-01-01 00:00:00").arg(y, 4, 10, QLatin1Char('0'));
    const QString to = QStringLiteral("%1-01-01 00:00:00").arg(y + 1, 4, 10, QLatin1Char('0'));
    const Db::Rows lines = db().select(QStringLiteral("select M.* from QCKMD_ZB Z,QCKMD_MX M where Z.ID=M.ID "
                                                      "and Z.RQ>=? and Z.RQ<? and Z.SH='T'"),
                                       {from, to});
    // Without opening lines the amount fields are not added, so the model then has only those of
    // the caller's statement.
    if (lines.empty())
        return;
    const QStringList amounts = {QStringLiteral("NC_JF"), QStringLiteral("NC_DF"), QStringLiteral("LJ_JF"),
                                 QStringLiteral("LJ_DF")};
    ensureFields(query, amounts + QStringList{QStringLiteral("NC"), QStringLiteral("YE")}, FieldKind::Bcd);

    QHash<QString, int> rowOfId;
    // If an ID occurs twice in the loaded rows, the later row replaces the earlier one and
    // receives the amounts.
    for (int i = 0; i < query.rowCount(); ++i)
        rowOfId.insert(query.value(i, QStringLiteral("ID")).toString(), i);
    // The balances of an account are those of all its lines (one per auxiliary item).
    struct Balances {
        double opening = 0, balance = 0;
    };
    QHash<int, Balances> balances;
    for (const Db::Row &line : lines) {
        if (line.text(QStringLiteral("FL")) == QLatin1String("*"))
            continue;
        const QString id = line.text(QStringLiteral("KMID"));
        int row = rowOfId.value(id, -1);
        if (row < 0) {
            row = query.appendRow();
            // The new row is entered at once, so that further lines with the same KMID add to it
            // and do not append another.
            rowOfId.insert(id, row);
            query.setValue(row, QStringLiteral("FX"), line.text(QStringLiteral("FX")));
            query.setValue(row, QStringLiteral("FL"), line.text(QStringLiteral("FL")));
            query.setValue(row, QStringLiteral("ID"), id);
            query.setValue(row, QStringLiteral("BM"), line.text(QStringLiteral("KMBM")));
            query.setValue(row, QStringLiteral("MC"), line.text(QStringLiteral("KMMC")));
            query.setValue(row, QStringLiteral("FZ_DW"), line.text(QStringLiteral("DWBM")));
            query.setValue(row, QStringLiteral("FZ_BM"), line.text(QStringLiteral("BMBM")));
            query.setValue(row, QStringLiteral("FZ_YG"), line.text(QStringLiteral("YGBM")));
        }
        // Adds to whatever the row already holds, including amounts from the caller's statement,
        // and rounds after every line.
        for (const QString &a : amounts)
            query.setValue(row, a, DMForm::RoundMoney({}, query.value(row, a).toDouble() + line.number(a)));
        const double ncJf = line.number(QStringLiteral("NC_JF")), ncDf = line.number(QStringLiteral("NC_DF"));
        const double yeJf = line.number(QStringLiteral("YE_JF")), yeDf = line.number(QStringLiteral("YE_DF"));
        // The direction comes from each line's own FX. With NC_JF 100 and NC_DF 30 a debit line
        // adds 70 to the opening balance, any other line adds -70.
        const bool debit = line.text(QStringLiteral("FX")) == QStringLiteral("借");
        Balances &b = balances[row];
        b.opening += debit ? ncJf - ncDf : ncDf - ncJf;
        b.balance += debit ? yeJf - yeDf : yeDf - yeJf;
    }
    // The sums are rounded only here, before the test for 0, so a floating-point remainder such as
    // that of 0.1 + 0.2 - 0.3 counts as 0. A zero sum leaves NC or YE as it was.
    for (auto it = balances.cbegin(); it != balances.cend(); ++it) {
        const double opening = DMForm::RoundMoney({}, it->opening);
        const double balance = DMForm::RoundMoney({}, it->balance);
        if (opening != 0)
            query.setValue(it.key(), QStringLiteral("NC"), opening);
        if (balance != 0)
            query.setValue(it.key(), QStringLiteral("YE"), balance);
    }
}

Db::Rows FindDrugsByText(Db::Connection &connection, const QString &text, bool exact, bool approvalNumber)
{
    if (exact)
        return connection.select(QStringLiteral("select * from BM_YP where BM=? order by LB,BM"), {text});
    const Db::Dialect &d = connection.dialect();
    const QString pattern = QLatin1Char('%') + Db::escapeLike(text) + QLatin1Char('%');
    QString sql = QStringLiteral("select * from BM_YP where BM=? or TM=? or ") + d.likeCaseless(QStringLiteral("JP"))
                  + QStringLiteral(" or ") + d.likeCaseless(QStringLiteral("MC"));
    // The parameters follow the placeholders: BM and TM take the plain text, JP and MC the
    // pattern. The pattern for PZWH must therefore come last. An empty text makes the pattern
    // match every non-null value.
    Db::Params params{text, text, pattern, pattern};
    if (approvalNumber) {
        sql += QStringLiteral(" or ") + d.likeCaseless(QStringLiteral("PZWH"));
        params << pattern;
    }
    return connection.select(sql + QStringLiteral(" order by LB,BM"), params, Db::Plan::PerValues);
}

} // namespace DMForm
