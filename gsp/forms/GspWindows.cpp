#include "forms/GspWindows.h"

#include "GspRecords.h"
#include "WindowRegistry.h"
#include "forms/GSP_ExportForm.h"
#include "forms/GSP_JgmQueryForm.h"
#include "forms/GSP_ListForm.h"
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
