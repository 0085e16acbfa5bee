/*
 * Checks a member card typed or read at the till, issues cards together with their member row, and
 * lists or deletes issued cards. CardInput looks a number up in HY_CARD, then loads its member
 * from BM_WLDW, and keeps both for the password changes and for result(). CardIssue edits one
 * member and its cards through two table editors that share the member code and the validity span;
 * its save writes both in one transaction, and writing or printing a card saves first. CardList
 * pages through cards joined to their members and holds deletions back until its own save.
 * Everything runs on the main connection and work date of FormDM, so FormDM has to exist before
 * any of it is used.
 */
#include "MemberCards.h"

#include "CardPassword.h"
#include "CardReader.h"
#include "CodeLookups.h"
#include "CodeRules.h"
#include "DataModule.h"
#include "IniFile.h"
#include "ListFilters.h"
#include "NumberFormat.h"
#include "PartnerEditors.h"
#include "Pinyin.h"
#include "Rights.h"
#include "Database.h"
#include "ReportLayout.h"
#include "ReportPrintFormats.h"
#include "ReportVariables.h"

#include <QFile>

namespace {

Db::Connection &db() { return FormDM->MainConnection; }
Prompter &prompter() { return FormDM->prompter(); }
// The operator's work date decides expiry and issue dates; the system date steps in when no valid
// work date is set.
QDate workDate() { return FormDM->WorkDate.isValid() ? FormDM->WorkDate : QDate::currentDate(); }
// Midnight of the work date, so dates stored from it carry no time of day.
QDateTime workDay() { return QDateTime(workDate(), QTime(0, 0)); }

// Cuts the joining word off a scope clause, because addMemberScope puts its own " and " in front.
// "and X=1" becomes "X=1"; a clause without the word is just trimmed.
QString withoutLeadingAnd(const QString &clause)
{
    QString t = clause.trimmed();
    if (t.startsWith(QLatin1String("and "), Qt::CaseInsensitive))
        t = t.mid(4);
    return t;
}

// The department scope of the member lists for an operator without SEE_ALL_HY.
void addMemberScope(SqlCondition &where, const QString &column)
{
    if (!DMForm::LacksOtherRight(false, QStringLiteral("SEE_ALL_HY")))
        return;
    // An empty scope adds nothing to the condition, as a bare " and " would break the SQL. The
    // clause's parameters are appended along with its text so that the placeholders stay in step.
    const ScopeClause scope = DMForm::DepartmentScopeClause(column, QStringLiteral("and"));
    if (!scope.clause.trimmed().isEmpty())
        where += {QStringLiteral(" and ") + withoutLeadingAnd(scope.clause), scope.params};
}

} // namespace

MemberActions &MemberActions::instance()
{
    // Built on the first call and shared by all callers from then on.
    static MemberActions actions;
    return actions;
}

// Days a new card is valid, from the HY/YXQX setting. 365 serves both when the setting is absent
// and when its text is not a whole number, for example "1 year".
int CardValidityDays()
{
    bool ok = false;
    const int days = FormDM->DefaultIni->ReadString(QStringLiteral("HY"), QStringLiteral("YXQX"), QStringLiteral("365")).toInt(&ok);
    return ok ? days : 365;
}

void SetCardValidityDays(int days) { FormDM->DefaultIni->WriteInteger(QStringLiteral("HY"), QStringLiteral("YXQX"), days); }

// ---- the card-number input --------------------------------------------------------------------

CardInput::CardInput() : m_mayType(!DMForm::LacksOtherRight(false, QStringLiteral("HY_SG"))) {}

