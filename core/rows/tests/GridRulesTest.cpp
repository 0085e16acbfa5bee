// The common grid rules: decimals by item, the operator's stored layout, cost and price columns,
// read-only columns, the title-click sort and fields added at run time.
#include "TestEnv.h"

#include "GridTestData.h"
#include "GridRules.h"

using namespace gridtest;

// Gives each test a grid over the seven columns YPBM, YPMC, SL, DJ, JE, JJ and RQ, filled by
// fillLines, and helpers that store rows in the settings tables. Tests write the settings first
// and then call ApplyGridLayout, which reads them for the current operator and a key.
class GridRulesTest : public vmtest::DbTest {
protected:
    Db::Connection &db() { return env->db(); }
    // Replaces the whole decimals table, so no item already in the database can decide a result.
    // Items are numbered from 1 in list order, and that order matters when two of them name the
    // same field.
    void setDecimals(const QList<std::pair<QString, int>> &items)
    {
        db().exec("delete from GG_TB_XS");
        int xh = 0;
        for (const auto &[fw, xsw] : items)
            db().exec("insert into GG_TB_XS(XH,XM,XSW,FW) values(?,?,?,?)", {++xh, "项目", xsw, fw});
    }
    // xh is the column's index from 0, so 1 addresses the second column. show is "T" or "F"; an
    // empty title is allowed and means that the column's own title stays.
    void storeColumn(const QString &op, const QString &key, int xh, const QString &title, int width, const QString &show)
    {
        db().exec("insert into GG_TB_GS(CZYBM,BBName,XH,DisplayName_Old,DisplayName_New,DisplayWidth,AllowDisplay) "
                  "values(?,?,?,?,?,?,?)",
                  {op, key, xh, "旧", title, width, show});
    }
    void storeFrozen(const QString &op, const QString &key, int ls)
    {
        db().exec("insert into GG_TB_LS(CZYBM,BBName,LS) values(?,?,?)", {op, key, ls});
    }
    // Declared before the grid that points at it, so the grid is destroyed first.
    RowSetModel lines;
    GridLayout grid;
    void SetUp() override
    {
        DbTest::SetUp();
        // The base class can leave env unset; then there is nothing to prepare.
        if (!env)
            return;
        // The fields must exist before addColumnsFromDataSet, which makes one column for each of
        // them.
        fillLines(lines);
        grid.setDataSet(&lines);
        grid.addColumnsFromDataSet();
    }
};

