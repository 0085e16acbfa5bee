#pragma once
// The fixed-asset register: the asset card (FA_Info with its change record in FA_Change and its
// accessories in FA_Attachment), the voucher of an addition or retirement, and the queries of the
// asset and change lists. The card is edited in memory and reaches the database only on a save.

#include "Database.h"
#include "Decimal.h"
#include "ReportFrame.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <vector>

namespace Db {
class Connection;
}

namespace FixedAssets {

inline const QString kAdd = QStringLiteral("增加");
inline const QString kCut = QStringLiteral("减少");
inline const QString kEdit = QStringLiteral("修改");
inline const QString kInRegister = QStringLiteral("在册");
inline const QString kRetired = QStringLiteral("退役");
inline const QString kNoDepreciation = QStringLiteral("不计提折旧");
inline const QString kStraightLine = QStringLiteral("平均年限法");
inline const QString kUnitsOfWork = QStringLiteral("工作量法");
inline const QString kCaption = QStringLiteral("提示：");

QStringList UseStates();
QStringList AddModes();
QStringList DepModes();
QStringList CutModes();

/// The amount columns of FA_Info (two decimals).
QStringList AmountColumns();
/// `value` as the two-decimal amount of a field.
Decimal Amount(const QVariant &value);

/// The derived values of the card after `field` changed (LastDepPerid, LastDepValue, OrgValue,
/// LifeSpan or NetValue); other fields change nothing.
void Derive(QVariantMap &info, const QString &field);

/// The labels that follow the depreciation method: life span, rate, value per period or unit,
/// used-up before entry. Empty for "不计提折旧" (the labels stay as they were).
QStringList DepModeLabels(const QString &depMode);

/// The enabled categories (BM, MC) in code order.
std::vector<std::pair<QString, QString>> Categories(Db::Connection &db);
/// The names of the enabled top-level departments in code order.
QStringList TopDepartments(Db::Connection &db);

/// The first level codes and the full name of account `code` as a voucher line carries it.
struct LineAccount {
    QString km1, km2, km3, code, fullName;
};
LineAccount AccountOf(Db::Connection &db, const QString &code, const QString &fullName);

/// Writes the line of `account` into voucher `id`: the line with that account code is rewritten,
/// else one is appended with `xh` (or after the last line when `xh` is taken).
void PutLine(Db::Connection &db, const QString &id, int xh, const QString &summary, const LineAccount &account,
             bool debit, Decimal amount);

/// The card of one asset.
class AssetCard {
public:
    enum class Page { Basic = 0, Depreciation = 1, Attachments = 2 };

    AssetCard(Db::Connection &db, const QString &mode);

    const QString &mode() const { return m_mode; }
    /// "add" for an asset in the register opened for change, "cut" for a retired one, else empty.
    const QString &editState() const { return m_editState; }
    bool loaded() const { return m_loaded; }
    const QString &loadedCode() const { return m_code; }
    /// The card is on its retirement page: mode "减少" or a retired asset opened for change.
    bool retiring() const { return m_mode == kCut || m_editState == QLatin1String("cut"); }
    /// The card is on its entry page: mode "增加" or an asset in the register opened for change.
    bool entering() const { return m_mode == kAdd || m_editState == QLatin1String("add"); }

    /// Loads or starts the asset `code` unless it is the one loaded; false (with the message)
    /// when the code is refused, the card then being empty.
    bool load(const QString &code);
    void clear();

    QVariant value(const QString &field) const { return m_info.value(field); }
    /// An operator's change of a field, with the derived values.
    void setValue(const QString &field, const QVariant &value);
    const QVariantMap &info() const { return m_info; }
    const QVariantMap &change() const { return m_change; }

    /// The accessories in order; a new one takes SN = count + 1 and the asset code.
    std::vector<QVariantMap> &attachments() { return m_attachments; }
    QVariantMap &addAttachment();

    /// The last category chosen (a new asset in the same card starts with it).
    QString lastCategory() const { return m_lastCategory; }
    void setCategory(const QString &code, const QString &name);

    /// The label of the life span without its closing "：".
    QString lifeSpanLabel() const;

    /// Checks and saves in one transaction; true on success. The page of a failed check is in
    /// `failedPage`.
    bool save(bool quiet, Page *failedPage = nullptr);
    /// Saves quietly, writes the voucher of the change and shows it with `view`.
    bool makeVoucher(const std::function<void(const QString &id)> &view);
    /// The machine number of an asset voucher for the working date and operator.
    QString nextVoucherNumber();
    /// Deletes the asset (entry page) or its retirement (retirement page) after confirmation.
    bool remove();

private:
    void startChange();
    Db::Connection &m_db;
    QString m_mode;
    QString m_code;
    QString m_editState;
    QString m_lastCategory, m_lastCategoryName;
    bool m_loaded = false;
    bool m_infoNew = false;
    bool m_changeNew = false;
    QVariantMap m_info;
    QVariantMap m_change;
    std::vector<QVariantMap> m_attachments;
};

/// The asset list's statement (the list's columns in order): category code, use state and department ("全部" or empty: any),
/// and the register states ticked (both or neither: any).
struct ListFilter {
    QString category, useState, useDept;
    bool inRegister = true, retired = false;
};
Db::Rows ListAssets(Db::Connection &db, const ListFilter &filter);
/// The asset list's columns in order with their labels.
std::vector<ReportFrame::Column> AssetListColumns();

/// The change list's statement (the list's columns in order): the change dates within [from, to], a category or empty, and
/// only the changes without a voucher.
Db::Rows ListChanges(Db::Connection &db, const QDate &from, const QDate &to, const QString &category,
                     bool withoutVoucher);
/// The change list's columns in order with their labels.
std::vector<ReportFrame::Column> ChangeListColumns();

} // namespace FixedAssets
