#pragma once
// Datasets, grids and operators for the grid tests.

#include "DataModule.h"
#include "GridLayout.h"
#include "RowSetModel.h"

#include <QString>
#include <QStringList>

namespace gridtest {

inline DataField field(const QString &name, FieldKind kind, const QString &label = {})
{
    DataField f;
    f.name = name;
    f.kind = kind;
    f.label = label;
    return f;
}

/// Logs `code` in as an operator (not the administrator) with the other rights `otherRights`
/// ("'SEE_CB','SetupBL'") and loads the settings, so that the derived flags follow.
inline void becomeOperator(TFormDM &dm, const QString &code, const QString &otherRights)
{
    dm.SessionOperator.Code = code;
    dm.SessionOperator.LoginName = QStringLiteral("op") + code;
    dm.SessionOperator.QX_QT = otherRights;
    DMForm::LoadGlobalSettings();
}

/// A bill-line dataset (YPBM, YPMC, SL, DJ, JE, JJ, RQ) with a few lines, opened.
inline void fillLines(RowSetModel &lines)
{
    lines.addField(field("YPBM", FieldKind::Text, "编码"));
    lines.addField(field("YPMC", FieldKind::Text, "名称"));
    lines.addField(field("SL", FieldKind::Bcd, "数量"));
    lines.addField(field("DJ", FieldKind::Bcd, "单价"));
    lines.addField(field("JE", FieldKind::Bcd, "金额"));
    lines.addField(field("JJ", FieldKind::Bcd, "进价"));
    lines.addField(field("RQ", FieldKind::Date, "日期"));
    const struct {
        const char *bm, *mc;
        double sl, dj, jj;
    } rows[] = {{"Y01", "阿莫西林胶囊", 2, 12.5, 8}, {"Y02", "板蓝根颗粒", 1.5, 3.333, 2}, {"Y03", "维生素C片", 10, 0.456, 0.3}};
    for (const auto &r : rows) {
        const int row = lines.appendRow();
        lines.setValue(row, "YPBM", r.bm);
        lines.setValue(row, "YPMC", QString::fromUtf8(r.mc));
        lines.setValue(row, "SL", r.sl);
        lines.setValue(row, "DJ", r.dj);
        lines.setValue(row, "JE", r.sl * r.dj);
        lines.setValue(row, "JJ", r.jj);
        lines.setValue(row, "RQ", "2024-03-01 00:00:00");
    }
    lines.setCurrentRow(0);
    lines.open();
}

/// The visibility of the columns as "TFT...".
inline QString shown(const GridLayout &grid)
{
    QString s;
    for (int i = 0; i < grid.columnCount(); ++i)
        s += grid.column(i).visible ? QLatin1Char('T') : QLatin1Char('F');
    return s;
}

} // namespace gridtest
