#pragma once
// The voucher as a bill of the frame: the kind "JZPZ" over JZPZ_ZB and JZPZ_MX, run by BillModel
// (open by number, new, save, audit, un-audit, delete, print, export, prior and next), and the
// voucher's own entry rules in VoucherEntry: the remembered summary, summary and account entry
// with auxiliary items, the totals, balancing, the checks before a save and the templates. The
// manual voucher window and the voucher viewer both bind one BillModel with its VoucherEntry.

#include "BillModel.h"
#include "ReportLayout.h"
#include "Decimal.h"
#include "VoucherStore.h"

#include <QObject>
#include <QStringList>

#include <functional>

/// The texts in which the manual voucher window and the viewer differ.
struct VoucherWords {
    QString caption;              ///< the window's caption, which also titles the export
    QString emptyWord;            ///< an empty voucher word
    QString auditedDeleteRefusal; ///< delete of an audited voucher
    QString deleteQuestion;
    bool clearSummaryOnNumber = true; ///< a new number forgets the remembered summary
    /// "登记记账凭证"
    static VoucherWords Manual();
    /// "登记记帐凭证(单)"
    static VoucherWords Viewer();
};

/// The pick-lists, the print and the export the voucher uses; the windows install them (tests
/// install stand-ins).
struct VoucherServices {
    /// The summary list "摘要" over BM_ZY filtered by `filter` (empty: all); the chosen name.
    std::function<bool(const QString &filter, QString &name)> summary;
    /// The account list on class tab "1": the path codes, the full name and the auxiliary kind.
    std::function<bool(QStringList &path, QString &fullName, QString &auxiliary)> account;
    /// The item list of an auxiliary kind ("DW", "BM", "YG") on the current item.
    std::function<bool(const QString &kind, const QString &current, QString &code, QString &name)> item;
    std::function<bool(const Report::Document &document, bool preview)> printDocument;
    /// The lines to an Excel file titled `title`.
    std::function<void(BillModel &bill, const QString &title)> exportLines;
};
VoucherServices &voucherServices();
/// The voucher template that comes with the installation (printed when the format names none).
QByteArray VoucherStarterTemplate();

class VoucherEntry : public QObject {
    Q_OBJECT
public:
    /// The kind "JZPZ" with the voucher's hooks and `words`.
    static BillKind Kind(const VoucherWords &words);
    /// The entry of a model made on Kind(); null for another model.
    static VoucherEntry *of(BillModel &model);
    /// Becomes the entry of `model` (a child of it).
    VoucherEntry(BillModel &model, const VoucherWords &words);

    BillModel &model() { return m_model; }
    const VoucherWords &words() const { return m_words; }

    QString rememberedSummary() const { return m_summary; }
    void setRememberedSummary(const QString &summary) { m_summary = summary; }

    Decimal debitTotal() const { return m_debit; }
    Decimal creditTotal() const { return m_credit; }
    /// The footer texts of the two amount columns: two decimals, empty when zero.
    QString debitFooter() const;
    QString creditFooter() const;
    /// Recomputes both totals over all lines, unless switched off while a template is copied in.
    void recalcTotals();

    /// A typed summary: a BM_ZY code or pinyin initials; one match puts in its name, several open
    /// the pick-list (cancelled: the previous summary stays), none keeps the text. False when the
    /// text was replaced by a choice or refused.
    bool summaryTyped(int row, QString &text);
    /// The BM_ZY rows whose code is `text` or whose initials contain it (any case): their count,
    /// and in `name` the name of the first.
    static int SummaryMatches(Db::Connection &db, const QString &text, QString &name);
    /// The summary pick-list unfiltered (ellipsis, hot key 411, an empty summary left).
    bool pickSummary(int row);
    /// A typed account code: exactly one BM_KM row applies it, otherwise the pick-list opens.
    bool accountTyped(int row, const QString &code);
    /// The account pick-list (ellipsis, hot key 412, an empty account left).
    bool pickAccount(int row);
    /// Applies the account of `path` named `fullName` with the auxiliary kind (the item pick-list
    /// opens for a kind).
    void applyAccount(int row, const QStringList &path, const QString &fullName, const QString &auxiliary);

    /// "自动找平": the difference of the totals on the first line without amounts (or a new one).
    bool balance();
    /// The checks before a save; true refuses (message shown, the failing line current).
    bool refusedBySave();
    /// Before the window closes on a stored, unaudited voucher whose totals differ (an asset
    /// voucher still without its counter-entries): asks whether to leave it so. False keeps the
    /// window; true when the voucher balances or the clerk leaves it.
    bool closeQuery();

    /// The enabled templates (BM_PZMB, code order): code and name.
    static QList<QPair<QString, QString>> Templates(Db::Connection &db);
    /// Applies template `code` named `name` (asks first); true when the lines were replaced.
    bool applyTemplate(const QString &code, const QString &name);

signals:
    /// A save was refused for an empty voucher word (the window puts the focus there).
    void emptyWordRefused();

private:
    void numberChanged();

    BillModel &m_model;
    VoucherWords m_words;
    QString m_summary;
    Decimal m_debit, m_credit;
    bool m_recalc = true;
};
