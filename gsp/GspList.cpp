/*
 * Builds and runs the select behind a record's list window, and loads, saves and deletes month
 * sheets kept one row per day. In list mode, statement() turns the stored conditions into SQL with
 * bound values, summary() keeps the result in m_loaded, and show() copies the rows passing the
 * filter box into m_rows, which the window sees. In sheet mode, loadSheet() must come before
 * saveSheet() or deleteSheet(), which work on the year, month and department it remembered. Edits
 * of sheet cells arrive through the model's dataChanged signal and decide which days a save
 * writes.
 */
#include "GspList.h"

#include "DataModule.h"
#include "ReportFrame.h"
#include "Rights.h"

namespace {
// For Latin-1 literals only; Chinese text in this code goes through QStringLiteral, since its
// bytes would be misread here.
QString S(const char *latin) { return QString::fromLatin1(latin); }

// Joins a tail of " and …" parts to a select that may not have its where yet.
QString joinWhere(const QString &select, const QString &tail)
{
    // Every part of the tail must begin with " and ", so it can follow an existing where as it
    // stands.
    if (tail.isEmpty() || select.contains(S(" where "), Qt::CaseInsensitive))
        return select + tail;
    QString rest = tail.trimmed();
    // The first "and " is dropped because nothing precedes it: "select * from T" with " and A=?
    // and B=?" becomes "select * from T where A=? and B=?".
    if (rest.startsWith(S("and "), Qt::CaseInsensitive))
        rest = rest.mid(4);
    return select + S(" where ") + rest;
}
} // namespace

QStringList Gsp::EmployeesOfPost(Db::Connection &db, const QString &post, const QString &department)
{
    // escapeLike and the escape clause belong together: a % or _ inside the post is then matched
    // literally, while the two outer % signs still mean "anywhere in GW".
    SqlCondition sql{S("select MC from BM_YG where GW like ? escape '\\'"), {S("%") + Db::escapeLike(post) + S("%")}};
    if (department != QLatin1String("%")) {
        sql.text += S(" and BMBM=?");
        sql.params << department;
    }
    QStringList names;
    for (const Db::Row &r : db.select(sql.text + S(" order by BMBM,BM"), sql.params))
        names << r.text(S("MC"));
    return names;
}

Db::Rows Gsp::DrugsOfFilter(Db::Connection &db, const QString &text, bool exact)
{
    if (exact)
        return db.select(S("select * from BM_YP where BM=? order by LB,BM"), {text});
    // The text is bound twice, raw for the code comparison and escaped for the like pattern, in
    // the order of the two question marks.
    return db.select(S("select * from BM_YP where BM=? or JP like ? escape '\\' order by LB,BM"),
                     {text, S("%") + Db::escapeLike(text) + S("%")});
}

// Gives keys of different types one comparable form: the integer 12 and the text "12" both become
// "12". A key that is already text is returned unchanged, so "0012" keeps its zeros and differs
// from "12". A null key gives an empty text, which locate() treats as no key.
QString GspKeyText(const QVariant &key)
{
    if (key.isNull())
        return {};
    bool ok = false;
    const qlonglong n = key.toString().toLongLong(&ok);
    return ok && key.typeId() != QMetaType::QString ? QString::number(n) : key.toString();
}

GspList::GspList(const Gsp::Record &record, Db::Connection &db) : m_record(record), m_db(db)
{
    m_rows.setObjectName(S("SQL_ZB"));
    if (record.sheet.isEmpty())
        return;
    // A sheet's fields are its key and its grid's columns, so that a month made in memory has
    // them before any row was read.
    const auto add = [this](const QString &name, FieldKind kind, const QString &title, bool visible) {
        DataField f;
        f.name = name;
        f.kind = kind;
        f.label = title;
        f.visible = visible;
        m_rows.addField(f);
    };
    add(S("N"), FieldKind::Integer, {}, false);
    add(S("Y"), FieldKind::Integer, {}, false);
    add(S("BMBM"), FieldKind::Text, {}, false);
    for (const Gsp::GridColumn &c : record.grid) {
        add(c.name, c.name == QLatin1String("R") ? FieldKind::Integer : FieldKind::Text, c.title, !c.hidden);
        m_rows.field(c.name)->readOnly = c.readOnly;
    }
    m_rows.setClientDataSet(true);
    // The sheet's fields are complete here, so show() must not set them up a second time.
    m_fieldsMade = true;
    // One signal may cover a rectangle of cells, so each cell in it is passed on separately.
    QObject::connect(&m_rows, &QAbstractItemModel::dataChanged, [this](const QModelIndex &from, const QModelIndex &to) {
        for (int row = from.row(); row <= to.row(); ++row)
            for (int column = from.column(); column <= to.column(); ++column)
                sheetCellChanged(row, column);
    });
}