// Accepts a card that exists, has not expired and is in the state 在用, then loads its member. A
// refusal empties m_card, so a later password change finds no card. NoMember differs: the card
// itself passed and stays in m_card with its password, but there is no member and result() gives
// false.
CardInput::Check CardInput::checkCard(const QString &typed)
{
    QString number = typed.trimmed();
    // A magnetic stripe reader wraps the number in the track's start and end marks: ";1001?"
    // becomes "1001". The length test keeps mid() from getting a negative count on a single
    // character.
    if (number.size() >= 2 && number.startsWith(QLatin1Char(';')) && number.endsWith(QLatin1Char('?')))
        number = number.mid(1, number.size() - 2);
    // Everything from the previous card is dropped before the lookup, so no early return can leave
    // the old member beside the new number.
    m_card = number;
    m_password.clear();
    m_memberCode.clear();
    m_memberName.clear();
    m_resultCard.clear();
    m_member = Db::Row();
    const Db::Row card = db().first(QStringLiteral("select * from HY_CARD where CARD=?"), {number});
    if (card.count() == 0) {
        prompter().warn(QStringLiteral("该会员卡号不存在！"));
        m_card.clear();
        return Check::Refused;
    }
    const QDate expiry = card.value(QStringLiteral("YXQZ")).toDate();
    // The expiry day itself still counts as valid, and a card without a valid expiry date does not
    // expire.
    if (expiry.isValid() && expiry < workDate()) {
        prompter().warn(QStringLiteral("该会员卡号已过期！\r\r有效期至：") + expiry.toString(QStringLiteral("yyyy-MM-dd")));
        m_card.clear();
        return Check::Refused;
    }
    // Any state other than 在用 refuses the card, and the state's own text goes into the message.
    const QString state = card.text(QStringLiteral("STATE")).trimmed();
    if (state != QStringLiteral("在用")) {
        prompter().warn(QStringLiteral("该会员卡号已") + state + QStringLiteral("！"));
        m_card.clear();
        return Check::Refused;
    }
    m_password = card.text(QStringLiteral("MM"));
    return showMember(card.text(QStringLiteral("KHBM"))) ? Check::Accepted : Check::NoMember;
}

// Reads a card and gives its number, empty when nothing was read or the card was refused. For most
// reader types the value read is a card number and takes the same checks as a typed one. For
// JBC2900 it is a member code, so the member is loaded first and a card is looked up from it.
QString CardInput::readFromReader()
{
    if (FormDM->GlobalSettings.CardType.trimmed() != QLatin1String("JBC2900")) {
        const QString number = CardHelper::ReadMemberCardNo();
        if (number.isEmpty())
            return {};
        return checkCard(number) == Check::Refused ? QString() : m_card;
    }
    const QString code = CardHelper::ReadMemberCardNo();
    if (code.isEmpty() || !showMember(code))
        return {};
    // A member may hold several cards; the order makes the lowest number in use the one taken.
    // With none in use the number stays empty, yet the member remains loaded and result() still
    // succeeds.
    const Db::Row card =
        db().first(QStringLiteral("select * from HY_CARD where KHBM=? and STATE=? order by CARD"), {code, QStringLiteral("在用")});
    m_card = card.count() > 0 ? card.text(QStringLiteral("CARD")) : QString();
    m_password = card.count() > 0 ? card.text(QStringLiteral("MM")) : QString();
    // showMember copied the card number held before this read into m_resultCard, so it has to be
    // set again once the right card is known.
    m_resultCard = m_card;
    return m_card;
}

// Drops the member as soon as the text differs from the number last checked, so result() cannot
// hand out a member for another number. Text equal to that number changes nothing, which lets the
// box be filled with it after a check.
void CardInput::cardTextChanged(const QString &text)
{
    if (text == m_card)
        return;
    m_memberCode.clear();
    m_memberName.clear();
    m_resultCard.clear();
    m_member = Db::Row();
}

// Loads the member by code and takes over m_card as the result card, so m_card should be set
// beforehand. On failure the code and name are emptied, which makes result() false.
bool CardInput::showMember(const QString &code)
{
    m_member = db().first(QStringLiteral("select * from BM_WLDW where BM=?"), {code});
    if (m_member.count() == 0) {
        prompter().warn(QStringLiteral("该会员卡号对应的会员不存在！"));
        m_memberCode.clear();
        m_memberName.clear();
        return false;
    }
    m_memberCode = code;
    m_memberName = m_member.text(QStringLiteral("MC"));
    m_resultCard = m_card;
    return true;
}

// Empty text without a member, so that it can be told apart from a member whose amount is zero.
QString CardInput::amountText(const QString &field) const
{
    if (m_member.count() == 0)
        return {};
    return DMForm::FormatNumber(0, 2, false, m_member.value(field).toDouble());
}

// The member code alone decides success; cardNo may be empty when a reader gave a member who has
// no card in use.
bool CardInput::result(QString &memberCode, QString &cardNo) const
{
    memberCode = m_memberCode;
    cardNo = m_resultCard;
    return !memberCode.isEmpty();
}

