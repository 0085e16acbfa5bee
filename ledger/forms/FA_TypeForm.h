#pragma once
// The asset categories FA_Type, a modal dialog over the code-table frame.

#include <QDialog>

class CodeTableWindow;

class TFormFA_Type : public QDialog {
    Q_OBJECT
public:
    explicit TFormFA_Type(QWidget *parent = nullptr);
    CodeTableWindow *table() const { return m_table; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    CodeTableWindow *m_table = nullptr;
};
