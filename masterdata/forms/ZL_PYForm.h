#pragma once
// The pinyin table: the initial letters of the characters outside the built-in ranges, a modal
// dialog over the code-table frame.

#include <QDialog>

class CodeTableWindow;

class TFormZL_PY : public QDialog {
    Q_OBJECT
public:
    explicit TFormZL_PY(QWidget *parent = nullptr);
    CodeTableWindow *table() const { return m_table; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    CodeTableWindow *m_table = nullptr;
};