// Tests the card, then the old password, then the repeated new one, and stops at the first
// failure. `focus` is set just for the two password failures ("old" or "new"); without a card it
// is left as the caller had it.
bool CardInput::changePassword(const QString &oldPassword, const QString &newPassword, const QString &verify, QString *focus)
{
    if (m_card.isEmpty()) {
        prompter().warn(QStringLiteral("[会员卡号]还没有填写！"));
        return false;
    }
    if (!CardPassword::Matches(m_password, oldPassword)) {
        prompter().warn(QStringLiteral("[原密码]错，请重新填写！"));
        if (focus)
            *focus = QStringLiteral("old");
        return false;
    }
    if (newPassword != verify) {
        prompter().warn(QStringLiteral("[新密码]与[验证密码]不一致！，请重新填写！"));
        if (focus)
            *focus = QStringLiteral("new");
        return false;
    }
    // The hash is what goes into MM and into m_password. Keeping the member variable current lets
    // a second change in the same dialog be tested against the new password.
    const QString digest = CardPassword::Hash(newPassword);
    db().exec(QStringLiteral("update HY_CARD set MM=? where CARD=?"), {digest, m_card});
    m_password = digest;
    prompter().inform(QStringLiteral("修改密码成功！"));
    return true;
}

// Needs the HY_FK right instead of the old password, and tests that right before looking at the
// card.
bool CardInput::clearPassword()
{
    if (DMForm::LacksOtherRight(true, QStringLiteral("HY_FK")))
        return false;
    if (m_card.isEmpty()) {
        prompter().warn(QStringLiteral("[会员卡号]还没有填写！"));
        return false;
    }
    db().exec(QStringLiteral("update HY_CARD set MM=? where CARD=?"), {QString(), m_card});
    m_password.clear();
    prompter().inform(QStringLiteral("清空密码成功！"));
    return true;
}

// ---- the card issue ---------------------------------------------------------------------------

namespace {

CodeTableSpec memberSpec()
{
    CodeTableSpec spec;
    spec.table = QStringLiteral("BM_WLDW");
    spec.caption = QStringLiteral("发放会员卡");
    spec.codeColumn.clear();
    spec.failureText = SaveFailureText::Inline;
    return spec;
}

CodeTableSpec cardSpec()
{
    CodeTableSpec spec;
    spec.table = QStringLiteral("HY_CARD");
    spec.caption = QStringLiteral("会员卡");
    spec.keyColumns = {QStringLiteral("CARD")};
    spec.codeColumn.clear();
    spec.orderBy = QStringLiteral("CARD");
    spec.failureText = SaveFailureText::Inline;
    return spec;
}

} // namespace

// The single BM_WLDW row being issued. Editing the name refills the initials, and editing the
// level copies that level's terms onto the member.
class CardIssue::MemberRow : public CodeTableEditor {
public:
    explicit MemberRow(CardIssue &owner) : CodeTableEditor(memberSpec()), m_owner(owner) {}
    // Selects the row by member code; it takes effect at the next openNode, so call it first.
    void setCode(const QString &code) { spec().rowCondition = {QStringLiteral("BM=?"), {code}}; }
    void store(int row, const QString &field, const QVariant &value) { setInternal(row, field, value); }

protected:
    void fieldEdited(int row, const QString &field) override
    {
        if (field.compare(QLatin1String("MC"), Qt::CaseInsensitive) == 0)
            setInitials(row, QStringLiteral("MC"), QStringLiteral("JP"));
        else if (field.compare(QLatin1String("HYJB"), Qt::CaseInsensitive) == 0)
            copyLevel(row);
    }

public:
    // Copies discount, price and the two flags of the row's HYJB level into the member's own
    // columns, where ZK becomes SYZK and JG becomes SYJG. HYJB must already be stored in the row.
    // An unknown level leaves the four columns as they were.
    void copyLevel(int row)
    {
        const Db::Row l = db().first(QStringLiteral("select JG,ZK,SB_FLAG,SJ_FLAG from BM_HYJB where BM=?"),
                                     {rows().value(row, QStringLiteral("HYJB"))});
        if (l.count() == 0)
            return;
        setInternal(row, QStringLiteral("SYZK"), l.value(QStringLiteral("ZK")));
        setInternal(row, QStringLiteral("SYJG"), l.value(QStringLiteral("JG")));
        setInternal(row, QStringLiteral("SB_FLAG"), l.value(QStringLiteral("SB_FLAG")));
        setInternal(row, QStringLiteral("SJ_FLAG"), l.value(QStringLiteral("SJ_FLAG")));
    }

private:
    CardIssue &m_owner;
};