// Shows one month of a department. The select runs before any member changes, so when it throws,
// the sheet loaded earlier stays intact with its pending edits.
void GspList::loadSheet(int year, int month, const QString &department)
{
    const Db::Rows stored =
        m_db.select(S("select * from ") + m_db.dialect().checkedIdent(m_record.table) + S(" where N=? and Y=? and BMBM=? order by R"),
                    {year, month, department});
    // While this is set, sheetCellChanged() ignores the model's signals; otherwise filling the
    // grid would count as the operator's edits and put in recorder names. The guard object clears
    // it on every way out, an exception included.
    m_sheetFilling = true;
    struct Done {
        bool &flag;
        ~Done() { flag = false; }
    } done{m_sheetFilling};
    m_rows.load(stored);
    m_sheetCreated = stored.empty();
    if (m_sheetCreated) {
        std::vector<std::vector<QVariant>> days;
        // N holds the year, Y the month and R the day: February 2024 yields 29 rows, with R from 1
        // to 29. Flag columns start as "F" and the remaining ones stay null.
        for (int day = 1; day <= QDate(year, month, 1).daysInMonth(); ++day) {
            std::vector<QVariant> values(size_t(m_rows.fieldCount()));
            for (int i = 0; i < m_rows.fieldCount(); ++i) {
                const QString name = m_rows.fieldAt(i).name;
                if (name == QLatin1String("N"))
                    values[size_t(i)] = year;
                else if (name == QLatin1String("Y"))
                    values[size_t(i)] = month;
                else if (name == QLatin1String("R"))
                    values[size_t(i)] = day;
                else if (name == QLatin1String("BMBM"))
                    values[size_t(i)] = department;
                else if (m_record.sheet.flags.contains(name))
                    values[size_t(i)] = S("F");
            }
            days.push_back(std::move(values));
        }
        m_rows.appendRows(std::move(days));
    }
    m_rows.setCurrentRow(m_rows.rowCount() > 0 ? 0 : -1);
    m_sheetChanged.clear();
    m_sheetLoaded = true;
    m_sheetYear = year;
    m_sheetMonth = month;
    m_sheetDepartment = department;
}

// Notes the day of an edited cell for the next save and, when the cell now has a value, signs the
// row with the operator's name.
void GspList::sheetCellChanged(int row, int column)
{
    if (m_sheetFilling || !m_sheetLoaded || column < 0 || column >= m_rows.fieldCount())
        return;
    // Done before the test for an empty value, so that clearing a cell is also saved.
    m_sheetChanged.insert(m_rows.value(row, S("R")).toInt());
    const QString name = m_rows.fieldAt(column).name;
    if (m_rows.value(row, name).toString().isEmpty())
        return;
    for (const Gsp::Sheet::Recorder &r : m_record.sheet.recorders) {
        // A recorder answers for the columns sharing its prefix, except its own name column and
        // those listed in keep.
        if (!name.startsWith(r.prefix) || name == r.recorder || r.keep.contains(name))
            continue;
        if (!m_rows.value(row, r.recorder).toString().isEmpty())
            continue; // a recorder's name is never replaced
        // Writing the name changes a cell as well; the flag keeps that change from coming back
        // into this method.
        m_sheetFilling = true;
        m_rows.setValue(row, r.recorder, FormDM->SessionOperator.Name);
        m_sheetFilling = false;
    }
}