TEST_P(GridRulesTest, NumberFormatsComeFromTheDecimalsItemOfTheField)
{
    // DJ stands in both items, with 4 and with 3 decimals, to show which one wins.
    setDecimals({{",DJ,JE,", 4}, {",SL,DJ,", 3}});
    RowSetModel ds;
    ds.addField(field("DJ", FieldKind::Bcd));
    ds.addField(field("DJ_HS", FieldKind::Bcd));
    ds.addField(field("je", FieldKind::Float));
    ds.addField(field("SL", FieldKind::Bcd));
    ds.addField(field("MC", FieldKind::Text));
    ds.addField(field("RQ", FieldKind::Date));
    // A size that differs from the decimals shows whether a field without an item of its own is
    // left alone.
    ds.fieldAt(1).size = 6;
    ds.appendRow();
    ds.setValue("DJ", 1.23456);
    ds.setValue("DJ_HS", 1.23456);
    DMForm::ApplyDecimalFormats(ds);

    EXPECT_EQ(ds.field("DJ")->displayFormat, "0.0000") << "the first item that names the field";
    EXPECT_EQ(ds.field("DJ")->editFormat, "0.0000");
    EXPECT_EQ(ds.field("DJ")->size, 4);
    // Names are compared whole: DJ_HS finds no item and gets the default of two decimals.
    EXPECT_EQ(ds.field("DJ_HS")->displayFormat, "0.00") << "DJ_HS is not DJ";
    EXPECT_EQ(ds.field("DJ_HS")->size, 6) << "no item: the size stays";
    EXPECT_EQ(ds.field("JE")->displayFormat, "0.0000") << "float fields too, names without regard to case";
    EXPECT_EQ(ds.field("SL")->displayFormat, "0.000");
    EXPECT_TRUE(ds.field("MC")->displayFormat.isEmpty());
    EXPECT_TRUE(ds.field("RQ")->displayFormat.isEmpty()) << "dates only in a grid";
    // The same value 1.23456 is rounded to each field's own decimals: 1.2346 with four, 1.23 with
    // two.
    EXPECT_EQ(ds.displayText(0, 0), "1.2346");
    EXPECT_EQ(ds.displayText(0, 1), "1.23");

    // In a grid: the same formats, right-aligned number titles, dates as days; the sizes of a
    // client dataset stay.
    lines.setClientDataSet(true);
    // 7 differs from the 3 decimals of the item, so an overwritten size would show.
    lines.field("SL")->size = 7;
    DMForm::ApplyGridLayout(grid, "", "");
    EXPECT_EQ(lines.field("SL")->displayFormat, "0.000");
    EXPECT_EQ(lines.field("SL")->size, 7);
    EXPECT_EQ(lines.field("RQ")->displayFormat, "yyyy-MM-dd");
    EXPECT_EQ(lines.displayText(0, lines.indexOfField("RQ")), "2024-03-01");
    EXPECT_TRUE(grid.column(grid.indexOfField("SL")).titleRightAligned);
    EXPECT_FALSE(grid.column(grid.indexOfField("YPMC")).titleRightAligned);
    EXPECT_EQ(lines.displayText(1, lines.indexOfField("DJ")), "3.3330");

    // For a dataset that is not a client dataset the same call does set the size, here to the 3 of
    // the second item.
    lines.setClientDataSet(false);
    DMForm::ApplyGridLayout(grid, "", "");
    EXPECT_EQ(lines.field("SL")->size, 3);
}

TEST_P(GridRulesTest, StoredColumnsApplyByIndexForTheOperatorAndKey)
{
    // The operator holds SEE_CB, so no column is hidden for cost reasons and the visibility seen
    // below comes from the stored rows.
    becomeOperator(env->dm(), "0101", "'SEE_CB'");
    // Set to 1 beforehand, so the 2 read at the end must come from the stored row.
    grid.setFrozenCount(1);
    storeColumn("0101", "XSD", 1, "品名", 150, "T");
    storeColumn("0101", "XSD", 2, "", 33, "F");
    storeColumn("0101", "XSD", 40, "远", 10, "F"); // past the last column: ignored
    // This row and the next address column 0 with a foreign operator or a foreign key; column 0
    // keeping its title and width proves that both parts of the key are used.
    storeColumn("0102", "XSD", 0, "别人的", 10, "F");
    storeColumn("0101", "CGD", 0, "别的表", 10, "F");
    storeFrozen("0101", "XSD", 2);

    DMForm::ApplyGridLayout(grid, "XSD", "");
    EXPECT_EQ(grid.column(0).title, "编码");
    EXPECT_EQ(grid.column(0).width, kDefaultColumnWidth);
    EXPECT_EQ(grid.column(1).title, "品名");
    EXPECT_EQ(grid.column(1).width, 150);
    EXPECT_EQ(grid.column(2).title, "数量") << "an empty stored title keeps the column's own";
    EXPECT_EQ(grid.column(2).width, 33);
    // One letter per column, T for visible; the third is SL, stored with "F".
    EXPECT_EQ(shown(grid), "TTFTTTT");
    EXPECT_FALSE(lines.field("SL")->visible) << "the field follows its column";
    EXPECT_EQ(grid.frozenCount(), 2);

    // A key that is empty reads nothing, also when rows are stored under it.
    storeColumn("0101", "", 0, "空", 10, "F");
    // A fresh grid, since the first one already carries the settings applied for XSD.
    GridLayout other;
    other.setDataSet(&lines);
    other.addColumnsFromDataSet();
    DMForm::ApplyGridLayout(other, "", "");
    EXPECT_EQ(other.column(0).title, "编码");
    EXPECT_TRUE(other.column(0).visible);
}