// The HY_CARD rows of one member. It fills in new rows, keeps a card number from being used twice,
// and remembers a changed validity span for the next row.
class CardIssue::CardRows : public CodeTableEditor {
public:
    explicit CardRows(CardIssue &owner) : CodeTableEditor(cardSpec()), m_owner(owner) {}
    void setMember(const QString &code) { spec().rowCondition = {QStringLiteral("KHBM=?"), {code}}; }
    void store(int row, const QString &field, const QVariant &value) { setInternal(row, field, value); }

protected:
    // The expiry is the work date plus the owner's current span: with 30 days, a card issued on
    // the 1st of a 31-day month runs to the 31st. The span therefore has to be set before the
    // first row is inserted.
    void initRow(int row) override
    {
        setInternal(row, QStringLiteral("FKRQ"), workDay());
        setInternal(row, QStringLiteral("YXQZ"), workDay().addDays(m_owner.m_validity));
        setInternal(row, QStringLiteral("STATE"), QStringLiteral("在用"));
        setInternal(row, QStringLiteral("CZY"), FormDM->SessionOperator.Name);
    }
    // Decides whether a typed card number may stand. The rows in the grid are searched first,
    // since they may not be in the database yet, then HY_CARD. A number held by another existing
    // member is refused, one held by nobody is accepted. A row left by a deleted member is removed
    // at the edit itself, outside the transaction of the save.
    bool acceptEdit(int row, const QString &field, const QVariant &value) override
    {
        if (field.compare(QLatin1String("CARD"), Qt::CaseInsensitive) != 0)
            return true;
        const QString number = value.toString().trimmed();
        // A blank number may stand while editing; the save removes such rows.
        if (number.isEmpty())
            return true;
        for (int r = 0; r < rows().rowCount(); ++r)
            if (r != row && rows().value(r, QStringLiteral("CARD")).toString() == number) {
                prompter().warn(QStringLiteral("该卡号已被[") + m_owner.memberValue(QStringLiteral("BM")) + QLatin1Char('-')
                                + m_owner.memberValue(QStringLiteral("MC")) + QStringLiteral("]使用!"));
                return false;
            }
        const Db::Row card = db().first(QStringLiteral("select KHBM from HY_CARD where CARD=?"), {number});
        if (card.count() == 0)
            return true;
        const QString holder = card.text(QStringLiteral("KHBM"));
        const Db::Row member = db().first(QStringLiteral("select BM,MC from BM_WLDW where BM=?"), {holder});
        if (member.count() > 0) {
            if (holder == m_owner.memberValue(QStringLiteral("BM")) && originalCard(number))
                return true; // the member's own card, read with the dialog
            prompter().warn(QStringLiteral("该卡号已被[") + holder + QLatin1Char('-') + member.text(QStringLiteral("MC"))
                            + QStringLiteral("]使用!"));
            return false;
        }
        // A card left by a deleted member is free again.
        db().exec(QStringLiteral("delete from HY_CARD where CARD=?"), {number});
        return true;
    }
    // A changed expiry becomes the span for cards added later in this dialog: issued on the 1st
    // and set to the 11th gives 10 days. The stored setting is not touched here.
    void fieldEdited(int row, const QString &field) override
    {
        if (field.compare(QLatin1String("YXQZ"), Qt::CaseInsensitive) != 0)
            return;
        const QDate from = rows().value(row, QStringLiteral("FKRQ")).toDate();
        const QDate to = rows().value(row, QStringLiteral("YXQZ")).toDate();
        if (from.isValid() && to.isValid())
            m_owner.m_validity = int(from.daysTo(to));
    }

private:
    bool originalCard(const QString &number) const
    {
        return db().first(QStringLiteral("select 1 from HY_CARD where CARD=? and KHBM=?"),
                          {number, m_owner.memberValue(QStringLiteral("BM"))})
                   .count()
               > 0;
    }
    CardIssue &m_owner;
};

CardIssue::CardIssue(const QString &memberCode, QObject *parent)
    : QObject(parent), m_member(std::make_unique<MemberRow>(*this)), m_cards(std::make_unique<CardRows>(*this))
{
    // The top level, the level list and the validity span are loaded before showMember at the end,
    // because a new member takes its level from the first and its first card takes its expiry from
    // the last.
    BLL_1::TopMemberLevel(m_levelCode, m_levelPrice, m_levelDouble, m_levelUpgrade, m_levelDiscount);
    m_levels.load(db().select(QStringLiteral("select BM,MC,JG,ZK,SB_FLAG,SJ_FLAG from BM_HYJB order by BM")));
    m_mayEdit = !DMForm::LacksOtherRight(false, QStringLiteral("HY_BJ"));
    m_validity = CardValidityDays();
    m_categories.load(db().select(QStringLiteral("select * from BM_DWLB where LX=3 and QY_FLAG='T' order by BM")));
    // Indents each category name by four spaces per CC step to show the tree in a flat list: a CC
    // of 2 puts eight spaces before the name.
    for (int r = 0; r < m_categories.rowCount(); ++r)
        m_categories.setValue(r, QStringLiteral("MC"),
                              QString(4 * m_categories.value(r, QStringLiteral("CC")).toInt(), QLatin1Char(' '))
                                  + m_categories.value(r, QStringLiteral("MC")).toString());
    resolvePrintFormat();
    showMember(memberCode);
}

