#pragma once
// "提醒事项": the six counts after login, each with a button that opens its report.

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QStatusBar;

class TFormRemind : public QDialog {
    Q_OBJECT
public:
    /// `openItem` clicks a main-window menu item (the item's own right applies).
    explicit TFormRemind(QWidget *owner, std::function<void(const QString &item)> openItem = {});
    ~TFormRemind() override;

    QComboBox *ComboBox_BM = nullptr;
    QLineEdit *Edit_Days[6] = {};  ///< expiring, partners, departments, birthdays, slow-moving, unsettled age
    QLineEdit *Edit_Count[6] = {};
    QLineEdit *Edit_Total = nullptr;
    QPushButton *btDetails[6] = {};
    QPushButton *btRefresh = nullptr, *btExit = nullptr;
    QCheckBox *CheckBox_NoShow = nullptr;
    QStatusBar *StatusBar1 = nullptr;

public slots:
    void btRefreshClick();

private:
    std::function<void(const QString &)> m_openItem;
    double m_slowQuantity = 0;
};
