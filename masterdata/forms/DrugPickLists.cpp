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

bool ChooseBatchFromQuery(RowSetModel &Query, const QString &BillKind, const QDate &BillDate, bool ShowStock)
{
    std::unique_ptr<TFormChoiceSCPH> dialog;
    runPickList(dialog, ShowStock, BillDate, BillKind, &Query);
    return false;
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

} // namespace DMForm