CardIssue::~CardIssue() = default;

CodeTableEditor &CardIssue::member() { return *m_member; }
CodeTableEditor &CardIssue::cards() { return *m_cards; }

// Gives empty text when there is no member row, so callers can compare or trim without testing for
// a row.
QString CardIssue::memberValue(const QString &field) const
{
    RowSetModel &rows = m_member->rows();
    return rows.rowCount() > 0 ? rows.value(0, field).toString() : QString();
}

// Writes through the model's setData in the edit role, as a user's edit would, and does nothing
// when the member may not be edited. The defaults of a new row go in through store instead.
void CardIssue::setMemberValue(const QString &field, const QVariant &value)
{
    RowSetModel &rows = m_member->rows();
    if (rows.rowCount() == 0 || !memberEditable())
        return;
    rows.setData(rows.index(0, rows.indexOfField(field)), value, Qt::EditRole);
}

// Opens the member, or starts a new one when the code finds no row, then derives the ticks and
// opens the cards. The cards come last because they are selected by the member's BM, which
// newMember may just have set.
void CardIssue::showMember(const QString &code)
{
    m_member->setCode(code);
    m_member->openNode(QStringLiteral("*"));
    m_new = m_member->rows().rowCount() == 0;
    if (m_new)
        newMember(code);
    m_ticked.clear();
    const QString jwbs = memberValue(QStringLiteral("JWBS"));
    for (const QString &name : ConditionNames())
        if (jwbs.contains(name))
            m_ticked << name;
    m_cards->setMember(memberValue(QStringLiteral("BM")));
    m_cards->openNode(QStringLiteral("*"));
    // A member without cards gets one row with the member code proposed as its card number. It
    // goes in through store and can be overwritten by the operator.
    if (m_cards->rows().rowCount() == 0) {
        const int row = m_cards->insertRow();
        if (row >= 0)
            m_cards->store(row, QStringLiteral("CARD"), memberValue(QStringLiteral("BM")));
    }
}

// Fills the defaults of a new member. The category stays empty on purpose of the check in save,
// which refuses the member until one is chosen.
void CardIssue::newMember(const QString &code)
{
    const int row = m_member->insertRow();
    if (row < 0)
        return;
    auto set = [&](const char *field, const QVariant &value) { m_member->store(row, QLatin1String(field), value); };
    set("BM", code.isEmpty() ? QVariant() : QVariant(code));
    set("LB", QVariant());
    set("DH", QString());
    set("SJ", QString());
    const QString department = PartnerEditor::FirstOperatorDepartment();
    set("LLBM", department.isEmpty() ? QVariant() : QVariant(department));
    set("LLR", FormDM->SessionOperator.Code);
    set("DWLX", 3);
    // copyLevel reads HYJB back from the row, so the level is stored before it is called. Without
    // a top level both steps are left out.
    if (!m_levelCode.isEmpty()) {
        set("HYJB", m_levelCode);
        m_member->copyLevel(row);
    }
    set("DJRQ", workDay());
    set("XYTS", 360);
    set("SJ_FLAG", QStringLiteral("T"));
    set("QY_FLAG", QStringLiteral("T"));
}

// A database error gives an empty code instead of an exception; chooseCategory then stores no
// code, and save asks for it.
QString CardIssue::nextMemberCode(const QString &category) const
{
    try {
        return BLL_1::NextTableCode(QString(), category, QStringLiteral("0001"), QStringLiteral("BM_WLDW"), QStringLiteral("lb"));
    } catch (const Db::Error &) {
        return {};
    }
}

// Gives a new member the next code of the chosen category. A saved member keeps its code, because
// save clears m_new. The cards are reopened under the new code, and the first card number is
// proposed from it again.
void CardIssue::chooseCategory(const QString &category)
{
    if (!m_new || m_member->rows().rowCount() == 0)
        return;
    m_member->store(0, QStringLiteral("LB"), category);
    const QString code = nextMemberCode(category);
    m_member->store(0, QStringLiteral("BM"), code.isEmpty() ? QVariant() : QVariant(code));
    m_cards->setMember(code);
    m_cards->openNode(QStringLiteral("*"));
    if (m_cards->rows().rowCount() == 0) {
        const int row = m_cards->insertRow();
        if (row >= 0)
            m_cards->store(row, QStringLiteral("CARD"), code);
    }
}