// A sheet made in memory is inserted whole, untouched days included, so the month is complete in
// the table afterwards. For a stored sheet only the days in m_sheetChanged are updated. An
// exception leaves before the commit and before the pending marks are cleared, so the save can be
// repeated.
void GspList::saveSheet()
{
    if (!m_sheetLoaded)
        return;
    const QString table = m_db.dialect().checkedIdent(m_record.table);
    QStringList columns;
    for (int i = 0; i < m_rows.fieldCount(); ++i)
        columns << m_rows.fieldAt(i).name;
    {
        Db::Transaction tx(m_db);
        for (int row = 0; row < m_rows.rowCount(); ++row) {
            if (!m_sheetCreated && !m_sheetChanged.count(m_rows.value(row, S("R")).toInt()))
                continue;
            Db::Params values;
            QStringList names, marks, sets;
            for (const QString &c : columns) {
                const QString ident = m_db.dialect().checkedIdent(c);
                names << ident;
                marks << S("?");
                // The four key columns identify the row and are left out of the set list; the loop
                // that fills the update's values must skip the same four.
                if (c != QLatin1String("N") && c != QLatin1String("Y") && c != QLatin1String("BMBM") && c != QLatin1String("R"))
                    sets << ident + S("=?");
            }
            if (m_sheetCreated) {
                for (const QString &c : columns)
                    values << m_rows.value(row, c);
                m_db.exec(S("insert into ") + table + S("(") + names.join(QLatin1Char(',')) + S(") values(")
                              + marks.join(QLatin1Char(',')) + S(")"),
                          values);
                continue;
            }
            for (const QString &c : columns)
                if (c != QLatin1String("N") && c != QLatin1String("Y") && c != QLatin1String("BMBM") && c != QLatin1String("R"))
                    values << m_rows.value(row, c);
            // The key values come last, matching the where clause, and are those of the loaded
            // sheet, whatever month is selected by now.
            values << m_sheetYear << m_sheetMonth << m_sheetDepartment << m_rows.value(row, S("R"));
            // No row updated means the stored day no longer exists; the exception abandons the
            // updates already made for other days.
            if (m_db.exec(S("update ") + table + S(" set ") + sets.join(QLatin1Char(',')) + S(" where N=? and Y=? and BMBM=? and R=?"),
                          values)
                == 0)
                throw Db::Error(QStringLiteral("本月温湿度记录已被其他用户删除，请重新汇总！"));
        }
        tx.commit();
    }
    m_sheetCreated = false;
    m_sheetChanged.clear();
}

bool GspList::deleteSheet()
{
    // Without a loaded sheet there is no month to delete by. The result is true even if the delete
    // met no stored row, as with a sheet made only in memory.
    if (!m_sheetLoaded)
        return false;
    Db::Transaction tx(m_db);
    m_db.exec(S("delete from ") + m_db.dialect().checkedIdent(m_record.table) + S(" where N=? and Y=? and BMBM=?"),
              {m_sheetYear, m_sheetMonth, m_sheetDepartment});
    tx.commit();
    return true;
}

void GspList::setMaster(const QString &column, const QVariant &key)
{
    m_masterColumn = column;
    m_masterKey = key;
}

// Only reports the warning; summary() does not call it, so the caller has to ask first.
QString GspList::refusal() const
{
    const Gsp::ListSwitch &sw = m_record.listSwitch;
    if (m_switched && !sw.refusedWord.isEmpty() && m_condition.text.contains(sw.refusedWord, Qt::CaseInsensitive))
        return sw.refusal;
    return {};
}

QString GspList::heading() const
{
    if (m_shownSwitched)
        return m_record.caption + QStringLiteral("（") + m_record.listSwitch.caption + QStringLiteral("）");
    return m_record.caption;
}

