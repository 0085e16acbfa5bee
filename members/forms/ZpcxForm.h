#pragma once
// The promotion windows: the manager "赠品促销管理" (TFormZpcxManager) assigning drugs to the
// single-drug schemes of a department, the scheme dialog "赠品促销方案" (TFormZL_ZPCX) and the
// whole-store discount "全场打折方案" (TFormZpcx_All). The rules are Promotions'.

#include "Database.h"
#include "RowSetModel.h"

#include <QDialog>
#include <QVariantMap>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTabBar;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

class TFormZL_ZPCX : public QDialog {
    Q_OBJECT
public:
    explicit TFormZL_ZPCX(QWidget *owner = nullptr);

    QComboBox *ComboBox_BM = nullptr;
    QTableWidget *DBGridEh1 = nullptr;
    QGroupBox *TabSheet1 = nullptr, *TabSheet2 = nullptr;
    QHash<QString, QLineEdit *> edits; ///< the details by field
    QCheckBox *DBCheckBox_YQFB = nullptr;

    void openDepartment();
    void appendScheme();
    void deleteScheme();
    bool save();
    /// A typed gift-drug code (or one picked from the chooser).
    void giftDrugText(const QString &text, bool picked);
    void clearRewards();
    QVariantMap &current();
    int currentRow() const;

protected:
    void reject() override;

private:
    void showRow(int row);
    void rowToGrid(int row);
    void fieldEdited(const QString &field, const QString &text);

    QString m_department;
    QList<QVariantMap> m_rows;
    QStringList m_removed;
    bool m_changed = false, m_loading = false;
    QVariantMap m_none;
};

class TFormZpcx_All : public QDialog {
    Q_OBJECT
public:
    explicit TFormZpcx_All(QWidget *owner = nullptr);
    QCheckBox *Enabled = nullptr, *MembersOnly = nullptr;
    QCheckBox *Day[7] = {};
    QLineEdit *Edit_Rate = nullptr, *Edit_Points = nullptr, *Edit_MonthDays = nullptr;
    QTableWidget *DBGridEh1 = nullptr;
    void tickAll(bool on);
    bool save();
};

class TFormZpcxManager : public QWidget {
    Q_OBJECT
public:
    explicit TFormZpcxManager(QWidget *parent = nullptr);

    QComboBox *ComboBox_BM = nullptr, *ComboBox_ZPCX = nullptr, *ComboBox_Filter = nullptr;
    QComboBox *ComboBox_Price[3] = {};
    QLineEdit *Edit_Price[3] = {}, *Edit_Filter = nullptr;
    QTabBar *TabControl1 = nullptr;
    QTreeWidget *TreeView1 = nullptr;
    QTableWidget *DBGridEh1 = nullptr;
    QPushButton *btAll = nullptr;

    void loadSchemes();
    void summarise();
    /// The double click on a listed drug: add it to or remove it from the scheme.
    void moveDrug(int row, bool ask = true);
    void moveAll();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showRows();
    QString department() const;
    QString scheme() const;
    QString category() const;

    RowSetModel m_departments;
    Db::Rows m_rows;
};
