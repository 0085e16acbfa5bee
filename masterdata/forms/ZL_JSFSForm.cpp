#include "forms/ZL_JSFSForm.h"

#include "MasterDataTypes.h"
#include "OrganisationEditors.h"

#include "forms/AccountForms.h"
#include "forms/DataGrid.h"

#include <QTableView>
#include <QToolButton>

TFormZL_JSFS::TFormZL_JSFS(QWidget *parent)
    : CodeTableWindow(new SettlementMethodEditor, QStringLiteral("FormZL_JSFS"), parent)
{
    tbBL->hide();
    QStringList typeNames, typeCodes;
    for (const int lx : MasterData::SettlementTypes()) {
        typeCodes << QString::number(lx);
        typeNames << QString::number(lx) + QLatin1Char(' ') + MasterData::SettlementTypeName(lx);
    }
    QStringList accountNames, accountCodes;
    for (const SettlementMethodEditor::Account &a : SettlementMethodEditor::Accounts()) {
        accountCodes << a.code;
        accountNames << QString(a.level * 2, QLatin1Char(' ')) + a.code + QLatin1Char(' ') + a.name;
    }
    addColumn("BM", "编码", 50);
    addColumn("MC", "名称", 140);
    addPickColumn("LX", "类型", typeNames, false, 50, typeCodes);
    addColumn("LXMC", "类型名称", 90);
    addPickColumn("KMBM", "默认结算科目|编码", accountNames, false, 110, accountCodes);
    addColumn("KMQC", "默认结算科目|全称", 220);
    addCheckColumn("QY_FLAG", "启用");
    finishGrid(false);
    // A double click picks the account on the asset tab.
    connect(grid()->view(), &QAbstractItemView::doubleClicked, this, [this] {
        auto &methods = static_cast<SettlementMethodEditor &>(editor());
        const int row = methods.rows().currentRow();
        if (row < 0)
            return;
        QStringList path;
        QString fullName, auxiliary;
        if (DMForm::ChooseAccount(QStringLiteral("1"), path, fullName, auxiliary))
            methods.setAccount(row, path.join(QLatin1Char(',')), fullName, true);
    });
}