// Collects every restriction in one tail, adding each piece of text together with its values, so
// the question marks and parameters stay in the same order. The order by is attached last, after
// joinWhere() has placed the where.
SqlCondition GspList::statement(const QDate &from, const QDate &to, const QString &department) const
{
    const bool switched = m_switched && !m_record.listSwitch.isEmpty();
    QString select =
        m_record.listSelect.isEmpty() ? S("select * from ") + m_db.dialect().checkedIdent(m_record.table) : m_record.listSelect;
    if (switched)
        select = m_record.listSwitch.listSelect;
    SqlCondition tail;
    if (!m_record.periodColumn.isEmpty()) {
        const ReportFrame::Period p = ReportFrame::Period::of(from, to, !m_record.periodHasTime);
        tail.text += S(" and ") + m_record.periodColumn + S(" between ? and ?");
        tail.params << p.from << p.to;
    }
    if (m_record.listsDepartments()) {
        // A department chosen (the box offers only the operator's own) is it and those below it;
        // 全部 is the operator's scope.
        const QString column = switched ? m_record.listSwitch.departmentColumn : m_record.departmentColumn;
        const bool chosen = !department.isEmpty() && department != QLatin1String("%");
        tail += chosen ? ReportFrame::Filter().codePrefix(column, department).sql()
                       : ReportFrame::Filter().department(column, QStringLiteral("%")).sql();
    }
    if (!m_record.categoryColumn.isEmpty())
        tail += ReportFrame::Filter().codePrefix(m_record.categoryColumn, m_category).sql();
    // With a null key the comparison is never true in SQL, so a detail list without a master row
    // comes back empty.
    if (!m_masterColumn.isEmpty())
        tail += SqlCondition{S(" and ") + m_db.dialect().checkedIdent(m_masterColumn) + S("=?"), {m_masterKey}};
    for (const Gsp::ListFilter &f : m_record.filters) {
        const QString value = m_filterValues.value(f.name).trimmed();
        if (value.isEmpty() || value == QLatin1String("%") || value == QStringLiteral("全部"))
            continue;
        // The subquery refers to the outer table as Z, so a record with such a filter needs a list
        // select using that alias. With exists, a bill holding the drug on several lines is still
        // listed once.
        if (f.drug) { // a line of the bill holds the drug
            tail += SqlCondition{S(" and exists(select 1 from ") + m_db.dialect().checkedIdent(f.column)
                                     + S(" D where D.ID=Z.ID and D.YPBM=?)"),
                                 {value}};
            continue;
        }
        switch (f.match) {
        case Gsp::ListFilter::Match::Contains:
            tail += ReportFrame::Filter().contains(f.column, value).sql();
            break;
        case Gsp::ListFilter::Match::Equals:
            tail += SqlCondition{S(" and ") + f.column + S("=?"), {value}};
            break;
        case Gsp::ListFilter::Match::Carrier:
            // Bound as a number; text that is not a number becomes 0.
            tail += SqlCondition{S(" and ") + f.column + S("=?"), {value.toInt()}};
            break;
        case Gsp::ListFilter::Match::Custom:
            if (f.condition)
                tail += f.condition(value, department);
            break;
        }
    }
    // The parentheses keep an "or" inside the saved condition from escaping the other
    // restrictions: "A=1 or B=2" must not let in rows of other periods or departments.
    if (!m_condition.isEmpty())
        tail += SqlCondition{S(" and (") + m_condition.text + S(")"), m_condition.params};
    const QString order = m_record.orderBy.isEmpty() ? QString() : S(" order by ") + m_record.orderBy;
    return {joinWhere(select, tail.text) + order, tail.params};
}

void GspList::summary(const QDate &from, const QDate &to, const QString &department)
{
    const SqlCondition sql = statement(from, to, department);
    // If this throws, the rows, the heading and the period texts all still belong to the previous
    // summary.
    m_loaded = m_db.select(sql.text, sql.params);
    m_shownSwitched = m_switched && !m_record.listSwitch.isEmpty();
    m_fromText = from.toString(S("yyyy-MM-dd"));
    m_toText = to.toString(S("yyyy-MM-dd"));
    if (m_record.printsTimes) {
        const ReportFrame::Period p = ReportFrame::Period::of(from, to);
        m_fromText = p.from;
        m_toText = p.to;
    }
    show();
}

