#pragma once
// The counter program's launcher: ten numbered buttons (and the digit keys) open the counter
// functions modally, each behind its right; the status bar shows the account set, the operator,
// the computer and the members' birthdays; Ctrl+Alt+L locks the screen. Closing the launcher
// ends the program: its shut-down runs then.

#include <QDialog>

#include <array>

class QLabel;
class QMenu;
class QAction;
class QPushButton;
class QStatusBar;
class TFormDM;

class TFormPosMain : public QDialog {
    Q_OBJECT
public:
    explicit TFormPosMain(TFormDM &dm, QWidget *parent = nullptr);

    /// The refusal has been shown when the function of the right is refused.
    bool CheckPosRight(const QString &rightCode, const QString &functionName);
    void RefreshStatusInfo();

    /// The button of a digit 0 to 9.
    QPushButton *button(int digit) const { return m_buttons.at(digit); }
    /// The status panels 0 to 3.
    QLabel *panel(int index) const { return m_panels.at(index); }
    QLabel *infoLabel(int index) const { return m_labels.at(index); }
    QMenu *popupMenu() const { return PopupMenu1; }

public slots:
    void BitBtn0Click();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn4Click();
    void BitBtn5Click();
    void BitBtn6Click();
    void BitBtn7Click();
    void BitBtn8Click();
    void BitBtn9Click();
    void MXB_DJClick();
    void MXB_SPClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void done(int result) override;

private:
    /// FormKeyDown: true when the key was the launcher's.
    bool FormKeyDown(QKeyEvent *event);
    void press(int digit);
    bool refused(int digit);
    /// Runs a registered modal window; its result, or -1 when none is registered.
    int runRegistered(const QString &item);

    TFormDM &m_dm;
    std::array<QPushButton *, 10> m_buttons{};
    std::array<QLabel *, 4> m_labels{};
    std::array<QLabel *, 4> m_panels{};
    QStatusBar *StatusBar1 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *MXB_DJ = nullptr, *MXB_SP = nullptr;
    bool m_closed = false;
};