TEST_P(GridRulesTest, FrozenCountOnlyWhenAboveZeroAndBelowTheColumns)
{
    becomeOperator(env->dm(), "0101", "'SEE_CB'");
    // The grid has seven columns, so 6 is the highest count that is taken over. 7, 8 and 0 leave
    // the 1 set before, as does a missing row, written here as nullopt.
    const struct {
        std::optional<int> stored;
        int expected;
    } cases[] = {{2, 2}, {6, 6}, {7, 1}, {8, 1}, {0, 1}, {std::nullopt, 1}};
    int n = 0;
    for (const auto &c : cases) {
        // A key per case keeps the stored rows apart, as nothing is deleted between cases.
        const QString key = QStringLiteral("K%1").arg(++n);
        if (c.stored)
            storeFrozen("0101", key, *c.stored);
        // Set back before each case, so an ignored value shows as 1 and not as the result of the
        // case before.
        grid.setFrozenCount(1);
        DMForm::ApplyGridLayout(grid, key, "");
        EXPECT_EQ(grid.frozenCount(), c.expected) << "stored " << c.stored.value_or(-1);
    }
}

TEST_P(GridRulesTest, CostColumnsStayHiddenWithoutTheCostRight)
{
    // Stores "T" for all seven columns, so a hidden column below proves that the cost rule
    // outranks the operator's own layout.
    for (int xh = 0; xh < grid.columnCount(); ++xh)
        storeColumn("0101", "KCD", xh, "", 60, "T");
    // SEE_CBX merely starts like SEE_CB and must not count as the right.
    becomeOperator(env->dm(), "0101", "'SetupBL','SEE_CBX'");
    ASSERT_TRUE(env->dm().GlobalSettings.CostsHidden);
    // Added after the settings were stored, so the eighth column has no row of its own.
    lines.addField(field("DJ_HS", FieldKind::Bcd));
    grid.addColumn("DJ_HS");
    // The form's further cost columns are passed as bracketed names; JJ is not among them because
    // it belongs to the fixed ones.
    DMForm::ApplyGridLayout(grid, "KCD", "[DJ][JE]");
    EXPECT_EQ(shown(grid), "TTTFFFTT") << "JJ fixed, DJ and JE the form's; DJ_HS is not DJ";
    EXPECT_FALSE(lines.field("JJ")->visible);
    EXPECT_FALSE(lines.field("DJ")->visible);

    // With the right granted the same call shows the columns again, so hiding is not permanent.
    becomeOperator(env->dm(), "0101", "'SEE_CB'");
    DMForm::ApplyGridLayout(grid, "KCD", "[DJ][JE]");
    EXPECT_EQ(shown(grid), "TTTTTTTT");

    // The fixed names match without regard to case, even when the form adds none.
    EXPECT_TRUE(DMForm::IsCostColumn("xsmll", ""));
    EXPECT_FALSE(DMForm::IsCostColumn("XSM", "")) << "brackets make whole names";
    // An empty name would be found as "[]" in such a list, so it has to be ruled out separately.
    EXPECT_FALSE(DMForm::IsCostColumn("", "[]"));
}

