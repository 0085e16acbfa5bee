#pragma once
// The rules of the year-end dialog TFormZT_JZ "帐套年终结转": the closing position of one year
// becomes audited opening bills dated 1 January of the next year (stock QCKCD per department,
// account balances QCKMD, open items and member totals QCWLD), the accounting period moves to
// January of the next year, and the year's business data is cleared.
//
// The opening bills record what is already in the stock rows and the partners' balances, so they
// are written audited without posting: posting them would count the stock and balances twice.

#include "DataModule.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <vector>

class YearEnd {
public:
    /// What one run carries: everything, or one section ("分节结转").
    enum class Section { All, Stock, AccountBalances, OpenItems, MemberTotals, Period };

    explicit YearEnd(TFormDM &dm);

    /// The year the dialog starts with: the working date's year minus 1.
    static int DefaultYear(const QDate &workDate);

    /// Called between departments and sections so the window stays painted.
    void setPump(std::function<void()> pump) { m_pump = std::move(pump); }

    /// `btnCarryClick` / `btnSectionNClick`: an empty year is refused ("请先填写[结转数据所属年度]!"),
    /// then the backup question (No ends). A section of `mode` whose bills the year already has
    /// (bills of its kind dated 1 January of the next year with its summary) refuses the run:
    /// "[2023]年的[库存结存]已经结转过了，不能重复结转！", nothing written and no number taken. The sections of `mode` are built, each bill taking its
    /// number at once, and written with the period in one transaction: "帐套结转成功！", or
    /// "帐套结转失败！原因：" with the reason and nothing written but the numbers taken. True when
    /// committed.
    bool CarryForward(const QString &yearText, Section mode);

    /// `btnClearClick`: an empty year is refused as above; after the question (No ends) every
    /// table marked for the year-end clearing is emptied (the deferred expenses still to amortise
    /// kept) and the opening bills dated before the new year are deleted, all in one transaction,
    /// then "帐套清理成功！". Throws Db::Error with nothing deleted when a statement fails.
    bool Clear(const QString &yearText);

    /// The numbers of the bills the last carry-forward wrote, by kind ("QCKCD", "QCKMD", "QCWLD").
    QStringList writtenBills(const QString &kind) const;

private:
    struct Held {
        QString table;
        std::vector<QVariantMap> rows;
    };
    Held &held(const QString &table);
    QString takeNumber(const QString &kind);
    QVariantMap header(const QString &kind, const QString &summary);

    void buildStock();
    void buildAccountBalances();
    void buildOpenItems();
    void buildMemberTotals();
    void write(bool period);
    /// The captions of the sections of `mode` already carried for m_year.
    QStringList carriedSections(Section mode) const;
    /// The refusal for the sections of `mode` already carried, or empty.
    QString refusedAsCarried(Section mode) const;
    void pump() const;

    TFormDM &m_dm;
    std::function<void()> m_pump;
    int m_year = 0;
    Section m_mode = Section::All;
    QDateTime m_billDate;
    std::vector<Held> m_held;
    QHash<QString, QStringList> m_numbers;
};
