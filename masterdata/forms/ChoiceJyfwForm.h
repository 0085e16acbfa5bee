#pragma once
// "<<经营范围>>选择": the business-scope pick-list of the partner, department and GSP windows, and
// on the same frame "<<特殊药品分类>>选择" (TFormChoiceTsyp).

#include "PartnerEditors.h"

#include <QDialog>

class DataGrid;
class QPushButton;

class TFormChoiceJyfw : public QDialog {
    Q_OBJECT
public:
    /// Opens with the scopes named in `currentScope` ticked.
    TFormChoiceJyfw(QWidget *owner, const QString &currentScope);
    ~TFormChoiceJyfw() override;
    /// After OK: the ticked names in code order joined by "、".
    QString result() const { return m_result; }
    BusinessScopeChoice &choice() { return m_choice; }

    /// Shows the pick-list; true on OK, with the names in `scope`.
    static bool Choose(QWidget *owner, QString &scope);

    DataGrid *DBGridEh1 = nullptr;
    QPushButton *btOK = nullptr;
    QPushButton *btExit = nullptr;

public slots:
    /// Closes with OK when at least one scope is ticked; otherwise stays open.
    void btOKClick();

protected:
    /// The same pick-list over another category table (`table`), with its caption and title.
    TFormChoiceJyfw(QWidget *owner, const QString &currentText, const QString &table, const QString &objectName,
                    const QString &caption, const QString &columnTitle);

private:
    BusinessScopeChoice m_choice;
    QString m_result;
};

/// "<<特殊药品分类>>选择": the special-drug categories of BM_TSFL, ticked by the names of the text
/// it opens with; the result joins the ticked names in table order with "、".
class TFormChoiceTsyp : public TFormChoiceJyfw {
    Q_OBJECT
public:
    TFormChoiceTsyp(QWidget *owner, const QString &currentText);
};
