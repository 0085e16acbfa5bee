/*
 * Shows certificates of partners or departments that are not yet expired or already expired, as a
 * table on the report frame. The two subclasses at the end differ only in the scope, object name
 * and captions they hand to the shared constructor. A run reads the radios and the days box, has
 * Gsp build the statement for the scope, and refills the table. The days text travels from
 * Default.ini into Edit1 on opening and back on an accepted close.
 */
#include "forms/GSP_ZJGQTXForm.h"

#include "DataModule.h"
#include "IniFile.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLineEdit>
#include <QRadioButton>

namespace {

// A helper rather than statements in the constructor: the options go to the base class, so they
// must be complete before the constructor's body starts.
ReportWindow::Options optionsOf(const char *objectName, const QString &caption)
{
    ReportWindow::Options o;
    o.objectName = QLatin1String(objectName);
    o.caption = caption;
    o.departments = false;
    o.dates = false;
    o.periods = false;
    return o;
}

} // namespace

TFormGSP_ZJGQTX::TFormGSP_ZJGQTX(Gsp::WarningScope scope, const char *objectName, const QString &caption,
                                 const QString &notExpired, const QString &expired, QWidget *parent)
    : ReportWindow(optionsOf(objectName, caption), parent), m_scope(scope)
{
    rb1 = new QRadioButton(notExpired, this);
    rb1->setObjectName(QStringLiteral("rb1"));
    rb1->setChecked(true);
    rb2 = new QRadioButton(expired, this);
    rb2->setObjectName(QStringLiteral("rb2"));
    addFilter(QString(), rb1);
    addFilter(QString(), rb2);
    // Ticked and without effect: the days always limit the certificates not yet expired.
    CheckBox1 = new QCheckBox(QStringLiteral("限制离过期天数<="), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setChecked(true);
    addFilter(QString(), CheckBox1);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaximumWidth(60);
    // "30" is offered when the ini holds no value under the key of this scope.
    Edit1->setText(FormDM->DefaultIni->ReadString(QStringLiteral("Public"), Gsp::WarningDaysKey(scope), QStringLiteral("30")));
    addFilter(QString(), Edit1);
    defineResult(Gsp::CertificateWarningColumns(scope));
}

void TFormGSP_ZJGQTX::run()
{
    const SqlCondition sql =
        Gsp::CertificateWarningStatement(m_scope, rb2->isChecked(), Gsp::WarningDays(Edit1->text()), QDate::currentDate());
    // Emptied first, otherwise a second run would add its rows below those of the first.
    table().clear();
    table().append(FormDM->MainConnection.select(sql.text, sql.params), {QStringLiteral("BM"), QStringLiteral("MC"), QStringLiteral("DZ"),
                                                                         QStringLiteral("DH"), QStringLiteral("LXR"), QStringLiteral("ZJLX"),
                                                                         QStringLiteral("ZJXQ")});
    applyLayout();
}

QString TFormGSP_ZJGQTX::outputTitle() const
{
    // With the first radio chosen the partners' window gives 企业证件过期提预警(证件未过期企业).
    return windowTitle() + QLatin1Char('(') + (rb2->isChecked() ? rb2->text() : rb1->text()) + QLatin1Char(')');
}

QString TFormGSP_ZJGQTX::pageFooter() const
{
    // The printed date prefers the work date, while run() measures expiry from the computer's
    // date, so the two can differ on one page.
    const QDate work = FormDM->WorkDate.isValid() ? FormDM->WorkDate : QDate::currentDate();
    return QStringLiteral("制表日期:") + work.toString(QStringLiteral("yyyy-MM-dd"));
}

void TFormGSP_ZJGQTX::closeEvent(QCloseEvent *event)
{
    // The base decides first whether the window may close; a refused close leaves the ini as it
    // was.
    ReportWindow::closeEvent(event);
    if (event->isAccepted())
        FormDM->DefaultIni->WriteString(QStringLiteral("Public"), Gsp::WarningDaysKey(m_scope), Edit1->text());
}

TFormGSP_ZJGQTX_QY::TFormGSP_ZJGQTX_QY(QWidget *parent)
    : TFormGSP_ZJGQTX(Gsp::WarningScope::Partners, "FormGSP_ZJGQTX_QY", QStringLiteral("企业证件过期提预警"),
                      QStringLiteral("证件未过期企业"), QStringLiteral("证件已过期企业"), parent)
{
}

TFormGSP_ZJGQTX_BM::TFormGSP_ZJGQTX_BM(QWidget *parent)
    : TFormGSP_ZJGQTX(Gsp::WarningScope::Departments, "FormGSP_ZJGQTX_BM", QStringLiteral("部门证件过期提预警"),
                      QStringLiteral("证件未过期部门"), QStringLiteral("证件已过期部门"), parent)
{
}
