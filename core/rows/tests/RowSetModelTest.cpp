// The generic dataset of the windows: fields, rows, texts, typed entry and the client-side sort.
#include "TestEnv.h"

#include "RowSetModel.h"


namespace {

// Drives RowSetModel without a window: fields are declared or taken from a query, rows are
// appended or loaded, and values are read back by name, as display text and as model data. Typed
// text passes through conversion or a field's hook, and a change guard can refuse a store. Sorting
// reorders the rows while the current record stays current. Most cases build their rows in memory;
// the loading test needs the database fixture.
DataField makeField(const QString &name, FieldKind kind, const QString &format = {})
{
    DataField f;
    f.name = name;
    f.kind = kind;
    f.displayFormat = format;
    f.editFormat = format;
    return f;
}

} // namespace

TEST(RowSetModelTest, FieldsAndRowsActAsARowSet)
{
    RowSetModel m;
    EXPECT_EQ(m.addField(makeField("BM", FieldKind::Text)), 0);
    EXPECT_EQ(m.addField(makeField("SL", FieldKind::Bcd)), 1);
    EXPECT_EQ(m.addField(makeField("bm", FieldKind::Integer)), 0) << "a name is there once, whatever its case";
    EXPECT_EQ(m.fieldCount(), 2);
    EXPECT_EQ(m.currentRow(), -1);
    EXPECT_FALSE(m.isOpen());

    int currentChanges = 0;
    // Connected before the first row is added, so that the move from no row (-1) to row 0 is
    // counted too.
    QObject::connect(&m, &RowSetModel::currentRowChanged, [&currentChanges] { ++currentChanges; });
    const int r0 = m.appendRow();
    // Without a row number the value goes to the current row, which appendRow has just moved to
    // the new one.
    m.setValue("bm", "A");
    const int r1 = m.appendRow();
    m.setValue(r1, "BM", "B");
    EXPECT_EQ(r0, 0);
    EXPECT_EQ(m.currentRow(), 1);
    // One change for each appended row; writing values does not count as a move.
    EXPECT_EQ(currentChanges, 2);
    EXPECT_EQ(m.text("Bm"), "B");
    EXPECT_EQ(m.value(0, "BM").toString(), "A");
    EXPECT_FALSE(m.value(0, "NONE").isValid()) << "an unknown field reads as null";
    m.setValue(0, "NONE", 5); // ignored

    // From here the model is used through its RowSet base, as code that knows only rows would use
    // it.
    RowSet &rows = m;
    rows.setCurrentRow(0);
    // The current row itself is removed: B moves up from row 1 to row 0 and becomes current.
    // Removing it as well leaves no current row.
    rows.removeRow(0);
    EXPECT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(rows.currentRow(), 0);
    EXPECT_EQ(rows.text("BM"), "B");
    rows.removeRow(0);
    EXPECT_EQ(rows.currentRow(), -1);

    // A field added later reads null on the rows already there.
    m.appendRow();
    m.addField(makeField("JE", FieldKind::Bcd));
    EXPECT_TRUE(m.value(0, "JE").isNull());
    // BM, SL and JE; the repeated "bm" added no column.
    EXPECT_EQ(m.columnCount(), 3);
}

