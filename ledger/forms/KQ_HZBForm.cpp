#include "forms/KQ_HZBForm.h"

#include "Attendance.h"
#include "DataModule.h"

#include <QDateEdit>

namespace {

QString S(const char *text) { return QString::fromUtf8(text); }

ReportWindow::Options countOptions()
{
    ReportWindow::Options o;
    o.objectName = QStringLiteral("FormKQ_HZB");
    o.caption = S("考勤汇总表");
    return o;
}

} // namespace

TFormKQ_HZB::TFormKQ_HZB(QWidget *parent) : ReportWindow(countOptions(), parent)
{
    defineResult(Attendance::CountColumns());
}

void TFormKQ_HZB::run()
{
    table().clear();
    QStringList fields;
    for (const ReportFrame::Column &c : Attendance::CountColumns())
        fields << c.name;
    table().append(Attendance::Counts(FormDM->MainConnection, DateTimePicker1->date(), DateTimePicker2->date(), departmentCode()),
                   fields);
    applyLayout();
    // Counts of signings are whole numbers, whatever the amount decimals the layout gave them.
    for (const ReportFrame::Column &c : Attendance::CountColumns())
        if (DataField *f = result().field(c.name); f && c.kind != FieldKind::Text)
            f->displayFormat = QStringLiteral("0");
}

QString TFormKQ_HZB::pageHeader() const
{
    return S("日期:") + DateTimePicker1->date().toString(QStringLiteral("yyyy-MM-dd")) + S("至")
           + DateTimePicker2->date().toString(QStringLiteral("yyyy-MM-dd"));
}