void GspList::setFilterText(const QString &text)
{
    m_filterText = text;
    // Refilters the rows already read without asking the database; before the first summary the
    // text is only remembered.
    if (isOpen())
        show();
}

void GspList::show()
{
    const Gsp::FilterBox &box = m_record.filterBox;
    const QString text = m_filterText;
    if (box.isEmpty() || text.isEmpty()) {
        m_rows.load(m_loaded);
    } else {
        Db::Rows kept;
        for (const Db::Row &r : m_loaded) {
            // A row passes when the one column starts with the text or any of the others contains
            // it, with case respected. Columns absent from the select are passed over.
            bool pass = r.has(box.startsWith) && r.text(box.startsWith).startsWith(text);
            for (const QString &c : box.contains)
                pass = pass || (r.has(c) && r.text(c).contains(text));
            if (pass)
                kept.push_back(r);
        }
        m_rows.load(kept);
    }
    // Titles, visibility and formats are set once, when the first result has brought its columns.
    // A column that the record's grid does not name stays hidden.
    if (!m_fieldsMade && m_rows.fieldCount() > 0) {
        m_fieldsMade = true;
        for (int i = 0; i < m_rows.fieldCount(); ++i) {
            DataField &f = m_rows.fieldAt(i);
            f.visible = false;
            for (const Gsp::GridColumn &c : m_record.grid)
                if (c.name.compare(f.name, Qt::CaseInsensitive) == 0) {
                    f.label = c.title;
                    f.visible = !c.hidden;
                    if (c.format.contains(QLatin1String("yyyy"))) {
                        // The file kind keeps date-times as text: shown as dates all the same.
                        f.kind = FieldKind::DateTime;
                        f.displayFormat = c.format;
                    } else if (!c.format.isEmpty()) {
                        f.displayFormat = c.format;
                    }
                }
        }
        m_rows.fieldsChanged();
    }
}

QVariant GspList::key(int row) const
{
    if (row < 0 || row >= m_rows.rowCount())
        return {};
    return m_rows.value(row, m_record.keyColumn);
}

bool GspList::locate(const QVariant &key)
{
    const QString wanted = GspKeyText(key);
    // An empty key skips the search altogether, so it cannot match a row whose own key is null.
    for (int r = 0; r < m_rows.rowCount() && !wanted.isEmpty(); ++r)
        if (GspKeyText(m_rows.value(r, m_record.keyColumn)) == wanted) {
            m_rows.setCurrentRow(r);
            return true;
        }
    if (m_rows.rowCount() > 0)
        m_rows.setCurrentRow(0);
    return false;
}

void GspList::remove(int row)
{
    const QVariant id = key(row);
    if (id.isNull())
        return;
    // Numbered records have text keys and the others integer keys; the value is bound in the
    // matching type.
    const Db::Params bound{m_record.numbered() ? QVariant(id.toString()) : QVariant(id.toLongLong())};
    {
        Db::Transaction tx(m_db);
        // Dependants go first, while the row they refer to still exists, and in the same
        // transaction, so a failure cannot leave half a record.
        for (const Gsp::Dependant &d : m_record.dependants)
            m_db.exec(S("delete from ") + m_db.dialect().checkedIdent(d.table) + S(" where ")
                          + m_db.dialect().checkedIdent(d.column) + S("=?"),
                      bound);
        m_db.exec(S("delete from ") + m_db.dialect().checkedIdent(m_record.table) + S(" where ID=?"), bound);
        tx.commit();
    }
    const QString wanted = GspKeyText(id);
    // The row must leave m_loaded too, or the next change of the filter text would bring it back.
    // It is searched by key because, with a filter in force, its position there differs from
    // `row`.
    for (size_t i = 0; i < m_loaded.size(); ++i)
        if (GspKeyText(m_loaded[i].value(S("ID"))) == wanted) {
            m_loaded.erase(m_loaded.begin() + qsizetype(i));
            break;
        }
    m_rows.removeRow(row);
}
