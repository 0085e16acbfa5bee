/*
 * Shapes query results for the pick lists of drugs and partners. Both Prepare functions pass a
 * static label table to labelAndHide and end with fieldsChanged, after the fields have their final
 * state. The partner list also loses rows by operator right, while ReopenPartner replaces the
 * whole content by one row.
 */
#include "MatchLists.h"

#include "DataModule.h"
#include "GridRules.h"
#include "Rights.h"

namespace MasterData {

namespace {

struct Label {
    const char *field;
    const char *label;
    int width; // 0 leaves the width alone
};

// Hides each field first and shows it again if the table names it, ignoring case, so a field
// missing from the table stays hidden.
void labelAndHide(RowSetModel &dataSet, const Label *labels, int count)
{
    for (int i = 0; i < dataSet.fieldCount(); ++i) {
        DataField &f = dataSet.fieldAt(i);
        f.visible = false;
        for (int k = 0; k < count; ++k)
            if (f.name.compare(QLatin1String(labels[k].field), Qt::CaseInsensitive) == 0) {
                f.visible = true;
                f.label = QString::fromUtf8(labels[k].label);
                if (labels[k].width > 0)
                    f.displayWidth = labels[k].width;
            }
    }
}

} // namespace

void PrepareDrugMatches(RowSetModel &dataSet, const QString &priceColumns)
{
    static const Label labels[] = {{"BM", "药品编码", 10}, {"MC", "药品名称", 30}, {"GG", "规格", 10},
                                   {"JXMC", "剂型", 0},     {"CDMC", "产地", 10},     {"SCCJ", "生产厂家", 30},
                                   {"JLDW", "单位", 4}};
    const DataField *bm = dataSet.field(QStringLiteral("BM"));
    if (bm && bm->title().compare(QLatin1String("BM"), Qt::CaseInsensitive) == 0)
        labelAndHide(dataSet, labels, int(std::size(labels)));
    // LSJ is appended only to a non-empty list; otherwise an empty list would turn into ",LSJ" and
    // change fields after all.
    DMForm::ShowPriceFields(dataSet, priceColumns.isEmpty() ? QString() : priceColumns + QStringLiteral(",LSJ"));
    dataSet.fieldsChanged();
}

void PreparePartnerMatches(RowSetModel &dataSet)
{
    const bool hideMembers = DMForm::LacksOtherRight(false, QStringLiteral("HY_SEE"));
    const bool hideSuppliers = DMForm::LacksOtherRight(false, QStringLiteral("SEE_GHS"));
    // Removing a row shifts those after it, so counting down leaves the indexes still to be
    // visited valid.
    for (int r = dataSet.rowCount() - 1; r >= 0; --r) {
        const int kind = dataSet.value(r, QStringLiteral("DWLX")).toInt();
        if ((hideMembers && kind == 3) || (hideSuppliers && kind == 1))
            dataSet.removeRow(r);
    }
    static const Label labels[] = {
        {"BM", "编码", 0}, {"MC", "名称", 30}, {"DZ", "地址", 30}, {"DH", "电话", 20}, {"SJ", "手机", 20}};
    labelAndHide(dataSet, labels, int(std::size(labels)));
    dataSet.fieldsChanged();
}

void ReopenPartner(RowSetModel &dataSet, const QString &code)
{
    dataSet.close();
    dataSet.load(FormDM->MainConnection.select(QStringLiteral("select * from BM_WLDW where BM=?"), {code}));
}

} // namespace MasterData