TEST_P(GridRulesTest, PriceColumnsFollowTheAllowedListAndTheCostRight)
{
    struct Case {
        bool costsHidden;
        QString allowed;
        QString visibleBefore; // PFJ LSJ HYJ P1 JJ MC
        QString expected;
    };
    // Take the first case: PFJ and LSJ are listed and become visible, HYJ and P1 are price columns
    // that are not listed and get hidden, JJ and MC stay as they were. In the last case JJ is
    // listed but remains hidden, because the missing cost right counts for more than the list.
    const Case cases[] = {
        {false, "PFJ,LSJ", "FFTTTT", "TTFFTT"},
        {false, "", "FTFTTT", "FTFTTT"},  // empty: left as they are
        {true, "", "TTTTTT", "TTTTFT"},   // JJ hidden without SEE_CB
        {false, "HYJ", "TTTTFF", "FFTFFF"}, // JJ and other columns left alone
        {true, "JJ,P1", "FFFFTT", "FFFTFT"},
    };
    RowSetModel ds;
    for (const char *name : {"PFJ", "LSJ", "HYJ", "P1", "JJ", "MC"})
        ds.addField(field(name, FieldKind::Bcd));
    GridLayout g;
    g.setDataSet(&ds);
    g.addColumnsFromDataSet();
    for (const Case &c : cases) {
        // Sets the flag directly, without logging in an operator, since the rule looks at nothing
        // else of the rights.
        env->dm().GlobalSettings.CostsHidden = c.costsHidden;
        for (int i = 0; i < g.columnCount(); ++i) {
            // Column and field are both set to the case's start, as the case before has changed
            // them.
            g.column(i).visible = c.visibleBefore[i] == QLatin1Char('T');
            ds.fieldAt(i).visible = g.column(i).visible;
        }
        DMForm::ShowPriceColumns(g, c.allowed);
        EXPECT_EQ(shown(g), c.expected) << c.allowed.toStdString();
        DMForm::ShowPriceFields(ds, c.allowed);
        QString fields;
        for (int i = 0; i < ds.fieldCount(); ++i)
            fields += ds.fieldAt(i).visible ? QLatin1Char('T') : QLatin1Char('F');
        EXPECT_EQ(fields, c.expected) << "fields, " << c.allowed.toStdString();
    }
}

TEST_P(GridRulesTest, WarehouseReadOnlyAndBlueColumns)
{
    // The fields have to be in the dataset before grid columns are added for them by name.
    for (const char *name : {"CKBM", "CKMC", "SCRQ", "YXQZ"})
        lines.addField(field(name, FieldKind::Text));
    for (const char *name : {"CKBM", "CKMC", "SCRQ", "YXQZ"})
        grid.addColumn(name);
    DMForm::ShowWarehouseColumns(grid, false);
    // Eleven columns now; positions 8 and 9 are CKBM and CKMC, the two that belong to the
    // warehouse.
    EXPECT_EQ(shown(grid), "TTTTTTTFFTT");
    DMForm::ShowWarehouseColumns(grid, true);
    EXPECT_EQ(shown(grid), "TTTTTTTTTTT");

    DMForm::SetColumnsReadOnly(grid, "YPBM,YPMC,SL,DJ,JE,JJ,RQ,CKMC", true, TitleColour::WindowText);
    // The title colour is more than looks: SetBlueColumnsReadOnly below picks its columns by it,
    // so these two calls must come first.
    DMForm::SetColumnsReadOnly(grid, "SCRQ,YXQZ,CKBM", false, TitleColour::Blue);
    const GridColumn &ckbm = grid.column(grid.indexOfField("CKBM"));
    EXPECT_FALSE(ckbm.readOnly);
    EXPECT_EQ(ckbm.titleColour, TitleColour::Blue);
    EXPECT_TRUE(ckbm.editButton) << "the warehouse column gets its pick button";
    EXPECT_FALSE(grid.column(grid.indexOfField("SCRQ")).editButton);
    EXPECT_TRUE(grid.column(grid.indexOfField("CKMC")).readOnly);

    DMForm::SetBlueColumnsReadOnly(grid, true);
    // The three blue columns become read-only here; CKMC and YPBM were so already and must remain
    // it.
    for (const char *name : {"CKBM", "SCRQ", "YXQZ", "CKMC", "YPBM"})
        EXPECT_TRUE(grid.column(grid.indexOfField(name)).readOnly) << name;
    DMForm::SetBlueColumnsReadOnly(grid, false);
    EXPECT_FALSE(grid.column(grid.indexOfField("SCRQ")).readOnly);
    EXPECT_TRUE(grid.column(grid.indexOfField("CKMC")).readOnly) << "window-text titles are not touched";

    // A read-only column refuses typing through the grid's table, code may still write.
    QAbstractItemModel *table = grid.tableModel();
    const QModelIndex mc = table->index(0, grid.indexOfField("CKMC"));
    EXPECT_FALSE(table->flags(mc) & Qt::ItemIsEditable);
    // The refusal must hold for a direct setData call as well, not just for the flag that keeps an
    // editor from opening.
    EXPECT_FALSE(table->setData(mc, QString("库"), Qt::EditRole));
    EXPECT_TRUE(table->flags(table->index(0, grid.indexOfField("SCRQ"))) & Qt::ItemIsEditable);
    // Read-only for the whole grid outranks a column that is editable by itself.
    grid.setReadOnly(true);
    EXPECT_FALSE(table->flags(table->index(0, grid.indexOfField("SCRQ"))) & Qt::ItemIsEditable);
}

