#pragma once
// The member cards (HY_CARD): the rules of the card-number input (TFormInputCard), of the
// card issue (TFormHY_Card_Sale) and of the paged card list (TFormHY_Card_List). Only a card
// "在用" within its expiry (YXQZ, inclusive) is accepted.

#include "CodeTableEditor.h"
#include "PagedList.h"
#include "PrintFormats.h"
#include "RowSetModel.h"
#include "SqlCondition.h"

#include <QDate>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QWidget;
namespace Report {
class Document;
class ReportData;
}

/// The windows of later parts that act on a member (top-up bill, points for cash, the purchase
/// history); their modules install them. Each takes the owner window and the member code.
struct MemberActions {
    using Action = std::function<void(QWidget *owner, const QString &memberCode)>;
    Action topUp, redeemPoints, purchaseHistory;
    static MemberActions &instance();
};

/// The validity of a new card in days (Default.ini HY/YXQX, default 365).
int CardValidityDays();
void SetCardValidityDays(int days);

/// The card-number input: a card from the reader or the keyboard, checked, and its member shown.
class CardInput {
public:
    CardInput();

    /// Whether the operator may type a number (HY_SG); otherwise numbers come from the reader.
    bool mayType() const { return m_mayType; }

    /// What a check did to the card box.
    enum class Check { Accepted, Refused, NoMember };
    /// The number typed or read: magnetic-track sentinels ";...?" are stripped; unknown, expired
    /// and not-in-use cards are refused with their message (the box is then to be cleared).
    Check checkCard(const QString &number);
    /// The reader: a card number (checked), or for the card clock the member code and the card in
    /// use of that member. The number for the card box; empty when nothing was read.
    QString readFromReader();
    /// A change of the card box after a check forgets the member.
    void cardTextChanged(const QString &text);

    /// Shows the member: false with "该会员卡号对应的会员不存在！" when there is none.
    bool showMember(const QString &code);
    QString cardText() const { return m_card; }
    QString memberCode() const { return m_memberCode; }
    QString memberName() const { return m_memberName; }
    /// The six amounts as shown: two decimals, zero as empty text. Keys CARD_CZ ... SYJF.
    QString amountText(const QString &field) const;
    /// What "确定" returns: the member and the card box text when the member was shown.
    bool result(QString &memberCode, QString &cardNo) const;

    /// "修改密码[&X]" and "清空密码[&Q]"; true when stored. `focus` names the box to focus
    /// after a refusal ("old" or "new").
    bool changePassword(const QString &oldPassword, const QString &newPassword, const QString &verify, QString *focus = nullptr);
    bool clearPassword();

private:
    bool m_mayType = false;
    QString m_card;        // the card box at the last check
    QString m_password;    // MM of the checked card
    QString m_memberCode, m_memberName, m_resultCard;
    Db::Row m_member;
};

/// The card-issue dialog: one member (found or new) with its cards.
class CardIssue : public QObject {
    Q_OBJECT
public:
    /// Opens the member of `memberCode`; an empty code gives a new member without a code.
    explicit CardIssue(const QString &memberCode, QObject *parent = nullptr);
    ~CardIssue() override;

    /// BM_WLDW: the member's one row.
    CodeTableEditor &member();
    /// HY_CARD: the member's cards.
    CodeTableEditor &cards();
    /// BM_DWLB with LX 3, enabled, names indented by four blanks a level.
    RowSetModel &categories() { return m_categories; }
    RowSetModel &levels() { return m_levels; }

    /// Shows the member of the code (a new one when there is none) and its cards.
    void showMember(const QString &code);
    bool memberIsNew() const { return m_new; }
    /// Whether the member's boxes take edits: a new member, or HY_BJ.
    bool memberEditable() const { return m_new || m_mayEdit; }
    QString memberValue(const QString &field) const;
    /// A change of a member box (MC sets JP; HYJB copies the level's values).
    void setMemberValue(const QString &field, const QVariant &value);
    /// The category of a new member: the next code of the category, its cards shown for it.
    void chooseCategory(const QString &category);

