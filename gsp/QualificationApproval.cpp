#include "QualificationApproval.h"

#include "BusinessHelpers.h"
#include "CodeLookups.h"
#include "DataModule.h"
#include "Prompter.h"
#include "Rights.h"

namespace Gsp {

namespace {

const QString kCaption = QStringLiteral("提示：");

using Check = ApprovalRequired::Rule;

// The checks of a partner approval; the buyer's keeps the supplier's wording for ZD10.
std::vector<ApprovalRequired> partnerChecks()
{
    return {{true, QStringLiteral("MC"), QStringLiteral("企业名称")},
            {true, QStringLiteral("DZ"), QStringLiteral("地址")},
            {true, QStringLiteral("JYFW"), QStringLiteral("经营范围")},
            {false, QStringLiteral("QYLX"), QStringLiteral("企业类型"), Check::Selected},
            {false, QStringLiteral("ZD7"), QStringLiteral("依法经营情况")},
            {false, QStringLiteral("ZD9"), QStringLiteral("质量认证情况")},
            {false, QStringLiteral("ZD10"), QStringLiteral("拟供产品")},
            {false, QStringLiteral("XQ1"), QStringLiteral("药品经营许可证效期"), Check::Certificate},
            {false, QStringLiteral("XQ3"), QStringLiteral("工商营业执照效期"), Check::Certificate},
            {false, QStringLiteral("XQ6"), QStringLiteral("质量保证协议书效期"), Check::Certificate},
            {false, QStringLiteral("XQ7"), QStringLiteral("法人授权委托书效期"), Check::Certificate}};
}

struct CertificateText {
    int index;
    const char *label;
    const char *pictureTitle;
};
const CertificateText kCertificates[] = {
    {0, "食品流通许可证", "食品流通许可证"},
    {1, "药品生产/经营许可证", "药品经营许可证"},
    {2, "GSP/GMP认证证书", "GSP/GMP认证证书"},
    {3, "工商营业执照", "工商营业执照"},
    {4, "消毒产品生产企业卫生许可证", "消毒产品生产企业卫生许可证"},
    {5, "食品生产许可证", "食品生产许可证"},
    {6, "质量保证协议书", "质量保证协议书"},
    {7, "法人授权委托书", "法人授权委托书"},
    {8, "医疗器械生产/经营许可证", "医疗器械经营许可证"},
    {9, "蛋白同化制剂、肽类激素批发经营批准文件", "蛋白同化制剂、肽类激素批发经营批准文件"},
    {10, "企业年度报告", "企业年度报告"},
    {80, "随货同行单模板", "随货同行单模板"},
    {90, "印章印模签模板", "印章印模签模板"},
};

std::vector<ApprovalCertificate> certificates(std::initializer_list<int> indexes)
{
    std::vector<ApprovalCertificate> out;
    for (int i : indexes)
        for (const CertificateText &c : kCertificates)
            if (c.index == i)
                out.push_back({i, QString::fromUtf8(c.label), QString::fromUtf8(c.pictureTitle)});
    return out;
}

const SignLevel kQualityController{QStringLiteral("质管员"), QStringLiteral("质管岗"), QStringLiteral("质管员意见"),
                                   QStringLiteral("质管员")};
const SignLevel kQualityManager{QStringLiteral("负责人"), QStringLiteral("负责人"), QStringLiteral("质量负责人意见"),
                                QStringLiteral("质量负责人")};
const SignLevel kPurchaser{QStringLiteral("采购员"), QStringLiteral("采购岗"), QStringLiteral("采购员意见"),
                           QStringLiteral("采购员")};

ApprovalKind makeSupplier()
{
    ApprovalKind k;
    k.rights = QStringLiteral("SYQYSPB");
    k.caption = QStringLiteral("首营企业审批表");
    k.subjectTable = QStringLiteral("BM_WLDW");
    k.table = QStringLiteral("GSP_FirstEnterprise");
    k.key = QStringLiteral("DWBM");
    k.pictureTable = QStringLiteral("GSP_FirstEnterprisePic");
    k.defaultOpinion = QStringLiteral("经审核符合规定，可以列为合格供货方");
    k.levels = {kPurchaser, kQualityController, kQualityManager};
    k.required = partnerChecks();
    k.enterpriseKind = true;
    k.partnerKind = QStringLiteral("GHS");
    k.notFound = QStringLiteral("无符合条件的往来单位！");
    k.codeMissing = QStringLiteral("请先选择企业编码！");
    k.certificates = certificates({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    k.reportKeys = {QStringLiteral("SYQYSPB"), QStringLiteral("HGGHFSPB")};
    return k;
}

ApprovalKind makeBuyer()
{
    ApprovalKind k = makeSupplier();
    k.rights = QStringLiteral("GHFZZSPB");
    k.caption = QStringLiteral("购货方资质审批表");
    k.table = QStringLiteral("GSP_Customer");
    k.pictureTable = QStringLiteral("GSP_CustomerPic");
    k.defaultOpinion = QStringLiteral("经审核符合规定，可以列为合格购货单位");
    k.levels[0] = {QStringLiteral("销售员"), QStringLiteral("销售岗"), QStringLiteral("销售员意见"), QStringLiteral("销售员")};
    k.partnerKind = QStringLiteral("KH");
    k.certificates = certificates({0, 1, 2, 3, 6, 7, 8, 9});
    k.reportKeys = {QStringLiteral("GHFZZSPB")};
    return k;
}

ApprovalKind makeDrug()
{
    ApprovalKind k;
    k.rights = QStringLiteral("SYPZSPB");
    k.caption = QStringLiteral("首营品种审批表");
    k.subjectTable = QStringLiteral("BM_YP");
    k.sideTable = QStringLiteral("YP_FB");
    k.table = QStringLiteral("GSP_FirstMedicine");
    k.key = QStringLiteral("YPBM");
    k.defaultOpinion = QStringLiteral("经审核符合规定，可以列为合格经营品种");
    k.levels = {kPurchaser, kQualityController, kQualityManager};
    k.required = {{true, QStringLiteral("MC"), QStringLiteral("药品名称")},
                  {true, QStringLiteral("GG"), QStringLiteral("规格    ")},
                  {true, QStringLiteral("SCCJ"), QStringLiteral("生产单位")},
                  {true, QStringLiteral("CCTJ"), QStringLiteral("储存条件")},
                  {true, QStringLiteral("PZWH"), QStringLiteral("批准文号")},
                  {true, QStringLiteral("ZCZH"), QStringLiteral("注册证号")},
                  {true, QStringLiteral("PWXQ"), QStringLiteral("批文效期"), Check::Certificate},
                  {true, QStringLiteral("JYFL"), QStringLiteral("经营范围")},
                  {false, QStringLiteral("ZD1"), QStringLiteral("GMP证书号")},
                  {false, QStringLiteral("ZD8"), QStringLiteral("质量情况")},
                  {false, QStringLiteral("ZD9"), QStringLiteral("质量标准")}};
    k.notFound = QStringLiteral("无符合条件的药品！");
    k.reportKeys = {QStringLiteral("SYPZSPB")};
    return k;
}

} // namespace

const ApprovalKind &DrugApproval()
{
    static const ApprovalKind kind = makeDrug();
    return kind;
}

const ApprovalKind &BuyerApproval()
{
    static const ApprovalKind kind = makeBuyer();
    return kind;
}

const ApprovalKind &SupplierApproval()
{
    static const ApprovalKind kind = makeSupplier();
    return kind;
}

QString CertificatePictureTitle(int index)
{
    for (const CertificateText &c : kCertificates)
        if (c.index == index)
            return QString::fromUtf8(c.pictureTitle);
    return {};
}

QStringList EnterpriseKinds()
{
    return {QStringLiteral("生产企业"), QStringLiteral("批发企业"), QStringLiteral("零售企业"), QStringLiteral("医疗机构"),
            QStringLiteral("其他")};
}

// ---- the approval ------------------------------------------------------------------------

bool QualificationApproval::Rows::changed() const
{
    if (!open)
        return false;
    if (!stored)
        return true;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        const QVariant was = original.value(it.key());
        if (was.isNull() != it.value().isNull() || was.toString() != it.value().toString()
            || (it.value().typeId() == QMetaType::QByteArray && was.toByteArray() != it.value().toByteArray()))
            return true;
    }
    return false;
}

QualificationApproval::QualificationApproval(const ApprovalKind &kind, Db::Connection &db, ChooseMatch choose,
                                             SignOff signOff)
    : m_kind(kind), m_db(db), m_choose(std::move(choose)), m_signOff(std::move(signOff))
{
}

QString QualificationApproval::workDay() const
{
    const QDate day = FormDM->WorkDate.isValid() ? FormDM->WorkDate : QDate::currentDate();
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

QString QualificationApproval::operatorName() const { return FormDM->SessionOperator.Name; }

void QualificationApproval::close()
{
    m_code.clear();
    for (Rows &r : m_rows)
        r = Rows();
    m_kindIndex = 0;
}

namespace {
QVariantMap upperCased(const Db::Row &row)
{
    QVariantMap map;
    for (int i = 0; i < row.count(); ++i)
        map.insert(row.columnName(i).toUpper(), row.value(i));
    return map;
}
} // namespace

Db::Rows QualificationApproval::findSubjects(const QString &text, bool interactive)
{
    const Db::Dialect &d = m_db.dialect();
    const QString like = QLatin1Char('%') + Db::escapeLike(text) + QLatin1Char('%');
    const QString from = QStringLiteral("select * from ") + m_kind.subjectTable + QStringLiteral(" where BM=?");
    if (!interactive)
        return m_db.select(from, {text});
    if (!m_kind.isDrug())
        return m_db.select(from + QStringLiteral(" or ") + d.likeCaseless(QStringLiteral("JP")) + QStringLiteral(" order by BM"),
                           {text, like});
    return m_db.select(from + QStringLiteral(" or TM=? or ") + d.likeCaseless(QStringLiteral("JP")) + QStringLiteral(" or ")
                           + d.likeCaseless(QStringLiteral("MC")) + QStringLiteral(" or ")
                           + d.likeCaseless(QStringLiteral("PZWH")) + QStringLiteral(" order by LB,BM"),
                       {text, text, like, like, like});
}

bool QualificationApproval::load(const QString &typed, bool interactive)
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return false;
    const Db::Rows found = findSubjects(text, interactive);
    if (found.empty()) {
        if (!interactive)
            return false;
        close();
        FormDM->prompter().warn(m_kind.notFound, kCaption);
        return false;
    }
    int chosen = 0;
    if (found.size() > 1 && m_choose) {
        chosen = m_choose(found);
        if (chosen < 0) {
            if (m_kind.isDrug())
                return false; // a cancelled drug list shows nothing
            chosen = 0;       // a partner stays on the row that was current
        }
    }
    close();
    const Db::Row &subject = found[size_t(qBound(0, chosen, int(found.size()) - 1))];
    m_code = subject.text(QStringLiteral("BM"));
    Rows &s = rows(Part::Subject);
    s.values = s.original = upperCased(subject);
    s.open = s.stored = true;
    if (m_kind.isDrug()) {
        Rows &side = rows(Part::Side);
        const Db::Row row = m_db.first(QStringLiteral("select * from ") + m_kind.sideTable + QStringLiteral(" where YPBM=?"),
                                       {m_code});
        side.open = true;
        side.stored = row.count() > 0;
        if (side.stored)
            side.values = side.original = upperCased(row);
        else
            side.values.insert(QStringLiteral("YPBM"), m_code);
    }
    readApproval();
    return true;
}

void QualificationApproval::readApproval()
{
    Rows &a = rows(Part::Approval);
    const Db::Row row = m_db.first(QStringLiteral("select * from ") + m_kind.table + QStringLiteral(" where ") + m_kind.key
                                       + QStringLiteral("=?"),
                                   {m_code});
    a.open = true;
    a.stored = row.count() > 0;
    if (a.stored) {
        a.values = a.original = upperCased(row);
    } else {
        a.values.insert(m_kind.key, m_code);
        if (m_kind.enterpriseKind)
            a.values.insert(QStringLiteral("QYLX"), 3);
        if (m_kind.isDrug()) {
            a.values.insert(QStringLiteral("ZD2"), text(Part::Side, QStringLiteral("YT")));
            a.values.insert(QStringLiteral("ZD3"), DMForm::LookupName(QStringLiteral("BM_YPLB"), text(Part::Subject, QStringLiteral("LB"))));
        }
        for (int i = 1; i <= 5; ++i)
            a.values.insert(QStringLiteral("YJ%1").arg(i), m_kind.defaultOpinion);
    }
    bool numeric = false;
    const int stored = text(Part::Approval, QStringLiteral("QYLX")).toInt(&numeric);
    m_kindIndex = numeric && stored >= 1 && stored <= 5 ? stored - 1 : 0;
}

QVariant QualificationApproval::value(Part part, const QString &column) const
{
    return rows(part).values.value(column.toUpper());
}

void QualificationApproval::setValue(Part part, const QString &column, const QVariant &value)
{
    Rows &r = rows(part);
    if (r.open)
        r.values.insert(column.toUpper(), value);
}

bool QualificationApproval::hasPendingChanges() const
{
    if (!isOpen())
        return false;
    if (m_kind.enterpriseKind && rows(Part::Approval).stored
        && text(Part::Approval, QStringLiteral("QYLX")) != QString::number(m_kindIndex + 1))
        return true;
    // The side row is written only from the indication ZD2 of the approval row.
    for (Part part : {Part::Subject, Part::Approval, Part::Pictures})
        if (rows(part).changed())
            return true;
    return false;
}

bool QualificationApproval::refuse(const QString &message, const QString &field, QString *focus, bool checkCaption)
{
    if (!message.isEmpty())
        FormDM->prompter().warn(message, checkCaption ? kCaption : QStringLiteral("提示"));
    if (focus)
        *focus = field;
    return false;
}

bool QualificationApproval::check(QString *focus)
{
    if (!isOpen())
        return false;
    for (const ApprovalRequired &r : m_kind.required) {
        const QString v = text(r.onSubject ? Part::Subject : Part::Approval, r.column).trimmed();
        bool failed = false;
        switch (r.rule) {
        case Check::Filled:
            failed = BLL_2::CheckFilled(v, r.caption);
            break;
        case Check::Selected:
            failed = BLL_2::CheckSelected(v, r.caption);
            break;
        case Check::Certificate:
            failed = BLL_2::CheckCertificateDate(v, r.caption, 1);
            break;
        }
        if (failed)
            return refuse({}, r.column, focus);
    }
    return true;
}

bool QualificationApproval::canSign(int level) const
{
    if (!isOpen() || audited() || level < 1 || level > 3)
        return false;
    const QString signer = text(Part::Approval, QStringLiteral("QZ%1").arg(level));
    return signer.isEmpty() || signer == operatorName();
}

bool QualificationApproval::sign(int level, QString *focus)
{
    if (level < 1 || level > 3 || !check(focus) || !isOpen() || audited())
        return false;
    const QString opinion = QStringLiteral("YJ%1").arg(level);
    const QString signature = QStringLiteral("QZ%1").arg(level);
    const QString date = QStringLiteral("RQ%1").arg(level);
    if (level > 1 && text(Part::Approval, QStringLiteral("QZ%1").arg(level - 1)).isEmpty())
        return refuse(QLatin1Char('[') + m_kind.levels[size_t(level - 2)].signer + QStringLiteral("]还没有签字！"),
                      QStringLiteral("YJ%1").arg(level - 1), focus);
    const SignLevel &l = m_kind.levels[size_t(level - 1)];
    if (text(Part::Approval, opinion).trimmed().isEmpty())
        return refuse(QStringLiteral("请先填写[") + l.signer + QStringLiteral("]意见！"), opinion, focus);
    const QString signer = text(Part::Approval, signature);
    if (!signer.isEmpty()) {
        if (signer != operatorName()
            || !FormDM->prompter().askYesNo(QStringLiteral("您已签过字了。您打算取消签字吗?"), kCaption, PromptButton::No))
            return false;
        setValue(Part::Approval, signature, QString());
        setValue(Part::Approval, date, QString());
        return true;
    }
    QString name;
    if (!m_signOff || !m_signOff(l.post, name) || name.isEmpty())
        return false;
    setValue(Part::Approval, signature, name);
    setValue(Part::Approval, date, workDay());
    return true;
}

void QualificationApproval::write(Part part, const QString &table, const QString &key)
{
    Rows &r = rows(part);
    const Db::Dialect &d = m_db.dialect();
    QStringList columns;
    Db::Params params;
    if (!r.stored) {
        QStringList marks;
        for (auto it = r.values.constBegin(); it != r.values.constEnd(); ++it) {
            columns << d.checkedIdent(it.key());
            marks << QStringLiteral("?");
            params << it.value();
        }
        m_db.exec(QStringLiteral("insert into ") + table + QLatin1Char('(') + columns.join(QLatin1Char(',')) + QStringLiteral(") values(")
                      + marks.join(QLatin1Char(',')) + QLatin1Char(')'),
                  params);
        return;
    }
    for (auto it = r.values.constBegin(); it != r.values.constEnd(); ++it) {
        const QVariant was = r.original.value(it.key());
        const bool same = was.isNull() == it.value().isNull() && was.toString() == it.value().toString()
                          && (it.value().typeId() != QMetaType::QByteArray || was.toByteArray() == it.value().toByteArray());
        if (same || it.key() == key.toUpper())
            continue;
        columns << d.checkedIdent(it.key()) + QStringLiteral("=?");
        params << it.value();
    }
    if (columns.isEmpty())
        return;
    params << r.original.value(key.toUpper());
    m_db.exec(QStringLiteral("update ") + table + QStringLiteral(" set ") + columns.join(QLatin1Char(',')) + QStringLiteral(" where ")
                  + key + QStringLiteral("=?"),
              params);
}

bool QualificationApproval::save(SaveMode mode, QString *focus)
{
    if (m_code.isEmpty() || !isOpen()) {
        if (!m_kind.codeMissing.isEmpty())
            FormDM->prompter().inform(m_kind.codeMissing, kCaption);
        return false;
    }
    const QVariant auditor = value(Part::Approval, QStringLiteral("SHR"));
    const QVariant auditDay = value(Part::Approval, QStringLiteral("SHRQ"));
    // Printing stores the kind shown too, so that the print and the record agree.
    if (m_kind.enterpriseKind && mode != SaveMode::UnAudit)
        setValue(Part::Approval, QStringLiteral("QYLX"), m_kindIndex + 1);
    if (mode == SaveMode::Audit) {
        if (!check(focus))
            return false;
        for (int level = 1; level <= 3; ++level) {
            const SignLevel &l = m_kind.levels[size_t(level - 1)];
            const QString opinion = QStringLiteral("YJ%1").arg(level);
            if (BLL_2::CheckFilled(text(Part::Approval, opinion).trimmed(), l.auditOpinion)
                || BLL_2::CheckSigned(text(Part::Approval, QStringLiteral("QZ%1").arg(level)), l.auditSigner))
                return refuse({}, opinion, focus);
        }
        setValue(Part::Approval, QStringLiteral("SHR"), operatorName());
        setValue(Part::Approval, QStringLiteral("SHRQ"), workDay());
    } else if (mode == SaveMode::UnAudit) {
        setValue(Part::Approval, QStringLiteral("SHR"), QString());
        setValue(Part::Approval, QStringLiteral("SHRQ"), QString());
    }
    bool sideWritten = false;
    try {
        Db::Transaction tx(m_db);
        if (m_kind.isDrug()) {
            const QString indication = text(Part::Approval, QStringLiteral("ZD2"));
            if (!indication.isEmpty()) {
                setValue(Part::Side, QStringLiteral("YT"), indication);
                write(Part::Side, m_kind.sideTable, QStringLiteral("YPBM"));
                sideWritten = true;
            }
        }
        write(Part::Subject, m_kind.subjectTable, QStringLiteral("BM"));
        write(Part::Approval, m_kind.table, m_kind.key);
        if (rows(Part::Pictures).open)
            write(Part::Pictures, m_kind.pictureTable, QStringLiteral("ID"));
        tx.commit();
    } catch (const Db::Error &e) {
        // The audit did not happen: the row keeps the auditor it had, and the operator's edits.
        setValue(Part::Approval, QStringLiteral("SHR"), auditor);
        setValue(Part::Approval, QStringLiteral("SHRQ"), auditDay);
        BLL_2::MessageBoxWithReason(QStringLiteral("保存失败！"), e.message(), kCaption, BLL_2::MB_ICONERROR);
        return false;
    }
    for (Part part : {Part::Subject, Part::Approval, Part::Pictures, Part::Side}) {
        Rows &r = rows(part);
        if (!r.open || (part == Part::Side && !sideWritten))
            continue;
        r.original = r.values;
        r.stored = true;
    }
    if (mode == SaveMode::Plain)
        FormDM->prompter().inform(QStringLiteral("保存成功！"), kCaption);
    return true;
}

bool QualificationApproval::remove()
{
    if (!isOpen() || audited() || DMForm::LacksBillRight(m_kind.rights, QStringLiteral("Delete")))
        return false;
    if (!FormDM->prompter().askYesNo(QStringLiteral("您确信要删除该表吗?"), kCaption, PromptButton::No))
        return false;
    try {
        Db::Transaction tx(m_db);
        m_db.exec(QStringLiteral("delete from ") + m_kind.table + QStringLiteral(" where ") + m_kind.key + QStringLiteral("=?"),
                  {m_code});
        if (!m_kind.pictureTable.isEmpty())
            m_db.exec(QStringLiteral("delete from ") + m_kind.pictureTable + QStringLiteral(" where ID=?"), {m_code});
        tx.commit();
    } catch (const Db::Error &e) {
        BLL_2::MessageBoxWithReason(QStringLiteral("删除失败！"), e.message(), kCaption, BLL_2::MB_ICONERROR);
        return false;
    }
    FormDM->prompter().inform(QStringLiteral("删除成功！"), kCaption);
    close();
    return true;
}

// ---- pictures ----------------------------------------------------------------------------

void QualificationApproval::openPictures()
{
    if (!isOpen() || m_kind.pictureTable.isEmpty())
        return;
    Rows &p = rows(Part::Pictures);
    if (p.open && p.values.value(QStringLiteral("ID")).toString() == m_code)
        return;
    const Db::Row row = m_db.first(QStringLiteral("select * from ") + m_kind.pictureTable + QStringLiteral(" where ID=?"), {m_code});
    p = Rows();
    p.open = true;
    p.stored = row.count() > 0;
    if (p.stored)
        p.values = p.original = upperCased(row);
    else
        p.values.insert(QStringLiteral("ID"), m_code);
}

QString QualificationApproval::pictureColumn(int index, int slot) const
{
    return m_kind.pictureTable.isEmpty() ? QStringLiteral("PIC%1").arg(slot) : QStringLiteral("PIC%1%2").arg(index).arg(slot);
}

QByteArray QualificationApproval::picture(const QString &column) const
{
    return value(m_kind.pictureTable.isEmpty() ? Part::Approval : Part::Pictures, column).toByteArray();
}

void QualificationApproval::setPicture(const QString &column, const QByteArray &jpeg)
{
    setValue(m_kind.pictureTable.isEmpty() ? Part::Approval : Part::Pictures, column,
             jpeg.isEmpty() ? QVariant(QMetaType::fromType<QByteArray>()) : QVariant(jpeg));
}

} // namespace Gsp

#include <QPainter>

namespace Gsp {

QImage StampPicture(const QImage &picture, const QImage &stamp)
{
    if (picture.isNull() || stamp.isNull())
        return picture;
    QImage image = picture.convertToFormat(QImage::Format_RGB32);
    const int side = qMax(40, qMin(image.width(), image.height()) / 3);
    const QImage scaled = stamp.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter p(&image);
    p.drawImage(image.width() - scaled.width() - side / 8, image.height() - scaled.height() - side / 8, scaled);
    return image;
}

} // namespace Gsp