TEST_P(GridRulesTest, QuantityColumnsGetTheirButtonOnTheStockKeys)
{
    lines.addField(field("XS", FieldKind::Bcd));
    grid.addColumn("XS");
    const struct {
        QString key;
        bool buttons;
    } cases[] = {{"RKD", true}, {"QCKCD", true}, {"XSD_POS", true}, {"XSD", true}, {"CGD", false}, {"", false}};
    for (const auto &c : cases) {
        // ApplyGridLayout is called repeatedly on one grid, so a button left from the case before
        // would falsify the keys that expect none.
        for (int i = 0; i < grid.columnCount(); ++i)
            grid.column(i).editButton = false;
        DMForm::ApplyGridLayout(grid, c.key, "");
        EXPECT_EQ(grid.column(grid.indexOfField("SL")).editButton, c.buttons) << c.key.toStdString();
        EXPECT_EQ(grid.column(grid.indexOfField("XS")).editButton, c.buttons) << c.key.toStdString();
        EXPECT_FALSE(grid.column(grid.indexOfField("DJ")).editButton);
    }
}

TEST_P(GridRulesTest, TitleClickSortsBothWaysOnlyWhileBrowsing)
{
    // Joins the last character of each row's code in the present order, so "321" means the rows
    // now stand in reverse.
    auto codes = [&] {
        QString s;
        for (int r = 0; r < lines.rowCount(); ++r)
            s += lines.value(r, "YPBM").toString().right(1);
        return s;
    };
    const int dj = grid.indexOfField("DJ");
    DMForm::SortGridByColumn(grid, dj);
    EXPECT_EQ(lines.sort(), "DJ");
    EXPECT_EQ(codes(), "321");
    EXPECT_EQ(grid.column(dj).sortMarker, SortMarker::Ascending);
    // A second click on the same column turns the order round, and sort text, rows and marker have
    // to agree.
    DMForm::SortGridByColumn(grid, dj);
    EXPECT_EQ(lines.sort(), "DJ DESC");
    EXPECT_EQ(codes(), "123");
    EXPECT_EQ(grid.column(dj).sortMarker, SortMarker::Descending);
    DMForm::SortGridByColumn(grid, dj);
    EXPECT_EQ(lines.sort(), "DJ") << "descending goes back to ascending";

    lines.setState(DataState::Edit);
    DMForm::SortGridByColumn(grid, grid.indexOfField("YPMC"));
    EXPECT_EQ(lines.sort(), "DJ") << "a record in edit: no sort";
    // Back to browsing before the next check; otherwise the calculated column would be refused
    // because of the edit state and its own rule would go untested.
    lines.setState(DataState::Browse);

    lines.addField(field("CALC", FieldKind::Bcd));
    lines.field("CALC")->calculated = true;
    const int calc = grid.addColumn("CALC");
    DMForm::SortGridByColumn(grid, calc);
    EXPECT_EQ(lines.sort(), "DJ") << "a calculated column does not sort";
    EXPECT_EQ(grid.column(calc).sortMarker, SortMarker::None);

    lines.close();
    DMForm::SortGridByColumn(grid, grid.indexOfField("YPMC"));
    EXPECT_EQ(lines.sort(), "DJ") << "a closed dataset does not sort";
}

