#include "DrugPickLists.h"

#include "DataModule.h"
#include "DrugPickListForms.h"
#include "MatchLists.h"

#include <QApplication>

#include <memory>

namespace DMForm {

namespace {

// Runs a pick-list modally over the active window, frees it in every case and lets the caller's
// window repaint before it goes on.
template <typename Dialog, typename... Args>
int runPickList(std::unique_ptr<Dialog> &dialog, Args &&...args)
{
    struct Finally {
        std::unique_ptr<Dialog> &d;
        ~Finally()
        {
            d.reset();
            QCoreApplication::processEvents();
        }
    };
    dialog = std::make_unique<Dialog>(std::forward<Args>(args)..., QApplication::activeWindow());
    Finally finally{dialog};
    return dialog->exec();
}

} // namespace

bool ChooseDrugs(QStringList &List)
{
    std::unique_ptr<TFormChoiceYP> dialog;
    const int result = runPickList(dialog, &List);
    return result == QDialog::Accepted && !List.isEmpty();
}

bool ChooseDrugsWithStock(const TChoiceYP_KC &Rec, QStringList &List)
{
    std::unique_ptr<TFormChoiceYP_KC> dialog;
    const int result = runPickList(dialog, Rec, &List);
    return result == QDialog::Accepted && !List.isEmpty();
}

bool ChooseBatch(TChoiceSCPH &Rec, const QString &DeptCode, const QString &DrugCode, const QString &BillKind,
                 const QDate &BillDate, bool ShowStock)
{
    std::unique_ptr<TFormChoiceSCPH> dialog;
    TChoiceSCPH chosen;
    bool ok = false;
    {
        struct Finally {
            std::unique_ptr<TFormChoiceSCPH> &d;
            ~Finally()
            {
                d.reset();
                QCoreApplication::processEvents();
            }
        } finally{dialog};
        dialog = std::make_unique<TFormChoiceSCPH>(ShowStock, BillDate, BillKind, DrugCode, Rec.CKBM, DeptCode,
                                                   QApplication::activeWindow());
        ok = dialog->exec() == QDialog::Accepted;
        if (ok)
            chosen = dialog->choice();
    }
    if (!ok)
        return false;
    // The spare strings are the caller's; only the batch's fields are copied.
    Rec.KYSL = chosen.KYSL;
    Rec.CBJJ = chosen.CBJJ;
    Rec.SCPH = chosen.SCPH;
    Rec.SCRQ = chosen.SCRQ;
    Rec.YXQZ = chosen.YXQZ;
    Rec.CKBM = chosen.CKBM;
    Rec.CKMC = chosen.CKMC;
    Rec.HWBH = chosen.HWBH;
    Rec.DWBM = chosen.DWBM;
    Rec.DWMC = chosen.DWMC;
    return true;
}

bool ChooseBatchFromQuery(RowSetModel &Query, const QString &BillKind, const QDate &BillDate, bool ShowStock,
                          bool *Accepted)
{
    std::unique_ptr<TFormChoiceSCPH> dialog;
    const int result = runPickList(dialog, ShowStock, BillDate, BillKind, &Query);
    if (Accepted)
        *Accepted = result == QDialog::Accepted;
    return false;
}

int ChooseAmongBatches(const QList<BatchAllocation::Batch> &batches, const QString &BillKind, const QDate &BillDate,
                       bool withWarehouse)
{
    RowSetModel query;
    QStringList fields{QStringLiteral("SCPH"), QStringLiteral("SCRQ"), QStringLiteral("YXQZ"), QStringLiteral("HWBH"),
                       QStringLiteral("KCSL"), QStringLiteral("KYSL"), QStringLiteral("CBJJ")};
    if (withWarehouse)
        fields = QStringList{QStringLiteral("CKBM"), QStringLiteral("CKMC")} + fields;
    for (const QString &f : fields) {
        DataField d;
        d.name = f;
        query.addField(d);
    }
    query.open();
    for (const BatchAllocation::Batch &b : batches) {
        const int r = query.appendRow();
        if (withWarehouse) {
            query.setValue(r, QStringLiteral("CKBM"), b.warehouseCode);
            query.setValue(r, QStringLiteral("CKMC"), b.warehouseName);
        }
        query.setValue(r, QStringLiteral("SCPH"), b.batch);
        query.setValue(r, QStringLiteral("SCRQ"), b.made);
        query.setValue(r, QStringLiteral("YXQZ"), b.expires);
        query.setValue(r, QStringLiteral("HWBH"), b.location);
        query.setValue(r, QStringLiteral("KCSL"), b.onHand.toDouble());
        query.setValue(r, QStringLiteral("KYSL"), b.available.toDouble());
        query.setValue(r, QStringLiteral("CBJJ"), b.cost.toDouble());
    }
    query.setCurrentRow(0);
    bool accepted = false;
    ChooseBatchFromQuery(query, BillKind, BillDate, true, &accepted);
    return accepted ? query.currentRow() : -1;
}

bool ShowDrugMatches(RowSetModel &DataSet, const QString &PriceColumns)
{
    if (DataSet.rowCount() < 2)
        return false;
    MasterData::PrepareDrugMatches(DataSet, PriceColumns);
    if (FormDM->GlobalSettings.Allow_Beep)
        QApplication::beep();
    std::unique_ptr<TFormShowYP> dialog;
    if (runPickList(dialog, &DataSet) == QDialog::Accepted)
        return false;
    DataSet.close();
    return true;
}

int ChooseAmongDrugs(const Db::Rows &drugs, const QString &PriceColumns)
{
    if (drugs.size() < 2)
        return int(drugs.size()) - 1;
    RowSetModel rows;
    rows.load(drugs);
    if (ShowDrugMatches(rows, PriceColumns))
        return -1;
    // The list may have dropped or re-sorted rows: the chosen drug is found by its code.
    const QString code = rows.value(std::max(0, rows.currentRow()), QStringLiteral("BM")).toString();
    for (size_t i = 0; i < drugs.size(); ++i)
        if (drugs[i].text(QStringLiteral("BM")) == code)
            return int(i);
    return -1;
}

bool ChooseOneDrug(QString &code)
{
    QStringList list{QString(), QStringLiteral("0")};
    if (!ChooseDrugs(list) || list.isEmpty() || list.first().isEmpty())
        return false;
    code = list.first();
    return true;
}

int ChooseAmongPartners(const Db::Rows &partners, bool &cancelled)
{
    RowSetModel list;
    list.load(partners);
    cancelled = ShowPartnerMatches(list);
    const QString code =
        list.rowCount() > 0 ? list.value(qMax(0, list.currentRow()), QStringLiteral("BM")).toString() : QString();
    for (size_t i = 0; i < partners.size(); ++i)
        if (partners[i].text(QStringLiteral("BM")) == code)
            return int(i);
    return 0;
}

bool ShowPartnerMatches(RowSetModel &Query)
{
    if (Query.rowCount() < 2)
        return false;
    MasterData::PreparePartnerMatches(Query);
    std::unique_ptr<TFormShowWLDW> dialog;
    const int result = runPickList(dialog, &Query);
    const int row = Query.currentRow();
    MasterData::ReopenPartner(Query, row >= 0 ? Query.value(row, QStringLiteral("BM")).toString() : QString());
    return result != QDialog::Accepted;
}

} // namespace DMForm
