#pragma once
// "日积月累": the common questions and their answers, kept in GG_RJYL and edited in place.

#include "TipsTable.h"

#include <QWidget>

#include <memory>

class QAction;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QToolBar;
class TipsModel;

class TFormRjyl : public QWidget {
    Q_OBJECT
public:
    /// Opens the tips. Throws Db::Error when the table cannot be read.
    explicit TFormRjyl(QWidget *parent = nullptr);
    ~TFormRjyl() override;

    TipsTable &tips() { return *m_tips; }
    /// A navigator button by its hint ("首行" ... "刷新").
    QAction *navigatorButton(const QString &hint) const;

public slots:
    void BitBtn1Click();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void navigate(int button);
    /// Shows the current row in the grid and the memo and the buttons' states.
    void showCurrent();
    void updateButtons();
    void gridRowChanged(int row);
    void memoChanged();

    std::unique_ptr<TipsTable> m_tips;
    TipsModel *m_model = nullptr;
    QToolBar *DBNavigator1 = nullptr;
    QTableView *DBGridEh1 = nullptr;
    QPlainTextEdit *DBMemo1 = nullptr;
    QPushButton *BitBtn1 = nullptr;
    std::vector<QAction *> m_buttons;
    bool m_showing = false;
};