// The names are found in JWBS by plain text search and removed the same way, so no name may be
// contained in another one. A new entry has to keep to that.
QStringList CardIssue::ConditionNames()
{
    return {QStringLiteral("糖尿病"), QStringLiteral("高血压"), QStringLiteral("心脏病"), QStringLiteral("皮肤病"),
            QStringLiteral("常用药"), QStringLiteral("保健品"), QStringLiteral("儿童用药")};
}

bool CardIssue::conditionTicked(const QString &name) const { return m_ticked.contains(name); }

// Adds or removes one name in the 、-separated text and keeps whatever else was typed there. From
// "糖尿病、高血压", clearing 糖尿病 removes it with its separator and leaves "高血压". Clearing 高血压 first
// leaves "糖尿病、", and the trailing separator is then cut off.
QString CardIssue::JwbsWithCondition(const QString &jwbs, const QString &name, bool ticked)
{
    const QString sep = QStringLiteral("、");
    QString out = jwbs;
    if (ticked) {
        // A name already in the text is not added a second time.
        if (!out.contains(name))
            out += (out.isEmpty() ? QString() : sep) + name;
        return out;
    }
    out.remove(name + sep);
    out.remove(name);
    if (out.endsWith(sep))
        out.chop(sep.size());
    return out;
}

// Keeps the tick list and the JWBS text in step; the list takes a name once even if it is ticked
// repeatedly.
void CardIssue::setCondition(const QString &name, bool ticked)
{
    if (ticked && !m_ticked.contains(name))
        m_ticked << name;
    if (!ticked)
        m_ticked.removeAll(name);
    setMemberValue(QStringLiteral("JWBS"), JwbsWithCondition(memberValue(QStringLiteral("JWBS")), name, ticked));
}

int CardIssue::addCard() { return m_cards->insertRow(); }

bool CardIssue::hasUnsavedChanges() const { return m_member->hasPendingChanges() || m_cards->hasPendingChanges(); }

// Checks the required fields, tidies the card rows, then writes cards and member together. Returns
// false when nothing was written, which writeCard and print rely on to stop.
bool CardIssue::save(bool silent)
{
    if (m_member->rows().rowCount() == 0)
        return false;
    // The first empty field in the order category, code, name is the one reported.
    const char *missing = memberValue(QStringLiteral("LB")).trimmed().isEmpty()   ? "会员类别"
                          : memberValue(QStringLiteral("BM")).trimmed().isEmpty() ? "会员编码"
                          : memberValue(QStringLiteral("MC")).trimmed().isEmpty() ? "会员名称"
                                                                                  : nullptr;
    if (missing) {
        prompter().warn(QStringLiteral("当前行的[") + QString::fromUtf8(missing) + QStringLiteral("]还没有填写呢！"));
        return false;
    }
    RowSetModel &cards = m_cards->rows();
    // Runs from the last row up, so that deleting a row does not shift the ones still to be
    // visited.
    for (int r = cards.rowCount() - 1; r >= 0; --r)
        if (cards.value(r, QStringLiteral("CARD")).toString().trimmed().isEmpty())
            m_cards->deleteRow(r);
    // Card rows may have been made before the code or name was final, so both are brought up to
    // the member's present values just before writing.
    for (int r = 0; r < cards.rowCount(); ++r) {
        if (cards.value(r, QStringLiteral("KHBM")).toString() != memberValue(QStringLiteral("BM")))
            m_cards->store(r, QStringLiteral("KHBM"), memberValue(QStringLiteral("BM")));
        // The name at the save; stored as a change so the row is written with it.
        if (cards.value(r, QStringLiteral("KHMC")).toString() != memberValue(QStringLiteral("MC")))
            cards.setValue(r, QStringLiteral("KHMC"), memberValue(QStringLiteral("MC")));
    }
    try {
        // One transaction covers both tables, so a failure in the member's row also keeps the
        // cards from being stored.
        Db::Transaction tx(db());
        m_cards->writeBatch(db());
        m_member->writeBatch(db());
        tx.commit();
    } catch (const std::exception &e) {
        prompter().warn(QStringLiteral("保存失败！原因：") + QString::fromUtf8(e.what()));
        return false;
    }
    // The changes are marked as saved after the commit and not earlier; after a failed write they
    // are still pending and the operator can save again.
    m_cards->acceptBatch();
    m_member->acceptBatch();
    m_new = false;
    if (!silent)
        prompter().inform(QStringLiteral("保存成功！"));
    return true;
}