TEST_P(GridRulesTest, AddedFieldsOfTheFiveKinds)
{
    RowSetModel ds;
    // The object name becomes the front part of each new field's component name, as in
    // ClientDataSet1MC.
    ds.setObjectName("ClientDataSet1");
    // The columns after added are the expected results. A Bcd field passed with size 0 gets 4, and
    // a DateTime passed with size 10 ends up with size 0, display width 10 and a day format. Float
    // and Other are refused and leave no field behind.
    const struct {
        const char *name;
        FieldKind kind;
        int size;
        bool added;
        int fieldSize;
        int displayWidth;
        const char *format;
    } cases[] = {
        {"MC", FieldKind::Text, 40, true, 40, 12, ""},
        {"SL", FieldKind::Integer, 0, true, 0, 12, ""},
        {"JE", FieldKind::Bcd, 0, true, 4, 12, ""},
        {"RQ", FieldKind::Date, 0, true, 0, 12, ""},
        {"SJ", FieldKind::DateTime, 10, true, 0, 10, "yyyy-MM-dd"},
        {"SJ2", FieldKind::DateTime, 0, true, 0, 12, ""},
        {"F", FieldKind::Float, 0, false, 0, 0, ""},
        {"O", FieldKind::Other, 0, false, 0, 0, ""},
    };
    for (const auto &c : cases) {
        // A display width of 0 leaves the field's own; DateTime of size 10 brings its own 10.
        const int width = QString(c.name) == "SJ" ? 0 : 12;
        EXPECT_EQ(DMForm::AddField(ds, c.name, "标签|" + QString(c.name), c.kind, c.size, width, false), c.added) << c.name;
        const DataField *f = ds.field(c.name);
        if (!c.added) {
            EXPECT_EQ(f, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(f, nullptr) << c.name;
        EXPECT_EQ(f->kind, c.kind);
        EXPECT_EQ(f->size, c.fieldSize) << c.name;
        EXPECT_EQ(f->displayWidth, c.displayWidth) << c.name;
        EXPECT_EQ(f->displayFormat, c.format) << c.name;
        EXPECT_FALSE(f->visible);
        EXPECT_EQ(f->label, "标签|" + QString(c.name));
        EXPECT_EQ(f->componentName, "ClientDataSet1" + QString(c.name));
    }
    EXPECT_EQ(ds.field("JE")->precision, 16);
    // An empty label is stored as it is, and title() falls back to the field name.
    DMForm::AddField(ds, "BZ", "", FieldKind::Text, 10, 0, true);
    EXPECT_TRUE(ds.field("BZ")->label.isEmpty());
    EXPECT_EQ(ds.field("BZ")->title(), "BZ");
}

TEST_P(GridRulesTest, NumberEntryHookGoesOnUntaggedBcdFields)
{
    // A tag other than 0 keeps a Bcd field out of the hook.
    lines.field("DJ")->tag = 2;
    lines.field("SL")->size = 2;
    lines.addField(field("F", FieldKind::Float));
    int calls = 0;
    // The callback is stored as setText on the fields it applies to. It counts its calls and
    // passes the text on to SetFieldFromText, as an entry form would.
    DMForm::HookBcdSetText(lines, [&calls](EntryField &f, const QString &text) {
        ++calls;
        DMForm::SetFieldFromText(f, text, "");
    });
    EXPECT_TRUE(lines.field("SL")->setText);
    EXPECT_TRUE(lines.field("JJ")->setText);
    EXPECT_FALSE(lines.field("DJ")->setText) << "tag 2";
    EXPECT_FALSE(lines.field("F")->setText) << "not a Bcd field";
    EXPECT_FALSE(lines.field("YPMC")->setText);

    // Text entry on the model must go through the hook exactly once and end as the number 7.5.
    lines.setText(0, "SL", "7.5");
    EXPECT_EQ(calls, 1);
    EXPECT_DOUBLE_EQ(lines.value(0, "SL").toDouble(), 7.5);
    // Text that is no number leaves the old 7.5 in place and raises a message, which the test
    // prompter collects.
    lines.setText(0, "SL", "abc");
    EXPECT_DOUBLE_EQ(lines.value(0, "SL").toDouble(), 7.5);
    EXPECT_FALSE(env->prompter().empty()) << "the entry check names the fault";
}

// TEST_P bodies run only for an instantiated suite, so this line has to name the fixture.
VM_INSTANTIATE_DB_TEST(GridRulesTest);
