#include "DrugLookupChoice.h"

#include "DataModule.h"
#include "RowSetModel.h"
#include "TFormShowWLDW.h"

namespace DrugLookupChoice {

bool PickDrug(QWidget *owner, const QString &text, DrugDrillDowns::DrugMatch match, bool warn, QString &code,
              QString &name)
{
    RowSetModel rows;
    rows.load(DrugDrillDowns::FindDrugs(text, match));
    if (rows.rowCount() == 0) {
        if (warn)
            FormDM->prompter().warn(QStringLiteral("无符合条件的药品！"), QStringLiteral("提示："));
        return false;
    }
    if (rows.rowCount() > 1) {
        const struct {
            const char *field, *label;
            int width;
        } shown[] = {{"BM", "药品编码", 10}, {"MC", "药品名称", 30}, {"GG", "规格", 10}, {"JXMC", "剂型", 0},
                     {"CDMC", "产地", 10},   {"SCCJ", "生产厂家", 30}, {"JLDW", "单位", 4}};
        for (int f = 0; f < rows.fieldCount(); ++f)
            rows.fieldAt(f).visible = false;
        for (const auto &s : shown)
            if (DataField *f = rows.field(QString::fromLatin1(s.field))) {
                f->visible = true;
                f->label = QString::fromUtf8(s.label);
                if (s.width > 0)
                    f->displayWidth = s.width;
            }
        rows.fieldsChanged();
        TFormShowWLDW list(owner, rows, QStringLiteral("<<药品资料>>选择"));
        if (list.exec() != QDialog::Accepted)
            return false;
    }
    const int row = std::max(0, rows.currentRow());
    code = rows.value(row, QStringLiteral("BM")).toString();
    name = rows.value(row, QStringLiteral("MC")).toString();
    return !code.isEmpty();
}

} // namespace DrugLookupChoice