// Saves first, so the number put on the card belongs to a stored row. Without a current row the
// first card is used, and with no cards at all nothing is written.
void CardIssue::writeCard()
{
    if (!save(true))
        return;
    RowSetModel &cards = m_cards->rows();
    const int row = cards.currentRow() >= 0 ? cards.currentRow() : 0;
    if (row >= cards.rowCount())
        return;
    CardHelper::WriteMemberCardNo(cards.value(row, QStringLiteral("CARD")).toString(),
                                  cards.value(row, QStringLiteral("KHBM")).toString());
}

// Fills the member from an identity card on the two reader types named here; any other type does
// nothing. Both models are given a current row first, and the cards are passed as null when there
// are none.
void CardIssue::readIdCard()
{
    const QString type = FormDM->GlobalSettings.CardType.trimmed();
    RowSetModel &member = m_member->rows();
    RowSetModel &cards = m_cards->rows();
    if (member.rowCount() == 0)
        return;
    member.setCurrentRow(0);
    if (cards.currentRow() < 0 && cards.rowCount() > 0)
        cards.setCurrentRow(0);
    if (type == QLatin1String("DKQ-116D"))
        CardHelper::ReadIdCardInfo116D(member, cards.rowCount() > 0 ? &cards : nullptr, 0);
    else if (type == QLatin1String("DKQ-A16D"))
        CardHelper::ReadIdCardInfoA16D(member, cards.rowCount() > 0 ? &cards : nullptr, 0);
}

// ---- the card list ----------------------------------------------------------------------------

CardList::CardList(const SqlCondition &condition, QObject *parent) : QObject(parent), m_given(condition)
{
    m_rows.setObjectName(QStringLiteral("SQL_HY_CARD"));
    m_pageSize = BLL_1::EffectivePageSize(BLL_1::FormPageSize(settingsSection()), 6);
}

// The texts offered here come back through setFilter, where condition() picks the table by them.
QStringList CardList::FilterItems() { return BLL_1::PartnerFilterItems(1); }

void CardList::setFilter(const QString &item, const QString &text)
{
    m_filterItem = item;
    m_filterText = text;
}

void CardList::setPageSize(int size) { m_pageSize = BLL_1::EffectivePageSize(std::max(size, 0), 6); }

// Builds the condition from the join, the filter, the condition given at construction and the
// department scope. Each part's parameters are appended in the order of its text, since the
// placeholders are positional. The join leaves out cards whose member no longer exists.
SqlCondition CardList::condition() const
{
    SqlCondition where{QStringLiteral("C.KHBM=B.BM"), {}};
    // The card columns belong to C, the member columns to B.
    SqlCondition filter;
    if (m_filterItem == QStringLiteral("卡号") || m_filterItem == QStringLiteral("状态"))
        filter = BLL_1::PartnerFilterClause(m_filterItem, m_filterText, QStringLiteral("C"), 1);
    else
        filter = BLL_1::PartnerFilterClause(m_filterItem, m_filterText, QStringLiteral("B"), 0);
    // The brackets keep an "or" inside the filter from escaping the join: "a or b" becomes
    // "C.KHBM=B.BM and (a or b)".
    if (!filter.isEmpty())
        where += {QStringLiteral(" and (") + filter.text + QLatin1Char(')'), filter.params};
    if (!m_given.isEmpty())
        where += {QStringLiteral(" and (") + m_given.text + QLatin1Char(')'), m_given.params};
    addMemberScope(where, QStringLiteral("B.LLBM"));
    return where;
}

// Loads one page. The page is held between 1 and the last known count: with 3 pages known, 0
// becomes 1 and 5 becomes 3. Before the first load the count is 0 and sets no upper limit.
void CardList::refresh(int page)
{
    m_page = std::max(page, 1);
    if (m_pageCount > 0 && m_page > m_pageCount)
        m_page = m_pageCount;
    int pages = m_pageCount, records = m_recordCount;
    const Db::Rows rows = BLL_1::OpenPagedQuery(
        QStringLiteral("HY_CARD C,BM_WLDW B"), QStringLiteral("C.CARD"),
        QStringLiteral("C.CARD,B.BM,B.MC,B.DZ,B.DH,B.SJ,B.CZ,B.XB,B.SR,B.JWBS,B.DWZY,B.ZJXFRQ,B.JP,C.FKRQ,C.YXQZ,C.STATE,C.CZY,C.BZ"),
        condition(), m_pageSize, m_page, pages, records);
    // Without paging the whole list is one page, or none when it is empty, and the counts are
    // taken from the rows themselves.
    if (m_pageSize <= 0) {
        pages = rows.empty() ? 0 : 1;
        records = int(rows.size());
    }
    m_pageCount = pages;
    m_recordCount = records;
    // The rows are read afresh, so deletions not yet saved are forgotten and those cards show up
    // again.
    m_deleted.clear();
    m_rows.load(rows);
}

