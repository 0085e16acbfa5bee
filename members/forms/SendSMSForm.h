#pragma once
// "短信群发": recipients picked from the group tree and its paged lists, narrowed by conditions
// and ticked, their mobile numbers collected in the recipient list, and one text sent to them at
// once or at a set time. "常用短语选择" (TFormSendSMS_Choice) keeps the phrase templates.

#include "BulkMessages.h"

#include <QDialog>
#include <QSet>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QTimeEdit;
class QTreeWidget;
class QTreeWidgetItem;

class TFormSendSMS : public QWidget {
    Q_OBJECT
public:
    explicit TFormSendSMS(QWidget *parent = nullptr);

    QTreeWidget *TreeView1 = nullptr;
    QTableWidget *DBGridEh1 = nullptr;
    QLineEdit *Edit_Filter = nullptr, *Edit_PageSize = nullptr, *Edit_Mobile = nullptr;
    QComboBox *ComboBox_Filter = nullptr;
    QComboBox *ComboBox_Col[3] = {};
    QLineEdit *Edit_Value[3] = {};
    QListWidget *ListBox_Mobile = nullptr;
    QGroupBox *GroupBox_Mobile = nullptr;
    QPlainTextEdit *Memo_Content = nullptr;
    QCheckBox *CheckBox_Timer = nullptr;
    QDateEdit *DatePicker = nullptr;
    QTimeEdit *TimePicker = nullptr;
    QLabel *stTitle = nullptr, *stPage = nullptr;
    QPushButton *btFirst = nullptr, *btPrior = nullptr, *btNext = nullptr, *btLast = nullptr;

    /// Reloads the list of the current group from page `page`.
    void reload(int page = 1);
    /// 全选 / 全撤.
    void tickAll(bool on);
    /// "添加电话到[接收短信号码列表]中".
    void collectMobiles();
    /// "添加": the number typed.
    void addTyped();
    /// "发送短信[&S]".
    void send();
    /// "保存短语".
    void savePhrase();
    /// "选择短语".
    void choosePhrase();
    /// The group of a tree node.
    static BulkMessages::Group groupOf(const QTreeWidgetItem *item);

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildTree();
    void nodeChosen(QTreeWidgetItem *item);
    void showRows(const Db::Rows &rows);
    void updateMobileCaption();
    void insertCompany(int which);

    BulkMessages::Group m_group;
    QString m_topCaption, m_nodeCaption;
    int m_pageSize = 0, m_page = 1, m_pageCount = 0, m_recordCount = 0;
    bool m_allowed = true;
    Db::Rows m_rows;
};

class TFormSendSMS_Choice : public QDialog {
    Q_OBJECT
public:
    explicit TFormSendSMS_Choice(QWidget *parent = nullptr);

    QString chosenText() const { return m_chosen; }

    QTreeWidget *TreeView1 = nullptr;
    QTableWidget *DBGridEh1 = nullptr;
    QPlainTextEdit *DBMemo1 = nullptr;
    QLineEdit *Edit_LB = nullptr;
    QCheckBox *CheckBox1 = nullptr;

    void addCategory();
    void deleteCategory();
    void addTemplate();
    void deleteTemplate();
    bool save();
    void choose();

protected:
    void reject() override;

private:
    void buildTree();
    void openCategory(const QString &name);
    QString currentCategory() const;
    bool askSaveIfChanged(const QString &question);

    QString m_category, m_chosen;
    bool m_changed = false;
    bool m_loading = false;
    QList<int> m_deleted;
};