TEST(RowSetModelTest, DisplayTextsFollowTheFieldFormats)
{
    struct Case {
        FieldKind kind;
        QString format;
        QVariant value;
        QString text;
    };
    // The halves 2.625 and -1.125 are exact in binary, so these are true ties and the result
    // depends on the rounding rule alone, not on a value stored slightly off.
    const Case cases[] = {
        {FieldKind::Bcd, "0.0000", 12.345678, "12.3457"},
        {FieldKind::Bcd, "0.00", 0, "0.00"},
        {FieldKind::Bcd, "0.00", 2.625, "2.63"},           // half away from zero
        {FieldKind::Bcd, "0.00", -1.125, "-1.13"},
        {FieldKind::Bcd, "0.", 12.5, "13"},                // zero decimals show none
        {FieldKind::Float, "0", 7.4, "7"},
        {FieldKind::Bcd, "", 12.5, "12.5"},                // no format: the general form
        {FieldKind::Bcd, "0.00", QVariant(), ""},          // null stays empty
        {FieldKind::Integer, "", 42, "42"},
        {FieldKind::Date, "yyyy-MM-dd", "2024-05-06 10:11:12", "2024-05-06"},
        {FieldKind::DateTime, "", "2024-05-06 10:11:12", "2024-05-06 10:11:12"},
        {FieldKind::DateTime, "", QDateTime(QDate(2024, 5, 6), QTime(8, 0)), "2024-05-06 08:00:00"},
        {FieldKind::Text, "", "阿莫西林", "阿莫西林"},
    };
    for (const Case &c : cases) {
        RowSetModel m;
        m.addField(makeField("F", c.kind, c.format));
        m.appendRow();
        m.setValue("F", c.value);
        EXPECT_EQ(m.displayText(0, 0), c.text) << c.format.toStdString() << " " << c.value.toString().toStdString();
        // The model's default role must show the same text as displayText, since views read the
        // one and code may call the other.
        EXPECT_EQ(m.data(m.index(0, 0)).toString(), c.text);
    }

    RowSetModel m;
    m.addField(makeField("SL", FieldKind::Bcd, "0.00"));
    m.addField(makeField("MC", FieldKind::Text));
    // The mask drops the vertical part of the alignment, leaving only left or right to compare.
    const auto align = [&](int column) {
        return m.data(m.index(0, column), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask;
    };
    // The indexes used by align need a row 0 to point at.
    m.appendRow();
    EXPECT_EQ(align(0), Qt::AlignRight);
    EXPECT_EQ(align(1), Qt::AlignLeft);
}

TEST(RowSetModelTest, TypedTextConvertsByKindOrGoesThroughTheHook)
{
    RowSetModel m;
    m.addField(makeField("SL", FieldKind::Bcd, "0.00"));
    m.addField(makeField("NB", FieldKind::Integer));
    m.addField(makeField("RQ", FieldKind::Date));
    m.addField(makeField("MC", FieldKind::Text));
    m.appendRow();

    // Blanks around a number are ignored.
    EXPECT_TRUE(m.setText(0, "SL", " 3.5 "));
    EXPECT_DOUBLE_EQ(m.value(0, "SL").toDouble(), 3.5);
    EXPECT_FALSE(m.setText(0, "SL", "3,5")) << "no thousands or comma decimals";
    EXPECT_DOUBLE_EQ(m.value(0, "SL").toDouble(), 3.5) << "a refused text leaves the value";
    EXPECT_TRUE(m.setText(0, "SL", ""));
    EXPECT_TRUE(m.value(0, "SL").isNull()) << "empty text is null";
    EXPECT_FALSE(m.setText(0, "NB", "1.5"));
    EXPECT_TRUE(m.setText(0, "NB", "12"));
    EXPECT_EQ(m.value(0, "NB").toInt(), 12);
    // 2024 is a leap year, so the 29th of February is accepted and the 30th refused.
    EXPECT_TRUE(m.setText(0, "RQ", "2024-02-29"));
    EXPECT_EQ(m.value(0, "RQ").toString(), "2024-02-29");
    EXPECT_FALSE(m.setText(0, "RQ", "2024-02-30"));
    // Different ways of typing one day must all end up as the same value, with month and day
    // filled up to two digits.
    for (const char *typed : {"20240301", "2024/3/1", "2024.03.01", "2024-3-1"}) {
        EXPECT_TRUE(m.setText(0, "RQ", typed)) << typed;
        EXPECT_EQ(m.value(0, "RQ").toString(), "2024-03-01") << typed;
    }
    // Eight digits in the right form are still checked against the calendar.
    EXPECT_FALSE(m.setText(0, "RQ", "20240230"));
    EXPECT_FALSE(m.setText(0, "RQ", "261201")) << "a two-digit year is not guessed";
    EXPECT_TRUE(m.setData(m.index(0, 3), QString("甲"), Qt::EditRole));
    EXPECT_EQ(m.value(0, "MC").toString(), "甲");
    // SL was emptied above, so its null gives an empty edit text rather than "0.00".
    EXPECT_EQ(m.data(m.index(0, 0), Qt::EditRole).toString(), "");

    // The hook sees the field as an entry field and stores itself.
    QString seen;
    // fieldAt gives access to the model's own field, so size, label and hook take effect on the
    // rows already there.
    m.fieldAt(0).size = 3;
    m.fieldAt(0).label = "数量";
    // The hook replaces the conversion by kind: "x" is no number, yet the entry succeeds and
    // stores what the hook assigns. `seen` is captured by reference and must live as long as the
    // hook can be called.
    m.fieldAt(0).setText = [&seen](EntryField &f, const QString &text) {
        seen = text + "/" + f.displayLabel() + "/" + QString::number(f.size());
        f.assign(9.0);
    };
    EXPECT_TRUE(m.setData(m.index(0, 0), QString("x"), Qt::EditRole));
    EXPECT_EQ(seen, "x/数量/3");
    EXPECT_DOUBLE_EQ(m.value(0, "SL").toDouble(), 9.0);

    // The change guard sees every store, code and typing alike.
    m.setChangeGuard([](int, const QString &field, const QVariant &) { return field != "MC"; });
    // setValue reports nothing, so a refusal shows only in the unchanged value; setText returns
    // false for it.
    m.setValue(0, "MC", "乙");
    EXPECT_EQ(m.value(0, "MC").toString(), "甲");
    EXPECT_FALSE(m.setText(0, "MC", "丙"));
    EXPECT_TRUE(m.setText(0, "NB", "3"));
}

TEST(RowSetModelTest, ClientSortOrdersByKindKeepsTheCurrentRecord)
{
    RowSetModel m;
    m.addField(makeField("BM", FieldKind::Text));
    m.addField(makeField("JE", FieldKind::Bcd));
    // A and D tie on 10, C has no amount, and 10 against 9 and 2.5 tells number order from text
    // order, where "10" would come first.
    const QList<std::pair<QString, QVariant>> rows = {{"A", 10}, {"B", 9}, {"C", QVariant()}, {"D", 10}, {"E", 2.5}};
    for (const auto &[bm, je] : rows) {
        m.appendRow();
        m.setValue("BM", bm);
        m.setValue("JE", je);
    }
    auto order = [&] {
        QString s;
        for (int r = 0; r < m.rowCount(); ++r)
            s += m.value(r, "BM").toString();
        return s;
    };
    // B starts on row 1 and the sort moves it to row 2; the current row has to follow it.
    m.setCurrentRow(1); // B
    m.setSort("JE");
    EXPECT_EQ(order(), "CEBAD") << "nulls first, numbers as numbers, ties stay in order";
    EXPECT_EQ(m.text("BM"), "B");
    m.setSort("je DESC, BM desc");
    // The second key settles the tie on 10: D before A. Then 9, 2.5 and, in descending order, the
    // null last.
    EXPECT_EQ(order(), "DABEC");
    EXPECT_EQ(m.sort(), "je DESC, BM desc");
    m.setSort("NOSUCH DESC");
    // The rows keep the order of the previous sort; they do not go back to the order they were
    // added in.
    EXPECT_EQ(order(), "DABEC") << "unknown fields do not sort";
}

// A suite of its own, because googletest does not let TEST and TEST_P share a suite name.
class RowSetModelDbTest : public vmtest::DbTest {};

TEST_P(RowSetModelDbTest, LoadTakesFieldsFromTheQueryAndKeepsTheSort)
{
    Db::Connection &db = env->db();
    db.exec("insert into BSD_MX(ID,NB,YPBM,SCRQ,SL,JE) values(?,?,?,?,?,?)",
            {"B1", 1, "Y01", "2024-03-01 00:00:00", 2.5, 10});
    db.exec("insert into BSD_MX(ID,NB,YPBM,SCRQ,SL,JE) values(?,?,?,?,?,?)", {"B1", 2, "Y02", QVariant(), 1, 3.25});
    RowSetModel m;
    // Set before there are any fields or rows; it must wait for load and then apply.
    m.setSort("NB DESC");
    // The query delivers NB 1, 2 and the sort turns them round, so Y02 is row 0 and the checks on
    // row 1 below read the first record inserted.
    m.load(db.select("select ID,NB,YPBM,SCRQ,SL,JE from BSD_MX order by NB"));
    EXPECT_TRUE(m.isOpen());
    EXPECT_EQ(m.state(), DataState::Browse);
    ASSERT_EQ(m.rowCount(), 2);
    EXPECT_EQ(m.currentRow(), 0);
    EXPECT_EQ(m.text("YPBM"), "Y02") << "the sort stays in force";
    EXPECT_EQ(m.field("NB")->kind, FieldKind::Integer);
    EXPECT_EQ(m.field("SL")->kind, FieldKind::Bcd);
    EXPECT_EQ(m.field("YPBM")->kind, FieldKind::Text);
    EXPECT_DOUBLE_EQ(m.value(1, "SL").toDouble(), 2.5);
    EXPECT_EQ(Db::toDateTime(m.value(1, "SCRQ")).date(), QDate(2024, 3, 1));

    // Declared fields take only their columns.
    RowSetModel declared;
    // Fields declared before load stay as they are: "select *" brings more columns, but none are
    // added, and JE keeps its three decimals.
    declared.addField(makeField("YPBM", FieldKind::Text));
    declared.addField(makeField("JE", FieldKind::Bcd, "0.000"));
    declared.load(db.select("select * from BSD_MX order by NB"));
    EXPECT_EQ(declared.fieldCount(), 2);
    // No sort is set on this model, so row 1 is the record with NB 2 and its 3.25.
    EXPECT_EQ(declared.displayText(1, 1), "3.250");

    declared.close();
    EXPECT_FALSE(declared.isOpen());
    EXPECT_EQ(declared.rowCount(), 0);
}

VM_INSTANTIATE_DB_TEST(RowSetModelDbTest);

// Dates show with the program's separator "-" whatever a field's format writes for it ("/"), as
// every grid does, with or without a format of their own.
TEST(RowSetModelTest, DatesShowWithTheProgramsSeparator)
{
    RowSetModel m;
    m.addField(makeField("SCRQ", FieldKind::Date, "yyyy/MM/dd"));
    m.addField(makeField("YXQZ", FieldKind::DateTime, "yyyy/MM/dd"));
    m.addField(makeField("RQ", FieldKind::DateTime));
    m.addField(makeField("SJ", FieldKind::DateTime, "yyyy-MM-dd hh:mm"));
    m.appendRow();
    const QDateTime when(QDate(2026, 6, 30), QTime(9, 5));
    // The same moment goes into all four fields, so differences in the texts come only from kind
    // and format.
    for (const char *f : {"SCRQ", "YXQZ", "RQ", "SJ"})
        m.setValue(0, f, when);
    EXPECT_EQ(m.displayText(0, 0), "2026-06-30");
    EXPECT_EQ(m.displayText(0, 1), "2026-06-30");
    // Without a format a DateTime shows the time with seconds; the field after it has a format
    // that stops at the minutes.
    EXPECT_EQ(m.displayText(0, 2), "2026-06-30 09:05:00");
    EXPECT_EQ(m.displayText(0, 3), "2026-06-30 09:05");
}