// Takes the row out of the list and notes its number; HY_CARD is unchanged until save. The number
// must be read before removeRow, after which the index means another row.
bool CardList::deleteCurrent()
{
    const int row = m_rows.currentRow();
    if (row < 0 || DMForm::LacksOtherRight(true, QStringLiteral("HY_Delete")))
        return false;
    m_deleted << m_rows.value(row, QStringLiteral("CARD")).toString();
    m_rows.removeRow(row);
    return true;
}

// Deletes the noted cards all together or not at all. The list of numbers is emptied after the
// commit, so a failed save can be repeated.
bool CardList::save()
{
    try {
        Db::Transaction tx(db());
        for (const QString &card : m_deleted)
            db().exec(QStringLiteral("delete from HY_CARD where CARD=?"), {card});
        tx.commit();
    } catch (const std::exception &e) {
        prompter().warn(QStringLiteral("保存失败！原因：") + QString::fromUtf8(e.what()));
        return false;
    }
    m_deleted.clear();
    prompter().inform(QStringLiteral("保存成功！"));
    return true;
}

void CardList::writeCard()
{
    const int row = m_rows.currentRow();
    if (row < 0)
        return;
    CardHelper::WriteMemberCardNo(m_rows.value(row, QStringLiteral("CARD")).toString(),
                                  m_rows.value(row, QStringLiteral("BM")).toString());
}

// Gives an empty array when the resource cannot be opened.
QByteArray CardIssue::DefaultCardTemplate()
{
    QFile file(QStringLiteral(":/members/templates/HYK.xml"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void CardIssue::RegisterStarterTemplate()
{
    PrintFormats::setStarterTemplate(PrintFormats::Family::Bill, printKind(), DefaultCardTemplate());
}

void CardIssue::resolvePrintFormat()
{
    try {
        m_format = DMForm::ResolveBillPrintFormat(printKind());
    } catch (const Db::Error &) {
        // Without its format the card is not printed; the dialog works on.
        m_format = {};
    }
}

// Collects what the card template can refer to: the member's fields as variables, the member and
// card rows as row sets, and a lookup for the remaining names. That lookup holds this object, so
// the returned data must not outlive it.
std::unique_ptr<Report::ReportData> CardIssue::cardData()
{
    RowSetModel &member = m_member->rows();
    RowSetModel &cards = m_cards->rows();
    auto data = std::make_unique<Report::ReportData>();
    QVariantMap values;
    if (member.rowCount() > 0)
        for (int f = 0; f < member.fieldCount(); ++f)
            values.insert(member.fieldAt(f).name, member.value(0, member.fieldAt(f).name));
    data->setVariables(values);
    data->addRowSet(QStringLiteral("SQL_ZB"), member);
    data->addRowSet(QStringLiteral("MX"), cards);
    // Prints the level's name in place of the code stored in HYJB. Other names give nullopt,
    // meaning not answered here, while a level missing from the list gives empty text.
    const auto own = [this](const QString &name) -> std::optional<QVariant> {
        if (name.compare(QLatin1String("HYJB"), Qt::CaseInsensitive) != 0)
            return std::nullopt;
        const QString level = memberValue(QStringLiteral("HYJB"));
        for (int r = 0; r < m_levels.rowCount(); ++r)
            if (m_levels.value(r, QStringLiteral("BM")).toString() == level)
                return m_levels.value(r, QStringLiteral("MC"));
        return QVariant(QString());
    };
    data->setValueRequest(DMForm::ReportVariables(member, cards, QStringLiteral("会员卡"), 0, own));
    return data;
}

Report::Document CardIssue::cardDocument(QStringList *problems)
{
    const Report::Template tpl = DMForm::BillTemplate(m_format, DefaultCardTemplate(), problems);
    const std::unique_ptr<Report::ReportData> data = cardData();
    Report::Document document = Report::layoutReport(tpl, *data);
    // The caller's list is added to, so template problems already in it are kept.
    if (problems)
        *problems << document.problems;
    return document;
}

// Saves before printing, so the printed card matches the stored one. The save comes first in the
// test and is therefore done even when a missing format or print function then ends the call with
// false.
bool CardIssue::print(const std::function<bool(const Report::Document &, bool preview)> &printDocument)
{
    if (!save(true) || m_format.fileName.isEmpty() || !printDocument)
        return false;
    return printDocument(cardDocument(), m_format.preview);
}