    /// The seven conditions the JWBS list keeps, in their order on the dialog.
    static QStringList ConditionNames();
    bool conditionTicked(const QString &name) const;
    /// Ticking appends the name to JWBS ("、" between); unticking removes it.
    void setCondition(const QString &name, bool ticked);
    /// The JWBS list after ticking or unticking a name (the rule, without a member).
    static QString JwbsWithCondition(const QString &jwbs, const QString &name, bool ticked);

    /// A new card row with the working date, the validity, "在用" and the operator.
    int addCard();
    int validityDays() const { return m_validity; }

    /// The checks, then the cards and the member in one transaction; "保存成功！" unless silent.
    bool save(bool silent = false);
    bool hasUnsavedChanges() const;
    /// Saves silently, then writes the current card's number onto the card.
    void writeCard();
    /// The resident ID card into the member and the current card (DKQ models).
    void readIdCard();

    /// The card's print format (bill key "HYK"), resolved at opening and after "格式[&G]".
    static QString printKind() { return QStringLiteral("HYK"); }
    static QByteArray DefaultCardTemplate();
    static void RegisterStarterTemplate();
    void resolvePrintFormat();
    const PrintFormats::Resolution &printFormat() const { return m_format; }
    /// The member as header and its cards as the lines "MX"; "HYJB" names the member's level.
    /// The data refer to this dialog's rows and live as long as it.
    std::unique_ptr<Report::ReportData> cardData();
    /// The card of the format's template (ours when the file cannot be read).
    Report::Document cardDocument(QStringList *problems = nullptr);
    /// "打印[&P]": saves silently; with a format file set, hands the card to `printDocument`
    /// (preview as the format says). False when nothing was printed.
    bool print(const std::function<bool(const Report::Document &, bool preview)> &printDocument);

private:
    void newMember(const QString &code);
    QString nextMemberCode(const QString &category) const;

    class MemberRow;
    class CardRows;
    std::unique_ptr<MemberRow> m_member;
    std::unique_ptr<CardRows> m_cards;
    RowSetModel m_categories, m_levels;
    bool m_new = false;
    bool m_mayEdit = false;
    int m_validity = 365;
    QString m_levelCode, m_levelPrice, m_levelDouble, m_levelUpgrade, m_levelDiscount;
    QStringList m_ticked;
    PrintFormats::Resolution m_format;
};

/// The card list: every card with its member, page by page by card number.
class CardList : public QObject {
    Q_OBJECT
public:
    /// `condition` is the member manager's further condition (may be empty).
    explicit CardList(const SqlCondition &condition = {}, QObject *parent = nullptr);
    static QString settingsSection() { return QStringLiteral("FormHY_Card_List"); }
    RowSetModel &rows() { return m_rows; }

    static QStringList FilterItems();
    void setFilter(const QString &item, const QString &text);
    void setPageSize(int size);
    int pageSize() const { return m_pageSize; }
    void refresh(int page);
    int page() const { return m_page; }
    int pageCount() const { return m_pageCount; }
    int recordCount() const { return m_recordCount; }
    BLL_1::PageBar pageBar() const { return BLL_1::PageBarState(m_pageSize, m_page, m_pageCount, m_recordCount); }
    SqlCondition condition() const;

    /// Removes the current card into the list's deletions (HY_Delete, tested each time).
    bool deleteCurrent();
    bool hasPendingDeletes() const { return !m_deleted.isEmpty(); }
    /// Writes the deletions in one transaction; "保存成功！" or the failure.
    bool save();
    /// Writes the current card's number onto the card.
    void writeCard();

private:
    RowSetModel m_rows;
    SqlCondition m_given;
    QString m_filterItem = QStringLiteral("全部"), m_filterText;
    int m_pageSize = 0, m_page = 1, m_pageCount = 0, m_recordCount = 0;
    QStringList m_deleted;
};
