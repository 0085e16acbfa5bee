#include "forms/GspWindows.h"

#include "GspRecords.h"
#include "WindowRegistry.h"
#include "forms/GSP_DocForm.h"
#include "forms/GSP_ExportForm.h"
#include "forms/GSP_JgmQueryForm.h"
#include "forms/GSP_ListForm.h"
#include "forms/GSP_SJXGJL_AddForm.h"
#include "forms/GSP_YPCLXSJL_ListForm.h"
#include "forms/GSP_ZLDA_AddForm.h"
#include "forms/GSP_YPJSBGDForms.h"
#include "forms/DrugPickLists.h"
#include "forms/TFormCX_CKDJ.h"

#include <QApplication>
#include <QBoxLayout>
#include <QToolButton>

namespace GspWindows {

void AddRowNavigator(QWidget *owner, QBoxLayout *layout, RowSetModel &rows)
{
    const struct {
        const char *name, *hint, *text;
        int step;
    } moves[] = {{"btFirst", "首行", "|<", -2}, {"btPrior", "上行", "<", -1}, {"btNext", "下行", ">", 1}, {"btLast", "尾行", ">|", 2}};
    for (const auto &m : moves) {
        auto *b = new QToolButton(owner);
        b->setObjectName(QLatin1String(m.name));
        b->setToolTip(QString::fromUtf8(m.hint));
        b->setText(QLatin1String(m.text));
        const int step = m.step;
        QObject::connect(b, &QToolButton::clicked, owner, [&rows, step] {
            if (rows.rowCount() == 0)
                return;
            const int last = rows.rowCount() - 1;
            const int now = rows.currentRow();
            rows.setCurrentRow(step == -2 ? 0 : step == 2 ? last : qBound(0, now + step, last));
        });
        layout->addWidget(b);
    }
}

void Register()
{
    Gsp::RegisterStarterTemplates();
    Gsp::SetPlanChooser([](const QString &table, const QString &suffix, const QString &department) {
        RowSetModel plans;
        TFormCX_CKDJ picker(QApplication::activeWindow(), department, QString(), table, suffix, &plans, 3);
        picker.exec();
        return picker.SelectedBillId;
    });
    TFormGSP_List::RegisterDialog(QStringLiteral("SJXGJL"), [](QWidget *owner, RowSetModel *listed) {
        TFormGSP_SJXGJL_Add dialog(owner, listed);
        dialog.exec();
    });
    TFormGSP_List::RegisterDialog(QStringLiteral("ZLDA"), [](QWidget *owner, RowSetModel *listed) {
        const QString code =
            listed && listed->currentRow() >= 0 ? listed->value(listed->currentRow(), QStringLiteral("YPBM")).toString() : QString();
        TFormGSP_ZLDA_Add dialog(owner, code);
        dialog.exec();
    });
    WindowRegistry::instance().registerSingle(QStringLiteral("GSP_YPCLXSJL"), [] { return new TFormGSP_YPCLXSJL_List; });
    // The rejection reports are written by purchasing's dialog, which the receiving bills open too.
    TFormGSP_List::RegisterDialog(QStringLiteral("YPJSBGD"), [](QWidget *owner, RowSetModel *listed) {
        TFormGSP_YPJSBGD_Add dialog(owner, listed);
        dialog.exec();
    });
    WindowRegistry::instance().registerSingle(QStringLiteral("GSP_DOC"), [] { return new TFormGSP_Doc; });
    Gsp::SetPartnerChooser([](const Db::Rows &partners, bool &cancelled) {
        return DMForm::ChooseAmongPartners(partners, cancelled);
    });
    for (const Gsp::Record &r : Gsp::Records()) {
        const Gsp::Record *record = &r;
        WindowRegistry::instance().registerSingle(r.menuItem, [record] { return new TFormGSP_List(*record); });
    }
    // The supervision-code windows are no records of the engine.
    WindowRegistry::instance().registerSingle(QStringLiteral("GSP_Export"), [] { return new TFormGSP_Export; });
    WindowRegistry::instance().registerSingle(QStringLiteral("GSP_JgmQuery"), [] { return new TFormGSP_JgmQuery; });
}

} // namespace GspWindows
