#pragma once
// Around the prescription record: the remote review manager 远程审方 (the list from which
// counters submit prescriptions and remote pharmacists receive and review them, with the
// new-submission reminder), the header edit, the registration of reviewed prescriptions against
// audited sales 处方登记, and the prescription settings of this computer with the code lists
// BM_CF.

#include "Database.h"
#include "Prescription.h"
#include "RowSetModel.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

/// The manager's list: a returned prescription (state 5) is drawn red.
class PrescriptionManagerRows : public RowSetModel {
public:
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
};

/// The manager's rules; the window shows `rows()` and calls these.
class PrescriptionManager {
public:
    /// The names of the state radio group, index 0 (全部状态) to 5.
    static QStringList StateNames();

    /// Reads the operator's title, post and national code and the settings.
    explicit PrescriptionManager(Db::Connection &db);

    RowSetModel &rows() { return m_rows; }

    /// [CFD] SFLX, YZLX, JGSJ and Sound, read again after the settings dialog.
    void loadSettings();
    Prescription::ReviewMode reviewMode() const { return m_reviewMode; }
    Prescription::VerifyMode verifyMode() const { return m_verifyMode; }
    /// The reminder's interval in milliseconds; 0 for none (JGSJ 0 or not a number).
    int reminderInterval() const { return m_interval * 1000; }
    /// The reminder sound: a name without "\" or "/" from the folder Sound of the program folder.
    QString soundFile() const;

    struct Query {
        QDate from, to;
        QString department; ///< a department code, or "%" / empty for the operator's scope
        int state = 0;      ///< 0 all, 1 to 5
        QString id, name, address, phone;
    };
    /// 查询: the rows of the query, all typed values bound; the cursor on the last row, whose
    /// creation time moves the latest one forward. Clears the filter. Throws Db::Error.
    void query(const Query &q);
    void setFilter(const QString &text);
    QString filter() const { return m_filter; }
    bool locate(const QString &id);
    QDateTime latestCreation() const { return m_latest; }

    struct Buttons {
        bool submit = false, receive = false, review = false, edit = false, remove = false;
        QString editCaption = QStringLiteral("编辑[&M]");
    };
    /// The buttons of the current row's state.
    Buttons buttons() const;
    QString currentId() const;

    /// 提交 (1 or 5 to 2; the reviewed flag SH stays) and 接收 (2 to 3, the operator as pharmacist), each only while the
    /// row's state is still the one shown. True when the row changed.
    bool submit();
    bool receive();

    enum class ReviewWay { None, RemoteForm, OnSiteDialog };
    /// 审方: the refusals of the remote review (post, title against the type), else the way to
    /// review the current row.
    ReviewWay reviewWay();
    /// The on-site dialog's result written into the current row's prescription. Throws Db::Error.
    void writeOnSiteReview(const PrescriptionReviewResult &result);

    /// 删除 of the current row: the CFD Delete right, the maker unless "admin", the question;
    /// then its lines and header in one transaction ("删除失败！" and the reason on an error,
    /// the row staying listed).
    bool removeCurrent();

    /// The reminder's question: a submitted prescription created after the latest listed one.
    bool hasNewSubmissions();

    /// Whether double-click opens the header edit (the other right CFTZ, tested once).
    bool mayEditHeaders() const { return m_mayEditHeaders; }
    void setMayEditHeaders(bool on) { m_mayEditHeaders = on; }

private:
    bool changeState(const QString &to, const QString &extraColumn, const QString &extraValue, const QString &what);

    Db::Connection &m_db;
    PrescriptionManagerRows m_rows;
    Db::Rows m_all;
    QString m_filter;
    QDateTime m_latest;
    QString m_title, m_post, m_nationalCode;
    Prescription::ReviewMode m_reviewMode = Prescription::ReviewMode::OnSite;
    Prescription::VerifyMode m_verifyMode = Prescription::VerifyMode::Password;
    int m_interval = 0;
    QString m_sound;
    bool m_mayEditHeaders = false;
};

/// 处方标题信息编辑: the header of a prescription corrected in any state.
class PrescriptionHeaderEdit {
public:
    /// Opens the header of `id` and fills the lists. Throws Db::Error.
    PrescriptionHeaderEdit(Db::Connection &db, const QString &id);
    RowSet &header() { return m_header; }
    QStringList sources() const { return m_sources; }
    QStringList types() const { return m_types; }
    QStringList doctors() const { return m_doctors; }
    QStringList dispensers() const { return m_dispensers; }
    QStringList pharmacists() const { return m_pharmacists; }
    void setValue(const QString &field, const QVariant &value);
    /// SR typed: a date sets NL as the prescription form does.
    void setBirthDate(const QString &text);
    /// The customer chosen (BM_WLDW): code, name, address, birthday, phone, ID card and sex.
    void fillCustomer(const QString &code);
    /// 保存: the required fields in order, then the header in one transaction. `focusField`
    /// names the field refused.
    bool save(QString *focusField = nullptr);
    bool modified() const;
    /// Closing with changes asks first; false keeps the dialog open.
    bool closeQuery();

private:
    Db::Connection &m_db;
    BillRowSet m_header;
    QStringList m_sources, m_types, m_doctors, m_dispensers, m_pharmacists;
};

/// 处方登记: audited sales of prescription drugs, and the reviewed prescription attached to one.
class PrescriptionRegistration {
public:
    explicit PrescriptionRegistration(Db::Connection &db);
    RowSetModel &bills() { return m_bills; }
    RowSetModel &lines() { return m_lines; }
    /// 汇总. Throws Db::Error.
    void query(const QDate &from, const QDate &to, const QString &department, bool onlyUnregistered);
    /// The current bill's lines in XH order. Throws Db::Error.
    void showLines();
    /// "登记处方[D]" for a bill without prescription, else "重选处方[C]".
    QString buttonCaption() const;
    /// The text kept in NR: per line name, blank, quantity and unit, blank, batch, blank, expiry;
    /// the lines joined by ";".
    static QString PrescriptionText(const RowSet &lines);
    /// The current bill linked to prescription `id` (ID_CFD, NR cut to 250 characters) and the
    /// prescription marked used, in one transaction. True when written.
    bool registerPrescription(const QString &id);

private:
    Db::Connection &m_db;
    RowSetModel m_bills, m_lines;
};

/// 选项配置: the prescription settings of this computer and the code lists of BM_CF.
class PrescriptionSettings {
public:
    /// The kinds of 资料类型 in order: code and name.
    static QList<QPair<QString, QString>> Kinds();

    explicit PrescriptionSettings(Db::Connection &db);
    QString captureDevice, fingerprint, interval, sound, readerModel, readerPort;
    int reviewMode = 1, verifyMode = 1;
    /// Writes the eight settings.
    void saveSettings() const;

    /// Lists the code list of `kind`. Throws Db::Error.
    void openKind(const QString &kind);
    QString kind() const { return m_kind; }
    RowSetModel &list() { return m_list; }
    /// A new row: BM the kind, XH the count of rows + 1.
    int appendRow();
    /// MC typed: JP follows.
    void setName(int row, const QString &name);
    void removeRow(int row);
    bool modified() const { return m_modified; }
    /// 保存: the settings, then the list (refused while a row has no name) in one transaction.
    bool save();
    bool closeQuery();

private:
    Db::Connection &m_db;
    QString m_kind;
    RowSetModel m_list;
    bool m_modified = false;
};
