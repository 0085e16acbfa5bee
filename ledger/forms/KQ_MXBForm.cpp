#include "forms/KQ_MXBForm.h"

#include "Attendance.h"
#include "DataModule.h"
#include "ReportErrors.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEventLoop>
#include <QPointer>

namespace {

QString S(const char *text) { return QString::fromUtf8(text); }

ReportWindow::Options recordOptions()
{
    ReportWindow::Options o;
    o.objectName = QStringLiteral("FormKQ_MXB");
    o.caption = S("考勤记录");
    return o;
}

} // namespace

TFormKQ_MXB::TFormKQ_MXB(QWidget *parent) : ReportWindow(recordOptions(), parent)
{
    cbEmployee = new QComboBox(this);
    cbEmployee->setObjectName(QStringLiteral("cbEmployee"));
    addFilter(S("员    工："), cbEmployee);
    cbStatus = new QComboBox(this);
    cbStatus->setObjectName(QStringLiteral("cbStatus"));
    cbStatus->addItems({S("全部"), S("正常"), S("迟到"), S("早退"), S("加班"), S("旷工"), S("请假")});
    addFilter(S("签到状态"), cbStatus);
    defineResult(Attendance::RecordColumns());
    fillEmployees();
    connect(DBLookupComboboxEh_BM, &QComboBox::currentIndexChanged, this, &TFormKQ_MXB::fillEmployees);
}

void TFormKQ_MXB::fillEmployees()
{
    cbEmployee->clear();
    cbEmployee->addItem(S("全部"), QString());
    const QString dept = departmentCode();
    DMForm::ReportErrors([&] {
        const bool all = dept.isEmpty() || dept == QLatin1String("%");
        const Db::Rows rows =
            all ? FormDM->MainConnection.select("select BM,MC from BM_YG where QY_FLAG='T' order by BM")
                : FormDM->MainConnection.select("select BM,MC from BM_YG where QY_FLAG='T' and BMBM like ? escape '\\' order by BM",
                                                {Db::escapeLike(dept) + "%"});
        for (const Db::Row &r : rows)
            cbEmployee->addItem(r.text("MC"), r.text("BM"));
    });
}

void TFormKQ_MXB::run()
{
    table().clear();
    QStringList fields;
    for (const ReportFrame::Column &c : Attendance::RecordColumns())
        fields << c.name;
    table().append(Attendance::Records(FormDM->MainConnection, DateTimePicker1->date(), DateTimePicker2->date(), departmentCode(),
                                       cbEmployee->currentData().toString(), cbStatus->currentText()),
                   fields);
    applyLayout();
}

QString TFormKQ_MXB::pageHeader() const
{
    return S("日期:") + DateTimePicker1->date().toString(QStringLiteral("yyyy-MM-dd")) + S("至")
           + DateTimePicker2->date().toString(QStringLiteral("yyyy-MM-dd"));
}

void TFormKQ_MXB::ShowModal(ReportWindow *window, QWidget *owner)
{
    QPointer<ReportWindow> shown(window);
    window->setParent(owner, Qt::Dialog);
    window->setWindowModality(Qt::ApplicationModal);
    window->setAttribute(Qt::WA_DeleteOnClose);
    QEventLoop loop;
    QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    window->show();
    if (shown)
        loop.exec();
}
