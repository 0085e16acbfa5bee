// The national uploads: the loop every upload runs, and the catalogue mapping's upload and
// revocation.
#include "NationService.h"

#include "DataModule.h"
#include "RowSetModel.h"

bool TYB_NationService::UploadRows(const QString &sql, const QVariantList &params,
                                   const std::function<bool(const RowSet &row)> &send)
{
    if (!m_api.EnsureReady())
        return false;
    RowSetModel rows;
    rows.load(FormDM->MainConnection.select(sql, params));
    for (int i = 0; i < rows.rowCount(); ++i) {
        rows.setCurrentRow(i);
        if (!send(rows))
            return false;
    }
    FormDM->prompter().inform(QStringLiteral("上传完成,共上传 ") + QString::number(rows.rowCount()) + QStringLiteral(" 条记录"),
                              QStringLiteral("提示："));
    return true;
}

bool TYB_NationService::UploadCatalogueMapping(const QString &today)
{
    return UploadRows(QStringLiteral("select Y.*,B.YbType from BM_YP Y,YB_YPXX B where Y.YBBM=B.YbCode and Y.QY_FLAG=? "
                                     "and Y.YBBM is not null and Y.YBBM<>'' order by Y.BM"),
                      {QStringLiteral("T")}, [&](const RowSet &row) { return m_api.UploadMapping(row, today); });
}

bool TYB_NationService::RevokeCatalogueMapping(const QString &drugCode, const QString &oldInsuranceCode)
{
    if (!m_api.EnsureReady())
        return false;
    const Db::Row found = FormDM->MainConnection.first(QStringLiteral("select YbType from YB_YPXX where YbCode=?"), {oldInsuranceCode});
    if (found.count() == 0)
        return false;
    return m_api.RevokeMapping(drugCode, oldInsuranceCode, found.text(QStringLiteral("YbType")));
}
