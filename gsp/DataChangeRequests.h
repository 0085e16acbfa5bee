#pragma once
// Data-modification requests (数据修改记录) without widgets: a change of a drug, a first-business
// drug approval, a trading partner or a first-business supplier approval is asked for with the
// old and new content and takes effect only when a reviewer agrees; requests about bills are
// kept as a record only.

#include "Database.h"
#include "GspRecord.h"

#include <QHash>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace Gsp {

/// One kind of data a request is about.
struct ChangeKind {
    QString name;      ///< LX: "药品资料", "首营品种", "往来单位", "首营企业", "业务数据"
    QString caption;   ///< its radio button
    QString table;     ///< the target table; empty for 业务数据
    QString keyColumn; ///< the target's key column
    QString chooseCaption; ///< "药品资料": the name in "请先选择[…]！"
    QString notFound;  ///< "无符合条件的药品！"
    bool drug = false; ///< looked up among drugs (else among partners)
};
/// The five kinds in the order of their radio buttons.
const std::vector<ChangeKind> &ChangeKinds();
const ChangeKind *ChangeKindNamed(const QString &name);
/// The bill kinds of 业务数据 with their header tables, in the kind box's order.
const std::vector<std::pair<QString, QString>> &ChangeBillKinds();

/// The items a master-data kind offers: the column descriptions of its table in the column
/// catalogue (GG_TB_MX), in order, without the key and audit columns (BM, YPBM, DWBM, SHR).
QStringList ChangeItems(Db::Connection &db, const ChangeKind &kind);
/// The column an item describes; empty when the catalogue has no such item (or it names a key
/// or audit column).
QString ChangeItemColumn(Db::Connection &db, const ChangeKind &kind, const QString &item);

/// What a typed code (or a code from a pick-list, `exact`) finds for a kind: rows with BM and MC
/// (a bill's ID and RQ for 业务数据, which needs the bill kind `billKind`). Every value is bound.
Db::Rows FindChangeTargets(Db::Connection &db, const ChangeKind &kind, const QString &text, bool exact,
                           const QString &billKind = {});

/// One request being edited: the row's columns by name.
class ChangeRequest {
public:
    /// A new request of the operator's department (with its name), reason "前期录入错误",
    /// requested by the operator, BS 'F', kind 药品资料.
    static ChangeRequest fresh(Db::Connection &db);
    /// The stored request; none when it is not there.
    static std::optional<ChangeRequest> load(Db::Connection &db, qint64 id);

    QVariant value(const QString &column) const { return m_values.value(column.toUpper()); }
    QString text(const QString &column) const { return value(column).toString(); }
    void setValue(const QString &column, const QVariant &value) { m_values.insert(column.toUpper(), value); }
    bool isNew() const { return m_id < 0; }
    qint64 id() const { return m_id; }
    /// Agreed requests are only viewed.
    bool isAgreed() const { return text(QStringLiteral("YJ")) == QStringLiteral("同意"); }
    /// Another kind chosen by the operator: code, name and item are cleared.
    void chooseKind(const QString &kind);
    QString kind() const { return text(QStringLiteral("LX")); }

    /// The first entry missing, as its message ("请先选择[药品资料]！"), with the column to focus;
    /// empty when the request can be saved.
    QString missing(QString &focus) const;
    /// Saves (insert or update) in one transaction with YJ cleared; the date given is the request's.
    /// Throws Db::Error when the stored request was agreed (or deleted) meanwhile: it stays so.
    void save(Db::Connection &db, const QDate &day);

private:
    qint64 m_id = -1;
    QHash<QString, QVariant> m_values;
};

/// 同意: the request is marked agreed by the operator at the server's time and its item column of
/// the target row takes the new content (the enterprise kind of QYLX as its number), in one
/// transaction. Any operator who may open the approval list decides any undecided request, his
/// own too. False (with the reason) when the request was decided meanwhile or is gone: the
/// marking holds only while YJ is empty, so of two reviewers the second changes nothing.
/// Throws Db::Error (nothing changed then).
bool AgreeChange(Db::Connection &db, qint64 id, QString &refusal);
/// 不同意: the request is marked refused; nothing else is written. False as AgreeChange.
bool RefuseChange(Db::Connection &db, qint64 id, QString &refusal);

/// The request list (数据修改记录) and the approval list (数据修改审批) on the engine.
Record ChangeRequestList();
Record ChangeApprovalList();

} // namespace Gsp
